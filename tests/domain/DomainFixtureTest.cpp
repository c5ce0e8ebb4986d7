// The domain fixture answers what the domain wrappers will ask of it: the
// session and its projects, entity queries within a project, the units of
// the metric set with "unitless" and feet, the reference-value sets, the
// well factories and the survey's coordinate systems. Reached through the
// public API wherever the library offers one; the named reference-value
// sets, the factories and the survey's own answers through the library's
// service lookups and the stubs, which the domain wrappers will call.
#include "tests/support/DomainTest.h"
#include "tests/support/Reason.h"

#include "util/Iterators.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Color.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include <EpReferenceValueService.hh>
#include <EpiSeismic.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using Names = std::vector<std::string>;

// Helpers that name fixture entities, read reference values and list a project's entities through
// the public query API.
class DomainFixtureTest : public qvl_test::DomainTest {
protected:
    // Looks up a testbed entity by its fixture name.
    static qvl_Entity entity(const char *name) { return fixtureObject<qvl_Entity, EpEntity::Entity>(name); }

    // Names are kept in sequence order, so comparisons with an expected list are order-sensitive;
    // an empty sequence gives an empty list.
    static Names valueNames(const EpReferenceValueService::ReferenceValueSeq &values)
    {
        Names names;
        for (CORBA::ULong i = 0; i < values.length(); ++i)
            names.emplace_back(values[i].name.in());
        return names;
    }

    // Resolves each fixture name to its entity id in the given order; no names gives no ids.
    static Names idsOf(const std::vector<const char *> &names)
    {
        Names ids;
        for (const char *name : names)
            ids.emplace_back(entity(name).getId().value());
        return ids;
    }

    static Names idsOf(const qvl_Array<qvl_Entity> &entities)
    {
        Names ids;
        for (unsigned int i = 0; i < entities.size(); ++i)
            ids.emplace_back(entities[i].getId().value());
        return ids;
    }

    // The entities of `type` in `project`, listed as the domain wrappers
    // list them.
    static qvl_Array<qvl_Entity> listed(const qvl_Project &project, const char *type)
    {
        // The where clause and the parameter are what the server is expected to receive: for
        // "EpiWell_Well" the query text becomes "SELECT EpiWell_Well WHERE
        // EpiWell_Well.project.name = :prjname".
        qvl_EntityQuery query(project, type);
        query.setWhereClause(std::string(type).append(".project.name = :prjname").c_str());
        query.addParameter(":prjname", project.getName());
        // Results are read only after execute has run.
        query.execute();
        return query.getEntityResult();
    }
};

// ---- The session and its projects ----

TEST_F(DomainFixtureTest, TheSessionOwnsTheDomainProjectAndAnEmptyOne)
{
    EXPECT_STREQ("Domain", session().getName().value());

    // Projects are expected in this order, the domain project first.
    const qvl_Array<qvl_Project> projects = qvl_Project::getProjects(session());
    Names names;
    for (unsigned int i = 0; i < projects.size(); ++i)
        names.emplace_back(projects[i].getName().value());
    EXPECT_EQ((Names{"Troll", "Frigg"}), names);

    // Each project is paired with the store it should name: the domain project "north", the empty
    // one "south".
    const struct {
        const qvl_Project &project;
        const char *store;
    } owned[] = {{domainProject(), "north"}, {emptyProject(), "south"}};
    for (const auto &expected : owned) {
        SCOPED_TRACE(expected.project.getName().value());
        EXPECT_TRUE(expected.project.getSession() == session());
        EXPECT_STREQ(expected.store, expected.project.getStoreName().value());
    }
    // The survey's map system is the domain project's own.
    EXPECT_TRUE(domainProject().getCoordinateSystem() == qvl_CoordSystem::getFromKey("map:ED50/UTM31N"));
    // The empty project has no coordinate system of its own.
    EXPECT_TRUE(emptyProject().getCoordinateSystem().isNil());
}

// ---- Entity queries within a project ----

