// The entity toolkit (core/EntityClass.h, core/EntityFrames.h) through
// classes defined with it, one per family of entity classes, with the texts
// their families write, against the testbed of entity_class_fixture.json:
// a session whose data server lists its projects' wells and offers the well
// factories. Beside them, the core's project keeps its own texts.
#include "tests/support/PublicFailure.h"
#include "tests/support/IdlTest.h"

#include "TestbedClient.h"
#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_StringPair.h>

#include <CosPropertyService.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpSession.hh>
#include <EpiInterpretation.hh>
#include <EpiProject.hh>
#include <EpiSeismic.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// ---- Classes of the three families, as the domain issues write them ----

/// A well, as the wells write their classes.
class qvl_TestWell : public qvl_Entity {
    // Declares the members that QVL_DEFINE_ENTITY_CLASS for this class defines further down; the
    // tests reach narrow for one entity and for an array, getFromString and remote() through these
    // two macros.
    QVL_ENTITY_CLASS(qvl_TestWell)
public:
    // Queries the project's wells by the project's name; a nil project fails with a user failure
    // before any request reaches the servers.
    static qvl_Array<qvl_TestWell> getWellsInProject(const qvl_Project &project);
    // Asks the session alone for the factory, so no store name is read from the project first.
    static qvl_TestWell createStorelessWell(const qvl_Project &project, const qvl_StringPair &identifier,
                                            const qvl_Session &session);
    // Reads the project's store name and then asks the session for a factory serving that store,
    // so a store with no factory fails inside the session's lookup.
    static qvl_TestWell createNewWell(const qvl_Project &project, const qvl_cppUtil::String &name,
                                      const qvl_StringPair &identifier, const qvl_Session &session);
    // One remote call on each use, with no caching; qvl_TestCachedWell is the caching counterpart.
    qvl_cppUtil::String getCountry() const;
};

/// A well-bore list: it narrows through EpEntity::Entity first, and its
/// texts keep their typos.
class qvl_TestWellBoreList : public qvl_Entity {
    // Its definition passes kWellBoreListTexts, whose throughEntity text is what a non-entity
    // object fails with.
    QVL_ENTITY_CLASS(qvl_TestWellBoreList)
public:
    // Creates the list through the factory found by the project's store, starting it with no
    // bores.
    static qvl_TestWellBoreList createNewWellBoreList(const qvl_Project &project, const qvl_cppUtil::String &name,
                                                      const qvl_Session &session);
    // Wraps the whole returned sequence, so a single nil element fails the entire call instead of
    // being skipped.
    qvl_Array<qvl_Entity> getBores() const;
};

/// A seismic dataset: a nil entity is of no type, its listing names the
/// project by its attribute.
class qvl_TestSeismicDataset : public qvl_Entity {
    // Defined with nilEntityIsOfNoType, so narrowing a nil entity without insisting gives a nil
    // wrapper.
    QVL_ENTITY_CLASS(qvl_TestSeismicDataset)
public:
    // Uses the attribute clause, so the query compares EpiSeismic_SeismicDataset.projectName
    // rather than a path through project.name.
    static qvl_Array<qvl_TestSeismicDataset> getSeismicDatasetsInProject(const qvl_Project &project);
};

/// An earth model, as the interpretation classes write theirs.
class qvl_TestEarthModel : public qvl_Entity {
    // Has no members of its own; only its texts set it apart from the other classes.
    QVL_ENTITY_CLASS(qvl_TestEarthModel)
};

/// An entity that caches its identifier: copies and assignments carry the
/// cache, which names the object they then hold.
class qvl_TestCachedEntity : public qvl_Entity {
    // Its definition narrows to EpEntity::Entity, so any entity can be held, and it passes a state
    // lambda that copies both cache fields.
    QVL_ENTITY_CLASS(qvl_TestCachedEntity)
public:
    // Calls getId only on the first use and answers every later call from _id; a failing getId
    // leaves the flag unset, so the next call tries again.
    qvl_cppUtil::String cachedId() const;

private:
    // Meaningful only while _idLoaded is true; mutable so that the const cachedId can fill it.
    mutable qvl_cppUtil::String _id;
    // Starts false, so a fresh wrapper always asks the server once.
    mutable bool _idLoaded = false;
};

/// A well that caches its country besides: every constructor and every
/// assignment leave that cache unloaded, as a seismic dataset's sample range.
class qvl_TestCachedWell : public qvl_TestCachedEntity {
    // Derives from the cached entity, so the identifier cache and its copying lambda come along,
    // and it narrows to EpiWell::Well so that remote()->getCountry() is available.
    QVL_ENTITY_CLASS(qvl_TestCachedWell)
public:
    // Fills _country on the first call through remote(); on a nil well, remote() throws a system
    // failure and the cache stays unloaded.
    qvl_cppUtil::String cachedCountry() const;

private:
    // Never copied from another object: the state lambda clears it.
    mutable qvl_cppUtil::String _country;
    // Reset to false by every copy and assignment, so the next cachedCountry asks the object now
    // held.
    mutable bool _countryLoaded = false;
};

