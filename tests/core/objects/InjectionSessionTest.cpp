// Answers forced on the wrappers of sessions, users, project sets, projects,
// entities, entity queries, units and coordinate systems: each declared
// exception of a sampled operation, one it does not declare, a system
// exception, nil references and replies cut short, against the exact texts
// the caller must see.
#include "tests/support/InjectionTest.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_Entity.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_User.h>

#include <CosLifeCycle.hh>
#include <CosQuery.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpSession.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpUser.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace injection_session_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::holding;
using qvl_test::Injection;
using qvl_test::nilOf;
using qvl_test::noBody;

// No-exception outcome for the cases below where the wrapper must answer instead of throwing.
const Failure kNone{"none", "", {}};

// Builds a store exception with both fields set, so the expected texts show how the wrappers join
// them, as in "... method. Store locked. By the nightly load.".
EpDataStore::StoreException storeFailure()
{
    EpDataStore::StoreException e;
    // The trailing space is what separates reason from detail in the expected lines, which join
    // the two fields with nothing between.
    e.reason = "Store locked. ";
    e.detail = "By the nightly load.";
    return e;
}

// Builds a validation exception with the given reason and a fixed property name; the expected
// lines show only the reason, as in "... setDescription method. Too long.".
EpEntity::ValidationException invalid(const char *reason)
{
    EpEntity::ValidationException e;
    e.reason = reason;
    // No expected text in this file includes the property name.
    e.propertyName = "description";
    return e;
}

// Fixture helpers that build wrappers from the testbed's named objects on each call.
class InjectionSessionTest : public qvl_test::SessionTestBase {
protected:
    // Wraps the "profile" object, the same label the user cases answer.
    static qvl_User user() { return wrapperOf<qvl_User, EpUser::UserProfile>("profile"); }
    // Wraps the "well" entity, whose operations the entity cases answer.
    static qvl_Entity well() { return wrapperOf<qvl_Entity, EpEntity::Entity>("well"); }
};

