// Data-store types and data stores through the public API against the
// testbed's descriptor finder, descriptors and installations: what each
// call sends and answers, round trips that the testbed sees, the user's
// project passwords in the profile, and failures word for word. The whole
// program runs with every debug channel writing to a log file, so that a
// test can show no password ever reaches it.
#include "tests/support/DebugLog.h"
#include "tests/core/objects/ConnectionTestBase.h"

#include "TestbedClient.h"
#include "foundation/RemoteAccess.h"
#include "util/IdentityToken.h"

#include <qvl/qvl_Connection.h>
#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_User.h>

#include <CosPropertyService.hh>
#include <EpProject.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace data_store_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using Texts = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Tests qvl_DataStoreType and qvl_DataStore against the testbed's descriptor finder, descriptors
// and installations, reading the testbed's journal to see what each call sent. The helpers at the
// top turn the library's arrays into standard vectors, so expectations can be written as literals.
// DataStoreTest wraps the testbed control: sent pulls one named argument out of the journaled
// requests, count asks for request counts, and storedPasswords and storePasswords read and write
// the profile's password property directly. The tests run from finding types, through data-store
// operations and their word-for-word failures, to stored project passwords and a check that no
// password reaches the debug log, a failure text or the journal.
Texts textsOf(const qvl_Array<qvl_cppUtil::String> &array)
{
    Texts texts;
    for (unsigned i = 0; i < array.size(); ++i)
        texts.emplace_back(array[i].value());
    return texts;
}

// Only each type's name is compared, one entry per element, in array order.
Texts typesOf(const qvl_Array<qvl_DataStoreType> &types)
{
    Texts texts;
    for (unsigned i = 0; i < types.size(); ++i)
        texts.emplace_back(types[i].getType().value());
    return texts;
}

Pairs pairsOf(const qvl_Array<qvl_StringPair> &array)
{
    Pairs pairs;
    // Key and value are copied as texts, keeping the order in which the library returned them.
    for (unsigned i = 0; i < array.size(); ++i)
        pairs.emplace_back(array[i].getKey().value(), array[i].getValue().value());
    return pairs;
}

// Builds the library's pair array in literal order, so the order of the attributes sent can be
// checked on the server side.
qvl_Array<qvl_StringPair> arrayOf(const Pairs &pairs)
{
    qvl_Array<qvl_StringPair> array;
    for (const auto &pair : pairs)
        array.addElement(qvl_StringPair(pair.first.c_str(), pair.second.c_str()));
    return array;
}

// "type/installation/project" per identifier.
Texts identifiersOf(const qvl_Array<qvl_ProjectIdentifier> &array)
{
    Texts texts;
    // An empty project name leaves a trailing slash, as in "SeisStore/south/" for the dependent
    // data stores.
    for (unsigned i = 0; i < array.size(); ++i)
        texts.push_back(std::string(array[i].dataStoreType.value()) + "/" + array[i].dataStoreInstallationName.value() +
                        "/" + array[i].projectName.value());
    return texts;
}

// Wraps any value the CORBA insertion operator accepts, so injected replies, exceptions and stored
// properties can each be passed in one expression.
template <class T>
CORBA::Any anyOf(const T &value)
{
    CORBA::Any any;
    any <<= value;
    return any;
}

class DataStoreTest : public qvl_test::ConnectionTestBase {
protected:
    void SetUp() override
    {
        ConnectionTestBase::SetUp();
        // The control reference is fetched once per test and reused by every helper below.
        control_ = control();
    }

    static qvl_User user(const char *name)
    {
        EpUser::UserProfile_var profile = qvl_testbed_client::object<EpUser::UserProfile>(name);
        // Wraps a fixture profile the way other code would hold a remote user. The journal then
        // shows the profile's name wherever the user is sent.
        return qvl_User(qvl_RemoteAccess::stubOf(profile.in()), true);
    }

    // A wrapper of a fixture installation, as another program could hold.
    static qvl_DataStore installation(const char *name)
    {
        EpProject::DataStoreInstallation_var reference =
            qvl_testbed_client::object<EpProject::DataStoreInstallation>(name);
        return qvl_DataStore(qvl_RemoteAccess::stubOf(reference.in()), true);
    }

    // The values of argument `argument` of every journaled `operation` on
    // `target`, in order.
    Texts sent(const char *target, const char *operation, const char *argument)
    {
        // The whole journal is fetched on each call, so the result covers every request since the
        // journal was last cleared, in the order the testbed received them.
        QvlTestbed::RequestSeq_var journal = control_->journal();
        Texts values;
        for (CORBA::ULong i = 0; i < journal->length(); ++i) {
            const QvlTestbed::Request &request = journal[i];
            // A request counts only if both target and operation match exactly. Within it, every
            // argument with the given name adds its value.
            if (std::string(request.target.in()) != target || std::string(request.operation.in()) != operation)
                continue;
            for (CORBA::ULong a = 0; a < request.arguments.length(); ++a) {
                if (std::string(request.arguments[a].name.in()) == argument)
                    values.emplace_back(request.arguments[a].value.in());
            }
        }
        return values;
    }

    // Every text of the journal, for searching.
    std::string journalText()
    {
        QvlTestbed::RequestSeq_var journal = control_->journal();
        std::string text;
        for (CORBA::ULong i = 0; i < journal->length(); ++i) {
            // Each request becomes one line: its operation followed by name=value pairs. The
            // target is left out because the text is only searched.
            text += journal[i].operation.in();
            for (CORBA::ULong a = 0; a < journal[i].arguments.length(); ++a)
                text += std::string(" ") + journal[i].arguments[a].name.in() + "=" + journal[i].arguments[a].value.in();
            text += "\n";
        }
        return text;
    }

    // The tests pass empty texts to count across targets or operations. For example, count("", "")
    // is taken before and after a call to show the call sent nothing.
    CORBA::ULong count(const char *target, const char *operation) { return control_->requestCount(target, operation); }

