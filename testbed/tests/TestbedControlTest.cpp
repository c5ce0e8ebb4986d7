// The testbed's control interface itself: journal, counters, injected
// replies, and its answers to unknown names.
#include "tests/support/IdlTest.h"

#include <EpBase.hh>
#include <EpServer.hh>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace testbed_control_test {

// Adds only an accessor for the shared server; the control_ member and the helpers come from
// IdlTest.
class TestbedControlTest : public IdlTest {
protected:
    EpServer::Server_var sharedServer() { return object<EpServer::Server>("sharedServer"); }
};

TEST_F(TestbedControlTest, CountsRequestsPerObjectAndOperation)
{
    EpServer::Server_var server = sharedServer();
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    // The journal is cleared after the lookups so that only the calls below are counted.
    control_->clearJournal();

    server->ping();
    server->ping();
    server->ping();
    // The division is integer division on a Long, so any time-out from 300 to 309 gives 30.
    EXPECT_EQ(30, server->getTimeOut() / 10);
    DosTypes::UUID_var id = entity->id();

    EXPECT_EQ(3u, requests("sharedServer", "ping"));
    EXPECT_EQ(1u, requests("sharedServer", "getTimeOut"));
    // An empty operation counts every operation on sharedServer, 3 pings plus 1 getTimeOut. An
    // empty target counts across objects, adding the entity's _get_id for 5.
    EXPECT_EQ(4u, requests("sharedServer", ""));
    EXPECT_EQ(1u, requests("", "_get_id"));
    EXPECT_EQ(5u, requests("", ""));
    EXPECT_EQ(0u, requests("project", ""));

    control_->clearJournal();
    EXPECT_EQ(0u, requests("", ""));
}

TEST_F(TestbedControlTest, JournalKeepsTheOrderOfArrivalAndKeyArguments)
{
    EpServer::Server_var server = sharedServer();
    control_->clearJournal();
    server->setTimeOut(300);
    server->ping();

    QvlTestbed::RequestSeq_var journal = control_->journal();
    ASSERT_EQ(2u, journal->length());
    // Entry numbers increase with arrival, so the setTimeOut entry comes before the ping.
    EXPECT_LT(journal[0].number, journal[1].number);
    EXPECT_STREQ("sharedServer", journal[0].target.in());
    EXPECT_STREQ("setTimeOut", journal[0].operation.in());
    ASSERT_EQ(1u, journal[0].arguments.length());
    EXPECT_STREQ("timeOut", journal[0].arguments[0].name.in());
    // Argument values are journaled as text: the Long 300 appears as "300".
    EXPECT_STREQ("300", journal[0].arguments[0].value.in());
    EXPECT_STREQ("ping", journal[1].operation.in());
    EXPECT_EQ(0u, journal[1].arguments.length());
}

TEST_F(TestbedControlTest, InjectedNilReplyArrivesAsNilThenTheServantAnswersAgain)
{
    EpServer::Server_var server = sharedServer();
    CORBA::Any nil;
    nil <<= CosLifeCycle::FactoryFinder::_nil();
    // With a count of 1, the injected nil answers only the next call; the one after it reaches the
    // servant again.
    control_->injectReply("sharedServer", "getLocalFactoryFinder", nil, 1);

    CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
    EXPECT_TRUE(CORBA::is_nil(finder.in()));
    finder = server->getLocalFactoryFinder();
    EXPECT_FALSE(CORBA::is_nil(finder.in()));
}

