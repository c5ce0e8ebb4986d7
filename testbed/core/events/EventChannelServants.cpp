// Kind "EventChannel": a small structured-push notification channel, the
// kind that sessions (evtChannel, cursorChannel), project sets
// (dataStoreEventChannel) and user profiles (userChannel) name. No fields.
//
// The channel hands out one default consumer admin and one default supplier
// admin (id 0 each); they give structured push proxies and nothing else
// (obtain_notification_push_supplier / _push_consumer with
// STRUCTURED_EVENT; any other client type is BAD_PARAM). Every event pushed
// into a connected proxy consumer goes to every connected proxy supplier's
// consumer, the sender's own included, in the order pushed. There are no
// filters and no QoS: a subscription_change is journaled ("added",
// "removed": "domain/type,..."), never used to filter; the consumers match
// types themselves. What a channel does not need answers NO_IMPLEMENT.
//
// Delivery is asynchronous, one thread per connected consumer, as a real
// channel does it: a push into a proxy consumer returns at once, and a
// consumer that blocks or fails holds up nobody else. A consumer that is
// gone (OBJECT_NOT_EXIST, CosEventComm::Disconnected) is dropped; any other
// failure only loses it that one event.
//
// Admins and proxies have no name: their requests show in the journal with
// an empty target and carry their label as the argument "admin" or
// "proxy" ("<channel>/consumerAdmin/<n>", "<channel>/proxySupplier/<n>"...).
// A push into a proxy consumer records "domain", "type", "event" (the
// event name) and "header" (the variable header's entry names, "a,b,c").
// Ending a proxy (its disconnect) again raises OBJECT_NOT_EXIST; pushing
// into a proxy consumer before its connect or after its disconnect raises
// CosEventComm::Disconnected; connecting twice raises AlreadyConnected.
//
// The control's pushEvent hands the channel an any holding a
// CosNotification::StructuredEvent (BAD_PARAM for anything else), sent as
// it is, however malformed: the way to inject events no library sender
// would build. It returns once every consumer connected at that moment has
// taken the event (or ten seconds have passed). The channel takes pushed
// events once any of its operations has been called (before, the push
// fails with NO_IMPLEMENT).
//
// A reload ends every admin and proxy of the old channels and stops their
// delivery.
#include "Fixture.h"
#include "Observed.h"
#include "ServantSupport.h"

#include <CosNotifyChannelAdmin.hh>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvl_testbed {
namespace {

// What none of the testbed's channel objects supports: QoS and filters.
#define QVL_TESTBED_NO_QOS_OR_FILTERS                                                                                  \
    CosNotification::QoSProperties *get_qos() override                                                                 \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    void set_qos(const CosNotification::QoSProperties &) override                                                      \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    void validate_qos(const CosNotification::QoSProperties &, CosNotification::NamedPropertyRangeSeq_out) override     \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    CosNotifyFilter::FilterID add_filter(CosNotifyFilter::Filter_ptr) override                                         \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    void remove_filter(CosNotifyFilter::FilterID) override                                                             \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    CosNotifyFilter::Filter_ptr get_filter(CosNotifyFilter::FilterID) override                                         \
    {                                                                                                                  \
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);                                                             \
    }                                                                                                                  \
    CosNotifyFilter::FilterIDSeq *get_all_filters() override                                                           \
    {                                                                                                                  \
        return new CosNotifyFilter::FilterIDSeq;                                                                       \
    }                                                                                                                  \
    void remove_all_filters() override {}

[[noreturn]] void notImplemented()
{
    throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
}

// "domain/type,domain/type": how the journal lists event types.
std::string typesText(const CosNotification::EventTypeSeq &types)
{
    std::string text;
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        if (i != 0)
            text += ",";
        text += std::string(types[i].domain_name.in()) + "/" + types[i].type_name.in();
    }
    return text;
}

// One connected consumer and the thread that delivers to it, in order.
class Outlet {
public:
    explicit Outlet(CosNotifyComm::StructuredPushConsumer_ptr consumer)
        : consumer_(CosNotifyComm::StructuredPushConsumer::_duplicate(consumer))
    {
        thread_ = std::thread([this] { run(); });
    }
    Outlet(const Outlet &) = delete;
    Outlet &operator=(const Outlet &) = delete;
    ~Outlet()
    {
        stop();
        if (thread_.joinable())
            thread_.join();
    }