    // The profile's stored project passwords, as the user server keeps them.
    static CosPropertyService::Properties storedPasswords(const char *profileName)
    {
        EpUser::UserProfile_var profile = qvl_testbed_client::object<EpUser::UserProfile>(profileName);
        // All project passwords live in this one property of the profile; its value is expected to
        // hold a property list.
        CORBA::Any_var value = profile->get_property_value("PROP_DATASTORE_PASSWORD");
        const CosPropertyService::Properties *list = nullptr;
        // Extracting into a const pointer leaves the list owned by the Any. A value of another
        // type fails this expectation and yields an empty list. The list is copied out before
        // value releases it.
        EXPECT_TRUE(value.in() >>= list);
        return list ? *list : CosPropertyService::Properties();
    }

    static void storePasswords(const char *profileName, const CORBA::Any &value)
    {
        EpUser::UserProfile_var profile = qvl_testbed_client::object<EpUser::UserProfile>(profileName);
        // Sets the property's whole value, so a test can lay out records in any order, or a value
        // of any type.
        profile->define_property("PROP_DATASTORE_PASSWORD", value);
    }

    QvlTestbed::Control_var control_;
};

// ---- Finding and listing types ----

TEST_F(DataStoreTest, FindsATypeByItsNameAndByADataStoreName)
{
    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    EXPECT_EQ(std::string(geo.getType().value()), "GeoStore");
    EXPECT_FALSE(geo.isNil());
    // find sends the type name to the finder unchanged, in one request.
    EXPECT_EQ(sent("descriptorFinder", "find", "dataStoreType"), Texts{"GeoStore"});
    // One request for the descriptor, one for its name.
    EXPECT_EQ(count("geoDescriptor", ""), 1U);
    EXPECT_EQ(count("geoDescriptor", "_get_dataStoreType"), 1U);
    const unsigned before = count("", "");
    EXPECT_EQ(std::string(geo.getType().value()), "GeoStore");
    // A second getType sends no request, because the name read during find is kept in the object.
    EXPECT_EQ(count("", ""), before) << "the type name is kept";

    const qvl_DataStoreType seismic = qvl_DataStoreType::findForDataStoreName("south");
    EXPECT_EQ(std::string(seismic.getType().value()), "SeisStore");
    // findForDataStoreName asks the finder by installation name and returns that installation's
    // type: SeisStore for south.
    EXPECT_EQ(sent("descriptorFinder", "findForInstallationName", "installationName"), Texts{"south"});
}

TEST_F(DataStoreTest, ListsTypesInTheFindersOrder)
{
    // Names come back in the finder's order, not sorted.
    EXPECT_EQ(textsOf(qvl_DataStoreType::getDataStoreTypeNames()), (Texts{"GeoStore", "SeisStore", "EmptyStore"}));

    const qvl_Array<qvl_DataStoreType> all = qvl_DataStoreType::getDataStoreTypes();
    EXPECT_EQ(typesOf(all), (Texts{"GeoStore", "SeisStore", "EmptyStore"}));
    // The list, then each descriptor's name once.
    EXPECT_EQ(count("descriptorFinder", "_get_dataStoreDescriptors"), 1U);
    for (const char *descriptor : {"geoDescriptor", "seismicDescriptor", "emptyDescriptor"})
        EXPECT_EQ(count(descriptor, ""), 1U) << descriptor;
    // The elements hold references of their own.
    EXPECT_EQ(textsOf(all[1].getAllDataStoreNames()), Texts{"south"});

    EXPECT_EQ(typesOf(qvl_DataStoreType::getDataStoreTypesWithDataStores()), (Texts{"GeoStore", "SeisStore"}));
    // Types with projects depend on the user: profile has projects only in GeoStore, reader in two
    // types.
    EXPECT_EQ(typesOf(qvl_DataStoreType::getDataStoreTypesWithProjects(user("profile"))), Texts{"GeoStore"});
    EXPECT_EQ(typesOf(qvl_DataStoreType::getDataStoreTypesWithProjects(user("reader"))),
              (Texts{"GeoStore", "SeisStore"}));
    // Each call sent the user as its profile's name.
    EXPECT_EQ(sent("descriptorFinder", "getDataStoreDescriptorsWithProjects", "user"), (Texts{"profile", "reader"}));
}

TEST_F(DataStoreTest, EntityTypesTravelInTheServersForm)
{
    // The library name EpiSeismic_Survey reaches the finder as EpiSeismic::Survey, which only
    // SeisStore supports.
    EXPECT_EQ(typesOf(qvl_DataStoreType::getDataStoreTypesWithEntitySupport("EpiSeismic_Survey")), Texts{"SeisStore"});
    // A name without a usable underscore is sent empty.
    EXPECT_EQ(typesOf(qvl_DataStoreType::getDataStoreTypesWithEntitySupport("Plain")), Texts{});
    // The journal shows both conversions: EpiSeismic::Survey for the first call and an empty text
    // for Plain.
    EXPECT_EQ(sent("descriptorFinder", "getDataStoreDescriptorsWithEntitySupport", "entityType"),
              (Texts{"EpiSeismic::Survey", ""}));

    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    // A server name without "::" keeps its place, empty.
    EXPECT_EQ(textsOf(geo.entityTypes()),
              (Texts{"EpiProject_Project", "EpiWell_WellBore", "", "EpiSeismic_Survey::Lines"}));
    // supportsEntityType converts its argument the same way before asking the descriptor, one
    // request per call, in call order.
    EXPECT_TRUE(geo.supportsEntityType("EpiWell_WellBore"));
    EXPECT_FALSE(geo.supportsEntityType("EpiSeismic_Survey"));
    EXPECT_FALSE(geo.supportsEntityType("Plain"));
    EXPECT_EQ(sent("geoDescriptor", "supportsEntityType", "entityType"),
              (Texts{"EpiWell::WellBore", "EpiSeismic::Survey", ""}));
}