TEST_F(TestbedControlTest, AnAnswerInjectedAtTheThirdCallLeavesTheOthersToTheServant)
{
    EpServer::Server_var server = sharedServer();
    CORBA::Any nil;
    nil <<= CosLifeCycle::FactoryFinder::_nil();
    // The At forms answer only the given call. Here getLocalFactoryFinder's third call returns nil
    // and ping's second call throws TRANSIENT.
    control_->injectReplyAt("sharedServer", "getLocalFactoryFinder", nil, 3);
    CORBA::Any error;
    error <<= CORBA::TRANSIENT(7, CORBA::COMPLETED_NO);
    control_->injectExceptionAt("sharedServer", "ping", error, 2);

    std::vector<bool> nilAnswers;
    for (int call = 0; call < 4; ++call) {
        CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
        nilAnswers.push_back(CORBA::is_nil(finder.in()));
    }
    // Calls 1, 2 and 4 reach the servant; only call 3 gets the injected nil.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), nilAnswers);

    server->ping();
    EXPECT_THROW(server->ping(), CORBA::TRANSIENT);
    EXPECT_NO_THROW(server->ping());
    // Call positions start at 1, so position 0 is refused with BAD_PARAM.
    EXPECT_THROW(control_->injectReplyAt("sharedServer", "ping", nil, 0), CORBA::BAD_PARAM);
}

TEST_F(TestbedControlTest, InjectedShortSequenceArrivesAsSent)
{
    QvlTestbed::Probe_var probe = object<QvlTestbed::Probe>("probe");
    DosTypes::LongSeq three;
    three.length(3);
    three[0] = 1;
    three[1] = 2;
    three[2] = 3;
    EpTypes::DataSequence reply;
    reply.longValues(three);
    CORBA::Any result;
    result <<= reply;
    // With a count of 0 the injection keeps answering; both calls below get the three-element
    // reply until clearInjections.
    control_->injectReply("probe", "echoDataSequence", result, 0);

    DosTypes::LongSeq thousand;
    thousand.length(1000);
    EpTypes::DataSequence asked;
    asked.longValues(thousand);
    for (int i = 0; i < 2; ++i) {
        EpTypes::DataSequence_var received = probe->echoDataSequence(asked);
        // The discriminator must show the long branch, the one the injected reply set.
        ASSERT_EQ(EpTypes::LONG_TYPE, received->_d());
        EXPECT_EQ(3u, received->longValues().length());
    }
    control_->clearInjections();
    EpTypes::DataSequence_var received = probe->echoDataSequence(asked);
    EXPECT_EQ(1000u, received->longValues().length());
}

TEST_F(TestbedControlTest, InjectedEmptyReplyFailsToDecode)
{
    EpServer::Server_var server = sharedServer();
    // An empty Any cannot be decoded as the string reply, so the client raises MARSHAL. The
    // String_var frees any string that did come back.
    control_->injectReply("sharedServer", "getServiceName", CORBA::Any(), 1);
    EXPECT_THROW(CORBA::String_var name = server->getServiceName(), CORBA::MARSHAL);
}

TEST_F(TestbedControlTest, UnknownNamesRaiseUnknownObject)
{
    CORBA::Any error;
    error <<= EpTypes::FailedOperationException("x");
    // Six control operations, each given the unknown name "nobody".
    const std::function<void()> calls[] = {
        [&] { control_->injectException("nobody", "ping", error, 1); },
        [&] { control_->injectReply("nobody", "ping", CORBA::Any(), 1); },
        [&] { control_->killObject("nobody"); },
        [&] { control_->restartObject("nobody"); },
        [&] { CORBA::Object_var object = control_->objectNamed("nobody"); },
        [&] { control_->pushEvent("nobody", CORBA::Any()); },
    };
    for (const auto &call : calls) {
        try {
            call();
            // A call that returns counts as a failure. An exception other than UnknownObject
            // escapes the loop and fails the test.
            ADD_FAILURE() << "accepted an unknown name";
        } catch (const QvlTestbed::UnknownObject &unknown) {
            EXPECT_STREQ("nobody", unknown.name.in());
        }
    }
}