TEST_F(DomainFixtureTest, AProjectsQueriesRunOnItsOwnDataServer)
{
    // Each listing names the query manager that must answer for the project and the one that must
    // stay silent; the expected ids are compared in order.
    const struct {
        const qvl_Project &project;
        const char *type;
        const char *manager;
        const char *otherManager;
        std::vector<const char *> found;
    } listings[] = {
        {domainProject(), "EpiWell_Well", "northQueries", "southQueries", {"wellA", "wellB"}},
        {domainProject(), "EpiWell_WellBore", "northQueries", "southQueries", {"boreA1", "boreA2", "boreB1"}},
        {domainProject(), "EpiWell_WellBoreList", "northQueries", "southQueries", {"producers", "unfinishedList"}},
        {domainProject(), "EpiSeismic_SeismicGeometry3d", "northQueries", "southQueries", {"survey"}},
        {emptyProject(), "EpiWell_Well", "southQueries", "northQueries", {}},
        {emptyProject(), "EpiWell_WellBore", "southQueries", "northQueries", {}},
        {emptyProject(), "EpiWell_WellBoreList", "southQueries", "northQueries", {}},
        {emptyProject(), "EpiSeismic_SeismicGeometry3d", "southQueries", "northQueries", {}},
    };
    for (const auto &listing : listings) {
        const std::string project = listing.project.getName().value();
        SCOPED_TRACE(project + " " + listing.type);
        // The journal is cleared for each listing, so the counts below are this listing's calls
        // alone.
        control_->clearJournal();

        EXPECT_EQ(idsOf(listing.found), idsOf(listed(listing.project, listing.type)));

        // Exactly one evaluate must reach the project's own manager, carrying the query, the
        // project name and the session.
        const auto evaluated = received(listing.manager, "evaluate");
        ASSERT_EQ(1U, evaluated.size());
        EXPECT_EQ(std::string("SELECT ") + listing.type + " WHERE " + listing.type + ".project.name = :prjname",
                  argument(evaluated[0], "query"));
        EXPECT_EQ(project, argument(evaluated[0], ":prjname"));
        EXPECT_EQ("domainSession", argument(evaluated[0], "Session"));
        EXPECT_TRUE(received(listing.otherManager, "evaluate").empty());
        // Neither the other project's manager nor the project set may answer the query.
        EXPECT_TRUE(received("domainSet", "evaluate").empty()) << "the project set answered in the server's stead";
    }
}

TEST_F(DomainFixtureTest, EachWellHoldsTheBoresListedInItsProject)
{
    const struct {
        const char *well;
        std::vector<const char *> bores;
    } wells[] = {{"wellA", {"boreA1", "boreA2"}}, {"wellB", {"boreB1"}}};
    const qvl_Array<qvl_Entity> listedWells = listed(domainProject(), "EpiWell_Well");
    ASSERT_EQ(2U, listedWells.size());
    // `wells` is indexed by listing position, so this relies on the listing returning wellA before
    // wellB.
    for (unsigned int i = 0; i < listedWells.size(); ++i) {
        SCOPED_TRACE(wells[i].well);
        // The listed entity is narrowed to the remote well so its bores can be asked for directly.
        EpiWell::Well_var well = EpiWell::Well::_narrow(qvl_RemoteAccess::object(listedWells[i]));
        ASSERT_FALSE(CORBA::is_nil(well.in()));
        EpiWell::WellBoreSeq_var bores = well->getBores();
        Names held;
        for (CORBA::ULong j = 0; j < bores->length(); ++j) {
            ASSERT_FALSE(CORBA::is_nil(bores[j].in()));
            EpiWell::Well_var owner = bores[j]->getWell();
            // Each bore must name, as its owner, the very well it was listed under.
            EXPECT_TRUE(owner->_is_equivalent(well.in())) << "bore " << j << " names another well";
            held.emplace_back(qvl_Entity(qvl_RemoteAccess::stubOf(bores[j].in()), true).getId().value());
        }
        EXPECT_EQ(idsOf(wells[i].bores), held);
    }
}

// ---- Units ----