    // The number of events queued so far, this one included.
    unsigned long enqueue(const CosNotification::StructuredEvent &event)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopping_)
            queue_.push_back(event);
        ++queued_;
        changed_.notify_all();
        return queued_;
    }

    // Waits until `count` events have been delivered (or dropped), at most
    // until `deadline`.
    void awaitDelivered(unsigned long count, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return done_ >= count || finished_; });
    }

    // Asks the thread to end after the event it is delivering; never waits
    // for it, since that delivery may wait for the caller.
    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }

    bool finished()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                break;
            CosNotification::StructuredEvent event = queue_.front();
            queue_.pop_front();
            lock.unlock();
            bool gone = false;
            try {
                consumer_->push_structured_event(event);
            } catch (const CORBA::OBJECT_NOT_EXIST &) {
                gone = true;
            } catch (const CosEventComm::Disconnected &) {
                gone = true;
            } catch (const CORBA::Exception &) {
                // Failing: it misses this event and stays connected.
            }
            lock.lock();
            ++done_;
            if (gone)
                stopping_ = true;
            changed_.notify_all();
        }
        finished_ = true;
        done_ = queued_;
        queue_.clear();
        changed_.notify_all();
    }

    const CosNotifyComm::StructuredPushConsumer_var consumer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CosNotification::StructuredEvent> queue_;
    unsigned long queued_ = 0;
    unsigned long done_ = 0;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

class Channel;
class Handed;
std::mutex channelsMutex;
std::list<std::weak_ptr<Channel>> channels; // live ones, for reloads

// The state of one channel, shared by its servant, its admins and its
// proxies.
class Channel : public std::enable_shared_from_this<Channel> {
public:
    Channel(Testbed &testbed, std::string name) : testbed_(testbed), name_(std::move(name)) {}
    ~Channel() { shutDown(); }

    static std::shared_ptr<Channel> make(Testbed &testbed, const std::string &name)
    {
        auto channel = std::make_shared<Channel>(testbed, name);
        std::lock_guard<std::mutex> lock(channelsMutex);
        channels.remove_if([](const std::weak_ptr<Channel> &c) { return c.expired(); });
        channels.push_back(channel);
        return channel;
    }

    Testbed &testbed() const { return testbed_; }
    const std::string &name() const { return name_; }

    CosNotifyChannelAdmin::EventChannel_ptr reference() const
    {
        return servedUnchecked<CosNotifyChannelAdmin::EventChannel>(testbed_, name_);
    }

    // Lets the control push to this channel; from its first request on,
    // when it has its name.
    void takeControlEvents()
    {
        std::call_once(sinkSet_, [&] {
            std::weak_ptr<Channel> self = shared_from_this();
            testbed_.setEventSink(name_, [self](const CORBA::Any &any) {
                const CosNotification::StructuredEvent *event = nullptr;
                if (!(any >>= event))
                    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
                if (auto channel = self.lock())
                    channel->deliver(*event, true);
            });
        });
    }

    CosNotifyChannelAdmin::ConsumerAdmin_ptr consumerAdmin();
    CosNotifyChannelAdmin::SupplierAdmin_ptr supplierAdmin();

    // Adds a consumer; its number identifies it to disconnect.
    unsigned long connect(CosNotifyComm::StructuredPushConsumer_ptr consumer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reapRetired();
        const unsigned long number = nextOutlet_++;
        if (!closed_)
            outlets_[number] = std::make_shared<Outlet>(consumer);
        return number;
    }

