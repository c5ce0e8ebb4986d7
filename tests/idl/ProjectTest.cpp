// Data stores and projects through the stubs: the data-store descriptor
// finder found as a shared service, descriptors, installations, the
// project-set manager reached through the user's profile, project sets
// and their administrator, data servers, and the domain project; the
// project-password records inside an any; the declared and undeclared
// exceptions of the modules.
#include "ProjectQueryTest.h"

#include "util/DateText.h"

#include <EpEntity.hh>
#include <EpProject.hh>
#include <EpServer.hh>
#include <EpSession.hh>
#include <EpiProject.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace project_test {

// Used both as the valid password and as the text the journal must never contain.
const char *const trollPassword = "s3cret-Troll";

// The Project module's own sequences read as texts too.
using qvl_idl_test::texts;

// Builds a ProjectIdentifier; each const char* assigned to a string member is copied into it.
EpProject::ProjectIdentifier project(const char *type, const char *installation, const char *name)
{
    EpProject::ProjectIdentifier id;
    id.dataStoreType = type;
    id.dataStoreInstallationName = installation;
    id.projectName = name;
    return id;
}

std::string text(const EpProject::ProjectIdentifier &id)
{
    // Joins the three fields with "/". For example, ("GeoStore", "north", "Troll") gives
    // "GeoStore/north/Troll", and an empty project name leaves a trailing slash, as in
    // "SeisStore/south/".
    return std::string(id.dataStoreType.in()) + "/" + id.dataStoreInstallationName.in() + "/" + id.projectName.in();
}

std::vector<std::string> texts(const EpProject::ProjectIdentifierSeq &ids)
{
    std::vector<std::string> result;
    // An empty sequence yields an empty vector, which compares equal to {}.
    for (CORBA::ULong i = 0; i < ids.length(); ++i)
        result.push_back(text(ids[i]));
    return result;
}

std::vector<std::string> texts(const EpProject::DataStoreAttributeSeq &attributes)
{
    std::vector<std::string> result;
    for (CORBA::ULong i = 0; i < attributes.length(); ++i)
        result.push_back(std::string(attributes[i].name.in()) + "=" + attributes[i].value.in());
    return result;
}

EpProject::DataStoreAttributeSeq attributes(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    EpProject::DataStoreAttributeSeq result;
    // The length is set first because sequence elements can only be assigned below the current
    // length.
    result.length(static_cast<CORBA::ULong>(pairs.size()));
    CORBA::ULong i = 0;
    for (const auto &pair : pairs) {
        result[i].name = pair.first;
        result[i].value = pair.second;
        ++i;
    }
    return result;
}

EpProject::ProjectAccessInfo access(const char *installation, const char *projectName, const char *account,
                                    const char *password)
{
    // The password field is held in plain text inside the record, which is why the journal is
    // checked for it separately.
    EpProject::ProjectAccessInfo info;
    info.dataStoreInstallationName = installation;
    info.projectName = projectName;
    info.accountName = account;
    info.password = password;
    return info;
}

class ProjectTest : public ProjectQueryTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, and a fatal failure there stops this one before more
        // profiles are fetched.
        ProjectQueryTest::SetUp();
        if (HasFatalFailure())
            return;
        // Unlike alice_, these two profiles are not checked for nil here.
        bob_ = object<EpUser::UserProfile>("bob");
        carol_ = object<EpUser::UserProfile>("carol");
    }

    // The finder as the service lookup finds it: by repository id through
    // the shared server's factory finder.
    EpProject::DataStoreDescriptorFinder_var finder()
    {
        // The finder is found the way a service lookup would find it: through the shared server's
        // factory finder, keyed by the repository id taken from the interface's typecode.
        CosLifeCycle::FactoryFinder_var factoryFinder = sharedServer()->getLocalFactoryFinder();
        CosLifeCycle::Factories_var factories = factoryFinder->find_factories(
            factoryKey({{EpProject::_tc_DataStoreDescriptorFinder->id(), "factory interface"}}));
        // Exactly one factory should answer for that id; the first entry is the one narrowed.
        EXPECT_EQ(1u, factories->length());
        // _narrow yields nil if the factory is not a DataStoreDescriptorFinder; callers check for
        // that.
        return EpProject::DataStoreDescriptorFinder::_narrow(factories[0].in());
    }

    // As the library reaches it: the profile's untyped attribute, narrowed.
    EpProject::ProjectSetManager_var setManager()
    {
        // The profile hands out a plain Object, which must be narrowed before use.
        CORBA::Object_var manager = alice_->projectSetMgr();
        return EpProject::ProjectSetManager::_narrow(manager.in());
    }

    template <class Sequence>
    std::vector<std::string> namesOf(const Sequence &references)
    {
        std::vector<std::string> names;
        // The full list of served names is fetched once per call.
        DosTypes::StringSeq_var served = control_->objectNames();
        for (CORBA::ULong i = 0; i < references.length(); ++i) {
            std::string name = "?";
            for (CORBA::ULong j = 0; j < served->length(); ++j) {
                // One objectNamed call per served name for each reference, so the cost grows with
                // both counts.
                CORBA::Object_var candidate = control_->objectNamed(served[j]);
                // If several served names are equivalent to the same reference, the last one in
                // the served order wins.
                if (candidate->_is_equivalent(references[i].in()))
                    name = served[j].in();
            }
            names.push_back(name);
        }
        return names;
    }

    EpUser::UserProfile_var bob_;
    EpUser::UserProfile_var carol_;
};

// ---- The descriptor finder ----

TEST_F(ProjectTest, TheDescriptorFinderIsASharedServiceThatListsTheDataStoreTypes)
{
    EpProject::DataStoreDescriptorFinder_var descriptors = finder();
    ASSERT_FALSE(CORBA::is_nil(descriptors.in()));
    DosTypes::StringSeq_var types = descriptors->dataStoreTypes();
    // The types come in the order GeoStore, then SeisStore.
    EXPECT_EQ((std::vector<std::string>{"GeoStore", "SeisStore"}), texts(types.in()));
    EpProject::DataStoreDescriptorSeq_var all = descriptors->dataStoreDescriptors();
    // namesOf turns the returned references into fixture names, so that order and identity are
    // both checked.
    EXPECT_EQ((std::vector<std::string>{"geoDescriptor", "seismicDescriptor"}), namesOf(all.in()));
}

TEST_F(ProjectTest, FindAnswersByTypeAndByInstallationAndNamesWhatItLacks)
{
    EpProject::DataStoreDescriptorFinder_var descriptors = finder();
    EpProject::DataStoreDescriptor_var found = descriptors->find("GeoStore");
    EXPECT_TRUE(is<EpProject::DataStoreDescriptor>(found.in(), "geoDescriptor"));
    // The installation "south" belongs to the seismic descriptor, not the one found by type above.
    found = descriptors->findForInstallationName("south");
    EXPECT_TRUE(is<EpProject::DataStoreDescriptor>(found.in(), "seismicDescriptor"));

    const std::pair<const char *, std::function<void()>> misses[] = {
        {"CoalStore", [&] { found = descriptors->find("CoalStore"); }},
        // Defined but not registered: no descriptor answers for it.
        {"west", [&] { found = descriptors->findForInstallationName("west"); }},
    };
    for (const auto &miss : misses) {
        // Each miss must throw; reaching ADD_FAILURE means it answered instead.
        try {
            miss.second();
            ADD_FAILURE() << miss.first << " was found";
        } catch (const EpTypes::UndefinedNameException &e) {
            // The exception carries the very name that was asked for.
            EXPECT_STREQ(miss.first, e.name.in());
        }
    }
}

TEST_F(ProjectTest, DescriptorSelectionsFollowInstallationsProjectsAndEntityTypes)
{
    EpProject::DataStoreDescriptorFinder_var descriptors = finder();
    // Both descriptors have installations, so both are selected.
    EpProject::DataStoreDescriptorSeq_var selected = descriptors->getDataStoreDescriptorsWithInstallations();
    EXPECT_EQ((std::vector<std::string>{"geoDescriptor", "seismicDescriptor"}), namesOf(selected.in()));

    const std::pair<EpUser::UserProfile_ptr, std::vector<std::string>> byUser[] = {
        {alice_.in(), {"geoDescriptor"}},
        {bob_.in(), {"geoDescriptor"}},
        {carol_.in(), {"geoDescriptor", "seismicDescriptor"}},
    };
    for (const auto &c : byUser) {
        // Only carol_ also reaches the seismic store; alice_ and bob_ get the GeoStore descriptor
        // only.
        selected = descriptors->getDataStoreDescriptorsWithProjects(c.first);
        EXPECT_EQ(c.second, namesOf(selected.in()));
    }
    const auto withProjects = journalOf(control_.in(), "descriptorFinder", "getDataStoreDescriptorsWithProjects");
    // One journal entry per call above, in call order, so the third is carol_'s.
    ASSERT_EQ(3u, withProjects.size());
    // Users are journaled by the fixture name of their profile.
    EXPECT_EQ("carol", argument(withProjects[2], "user"));

    const std::pair<const char *, std::vector<std::string>> byType[] = {
        {"EpiWell::Well", {"geoDescriptor"}},
        {"EpiSeismic::Survey", {"seismicDescriptor"}},
        {"EpiWell_Well", {}},
    };
    for (const auto &c : byType) {
        // Only the "::" form of a type name is supported; "EpiWell_Well" matches no descriptor and
        // yields an empty list.
        selected = descriptors->getDataStoreDescriptorsWithEntitySupport(c.first);
        EXPECT_EQ(c.second, namesOf(selected.in())) << c.first;
    }
}