namespace {

// In each pair, the first text becomes the failure's message and the second its last chained
// detail, behind "Caught an ... exception in the qvl_TestWell::narrow method."; with no
// throughEntity or nilEntityIsOfNoType, a nil entity fails asking for its reference.
constexpr auto kWellTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well object. ", "The EpiWell::Well came back NULL. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well objects. ",
                      "The given entity array contains other types of entities than wells. ")
        .fromString("Couldn't create a well object from given stringified well. ", "The EpiWell::Well came back nil. ");

// throughEntity adds a first narrowing to EpEntity::Entity, so an object that is no entity fails
// with that text instead of the WellBoreList one; the tests compare every text character for
// character.
constexpr auto kWellBoreListTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a wellbore list object. ",
                   "The EpiWell::WellBoreList came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of wellbore list objects. ",
                      "The given entity array contains other types of entities than wellbore lists. ")
        .fromString("Couldn't create a wellbore list object from given stringified wellbore list. ",
                    "The EpiWell::WellBoreList came bcak nil. ");

// A test class's own getFromString texts, written as the family would.
constexpr auto kSeismicDatasetTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a SeismicDataset object. ",
                   "The EpiSeismic::SeismicDataset came back NULL. ")
        .nilEntityIsOfNoType()
        .narrowingAll("Could not narrow the given list of entity objects to a list of SeismicDataset objects. ",
                      "The given entity array contains other types of entities than SeismicDataset. ")
        .fromString("Couldn't create a SeismicDataset object from given stringified SeismicDataset. ",
                    "The EpiSeismic::SeismicDataset came back NULL. ", qvl_failure::Kind::System);

// nilEntityIsOfNoType lets a nil entity narrow to a nil wrapper when not insisting, and when
// insisting makes it fail with the NULL text instead of the uninitialized-reference message;
// without a kind argument, fromString failures are of the user kind, as the well and bore-list
// cases show.
constexpr auto kEarthModelTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a EarthModel object. ",
                   "The EpiInterpretation::EarthModel came back NULL. ")
        .nilEntityIsOfNoType()
        .narrowingAll("Could not narrow the given list of entity objects to a list of EarthModel objects. ",
                      "The given entity array contains other types of entities than EarthModel. ")
        .fromString("Couldn't create a EarthModel object from given stringified EarthModel. ",
                    "The EpiInterpretation::EarthModel came back NULL. ");

// Shared by both cached classes, which are only ever built from a wrapped reference in these
// tests, so these texts are not asserted.
constexpr auto kCachedTexts = qvl_entity::Texts()
                                  .narrowing("Could not narrow to a cached entity. ", "No cached entity. ")
                                  .narrowingAll("Could not narrow to cached entities. ", "Not all cached entities. ")
                                  .fromString("Could not read a cached entity. ", "No cached entity. ");

} // namespace

// Binds each class to its base, the IDL module and interface of the reference it narrows to, and
// its texts; the class name becomes the location in failure details, e.g. "qvl_TestWell::narrow
// method."
QVL_DEFINE_ENTITY_CLASS(qvl_TestWell, qvl_Entity, EpiWell, Well, kWellTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_TestWellBoreList, qvl_Entity, EpiWell, WellBoreList, kWellBoreListTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_TestSeismicDataset, qvl_Entity, EpiSeismic, SeismicDataset, kSeismicDatasetTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_TestEarthModel, qvl_Entity, EpiInterpretation, EarthModel, kEarthModelTexts)
QVL_DEFINE_ENTITY_CLASS_WITH_STATE(qvl_TestCachedEntity, qvl_Entity, EpEntity, Entity, kCachedTexts,
                                   [](qvl_TestCachedEntity &self, const qvl_TestCachedEntity &from) {
                                       // Copying the identifier is right because the copy or
                                       // assignment now holds from's object: after troll = side,
                                       // troll answers side's identifier with no request.
                                       self._id = from._id;
                                       self._idLoaded = from._idLoaded;
                                   })
QVL_DEFINE_ENTITY_CLASS_WITH_STATE(qvl_TestCachedWell, qvl_TestCachedEntity, EpiWell, Well, kCachedTexts,
                                   [](qvl_TestCachedWell &self, const qvl_TestCachedWell &) {
                                       // The source is ignored on purpose, so the country is asked
                                       // again after each copy or assignment; the base class's
                                       // lambda still carries the identifier, as the copy test
                                       // shows with no requests.
                                       self._country = qvl_cppUtil::String();
                                       self._countryLoaded = false;
                                   })

namespace {

// The property of an identifier pair, as the wells send it.
CosPropertyService::Property identifierProperty(const qvl_StringPair &identifier)
{
    // The key becomes the property name and the value is put into the Any; the testbed journals
    // this as "UWI=NO 31/2-3".
    CosPropertyService::Property property;
    // value() is taken from each side of the pair before being handed to the CORBA property.
    property.property_name = identifier.getKey().value();
    property.property_value <<= identifier.getValue().value();
    return property;
}

// Failure rules shared by the three creation methods: a FailedOperationException becomes a system
// failure whose detail carries the exception's text (e.g. "No factories met the search criteria"),
// and NoFactory becomes a system failure with no detail.
#define QVL_TEST_WELL_CREATION_RULES                                                                                   \
    QVL_STORE_FAILURE, QVL_AS_SYSTEM(EpTypes::FailedOperationException),                                               \
        QVL_AS_SYSTEM_WITH(CosLifeCycle::NoFactory, qvl_failure::NoDetail())

} // namespace

