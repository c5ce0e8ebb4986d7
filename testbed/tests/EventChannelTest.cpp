// The testbed's notification channel: what sessions, project sets and
// profiles hand out, its admins and proxies, fan-out to every connected
// consumer, and the events the control injects.
#include "tests/support/IdlTest.h"

#include <CosNotifyChannelAdmin.hh>
#include <EpProject.hh>
#include <EpSession.hh>
#include <EpUser.hh>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace event_channel_test {

// The testbed calls back the consumers this program hosts: like the
// testbed, the program's ORB listens on the loopback only. Set before the
// ORB is made, which reads its options from the environment too.
const bool loopbackOnly = [] {
    // Passing 0 as the overwrite flag keeps any ORBendPoint already set in the environment, so a
    // caller can still pick another endpoint. The empty port after the last colon lets the system
    // choose one.
    setenv("ORBendPoint", "giop:tcp:127.0.0.1:", 0);
    return true;
}();

// Stores every structured event pushed to it, in arrival order. A mutex guards the store because
// deliveries run on ORB threads while the test thread reads.
class Recorder : public POA_CosNotifyComm::StructuredPushConsumer {
public:
    void push_structured_event(const CosNotification::StructuredEvent &event) override
    {
        // The lock keeps a push from an ORB thread from growing the vector while received() copies
        // it on another thread.
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    // A disconnect from the channel side leaves the recorded events, and the hosted object, in
    // place; only Hosted::deactivate takes the object away.
    void disconnect_structured_push_consumer() override {}
    void offer_change(const CosNotification::EventTypeSeq &, const CosNotification::EventTypeSeq &) override {}

    // Returns a copy taken under the lock, so callers can index and iterate it while further
    // deliveries keep arriving.
    std::vector<CosNotification::StructuredEvent> received()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<CosNotification::StructuredEvent> events_;
};

// A consumer hosted by this program, active until destroyed or deactivated.
class Hosted {
public:
    // The Servant_var takes the only reference to the new Recorder; the POA and the static list in
    // ~Hosted hold it beyond that.
    Hosted() : servant_(new Recorder)
    {
        CORBA::Object_var object = qvl_testbed_client::orb()->resolve_initial_references("RootPOA");
        poa_ = PortableServer::POA::_narrow(object.in());
        PortableServer::POAManager_var manager = poa_->the_POAManager();
        // The POA dispatches no calls until its manager is active. Each Hosted activates it, and
        // activating an already active manager changes nothing.
        manager->activate();
        id_ = poa_->activate_object(servant_.in());
        // The reference is built from the POA's object id, and it is the reference the channel
        // later calls back.
        object = poa_->id_to_reference(id_.in());
        reference_ = CosNotifyComm::StructuredPushConsumer::_narrow(object.in());
    }
    // The servant outlives the object: a delivery still running on an ORB
    // thread may hold it, and the ORB would then delete it there, after
    // this thread's last look at it.
    ~Hosted()
    {
        // Deactivating first means no new request reaches the servant once it has been handed to
        // the static list below.
        deactivate();
        // This mutex is static because Hosted objects are destroyed on several threads at once, as
        // in ConnectsAndDisconnectsOnManyThreadsAtOnce.
        static std::mutex mutex;
        // Nothing ever clears this list, so each servant keeps a reference until the program
        // exits.
        static std::vector<PortableServer::Servant_var<Recorder>> kept;
        std::lock_guard<std::mutex> lock(mutex);
        // Copying the Servant_var adds a reference. The member's own reference is released
        // afterwards, when the Hosted's members are destroyed.
        kept.push_back(servant_);
    }

    void deactivate()
    {
        // active_ makes deactivate run at most once. A test may deactivate an object itself, and
        // the destructor calls this again; deactivating the same id twice would raise
        // ObjectNotActive.
        if (active_) {
            active_ = false;
            poa_->deactivate_object(id_.in());
        }
    }

    // The returned pointer is borrowed from reference_. It stays valid while the Hosted lives, and
    // the caller must not release it.
    CosNotifyComm::StructuredPushConsumer_ptr reference() { return reference_.in(); }

