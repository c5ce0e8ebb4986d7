// Answers forced on the project-set manager behind the static members of
// qvl_ProjectSet: each exception its operations declare, one they do not, nil
// references and replies cut short, against the exact texts the caller must
// see.
#include "tests/support/InjectionTest.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_User.h>

#include <EpProject.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace injection_project_set_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::holding;
using qvl_test::nilOf;
using qvl_test::noBody;

// Expected outcome meaning no exception at all: the kind is "none" and both the message and its
// lines are empty, so the action must return normally.
const Failure kNone{"none", "", {}};

// Adds nothing to SessionTestBase, which provides the control_ handle passed to runInjections.
class InjectionProjectSetTest : public qvl_test::SessionTestBase {};

// One table drives every forced answer on the project-set manager, then the real lookups are
// checked once more after it.
TEST_F(InjectionProjectSetTest, TheManagersOperations)
{
    // Top-level messages of the wrapper methods under test. byName, create and exist end in a
    // space and infos does not, and each is compared as the exact string.
    const std::string byName = "Could not return a ProjectSet object for given name. ";
    const std::string create = "Could not create a ProjectSet object, within Quorvel, for given name. ";
    const std::string exist = "Could not determine if a ProjectSet exist, within Quorvel, for given name. ";
    const std::string infos = "Could not return a list of ProjectSet info objects.";
    // Prefix joined to the rest of the nil-manager line below, giving "Caught an
    // EpTypes::FailedOperationException exception in the qvl_User::getProjectSetInfo method. ..."
    // as one string.
    const std::string caught = "Caught an ";
    // Each action calls one wrapper entry point and drops its result, since the case is judged
    // only by what it throws.
    const auto getExploration = [] { qvl_ProjectSet::getProjectSet("Exploration"); };
    const auto createFresh = [] { qvl_ProjectSet::createProjectSet("Fresh", ""); };
    // The expectation runs inside the action. Where a case expects no failure, projectSetExist
    // must also answer false for a missing or nil project set.
    const auto existExploration = [] { EXPECT_FALSE(qvl_ProjectSet::projectSetExist("Exploration")); };
    // getProjectSetInfo lives on the user wrapper, so the action builds it from the "profile"
    // object. The manager is reached through the profile's _get_projectSetMgr, which the last case
    // answers with nil.
    const auto setInfos = [] { wrapperOf<qvl_User, EpUser::UserProfile>("profile").getProjectSetInfo(); };

    // Each case gives the object and operation to answer, whether the held value is raised or
    // replied, the action, and the expected failure. The projectSetExist cases answer
    // getProjectSet, the manager call behind it: a declared not-exist or a nil reply both give
    // plain false, while an undeclared raise fails. A nil reply to getProjectSet is a
    // qvl_UserException whose lines name the outer catch first and the NULL reference second. A
    // reply with no body takes the CORBA branch, like the undeclared raise.
    qvl_test::runInjections(
        control_.in(),
        {
            {"getProjectSet PermissionDenied", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpProject::PermissionDeniedException("tester", "Exploration", "Closed.")), getExploration,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an EpProject::PermissionDeniedException exception in the qvl_ProjectSet::getProjectSet "
                      "method. userId = tester # projectSetName = Exploration # reason = Closed."}}},
            {"getProjectSet ProjectSetNotExist", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpProject::ProjectSetNotExistException("Exploration")), getExploration,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an EpProject::ProjectSetNotExistException exception in the "
                      "qvl_ProjectSet::getProjectSet method for: Exploration"}}},
            {"getProjectSet BadArguments", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Empty name.")), getExploration,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an EpTypes::BadArgumentsException exception in the qvl_ProjectSet::getProjectSet "
                      "method. Empty name."}}},
            // Caught by name from the internal layer; from the manager it is
            // undeclared.
            {"getProjectSet undeclared", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), getExploration,
             corbaFailure(byName, "qvl_ProjectSet::getProjectSet")},
            {"getProjectSet nil", "projectSetManager", "getProjectSet", Answer::Reply, nilOf<EpProject::ProjectSet>(),
             getExploration,
             Failure{"qvl_UserException",
                     byName,
                     {"Caught an qvl_UserException exception in the qvl_ProjectSet::getProjectSet method. ",
                      "The EpProject::ProjectSet came back NULL. "}}},
            {"getProjectSet no body", "projectSetManager", "getProjectSet", Answer::Reply, noBody(), getExploration,
             corbaFailure(byName, "qvl_ProjectSet::getProjectSet")},
            {"createProjectSet DuplicateName", "projectSetManager", "createProjectSet", Answer::Raise,
             holding(EpProject::DuplicateNameException("Fresh")), createFresh,
             Failure{"qvl_UserException",
                     create,
                     {"Caught an EpProject::DuplicateNameException exception in the "
                      "qvl_ProjectSet::createProjectSet method for: Fresh"}}},
            {"createProjectSet BadArguments", "projectSetManager", "createProjectSet", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Bad name.")), createFresh,
             Failure{"qvl_UserException",
                     create,
                     {"Caught an EpTypes::BadArgumentsException exception in the qvl_ProjectSet::createProjectSet "
                      "method. Bad name."}}},
            {"createProjectSet undeclared", "projectSetManager", "createProjectSet", Answer::Raise,
             holding(EpProject::ProjectSetNotExistException("Fresh")), createFresh,
             corbaFailure(create, "qvl_ProjectSet::createProjectSet")},
            {"createProjectSet nil", "projectSetManager", "createProjectSet", Answer::Reply,
             nilOf<EpProject::ProjectSetAdministrator>(), createFresh,
             Failure{"qvl_UserException",
                     create,
                     {"Caught an qvl_UserException exception in the qvl_ProjectSet::createProjectSet method. ",
                      "The EpProject::ProjectSetAdministrator came back NULL. "}}},
            {"projectSetExist ProjectSetNotExist", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpProject::ProjectSetNotExistException("Exploration")), existExploration, kNone},
            {"projectSetExist nil", "projectSetManager", "getProjectSet", Answer::Reply, nilOf<EpProject::ProjectSet>(),
             existExploration, kNone},
            {"projectSetExist undeclared", "projectSetManager", "getProjectSet", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), existExploration,
             corbaFailure(exist, "qvl_ProjectSet::projectSetExist")},
            {"getProjectSetInfo undeclared", "projectSetManager", "getProjectSetInfo", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not declared here.")), setInfos,
             corbaFailure(infos, "qvl_User::getProjectSetInfo")},
            {"getProjectSetInfo no body", "projectSetManager", "getProjectSetInfo", Answer::Reply, noBody(), setInfos,
             corbaFailure(infos, "qvl_User::getProjectSetInfo")},
            {"getProjectSetInfo nil manager", "profile", "_get_projectSetMgr", Answer::Reply, nilOf<CORBA::Object>(),
             setInfos,
             Failure{"qvl_SystemException",
                     infos,
                     {caught + "EpTypes::FailedOperationException exception in the qvl_User::getProjectSetInfo "
                               "method. User Profile failed to return ProjectSet manager."}}},
        });
    // Nothing that failed was kept: the lookups answer again.
    EXPECT_STREQ("Exploration", qvl_ProjectSet::getProjectSet("Exploration").getName().value());
    // Runs after every case, so projectSetExist here goes to the real manager and must answer true
    // for the project set the earlier cases made look missing.
    EXPECT_TRUE(qvl_ProjectSet::projectSetExist("Exploration"));
}

} // namespace injection_project_set_test
} // namespace