// Covers sessions, both through the manager and through the session object named "morning".
TEST_F(InjectionSessionTest, Sessions)
{
    // Top-level messages. Their trailing spaces, or the lack of one in setSet and list, belong to
    // the exact text compared.
    const std::string byName = "Could not return a session object for given name. ";
    const std::string create = "Could not create a Session object, within Quorvel, for given name. ";
    const std::string exist = "Could not determine if a Session exist, within Quorvel, for given name. ";
    const std::string removal = "Could not remove this Session from Quorvel. ";
    const std::string setSet = "Could not associate the provided ProjectSet with this Session.";
    const std::string list = "Could not return a list of SessionInfo objects.";
    // Passed to several exceptions through c_str(). The string lives to the end of the test, so
    // the pointer stays valid while the table is built and run.
    const std::string undeclared = "Not declared here.";
    // The static calls go to "sessionManager"; the actions that follow getMorning act on the
    // "morning" session object instead.
    const auto getMorning = [] { qvl_Session::getSession("Morning"); };
    const auto createNight = [] { qvl_Session::createSession("Night", "dark"); };
    // Unlike the project-set test, there is no expectation inside the action here; a kNone case
    // only requires sessionExist not to throw.
    const auto existMorning = [] { qvl_Session::sessionExist("Morning"); };
    // The CosLifeCycle remove is answered on "morning" itself, where NotRemovable is declared.
    const auto removeMorning = [] { session("morning").remove(); };
    // Passes the "exploration" project-set wrapper, the same object the project-set cases answer.
    const auto setExploration = [] { session("morning").setProjectSet(projectSet("exploration")); };
    // Reads the session's _get_name attribute; its message is written inline in the table.
    const auto nameOfMorning = [] { session("morning").getName(); };
    const auto sessionList = [] { qvl_Session::getSessionInfo(); };

    // getSession's declared exceptions are user exceptions, but a nil session is a system
    // exception, unlike the project-set manager's nil. sessionExist answers getSession: a
    // not-exist gives kNone while BadArguments still fails, and an undeclared raise comes back as
    // FailedOperation with the internal layer's own text. The setProjectSet already-exist case
    // puts the detail in the top message with no lines. A nil _get_projects is allowed and gives a
    // nil project set, while a nil _get_user fails.
    qvl_test::runInjections(
        control_.in(),
        {
            {"getSession SessionNotExist", "sessionManager", "getSession", Answer::Raise,
             holding(EpSession::SessionNotExistException("Morning")), getMorning,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an EpSession::SessionNotExistException exception in the qvl_Session::getSession "
                      "method. "}}},
            {"getSession BadArguments", "sessionManager", "getSession", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Empty name.")), getMorning,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an EpTypes::BadArgumentsException exception in the qvl_Session::getSession method. "
                      "Empty name."}}},
            // The method catches this one from the internal layer; from the
            // manager, which does not declare it, it is a CORBA exception.
            {"getSession undeclared", "sessionManager", "getSession", Answer::Raise,
             holding(EpTypes::FailedOperationException(undeclared.c_str())), getMorning,
             corbaFailure(byName, "qvl_Session::getSession")},
            {"getSession TRANSIENT", "sessionManager", "getSession", Answer::Raise,
             holding(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), getMorning,
             corbaFailure(byName, "qvl_Session::getSession")},
            {"getSession nil", "sessionManager", "getSession", Answer::Reply, nilOf<EpSession::Session>(), getMorning,
             Failure{"qvl_SystemException",
                     byName,
                     {"Caught an qvl_SystemException exception in the qvl_Session::getSession method. ",
                      "The EpSession::Session came back null. "}}},
            {"getSession no body", "sessionManager", "getSession", Answer::Reply, noBody(), getMorning,
             corbaFailure(byName, "qvl_Session::getSession")},
            {"createSession DuplicateName", "sessionManager", "createSession", Answer::Raise,
             holding(EpSession::DuplicateNameException("Night")), createNight,
             Failure{"qvl_UserException",
                     create,
                     {"Caught an EpSession::DuplicateNameException exception in the qvl_Session::createSession "
                      "method. "}}},
            {"createSession BadArguments", "sessionManager", "createSession", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Bad name.")), createNight,
             Failure{"qvl_UserException",
                     create,
                     {"Caught an EpTypes::BadArgumentsException exception in the qvl_Session::createSession method. "
                      "Bad name."}}},
            {"createSession undeclared", "sessionManager", "createSession", Answer::Raise,
             holding(EpSession::SessionNotExistException("Night")), createNight,
             corbaFailure(create, "qvl_Session::createSession")},
            {"sessionExist SessionNotExist", "sessionManager", "getSession", Answer::Raise,
             holding(EpSession::SessionNotExistException("Morning")), existMorning, kNone},
            {"sessionExist BadArguments", "sessionManager", "getSession", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Empty name.")), existMorning,
             Failure{"qvl_UserException",
                     exist,
                     {"Caught an EpTypes::BadArgumentsException exception in the qvl_Session::sessionExist method. "
                      "Empty name."}}},
            // The internal layer turns every CORBA exception of the
            // manager into a failed operation of its own.
            {"sessionExist undeclared", "sessionManager", "getSession", Answer::Raise,
             holding(EpTypes::FailedOperationException(undeclared.c_str())), existMorning,
             Failure{"qvl_SystemException",
                     exist,
                     {"Caught an EpTypes::FailedOperationException exception in the qvl_Session::sessionExist method. "
                      "Could not retrieve the session manager from the Quorvel UserServer"}}},
            {"remove NotRemovable", "morning", "remove", Answer::Raise, holding(CosLifeCycle::NotRemovable("In use.")),
             removeMorning,
             Failure{"qvl_SystemException",
                     removal,
                     {"Caught a CosLifeCycle::NotRemovable exception in the qvl_Session::remove method. "}}},
            {"remove undeclared", "morning", "remove", Answer::Raise,
             holding(EpTypes::FailedOperationException(undeclared.c_str())), removeMorning,
             corbaFailure(removal, "qvl_Session::remove")},
            {"setProjectSet ProjectSetAlreadyExist", "morning", "setProjectSet", Answer::Raise,
             holding(EpSession::ProjectSetAlreadyExistException("Exploration")), setExploration,
             Failure{"qvl_UserException",
                     "Caught an EpSession::ProjectSetAlreadyExistException exception in the "
                     "qvl_Session::setProjectSet method. ",
                     {}}},
            {"setProjectSet undeclared", "morning", "setProjectSet", Answer::Raise,
             holding(EpTypes::BadArgumentsException(undeclared.c_str())), setExploration,
             corbaFailure(setSet, "qvl_Session::setProjectSet")},
            {"getName undeclared", "morning", "_get_name", Answer::Raise,
             holding(EpTypes::FailedOperationException(undeclared.c_str())), nameOfMorning,
             corbaFailure("Could not return the name of this Session. ", "qvl_Session::getName")},
            {"getName no body", "morning", "_get_name", Answer::Reply, noBody(), nameOfMorning,
             corbaFailure("Could not return the name of this Session. ", "qvl_Session::getName")},
            // Four octets where the sixteen of an id should come.
            {"getId short", "morning", "_get_id", Answer::Reply, holding(CORBA::ULong(7)),
             [] { session("morning").getId(); },
             corbaFailure("Could not return this Session's identification (UUID). ", "qvl_Session::getId")},
            {"getSessionInfo undeclared", "sessionManager", "getSessionInfo", Answer::Raise,
             holding(EpTypes::FailedOperationException(undeclared.c_str())), sessionList,
             corbaFailure(list, "qvl_Session::getSessionInfo")},
            {"getSessionInfo no body", "sessionManager", "getSessionInfo", Answer::Reply, noBody(), sessionList,
             corbaFailure(list, "qvl_Session::getSessionInfo")},
            {"getProjectSet nil", "morning", "_get_projects", Answer::Reply, nilOf<EpProject::ProjectSet>(),
             [] { EXPECT_TRUE(session("morning").getProjectSet().isNil()); }, kNone},
            {"getOwner nil", "morning", "_get_user", Answer::Reply, nilOf<EpUser::UserProfile>(),
             [] { session("morning").getOwner(); },
             Failure{"qvl_SystemException",
                     "Could not return this Session's owner obejct. ",
                     {"Caught an qvl_SystemException exception in the qvl_Session::getOwner method. ",
                      "The EpUser::UserProfile came back nil"}}},
        });
    // Runs after all cases, so getSession reaches the real manager and the morning session is
    // still found under its name.
    EXPECT_EQ("Morning", std::string(qvl_Session::getSession("Morning").getName().value()));
}