    // The events received once `count` have come (or after five seconds).
    std::vector<CosNotification::StructuredEvent> await(size_t count)
    {
        // The loop polls every 5 ms until at least `count` events have come or five seconds pass,
        // then returns whatever has come. With count 3 and only two events by the deadline it
        // returns two, so the caller's size check fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (servant_->received().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return servant_->received();
    }

    // Does not wait. It suits cases where the control's pushEvent has already delivered before it
    // returned.
    std::vector<CosNotification::StructuredEvent> received() { return servant_->received(); }

private:
    PortableServer::Servant_var<Recorder> servant_;
    PortableServer::POA_var poa_;
    PortableServer::ObjectId_var id_;
    CosNotifyComm::StructuredPushConsumer_var reference_;
    bool active_ = true;
};

// Builds an event from the three fixed-header fields only. The variable header and filterable data
// stay empty sequences, and the remainder is a default Any.
CosNotification::StructuredEvent event(const char *domain, const char *type, const char *name)
{
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = domain;
    event.header.fixed_header.event_type.type_name = type;
    event.header.fixed_header.event_name = name;
    return event;
}

// The insertion copies the event into the Any. The control's pushEvent takes its events in this
// form.
CORBA::Any holding(const CosNotification::StructuredEvent &event)
{
    CORBA::Any any;
    any <<= event;
    return any;
}

class EventChannelTest : public IdlTest {
protected:
    // Looks the testbed object up by name on each call. The default is the session channel that
    // most tests use.
    CosNotifyChannelAdmin::EventChannel_var channel(const char *name = "sessionChannel")
    {
        return object<CosNotifyChannelAdmin::EventChannel>(name);
    }

    // Each call obtains a new proxy from the channel's default consumer admin. The proxy id comes
    // back through `id` and is not kept. The narrow yields nil if the proxy is not a structured
    // one.
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var proxySupplier(const char *name = "sessionChannel")
    {
        CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel(name)->default_consumer_admin();
        CosNotifyChannelAdmin::ProxyID id = 0;
        CosNotifyChannelAdmin::ProxySupplier_var proxy =
            admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, id);
        return CosNotifyChannelAdmin::StructuredProxyPushSupplier::_narrow(proxy.in());
    }

    // The supplier-side counterpart of proxySupplier: a new structured proxy consumer from the
    // default supplier admin on each call.
    CosNotifyChannelAdmin::StructuredProxyPushConsumer_var proxyConsumer(const char *name = "sessionChannel")
    {
        CosNotifyChannelAdmin::SupplierAdmin_var admin = channel(name)->default_supplier_admin();
        CosNotifyChannelAdmin::ProxyID id = 0;
        CosNotifyChannelAdmin::ProxyConsumer_var proxy =
            admin->obtain_notification_push_consumer(CosNotifyChannelAdmin::STRUCTURED_EVENT, id);
        return CosNotifyChannelAdmin::StructuredProxyPushConsumer::_narrow(proxy.in());
    }

    // A consumer connected to the channel through a proxy of its own.
    CosNotifyChannelAdmin::StructuredProxyPushSupplier_var connect(Hosted &consumer,
                                                                   const char *name = "sessionChannel")
    {
        // The proxy is returned so the caller can disconnect it later. Dropping the returned var
        // releases only the client's reference.
        auto proxy = proxySupplier(name);
        proxy->connect_structured_push_consumer(consumer.reference());
        return proxy;
    }

    CosNotifyChannelAdmin::StructuredProxyPushConsumer_var connectedSupplier(const char *name = "sessionChannel")
    {
        auto proxy = proxyConsumer(name);
        // The channel accepts a nil supplier, unlike a nil consumer, which
        // RefusesWhatAChannelRefuses shows is refused. A proxy consumer rejects pushes until it
        // has been connected, so senders must come from here.
        proxy->connect_structured_push_supplier(CosNotifyComm::StructuredPushSupplier::_nil());
        return proxy;
    }
};

// name labels the test case, channel is the testbed name the handed-out reference must match, and
// get fetches that reference from the serving object.
struct HandedOut {
    std::string name;
    std::string channel;
    std::function<CORBA::Object_ptr()> get;
};

