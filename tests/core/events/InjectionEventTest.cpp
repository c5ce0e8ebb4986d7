// Answers forced on the roads to event channels (a session's, a user's, a
// project set's) and on the channel's own admins while a wrapper sets up its
// sending and receiving sides, against the exact texts the caller must see.
#include "tests/support/InjectionTest.h"
#include "tests/support/SessionTestBase.h"

#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_User.h>

#include <CosNotifyChannelAdmin.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace injection_event_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::holding;
using qvl_test::nilOf;
using qvl_test::noBody;

// A listener that exists only so that addListener sets up the channel's consuming side; it claims
// the "LOAD" type and ignores whatever it is handed.
class Quiet : public qvl_EventListener {
public:
    qvl_cppUtil::String getEventType() const override { return "LOAD"; }

protected:
    // Empty, so an event that arrives while listen() holds the listener is dropped without effect
    // on the test.
    void handleEvent(void *) override {}
};

class InjectionEventTest : public qvl_test::SessionTestBase {
protected:
    // Wraps the testbed object "profile", so the user cases reach that object's "_get_userChannel"
    // getter.
    static qvl_User user() { return wrapperOf<qvl_User, EpUser::UserProfile>("profile"); }
};

// Each row forces one answer on one testbed object's channel getter, runs the call that walks that
// road, and gives the failure kind, message and detail lines the caller must see.
TEST_F(InjectionEventTest, RoadsToTheChannels)
{
    // These are the outer messages; the nil rows add two detail lines naming the wrapper method
    // and the nil channel, while the raised and bodiless rows take the common CORBA failure shape.
    const std::string ofSession = "Could not return this Session's Event Channel. ";
    const std::string ofUser = "Could not return this User's Event Channel. ";
    const std::string ofSet = "Could not return this ProjectSet's Event Channel. ";
    // Each lambda throws away the channel it gets: only whether the getter fails, and with what
    // text, is checked.
    const auto sessionChannel = [] { session("morning").getEventChannel(); };
    const auto userChannel = [] { user().getEventChannel(); };
    const auto setChannel = [] { projectSet("set").getEventChannel(); };

    // Three answers are forced on the session's getter (a raised declared exception, a nil
    // reference, a reply with no body), two on the user's, and two on the project set's, one of
    // them a TRANSIENT system exception.
    qvl_test::runInjections(
        control_.in(),
        {
            {"session undeclared", "morning", "_get_evtChannel", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), sessionChannel,
             corbaFailure(ofSession, "qvl_Session::getEventChannel")},
            {"session nil", "morning", "_get_evtChannel", Answer::Reply, nilOf<CosNotifyChannelAdmin::EventChannel>(),
             sessionChannel,
             Failure{"qvl_SystemException",
                     ofSession,
                     {"Caught an qvl_SystemException exception in the qvl_Session::getEventChannel method. ",
                      "The CosNotifyChannelAdmin::EventChannel came back nil. "}}},
            {"session no body", "morning", "_get_evtChannel", Answer::Reply, noBody(), sessionChannel,
             corbaFailure(ofSession, "qvl_Session::getEventChannel")},
            {"user undeclared", "profile", "_get_userChannel", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), userChannel,
             corbaFailure(ofUser, "qvl_User::getEventChannel")},
            {"user nil", "profile", "_get_userChannel", Answer::Reply, nilOf<CosNotifyChannelAdmin::EventChannel>(),
             userChannel,
             Failure{"qvl_SystemException",
                     ofUser,
                     {"Caught an qvl_SystemException exception in the qvl_User::getEventChannel method. ",
                      "The CosNotifyChannelAdmin::EventChannel came back nil"}}},
            {"project set TRANSIENT", "set", "_get_dataStoreEventChannel", Answer::Raise,
             holding(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), setChannel,
             corbaFailure(ofSet, "qvl_ProjectSet::getEventChannel")},
            {"project set nil", "set", "_get_dataStoreEventChannel", Answer::Reply,
             nilOf<CosNotifyChannelAdmin::EventChannel>(), setChannel,
             Failure{"qvl_SystemException",
                     ofSet,
                     {"Caught an qvl_SystemException exception in the qvl_ProjectSet::getEventChannel method. ",
                      "The CosNotifyChannelAdmin::EventChannel came back null. "}}},
        });
    // A failed road leaves nothing cached: the next call answers.
    EXPECT_FALSE(session("morning").getEventChannel().isNil());
}