// Covers user profile operations, plus the session manager reached from a user.
TEST_F(InjectionSessionTest, Users)
{
    const std::string aliases = "Could not return a list of my aliases. ";
    const std::string sessions = "Could not return a list of SessionInfo objects.";
    // Each call builds its user wrapper anew through user().
    const auto userAliases = [] { user().getUserAliases(); };
    // getSessionInfo reaches the session manager through the profile's _get_sessionMgr; the cases
    // answer either that getter or the manager itself.
    const auto userSessions = [] { user().getSessionInfo(); };

    // A declared FailedOperation on getAliases is a system exception that carries its text. An
    // undeclared raise, a missing body and CORBA system exceptions such as NO_MEMORY all use
    // corbaFailure. The user name comes from the profile's _get_masterLogin. A nil session manager
    // gives a FailedOperation line from the user wrapper itself, under the sessions message.
    qvl_test::runInjections(
        control_.in(),
        {
            {"getUserAliases FailedOperation", "profile", "getAliases", Answer::Raise,
             holding(EpTypes::FailedOperationException("Alias store down.")), userAliases,
             Failure{"qvl_SystemException",
                     aliases,
                     {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getUserAliases "
                      "method. Alias store down."}}},
            {"getUserAliases undeclared", "profile", "getAliases", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not declared here.")), userAliases,
             corbaFailure(aliases, "qvl_User::getUserAliases")},
            {"getUserAliases no body", "profile", "getAliases", Answer::Reply, noBody(), userAliases,
             corbaFailure(aliases, "qvl_User::getUserAliases")},
            {"getUserName undeclared", "profile", "_get_masterLogin", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), [] { user().getUserName(); },
             corbaFailure("Could not return the name of this User. ", "qvl_User::getUserName")},
            {"getSessionInfo nil manager", "profile", "_get_sessionMgr", Answer::Reply, nilOf<CORBA::Object>(),
             userSessions,
             Failure{"qvl_SystemException",
                     sessions,
                     {"Caught an EpTypes::FailedOperationException exception in the qvl_User::getSessionInfo "
                      "method. User Profile failed to return session manager."}}},
            {"getSessionInfo undeclared", "sessionManager", "getSessionInfo", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), userSessions,
             corbaFailure(sessions, "qvl_User::getSessionInfo")},
            {"getSessionInfo NO_MEMORY", "sessionManager", "getSessionInfo", Answer::Raise,
             holding(CORBA::NO_MEMORY(0, CORBA::COMPLETED_MAYBE)), userSessions,
             corbaFailure(sessions, "qvl_User::getSessionInfo")},
        });
}