// ---- Descriptors ----

TEST_F(ProjectTest, ADescriptorDescribesItsTypeOfDataStore)
{
    EpProject::DataStoreDescriptor_var geo = object<EpProject::DataStoreDescriptor>("geoDescriptor");
    CORBA::String_var type = geo->dataStoreType();
    EXPECT_STREQ("GeoStore", type.in());
    DosTypes::StringSeq_var names = geo->installationAttributeNames();
    // The names come in the descriptor's own order, host before database, not sorted.
    EXPECT_EQ((std::vector<std::string>{"host", "database"}), texts(names.in()));
    EpProject::DataStoreAttributeSeq_var typeAttributes = geo->dataStoreTypeAttributes();
    EXPECT_EQ((std::vector<std::string>{"vendor=Quorvel"}), texts(typeAttributes.in()));
    DosTypes::StringSeq_var entityTypes = geo->entityTypes();
    EXPECT_EQ((std::vector<std::string>{"EpiProject::Project", "EpiWell::Well"}), texts(entityTypes.in()));
    EXPECT_TRUE(geo->supportsEntityType("EpiWell::Well"));
    EXPECT_FALSE(geo->supportsEntityType("EpiSeismic::Survey"));
    // GeoStore projects need passwords, while the seismic descriptor below needs none.
    EXPECT_TRUE(geo->isProjectPasswordRequired());
    EpProject::ProjectAccessPolicy policy = geo->getProjectAccessPolicy();
    EXPECT_EQ(EpProject::PROJECT_SCOPE, policy.scope);
    EXPECT_TRUE(policy.accountNameRequired);
    EXPECT_TRUE(policy.passwordRequired);

    EpProject::DataStoreDescriptor_var seismic = object<EpProject::DataStoreDescriptor>("seismicDescriptor");
    EXPECT_FALSE(seismic->isProjectPasswordRequired());
    policy = seismic->getProjectAccessPolicy();
    EXPECT_EQ(EpProject::DATASTORE_TYPE_SCOPE, policy.scope);
    EXPECT_FALSE(policy.accountNameRequired);
    EXPECT_FALSE(policy.passwordRequired);
    names = seismic->installationAttributeNames();
    // A descriptor without installation attributes answers with an empty sequence, not an
    // exception.
    EXPECT_EQ(0u, names->length());
}

TEST_F(ProjectTest, ADescriptorListsItsInstallationsAndTheirProjects)
{
    EpProject::DataStoreDescriptor_var geo = object<EpProject::DataStoreDescriptor>("geoDescriptor");
    DosTypes::StringSeq_var names = geo->getAllDataStoreInstallationNames();
    EXPECT_EQ((std::vector<std::string>{"north"}), texts(names.in()));
    names = geo->getProjectNamesByDataStoreInstallation("north");
    EXPECT_EQ((std::vector<std::string>{"Troll", "Gullfaks"}), texts(names.in()));
    // bob_ sees only Troll in "north", while alice_ sees both projects.
    names = geo->getProjectNamesByDataStoreInstallationAndUser(bob_.in(), "north");
    EXPECT_EQ((std::vector<std::string>{"Troll"}), texts(names.in()));
    names = geo->getProjectNamesByDataStoreInstallationAndUser(alice_.in(), "north");
    EXPECT_EQ((std::vector<std::string>{"Troll", "Gullfaks"}), texts(names.in()));

    // The user travels first, the installation second.
    const auto byUser = journalOf(control_.in(), "geoDescriptor", "getProjectNamesByDataStoreInstallationAndUser");
    ASSERT_EQ(2u, byUser.size());
    // The length is asserted before the two indexed reads below.
    ASSERT_EQ(2u, byUser[0].arguments.length());
    EXPECT_STREQ("user", byUser[0].arguments[0].name.in());
    EXPECT_STREQ("bob", byUser[0].arguments[0].value.in());
    EXPECT_STREQ("installationName", byUser[0].arguments[1].name.in());
    EXPECT_STREQ("north", byUser[0].arguments[1].value.in());

    EpProject::DataStoreAttributeSeq_var installationAttributes = geo->getDataStoreAttributes("north");
    EXPECT_EQ((std::vector<std::string>{"host=alpha", "database=geo1"}), texts(installationAttributes.in()));
    EpProject::ProjectIdentifierSeq_var dependent = geo->getDependentProjects("north", "Troll");
    EXPECT_EQ((std::vector<std::string>{"SeisStore/south/Survey3D"}), texts(dependent.in()));
    dependent = geo->getDependentDataStores("north");
    // Dependent data stores come as identifiers with an empty project name.
    EXPECT_EQ((std::vector<std::string>{"SeisStore/south/"}), texts(dependent.in()));

    const std::function<void()> unknownInstallation[] = {
        [&] { names = geo->getProjectNamesByDataStoreInstallation("east"); },
        [&] { names = geo->getProjectNamesByDataStoreInstallationAndUser(alice_.in(), "east"); },
        [&] { installationAttributes = geo->getDataStoreAttributes("east"); },
        [&] { EpProject::DataStoreInstallation_var i = geo->getDataStoreInstallation("east"); },
    };
    for (const auto &call : unknownInstallation) {
        try {
            // Each of the four calls must throw for the unknown installation "east".
            call();
            ADD_FAILURE() << "an unknown installation answered";
        } catch (const EpUser::DataStoreInstallationNameNotFoundException &e) {
            // The exception names the installation that was asked for.
            EXPECT_STREQ("east", e.dataStoreInstallationName.in());
        }
    }
    try {
        // An unknown project in a known installation raises FailedOperationException with a reason
        // naming both.
        dependent = geo->getDependentProjects("north", "Oseberg");
        ADD_FAILURE() << "an unknown project had dependents";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("No project 'Oseberg' in data store 'north'.", e.reason.in());
    }
    // An unknown installation here also raises FailedOperationException, not the not-found
    // exception above.
    EXPECT_THROW(dependent = geo->getDependentDataStores("east"), EpTypes::FailedOperationException);
}

TEST_F(ProjectTest, ProjectAccessIsCheckedWithoutThePasswordReachingTheJournal)
{
    EpProject::DataStoreDescriptor_var geo = object<EpProject::DataStoreDescriptor>("geoDescriptor");
    EpProject::DataStoreInstallation_var north = object<EpProject::DataStoreInstallation>("northInstallation");
    // Only the first case matches installation, project, account and password together; each other
    // case changes exactly one of them.
    const struct {
        EpProject::ProjectAccessInfo info;
        bool valid;
    } cases[] = {
        {access("north", "Troll", "geo", trollPassword), true},
        {access("north", "Troll", "geo", "guess"), false},
        {access("north", "Troll", "other", trollPassword), false},
        {access("north", "Gullfaks", "geo", trollPassword), false},
        {access("south", "Troll", "geo", trollPassword), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.valid, geo->isProjectAccessInfoValid(c.info));
        // The installation answers every case the same way as its descriptor.
        EXPECT_EQ(c.valid, north->isProjectAccessInfoValid(c.info));
    }
    EXPECT_TRUE(geo->isProjectPasswordValid("north", "Troll", alice_.in(), trollPassword));
    EXPECT_FALSE(geo->isProjectPasswordValid("north", "Troll", alice_.in(), "guess"));
    // An unknown installation yields false rather than an exception.
    EXPECT_FALSE(geo->isProjectPasswordValid("east", "Troll", alice_.in(), trollPassword));

    EpProject::DataStoreDescriptor_var seismic = object<EpProject::DataStoreDescriptor>("seismicDescriptor");
    try {
        // The seismic descriptor requires no project passwords, so checking one is refused
        // outright.
        seismic->isProjectPasswordValid("south", "Survey3D", carol_.in(), "x");
        ADD_FAILURE() << "a password was checked where there are none";
    } catch (const EpTypes::UnsupportedOperationException &e) {
        EXPECT_STREQ("Projects of data-store type 'SeisStore' have no passwords.", e.reason.in());
    }

    QvlTestbed::RequestSeq_var journal = control_->journal();
    // A non-empty journal keeps the check below from passing just because nothing was recorded.
    ASSERT_GT(journal->length(), 0u);
    // All the password checks above ran, yet the password text appears nowhere in the journal.
    EXPECT_FALSE(journalMentions(trollPassword));
}