// The channel's producing and consuming sides are not set up when the channel is fetched but on
// first use, so the forced admin answers surface through send and addListener.
TEST_F(InjectionEventTest, SettingUpTheChannelsSides)
{
    const std::string producer = "Could not initialize the producer event channel. ";
    const std::string consumer = "Could not initialize the consumer event channel. ";
    const std::string adding = "Could not add a listener to Quorvel Events. ";
    const std::string sending = "Could not send an Quorvel Event. ";
    // The sides are set up by the first send and the first listener.
    const auto send = [] { session("morning").getEventChannel().send(qvl_Event("LOAD")); };
    // Adds and at once removes a listener on the stack, which sets up the consuming side without
    // leaving a listener registered past the lambda.
    const auto listen = [] {
        Quiet listener;
        qvl_EventChannel channel = session("morning").getEventChannel();
        channel.addListener(&listener);
        channel.removeListener(&listener);
    };
    // Builds the three-line chain: the outer wrapper method, the side's initialization message,
    // then the CORBA exception caught in the init method.
    const auto failed = [](const std::string &message, const char *method, const std::string &inner,
                           const char *innerMethod) {
        return Failure{
            "qvl_SystemException",
            message,
            {"Caught an qvl_SystemException exception in the qvl_EventChannel::" + std::string(method) + " method. ",
             inner,
             "Caught a CORBA::Exception exception in the qvl_EventChannel::" + std::string(innerMethod) + " method. "}};
    };
    // Reads "...qvl_EventChannel::send method. ", then "Could not initialize the producer event
    // channel. ", then "...qvl_EventChannel::initSupplier method. ".
    const Failure producerUnset = failed(sending, "send", producer, "initSupplier");
    // Same chain for the consuming side, reached through addListener and initConsumer.
    const Failure consumerUnset = failed(adding, "addListener", consumer, "initConsumer");

    // The supplier admin rows are reached only through send and the consumer admin rows only
    // through listen, each on "morningChannel", so every row's failure names its own init method.
    qvl_test::runInjections(
        control_.in(), {
                           {"supplier admin undeclared", "morningChannel", "_get_default_supplier_admin", Answer::Raise,
                            holding(EpTypes::FailedOperationException("Not declared here.")), send, producerUnset},
                           {"supplier admin no body", "morningChannel", "_get_default_supplier_admin", Answer::Reply,
                            noBody(), send, producerUnset},
                           {"supplier admin nil", "morningChannel", "_get_default_supplier_admin", Answer::Reply,
                            nilOf<CosNotifyChannelAdmin::SupplierAdmin>(), send, producerUnset},
                           {"consumer admin undeclared", "morningChannel", "_get_default_consumer_admin", Answer::Raise,
                            holding(EpTypes::FailedOperationException("Not declared here.")), listen, consumerUnset},
                           {"consumer admin COMM_FAILURE", "morningChannel", "_get_default_consumer_admin",
                            Answer::Raise, holding(CORBA::COMM_FAILURE(0, CORBA::COMPLETED_NO)), listen, consumerUnset},
                           {"consumer admin nil", "morningChannel", "_get_default_consumer_admin", Answer::Reply,
                            nilOf<CosNotifyChannelAdmin::ConsumerAdmin>(), listen, consumerUnset},
                       });
    // The sides set up once nothing is forced on them.
    EXPECT_NO_THROW(send());
    // With nothing forced, both sides now come up, so a failed initialization left nothing that
    // blocks a later attempt.
    EXPECT_NO_THROW(listen());
}

} // namespace injection_event_test
} // namespace