    void disconnect(unsigned long number)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = outlets_.find(number);
        if (found == outlets_.end())
            return;
        found->second->stop();
        retired_.push_back(found->second);
        outlets_.erase(found);
    }

    // Fans the event out to every consumer connected now; `wait`: until
    // they have taken it.
    void deliver(const CosNotification::StructuredEvent &event, bool wait)
    {
        std::vector<std::pair<std::shared_ptr<Outlet>, unsigned long>> sent;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto &outlet : outlets_)
                sent.emplace_back(outlet.second, outlet.second->enqueue(event));
        }
        if (!wait)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (auto &outlet : sent)
            outlet.first->awaitDelivered(outlet.second, deadline);
    }

    // The admins and proxies handed out, ended when the channel goes.
    void handedOut(Handed *object)
    {
        std::lock_guard<std::recursive_mutex> lock(handedMutex_);
        handedOut_.push_back(object);
    }
    void forget(Handed *object)
    {
        std::lock_guard<std::recursive_mutex> lock(handedMutex_);
        handedOut_.remove(object);
    }

    // Ends every admin and proxy and stops every delivery.
    void shutDown();

    CosNotifyChannelAdmin::ProxyID nextProxyId() { return nextProxyId_++; }

private:
    // Under mutex_: lets go of disconnected consumers whose thread ended.
    void reapRetired()
    {
        retired_.remove_if([](const std::shared_ptr<Outlet> &outlet) { return outlet->finished(); });
    }

    Testbed &testbed_;
    const std::string name_;
    std::once_flag sinkSet_;
    std::mutex adminMutex_; // the admins
    std::atomic<bool> closed_{false};
    CosNotifyChannelAdmin::ConsumerAdmin_var consumerAdmin_;
    CosNotifyChannelAdmin::SupplierAdmin_var supplierAdmin_;
    std::mutex mutex_; // the consumers
    std::map<unsigned long, std::shared_ptr<Outlet>> outlets_;
    std::list<std::shared_ptr<Outlet>> retired_;
    unsigned long nextOutlet_ = 1;
    std::atomic<CosNotifyChannelAdmin::ProxyID> nextProxyId_{1};
    // Recursive: ending an object may destroy it on this very thread, and
    // its destructor forgets it here.
    std::recursive_mutex handedMutex_;
    std::list<Handed *> handedOut_;
};

// An admin or proxy: a transient object that the channel ends on a reload.
class Handed : public TransientObject {
public:
    Handed(const char *role, const char *what, std::shared_ptr<Channel> channel)
        : TransientObject(role, transientLabel(channel->name(), what)), channel_(std::move(channel))
    {
        channel_->handedOut(this);
    }
    virtual ~Handed() { channel_->forget(this); }

    // Ends the object if it is still active. Ending may destroy it at
    // once: nothing of it is touched afterwards.
    void close()
    {
        closed();
        try {
            end();
        } catch (const CORBA::Exception &) {
            // Ended already.
        }
    }

protected:
    // What else goes with the object (its consumer's delivery).
    virtual void closed() {}

    const std::shared_ptr<Channel> channel_;
};

// Locks, each taken only after those before it: adminMutex_,
// handedMutex_, a proxy's own mutex, mutex_.
void Channel::shutDown()
{
    {
        std::lock_guard<std::mutex> lock(adminMutex_);
        closed_ = true;
        consumerAdmin_ = CosNotifyChannelAdmin::ConsumerAdmin::_nil();
        supplierAdmin_ = CosNotifyChannelAdmin::SupplierAdmin::_nil();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(handedMutex_);
        while (!handedOut_.empty()) {
            Handed *object = handedOut_.front();
            handedOut_.pop_front();
            object->close();
        }
    }
    std::map<unsigned long, std::shared_ptr<Outlet>> outlets;
    std::list<std::shared_ptr<Outlet>> retired;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outlets.swap(outlets_);
        retired.swap(retired_);
    }
    for (auto &outlet : outlets)
        outlet.second->stop();
    // The outlets go here, their threads joined.
}

// The proxy that pushes the channel's events to one consumer.
class ProxySupplier : public Observed<POA_CosNotifyChannelAdmin::StructuredProxyPushSupplier>, public Handed {
public:
    ProxySupplier(std::shared_ptr<Channel> channel, CosNotifyChannelAdmin::ConsumerAdmin_ptr admin)
        : Handed("proxy", "proxySupplier", std::move(channel)),
          admin_(CosNotifyChannelAdmin::ConsumerAdmin::_duplicate(admin))
    {
    }

