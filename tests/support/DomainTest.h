// The fixture every domain family's wrapper tests start from (wells,
// seismic, shapes, interpretation): tests/support/domain_fixture.json,
// reached the way an application reaches its servers, and grown by each
// family with the objects its own tests need.
//
// What the fixture holds (fixture object names in parentheses):
//
// - Shared services, offered by the shared server's factory finder: the
//   alias service and profile repository of the connection road (the local
//   account becomes an alias of user 7, "tester"), the unit finder, the
//   reference-value service and the coordinate factory.
// - Units: "unitless"; the metric set's acronyms "rad", "m", "g/cm3", "g",
//   "%", "s", "m3", "m2", "Hz", "Pa", "degC", "m/s" (what
//   qvl_UnitMeasureSet::getMetric and getDefaultUnits fetch); "ft" from "m"
//   (1 ft = 0.3048 m) for the wells' depths; the rest of the vertical
//   distance and time measures ("km", "dm", "cm", "mm", "in", "yd", "mi"
//   from "m", "ms" from "s"), which qvl_CoordSystem::isDepthSystem and
//   isTimeSystem fetch. Units of one quantity convert through the unit both
//   are defined from; units of different quantities do not convert.
// - Reference-value sets of the authority "Quorvel", listed in this order:
//   "FlowDirection" Injection, Production, Crossflow, Unknown;
//   "WellboreStatus" Planned, Drilling, Completed, Producing, Injecting,
//   Suspended, Abandoned; "GenericFluidComponent" Oil, Gas, Water,
//   Condensate, Steam; "RGBColors" with its map "Color" onto "ColorNames":
//   255:0:0 Red, 0:128:0 Green, 0:0:255 Blue, 255:255:0 Yellow.
//   `getAllValues` answers as many values as asked for and hands the rest
//   to an iterator (labelled "Quorvel/<set> values") that must be drained
//   and destroyed.
// - The session "Domain" (domainSession), the user's only one, on the
//   project set "Domain projects", with the event channel domainChannel,
//   owns two projects: "Troll"
//   (domainProject; store "north", data server northServer, coordinate
//   system utm31), which holds the domain data, and "Frigg" (emptyProject;
//   store "south", data server southServer, no coordinate system), which
//   holds none. Each data server's factory finder offers a query manager
//   of its own (northQueries, southQueries): an entity query of a project
//   runs there and finds the objects of the asked entity type whose
//   project name is bound to ":prjname", in the order of their fixture
//   names. The project set answers the session's listing of projects:
//   "Troll", then "Frigg".
// - In "Troll", all in store "north", owned by the session:
//   - the survey "Troll 3D" (survey, an EpiSeismic_SeismicGeometry3d):
//     bin-grid systems "bingrid:troll:time" (surveyTime, z in "ms") and
//     "bingrid:troll:depth" (surveyDepth, z in "m") on the map system
//     "map:ED50/UTM31N" (utm31, over the geographical ED50), index systems
//     "ijk:troll:time" and "ijk:troll:depth"; 21 inlines from 1000 step 1,
//     31 crosslines from 2000 step 2. The coordinate factory finds these
//     six systems by key. It is the geometry wells and interpretation
//     refer to.
//   - the wells "31/2-1" (wellA; bores boreA1 "31/2-1 T1" and boreA2
//     "31/2-1 T2") and "31/2-2" (wellB; bore boreB1 "31/2-2 T1"); the
//     attribute "project" of each names domainProject, a bore's "well" its
//     well. wellA has every attribute of a well (its water depth 330 m in
//     FLOAT_TYPE, its location in utm31) and refuses the country
//     "Atlantis"; wellB has the empty spud date, no aliases and a water
//     depth of 12.5 without a unit. boreA1 has every attribute of a bore:
//     total depth 3000 m, plug-back total depth 9000 ft, elevation 25 m,
//     method MINIMUM_CURVATURE, the default velocity checkshot ("Checkshot
//     1"), and refuses the status "Abandoned" and the show type "Steam";
//     boreA2's method is BALANCED_TANGENTIAL (no public counterpart), its
//     completion date empty and its plug-back total depth 2500 without a
//     unit.
//   - the bore lists "Producers" (producers: boreA1; boreB1 cannot join it;
//     the empty name is refused) and "Unfinished" (unfinishedList: boreA2
//     and a nil bore; empty last-modified date). Both announce their
//     changes on the session's event channel domainChannel.
// - The session finds the well, bore and bore-list factories
//   (find_factories): the new-data ones by the store name "north" and their
//   repository ID (newWellFactory creates wellA, newBoreFactory boreA2,
//   newListFactory producers), the storeless ones by repository ID alone
//   (storelessWellFactory creates wellB, storelessBoreFactory boreB1,
//   storelessListFactory unfinishedList); a create answers that object
//   after recording its arguments. No factory serves the store "south".
//
// Growing it: put a family's data in "Troll" (projectName "Troll", store
// "north") and keep "Frigg" empty. A family whose factories a data server
// offers (seismic, interpretation) lists them in that server's
// factoryFinder by repository ID, as tests/idl/seismic_fixture.json does.
#ifndef QVL_TESTS_SUPPORT_DOMAINTEST_H
#define QVL_TESTS_SUPPORT_DOMAINTEST_H