// Lists through the project's name: the query is "SELECT EpiWell_Well WHERE
// EpiWell_Well.project.name = :prjname" with :prjname bound to the project's name, "Troll" for
// trollProject.
qvl_Array<qvl_TestWell> qvl_TestWell::getWellsInProject(const qvl_Project &project)
{
    // A nil project is refused inside listInProject with "qvl_Project input parameter is nil." and
    // no request is journaled.
    return qvl_entity::listInProject<qvl_TestWell>(
        project, QVL_SITE(qvl_TestWell, getWellsInProject, "Couldn't return any Well objects for given project. "),
        qvl_entity::kProjectNameClause);
}

// The journal shows exactly "session find_factories" then "storelessWellFactory createWell"; nil
// checks on project then session come first, so when both are nil the project is named.
qvl_TestWell qvl_TestWell::createStorelessWell(const qvl_Project &project, const qvl_StringPair &identifier,
                                               const qvl_Session &session)
{
    // FactoryIn::Session skips the store lookup; the two texts are for a nil factory and for a nil
    // product, in that order.
    return qvl_entity::createThroughFactory<qvl_TestWell, EpiWell::StorelessWellFactory>(
        project, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_TestWell, createStorelessWell, "Could not create a storeless well from given inputs. "),
        {"The EpiWell::StorelessWellFactory came back NULL. ", "The EpiWell::Well came back NULL. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // factory() yields the narrowed factory reference; sessionReference comes from
            // createThroughFactory, which the journal shows as the session argument.
            return factory()->createWell(qvl_RemoteAccess::reference<EpiProject::Project>(project),
                                         identifierProperty(identifier), sessionReference);
        },
        QVL_TEST_WELL_CREATION_RULES);
}

// Request order: project _get_storeName, session find_factories, newWellFactory createWell.
qvl_TestWell qvl_TestWell::createNewWell(const qvl_Project &project, const qvl_cppUtil::String &name,
                                         const qvl_StringPair &identifier, const qvl_Session &session)
{
    // FactoryIn::ParentStore makes the store name the key of the factory search; this method alone
    // adds CORBA::UserException as a system failure without detail, on top of the shared rules.
    return qvl_entity::createThroughFactory<qvl_TestWell, EpiWell::NewWellFactory>(
        project, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_TestWell, createNewWell, "Could not create a new well from given inputs. "),
        {"The EpiWell::NewWellFactory came back nil. ", "The EpiWell::Well came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // Journaled as project, text1 (the name), identifier and session; the name goes over
            // as a plain C string through value().
            return factory()->createWell(qvl_RemoteAccess::reference<EpiProject::Project>(project), name.value(),
                                         identifierProperty(identifier), sessionReference);
        },
        QVL_TEST_WELL_CREATION_RULES, QVL_AS_SYSTEM_WITH(CORBA::UserException, qvl_failure::NoDetail()));
}

// On failure the site text is the message and the chained details name qvl_TestWell::getCountry.
qvl_cppUtil::String qvl_TestWell::getCountry() const
{
    // The String_var frees the returned C string after qvl_cppUtil::String has been built from it.
    return qvl_failure::run(
        QVL_SITE(qvl_TestWell, getCountry, "Could not return the name of the country in which this well was drilled. "),
        [&] { return qvl_cppUtil::String(CORBA::String_var(remote()->getCountry()).in()); }, QVL_STORE_FAILURE);
}

// Same route as createNewWell, with the bore-list factory interface and texts.
qvl_TestWellBoreList qvl_TestWellBoreList::createNewWellBoreList(const qvl_Project &project,
                                                                 const qvl_cppUtil::String &name,
                                                                 const qvl_Session &session)
{
    // When the session's factory is of another interface, the narrowing gives nil and the failure
    // carries "The EpiWell::NewWellBoreListFactory came back nil."
    return qvl_entity::createThroughFactory<qvl_TestWellBoreList, EpiWell::NewWellBoreListFactory>(
        project, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_TestWellBoreList, createNewWellBoreList,
                 "Could not create a new wellBore list from given inputs. "),
        {"The EpiWell::NewWellBoreListFactory came back nil. ", "The EpiWell::WellBoreList came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            // Passes an empty string and an empty WellBoreSeq as the third and fourth arguments.
            return factory()->createWellBoreList(qvl_RemoteAccess::reference<EpiProject::Project>(project),
                                                 name.value(), "", EpiWell::WellBoreSeq(), sessionReference);
        },
        QVL_TEST_WELL_CREATION_RULES);
}

// Two bores give two entities in server order; an empty list gives an empty array.
qvl_Array<qvl_Entity> qvl_TestWellBoreList::getBores() const
{
    // No extra rules are passed here, so only what run handles by default turns into failures.
    return qvl_failure::run(
        QVL_SITE(qvl_TestWellBoreList, getBores, "Could not return the well bores for this wellbore list. "), [&] {
            // The _var owns the sequence that the out parameter fills and frees it when the lambda
            // returns, after wrapAll has wrapped the elements.
            EpiWell::WellBoreSeq_var bores;
            remote()->getBores(bores.out());
            // A nil element throws with the given text, chained above "Trying to instantiate an
            // Entity object using a NULL pointer".
            return wrapAll<qvl_Entity>(bores.in(), "A well bore of the list came back nil. ");
        });
}