TEST_F(ProjectTest, InstallationsAreDefinedRegisteredFoundDeregisteredAndRemoved)
{
    EpProject::DataStoreDescriptorFinder_var descriptors = finder();
    EpProject::DataStoreDescriptor_var geo = object<EpProject::DataStoreDescriptor>("geoDescriptor");
    EpProject::DataStoreInstallation_var west = object<EpProject::DataStoreInstallation>("westInstallation");
    // "west" is defined but not registered.
    DosTypes::StringSeq_var names = geo->getUnregisteredInstallationNames();
    EXPECT_EQ((std::vector<std::string>{"west"}), texts(names.in()));

    // Both an unregistered name ("west") and a registered one ("north") count as taken.
    for (const char *taken : {"west", "north"}) {
        try {
            geo->defineDataStoreInstallation(taken, EpProject::DataStoreAttributeSeq());
            ADD_FAILURE() << taken << " was defined twice";
        } catch (const EpProject::DuplicateNameException &e) {
            EXPECT_STREQ(taken, e.name.in());
        }
    }
    geo->defineDataStoreInstallation("east", attributes({{"host", "delta"}}));
    names = geo->getUnregisteredInstallationNames();
    // Newly defined names are listed after existing ones, in definition order.
    EXPECT_EQ((std::vector<std::string>{"west", "east"}), texts(names.in()));

    EXPECT_TRUE(geo->registerDataStoreInstallation(west.in(), alice_.in()));
    // A second registration of the same installation returns false instead of throwing.
    EXPECT_FALSE(geo->registerDataStoreInstallation(west.in(), alice_.in()));
    names = geo->getUnregisteredInstallationNames();
    EXPECT_EQ((std::vector<std::string>{"east"}), texts(names.in()));
    names = geo->getAllDataStoreInstallationNames();
    // Registering moves "west" from the unregistered list into the installation names; "east"
    // stays unregistered.
    EXPECT_EQ((std::vector<std::string>{"north", "west"}), texts(names.in()));
    EpProject::DataStoreInstallation_var found = geo->getDataStoreInstallation("west");
    EXPECT_TRUE(found->_is_equivalent(west.in()));
    // The finder sees the registration at once.
    EpProject::DataStoreDescriptor_var owner = descriptors->findForInstallationName("west");
    EXPECT_TRUE(owner->_is_equivalent(geo.in()));
    const auto registered = journalOf(control_.in(), "geoDescriptor", "registerDataStoreInstallation");
    ASSERT_EQ(2u, registered.size());
    // The installation argument is journaled by its fixture object name.
    EXPECT_EQ("westInstallation", argument(registered[0], "installation"));
    EXPECT_EQ("alice", argument(registered[0], "user"));

    geo->deregisterDataStoreInstallation(west.in(), alice_.in());
    // After deregistering, the installation can no longer be looked up by name.
    EXPECT_THROW(found = geo->getDataStoreInstallation("west"), EpUser::DataStoreInstallationNameNotFoundException);

    geo->removeDataStoreInstallation("east", alice_.in());
    try {
        // The second removal must fail, because "east" is already gone.
        geo->removeDataStoreInstallation("east", alice_.in());
        ADD_FAILURE() << "an installation was removed twice";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("No installation 'east' of data-store type 'GeoStore'.", e.reason.in());
    }
    // A nil installation reference is refused with BadArgumentsException.
    EXPECT_THROW(geo->registerDataStoreInstallation(EpProject::DataStoreInstallation::_nil(), alice_.in()),
                 EpTypes::BadArgumentsException);

    // Back to the fixture's state.
    geo->defineDataStoreInstallation("west", attributes({{"host", "gamma"}}));
    names = geo->getUnregisteredInstallationNames();
    EXPECT_EQ((std::vector<std::string>{"west"}), texts(names.in()));
}

// ---- Installations ----

TEST_F(ProjectTest, AnInstallationAnswersWhatItsWrapperAsks)
{
    EpProject::DataStoreInstallation_var north = object<EpProject::DataStoreInstallation>("northInstallation");
    CORBA::String_var name = north->name();
    EXPECT_STREQ("north", name.in());
    EpProject::DataStoreAttributeSeq_var installationAttributes = north->installationAttributes();
    EXPECT_EQ((std::vector<std::string>{"host=alpha", "database=geo1"}), texts(installationAttributes.in()));
    EpServer::Server_var server = north->dataStoreInstallationServer();
    EpServer::DataServer_var dataServer = EpServer::DataServer::_narrow(server.in());
    EXPECT_TRUE(is<EpServer::DataServer>(dataServer.in(), "northServer"));
    EXPECT_TRUE(north->supportsAddProject());
    // Both supports flags are true for "north"; "south" below does not add projects.
    EXPECT_TRUE(north->supportsRemoveProject());

    // Credentials go as attributes; the login "geo" is accepted and the password's value is not
    // what is checked here.
    EXPECT_TRUE(north->checkAccess(attributes({{"login", "geo"}, {"password", "x"}})));
    EXPECT_FALSE(north->checkAccess(attributes({{"login", "other"}})));
    // An empty attribute list is refused for "north" but accepted for "south" below.
    EXPECT_FALSE(north->checkAccess(EpProject::DataStoreAttributeSeq()));
    const auto checks = journalOf(control_.in(), "northInstallation", "checkAccess");
    ASSERT_EQ(3u, checks.size());
    // Only the attribute names are journaled, joined by commas; the values, including the
    // password, are not.
    EXPECT_EQ("login,password", argument(checks[0], "attributes"));

    DosTypes::StringSeq_var projects = north->getProjectNames();
    EXPECT_EQ((std::vector<std::string>{"Troll", "Gullfaks"}), texts(projects.in()));
    projects = north->getProjectNamesByUser(bob_.in());
    EXPECT_EQ((std::vector<std::string>{"Troll"}), texts(projects.in()));
    EpProject::ProjectIdentifierSeq_var dependent = north->getDependentProjects("Troll");
    EXPECT_EQ((std::vector<std::string>{"SeisStore/south/Survey3D"}), texts(dependent.in()));
    dependent = north->getDependentProjects("Gullfaks");
    // A known project without dependents yields an empty sequence, while an unknown one throws.
    EXPECT_EQ(0u, dependent->length());
    EXPECT_THROW(dependent = north->getDependentProjects("Oseberg"), EpTypes::FailedOperationException);
    dependent = north->getDependentDataStores();
    EXPECT_EQ((std::vector<std::string>{"SeisStore/south/"}), texts(dependent.in()));

    EpProject::DataStoreAttributeSeq_var projectAttributes = north->getProjectAttributes("Troll");
    EXPECT_EQ((std::vector<std::string>{"unitSystem=metric"}), texts(projectAttributes.in()));
    try {
        projectAttributes = north->getProjectAttributes("Oseberg");
        ADD_FAILURE() << "an unknown project had attributes";
    } catch (const EpProject::ProjectNotExistException &e) {
        // The exception carries the full identifier, including the data-store type.
        EXPECT_EQ("GeoStore/north/Oseberg", text(e.project));
    }

    EpProject::DataStoreInstallation_var south = object<EpProject::DataStoreInstallation>("southInstallation");
    EXPECT_FALSE(south->supportsAddProject());
    server = south->dataStoreInstallationServer();
    // "south" has no installation server and answers with a nil reference.
    EXPECT_TRUE(CORBA::is_nil(server.in()));
    EXPECT_TRUE(south->checkAccess(EpProject::DataStoreAttributeSeq()));
}

TEST_F(ProjectTest, ProjectsAreAddedAndRemovedWithTypedRefusals)
{
    EpProject::DataStoreInstallation_var north = object<EpProject::DataStoreInstallation>("northInstallation");
    // The new project is appended after the existing ones, with its own attributes.
    north->addProject("Snorre", alice_.in(), attributes({{"unitSystem", "imperial"}}));
    DosTypes::StringSeq_var projects = north->getProjectNames();
    EXPECT_EQ((std::vector<std::string>{"Troll", "Gullfaks", "Snorre"}), texts(projects.in()));
    EpProject::DataStoreAttributeSeq_var added = north->getProjectAttributes("Snorre");
    EXPECT_EQ((std::vector<std::string>{"unitSystem=imperial"}), texts(added.in()));

    try {
        north->addProject("Troll", alice_.in(), EpProject::DataStoreAttributeSeq());
        ADD_FAILURE() << "a project was added twice";
    } catch (const EpProject::DuplicateNameException &e) {
        EXPECT_STREQ("Troll", e.name.in());
    }
    const std::pair<const char *, std::function<void()>> refused[] = {
        {"add", [&] { north->addProject("Draugen", bob_.in(), EpProject::DataStoreAttributeSeq()); }},
        {"remove", [&] { north->removeProject("Snorre", bob_.in()); }},
    };
    for (const auto &c : refused) {
        try {
            c.second();
            ADD_FAILURE() << "a read-only user could " << c.first;
        } catch (const EpProject::PermissionDeniedException &e) {
            EXPECT_STREQ("bob", e.userid.in());
            // A refusal on a data store has no project set, so that field is empty.
            EXPECT_STREQ("", e.projectSetName.in());
            // The reason names the refused action, built here from the row's first field.
            EXPECT_EQ(std::string("The user may not ") + c.first + " projects of data store 'north'.", e.reason.in());
        }
    }

    north->removeProject("Snorre", alice_.in());
    try {
        // A second removal of the same project fails with FailedOperationException.
        north->removeProject("Snorre", alice_.in());
        ADD_FAILURE() << "a project was removed twice";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("No project 'Snorre' in data store 'north'.", e.reason.in());
    }
    projects = north->getProjectNames();
    EXPECT_EQ((std::vector<std::string>{"Troll", "Gullfaks"}), texts(projects.in()));

    // The project name travels first, the user second.
    const auto additions = journalOf(control_.in(), "northInstallation", "addProject");
    // Three addProject calls reached the servant: Snorre, the duplicate Troll, and bob_'s refused
    // Draugen. Refused calls are journaled too.
    ASSERT_EQ(3u, additions.size());
    EXPECT_STREQ("projectName", additions[0].arguments[0].name.in());
    EXPECT_STREQ("Snorre", additions[0].arguments[0].value.in());
    EXPECT_STREQ("user", additions[0].arguments[1].name.in());
    EXPECT_STREQ("alice", additions[0].arguments[1].value.in());

    EpProject::DataStoreInstallation_var south = object<EpProject::DataStoreInstallation>("southInstallation");
    try {
        // "south" reports supportsAddProject as false, and addProject agrees by refusing.
        south->addProject("Survey2D", carol_.in(), EpProject::DataStoreAttributeSeq());
        ADD_FAILURE() << "a store that adds no projects added one";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("Data store 'south' does not add projects.", e.reason.in());
    }
}