// Covers attribute getters of the "exploration" project set and the description of project
// "p1north".
TEST_F(InjectionSessionTest, ProjectSetsAndProjects)
{
    const std::string setName = "Could not return the name of this ProjectSet. ";
    const std::string setDescription = "Could not return the description of this ProjectSet. ";
    const std::string extent = "Could not return this ProjectSet's Spatial Extent. ";
    const std::string describe = "Could not return the description of this project. ";
    const std::string redescribe = "Could not update the description of this project. ";
    // The set is only read here; the project actions cover both reading and writing one
    // description.
    const auto nameOfSet = [] { projectSet("exploration").getName(); };
    const auto describeSet = [] { projectSet("exploration").getDescription(); };
    const auto describeProject = [] { project("p1north").getDescription(); };
    const auto redescribeProject = [] { project("p1north").setDescription("New"); };

    // The set getters expect corbaFailure for every forced answer, including the NO_PERMISSION
    // system exception; _get_extentOfInterest is the getter behind getSpatialExtent. On the
    // project, a StoreException is a system exception whose line ends with reason and detail
    // joined. A ValidationException becomes a user exception on setDescription but is treated as
    // undeclared on getDescription.
    qvl_test::runInjections(
        control_.in(),
        {
            {"set getName undeclared", "exploration", "_get_name", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), nameOfSet,
             corbaFailure(setName, "qvl_ProjectSet::getName")},
            {"set getName no body", "exploration", "_get_name", Answer::Reply, noBody(), nameOfSet,
             corbaFailure(setName, "qvl_ProjectSet::getName")},
            {"set getDescription undeclared", "exploration", "_get_description", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), describeSet,
             corbaFailure(setDescription, "qvl_ProjectSet::getDescription")},
            {"set getDescription NO_PERMISSION", "exploration", "_get_description", Answer::Raise,
             holding(CORBA::NO_PERMISSION(0, CORBA::COMPLETED_NO)), describeSet,
             corbaFailure(setDescription, "qvl_ProjectSet::getDescription")},
            {"set getSpatialExtent no body", "exploration", "_get_extentOfInterest", Answer::Reply, noBody(),
             [] { projectSet("exploration").getSpatialExtent(); },
             corbaFailure(extent, "qvl_ProjectSet::getSpatialExtent")},
            {"project getDescription StoreException", "p1north", "getDescription", Answer::Raise,
             holding(storeFailure()), describeProject,
             Failure{"qvl_SystemException",
                     describe,
                     {"Caught an EpDataStore::StoreException exception in the qvl_Project::getDescription method. "
                      "Store locked. By the nightly load."}}},
            {"project getDescription undeclared", "p1north", "getDescription", Answer::Raise,
             holding(invalid("Not declared here.")), describeProject,
             corbaFailure(describe, "qvl_Project::getDescription")},
            {"project getDescription no body", "p1north", "getDescription", Answer::Reply, noBody(), describeProject,
             corbaFailure(describe, "qvl_Project::getDescription")},
            {"project setDescription StoreException", "p1north", "setDescription", Answer::Raise,
             holding(storeFailure()), redescribeProject,
             Failure{"qvl_SystemException",
                     redescribe,
                     {"Caught an EpDataStore::StoreException exception in the qvl_Project::setDescription method. "
                      "Store locked. By the nightly load."}}},
            {"project setDescription Validation", "p1north", "setDescription", Answer::Raise,
             holding(invalid("Too long.")), redescribeProject,
             Failure{"qvl_UserException",
                     redescribe,
                     {"Caught an EpEntity::ValidationException exception in the qvl_Project::setDescription "
                      "method. Too long."}}},
            {"project setDescription undeclared", "p1north", "setDescription", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), redescribeProject,
             corbaFailure(redescribe, "qvl_Project::setDescription")},
        });
}