class HandedOutChannelTest : public EventChannelTest, public testing::WithParamInterface<HandedOut> {};

// Each field names a working channel: an event sent into it through its
// own admins comes back, and its supplier admin names the channel itself
// (how a sender finds the channel for its "Sender" entry).
TEST_P(HandedOutChannelTest, IsAWorkingChannel)
{
    // The lambda runs inside the test, so it sees the fixture that IdlTest sets up rather than
    // state from program start.
    CORBA::Object_var object = GetParam().get();
    CosNotifyChannelAdmin::EventChannel_var handed = CosNotifyChannelAdmin::EventChannel::_narrow(object.in());
    ASSERT_FALSE(CORBA::is_nil(handed.in()));
    // The reference handed out must be the same object the testbed serves under the expected
    // channel name.
    EXPECT_TRUE(handed->_is_equivalent(channel(GetParam().channel.c_str()).in()));

    Hosted consumer;
    auto supplierProxy = connect(consumer, GetParam().channel.c_str());
    auto consumerProxy = connectedSupplier(GetParam().channel.c_str());
    // The event goes out through the handed-out channel's own supplier admin and is expected back
    // through its consumer admin.
    consumerProxy->push_structured_event(event("ExplorationProduction", "CURSOR_LOCATION", "one"));
    auto received = consumer.await(1);
    ASSERT_EQ(1u, received.size());
    EXPECT_STREQ("one", received[0].header.fixed_header.event_name.in());

    // This round trip from the proxy consumer to its admin to the channel is how a sender finds
    // the channel for its "Sender" entry.
    CosNotifyChannelAdmin::SupplierAdmin_var admin = consumerProxy->MyAdmin();
    CosNotifyChannelAdmin::EventChannel_var sender = admin->MyChannel();
    EXPECT_TRUE(sender->_is_equivalent(handed.in()));
}

// There are four cases, one per accessor: two on the session, one on the project set and one on
// the user profile.
INSTANTIATE_TEST_SUITE_P(
    Fields, HandedOutChannelTest,
    testing::Values(HandedOut{"SessionEvtChannel", "sessionChannel",
                              [] { return served<EpSession::Session>("session")->evtChannel(); }},
                    HandedOut{"SessionCursorChannel", "cursorChannel",
                              [] { return served<EpSession::Session>("session")->cursorChannel(); }},
                    HandedOut{"ProjectSetChannel", "setChannel",
                              [] { return served<EpProject::ProjectSet>("projectSet")->dataStoreEventChannel(); }},
                    HandedOut{"UserChannel", "userChannel",
                              [] { return served<EpUser::UserProfile>("profile")->userChannel(); }}),
    caseName<HandedOut>);