TEST_F(DomainFixtureTest, TheUnitFinderServesTheMetricSetAndUnitless)
{
    const struct {
        const qvl_cppUtil::String &type;
        const char *acronym;
    } slots[] = {
        {qvl_UnitMeasure::angleType, "rad"},          {qvl_UnitMeasure::horizontalDistanceType, "m"},
        {qvl_UnitMeasure::densityType, "g/cm3"},      {qvl_UnitMeasure::massType, "g"},
        {qvl_UnitMeasure::porosityType, "%"},         {qvl_UnitMeasure::timeType, "s"},
        {qvl_UnitMeasure::volumeType, "m3"},          {qvl_UnitMeasure::areaType, "m2"},
        {qvl_UnitMeasure::verticalDistanceType, "m"}, {qvl_UnitMeasure::frequencyType, "Hz"},
        {qvl_UnitMeasure::pressureType, "Pa"},        {qvl_UnitMeasure::temperatureType, "degC"},
        {qvl_UnitMeasure::velocityType, "m/s"},
    };
    // The metric set must fill every measure slot in the table; a set made unitless must fill each
    // with a non-nil unitless unit.
    const qvl_UnitMeasureSet metric = qvl_UnitMeasureSet::getMetric();
    qvl_UnitMeasureSet unitless;
    unitless.setAllUnitless();
    for (const auto &slot : slots) {
        SCOPED_TRACE(slot.type.value());
        const qvl_Unit unit = metric.getUnit(slot.type);
        EXPECT_FALSE(unit.isNil());
        EXPECT_STREQ(slot.acronym, unit.getAcronym().value());
        EXPECT_FALSE(unitless.getUnit(slot.type).isNil());
        EXPECT_TRUE(unitless.getUnit(slot.type).isUnitless());
    }
    // The default units are expected to be the metric set.
    EXPECT_TRUE(qvl_UnitMeasureSet::getDefaultUnits() == metric);

    const qvl_Unit none = qvl_Unit::getUnit(qvl_Unit::unitless);
    EXPECT_FALSE(none.isNil());
    EXPECT_TRUE(none.isUnitless());
    // The unitless unit converts to nothing, metres included.
    EXPECT_FALSE(none.isConvertableTo(qvl_Unit::getUnit("m")));
}

TEST_F(DomainFixtureTest, FeetAndMillisecondsConvertOnTheClient)
{
    // transform(value, from) turns a value given in `from` units into `to` units: 304.8 m gives
    // 1000 ft, 250 ms gives 0.25 s.
    const struct {
        const char *to;
        const char *from;
        double value;
        double expected;
    } conversions[] = {
        {"ft", "m", 304.8, 1000.0},
        {"m", "ft", 1000.0, 304.8},
        {"ms", "s", 1.5, 1500.0},
        {"s", "ms", 250.0, 0.25},
    };
    for (const auto &conversion : conversions) {
        SCOPED_TRACE(std::string(conversion.from) + " to " + conversion.to);
        const qvl_Unit to = qvl_Unit::getUnit(conversion.to);
        const qvl_Unit from = qvl_Unit::getUnit(conversion.from);
        EXPECT_TRUE(to.isConvertableTo(from));
        // The tolerance scales with the result: for 1000 ft it is 1e-6.
        EXPECT_NEAR(conversion.expected, to.transform(conversion.value, from), 1e-9 * conversion.expected);
    }
    EXPECT_STREQ("foot", qvl_Unit::getUnit("ft").getName().value());
    // Feet and seconds measure different things, so no conversion exists between them.
    EXPECT_FALSE(qvl_Unit::getUnit("ft").isConvertableTo(qvl_Unit::getUnit("s")));
}

// ---- Reference values ----