    void connect_structured_push_consumer(CosNotifyComm::StructuredPushConsumer_ptr consumer) override
    {
        noteLabel();
        note("consumer", CORBA::is_nil(consumer) ? "nil" : "set");
        if (CORBA::is_nil(consumer))
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        std::lock_guard<std::mutex> lock(mutex_);
        if (connected_)
            throw CosEventChannelAdmin::AlreadyConnected();
        outlet_ = channel_->connect(consumer);
        connected_ = true;
    }

    void disconnect_structured_push_supplier() override
    {
        end();
        closed();
    }

    void subscription_change(const CosNotification::EventTypeSeq &added,
                             const CosNotification::EventTypeSeq &removed) override
    {
        noteLabel();
        note("added", typesText(added));
        note("removed", typesText(removed));
    }

    CosNotifyChannelAdmin::ProxyType MyType() override { return CosNotifyChannelAdmin::PUSH_STRUCTURED; }
    CosNotifyChannelAdmin::ConsumerAdmin_ptr MyAdmin() override
    {
        return CosNotifyChannelAdmin::ConsumerAdmin::_duplicate(admin_.in());
    }
    CosNotifyFilter::MappingFilter_ptr priority_filter() override { return CosNotifyFilter::MappingFilter::_nil(); }
    void priority_filter(CosNotifyFilter::MappingFilter_ptr) override { notImplemented(); }
    CosNotifyFilter::MappingFilter_ptr lifetime_filter() override { return CosNotifyFilter::MappingFilter::_nil(); }
    void lifetime_filter(CosNotifyFilter::MappingFilter_ptr) override { notImplemented(); }
    CosNotification::EventTypeSeq *obtain_offered_types(CosNotifyChannelAdmin::ObtainInfoMode) override
    {
        return new CosNotification::EventTypeSeq;
    }
    void validate_event_qos(const CosNotification::QoSProperties &, CosNotification::NamedPropertyRangeSeq_out) override
    {
        notImplemented();
    }
    void suspend_connection() override { notImplemented(); }
    void resume_connection() override { notImplemented(); }
    QVL_TESTBED_NO_QOS_OR_FILTERS

protected:
    void closed() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connected_)
            channel_->disconnect(outlet_);
        connected_ = false;
    }

private:
    const CosNotifyChannelAdmin::ConsumerAdmin_var admin_;
    std::mutex mutex_;
    bool connected_ = false;
    unsigned long outlet_ = 0;
};

// The proxy that takes one supplier's events into the channel.
class ProxyConsumer : public Observed<POA_CosNotifyChannelAdmin::StructuredProxyPushConsumer>, public Handed {
public:
    ProxyConsumer(std::shared_ptr<Channel> channel, CosNotifyChannelAdmin::SupplierAdmin_ptr admin)
        : Handed("proxy", "proxyConsumer", std::move(channel)),
          admin_(CosNotifyChannelAdmin::SupplierAdmin::_duplicate(admin))
    {
    }

    // A nil supplier is allowed: it only forgoes being told of the end.
    void connect_structured_push_supplier(CosNotifyComm::StructuredPushSupplier_ptr supplier) override
    {
        noteLabel();
        note("supplier", CORBA::is_nil(supplier) ? "nil" : "set");
        if (connected_.exchange(true))
            throw CosEventChannelAdmin::AlreadyConnected();
    }

    void push_structured_event(const CosNotification::StructuredEvent &event) override
    {
        noteLabel();
        note("domain", event.header.fixed_header.event_type.domain_name.in());
        note("type", event.header.fixed_header.event_type.type_name.in());
        note("event", event.header.fixed_header.event_name.in());
        std::string header;
        for (CORBA::ULong i = 0; i < event.header.variable_header.length(); ++i)
            header += (i == 0 ? "" : ",") + std::string(event.header.variable_header[i].name.in());
        note("header", header);
        if (!connected_)
            throw CosEventComm::Disconnected();
        channel_->deliver(event, false);
    }

    void disconnect_structured_push_consumer() override
    {
        end();
        connected_ = false;
    }