qvl_Array<qvl_TestSeismicDataset> qvl_TestSeismicDataset::getSeismicDatasetsInProject(const qvl_Project &project)
{
    // For trollProject this gives "SELECT EpiSeismic_SeismicDataset WHERE
    // EpiSeismic_SeismicDataset.projectName = :prjname"; the testbed returns no datasets.
    return qvl_entity::listInProject<qvl_TestSeismicDataset>(
        project,
        QVL_SITE(qvl_TestSeismicDataset, getSeismicDatasetsInProject,
                 "Couldn't return any SeismicDataset objects for given project. "),
        qvl_entity::kProjectNameAttributeClause);
}

qvl_cppUtil::String qvl_TestCachedEntity::cachedId() const
{
    // The flag and not an empty _id decides, so an empty identifier is not fetched again.
    if (!_idLoaded) {
        // The assignment comes before the flag, so a throwing getId leaves the cache unloaded.
        _id = getId();
        _idLoaded = true;
    }
    return _id;
}

qvl_cppUtil::String qvl_TestCachedWell::cachedCountry() const
{
    if (!_countryLoaded) {
        // The String_var frees the returned string once it has been copied into _country.
        _country = CORBA::String_var(remote()->getCountry()).in();
        _countryLoaded = true;
    }
    return _country;
}

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// The kind names a Failure carries, compared with the kind of whatever failureOf catches.
const char *const kUser = "qvl_UserException";
const char *const kSystem = "qvl_SystemException";

// Each test starts from the testbed's control reference; the journal persists across calls within
// a test, so tests clear it before counting requests.
class EntityClassTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Empty connection arguments are set before the testbed client is first asked for control.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        control_ = qvl_testbed_client::control();
        // ASSERT ends the test at once, because every later step goes through control_.
        ASSERT_FALSE(CORBA::is_nil(control_.in()));
    }

    // Fetches a named testbed object as Interface and wraps its stub in Wrapper.
    template <class Wrapper, class Interface>
    static Wrapper wrapped(const char *name)
    {
        // The _var releases this reference when the function returns.
        typename Interface::_var_type reference = qvl_testbed_client::object<Interface>(name);
        return Wrapper(qvl_RemoteAccess::stubOf(reference.in()), true);
    }
    // Every named object used with it must be an EpEntity::Entity on the testbed.
    static qvl_Entity entity(const char *name) { return wrapped<qvl_Entity, EpEntity::Entity>(name); }
    // An object that is no entity, held as one.
    static qvl_Entity noEntity()
    {
        // Fetched as a plain CORBA::Object, so it can be held as a qvl_Entity although narrowing
        // it to EpEntity::Entity gives nil.
        CORBA::Object_var reference = qvl_testbed_client::object<CORBA::Object>("drillingTargetShape");
        return qvl_Entity(qvl_RemoteAccess::stubOf(reference.in()), true);
    }
    // Wraps a testbed project such as trollProject, whose store name the creation tests read.
    static qvl_Project project(const char *name) { return wrapped<qvl_Project, EpiProject::Project>(name); }
    // The one session the creation and factory lookups go through.
    static qvl_Session session() { return wrapped<qvl_Session, EpSession::Session>("session"); }
    static std::string iorOf(const char *name)
    {
        // The stringified reference is what getFromString is fed, e.g. a bore list's text handed
        // to qvl_TestWell.
        CORBA::Object_var reference = qvl_testbed_client::object<CORBA::Object>(name);
        CORBA::String_var text = qvl_testbed_client::orb()->object_to_string(reference.in());
        return text.in();
    }

    // Every request the servers received, as "target operation".
    std::vector<std::string> requests()
    {
        // Kept in the order received, because tests compare whole sequences such as "trollProject
        // _get_storeName", "session find_factories".
        std::vector<std::string> all;
        for (const QvlTestbed::Request &request :
             qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &) { return true; }))
            all.push_back(std::string(request.target.in()) + " " + request.operation.in());
        return all;
    }

    // Expects exactly one matching request, so a test must clear the journal or check before a
    // second call of the same operation.
    std::string argument(const char *target, const char *operation, const char *name)
    {
        const auto received = qvl_idl_test::journalOf(control_.in(), target, operation);
        EXPECT_EQ(1u, received.size()) << target << " " << operation;
        // With no request found, it returns an empty string so that the caller's comparison fails
        // instead of reading past the end.
        return received.empty() ? std::string() : qvl_idl_test::argument(received.front(), name);
    }

    // Set in SetUp and asserted non-nil there.
    QvlTestbed::Control_var control_;
};

// What a failed narrowing or string conversion throws, for each family.
struct NarrowCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char *what;
    // Must throw; failureOf turns what it throws into a Failure.
    std::function<void()> call;
    // Kind, message and chained details, compared as a whole.
    Failure expected;
};

// For example, caught(kSystem, "qvl_TestWell::narrow method. ") gives "Caught an
// qvl_SystemException exception in the qvl_TestWell::narrow method. ".
std::string caught(const char *kind, const char *location)
{
    return std::string("Caught an ") + kind + " exception in the " + location;
}