// ---- What a type tells ----

TEST_F(DataStoreTest, ATypeTellsItsAttributesDataStoresProjectsAndPolicy)
{
    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    // Fetched once so that each query below can be made both by name and by wrapper, and the two
    // answers compared.
    const qvl_DataStore north = geo.getDataStore("north");
    EXPECT_EQ(pairsOf(geo.getAttributes()), (Pairs{{"vendor", "Quorvel"}, {"version", "4.2"}}));
    EXPECT_EQ(textsOf(geo.getRequiredAttributeNames()), (Texts{"host", "database"}));
    EXPECT_EQ(textsOf(geo.getAllDataStoreNames()), Texts{"north"});
    EXPECT_EQ(textsOf(geo.getUnregisteredDataStoreNames()), Texts{"east"});
    const Pairs northAttributes{{"host", "alpha"}, {"database", "geo1"}};
    EXPECT_EQ(pairsOf(geo.getDataStoreAttributes("north")), northAttributes);
    EXPECT_EQ(pairsOf(geo.getDataStoreAttributes(north)), northAttributes);
    EXPECT_EQ(textsOf(geo.getProjectNamesByDataStore("north")), (Texts{"Troll", "Gullfaks"}));
    EXPECT_EQ(textsOf(geo.getProjectNamesByDataStore(north)), (Texts{"Troll", "Gullfaks"}));
    // Projects per user differ: profile sees only Troll, reader sees both.
    EXPECT_EQ(textsOf(geo.getProjectNamesByDataStoreAndUser(user("profile"), "north")), Texts{"Troll"});
    EXPECT_EQ(textsOf(geo.getProjectNamesByDataStoreAndUser(user("reader"), north)), (Texts{"Troll", "Gullfaks"}));
    EXPECT_EQ(sent("geoDescriptor", "getProjectNamesByDataStoreInstallationAndUser", "user"),
              (Texts{"profile", "reader"}));
    // Dependent projects come back as identifiers in the server's order, and may span types.
    const Texts dependents{"SeisStore/south/Survey3D", "GeoStore/north/Gullfaks"};
    EXPECT_EQ(identifiersOf(geo.getDependentProjects("north", "Troll")), dependents);
    EXPECT_EQ(identifiersOf(geo.getDependentProjects(north, "Troll")), dependents);
    // Gullfaks has no dependents, which gives an empty list rather than a failure.
    EXPECT_EQ(identifiersOf(geo.getDependentProjects("north", "Gullfaks")), Texts{});
    // getDependentDataStores fills no project name, hence the trailing slash.
    EXPECT_EQ(identifiersOf(geo.getDependentDataStores("north")), Texts{"SeisStore/south/"});
    EXPECT_EQ(identifiersOf(geo.getDependentDataStores(north)), Texts{"SeisStore/south/"});

    const qvl_ProjectAccessPolicy policy = geo.getProjectAccessPolicy();
    // In the fixture, GeoStore's policy has dependent-data-store scope and requires an account
    // name but not a password, while SeisStore has installation scope.
    EXPECT_EQ(policy.scope, qvl_ProjectAccessPolicy::DEPENDENT_DATASTORE_SCOPE);
    EXPECT_TRUE(policy.accountNameRequired);
    EXPECT_FALSE(policy.passwordRequired);
    const qvl_ProjectAccessPolicy seismic = qvl_DataStoreType::find("SeisStore").getProjectAccessPolicy();
    EXPECT_EQ(seismic.scope, qvl_ProjectAccessPolicy::DATASTORE_INSTALLATION_SCOPE);
    EXPECT_FALSE(seismic.accountNameRequired);

    // The record goes as it stands: its own data-store name, its password.
    EXPECT_TRUE(geo.isProjectAccessInfoValid(qvl_ProjectAccess("north", "Troll", "geo", "Troll-Pa55")));
    EXPECT_FALSE(geo.isProjectAccessInfoValid(qvl_ProjectAccess("north", "Troll", "geo", "Wrong-Pa55")));
    EXPECT_FALSE(geo.isProjectAccessInfoValid(qvl_ProjectAccess("south", "Troll", "geo", "Troll-Pa55")));
    // A wrong password or another installation name makes the descriptor answer false. The three
    // requests show the record's own installation name was sent each time.
    EXPECT_EQ(sent("geoDescriptor", "isProjectAccessInfoValid", "dataStoreInstallationName"),
              (Texts{"north", "north", "south"}));
}

TEST_F(DataStoreTest, AnEmptyTypeAnswersEmptyLists)
{
    const qvl_DataStoreType empty = qvl_DataStoreType::find("EmptyStore");
    // EmptyStore has no installations, entity types or attributes; each query answers an empty
    // list instead of failing.
    EXPECT_EQ(textsOf(empty.getAllDataStoreNames()), Texts{});
    EXPECT_EQ(textsOf(empty.entityTypes()), Texts{});
    EXPECT_EQ(pairsOf(empty.getAttributes()), Pairs{});
    EXPECT_EQ(textsOf(empty.getRequiredAttributeNames()), Texts{});
    // No policy in the fixture: project scope, nothing required.
    EXPECT_EQ(empty.getProjectAccessPolicy().scope, qvl_ProjectAccessPolicy::PROJECT_SCOPE);
}

// ---- A data store ----