// ---- The project-set manager ----

TEST_F(ProjectTest, TheManagerSummarisesEverySetWithAllElevenMembers)
{
    EpProject::ProjectSetManager_var manager = setManager();
    ASSERT_FALSE(CORBA::is_nil(manager.in()));
    // getProjectSetInfo summarises every set, here in the order Exploration, then Archive.
    EpProject::ProjectSetInfoSeq_var infos = manager->getProjectSetInfo();
    ASSERT_EQ(2u, infos->length());

    // A reference into infos; it must not be used once infos is reassigned below.
    const EpProject::ProjectSetInfo &exploration = infos[0];
    EXPECT_STREQ("Exploration", exploration.name.in());
    EXPECT_STREQ("Wells and surveys of the northern licences", exploration.description.in());
    EXPECT_TRUE(exploration.publicReadAccess);
    EXPECT_STREQ("alice", exploration.owner.in());
    EXPECT_EQ((std::vector<std::string>{"alice"}), texts(exploration.administrators));
    EXPECT_EQ((std::vector<std::string>{"alice", "bob"}), texts(exploration.users));
    // Date fields travel as texts exactly as the server holds them, timezone included.
    EXPECT_STREQ("2003-04-05 06:07:08 CET", exploration.creationDate.in());
    EXPECT_STREQ("2004-11-30 23:59:01 UTC", exploration.lastModifiedDate.in());
    // The owner also comes as a UserInfo record, with a numeric ID beside the login name.
    EXPECT_EQ(7, exploration.setOwner.ID);
    EXPECT_STREQ("Alice Brenner", exploration.setOwner.description.in());
    ASSERT_EQ(2u, exploration.setUsers.length());
    EXPECT_STREQ("beta", exploration.setUsers[1].masterHost.in());
    ASSERT_EQ(1u, exploration.setAdministrators.length());
    EXPECT_STREQ("alice", exploration.setAdministrators[0].masterLogin.in());

    // Empty lists travel as empty sequences; date texts as the server has them.
    const EpProject::ProjectSetInfo &archive = infos[1];
    EXPECT_STREQ("Archive", archive.name.in());
    EXPECT_STREQ("", archive.description.in());
    EXPECT_FALSE(archive.publicReadAccess);
    EXPECT_EQ(0u, archive.administrators.length());
    EXPECT_EQ(0u, archive.users.length());
    // An all-zero date text passes through unchanged and without a timezone.
    EXPECT_STREQ("0000-00-00 00:00:00", archive.creationDate.in());
    EXPECT_STREQ("", archive.lastModifiedDate.in());
    // An unset owner record arrives with empty strings, not as a missing value.
    EXPECT_STREQ("", archive.setOwner.name.in());
    EXPECT_EQ(0u, archive.setUsers.length());
    EXPECT_EQ(0u, archive.setAdministrators.length());

    // The reassignment frees the earlier sequence, so exploration and archive above are no longer
    // valid after this line.
    infos = manager->getProjectSetInfoByUser(carol_.in());
    ASSERT_EQ(1u, infos->length());
    EXPECT_STREQ("Exploration", infos[0].name.in());
    infos = manager->getProjectSetInfoByUser(bob_.in());
    // bob_ is allowed both sets, while carol_ is allowed only Exploration.
    EXPECT_EQ(2u, infos->length());
}

TEST_F(ProjectTest, SetsAndTheirAdministratorsAreHandedOnlyToPermittedUsers)
{
    EpProject::ProjectSetManager_var manager = setManager();
    EpProject::ProjectSet_var set = manager->getProjectSet("Exploration", alice_.in());
    EXPECT_TRUE(is<EpProject::ProjectSet>(set.in(), "explorationSet"));
    // bob_ may read Archive, but the table below shows he may not administer it.
    set = manager->getProjectSet("Archive", bob_.in());
    EXPECT_TRUE(is<EpProject::ProjectSet>(set.in(), "archiveSet"));
    EpProject::ProjectSetAdministrator_var administrator =
        manager->getProjectSetAdministrator("Exploration", alice_.in());
    // The administrator is the same object as the plain set handed out for Exploration.
    EXPECT_TRUE(is<EpProject::ProjectSet>(administrator.in(), "explorationSet"));

    const struct {
        const char *name;
        std::function<void()> call;
        const char *userid;
        const char *projectSetName;
        const char *reason;
    } denied[] = {
        {"read by a denied user", [&] { set = manager->getProjectSet("Archive", carol_.in()); }, "carol", "Archive",
         "The user may not use this project set."},
        {"administered by a read-only user",
         [&] { administrator = manager->getProjectSetAdministrator("Archive", bob_.in()); }, "bob", "Archive",
         "The user may not administer this project set."},
        {"removed by a read-only user", [&] { manager->removeProjectSetFromStore("Archive", bob_.in()); }, "bob",
         "Archive", "The user may not administer this project set."},
    };
    // Each row must throw PermissionDeniedException with exactly the user, set name and reason
    // given.
    for (const auto &c : denied) {
        try {
            c.call();
            ADD_FAILURE() << "the set was " << c.name;
        } catch (const EpProject::PermissionDeniedException &e) {
            EXPECT_STREQ(c.userid, e.userid.in()) << c.name;
            EXPECT_STREQ(c.projectSetName, e.projectSetName.in()) << c.name;
            EXPECT_STREQ(c.reason, e.reason.in()) << c.name;
        }
    }

    const std::function<void()> missing[] = {
        [&] { set = manager->getProjectSet("Production", alice_.in()); },
        [&] { administrator = manager->getProjectSetAdministrator("Production", alice_.in()); },
        [&] { manager->removeProjectSetFromStore("Production", alice_.in()); },
    };
    // An unknown set name raises ProjectSetNotExistException from all three operations, carrying
    // the name.
    for (const auto &call : missing) {
        try {
            call();
            ADD_FAILURE() << "a missing set was handed out";
        } catch (const EpProject::ProjectSetNotExistException &e) {
            EXPECT_STREQ("Production", e.name.in());
        }
    }
    // An empty name and a nil user are both refused as bad arguments, before any permission check.
    EXPECT_THROW(set = manager->getProjectSet("", alice_.in()), EpTypes::BadArgumentsException);
    EXPECT_THROW(set = manager->getProjectSet("Exploration", EpUser::UserProfile::_nil()),
                 EpTypes::BadArgumentsException);
}

TEST_F(ProjectTest, ProjectSetsAreCreatedAndRemovedThroughTheManager)
{
    EpProject::ProjectSetManager_var manager = setManager();
    // The creator becomes the owner and gets the administrator interface back.
    EpProject::ProjectSetAdministrator_var created = manager->createProjectSet("Scratch", alice_.in());
    ASSERT_FALSE(CORBA::is_nil(created.in()));
    // As the library creates one: the description goes to the new set.
    created->setDescription("Trial interpretation");
    CORBA::String_var name = created->name();
    EXPECT_STREQ("Scratch", name.in());
    CORBA::String_var owner = created->ownerUserid();
    EXPECT_STREQ("alice", owner.in());
    EpProject::ProjectSet_var found = manager->getProjectSet("Scratch", alice_.in());
    // The manager hands out the same object it just created.
    EXPECT_TRUE(found->_is_equivalent(created.in()));
    EpProject::ProjectSetInfoSeq_var infos = manager->getProjectSetInfo();
    ASSERT_EQ(3u, infos->length());
    // The new set is summarised third, after the two from the fixture.
    EXPECT_STREQ("Trial interpretation", infos[2].description.in());

    try {
        // The name is taken, whoever asks; the duplicate check applies to bob_ as well.
        EpProject::ProjectSetAdministrator_var again = manager->createProjectSet("Scratch", bob_.in());
        ADD_FAILURE() << "a second set of the name was made";
    } catch (const EpProject::DuplicateNameException &e) {
        EXPECT_STREQ("Scratch", e.name.in());
    }
    EXPECT_THROW(EpProject::ProjectSetAdministrator_var nameless = manager->createProjectSet("", alice_.in()),
                 EpTypes::BadArgumentsException);

    manager->removeProjectSetFromStore("Scratch", alice_.in());
    EXPECT_THROW(found = manager->getProjectSet("Scratch", alice_.in()), EpProject::ProjectSetNotExistException);
    // Once removed, the old reference raises OBJECT_NOT_EXIST instead of answering.
    EXPECT_THROW(name = created->name(), CORBA::OBJECT_NOT_EXIST);
    infos = manager->getProjectSetInfo();
    EXPECT_EQ(2u, infos->length());
}