// Covers write, write-policy and removal operations on the "well" entity.
TEST_F(InjectionSessionTest, Entities)
{
    const std::string write = "Could not write changes to the data store. ";
    const std::string policy = "Could not update this entity's write policy. ";
    const std::string removal = "Could not remove this entity from the data store. ";
    const std::string storeName = "Could not return the entity's Store Name. ";
    const auto writeWell = [] { well().writeChanges(); };
    // Asks for WP_IMMEDIATE on the wrapper side; the raised exception names the same policy by its
    // EpDataStore value.
    const auto policyOfWell = [] { well().setWritePolicy(qvl_Entity::WP_IMMEDIATE); };
    const auto removeWell = [] { well().removeFromStore(); };

    // Built once and held by the policy case; only its reason appears in the expected line.
    EpDataStore::UnsupportedWritePolicyException unsupported;
    unsupported.reason = "Only on request.";
    unsupported.policy = EpDataStore::WP_IMMEDIATE;

    // Every declared StoreException on the entity is a system exception ending in "Store locked.
    // By the nightly load.", and UnsupportedWritePolicy reports its reason only. Undeclared
    // raises, OBJECT_NOT_EXIST and a missing body use corbaFailure. A short id reply does too, as
    // with the session id.
    qvl_test::runInjections(
        control_.in(),
        {
            {"writeChanges StoreException", "well", "writeChanges", Answer::Raise, holding(storeFailure()), writeWell,
             Failure{"qvl_SystemException",
                     write,
                     {"Caught an EpDataStore::StoreException exception in the qvl_Entity::writeChanges method. "
                      "Store locked. By the nightly load."}}},
            {"writeChanges undeclared", "well", "writeChanges", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), writeWell,
             corbaFailure(write, "qvl_Entity::writeChanges")},
            {"setWritePolicy UnsupportedWritePolicy", "well", "setWritePolicy", Answer::Raise, holding(unsupported),
             policyOfWell,
             Failure{"qvl_SystemException",
                     policy,
                     {"Caught an EpDataStore::UnsupportedWritePolicyException exception in the "
                      "qvl_Entity::setWritePolicy method. Only on request."}}},
            {"setWritePolicy StoreException", "well", "setWritePolicy", Answer::Raise, holding(storeFailure()),
             policyOfWell,
             Failure{"qvl_SystemException",
                     policy,
                     {"Caught an EpDataStore::StoreException exception in the qvl_Entity::setWritePolicy method. "
                      "Store locked. By the nightly load."}}},
            {"setWritePolicy undeclared", "well", "setWritePolicy", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), policyOfWell,
             corbaFailure(policy, "qvl_Entity::setWritePolicy")},
            {"removeFromStore StoreException", "well", "removeFromStore", Answer::Raise, holding(storeFailure()),
             removeWell,
             Failure{"qvl_SystemException",
                     removal,
                     {"Caught an EpDataStore::StoreException exception in the qvl_Entity::removeFromStore method. "
                      "Store locked. By the nightly load."}}},
            {"removeFromStore OBJECT_NOT_EXIST", "well", "removeFromStore", Answer::Raise,
             holding(CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO)), removeWell,
             corbaFailure(removal, "qvl_Entity::removeFromStore")},
            {"getId short", "well", "_get_id", Answer::Reply, holding(CORBA::ULong(7)), [] { well().getId(); },
             corbaFailure("Could not return the entity's UUID identification. ", "qvl_Entity::getId")},
            {"getStoreName no body", "well", "_get_storeName", Answer::Reply, noBody(), [] { well().getStoreName(); },
             corbaFailure(storeName, "qvl_Entity::getStoreName")},
        });
}