TEST_F(DataStoreTest, ADataStoreTellsItsAttributesAndProjects)
{
    qvl_DataStore north = qvl_DataStoreType::find("GeoStore").getDataStore("north");
    // The data store carries the name it was fetched by.
    EXPECT_EQ(std::string(north.getName().value()), "north");
    EXPECT_TRUE(north.supportsAddProject());
    // Add and remove support are separate answers. north allows adding but not removing, which the
    // removeProject failure case below relies on.
    EXPECT_FALSE(north.supportsRemoveProject());
    EXPECT_EQ(pairsOf(north.getAttributes()), (Pairs{{"host", "alpha"}, {"database", "geo1"}}));
    EXPECT_EQ(textsOf(north.getProjectNames()), (Texts{"Troll", "Gullfaks"}));
    EXPECT_EQ(textsOf(north.getProjectNamesByUser(user("profile"))), Texts{"Troll"});
    EXPECT_EQ(textsOf(north.getProjectNamesByUser(user("reader"))), (Texts{"Troll", "Gullfaks"}));
    EXPECT_EQ(pairsOf(north.getProjectAttributes("Troll")), (Pairs{{"unitSystem", "metric"}}));
    // A project with no attributes gives an empty list rather than a failure.
    EXPECT_EQ(pairsOf(north.getProjectAttributes("Gullfaks")), Pairs{});
    EXPECT_EQ(identifiersOf(north.getDependentProjects("Troll")),
              (Texts{"SeisStore/south/Survey3D", "GeoStore/north/Gullfaks"}));
    EXPECT_EQ(identifiersOf(north.getDependentDataStores()), Texts{"SeisStore/south/"});

    EXPECT_TRUE(north.checkAccess(arrayOf({{"login", "geo"}, {"mode", "read"}})));
    EXPECT_FALSE(north.checkAccess(arrayOf({{"login", "other"}})));
    EXPECT_FALSE(north.checkAccess(qvl_Array<qvl_StringPair>()));
    // The testbed journals only the attribute keys, joined by commas in order; an empty array
    // sends an empty text.
    EXPECT_EQ(sent("northInstallation", "checkAccess", "attributes"), (Texts{"login,mode", "login", ""}));

    EXPECT_TRUE(north.isProjectAccessValid(qvl_ProjectAccess("north", "Troll", "geo", "Troll-Pa55")));
    // The record's own data-store name goes, not the wrapper's.
    EXPECT_FALSE(north.isProjectAccessValid(qvl_ProjectAccess("south", "Troll", "geo", "Troll-Pa55")));
    // Although the wrapper is north, the second call sent south from its record.
    EXPECT_EQ(sent("northInstallation", "isProjectAccessInfoValid", "dataStoreInstallationName"),
              (Texts{"north", "south"}));
}

TEST_F(DataStoreTest, ProjectsAddedAndRemovedShowUpOnTheServer)
{
    qvl_DataStore south = qvl_DataStoreType::find("SeisStore").getDataStore("south");
    const qvl_User tester = user("profile");
    // The new project's attributes go with it, and the user is journaled by its profile name.
    south.addProject("Snorre", tester, arrayOf({{"unitSystem", "imperial"}}));
    EXPECT_EQ(sent("southInstallation", "addProject", "user"), Texts{"profile"});
    // New projects are appended after the existing ones.
    EXPECT_EQ(textsOf(south.getProjectNames()), (Texts{"Survey3D", "Snorre"}));
    EXPECT_EQ(pairsOf(south.getProjectAttributes("Snorre")), (Pairs{{"unitSystem", "imperial"}}));
    // An empty attribute array is accepted and stored as no attributes.
    south.addProject("Oseberg", tester, qvl_Array<qvl_StringPair>());
    EXPECT_EQ(pairsOf(south.getProjectAttributes("Oseberg")), Pairs{});

    south.removeProject("Snorre", tester);
    EXPECT_EQ(sent("southInstallation", "removeProject", "projectName"), Texts{"Snorre"});
    // Read through a fresh type lookup, the removal shows it reached the server, not just the
    // wrapper.
    EXPECT_EQ(textsOf(qvl_DataStoreType::find("SeisStore").getProjectNamesByDataStore("south")),
              (Texts{"Survey3D", "Oseberg"}));
}

TEST_F(DataStoreTest, DataStoresAreDefinedRegisteredDeregisteredAndRemoved)
{
    qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    const qvl_User tester = user("profile");

    // A newly defined data store is not registered: it shows among the unregistered names after
    // east.
    geo.defineDataStore("far", arrayOf({{"host", "delta"}}));
    EXPECT_EQ(textsOf(geo.getUnregisteredDataStoreNames()), (Texts{"east", "far"}));
    geo.removeDataStore("far", tester);
    EXPECT_EQ(textsOf(geo.getUnregisteredDataStoreNames()), Texts{"east"});
    // removeDataStore by name also sends the user, journaled as the profile's name.
    EXPECT_EQ(sent("geoDescriptor", "removeDataStoreInstallation", "user"), Texts{"profile"});

    // Registering sends the installation itself, not its name.
    const qvl_DataStore west = installation("westInstallation");
    // registerDataStore answers true the first time, and false for an installation already
    // registered instead of throwing.
    EXPECT_TRUE(geo.registerDataStore(west, tester));
    EXPECT_EQ(sent("geoDescriptor", "registerDataStoreInstallation", "installation"), Texts{"westInstallation"});
    EXPECT_FALSE(geo.registerDataStore(west, tester)) << "registered already";
    EXPECT_EQ(textsOf(geo.getAllDataStoreNames()), (Texts{"north", "west"}));
    // A registered installation can be fetched through the type and brings its own projects.
    EXPECT_EQ(textsOf(geo.getDataStore("west").getProjectNames()), Texts{"Heidrun"});

    geo.deregisterDataStore(west, tester);
    // Deregistering also sends the installation itself.
    EXPECT_EQ(sent("geoDescriptor", "deregisterDataStoreInstallation", "installation"), Texts{"westInstallation"});
    EXPECT_EQ(textsOf(geo.getAllDataStoreNames()), Texts{"north"});
}