    void offer_change(const CosNotification::EventTypeSeq &added, const CosNotification::EventTypeSeq &removed) override
    {
        noteLabel();
        note("added", typesText(added));
        note("removed", typesText(removed));
    }

    CosNotifyChannelAdmin::ProxyType MyType() override { return CosNotifyChannelAdmin::PUSH_STRUCTURED; }
    CosNotifyChannelAdmin::SupplierAdmin_ptr MyAdmin() override
    {
        return CosNotifyChannelAdmin::SupplierAdmin::_duplicate(admin_.in());
    }
    CosNotification::EventTypeSeq *obtain_subscription_types(CosNotifyChannelAdmin::ObtainInfoMode) override
    {
        return new CosNotification::EventTypeSeq;
    }
    void validate_event_qos(const CosNotification::QoSProperties &, CosNotification::NamedPropertyRangeSeq_out) override
    {
        notImplemented();
    }
    QVL_TESTBED_NO_QOS_OR_FILTERS

protected:
    void closed() override { connected_ = false; }

private:
    const CosNotifyChannelAdmin::SupplierAdmin_var admin_;
    std::atomic<bool> connected_{false};
};

// The channel's default consumer admin (id 0).
class ConsumerAdmin : public Observed<POA_CosNotifyChannelAdmin::ConsumerAdmin>, public Handed {
public:
    explicit ConsumerAdmin(std::shared_ptr<Channel> channel) : Handed("admin", "consumerAdmin", std::move(channel)) {}

    // Set once activated: the proxies' MyAdmin.
    void setSelf(CosNotifyChannelAdmin::ConsumerAdmin_ptr self)
    {
        self_ = CosNotifyChannelAdmin::ConsumerAdmin::_duplicate(self);
    }

    CosNotifyChannelAdmin::ProxySupplier_ptr
    obtain_notification_push_supplier(CosNotifyChannelAdmin::ClientType type,
                                      CosNotifyChannelAdmin::ProxyID &id) override
    {
        noteLabel();
        note("clientType", std::to_string(static_cast<int>(type)));
        if (type != CosNotifyChannelAdmin::STRUCTURED_EVENT)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        id = channel_->nextProxyId();
        return activateTransient<CosNotifyChannelAdmin::ProxySupplier>(new ProxySupplier(channel_, self_.in()));
    }

    CosNotifyChannelAdmin::AdminID MyID() override { return 0; }
    CosNotifyChannelAdmin::EventChannel_ptr MyChannel() override { return channel_->reference(); }
    CosNotifyChannelAdmin::InterFilterGroupOperator MyOperator() override { return CosNotifyChannelAdmin::AND_OP; }
    CosNotifyFilter::MappingFilter_ptr priority_filter() override { return CosNotifyFilter::MappingFilter::_nil(); }
    void priority_filter(CosNotifyFilter::MappingFilter_ptr) override { notImplemented(); }
    CosNotifyFilter::MappingFilter_ptr lifetime_filter() override { return CosNotifyFilter::MappingFilter::_nil(); }
    void lifetime_filter(CosNotifyFilter::MappingFilter_ptr) override { notImplemented(); }
    CosNotifyChannelAdmin::ProxyIDSeq *pull_suppliers() override { notImplemented(); }
    CosNotifyChannelAdmin::ProxyIDSeq *push_suppliers() override { notImplemented(); }
    CosNotifyChannelAdmin::ProxySupplier_ptr get_proxy_supplier(CosNotifyChannelAdmin::ProxyID) override
    {
        notImplemented();
    }
    CosNotifyChannelAdmin::ProxySupplier_ptr
    obtain_notification_pull_supplier(CosNotifyChannelAdmin::ClientType, CosNotifyChannelAdmin::ProxyID &) override
    {
        notImplemented();
    }
    void destroy() override { notImplemented(); }
    void subscription_change(const CosNotification::EventTypeSeq &added,
                             const CosNotification::EventTypeSeq &removed) override
    {
        noteLabel();
        note("added", typesText(added));
        note("removed", typesText(removed));
    }
    CosEventChannelAdmin::ProxyPushSupplier_ptr obtain_push_supplier() override { notImplemented(); }
    CosEventChannelAdmin::ProxyPullSupplier_ptr obtain_pull_supplier() override { notImplemented(); }
    QVL_TESTBED_NO_QOS_OR_FILTERS

private:
    CosNotifyChannelAdmin::ConsumerAdmin_var self_;
};