TEST_F(DomainFixtureTest, TheNamedReferenceValueSetsListTheirValuesInOrder)
{
    namespace RV = EpReferenceValueService;
    const struct {
        const char *set;
        Names values;
    } sets[] = {
        {"FlowDirection", {"Injection", "Production", "Crossflow", "Unknown"}},
        {"WellboreStatus", {"Planned", "Drilling", "Completed", "Producing", "Injecting", "Suspended", "Abandoned"}},
        {"GenericFluidComponent", {"Oil", "Gas", "Water", "Condensate", "Steam"}},
    };
    RV::ReferenceValueService_var service = qvl_util::getReferenceValueService();
    for (const auto &expected : sets) {
        SCOPED_TRACE(expected.set);
        // Cleared per set so the journal below holds only this set's destroy.
        control_->clearJournal();
        // A set is identified by authority and name together; the authority is the same for all
        // three sets.
        RV::Identification id;
        id.authority_rename_me = "Quorvel";
        id.name = expected.set;
        RV::ReferenceValueSet_var set = service->getSet(id);
        ASSERT_FALSE(CORBA::is_nil(set.in()));

        // Asked for all it counts, the set answers all; the iterator it
        // hands out beside them has nothing left.
        const CORBA::ULong count = set->count();
        RV::ReferenceValueSeq_var first;
        RV::ReferenceValueIterator_var rest;
        // Asking for exactly `count` values should return them all in `first`; `rest` must still
        // be a live iterator.
        set->getAllValues(static_cast<CORBA::Long>(count), first.out(), rest.out());
        Names names = valueNames(first.in());
        EXPECT_EQ(expected.values, names);
        ASSERT_FALSE(CORBA::is_nil(rest.in()));
        qvl_util::drainIterator(rest.in(), [&](RV::ReferenceValueIterator_ptr iterator) {
            RV::ReferenceValueSeq_var more;
            // Each step asks for one more than the whole set; draining goes on while nextN returns
            // true, and the names must stay unchanged, so nothing is left beyond the count.
            const bool again = iterator->nextN(count + 1, more.out());
            for (const std::string &name : valueNames(more.in()))
                names.push_back(name);
            return again;
        });
        EXPECT_EQ(expected.values, names) << "values beyond the count";

        // The journal must hold a single destroy, naming this set's values iterator.
        const auto destroyed = received("", "destroy");
        ASSERT_EQ(1U, destroyed.size());
        EXPECT_EQ(std::string("Quorvel/") + expected.set + " values", argument(destroyed[0], "iterator"));
    }
}

TEST_F(DomainFixtureTest, ColourNamesComeFromTheColourMap)
{
    EXPECT_TRUE(qvl_Color(255, 0, 0) == qvl_Color::getColor("Red"));
    EXPECT_TRUE(qvl_Color(0, 128, 0) == qvl_Color::getColor("Green"));
    EXPECT_STREQ("Blue", qvl_Color(0, 0, 255).getColorName().value());
    // (250, 250, 10) is no bound colour, yet it is expected to be named Yellow, the nearest one.
    EXPECT_STREQ("Yellow", qvl_Color(250, 250, 10).getColorName().value()) << "the nearest bound colour";
}

// ---- Factories ----

TEST_F(DomainFixtureTest, TheSessionFindsTheWellFactoriesOfTheDomainStore)
{
    // The session's remote reference, used as the requester in every factory lookup.
    EpSession::Session_ptr requester = qvl_RemoteAccess::reference<EpSession::Session>(session());
    // New wells go into their project's store, new bores into their well's.
    const qvl_Array<qvl_Entity> wells = listed(domainProject(), "EpiWell_Well");
    ASSERT_EQ(2U, wells.size());
    const std::string projectStore = domainProject().getStoreName().value();
    const std::string wellStore = wells[0].getStoreName().value();
    EXPECT_EQ("north", projectStore);
    EXPECT_EQ("north", wellStore);

    // A null store selects the storeless lookup, which takes no store name.
    const struct {
        const char *repositoryId;
        const char *store; // null: storeless
        const char *factory;
    } lookups[] = {
        {EpiWell::NewWellFactory::_PD_repoId, projectStore.c_str(), "newWellFactory"},
        {EpiWell::StorelessWellFactory::_PD_repoId, nullptr, "storelessWellFactory"},
        {EpiWell::NewWellBoreFactory::_PD_repoId, wellStore.c_str(), "newBoreFactory"},
        {EpiWell::StorelessWellBoreFactory::_PD_repoId, nullptr, "storelessBoreFactory"},
    };
    for (const auto &lookup : lookups) {
        SCOPED_TRACE(lookup.factory);
        CORBA::Object_var found =
            lookup.store != nullptr ? qvl_util::findStoreFactory(requester, lookup.repositoryId, nullptr, lookup.store)
                                    : qvl_util::findStorelessFactory(requester, lookup.repositoryId);
        CORBA::Object_var expected = control_->objectNamed(lookup.factory);
        // The factory found must be the same remote object as the testbed's named factory, and
        // must support the requested interface.
        EXPECT_TRUE(found->_is_equivalent(expected.in()));
        EXPECT_TRUE(found->_is_a(lookup.repositoryId));
    }

    // The empty project's store has none.
    const std::string emptyStore = emptyProject().getStoreName().value();
    // The empty project's store has no well factory, so the lookup fails with this reason.
    EXPECT_EQ("No factories met the search criteria", qvl_test::reasonOf([&] {
                  CORBA::Object_var found = qvl_util::findStoreFactory(requester, EpiWell::NewWellFactory::_PD_repoId,
                                                                       nullptr, emptyStore.c_str());
              }));
}