// ---- Project sets ----

TEST_F(ProjectTest, AProjectSetAnswersEveryAttributeTheLibraryReads)
{
    EpProject::ProjectSet_var set = setManager()->getProjectSet("Exploration", alice_.in());
    CORBA::String_var name = set->name();
    EXPECT_STREQ("Exploration", name.in());
    CORBA::String_var description = set->description();
    EXPECT_STREQ("Wells and surveys of the northern licences", description.in());
    CORBA::String_var owner = set->ownerUserid();
    EXPECT_STREQ("alice", owner.in());
    EXPECT_TRUE(set->publicReadAccess());

    // Users come as UserInfo records; the second entry is bob_, with ID 8.
    EpUser::UserInfoSeq_var users = set->authorizedUsers();
    ASSERT_EQ(2u, users->length());
    EXPECT_EQ(8, users[1].ID);
    EXPECT_STREQ("Bob Olsen", users[1].description.in());
    EpUser::UserInfoSeq_var administrators = set->authorizedAdministrators();
    ASSERT_EQ(1u, administrators->length());
    EXPECT_STREQ("alice", administrators[0].name.in());

    CosNotifyChannelAdmin::EventChannel_var channel = set->dataStoreEventChannel();
    // The channel is compared as a BaseObject, the interface the fixture serves it under.
    EXPECT_TRUE(is<EpBase::BaseObject>(channel.in(), "dataStoreChannel"));
    EpProject::ProjectIdentifierSeq_var projects = set->projectNames();
    EXPECT_EQ((std::vector<std::string>{"GeoStore/north/Troll", "SeisStore/south/Survey3D"}), texts(projects.in()));

    // The same date as the summary's creationDate text, here split into its fields.
    EpTypes::Date_var created = set->creationDate();
    EXPECT_EQ(2003u, created->year);
    EXPECT_EQ(4u, created->month);
    EXPECT_EQ(5u, created->day);
    EXPECT_EQ(6u, created->hour);
    EXPECT_EQ(7u, created->minute);
    EXPECT_EQ(8u, created->second);
    EXPECT_STREQ("CET", created->timezone.in());
    EpTypes::Date_var modified = set->lastModifiedDate();
    EXPECT_EQ(2004u, modified->year);
    EXPECT_STREQ("UTC", modified->timezone.in());

    EpGeometry::SpatialExtent_var extent = set->extentOfInterest();
    // The extent's system is the fixture's map system.
    EXPECT_TRUE(is<EpCoordinateService::System>(extent->cs.in(), "mapSystem"));
    EXPECT_EQ(450000.0, extent->min.x);
    EXPECT_EQ(6700000.0, extent->min.y);
    EXPECT_EQ(-3000.0, extent->min.z);
    EXPECT_EQ(470000.5, extent->max.x);

    EpUnitOfMeasureService::UnitPreferences_var units = set->preferredUnits();
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(units->timeUnit.in(), "millisecond"));
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(units->verticalDistanceUnit.in(), "metre"));
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(units->angleUnit.in(), "degree"));
    // Preferences the set does not define come back as nil references.
    EXPECT_TRUE(CORBA::is_nil(units->horizontalDistanceUnit.in()));
    EXPECT_TRUE(CORBA::is_nil(units->velocityUnit.in()));

    EpCoordinateService::System_var time = set->timeCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(time.in(), "timeSystem"));
    EpCoordinateService::System_var depth = set->depthCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(depth.in(), "depthSystem"));

    // What no wrapper reads answers too.
    DosTypes::StringSeq_var names = set->users();
    EXPECT_EQ((std::vector<std::string>{"alice", "bob"}), texts(names.in()));
    names = set->administrators();
    EXPECT_EQ((std::vector<std::string>{"alice"}), texts(names.in()));
    EpUser::UserInfo_var ownerInfo = set->owner();
    EXPECT_EQ(7, ownerInfo->ID);
    DosTypes::UUID_var id = set->identifier();
    const unsigned char expected[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                        0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    // All 16 bytes of the identifier are compared.
    EXPECT_EQ(0, std::memcmp(expected, id.in(), 16));

    // A set the fixture leaves bare answers nil references and zeros.
    EpProject::ProjectSet_var archive = setManager()->getProjectSet("Archive", alice_.in());
    // A bare set answers with nil references and a zeroed date instead of raising.
    extent = archive->extentOfInterest();
    EXPECT_TRUE(CORBA::is_nil(extent->cs.in()));
    channel = archive->dataStoreEventChannel();
    EXPECT_TRUE(CORBA::is_nil(channel.in()));
    time = archive->timeCoordinateSystem();
    EXPECT_TRUE(CORBA::is_nil(time.in()));
    created = archive->creationDate();
    EXPECT_EQ(0u, created->year);
}

TEST_F(ProjectTest, AdministratorChangesAreKeptAndJournaled)
{
    EpProject::ProjectSetAdministrator_var set = setManager()->getProjectSetAdministrator("Exploration", alice_.in());
    // Clearing the journal makes the counts below cover only this test's calls.
    control_->clearJournal();

    CORBA::String_var description = set->description();
    set->setDescription("Changed");
    CORBA::String_var changed = set->description();
    EXPECT_STREQ("Changed", changed.in());
    // Each change is undone right after it is checked, so the set ends as it began.
    set->setDescription(description.in());

    set->setPublicReadAccess(false);
    EXPECT_FALSE(set->publicReadAccess());
    set->setPublicReadAccess(true);

    EpCoordinateService::System_var other = object<EpCoordinateService::System>("otherSystem");
    EpCoordinateService::System_var time = set->timeCoordinateSystem();
    set->setTimeCoordinateSystem(other.in());
    EpCoordinateService::System_var kept = set->timeCoordinateSystem();
    EXPECT_TRUE(kept->_is_equivalent(other.in()));
    set->setTimeCoordinateSystem(time.in());
    EpCoordinateService::System_var depth = set->depthCoordinateSystem();
    // A nil depth system is accepted and stored as nil.
    set->setDepthCoordinateSystem(EpCoordinateService::System::_nil());
    kept = set->depthCoordinateSystem();
    EXPECT_TRUE(CORBA::is_nil(kept.in()));
    set->setDepthCoordinateSystem(depth.in());

    EpGeometry::SpatialExtent_var extent = set->extentOfInterest();
    EpGeometry::SpatialExtent smaller;
    // _duplicate because the struct member takes its own reference while other keeps its own.
    smaller.cs = EpCoordinateService::System::_duplicate(other.in());
    smaller.min = EpTypes::Point{1.0, 2.0, 3.0};
    smaller.max = EpTypes::Point{4.0, 5.0, 6.0};
    set->setExtentOfInterest(smaller);
    EpGeometry::SpatialExtent_var keptExtent = set->extentOfInterest();
    EXPECT_TRUE(keptExtent->cs->_is_equivalent(other.in()));
    EXPECT_EQ(6.0, keptExtent->max.z);
    set->setExtentOfInterest(extent.in());

    EpUnitOfMeasureService::UnitPreferences_var units = set->preferredUnits();
    EpUnitOfMeasureService::UnitPreferences metres;
    // Members left unset stay nil, so setUnitPreferences replaces the whole record, as the nil
    // time unit shows next.
    metres.horizontalDistanceUnit = object<EpUnitOfMeasureService::Unit>("metre");
    set->setUnitPreferences(metres);
    EpUnitOfMeasureService::UnitPreferences_var keptUnits = set->preferredUnits();
    EXPECT_TRUE(is<EpUnitOfMeasureService::Unit>(keptUnits->horizontalDistanceUnit.in(), "metre"));
    EXPECT_TRUE(CORBA::is_nil(keptUnits->timeUnit.in()));
    set->setUnitPreferences(units.in());

    const auto times = journalOf(control_.in(), "explorationSet", "setTimeCoordinateSystem");
    // Two calls each: the change and its undo.
    ASSERT_EQ(2u, times.size());
    // Systems are journaled by the fixture name of the reference passed.
    EXPECT_EQ("otherSystem", argument(times[0], "cs"));
    EXPECT_EQ("timeSystem", argument(times[1], "cs"));
    const auto extents = journalOf(control_.in(), "explorationSet", "setExtentOfInterest");
    ASSERT_EQ(2u, extents.size());
    EXPECT_EQ("otherSystem", argument(extents[0], "cs"));
    const auto access = journalOf(control_.in(), "explorationSet", "setPublicReadAccess");
    ASSERT_EQ(2u, access.size());
    // The boolean argument is journaled as the text "false".
    EXPECT_EQ("false", argument(access[0], "allowed"));
}