// The channel's default supplier admin (id 0).
class SupplierAdmin : public Observed<POA_CosNotifyChannelAdmin::SupplierAdmin>, public Handed {
public:
    explicit SupplierAdmin(std::shared_ptr<Channel> channel) : Handed("admin", "supplierAdmin", std::move(channel)) {}

    void setSelf(CosNotifyChannelAdmin::SupplierAdmin_ptr self)
    {
        self_ = CosNotifyChannelAdmin::SupplierAdmin::_duplicate(self);
    }

    CosNotifyChannelAdmin::ProxyConsumer_ptr
    obtain_notification_push_consumer(CosNotifyChannelAdmin::ClientType type,
                                      CosNotifyChannelAdmin::ProxyID &id) override
    {
        noteLabel();
        note("clientType", std::to_string(static_cast<int>(type)));
        if (type != CosNotifyChannelAdmin::STRUCTURED_EVENT)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        id = channel_->nextProxyId();
        return activateTransient<CosNotifyChannelAdmin::ProxyConsumer>(new ProxyConsumer(channel_, self_.in()));
    }

    CosNotifyChannelAdmin::AdminID MyID() override { return 0; }
    CosNotifyChannelAdmin::EventChannel_ptr MyChannel() override
    {
        noteLabel();
        return channel_->reference();
    }
    CosNotifyChannelAdmin::InterFilterGroupOperator MyOperator() override { return CosNotifyChannelAdmin::AND_OP; }
    CosNotifyChannelAdmin::ProxyIDSeq *pull_consumers() override { notImplemented(); }
    CosNotifyChannelAdmin::ProxyIDSeq *push_consumers() override { notImplemented(); }
    CosNotifyChannelAdmin::ProxyConsumer_ptr get_proxy_consumer(CosNotifyChannelAdmin::ProxyID) override
    {
        notImplemented();
    }
    CosNotifyChannelAdmin::ProxyConsumer_ptr
    obtain_notification_pull_consumer(CosNotifyChannelAdmin::ClientType, CosNotifyChannelAdmin::ProxyID &) override
    {
        notImplemented();
    }
    void destroy() override { notImplemented(); }
    void offer_change(const CosNotification::EventTypeSeq &added, const CosNotification::EventTypeSeq &removed) override
    {
        noteLabel();
        note("added", typesText(added));
        note("removed", typesText(removed));
    }
    CosEventChannelAdmin::ProxyPushConsumer_ptr obtain_push_consumer() override { notImplemented(); }
    CosEventChannelAdmin::ProxyPullConsumer_ptr obtain_pull_consumer() override { notImplemented(); }
    QVL_TESTBED_NO_QOS_OR_FILTERS

private:
    CosNotifyChannelAdmin::SupplierAdmin_var self_;
};

CosNotifyChannelAdmin::ConsumerAdmin_ptr Channel::consumerAdmin()
{
    std::lock_guard<std::mutex> lock(adminMutex_);
    if (closed_)
        throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
    if (CORBA::is_nil(consumerAdmin_.in())) {
        auto admin = new ConsumerAdmin(shared_from_this());
        consumerAdmin_ = activateTransient<CosNotifyChannelAdmin::ConsumerAdmin>(admin);
        admin->setSelf(consumerAdmin_.in());
    }
    return CosNotifyChannelAdmin::ConsumerAdmin::_duplicate(consumerAdmin_.in());
}

CosNotifyChannelAdmin::SupplierAdmin_ptr Channel::supplierAdmin()
{
    std::lock_guard<std::mutex> lock(adminMutex_);
    if (closed_)
        throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
    if (CORBA::is_nil(supplierAdmin_.in())) {
        auto admin = new SupplierAdmin(shared_from_this());
        supplierAdmin_ = activateTransient<CosNotifyChannelAdmin::SupplierAdmin>(admin);
        admin->setSelf(supplierAdmin_.in());
    }
    return CosNotifyChannelAdmin::SupplierAdmin::_duplicate(supplierAdmin_.in());
}

