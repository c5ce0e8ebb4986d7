// What the wells' tests share over the domain fixture: the fixture's well
// objects as wrappers, their identities, the failure texts' usual opening
// and the one request an object received.
#ifndef QVL_TESTS_WELLS_WELLTEST_H
#define QVL_TESTS_WELLS_WELLTEST_H

#include "tests/core/PublicFailure.h"
#include "tests/support/DomainTest.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellLogTrace.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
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
    static qvl_Unit unit(const char *acronym) { return qvl_Unit::getUnit(acronym); }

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

    /// The one request of `operation` that `target` received since the test
    /// began.
    QvlTestbed::Request only(const char *target, const char *operation)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1u, requests.size()) << target << "." << operation;
        return requests.empty() ? QvlTestbed::Request() : requests.back();
    }
};

} // namespace qvl_test

#endif
