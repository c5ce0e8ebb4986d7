// What the wells' tests share over the domain fixture: the fixture's well
// objects as wrappers, their identities, the failure texts' usual opening
// and the one request an object received.
//
// tests/wells/logtrace_fixture.json grows the domain fixture
// (tests/support/DomainTest.h) for the log traces and the bores' geometry:
// - boreA1 has stations (md 0..3000 m by 500; tvd 0, 500, 990, 1450, 1880,
//   2300, 2700 m; x, y in utm31; times 0..1840 ms), its regional systems
//   utm31 (z in metres) and surveyTime (z in milliseconds), local systems
//   boreLocalXYTvd, boreLocalDxDyMd, boreLocalDxDyTvd (in metres), paths of
//   three points a reply, the traces porosity and gammaRay, the picks
//   topReservoir and baseReservoir and the velocities checkshot and
//   sonicVelocity, in that order.
// - sideBore, wellB's second bore, has three stations, the same regional
//   systems, no default velocity, no local systems and nothing related.
// - porosity ("PHIT", in %): eight samples of two elements, ZMD 1000 to
//   1003.5 m by 0.5 and ZTWT 1500 to 1507 ms, its first values largest
//   (0.31) at 1001, 1002 and 1003 m, its null value -999.25 at 1001.5 m.
// - gammaRay ("GR"): three samples whose index comes in its own metres
//   whatever unit is asked.
// - newTrace and sessionTrace: empty traces the session's new-data and
//   storeless trace factories (newTraceFactory, storelessTraceFactory)
//   answer, holding what they were made with.
#ifndef QVL_TESTS_WELLS_WELLTEST_H
#define QVL_TESTS_WELLS_WELLTEST_H

#include "tests/support/PublicFailure.h"
#include "tests/support/DomainTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellPick.h>

#include <EpCoordinateService.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace qvl_test {

using Names = std::vector<std::string>;

/// A named action and the failure it must throw.
struct FailureRow {
    const char *name;
    std::function<void()> action;
    Failure expected;
};

class WellTest : public DomainTest {
protected:
    static qvl_Entity entity(const char *name) { return fixtureObject<qvl_Entity, EpEntity::Entity>(name); }
    static qvl_Well well(const char *name) { return fixtureObject<qvl_Well, EpiWell::Well>(name); }
    static qvl_WellBore bore(const char *name) { return fixtureObject<qvl_WellBore, EpiWell::WellBore>(name); }
    static qvl_WellLogTrace trace(const char *name)
    {
        return fixtureObject<qvl_WellLogTrace, EpiWell::WellLogTrace>(name);
    }
    static qvl_WellVelocity velocity(const char *name)
    {
        return fixtureObject<qvl_WellVelocity, EpiWell::WellVelocity>(name);
    }
    static qvl_WellBoreList list(const char *name)
    {
        return fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>(name);
    }
    static qvl_WellPick pick(const char *name) { return fixtureObject<qvl_WellPick, EpiWell::WellPick>(name); }
    static qvl_CoordSystem system(const char *name)
    {
        return fixtureObject<qvl_CoordSystem, EpCoordinateService::System>(name);
    }
    static qvl_Unit unit(const char *acronym) { return qvl_Unit::getUnit(acronym); }

    /// `values` in the unit of `acronym`.
    static qvl_FloatQuantities quantities(const char *acronym, std::initializer_list<float> values)
    {
        qvl_Array<float> array;
        for (float value : values)
            array.addElement(value);
        return qvl_FloatQuantities(unit(acronym), array);
    }

    /// The UUID of the fixture's object `name`.
    static std::string id(const char *name) { return entity(name).getId().value(); }

    template <class Wrapper>
    static Names idsOf(const qvl_Array<Wrapper> &wrappers)
    {
        Names ids;
        for (unsigned int i = 0; i < wrappers.size(); ++i)
            ids.emplace_back(wrappers[i].getId().value());
        return ids;
    }

    static Names idsOf(std::initializer_list<const char *> names)
    {
        Names ids;
        for (const char *name : names)
            ids.push_back(id(name));
        return ids;
    }

    static qvl_Array<qvl_Entity> entities(std::initializer_list<const char *> names)
    {
        qvl_Array<qvl_Entity> result;
        for (const char *name : names)
            result.addElement(entity(name));
        return result;
    }

    /// "Caught an <what> exception in the <where> method. ".
    static std::string caught(const char *what, const std::string &where)
    {
        return std::string("Caught an ") + what + " exception in the " + where + " method. ";
    }

    static Names texts(const qvl_Array<qvl_cppUtil::String> &values)
    {
        Names result;
        for (unsigned int i = 0; i < values.size(); ++i)
            result.emplace_back(values[i].value());
        return result;
    }

    /// The requests of `operation` on `target` since the test began, once
    /// `count` of them came (or after ten seconds): for requests sent one way
    /// (an iterator's destroy after a failed read), which the testbed may run
    /// after the call that sent them has returned.
    std::vector<QvlTestbed::Request> receivedOnceSent(const char *target, const char *operation, std::size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<QvlTestbed::Request> requests = received(target, operation);
        while (requests.size() < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            requests = received(target, operation);
        }
        return requests;
    }

    /// The one request of `operation` on `target` since the test began;
    /// when there is not exactly one, the test fails and the last (or an
    /// empty request) stands in.
    QvlTestbed::Request sentOnce(const char *target, const char *operation)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1u, requests.size()) << target << "." << operation;
        return requests.empty() ? QvlTestbed::Request() : requests.back();
    }

    /// The argument `word` of that request ("(not sent)" without one).
    std::string sent(const char *target, const char *operation, const char *word)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1u, requests.size()) << target << "." << operation;
        return requests.empty() ? "(not sent)" : qvl_idl_test::argument(requests.back(), word);
    }
};

/// `count` points (i, i, i) in the testbed's system named `system`: a
/// bore's location or path as a server answers it.
inline EpCoordinateService::Coordinates coordinates(const char *system, CORBA::ULong count)
{
    EpCoordinateService::Coordinates points;
    points.cs = qvl_testbed_client::object<EpCoordinateService::System>(system);
    points.points.length(count);
    for (CORBA::ULong i = 0; i < count; ++i)
        points.points[i] = EpTypes::Point{double(i), double(i), double(i)};
    return points;
}

} // namespace qvl_test

#endif