// Covers entity queries, whose evaluate calls are answered on the "exploration" project set.
TEST_F(InjectionSessionTest, EntityQueries)
{
    // Message used by the CORBA-branch and wrong-answer cases; the declared CosQuery exceptions
    // carry their own text as the top message instead.
    const std::string execute = "Could not execute the entity query. ";
    // The query object is local to the action, so each case builds its own.
    const auto run = [] {
        // The query runs in the "morning" session over "EpiProject_Project"; the cases answer
        // evaluate on "exploration", so that is the object the query reaches.
        qvl_EntityQuery query(session("morning"), "EpiProject_Project");
        query.execute();
    };
    // evaluate answers an any: the reply holds one.
    const auto answering = [](const char *text) {
        // Returns a maker that builds the reply each time it is called. The text is captured as a
        // pointer, and the call below passes a string literal.
        return [text] {
            CORBA::Any answer;
            // The inner any holds a string, not the entity sequence execute looks for.
            answer <<= text;
            CORBA::Any reply;
            // Wrapping the any in another any gives the reply of an operation whose return type is
            // itself an any.
            reply <<= answer;
            return reply;
        };
    };

    // QueryInvalid and QueryProcessingError are user exceptions and QueryTypeInvalid a system one,
    // each with the whole text as top message and no lines. QueryTypeInvalid has no text, so its
    // message shows ". ." before the fixed explanation. A reply whose any holds a string is a
    // system exception saying no entity sequence is held.
    qvl_test::runInjections(
        control_.in(),
        {
            {"execute QueryInvalid", "exploration", "evaluate", Answer::Raise,
             holding(CosQuery::QueryInvalid("No such column.")), run,
             Failure{"qvl_UserException",
                     "Caught a CosQuery::QueryInvalid exception in the qvl_EntityQuery::execute method. No such "
                     "column.",
                     {}}},
            {"execute QueryTypeInvalid", "exploration", "evaluate", Answer::Raise,
             holding(CosQuery::QueryTypeInvalid()), run,
             Failure{"qvl_SystemException",
                     "Caught a CosQuery::QueryTypeInvalid exception in the qvl_EntityQuery::execute method. . The "
                     "type of query language is not supported. ",
                     {}}},
            {"execute QueryProcessingError", "exploration", "evaluate", Answer::Raise,
             holding(CosQuery::QueryProcessingError("Store busy.")), run,
             Failure{"qvl_UserException",
                     "Caught a CosQuery::QueryProcessingError exception in the qvl_EntityQuery::execute method. "
                     "Store busy.",
                     {}}},
            {"execute undeclared", "exploration", "evaluate", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), run,
             corbaFailure(execute, "qvl_EntityQuery::execute")},
            {"execute no body", "exploration", "evaluate", Answer::Reply, noBody(), run,
             corbaFailure(execute, "qvl_EntityQuery::execute")},
            {"execute answer of another type", "exploration", "evaluate", Answer::Reply, answering("three wells"), run,
             Failure{"qvl_SystemException",
                     execute,
                     {"Caught an qvl_SystemException exception in the qvl_EntityQuery::execute method. ",
                      "The query answer holds no entity sequence. "}}},
        });
}