TEST_F(ProjectTest, ProjectsAreAddedToASetAndRemovedAllOrNothing)
{
    EpProject::ProjectSetAdministrator_var set = setManager()->getProjectSetAdministrator("Exploration", alice_.in());
    EpProject::ProjectIdentifierSeq add;
    add.length(2);
    add[0] = project("GeoStore", "north", "Gullfaks");
    add[1] = project("GeoStore", "north", "Troll");
    // Troll is already in the set and is not added twice; Gullfaks is appended, giving three
    // projects.
    set->addProjects(add);
    EpProject::ProjectIdentifierSeq_var projects = set->projectNames();
    EXPECT_EQ((std::vector<std::string>{"GeoStore/north/Troll", "SeisStore/south/Survey3D", "GeoStore/north/Gullfaks"}),
              texts(projects.in()));

    EpProject::ProjectIdentifierSeq remove;
    remove.length(2);
    remove[0] = project("GeoStore", "north", "Gullfaks");
    remove[1] = project("GeoStore", "north", "Oseberg");
    try {
        // Oseberg is unknown, so the whole removal is refused.
        set->removeProjects(remove);
        ADD_FAILURE() << "an unknown project was removed";
    } catch (const EpProject::ProjectsNotExistException &e) {
        // The exception lists only the identifiers that do not exist, not every identifier asked
        // for.
        EXPECT_EQ((std::vector<std::string>{"GeoStore/north/Oseberg"}), texts(e.projects));
    }
    projects = set->projectNames();
    // Still three: Gullfaks was not removed although it exists, because the removal is all or
    // nothing.
    EXPECT_EQ(3u, projects->length());

    // Shrinking to length 1 keeps only Gullfaks.
    remove.length(1);
    set->removeProjects(remove);
    projects = set->projectNames();
    EXPECT_EQ((std::vector<std::string>{"GeoStore/north/Troll", "SeisStore/south/Survey3D"}), texts(projects.in()));
    const auto removals = journalOf(control_.in(), "explorationSet", "removeProjects");
    ASSERT_EQ(2u, removals.size());
    // The refused removal was journaled too, so the successful one is the second entry.
    EXPECT_EQ("GeoStore/north/Gullfaks", argument(removals[1], "project"));
}

TEST_F(ProjectTest, UsersAndAdministratorsChangeByName)
{
    EpProject::ProjectSetAdministrator_var set = setManager()->getProjectSetAdministrator("Exploration", alice_.in());
    try {
        // As with projects, no user is removed when any name is unknown: bob_ is still listed
        // below.
        set->removeUsers(stringSeq({"bob", "carol"}));
        ADD_FAILURE() << "an unknown user was removed";
    } catch (const EpProject::UsersNotFoundException &e) {
        // Only the unknown name is reported.
        EXPECT_EQ((std::vector<std::string>{"carol"}), texts(e.userNames));
    }
    // alice_ is already a user and is not duplicated; carol_ is appended.
    set->addUsers(stringSeq({"carol", "alice"}));
    DosTypes::StringSeq_var users = set->users();
    EXPECT_EQ((std::vector<std::string>{"alice", "bob", "carol"}), texts(users.in()));
    set->removeUsers(stringSeq({"carol"}));
    users = set->users();
    EXPECT_EQ((std::vector<std::string>{"alice", "bob"}), texts(users.in()));

    try {
        // Removing someone who is not an administrator fails with FailedOperationException, not
        // UsersNotFoundException.
        set->removeAdministrators(stringSeq({"bob"}));
        ADD_FAILURE() << "a user who is no administrator was removed";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("'bob' is no administrator of this set.", e.reason.in());
    }
    set->addAdministrators(stringSeq({"bob"}));
    set->removeAdministrators(stringSeq({"bob"}));
    DosTypes::StringSeq_var administrators = set->administrators();
    EXPECT_EQ((std::vector<std::string>{"alice"}), texts(administrators.in()));

    set->changeOwnership("bob");
    CORBA::String_var owner = set->ownerUserid();
    EXPECT_STREQ("bob", owner.in());
    // Ownership is handed back so the set ends as it began.
    set->changeOwnership("alice");
}

TEST_F(ProjectTest, TheSetIsAQueryManagerAndAFactoryFinderOnTheSameReference)
{
    EpProject::ProjectSet_var set = setManager()->getProjectSet("Exploration", alice_.in());
    CosQuery::ParameterList parameters;
    parameters.length(1);
    parameters[0].name = ":prjname";
    // The parameter name keeps its leading colon, and the value is inserted as a string.
    parameters[0].value <<= "Troll";
    CORBA::Any_var result = set->evaluate("SELECT EpiProject_Project ", CORBA::InterfaceDef::_nil(), parameters);
    const EpEntity::EntitySeq *entities = nullptr;
    // The extracted pointer points into result, so it is valid only until result is reassigned
    // below.
    ASSERT_TRUE(result.in() >>= entities);
    ASSERT_EQ(1u, entities->length());
    EXPECT_TRUE(is<EpEntity::Entity>((*entities)[0].in(), "trollProject"));

    result = set->evaluate("SELECT COUNT(EpiProject_Project) ", CORBA::InterfaceDef::_nil(), CosQuery::ParameterList());
    CORBA::Long count = -1;
    // A count query answers with a Long instead of an entity sequence.
    ASSERT_TRUE(result.in() >>= count);
    EXPECT_EQ(1, count);

    try {
        // A query the set does not understand raises QueryInvalid with the set's reason.
        result = set->evaluate("SELECT EpiWell_Well ", CORBA::InterfaceDef::_nil(), parameters);
        ADD_FAILURE() << "an unknown query was answered";
    } catch (const CosQuery::QueryInvalid &e) {
        EXPECT_STREQ("The project set does not understand the query.", e.why.in());
    }
    const auto evaluated = journalOf(control_.in(), "explorationSet", "evaluate");
    ASSERT_EQ(3u, evaluated.size());
    EXPECT_EQ("SELECT EpiProject_Project ", argument(evaluated[0], "query"));
    // The journal records the query text and the parameter name.
    EXPECT_EQ(":prjname", argument(evaluated[0], "parameter"));

    CosLifeCycle::Key key = factoryKey({{"IDL:qvl.org/EpDataStore/NewDataFactory:1.0", "factory interface"}});
    // The same set reference also answers find_factories with factories keyed by interface id.
    CosLifeCycle::Factories_var factories = set->find_factories(key);
    ASSERT_EQ(1u, factories->length());
    EXPECT_TRUE(is<EpDataStore::NewDataFactory>(factories[0].in(), "wellFactory"));
    key[0].id = "IDL:qvl.org/EpDataStore/StoreFactory:1.0";
    // Changing only the id to one no factory serves raises NoFactory.
    EXPECT_THROW(factories = set->find_factories(key), CosLifeCycle::NoFactory);
}

TEST_F(ProjectTest, NarrowingToTheAdministratorAsksTheServerOnlyForAPlainSet)
{
    EpProject::ProjectSetAdministrator_var administrator =
        setManager()->getProjectSetAdministrator("Exploration", alice_.in());
    // Cleared so that the _is_a count below counts only these narrowings.
    control_->clearJournal();
    CORBA::Object_var asObject = CORBA::Object::_duplicate(administrator.in());
    EpProject::ProjectSet_var set = EpProject::ProjectSet::_narrow(asObject.in());
    EXPECT_FALSE(CORBA::is_nil(set.in()));
    // Narrowing an administrator to its base ProjectSet needs no server request.
    EXPECT_EQ(0u, requests("explorationSet", "_is_a"));

    CORBA::Object_var plain = control_->objectNamed("plainSet");
    // A plain set may or may not be an administrator, so narrowing it asks the server once and
    // yields nil.
    EpProject::ProjectSetAdministrator_var none = EpProject::ProjectSetAdministrator::_narrow(plain.in());
    EXPECT_TRUE(CORBA::is_nil(none.in()));
    EXPECT_EQ(1u, requests("plainSet", "_is_a"));
    set = EpProject::ProjectSet::_narrow(plain.in());
    // The same plain reference still narrows to ProjectSet.
    EXPECT_FALSE(CORBA::is_nil(set.in()));
}

// ---- Data servers ----