// One call brings every object back as the fixture has it, under the
// references clients already hold: what tests changed or killed is gone.
TEST_F(TestbedControlTest, ReloadingTheFixtureUndoesWhatTestsChanged)
{
    EpServer::Server_var server = sharedServer();
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    const CORBA::Long fixtureTimeOut = server->getTimeOut();
    server->setTimeOut(fixtureTimeOut + 17);
    ASSERT_EQ(fixtureTimeOut + 17, server->getTimeOut());
    // After the kill, the entity reference the client already holds raises OBJECT_NOT_EXIST.
    control_->killObject("entity");
    EXPECT_THROW(DosTypes::UUID_var id = entity->id(), CORBA::OBJECT_NOT_EXIST);

    // The reload restores the fixture's time-out and the killed entity under the references taken
    // before it.
    control_->reloadFixture();
    EXPECT_EQ(fixtureTimeOut, server->getTimeOut());
    EXPECT_NO_THROW(DosTypes::UUID_var id = entity->id());
}

// A restart anew is a server process started again: what clients held
// stays dead, the testbed hands out the new reference, and a reload brings
// the fixture's back.
TEST_F(TestbedControlTest, AnObjectRestartedAnewAnswersOnlyUnderItsNewReference)
{
    EpBase::BaseObject_var before = object<EpBase::BaseObject>("entity");
    DosTypes::UUID_var id = before->id();
    control_->restartObjectAnew("entity");
    EXPECT_THROW(DosTypes::UUID_var gone = before->id(), CORBA::OBJECT_NOT_EXIST);
    EpBase::BaseObject_var after = object<EpBase::BaseObject>("entity");
    EXPECT_FALSE(after->_is_equivalent(before.in()));
    DosTypes::UUID_var again = after->id();
    // The new object carries the same UUID bytes as the old one, even though its reference
    // differs.
    EXPECT_EQ(0, std::memcmp(id.in(), again.in(), sizeof(DosTypes::UUID)));
    // restartObject revives only the fixture's reference. Here the object is already live under
    // the new one, so `before` stays dead.
    control_->restartObject("entity"); // already live: nothing changes
    EXPECT_THROW(DosTypes::UUID_var gone = before->id(), CORBA::OBJECT_NOT_EXIST);
    EXPECT_NO_THROW(DosTypes::UUID_var live = after->id());

    control_->reloadFixture();
    // The reload revives the reference held from before the restart. An unknown name given to
    // restartObjectAnew raises UnknownObject, as for the other control calls.
    EXPECT_NO_THROW(DosTypes::UUID_var back = before->id());
    EXPECT_THROW(control_->restartObjectAnew("nobody"), QvlTestbed::UnknownObject);
}

TEST_F(TestbedControlTest, OnlyExceptionsCanBeInjectedAsExceptions)
{
    CORBA::Any notAnException;
    notAnException <<= static_cast<CORBA::Long>(1);
    // Both injection forms reject an Any that holds no exception, with BAD_PARAM.
    EXPECT_THROW(control_->injectException("sharedServer", "ping", notAnException, 1), CORBA::BAD_PARAM);
    EXPECT_THROW(control_->injectExceptionAt("sharedServer", "ping", notAnException, 1), CORBA::BAD_PARAM);
}

TEST_F(TestbedControlTest, ObjectsThatSendNoEventsRefusePushedOnes)
{
    // "probe" is a known object, so the refusal is NO_IMPLEMENT rather than UnknownObject.
    EXPECT_THROW(control_->pushEvent("probe", CORBA::Any()), CORBA::NO_IMPLEMENT);
}

TEST_F(TestbedControlTest, ListsTheFixturesObjects)
{
    DosTypes::StringSeq_var names = control_->objectNames();
    std::vector<std::string> listed;
    for (CORBA::ULong i = 0; i < names->length(); ++i)
        listed.emplace_back(names[i].in());
    // Sorting makes the check independent of the order in which objectNames lists them.
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> expected = {"dataServer", "entity",  "factoryFinder", "installationRepository",
                                               "probe",      "project", "sharedServer",  "unitFinder"};
    // Comparing the whole sorted list catches a name that is missing and a name that is extra.
    EXPECT_EQ(expected, listed);
}

} // namespace testbed_control_test
} // namespace
} // namespace qvl_idl_test