// The channel object itself, named in the fixture.
class ChannelServant : public Observed<POA_CosNotifyChannelAdmin::EventChannel> {
public:
    ChannelServant(const nlohmann::json &entry, FixtureContext &context)
        : channel_(Channel::make(context.testbed(), entry.value("name", std::string())))
    {
    }

    CosNotifyChannelAdmin::ConsumerAdmin_ptr default_consumer_admin() override
    {
        channel_->takeControlEvents();
        return channel_->consumerAdmin();
    }
    CosNotifyChannelAdmin::SupplierAdmin_ptr default_supplier_admin() override
    {
        channel_->takeControlEvents();
        return channel_->supplierAdmin();
    }
    CosNotifyChannelAdmin::EventChannelFactory_ptr MyFactory() override
    {
        channel_->takeControlEvents();
        return CosNotifyChannelAdmin::EventChannelFactory::_nil();
    }
    CosNotifyFilter::FilterFactory_ptr default_filter_factory() override
    {
        return CosNotifyFilter::FilterFactory::_nil();
    }
    CosNotifyChannelAdmin::ConsumerAdmin_ptr new_for_consumers(CosNotifyChannelAdmin::InterFilterGroupOperator,
                                                               CosNotifyChannelAdmin::AdminID &) override
    {
        notImplemented();
    }
    CosNotifyChannelAdmin::SupplierAdmin_ptr new_for_suppliers(CosNotifyChannelAdmin::InterFilterGroupOperator,
                                                               CosNotifyChannelAdmin::AdminID &) override
    {
        notImplemented();
    }
    CosNotifyChannelAdmin::ConsumerAdmin_ptr get_consumeradmin(CosNotifyChannelAdmin::AdminID id) override
    {
        if (id != 0)
            throw CosNotifyChannelAdmin::AdminNotFound();
        return default_consumer_admin();
    }
    CosNotifyChannelAdmin::SupplierAdmin_ptr get_supplieradmin(CosNotifyChannelAdmin::AdminID id) override
    {
        if (id != 0)
            throw CosNotifyChannelAdmin::AdminNotFound();
        return default_supplier_admin();
    }
    CosNotifyChannelAdmin::AdminIDSeq *get_all_consumeradmins() override
    {
        auto ids = new CosNotifyChannelAdmin::AdminIDSeq(1);
        ids->length(1);
        (*ids)[0] = 0;
        return ids;
    }
    CosNotifyChannelAdmin::AdminIDSeq *get_all_supplieradmins() override { return get_all_consumeradmins(); }
    CosNotification::AdminProperties *get_admin() override { notImplemented(); }
    void set_admin(const CosNotification::AdminProperties &) override { notImplemented(); }
    CosEventChannelAdmin::ConsumerAdmin_ptr for_consumers() override { return default_consumer_admin(); }
    CosEventChannelAdmin::SupplierAdmin_ptr for_suppliers() override { return default_supplier_admin(); }
    void destroy() override { notImplemented(); }
    CosNotification::QoSProperties *get_qos() override { notImplemented(); }
    void set_qos(const CosNotification::QoSProperties &) override { notImplemented(); }
    void validate_qos(const CosNotification::QoSProperties &, CosNotification::NamedPropertyRangeSeq_out) override
    {
        notImplemented();
    }

private:
    const std::shared_ptr<Channel> channel_;
};

// A reload ends what the old channels handed out before the new ones
// come.
void shutDownChannels()
{
    std::list<std::shared_ptr<Channel>> live;
    {
        std::lock_guard<std::mutex> lock(channelsMutex);
        for (auto &channel : channels) {
            if (auto alive = channel.lock())
                live.push_back(alive);
        }
        channels.clear();
    }
    for (auto &channel : live)
        channel->shutDown();
}

const bool cleared = Testbed::onReload(shutDownChannels);
const bool eventChannelServantsRegistered = registerKind<ChannelServant>("EventChannel");

} // namespace
} // namespace qvl_testbed