TEST_F(DataStoreTest, ADataStoreCarriesTheNameItWasAskedFor)
{
    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    // The journal is cleared after find, so the count below covers getDataStore alone.
    control_->clearJournal();
    qvl_DataStore north = geo.getDataStore("north");
    // One request only: the wrapper does not ask the installation for its name, but keeps the name
    // it was asked for.
    EXPECT_EQ(count("", ""), 1U) << "getDataStoreInstallation only";

    // Copies hold references of their own and the name.
    qvl_DataStore copy(north);
    qvl_DataStore assigned;
    assigned = north;
    // Resetting north leaves copy and assigned working, so each copy holds its own reference and
    // name.
    north = qvl_DataStore();
    EXPECT_TRUE(north.isNil());
    // A default data store is nil, and its name is empty.
    EXPECT_EQ(std::string(north.getName().value()), "");
    EXPECT_EQ(std::string(copy.getName().value()), "north");
    EXPECT_EQ(std::string(assigned.getName().value()), "north");
    EXPECT_TRUE(copy.supportsAddProject());
    EXPECT_TRUE(assigned.supportsAddProject());

    qvl_Array<qvl_DataStoreType> types(1);
    // set places a type into a one-element array; the element keeps the type name.
    types.set(0, geo);
    EXPECT_EQ(std::string(types[0].getType().value()), "GeoStore");
}

TEST_F(DataStoreTest, RemovingByWrapperLeavesTheWrapperNilWhateverTheAnswer)
{
    qvl_DataStoreType seismic = qvl_DataStoreType::find("SeisStore");
    const qvl_User tester = user("profile");

    qvl_DataStore refused = seismic.getDataStore("south");
    // The descriptor refuses the next removal, once.
    control_->injectException("seismicDescriptor", "removeDataStoreInstallation",
                              anyOf(EpTypes::BadArgumentsException("refused")), 1);
    EXPECT_EQ(failureOf([&] { seismic.removeDataStore(refused, tester); }).message,
              "Unable to remove specified data store.");
    // Even though removal failed, the wrapper passed in is nil afterwards.
    EXPECT_TRUE(refused.isNil());
    EXPECT_EQ(count("seismicDescriptor", "removeDataStoreInstallation"), 1U);

    qvl_DataStore south = seismic.getDataStore("south");
    seismic.removeDataStore(south, tester);
    EXPECT_TRUE(south.isNil());
    EXPECT_EQ(sent("seismicDescriptor", "removeDataStoreInstallation", "installationName"), Texts{"south"})
        << "the name was taken before the wrapper went nil";
    // The successful removal left SeisStore with no data stores.
    EXPECT_EQ(textsOf(seismic.getAllDataStoreNames()), Texts{});
}

TEST_F(DataStoreTest, AFailedDefinitionAsksForNoDataStore)
{
    qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    // east exists already, so defining it fails. The trace names defineDataStore, so the failure
    // comes from the definition step of defineAndFindDataStore.
    EXPECT_EQ(failureOf([&] { geo.defineAndFindDataStore("east", qvl_Array<qvl_StringPair>()); }),
              (Failure{"qvl_SystemException",
                       "Unable to define data store.",
                       {"Caught a CORBA::Exception exception in the qvl_DataStoreType::defineDataStore method. "}}));
    // No lookup followed the failed definition.
    EXPECT_EQ(count("geoDescriptor", "getDataStoreInstallation"), 0U);

    // A defined installation is not registered yet, and the testbed hands
    // out registered ones only: the definition went, then the lookup.
    EXPECT_EQ(failureOf([&] {
                  // Here the definition succeeds but the lookup fails, so the message is
                  // getDataStore's, spelling included.
                  geo.defineAndFindDataStore("far", arrayOf({{"host", "delta"}}));
              }).message,
              "Unable to get data store infomration.");
    // Both definitions reached the descriptor; a lookup was sent only for far, after its
    // definition succeeded.
    EXPECT_EQ(sent("geoDescriptor", "defineDataStoreInstallation", "installationName"), (Texts{"east", "far"}));
    EXPECT_EQ(sent("geoDescriptor", "getDataStoreInstallation", "installationName"), Texts{"far"});
}

// ---- Failures, word for word ----

struct FailureCase {
    // Label printed when the case's failure does not match.
    const char *name;
    std::function<void()> action;
    Failure expected;
};

// The location entry the failure convention puts first for a CORBA
// exception (the servers' declared exceptions included).
std::vector<std::string> corbaAt(const char *location)
{
    // Returns a one-entry trace. The callers pass the location already ending in " method. ", as
    // each method's failure text requires.
    return {std::string("Caught a CORBA::Exception exception in the ") + location};
}