TEST_F(EventChannelTest, FansOutEveryEventToEveryConsumerInOrderUnchanged)
{
    Hosted first;
    Hosted second;
    // `elsewhere` is connected to cursorChannel while all pushes go to sessionChannel.
    Hosted elsewhere; // on another channel: hears nothing
    auto firstProxy = connect(first);
    auto secondProxy = connect(second);
    auto otherProxy = connect(elsewhere, "cursorChannel");
    // Without an argument, connectedSupplier uses sessionChannel, which is where `first` and
    // `second` listen.
    auto sender = connectedSupplier();

    CosNotification::StructuredEvent sent = event("ExplorationProduction", "POINT_OF_INTEREST", "poi-1");
    sent.header.variable_header.length(2);
    sent.header.variable_header[0].name = "Sender";
    // The Sender entry holds an object reference and UserID holds a Long. The checks below extract
    // each one with its own type, so a change of type on the way would fail the test.
    sent.header.variable_header[0].value <<= channel().in();
    sent.header.variable_header[1].name = "UserID";
    sent.header.variable_header[1].value <<= static_cast<CORBA::Long>(42);
    sent.filterable_data.length(1);
    sent.filterable_data[0].name = "x";
    sent.filterable_data[0].value <<= 1.5;
    sender->push_structured_event(sent);
    sender->push_structured_event(event("ExplorationProduction", "DATA_CHANGED", "two"));
    sender->push_structured_event(event("ExplorationProduction", "DATA_CHANGED", "three"));

    // `first` is awaited before `second`. By the time `second` is checked its events have usually
    // arrived, but it still gets its own five seconds.
    for (Hosted *consumer : {&first, &second}) {
        auto received = consumer->await(3);
        ASSERT_EQ(3u, received.size());
        EXPECT_STREQ("poi-1", received[0].header.fixed_header.event_name.in());
        EXPECT_STREQ("POINT_OF_INTEREST", received[0].header.fixed_header.event_type.type_name.in());
        ASSERT_EQ(2u, received[0].header.variable_header.length());
        CORBA::Object_var senderChannel;
        // to_object extracts any object reference, whatever its interface type, into
        // senderChannel.
        ASSERT_TRUE(received[0].header.variable_header[0].value >>= CORBA::Any::to_object(senderChannel.out()));
        EXPECT_TRUE(senderChannel->_is_equivalent(channel().in()));
        CORBA::Long user = 0;
        ASSERT_TRUE(received[0].header.variable_header[1].value >>= user);
        EXPECT_EQ(42, user);
        CORBA::Double x = 0;
        ASSERT_TRUE(received[0].filterable_data[0].value >>= x);
        EXPECT_EQ(1.5, x);
        EXPECT_STREQ("two", received[1].header.fixed_header.event_name.in());
        EXPECT_STREQ("three", received[2].header.fixed_header.event_name.in());
    }
    // This check runs only after both session consumers hold all three events.
    EXPECT_TRUE(elsewhere.received().empty());

    auto pushes = journalOf(control_.in(), "", "push_structured_event");
    ASSERT_EQ(3u, pushes.size());
    // Only the first push is compared in full. Its proxy argument is copied from the entry itself
    // because the part after the prefix varies, and that prefix is checked separately below. The
    // header argument is the variable-header names joined by commas, in order.
    EXPECT_EQ((NamedArguments{{"proxy", argument(pushes[0], "proxy")},
                              {"domain", "ExplorationProduction"},
                              {"type", "POINT_OF_INTEREST"},
                              {"event", "poi-1"},
                              {"header", "Sender,UserID"}}),
              namedArguments(pushes[0]));
    // rfind(prefix, 0) returns 0 only when the string starts with the prefix; otherwise it returns
    // npos, which fails the comparison.
    EXPECT_EQ(0u, argument(pushes[0], "proxy").rfind("sessionChannel/proxyConsumer/", 0));
}

// The control injects what no sender would build; when pushEvent returns,
// every connected consumer has it.
TEST_F(EventChannelTest, ControlInjectsRawEventsToEveryConsumer)
{
    Hosted first;
    Hosted second;
    auto firstProxy = connect(first);
    auto secondProxy = connect(second);

    // The domain has a trailing space, the event name is empty, and the header name is misspelled
    // with a string where a channel would be. All of it must reach the consumers unchanged.
    CosNotification::StructuredEvent malformed = event("ExplorationProduction ", "CURSOR_LOCATION", "");
    malformed.header.variable_header.length(1);
    malformed.header.variable_header[0].name = "Sendr";
    malformed.header.variable_header[0].value <<= "not a channel";
    control_->pushEvent("sessionChannel", holding(malformed));

    for (Hosted *consumer : {&first, &second}) {
        // received() is used without waiting because pushEvent has delivered before it returns.
        auto received = consumer->received();
        ASSERT_EQ(1u, received.size());
        EXPECT_STREQ("ExplorationProduction ", received[0].header.fixed_header.event_type.domain_name.in());
        ASSERT_EQ(1u, received[0].header.variable_header.length());
        EXPECT_STREQ("Sendr", received[0].header.variable_header[0].name.in());
        const char *text = nullptr;
        ASSERT_TRUE(received[0].header.variable_header[0].value >>= text);
        EXPECT_STREQ("not a channel", text);
    }

    CORBA::Any notAnEvent;
    notAnEvent <<= static_cast<CORBA::Long>(3);
    // An Any that holds no StructuredEvent is rejected with BAD_PARAM, and nothing is delivered.
    EXPECT_THROW(control_->pushEvent("sessionChannel", notAnEvent), CORBA::BAD_PARAM);
}