#include "tests/support/IdlTest.h"
#include "tests/support/RoadTest.h"

#include "TestbedClient.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Array.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qvl_test {

/// A test of domain wrappers: before it runs, the application's road is
/// taken through the public API (a connection to the testbed's shared
/// services, connected; the user's session "Domain"; its projects), and
/// the journal is emptied, so that it shows the test's own requests only.
class DomainTest : public RoadTest {
public:
    static constexpr const char *kSessionName = "Domain";
    static constexpr const char *kDomainProjectName = "Troll";
    static constexpr const char *kEmptyProjectName = "Frigg";

protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerLocalAccount();
        const std::string port = std::to_string(qvl_testbed_client::port());
        connection_.emplace("127.0.0.1", port.c_str(), qvl_Array<qvl_cppUtil::String>());
        connection_->connect();
        session_ = qvl_Session::getSession(kSessionName);
        const qvl_Array<qvl_Project> projects = qvl_Project::getProjects(session_);
        for (unsigned int i = 0; i < projects.size(); ++i) {
            const std::string name = projects[i].getName().value();
            if (name == kDomainProjectName)
                domainProject_ = projects[i];
            else if (name == kEmptyProjectName)
                emptyProject_ = projects[i];
        }
        ASSERT_FALSE(domainProject_.isNil()) << "the session lists no project " << kDomainProjectName;
        ASSERT_FALSE(emptyProject_.isNil()) << "the session lists no project " << kEmptyProjectName;
        control_->clearJournal();
    }

    void TearDown() override
    {
        // The wrappers let their references go while the ORB they came from
        // still lives; the connection then shuts that ORB down.
        domainProject_ = qvl_Project();
        emptyProject_ = qvl_Project();
        session_ = qvl_Session();
        connection_.reset();
        RoadTest::TearDown();
    }

    const qvl_Session &session() const { return session_; }
    /// "Troll": where the domain data live.
    const qvl_Project &domainProject() const { return domainProject_; }
    /// "Frigg": no domain data.
    const qvl_Project &emptyProject() const { return emptyProject_; }

    /// The fixture's object `name` as a `Wrapper`, holding a reference of
    /// its own: what a test expects a wrapper call to answer.
    template <class Wrapper, class Interface>
    static Wrapper fixtureObject(const char *name)
    {
        typename Interface::_var_type reference = qvl_testbed_client::object<Interface>(name);
        if (CORBA::is_nil(reference.in()))
            ADD_FAILURE() << "the fixture serves no " << Interface::_PD_repoId << " named " << name;
        return Wrapper(qvl_RemoteAccess::stubOf(reference.in()), true);
    }

    /// The requests of `operation` that the fixture's object `target`
    /// received since the test began.
    std::vector<QvlTestbed::Request> received(const char *target, const char *operation)
    {
        return qvl_idl_test::journalOf(control_.in(), target, operation);
    }

private:
    std::optional<qvl_Connection> connection_;
    qvl_Session session_;
    qvl_Project domainProject_;
    qvl_Project emptyProject_;
};

} // namespace qvl_test

#endif