// Each family's narrowing fails with its own texts, and the core project's texts, which differ,
// stay as they are.
TEST_F(EntityClassTest, EachFamilyNarrowsWithItsOwnTexts)
{
    const qvl_Entity well = entity("trollWell");
    // Default-constructed, so it holds no reference and has no remote object.
    const qvl_Entity nil;
    const NarrowCase cases[] = {
        // Wells: the entity is narrowed at once; a nil one fails asking for
        // its reference.
        {"well, other type",
         [&] { qvl_TestWell::narrow(entity("producers"), true); },
         {kSystem,
          "Could not narrow the given entity object to a well object. ",
          {caught(kSystem, "qvl_TestWell::narrow method. "), "The EpiWell::Well came back NULL. "}}},
        {"well, nil entity",
         [&] { qvl_TestWell::narrow(nil, false); },
         {kSystem,
          "Could not narrow the given entity object to a well object. ",
          {caught(kSystem, "qvl_TestWell::narrow method. "),
           "qvl_Entity has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        // The well-bore list narrows through EpEntity::Entity first.
        {"bore list, other type",
         [&] { qvl_TestWellBoreList::narrow(well, true); },
         {kSystem,
          "Could not narrow the given entity object to a wellbore list object. ",
          {caught(kSystem, "qvl_TestWellBoreList::narrow method. "), "The EpiWell::WellBoreList came back nil. "}}},
        {"bore list, no entity",
         [&] { qvl_TestWellBoreList::narrow(noEntity(), false); },
         {kSystem,
          "Could not narrow the given entity object to a wellbore list object. ",
          {caught(kSystem, "qvl_TestWellBoreList::narrow method. "), "The EpEntity::Entity came back nil. "}}},
        // Seismic and interpretation: a nil entity is of no type.
        {"seismic dataset, other type",
         [&] { qvl_TestSeismicDataset::narrow(well, true); },
         {kSystem,
          "Could not narrow the given entity object to a SeismicDataset object. ",
          {caught(kSystem, "qvl_TestSeismicDataset::narrow method. "),
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"seismic dataset, nil entity, insisting",
         [&] { qvl_TestSeismicDataset::narrow(nil, true); },
         {kSystem,
          "Could not narrow the given entity object to a SeismicDataset object. ",
          {caught(kSystem, "qvl_TestSeismicDataset::narrow method. "),
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"earth model, nil entity, insisting",
         [&] { qvl_TestEarthModel::narrow(nil, true); },
         {kSystem,
          "Could not narrow the given entity object to a EarthModel object. ",
          {caught(kSystem, "qvl_TestEarthModel::narrow method. "),
           "The EpiInterpretation::EarthModel came back NULL. "}}},
        // The core's project, unchanged.
        {"project, other type",
         [&] { qvl_Project::narrow(well, true); },
         {kSystem,
          "Could not narrow the given entity object to a project object. ",
          {caught(kSystem, "qvl_Project::narrow method. "), "The EpiProject::Project::_narrow came back NULL. "}}},
        {"project, no entity",
         [&] { qvl_Project::narrow(noEntity(), false); },
         {kSystem,
          "Could not narrow the given entity object to a project object. ",
          {caught(kSystem, "qvl_Project::narrow method. "), "The EpEntity::Entity came back NULL. "}}},
        {"project, nil entity",
         [&] { qvl_Project::narrow(nil, false); },
         {kSystem,
          "Could not narrow the given entity object to a project object. ",
          {caught(kSystem, "qvl_Project::narrow method. "),
           "qvl_Entity has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
    };
    // Every case runs even when an earlier one fails.
    for (const NarrowCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }

    // Without insisting, an entity of another type (and, where it is of no
    // type, a nil one) gives a nil wrapper.
    EXPECT_TRUE(qvl_TestWell::narrow(entity("producers"), false).isNil());
    // producers is a bore list, not a well, so a bore list narrows to nil here.
    EXPECT_TRUE(qvl_TestWellBoreList::narrow(well, false).isNil());
    EXPECT_TRUE(qvl_TestSeismicDataset::narrow(well, false).isNil());
    // Only families defined with nilEntityIsOfNoType accept a nil entity without throwing.
    EXPECT_TRUE(qvl_TestSeismicDataset::narrow(nil, false).isNil());
    EXPECT_TRUE(qvl_TestEarthModel::narrow(nil, false).isNil());
    EXPECT_TRUE(qvl_Project::narrow(well, false).isNil());

    // Insisting on the right type succeeds and gives a usable wrapper.
    const qvl_TestWell troll = qvl_TestWell::narrow(well, true);
    ASSERT_FALSE(troll.isNil());
    EXPECT_STREQ(troll.getCountry(), "Norway");
    EXPECT_STREQ(qvl_TestWellBoreList::narrow(entity("producers"), true).getId(),
                 "77e11000-0000-0000-0000-00000000000a");
}

// A non-insisting array narrowing drops elements of other types and keeps the rest in order.
TEST_F(EntityClassTest, ArraysNarrowEntityByEntity)
{
    // Holds a well, a bore list and a well, so two of the three are wells.
    qvl_Array<qvl_Entity> mixed(3);
    mixed.set(0, entity("trollWell"));
    mixed.set(1, entity("producers"));
    mixed.set(2, entity("sideWell"));

    // Keeps trollWell and sideWell, which is why index 1 answers "Norge".
    const qvl_Array<qvl_TestWell> wells = qvl_TestWell::narrow(mixed, false);
    ASSERT_EQ(2u, wells.size());
    EXPECT_STREQ(wells[0].getCountry(), "Norway");
    EXPECT_STREQ(wells[1].getCountry(), "Norge");
    // An empty array narrows to an empty one even when insisting.
    EXPECT_EQ(0u, qvl_TestWell::narrow(qvl_Array<qvl_Entity>(), true).size());

    const NarrowCase cases[] = {
        {"wells",
         [&] { qvl_TestWell::narrow(mixed, true); },
         {kSystem,
          "Could not narrow the given list of entity objects to a list of well objects. ",
          {caught(kSystem, "qvl_TestWell::narrow method. "),
           "The given entity array contains other types of entities than wells. "}}},
        {"bore lists",
         [&] { qvl_TestWellBoreList::narrow(mixed, true); },
         {kSystem,
          "Could not narrow the given list of entity objects to a list of wellbore list objects. ",
          {caught(kSystem, "qvl_TestWellBoreList::narrow method. "),
           "The given entity array contains other types of entities than wellbore lists. "}}},
        {"seismic datasets",
         [&] { qvl_TestSeismicDataset::narrow(mixed, true); },
         {kSystem,
          "Could not narrow the given list of entity objects to a list of SeismicDataset objects. ",
          {caught(kSystem, "qvl_TestSeismicDataset::narrow method. "),
           "The given entity array contains other types of entities than SeismicDataset. "}}},
        {"projects",
         [&] { qvl_Project::narrow(mixed, true); },
         {kSystem,
          "Could not narrow the given list of entity objects to a list of project objects. ",
          {caught(kSystem, "qvl_Project::narrow method. "),
           "The given entity array contains other types of entities than projects. "}}},
        // An element that fails on its own carries the single-entity message
        // one level further down.
        {"a nil element",
         [&] {
             // Its only element is default-constructed and so nil.
             qvl_Array<qvl_Entity> withNil(1);
             // Fails even without insisting, because wells have no nilEntityIsOfNoType and the nil
             // element fails its own narrowing.
             qvl_TestWell::narrow(withNil, false);
         },
         {kSystem,
          "Could not narrow the given list of entity objects to a list of well objects. ",
          {caught(kSystem, "qvl_TestWell::narrow method. "),
           "Could not narrow the given entity object to a well object. ",
           caught(kSystem, "qvl_TestWell::narrow method. "),
           "qvl_Entity has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
    };
    for (const NarrowCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }
}

// Each class uses its fromString texts and kind; the core project adds the stringified text to the
// location.
TEST_F(EntityClassTest, StringifiedReferencesOfAnotherTypeFailWithTheClassText)
{
    // A bore list's reference, for the well to refuse.
    const std::string bores = iorOf("producers");
    const std::string well = iorOf("trollWell");
    const NarrowCase cases[] = {
        {"well",
         [&] { qvl_TestWell::getFromString(bores.c_str()); },
         {kUser,
          "Couldn't create a well object from given stringified well. ",
          {caught(kUser, "qvl_TestWell::getFromString method. "), "The EpiWell::Well came back nil. "}}},
        {"bore list",
         [&] { qvl_TestWellBoreList::getFromString(well.c_str()); },
         {kUser,
          "Couldn't create a wellbore list object from given stringified wellbore list. ",
          {caught(kUser, "qvl_TestWellBoreList::getFromString method. "),
           "The EpiWell::WellBoreList came bcak nil. "}}},
        {"a nil text of the system kind",
         [&] { qvl_TestSeismicDataset::getFromString(well.c_str()); },
         {kSystem,
          "Couldn't create a SeismicDataset object from given stringified SeismicDataset. ",
          {caught(kSystem, "qvl_TestSeismicDataset::getFromString method. "),
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"project: the location names the text",
         [&] { qvl_Project::getFromString(well.c_str()); },
         {kUser,
          "Couldn't create a project object from given stringified project. ",
          {caught(kUser, "qvl_Project::getFromString method for: ") + well, "Nil reference in getFromString. "}}},
        {"a text the ORB refuses",
         [&] { qvl_TestWell::getFromString("IOR:nonsense"); },
         {kSystem,
          "Couldn't create a well object from given stringified well. ",
          {"Caught a CORBA::Exception exception in the qvl_TestWell::getFromString method. "}}},
    };
    // A reference of the right type must still convert, as the check after the loop shows.
    for (const NarrowCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }
    // The well's own stringified reference converts back to the same well.
    EXPECT_STREQ(qvl_TestWell::getFromString(well.c_str()).getCountry(), "Norway");
}

// ---- Reference sequences ----

TEST_F(EntityClassTest, ASequenceOfReferencesIsWrappedWhole)
{
    // producers holds two bores, with identifiers ending in 3 and 4, in that order.
    const qvl_Array<qvl_Entity> bores = qvl_TestWellBoreList::narrow(entity("producers"), true).getBores();
    ASSERT_EQ(2u, bores.size());
    EXPECT_STREQ(bores[0].getId(), "77e11000-0000-0000-0000-000000000003");
    EXPECT_STREQ(bores[1].getId(), "77e11000-0000-0000-0000-000000000004");
    // emptyList gives an empty sequence, so the result is empty and no failure is raised.
    EXPECT_EQ(0u, qvl_TestWellBoreList::narrow(entity("emptyList"), true).getBores().size());

    // A nil element fails the call, the class's own refusal chained.
    EXPECT_EQ(
        (Failure{kSystem,
                 "Could not return the well bores for this wellbore list. ",
                 {caught(kSystem, "qvl_TestWellBoreList::getBores method. "), "A well bore of the list came back nil. ",
                  "Trying to instantiate an Entity object using a NULL pointer"}}),
        failureOf([&] { qvl_TestWellBoreList::narrow(entity("gappedList"), true).getBores(); }));
}

// ---- Listing ----

TEST_F(EntityClassTest, ListingQueriesTheProjectByName)
{
    // trollProject's name is "Troll"; it holds trollWell and sideWell.
    const qvl_Project troll = project("trollProject");
    // A set is compared instead of a list, so the order the query returns does not matter.
    const qvl_Array<qvl_TestWell> wells = qvl_TestWell::getWellsInProject(troll);
    std::set<std::string> countries;
    for (unsigned int i = 0; i < wells.size(); ++i)
        countries.insert(wells[i].getCountry().value());
    EXPECT_EQ((std::set<std::string>{"Norge", "Norway"}), countries);
    // argument needs exactly one evaluate in the journal, so these checks come before the second
    // listing.
    EXPECT_EQ("SELECT EpiWell_Well WHERE EpiWell_Well.project.name = :prjname",
              argument("queries", "evaluate", "query"));
    EXPECT_EQ("Troll", argument("queries", "evaluate", ":prjname"));
    // Oseberg has no wells here; this second evaluate is cleared at the next line before the
    // seismic query is read.
    EXPECT_EQ(0u, qvl_TestWell::getWellsInProject(project("osebergProject")).size());

    control_->clearJournal();
    EXPECT_EQ(0u, qvl_TestSeismicDataset::getSeismicDatasetsInProject(troll).size());
    EXPECT_EQ("SELECT EpiSeismic_SeismicDataset WHERE EpiSeismic_SeismicDataset.projectName = :prjname",
              argument("queries", "evaluate", "query"));
}

TEST_F(EntityClassTest, ANilProjectIsRefusedBeforeAnyRequest)
{
    // Cleared so that the count below covers only this call.
    control_->clearJournal();
    EXPECT_EQ((Failure{kUser,
                       "Couldn't return any Well objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_TestWell::getWellsInProject(qvl_Project()); }));
    // Expects zero for the empty target and operation: the refusal comes before any remote call.
    EXPECT_EQ(0u, control_->requestCount("", ""));
}

// ---- Creation ----

TEST_F(EntityClassTest, CreationFindsTheFactoryByTheParentsStore)
{
    // Cleared so that requests() shows only this creation and the getCountry call.
    control_->clearJournal();
    const qvl_TestWell created =
        qvl_TestWell::createNewWell(project("trollProject"), "31/2-3", qvl_StringPair("UWI", "NO 31/2-3"), session());
    // The factory's reply is trollWell, hence the country "Norway".
    ASSERT_FALSE(created.isNil());
    EXPECT_STREQ(created.getCountry(), "Norway");
    EXPECT_EQ((std::vector<std::string>{"trollProject _get_storeName", "session find_factories",
                                        "newWellFactory createWell", "trollWell getCountry"}),
              requests());
    // One createWell request, whose arguments are compared by name.
    const auto creation = qvl_idl_test::journalOf(control_.in(), "newWellFactory", "createWell");
    ASSERT_EQ(1u, creation.size());
    EXPECT_EQ(
        (qvl_idl_test::NamedArguments{
            {"session", "session"}, {"project", "trollProject"}, {"text1", "31/2-3"}, {"identifier", "UWI=NO 31/2-3"}}),
        qvl_idl_test::namedArguments(creation.front()));
}

TEST_F(EntityClassTest, StorelessCreationAsksTheSessionAlone)
{
    // Only the session and the factory are asked; no store name is read.
    control_->clearJournal();
    const qvl_TestWell created =
        qvl_TestWell::createStorelessWell(project("trollProject"), qvl_StringPair("UWI", "NO 31/2-2"), session());
    // The storeless factory's reply is sideWell.
    EXPECT_STREQ(created.getCountry(), "Norge");
    EXPECT_EQ(
        (std::vector<std::string>{"session find_factories", "storelessWellFactory createWell", "sideWell getCountry"}),
        requests());
}

TEST_F(EntityClassTest, NilArgumentsAreRefusedBeforeAnyRequest)
{
    // A valid identifier, so only the nil wrappers can cause each refusal.
    const qvl_StringPair identifier("UWI", "NO 31/2-3");
    const NarrowCase cases[] = {
        {"nil project",
         [&] { qvl_TestWell::createNewWell(qvl_Project(), "x", identifier, session()); },
         {kUser, "Could not create a new well from given inputs. ", {"qvl_Project input parameter is nil. "}}},
        {"nil session",
         [&] { qvl_TestWell::createNewWell(project("trollProject"), "x", identifier, qvl_Session()); },
         {kUser, "Could not create a new well from given inputs. ", {"qvl_Session input parameter is nil. "}}},
        {"both: the project first",
         [&] { qvl_TestWell::createStorelessWell(qvl_Project(), identifier, qvl_Session()); },
         {kUser, "Could not create a storeless well from given inputs. ", {"qvl_Project input parameter is nil. "}}},
    };
    for (const NarrowCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that each case proves it made no request.
        control_->clearJournal();
        EXPECT_EQ(c.expected, failureOf(c.call));
        // Nothing reached the servers: the nil checks come first.
        EXPECT_EQ(std::vector<std::string>(), requests());
    }
}

// Each failure comes from a different step: narrowing the factory, the product, and the factory
// lookup.
TEST_F(EntityClassTest, CreationFailuresCarryTheInnerTexts)
{
    // The session's factory for bore lists is no bore-list factory.
    EXPECT_EQ((Failure{kSystem,
                       "Could not create a new wellBore list from given inputs. ",
                       {caught(kSystem, "qvl_TestWellBoreList::createNewWellBoreList method. "),
                        "The EpiWell::NewWellBoreListFactory came back nil. "}}),
              failureOf([&] { qvl_TestWellBoreList::createNewWellBoreList(project("trollProject"), "P", session()); }));

    // The factory created nothing.
    CORBA::Any nothing;
    // A nil well in an Any, to stand in for what the factory creates.
    nothing <<= EpiWell::Well::_nil();
    // Injects that nil well as the reply for newWellFactory createWell.
    control_->injectReply("newWellFactory", "createWell", nothing, 1);
    EXPECT_EQ((Failure{kSystem,
                       "Could not create a new well from given inputs. ",
                       {caught(kSystem, "qvl_TestWell::createNewWell method. "), "The EpiWell::Well came back nil. "}}),
              failureOf([&] {
                  qvl_TestWell::createNewWell(project("trollProject"), "x", qvl_StringPair("UWI", "x"), session());
              }));

    // No factory serves the project's store: the session's lookup says so.
    CORBA::Any south;
    // A store name that no factory serves.
    south <<= "south";
    // Replaces the project's store name, so find_factories raises FailedOperationException, which
    // the shared rules turn into a system failure with its text.
    control_->injectReply("trollProject", "_get_storeName", south, 1);
    EXPECT_EQ((Failure{kSystem,
                       "Could not create a new well from given inputs. ",
                       {"Caught an EpTypes::FailedOperationException exception in the qvl_TestWell::createNewWell "
                        "method. No factories met the search criteria"}}),
              failureOf([&] {
                  qvl_TestWell::createNewWell(project("trollProject"), "x", qvl_StringPair("UWI", "x"), session());
              }));
}

// ---- State carried by copies ----

TEST_F(EntityClassTest, CopiesAndAssignmentsKeepTheCachesRight)
{
    // Wrapped directly as the cached well, with no narrowing.
    qvl_TestCachedWell troll = wrapped<qvl_TestCachedWell, EpiWell::Well>("trollWell");
    EXPECT_STREQ(troll.cachedId(), "77e11000-0000-0000-0000-000000000001");
    EXPECT_STREQ(troll.cachedCountry(), "Norway");
    // Cleared after both caches are loaded, so any later request shows a cache miss.
    control_->clearJournal();
    EXPECT_STREQ(troll.cachedId(), "77e11000-0000-0000-0000-000000000001");
    EXPECT_STREQ(troll.cachedCountry(), "Norway");
    EXPECT_EQ(std::vector<std::string>(), requests()) << "both caches are loaded";

    // A copy (owning a count or a view) carries the identifier and asks for
    // the country again.
    const qvl_TestCachedWell copy(troll);
    // The false flag asks for a view; the state lambdas run the same as for a copy.
    const qvl_TestCachedWell view(troll, false);
    EXPECT_STREQ(copy.cachedId(), "77e11000-0000-0000-0000-000000000001");
    EXPECT_STREQ(view.cachedId(), "77e11000-0000-0000-0000-000000000001");
    EXPECT_EQ(std::vector<std::string>(), requests());
    EXPECT_STREQ(copy.cachedCountry(), "Norway");
    EXPECT_STREQ(view.cachedCountry(), "Norway");
    // Two requests, one each for the copy and the view, since neither inherited the country.
    EXPECT_EQ((std::vector<std::string>{"trollWell getCountry", "trollWell getCountry"}), requests());

    // Assigned another well, it answers that well's identifier from the
    // other's cache and asks that well for its country.
    qvl_TestCachedWell side = wrapped<qvl_TestCachedWell, EpiWell::Well>("sideWell");
    EXPECT_STREQ(side.cachedId(), "77e11000-0000-0000-0000-000000000002");
    control_->clearJournal();
    // Assignment runs both state lambdas: it takes side's identifier cache and clears the country.
    troll = side;
    EXPECT_STREQ(troll.cachedId(), "77e11000-0000-0000-0000-000000000002");
    // Asks sideWell, because the wrapper now holds side's reference.
    EXPECT_STREQ(troll.cachedCountry(), "Norge");
    EXPECT_EQ((std::vector<std::string>{"sideWell getCountry"}), requests());

    // Assigned a nil well, both caches are as a nil well's.
    troll = qvl_TestCachedWell();
    EXPECT_TRUE(troll.isNil());
    // On a nil well remote() throws, so the call fails with a system failure.
    EXPECT_EQ(kSystem, failureOf([&] { troll.cachedCountry(); }).kind);
}

} // namespace