// Covers unit lookups through "unitFinder" and the name of the "sessionDepth" coordinate system.
TEST_F(InjectionSessionTest, UnitsAndCoordinateSystems)
{
    const std::string unit = "Could not return a unit for this acronym. ";
    // Tail shared by the getUnit lines; the double space before the acronym is part of the
    // compared text. For example: "Caught an EpTypes::BadArgumentsException in the
    // qvl_Unit::getUnit method for acronym:  m .Unknown acronym."
    const std::string unitAt = "qvl_Unit::getUnit method for acronym:  m .";
    const std::string exist = "Could not find out if the unit exists. ";
    const std::string systemName = "Could not return the descriptive name of the coordinate system. ";
    const auto metre = [] { qvl_Unit::getUnit("m"); };
    // The expectation sits in the action: in the kNone cases unitExist must answer false.
    const auto metreExists = [] { EXPECT_FALSE(qvl_Unit::unitExist("m")); };
    // Reads the descriptive name through _get_systemName of "sessionDepth".
    const auto nameOfSystem = [] { system("sessionDepth").getName(); };

    // getUnit's undeclared raise and missing body give a single CORBA line built from unitAt, not
    // corbaFailure. The unitExist entries add a count of 2. With it, BadArguments and a nil unit
    // both leave unitExist answering false, while an undeclared raise fails.
    qvl_test::runInjections(
        control_.in(),
        {
            {"getUnit BadArguments", "unitFinder", "findUnit", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Unknown acronym.")), metre,
             Failure{"qvl_UserException",
                     unit,
                     {"Caught an EpTypes::BadArgumentsException in the " + unitAt + "Unknown acronym."}}},
            {"getUnit undeclared", "unitFinder", "findUnit", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), metre,
             Failure{"qvl_SystemException", unit, {"Caught a CORBA::Exception exception in the " + unitAt}}},
            {"getUnit nil", "unitFinder", "findUnit", Answer::Reply, nilOf<EpUnitOfMeasureService::Unit>(), metre,
             Failure{"qvl_SystemException",
                     unit,
                     {"Caught an qvl_SystemException exception in the " + unitAt,
                      "The EpUnitOfMeasureService::Unit came back null. "}}},
            {"getUnit no body", "unitFinder", "findUnit", Answer::Reply, noBody(), metre,
             Failure{"qvl_SystemException", unit, {"Caught a CORBA::Exception exception in the " + unitAt}}},
            {"unitExist BadArguments", "unitFinder", "findUnit", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Unknown acronym.")), metreExists, kNone, 2},
            // The finder's road probes the cached finder with a findUnit
            // first, so both that and the lookup itself are answered.
            {"unitExist undeclared", "unitFinder", "findUnit", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), metreExists,
             corbaFailure(exist, "qvl_Unit::unitExist"), 2},
            {"unitExist nil", "unitFinder", "findUnit", Answer::Reply, nilOf<EpUnitOfMeasureService::Unit>(),
             metreExists, kNone, 2},
            {"system getName undeclared", "sessionDepth", "_get_systemName", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), nameOfSystem,
             corbaFailure(systemName, "qvl_CoordSystem::getName")},
            {"system getName no body", "sessionDepth", "_get_systemName", Answer::Reply, noBody(), nameOfSystem,
             corbaFailure(systemName, "qvl_CoordSystem::getName")},
        });
    // Nothing that failed was cached.
    EXPECT_TRUE(qvl_Unit::unitExist("m"));
    // getUnit also reaches the real finder now and returns the unit whose acronym is "m".
    EXPECT_EQ("m", std::string(qvl_Unit::getUnit("m").getAcronym().value()));
}

} // namespace injection_session_test
} // namespace