TEST_F(ProjectTest, ADataServerAnswersForItsStoreAndItsKeys)
{
    EpServer::DataServer_var server = object<EpServer::DataServer>("northServer");
    CORBA::String_var store = server->getStoreName();
    EXPECT_STREQ("north", store.in());
    CORBA::String_var installation = server->getDataStoreInstallationName();
    EXPECT_STREQ("north", installation.in());
    CORBA::String_var service = server->getServiceName();
    EXPECT_STREQ("GeoStore_north", service.in());
    // The timeout comes back as a plain number, 120.
    EXPECT_EQ(120, server->getTimeOut());
    DosTypes::StringSeq_var types = server->entityTypes();
    EXPECT_EQ((std::vector<std::string>{"EpiProject::Project", "EpiWell::Well"}), texts(types.in()));
    EXPECT_TRUE(server->supportsEntityType("EpiWell::Well"));
    // As with descriptors, only the "::" form of an entity type is supported.
    EXPECT_FALSE(server->supportsEntityType("EpiWell_Well"));
    CORBA::Object_var metadata = server->storeMetadata();
    // The server has no store metadata and answers with a nil reference.
    EXPECT_TRUE(CORBA::is_nil(metadata.in()));
    // ping succeeds by returning without an exception.
    server->ping();

    // The key converts to a plain Object, which is then narrowed to a domain project.
    CORBA::Object_var converted = server->dataKeyToObject(trollKey, alice_.in());
    EpiProject::Project_var troll = EpiProject::Project::_narrow(converted.in());
    EXPECT_TRUE(is<EpiProject::Project>(troll.in(), "trollProject"));
    try {
        converted = server->dataKeyToObject("<key/>", alice_.in());
        ADD_FAILURE() << "an unknown key was converted";
    } catch (const EpTypes::KeyConversionException &e) {
        // An unknown key raises KeyConversionException whose record carries the type, reason,
        // detail and the key itself.
        EXPECT_EQ(EpTypes::KEY_INVALID_FORMAT, e.why.type);
        EXPECT_STREQ("The data key is not known to this data server.", e.why.reason.in());
        EXPECT_STREQ("Data store 'north'.", e.why.detail.in());
        EXPECT_STREQ("<key/>", e.why.key.in());
    }
    try {
        // An empty key is refused as a bad argument, not as a failed conversion.
        converted = server->dataKeyToObject("", alice_.in());
        ADD_FAILURE() << "an empty key was converted";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("The data key is empty.", e.reason.in());
    }

    EpTypes::KeyConversionErrorSeq_var errors;
    // The bulk form never throws for bad keys: it returns the objects it converted and reports
    // each failing key in the out sequence.
    DosTypes::ObjectSeq_var objects =
        server->dataKeysToObjects(stringSeq({"<key/>", trollKey}), alice_.in(), errors.out());
    // One of the two keys converts, so one object comes back and one error.
    ASSERT_EQ(1u, objects->length());
    EXPECT_TRUE(is<EpiProject::Project>(objects[0].in(), "trollProject"));
    ASSERT_EQ(1u, errors->length());
    EXPECT_STREQ("<key/>", errors[0].key.in());
    const auto converted2 = journalOf(control_.in(), "northServer", "dataKeysToObjects");
    ASSERT_EQ(1u, converted2.size());
    // The keys argument is journaled as a count, "2", not as the key texts.
    EXPECT_EQ("2", argument(converted2[0], "dataKeys"));
}

// ---- The domain project ----

TEST_F(ProjectTest, ADomainProjectAnswersItsOwnOperations)
{
    EpiProject::Project_var troll = object<EpiProject::Project>("trollProject");
    ASSERT_FALSE(CORBA::is_nil(troll.in()));
    CORBA::String_var name = troll->getName();
    EXPECT_STREQ("Troll", name.in());
    CORBA::String_var description = troll->getDescription();
    EXPECT_STREQ("North Sea field", description.in());
    EpCoordinateService::System_var system = troll->getCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(system.in(), "mapSystem"));
    system = troll->getTimeCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(system.in(), "timeSystem"));
    system = troll->getDepthCoordinateSystem();
    EXPECT_TRUE(is<EpCoordinateService::System>(system.in(), "depthSystem"));
    DosTypes::StringSeq_var interpreters = troll->getInterpreters();
    // Interpreters arrive as login names in server order.
    EXPECT_EQ((std::vector<std::string>{"alice", "bob"}), texts(interpreters.in()));

    EpCoordinateService::System_var map = object<EpCoordinateService::System>("mapSystem");
    EpGeometry::SpatialExtent_var extent = troll->getExtent(map.in());
    // The extent is reported in the system that was asked for.
    EXPECT_TRUE(extent->cs->_is_equivalent(map.in()));
    EXPECT_EQ(450000.0, extent->min.x);
    EXPECT_EQ(0.0, extent->max.z);
    // The form without a system passes the default one, which may be nil.
    extent = troll->getExtent(EpCoordinateService::System::_nil());
    // A nil system gives a nil cs and different values from the map system's extent: min.y is 60.5
    // here.
    EXPECT_TRUE(CORBA::is_nil(extent->cs.in()));
    EXPECT_EQ(60.5, extent->min.y);
    EpCoordinateService::System_var other = object<EpCoordinateService::System>("otherSystem");
    try {
        // No transform into "otherSystem" is known, so the extent is refused.
        extent = troll->getExtent(other.in());
        ADD_FAILURE() << "an extent without a transform was answered";
    } catch (const EpCoordinateService::NoKnownTransformException &e) {
        EXPECT_STREQ("No transform into the requested coordinate system is known.", e.reason.in());
    }
}

TEST_F(ProjectTest, ATooLongDescriptionIsRefusedWithTheValueAndTheProperty)
{
    EpiProject::Project_var troll = object<EpiProject::Project>("trollProject");
    troll->setDescription("Troll, checked");
    CORBA::String_var description = troll->getDescription();
    EXPECT_STREQ("Troll, checked", description.in());

    // 41 characters, one more than the 40 the servant accepts.
    const std::string tooLong(41, 'x');
    try {
        troll->setDescription(tooLong.c_str());
        ADD_FAILURE() << "a too long description was taken";
    } catch (const EpEntity::ValidationException &e) {
        EXPECT_STREQ("A description has at most 40 characters.", e.reason.in());
        EXPECT_STREQ("description", e.propertyName.in());
        const char *refused = nullptr;
        // The refused value comes back inside the exception's any as a string.
        ASSERT_TRUE(e.invalidValue >>= refused);
        EXPECT_EQ(tooLong, refused);
    }
    description = troll->getDescription();
    // The refused call left the stored description unchanged.
    EXPECT_STREQ("Troll, checked", description.in());
    // Restores the fixture's description for later tests.
    troll->setDescription("North Sea field");
}

TEST_F(ProjectTest, ADomainProjectIsAnEntityWhoseDataServerListsItsEntityTypes)
{
    CORBA::Object_var plain = control_->objectNamed("trollProject");
    EpEntity::Entity_var entity = EpEntity::Entity::_narrow(plain.in());
    ASSERT_FALSE(CORBA::is_nil(entity.in()));
    CORBA::String_var store = entity->storeName();
    EXPECT_STREQ("north", store.in());
    CORBA::String_var type = entity->storeType();
    EXPECT_STREQ("GeoStore", type.in());
    CORBA::String_var installation = entity->storeInstallationName();
    EXPECT_STREQ("north", installation.in());
    CORBA::String_var keyString = entity->keyString();
    // The key string matches trollKey, the one the data server converts back to this project
    // above.
    EXPECT_STREQ(trollKey, keyString.in());

    // The date text a server sends is read strictly.
    CORBA::String_var modified = entity->getLastModifiedDate();
    // parseDateText yields an empty optional for text it does not accept, so has_value is asserted
    // before any field is read.
    const std::optional<qvl_Date> date = qvl_util::parseDateText(modified.in());
    ASSERT_TRUE(date.has_value()) << modified.in();
    EXPECT_EQ(2006u, date->getYear());
    EXPECT_EQ(11u, date->getSecond());
    // value() on the timezone would throw if it were absent.
    EXPECT_STREQ("CET", date->getTimeZone().value());

    EpServer::Server_var server = entity->server();
    EpServer::DataServer_var dataServer = EpServer::DataServer::_narrow(server.in());
    ASSERT_FALSE(CORBA::is_nil(dataServer.in()));
    DosTypes::StringSeq_var types = dataServer->entityTypes();
    const std::vector<std::string> served = texts(types.in());
    // Checks only that the project's own type is among those served, not the whole list.
    EXPECT_NE(served.end(), std::find(served.begin(), served.end(), "EpiProject::Project"));

    EpBase::BaseObject_var owner = entity->owner();
    // The owner is handed out as a BaseObject and narrows to the fixture's session.
    EpSession::Session_var session = EpSession::Session::_narrow(owner.in());
    EXPECT_TRUE(is<EpSession::Session>(session.in(), "morningSession"));
    DosTypes::UUID_var id = entity->id();
    // Only the first and last of the identifier's bytes are checked.
    EXPECT_EQ(0x5a, id[0]);
    EXPECT_EQ(0x69, id[15]);

    // An entity reference narrows to the domain project.
    EpiProject::Project_var troll = EpiProject::Project::_narrow(entity.in());
    EXPECT_FALSE(CORBA::is_nil(troll.in()));
    // A project store is no project: the server says so.
    CORBA::Object_var set = control_->objectNamed("plainSet");
    EpiProject::Project_var none = EpiProject::Project::_narrow(set.in());
    EXPECT_TRUE(CORBA::is_nil(none.in()));
}

// ---- Project-password records inside an any ----