// ---- The survey ----

TEST_F(DomainFixtureTest, TheSurveyHandsOutItsBinGridAndIndexSystems)
{
    const qvl_Array<qvl_Entity> surveys = listed(domainProject(), "EpiSeismic_SeismicGeometry3d");
    ASSERT_EQ(1U, surveys.size());
    EpiSeismic::SeismicGeometry3d_var survey =
        EpiSeismic::SeismicGeometry3d::_narrow(qvl_RemoteAccess::object(surveys[0]));
    ASSERT_FALSE(CORBA::is_nil(survey.in()));
    EXPECT_STREQ("Troll 3D", CORBA::String_var(survey->getName()).in());

    using Getter = EpCoordinateService::System_ptr (*)(EpiSeismic::SeismicGeometry3d_ptr);
    // Index systems have no z unit, so for them the unit and time/depth checks are skipped.
    const struct {
        const char *key;
        const char *name;
        const char *zUnit;
        bool time;
        Getter get;
    } systems[] = {
        {"bingrid:troll:time", "Troll survey time", "ms", true,
         [](EpiSeismic::SeismicGeometry3d_ptr s) -> EpCoordinateService::System_ptr {
             return s->getAnnotationTimeCoordinateSystem();
         }},
        {"bingrid:troll:depth", "Troll survey depth", "m", false,
         [](EpiSeismic::SeismicGeometry3d_ptr s) -> EpCoordinateService::System_ptr {
             return s->getAnnotationDepthCoordinateSystem();
         }},
        {"ijk:troll:time", "Troll survey time index", nullptr, true,
         [](EpiSeismic::SeismicGeometry3d_ptr s) -> EpCoordinateService::System_ptr {
             return s->getIndexTimeCoordinateSystem();
         }},
        {"ijk:troll:depth", "Troll survey depth index", nullptr, false,
         [](EpiSeismic::SeismicGeometry3d_ptr s) -> EpCoordinateService::System_ptr {
             return s->getIndexDepthCoordinateSystem();
         }},
    };
    for (const auto &expected : systems) {
        SCOPED_TRACE(expected.key);
        // The _var takes ownership of the reference the getter returns.
        EpCoordinateService::System_var held = expected.get(survey.in());
        ASSERT_FALSE(CORBA::is_nil(held.in()));
        const qvl_CoordSystem system(qvl_RemoteAccess::stubOf(held.in()), true);
        const qvl_CoordSystem byKey = qvl_CoordSystem::getFromKey(expected.key);
        // The system the survey hands out must equal the one looked up by its key.
        EXPECT_TRUE(system == byKey);
        EXPECT_STREQ(expected.name, byKey.getName().value());
        if (expected.zUnit != nullptr) {
            EXPECT_STREQ(expected.zUnit, byKey.zAxisUnit().getAcronym().value());
            // A time system must not report itself as a depth system, nor the other way round.
            EXPECT_EQ(expected.time, byKey.isTimeSystem());
            EXPECT_EQ(!expected.time, byKey.isDepthSystem());
        }
    }
}

} // namespace