TEST_F(DataStoreTest, FailuresAreWordedAsTheirMethodsSay)
{
    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    qvl_DataStore north = geo.getDataStore("north");
    const qvl_User tester = user("profile");
    const qvl_User reader = user("reader");
    // A default qvl_User is uninitialised; the last two cases pass it.
    const qvl_User nobody;
    // Each case pairs an action with its whole expected failure: kind, message and trace. CORBA
    // failures leave one trace entry, while a nil user adds a second entry from the remote-object
    // lookup.
    const std::vector<FailureCase> cases = {
        {"unknown type",
         [] { qvl_DataStoreType::find("Nope"); },
         {"qvl_SystemException", "Unable to find data store type.", corbaAt("qvl_DataStoreType::find method. ")}},
        {"unknown data store of no type",
         [] { qvl_DataStoreType::findForDataStoreName("nowhere"); },
         {"qvl_SystemException", "Unable to find data store type.",
          corbaAt("qvl_DataStoreType::findForDataStoreName method. ")}},
        {"unknown data store",
         [&] { geo.getDataStore("nowhere"); },
         {"qvl_SystemException", "Unable to get data store infomration.",
          corbaAt("qvl_DataStoreType::getDataStore method. ")}},
        {"unknown data store's projects",
         [&] { geo.getProjectNamesByDataStore("nowhere"); },
         {"qvl_SystemException", "Unable to get project names of the data store from the data store type object.",
          corbaAt("qvl_DataStoreType::getProjectNamesByDataStore method. ")}},
        {"duplicate project",
         [&] { north.addProject("Troll", tester, qvl_Array<qvl_StringPair>()); },
         {"qvl_SystemException", "Unable to add project to the data store object.",
          corbaAt("qvl_DataStore::addProject method. ")}},
        {"permission denied",
         [&] { north.addProject("New", reader, qvl_Array<qvl_StringPair>()); },
         {"qvl_SystemException", "Unable to add project to the data store object.",
          corbaAt("qvl_DataStore::addProject method. ")}},
        {"removal not supported",
         [&] { north.removeProject("Troll", tester); },
         {"qvl_SystemException", "Unable to remove project from the data store object.",
          corbaAt("qvl_DataStore::removeProject method. ")}},
        {"unknown project",
         [&] { north.getProjectAttributes("Nope"); },
         {"qvl_SystemException", "Unable to get project attributes from data store object.",
          corbaAt("qvl_DataStore::getProjectAttributes method. ")}},
        {"unknown project's dependents",
         [&] { north.getDependentProjects("Nope"); },
         {"qvl_SystemException", "Unable to get dependent projects from the data store object.",
          corbaAt("qvl_DataStore::getDependentProjects method. ")}},
        {"unknown data store removed",
         [&] { qvl_DataStoreType(geo).removeDataStore("nowhere", tester); },
         {"qvl_SystemException", "Unable to remove specified data store.",
          corbaAt("qvl_DataStoreType::removeDataStore method. ")}},
        {"nil user",
         [&] { north.getProjectNamesByUser(nobody); },
         {"qvl_SystemException",
          "Unable to get project names from the data store object.",
          {"Caught an qvl_SystemException exception in the qvl_DataStore::getProjectNamesByUser method. ",
           "qvl_User has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        {"nil user of a type",
         [&] { qvl_DataStoreType::getDataStoreTypesWithProjects(nobody); },
         {"qvl_SystemException",
          "Unable to get data store types.",
          {"Caught an qvl_SystemException exception in the qvl_DataStoreType::getDataStoreTypesWithProjects "
           "method. ",
           "qvl_User has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
    };
    // The cases run in order against the same testbed state, and a mismatch prints the case's
    // name.
    for (const FailureCase &c : cases)
        EXPECT_EQ(failureOf(c.action), c.expected) << c.name;
}

TEST_F(DataStoreTest, NilReferencesFromTheServersFailTheCall)
{
    EpProject::DataStoreDescriptorSeq descriptors;
    // A sequence of length one holds a single nil reference. Injected once as the list reply, it
    // makes getDataStoreTypes fail with a two-entry trace.
    descriptors.length(1);
    control_->injectReply("descriptorFinder", "_get_dataStoreDescriptors", anyOf(descriptors), 1);
    EXPECT_EQ(failureOf([] { qvl_DataStoreType::getDataStoreTypes(); }),
              (Failure{"qvl_SystemException",
                       "Unable to get data store type.",
                       {"Caught an qvl_SystemException exception in the qvl_DataStoreType::getDataStoreTypes method. ",
                        "The EpProject::DataStoreDescriptor came back nil. "}}));

    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    // One nil installation reply. The failure is raised in the private constructor and wrapped
    // twice on its way out, giving four trace entries.
    control_->injectReply("geoDescriptor", "getDataStoreInstallation", anyOf(EpProject::DataStoreInstallation::_nil()),
                          1);
    EXPECT_EQ(failureOf([&] { geo.getDataStore("north"); }),
              (Failure{"qvl_SystemException",
                       "Unable to get data store infomration.",
                       {"Caught an qvl_SystemException exception in the qvl_DataStoreType::getDataStore method. ",
                        "Unable to create new data store object.",
                        "Caught an qvl_SystemException exception in the qvl_DataStore::qvl_DataStore(private) "
                        "constructor. ",
                        "The EpProject::DataStoreInstallation came back nil. "}}));
}

TEST_F(DataStoreTest, WithoutTheFinderTheStaticFunctionsFail)
{
    // With the finder killed, each static lookup fails with a CORBA exception traced to its own
    // method.
    control_->killObject("descriptorFinder");
    EXPECT_EQ(failureOf([] { qvl_DataStoreType::getDataStoreTypeNames(); }),
              (Failure{"qvl_SystemException", "Unable to get data store type names.",
                       corbaAt("qvl_DataStoreType::getDataStoreTypeNames method. ")}));
    EXPECT_EQ(failureOf([] { qvl_DataStoreType::getDataStoreTypes(); }),
              (Failure{"qvl_SystemException", "Unable to get data store type.",
                       corbaAt("qvl_DataStoreType::getDataStoreTypes method. ")}));
}

// ---- Project passwords ----

// The road an application takes: a connection, the local user, a type, one
// of its data stores, the user's projects there and a project password.
TEST_F(DataStoreTest, FromAConnectionToTheUsersProjectPasswords)
{
    // The local account must be registered for connect and getUser to find a profile.
    registerLocalAccount();
    qvl_Connection connection(noArguments());
    connection.connect();
    // getUser gives the connected user, whose profile is the fixture's "profile", as the journal
    // check below shows.
    qvl_User me = qvl_User::getUser();
    const qvl_DataStore north = qvl_DataStoreType::find("GeoStore").getDataStore("north");
    EXPECT_EQ(textsOf(north.getProjectNamesByUser(me)), Texts{"Troll"});
    EXPECT_EQ(sent("northInstallation", "getProjectNamesByUser", "user"), Texts{"profile"});

    // The password is stored, then summarised: nine characters give passwordLength 9. Only the
    // account name comes back as text.
    north.setProjectPassword("Troll", "geo", "Road-Pa55", me);
    const qvl_ProjectPasswordInfo info = north.getProjectPasswordInfo("Troll", me);
    EXPECT_TRUE(info.passwordExists);
    EXPECT_STREQ(info.accountName.value(), "geo");
    EXPECT_EQ(info.passwordLength, 9);
}

TEST_F(DataStoreTest, ProjectPasswordsAreStoredScrambledAndSummarised)
{
    const qvl_DataStore north = qvl_DataStoreType::find("GeoStore").getDataStore("north");
    const qvl_DataStore south = qvl_DataStoreType::find("SeisStore").getDataStore("south");
    qvl_User tester = user("profile");

    // Before any password is set, the summary is empty: no password, empty account, length 0.
    qvl_ProjectPasswordInfo info = north.getProjectPasswordInfo("Troll", tester);
    EXPECT_FALSE(info.passwordExists);
    EXPECT_STREQ(info.accountName.value(), "");
    EXPECT_EQ(info.passwordLength, 0);

    north.setProjectPassword("Troll", "geo", "Troll-Pa55", tester);
    info = north.getProjectPasswordInfo("Troll", tester);
    EXPECT_TRUE(info.passwordExists);
    EXPECT_STREQ(info.accountName.value(), "geo");
    // A ten-character password gives passwordLength 10.
    EXPECT_EQ(info.passwordLength, 10);

    // The same project again replaces account and password; another project
    // and another data store are records of their own.
    north.setProjectPassword("Troll", "geo2", "Changed-Pa55-17ch", tester);
    // An empty password still counts as stored, with length 0.
    north.setProjectPassword("Gullfaks", "gf", "", tester);
    south.setProjectPassword("Troll", "seis", "Seis-Pa55", tester);
    info = north.getProjectPasswordInfo("Troll", tester);
    EXPECT_STREQ(info.accountName.value(), "geo2");
    // The 17-character replacement gives 17, and its new account name replaced the old one.
    EXPECT_EQ(info.passwordLength, 17);
    info = north.getProjectPasswordInfo("Gullfaks", tester);
    EXPECT_TRUE(info.passwordExists);
    EXPECT_EQ(info.passwordLength, 0);
    EXPECT_STREQ(south.getProjectPasswordInfo("Troll", tester).accountName.value(), "seis");
    // Project names are matched with case significant.
    EXPECT_FALSE(north.getProjectPasswordInfo("troll", tester).passwordExists) << "names differ in case";
    // Passwords belong to the profile they were set for, so reader has none.
    EXPECT_FALSE(north.getProjectPasswordInfo("Troll", user("reader")).passwordExists) << "another user";

    // The user server keeps the scrambled form only.
    const CosPropertyService::Properties stored = storedPasswords("profile");
    // Two properties: one per installation (north and south), not one per project.
    ASSERT_EQ(stored.length(), 2U);
    EXPECT_STREQ(stored[0].property_name.in(), "north");
    const EpProject::ProjectAccessInfoSeq *records = nullptr;
    ASSERT_TRUE(stored[0].property_value >>= records);
    // north's property holds its two project records, Troll first, in the order they were set.
    ASSERT_EQ(records->length(), 2U);
    EXPECT_STREQ((*records)[0].dataStoreInstallationName.in(), "north");
    EXPECT_STREQ((*records)[0].projectName.in(), "Troll");
    // The stored password equals the encoded form of the replacement, so the server never holds
    // the text as typed.
    EXPECT_STREQ((*records)[0].password.in(), qvl_util::encodeText("Changed-Pa55-17ch").c_str());
}

TEST_F(DataStoreTest, OnlyTheFirstStoredRecordCounts)
{
    // Builds a record exactly as the server keeps it, with the password already encoded.
    auto record = [](const char *store, const char *project, const char *account, const char *password) {
        EpProject::ProjectAccessInfo info;
        info.dataStoreInstallationName = store;
        info.projectName = project;
        info.accountName = account;
        info.password = qvl_util::encodeText(password).c_str();
        return info;
    };
    EpProject::ProjectAccessInfoSeq first;
    first.length(2);
    first[0] = record("north", "Troll", "first", "abc");
    // Two records for the same project in one list; the lookup should take the first.
    first[1] = record("north", "Troll", "second", "abcdef");
    EpProject::ProjectAccessInfoSeq second;
    second.length(1);
    second[0] = record("north", "Troll", "third", "abcdefgh");
    CosPropertyService::Properties list;
    list.length(3);
    // A property named "North" differs in case and is skipped, even though it comes first.
    list[0].property_name = "North";
    list[0].property_value <<= second;
    list[1].property_name = "north";
    list[1].property_value <<= first;
    // A second property named "north" follows; only the first one named "north" is read.
    list[2].property_name = "north";
    list[2].property_value <<= second;
    storePasswords("profile", anyOf(list));

    const qvl_DataStore north = qvl_DataStoreType::find("GeoStore").getDataStore("north");
    const qvl_ProjectPasswordInfo info = north.getProjectPasswordInfo("Troll", user("profile"));
    EXPECT_TRUE(info.passwordExists);
    EXPECT_STREQ(info.accountName.value(), "first");
    // The first matching record wins: account "first", whose three-character password gives length
    // 3.
    EXPECT_EQ(info.passwordLength, 3);

    // A value of another type reads as nothing stored.
    storePasswords("profile", anyOf(CORBA::Long(5)));
    // A property of another type reads as nothing stored rather than as a failure.
    EXPECT_FALSE(north.getProjectPasswordInfo("Troll", user("profile")).passwordExists);
}

TEST_F(DataStoreTest, PasswordFailuresNameOnlyTheProject)
{
    const qvl_DataStore north = qvl_DataStoreType::find("GeoStore").getDataStore("north");
    qvl_User tester = user("profile");
    // The journal is cleared so that the count below shows what the refused calls sent.
    control_->clearJournal();
    // An empty project name is refused locally, with a message that names the empty project and
    // carries no password.
    EXPECT_EQ(failureOf([&] { north.setProjectPassword("", "geo", "Empty-Pa55", tester); }),
              (Failure{"qvl_SystemException", "Unknown exception caught in setProjectPasswordProjectName = ''", {}}));
    EXPECT_EQ(failureOf([&] { north.getProjectPasswordInfo("", tester); }),
              (Failure{"qvl_SystemException", "Unknown exception caught in projectPasswordExists for project ''", {}}));
    // Nothing reached the profile for either refused call.
    EXPECT_EQ(count("profile", ""), 0U) << "refused before anything was sent";

    // The user server's refusal reaches the caller as the connection road's
    // reason.
    control_->injectException("profile", "define_property", anyOf(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), 1);
    // A transient failure of define_property comes back as a user exception, with only the project
    // name in its trace.
    EXPECT_EQ(failureOf([&] { north.setProjectPassword("Troll", "geo", "Refused-Pa55", tester); }),
              (Failure{"qvl_UserException",
                       "Error setting project password",
                       {"FailedOperationException caught in setProjectPassword.  ProjectName = 'Troll'"}}));

    // InvalidPropertyName from the profile becomes a message naming the property.
    control_->injectException("profile", "get_property_value", anyOf(CosPropertyService::InvalidPropertyName()), 1);
    EXPECT_EQ(failureOf([&] { north.getProjectPasswordInfo("Troll", tester); }),
              (Failure{"qvl_SystemException",
                       "Invalid password property name 'PROP_DATASTORE_PASSWORD' used in projectPasswordExists",
                       {}}));
    // A CORBA system exception instead gives a message naming the project.
    control_->injectException("profile", "get_property_value", anyOf(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), 1);
    EXPECT_EQ(failureOf([&] { north.getProjectPasswordInfo("Troll", tester); }),
              (Failure{"qvl_SystemException",
                       "Unknown CORBA exception caught in projectPasswordExists for project 'Troll'",
                       {}}));
}

// Every password road with every channel on (the program's environment):
// neither the log, nor a failure, nor what the testbed journaled holds a
// password in clear or in its stored form.
TEST_F(DataStoreTest, NoPasswordReachesALogATraceOrTheJournal)
{
    // Five distinct passwords. Each is sought in the log, the failure texts and the journal, both
    // as written and in stored form.
    const char *const passwords[] = {"Log-Troll-Pa55", "Log-Refused-Pa55", "Log-Empty-Pa55", "Log-Access-Pa55",
                                     "Log-Second-Pa55"};
    const qvl_DataStoreType geo = qvl_DataStoreType::find("GeoStore");
    const qvl_DataStore north = geo.getDataStore("north");
    qvl_User tester = user("profile");
    qvl_User nobody;

    std::string failures;
    // Gathers each failure's message and trace entries into one searchable text.
    auto note = [&failures](const Failure &f) {
        failures += f.message + "\n";
        for (const std::string &entry : f.trace)
            failures += entry + "\n";
    };
    north.setProjectPassword("Troll", "geo", passwords[0], tester);
    // The second set replaces the first, so both passwords have gone through the storing code.
    north.setProjectPassword("Troll", "geo", passwords[4], tester); // replaces the first
    north.getProjectPasswordInfo("Troll", tester);
    north.isProjectAccessValid(qvl_ProjectAccess("north", "Troll", "geo", passwords[3]));
    // One injected failure per road, so each failure path below runs once.
    control_->injectException("profile", "define_property", anyOf(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), 1);
    note(failureOf([&] { north.setProjectPassword("Troll", "geo", passwords[1], tester); }));
    note(failureOf([&] { north.setProjectPassword("", "geo", passwords[2], tester); }));
    // nobody is a default qvl_User, so this call fails on the nil user with the password in hand.
    note(failureOf([&] { north.setProjectPassword("Troll", "geo", passwords[2], nobody); }));
    control_->injectException("northInstallation", "isProjectAccessInfoValid",
                              anyOf(EpTypes::FailedOperationException("refused")), 1);
    note(failureOf([&] { north.isProjectAccessValid(qvl_ProjectAccess("north", "Troll", "geo", passwords[3])); }));
    control_->injectException("geoDescriptor", "isProjectAccessInfoValid", anyOf(CORBA::TRANSIENT()), 1);
    note(failureOf([&] { geo.isProjectAccessInfoValid(qvl_ProjectAccess("north", "Troll", "geo", passwords[3])); }));
    // Makes sure the failures were gathered, so the searches below do not pass on an empty text.
    ASSERT_NE(failures.find("Error setting project password"), std::string::npos) << failures;

    // Without the log variable set there is no log to search, so the test stops instead of
    // passing.
    ASSERT_NE(std::getenv("QVL_CPP_DEBUG_LOG"), nullptr) << "the program runs with its channels writing to a log";
    const std::string log = qvl_test::debugLog();
    // The stored-password line shows that the channels wrote during the calls above.
    EXPECT_NE(log.find("Stored the password of project Troll of installation north."), std::string::npos)
        << "the channels were on:\n"
        << log;

    const std::string journal = journalText();
    // The account name does appear, which shows the journal holds the arguments actually sent.
    EXPECT_NE(journal.find("accountName=geo"), std::string::npos) << journal;
    for (const char *password : passwords) {
        // Each password is sought both as written and in its encoded, stored form.
        const std::string stored = qvl_util::encodeText(password);
        for (const auto &written :
             {std::make_pair("log", log), std::make_pair("failure", failures), std::make_pair("journal", journal)}) {
            EXPECT_EQ(written.second.find(password), std::string::npos) << password << " in the " << written.first;
            EXPECT_EQ(written.second.find(stored), std::string::npos)
                << password << " stored form in the " << written.first;
        }
    }
}

} // namespace data_store_test
} // namespace