TEST_F(ProjectTest, ProjectAccessRecordsRoundTripInsideAnAnyAndNothingElseReadsAsThem)
{
    EpProject::ProjectAccessInfoSeq records;
    records.length(2);
    records[0] = access("north", "Troll", "geo", trollPassword);
    // Empty account and password strings must also survive the trip.
    records[1] = access("south", "Survey3D", "", "");
    CORBA::Any held;
    held <<= records;
    // echo() stores the any as a session property and reads it back, so it crosses the wire twice.
    CORBA::Any_var back = echo(held);
    const EpProject::ProjectAccessInfoSeq *out = nullptr;
    // The extracted pointer is owned by back and stays valid only until back is reassigned.
    ASSERT_TRUE(back.in() >>= out);
    ASSERT_EQ(2u, out->length());
    EXPECT_STREQ("north", (*out)[0].dataStoreInstallationName.in());
    EXPECT_STREQ("Troll", (*out)[0].projectName.in());
    EXPECT_STREQ("geo", (*out)[0].accountName.in());
    EXPECT_STREQ(trollPassword, (*out)[0].password.in());
    EXPECT_STREQ("south", (*out)[1].dataStoreInstallationName.in());
    EXPECT_STREQ("", (*out)[1].password.in());

    // An empty sequence round-trips as an empty sequence, not as a missing value.
    held <<= EpProject::ProjectAccessInfoSeq();
    back = echo(held);
    ASSERT_TRUE(back.in() >>= out);
    EXPECT_EQ(0u, out->length());

    EpProject::ProjectIdentifierSeq identifiers;
    identifiers.length(1);
    identifiers[0] = project("GeoStore", "north", "Troll");
    // Three anys of other types: a sequence of identifiers, a sequence of attributes, and a plain
    // string.
    CORBA::Any others[3];
    others[0] <<= identifiers;
    others[1] <<= attributes({{"a", "b"}});
    others[2] <<= "north";
    for (const CORBA::Any &other : others) {
        back = echo(other);
        // Reset before each extraction so the nullptr check tests this iteration only.
        out = nullptr;
        // The extraction fails because the type code differs from ProjectAccessInfoSeq, even for
        // the other sequences of structs.
        EXPECT_FALSE(back.in() >>= out);
        EXPECT_EQ(nullptr, out);
    }
}

// ---- Exceptions injected into the modules' operations ----

EpDataStore::StoreException storeFailure()
{
    // A nil store and a default DataKey, whose inner any is empty; the case below checks that it
    // arrives as tk_null.
    return EpDataStore::StoreException("disk", "volume 3", EpDataStore::Store::_nil(), EpDataStore::DataKey());
}

// Each row names an exception for the servant to raise from one operation and checks how the
// client receives it; the rows marked Undeclared expect CORBA::UNKNOWN instead.
const ExceptionCase injected[] = {
    {"ProjectGetNameStoreException", "trollProject", "getName", holding([] { return storeFailure(); }),
     [] { CORBA::String_var n = served<EpiProject::Project>("trollProject")->getName(); },
     is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
         EXPECT_STREQ("disk", e.reason.in());
         EXPECT_STREQ("volume 3", e.detail.in());
         EXPECT_TRUE(CORBA::is_nil(e.dataStore.in()));
         CORBA::TypeCode_var type = e.key.key.type();
         // The default DataKey's any holds nothing, which arrives as kind tk_null.
         EXPECT_EQ(CORBA::tk_null, type->kind());
     })},
    {"ProjectGetExtentNoTransformListedFirst", "trollProject", "getExtent",
     holding([] { return EpCoordinateService::NoKnownTransformException("no path"); }),
     [] {
         EpGeometry::SpatialExtent_var x =
             served<EpiProject::Project>("trollProject")->getExtent(EpCoordinateService::System::_nil());
     },
     is<EpCoordinateService::NoKnownTransformException>(
         [](const EpCoordinateService::NoKnownTransformException &e) { EXPECT_STREQ("no path", e.reason.in()); })},
    {"ProjectGetExtentStoreExceptionListedSecond", "trollProject", "getExtent", holding([] { return storeFailure(); }),
     [] {
         EpGeometry::SpatialExtent_var x =
             served<EpiProject::Project>("trollProject")->getExtent(EpCoordinateService::System::_nil());
     },
     is<EpDataStore::StoreException>()},
    {"ProjectValidationWithAnotherModulesStruct", "trollProject", "setDescription", holding([] {
         CORBA::Any value;
         // The any holds a struct from the Project module, inside an exception from the Entity
         // module.
         value <<= project("GeoStore", "north", "Troll");
         return EpEntity::ValidationException("not a text", "description", value);
     }),
     [] { served<EpiProject::Project>("trollProject")->setDescription("x"); },
     is<EpEntity::ValidationException>([](const EpEntity::ValidationException &e) {
         EXPECT_STREQ("description", e.propertyName.in());
         const EpProject::ProjectIdentifier *held = nullptr;
         // The struct is extracted from the exception's any on the client side, so it kept its
         // type across the wire.
         ASSERT_TRUE(e.invalidValue >>= held);
         EXPECT_STREQ("Troll", held->projectName.in());
     })},
    {"DescriptorFailedOperation", "geoDescriptor", "getAllDataStoreInstallationNames",
     holding([] { return EpTypes::FailedOperationException("catalogue offline"); }),
     [] {
         DosTypes::StringSeq_var n =
             served<EpProject::DataStoreDescriptor>("geoDescriptor")->getAllDataStoreInstallationNames();
     },
     is<EpTypes::FailedOperationException>(
         [](const EpTypes::FailedOperationException &e) { EXPECT_STREQ("catalogue offline", e.reason.in()); })},
    {"DescriptorServerNotExistThirdInList", "geoDescriptor", "getDataServer",
     holding([] { return EpServer::ServerNotExistException("GeoStore_north", "not started"); }),
     [] {
         // A nil profile and a default host info are enough, since the injected exception is
         // raised in place of a result.
         EpServer::DataServer_var s =
             served<EpProject::DataStoreDescriptor>("geoDescriptor")
                 ->getDataServer("north", "Troll", EpUser::UserProfile::_nil(), EpServer::ServerHostInfo());
     },
     is<EpServer::ServerNotExistException>([](const EpServer::ServerNotExistException &e) {
         EXPECT_STREQ("GeoStore_north", e.serviceName.in());
         EXPECT_STREQ("not started", e.reason.in());
     })},
    {"InstallationPermissionDeniedSecondInList", "northInstallation", "addProject",
     holding([] { return EpProject::PermissionDeniedException("dave", "Exploration", "no"); }),
     [] {
         // With a nil profile, the refusal comes from the injected exception, not from the
         // servant's own permission check.
         served<EpProject::DataStoreInstallation>("northInstallation")
             ->addProject("x", EpUser::UserProfile::_nil(), EpProject::DataStoreAttributeSeq());
     },
     is<EpProject::PermissionDeniedException>([](const EpProject::PermissionDeniedException &e) {
         EXPECT_STREQ("dave", e.userid.in());
         EXPECT_STREQ("Exploration", e.projectSetName.in());
         EXPECT_STREQ("no", e.reason.in());
     })},
    {"ManagerRemoveBadArgumentsThirdInList", "projectSetManager", "removeProjectSetFromStore",
     holding([] { return EpTypes::BadArgumentsException("locked"); }),
     [] {
         served<EpProject::ProjectSetManager>("projectSetManager")
             ->removeProjectSetFromStore("Archive", EpUser::UserProfile::_nil());
     },
     is<EpTypes::BadArgumentsException>()},
    // Not declared by the operation.
    {"ProjectGetNameValidationUndeclared", "trollProject", "getName",
     holding([] { return EpEntity::ValidationException("x", "name", CORBA::Any()); }),
     [] { CORBA::String_var n = served<EpiProject::Project>("trollProject")->getName(); }, is<CORBA::UNKNOWN>()},
    {"ProjectInterpretersNoTransformUndeclared", "trollProject", "getInterpreters",
     holding([] { return EpCoordinateService::NoKnownTransformException("x"); }),
     [] { DosTypes::StringSeq_var i = served<EpiProject::Project>("trollProject")->getInterpreters(); },
     is<CORBA::UNKNOWN>()},
    {"ManagerInfoFailedOperationUndeclared", "projectSetManager", "getProjectSetInfo",
     holding([] { return EpTypes::FailedOperationException("x"); }),
     [] {
         EpProject::ProjectSetInfoSeq_var i =
             served<EpProject::ProjectSetManager>("projectSetManager")->getProjectSetInfo();
     },
     is<CORBA::UNKNOWN>()},
    {"SetRemoveProjectsUsersNotFoundUndeclared", "explorationSet", "removeProjects",
     holding([] { return EpProject::UsersNotFoundException(DosTypes::StringSeq()); }),
     [] {
         served<EpProject::ProjectSetAdministrator>("explorationSet")
             ->removeProjects(EpProject::ProjectIdentifierSeq());
     },
     is<CORBA::UNKNOWN>()},
    {"FinderFindFailedOperationUndeclared", "descriptorFinder", "find",
     holding([] { return EpTypes::FailedOperationException("x"); }),
     [] {
         EpProject::DataStoreDescriptor_var d =
             served<EpProject::DataStoreDescriptorFinder>("descriptorFinder")->find("GeoStore");
     },
     is<CORBA::UNKNOWN>()},
    {"DataServerEntityTypesUndeclared", "northServer", "entityTypes",
     holding([] { return EpTypes::BadArgumentsException("x"); }),
     [] { DosTypes::StringSeq_var t = served<EpServer::DataServer>("northServer")->entityTypes(); },
     is<CORBA::UNKNOWN>()},
};

// A distinct suite for the injected rows, sharing the ExceptionCaseTest body.
class InjectedProjectTest : public ExceptionCaseTest<> {};

TEST_P(InjectedProjectTest, ArrivesAsDeclared)
{
    expectArrival();
}

// One instance per row of injected, named by caseName<ExceptionCase>.
INSTANTIATE_TEST_SUITE_P(Injected, InjectedProjectTest, testing::ValuesIn(injected), caseName<ExceptionCase>);

} // namespace project_test
} // namespace
} // namespace qvl_idl_test