// Before anyone asked the channel for an admin, it takes no pushed events.
TEST_F(EventChannelTest, TakesControlEventsOnceAsked)
{
    // Before any admin exists the channel raises NO_IMPLEMENT. After default_consumer_admin the
    // same push is accepted, even with no consumer connected to hear it.
    EXPECT_THROW(control_->pushEvent("userChannel", holding(event("a", "b", "c"))), CORBA::NO_IMPLEMENT);
    CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel("userChannel")->default_consumer_admin();
    control_->pushEvent("userChannel", holding(event("a", "b", "c")));
}

TEST_F(EventChannelTest, DisconnectedConsumersHearNothingMore)
{
    Hosted staying;
    Hosted leaving;
    auto stayingProxy = connect(staying);
    auto leavingProxy = connect(leaving);
    // This push is heard by both consumers.
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "before")));

    leavingProxy->disconnect_structured_push_supplier();
    // A second disconnect finds the proxy gone and raises OBJECT_NOT_EXIST.
    EXPECT_THROW(leavingProxy->disconnect_structured_push_supplier(), CORBA::OBJECT_NOT_EXIST);
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "after")));

    // `staying` holds "before" and "after"; `leaving` holds only "before".
    EXPECT_EQ(2u, staying.received().size());
    ASSERT_EQ(1u, leaving.received().size());
    EXPECT_STREQ("before", leaving.received()[0].header.fixed_header.event_name.in());
}

// A consumer that has gone away is dropped; the others go on receiving.
TEST_F(EventChannelTest, AGoneConsumerHoldsUpNobody)
{
    Hosted gone;
    Hosted staying;
    auto goneProxy = connect(gone);
    auto stayingProxy = connect(staying);
    // The proxy still lists `gone` as connected, but its object no longer exists. Both pushes must
    // still return normally and reach `staying`. The destructor's later deactivate then does
    // nothing.
    gone.deactivate();
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "1")));
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "2")));
    EXPECT_EQ(2u, staying.received().size());
    EXPECT_TRUE(gone.received().empty());
}

TEST_F(EventChannelTest, RefusesWhatAChannelRefuses)
{
    Hosted consumer;
    auto proxy = connect(consumer);
    // A second connect on a connected proxy supplier is refused with AlreadyConnected.
    EXPECT_THROW(proxy->connect_structured_push_consumer(consumer.reference()), CosEventChannelAdmin::AlreadyConnected);
    // A new proxy supplier refuses a nil consumer with BAD_PARAM, whereas connectedSupplier shows
    // that a nil supplier is accepted.
    EXPECT_THROW(proxySupplier()->connect_structured_push_consumer(CosNotifyComm::StructuredPushConsumer::_nil()),
                 CORBA::BAD_PARAM);

    auto unconnected = proxyConsumer();
    // A proxy consumer that was never connected raises Disconnected on a push.
    EXPECT_THROW(unconnected->push_structured_event(event("ExplorationProduction", "T", "")),
                 CosEventComm::Disconnected);
    auto sender = connectedSupplier();
    EXPECT_THROW(sender->connect_structured_push_supplier(CosNotifyComm::StructuredPushSupplier::_nil()),
                 CosEventChannelAdmin::AlreadyConnected);
    sender->disconnect_structured_push_consumer();
    // After its own disconnect the proxy no longer exists, so a push raises OBJECT_NOT_EXIST
    // rather than Disconnected.
    EXPECT_THROW(sender->push_structured_event(event("ExplorationProduction", "T", "")), CORBA::OBJECT_NOT_EXIST);

    CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel()->default_consumer_admin();
    CosNotifyChannelAdmin::ProxyID id = 0;
    // The consumer admin hands out only STRUCTURED_EVENT proxies; ANY_EVENT is BAD_PARAM. The var
    // is declared inside the macro so that an unexpected proxy would still be released.
    EXPECT_THROW(CosNotifyChannelAdmin::ProxySupplier_var any =
                     admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::ANY_EVENT, id),
                 CORBA::BAD_PARAM);
    // None of the refused calls delivered anything to the one connected consumer.
    EXPECT_TRUE(consumer.received().empty());
}

// Subscriptions are journaled, not used to filter; admins and proxies show
// under their labels.
TEST_F(EventChannelTest, JournalsSubscriptionsUnderTheProxysLabel)
{
    Hosted consumer;
    auto proxy = connect(consumer);
    CosNotification::EventTypeSeq added;
    added.length(2);
    added[0].domain_name = "ExplorationProduction";
    added[0].type_name = "CURSOR_LOCATION";
    added[1].domain_name = "ExplorationProduction";
    added[1].type_name = "DATA_CHANGED";
    // An empty removed sequence is journaled as the empty string.
    proxy->subscription_change(added, CosNotification::EventTypeSeq());

    auto changes = journalOf(control_.in(), "", "subscription_change");
    ASSERT_EQ(1u, changes.size());
    // Each added event type is journaled as domain/type, and the entries are joined by commas in
    // order.
    EXPECT_EQ("ExplorationProduction/CURSOR_LOCATION,ExplorationProduction/DATA_CHANGED",
              argument(changes[0], "added"));
    EXPECT_EQ("", argument(changes[0], "removed"));
    EXPECT_EQ(0u, argument(changes[0], "proxy").rfind("sessionChannel/proxySupplier/", 0));

    // GRID_SELECTION was never subscribed to, yet it is delivered, because subscriptions are only
    // journaled.
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "GRID_SELECTION", "")));
    EXPECT_EQ(1u, consumer.received().size());
}

// Consumers and suppliers come and go on eight threads while events flow:
// each consumer hears at least what was sent while it was connected.
TEST_F(EventChannelTest, ConnectsAndDisconnectsOnManyThreadsAtOnce)
{
    Hosted listening;
    auto listeningProxy = connect(listening);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the counts need no lock.
    std::vector<int> heard(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                Hosted consumer;
                auto proxy = connect(consumer);
                auto sender = connectedSupplier();
                // Each round pushes one event and then waits, through await(1), for any event on
                // the new consumer. A concurrent control event also satisfies the wait.
                sender->push_structured_event(event("ExplorationProduction", "T", "x"));
                heard[t] += consumer.await(1).empty() ? 0 : 1;
                // The sender is disconnected before the round's proxy, and both are disconnected
                // before the round's Hosted is destroyed.
                sender->disconnect_structured_push_consumer();
                proxy->disconnect_structured_push_supplier();
            }
        });
    }
    // The twenty control pushes come from the main thread while the eight threads run.
    for (int i = 0; i < 20; ++i)
        control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "control")));
    for (auto &thread : threads)
        thread.join();
    // 8 threads × 10 rounds: every round's consumer must have heard something.
    EXPECT_EQ(std::vector<int>(8, 10), heard);
    // `listening` stays connected throughout, so it hears 8 × 10 thread pushes plus 20 control
    // pushes, 100 in all.
    EXPECT_EQ(100u, listening.await(100).size());
}

// A reload ends every admin and proxy of the old channel.
TEST_F(EventChannelTest, ReloadEndsAdminsAndProxies)
{
    Hosted consumer;
    auto proxy = connect(consumer);
    // The admin is obtained before the reload so the test can show that the reload ends it too.
    CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel()->default_consumer_admin();
    control_->reloadFixture();
    EXPECT_THROW(proxy->disconnect_structured_push_supplier(), CORBA::OBJECT_NOT_EXIST);
    CosNotifyChannelAdmin::ProxyID id = 0;
    // The old admin no longer exists, so it can no longer hand out proxies.
    EXPECT_THROW(CosNotifyChannelAdmin::ProxySupplier_var again =
                     admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, id),
                 CORBA::OBJECT_NOT_EXIST);
    // The new channel works.
    Hosted fresh;
    auto freshProxy = connect(fresh);
    control_->pushEvent("sessionChannel", holding(event("ExplorationProduction", "T", "")));
    // `consumer` was connected only to the old channel and was sent nothing before the reload, so
    // it stays empty while `fresh` gets the one push.
    EXPECT_EQ(1u, fresh.received().size());
    EXPECT_TRUE(consumer.received().empty());
}

} // namespace event_channel_test
} // namespace
} // namespace qvl_idl_test
