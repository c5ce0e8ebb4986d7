/*
 * Wraps a remote notification event channel and sets up, on first need, two sides: a consumer side
 * that delivers structured events to listeners and a producer side that sends them. Copies share
 * the consumer and producer helpers by share counts. Copy construction and assignment take a share
 * of the other object's helpers after dropping their own, and release drops both before releasing
 * the remote reference. addListener sets up the consumer side and send sets up the producer side,
 * while the remove, suspend and resume calls need the consumer already set up and throw otherwise.
 * A cache type remembers one channel for one owner object and holds a reference count on that
 * owner.
 */
#include <qvl/qvl_EventChannel.h>

#include "core/events/EventServants.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListener.h>

#include <CosNotifyChannelAdmin.hh>

#include <functional>
#include <utility>

namespace {

// Failure site used by checked, so a null stub is reported with the constructor's own text and
// location.
const qvl_failure::Site constructorSite{"Could not create an event channel object. ",
                                        "qvl_EventChannel::qvl_EventChannel constructor. "};

// Runs the null check inside the base-class initialiser, before qvl_RemoteObject is built from the
// stub, and returns the same stub when it is not null.
const qvl_RemoteStub &checked(const qvl_RemoteStub &stub)
{
    return qvl_failure::run(constructorSite, [&]() -> const qvl_RemoteStub & {
        return qvl_RemoteAccess::nonNull(stub,
                                         "Trying to instantiate an qvl_EventChannel object using a NULL pointer.");
    });
}

// Narrows the channel's base object to a notification EventChannel and throws if it is another
// interface; _retn hands the reference to the caller, who keeps it in a _var.
CosNotifyChannelAdmin::EventChannel_ptr narrowed(void *base)
{
    CosNotifyChannelAdmin::EventChannel_var channel =
        CosNotifyChannelAdmin::EventChannel::_narrow(static_cast<CORBA::Object_ptr>(base));
    qvl_failure::nonNil(channel.in(), "The reference is no CosNotifyChannelAdmin::EventChannel. ");
    return channel._retn();
}

// Message shared by the operations that need the consumer side to be set up already.
const char *const notSetUp = "The qvl_EventChannel object has not been initialized. ";

} // namespace

// Typed view of this wrapper's reference, so callers can write remote()->operation(); it holds a
// plain pointer and releases nothing.
struct qvl_EventChannel::Remote {
    CosNotifyChannelAdmin::EventChannel_ptr reference;
    CosNotifyChannelAdmin::EventChannel_ptr operator->() const { return reference; }
};

qvl_EventChannel::qvl_EventChannel() = default;

// The stub goes through checked before the base sees it; duplicate decides whether
// qvl_RemoteAccess::duplicate is applied to the new wrapper.
qvl_EventChannel::qvl_EventChannel(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(checked(stub), qvl_RemoteAccess::internal())
{
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

// Delegates with narrow set to true, so a plain copy narrows the reference and shares the helpers.
qvl_EventChannel::qvl_EventChannel(const qvl_EventChannel &other) : qvl_EventChannel(other, true) {}

// narrow only controls whether other's reference is narrowed into this wrapper; assignment shares
// the helpers either way.
qvl_EventChannel::qvl_EventChannel(const qvl_EventChannel &other, bool narrow)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal())
{
    assignment(other, narrow);
}

// Self-assignment is skipped because assignment drops this object's shares before it reads other's
// pointers. With the same object, the helper would be dropped and then found null, so it would not
// be taken back.
qvl_EventChannel &qvl_EventChannel::operator=(const qvl_EventChannel &other)
{
    if (&other != this) {
        qvl_RemoteObject::operator=(other);
        assignment(other, true);
    }
    return *this;
}

// Drops this wrapper's helper shares before the base goes.
qvl_EventChannel::~qvl_EventChannel()
{
    release();
}

qvl_EventChannel::qvl_EventChannel(const qvl_RemoteStub &stub, const qvl_Internal &internal)
    : qvl_RemoteObject(stub, internal)
{
}

qvl_EventChannel::qvl_EventChannel(const qvl_RemoteObject &other, const qvl_Internal &internal)
    : qvl_RemoteObject(other, internal)
{
}

// The raw remote object as a void pointer, for code that does not see the ORB types.
void *qvl_EventChannel::getBaseObject() const
{
    return qvl_RemoteAccess::object(*this);
}

qvl_cppUtil::String qvl_EventChannel::getClassName() const
{
    return "qvl_EventChannel";
}

qvl_EventChannel::Remote qvl_EventChannel::remote() const
{
    return Remote{qvl_RemoteAccess::reference<CosNotifyChannelAdmin::EventChannel>(*this)};
}

// Resets both flags, then for each side drops this object's old share and takes other's, so
// afterwards the flags match which helpers other holds. A side other never set up stays unset here
// and is set up again on first use. The other share is taken before its pointer is stored.
void qvl_EventChannel::assignment(const qvl_EventChannel &other, bool narrow)
{
    try {
        qvl_failure::run(QVL_SITE(qvl_EventChannel, assignment, "Could not assign the provided event channel object. "),
                         [&] {
                             if (narrow && !other.isNil())
                                 qvl_RemoteAccess::takeNarrowed<CosNotifyChannelAdmin::EventChannel>(*this, other);
                             _consumerSetUp = false;
                             _producerSetUp = false;
                             if (_consumer != nullptr) {
                                 std::exchange(_consumer, nullptr)->dropShare();
                             }
                             if (other._consumer != nullptr) {
                                 other._consumer->takeShare();
                                 _consumer = other._consumer;
                                 _consumerSetUp = true;
                             }
                             if (_producer != nullptr) {
                                 std::exchange(_producer, nullptr)->dropShare();
                             }
                             if (other._producer != nullptr) {
                                 other._producer->takeShare();
                                 _producer = other._producer;
                                 _producerSetUp = true;
                             }
                         });
    } catch (const qvl_UserException &) {
        throw;
    }
}

// Clears the flags and drops both shares, so a later call on this wrapper sets up the sides
// afresh; the remote reference is released last.
void qvl_EventChannel::release()
{
    _consumerSetUp = false;
    _producerSetUp = false;
    if (_consumer != nullptr)
        std::exchange(_consumer, nullptr)->dropShare();
    if (_producer != nullptr)
        std::exchange(_producer, nullptr)->dropShare();
    qvl_RemoteObject::release();
}

// Returns at once when the consumer side is already set up. Otherwise it gets a structured
// push-supplier proxy from the channel's default consumer admin, wraps it in a consumer helper on
// the root POA and connects it. If connecting throws, the share held by this call is dropped and
// the error passes on. The flag stays unset, so the next call tries again.
void qvl_EventChannel::initConsumer()
{
    qvl_failure::run(
        QVL_SITE(qvl_EventChannel, initConsumer, "Could not initialize the consumer event channel. "), [&] {
            if (_consumerSetUp)
                return;
            CosNotifyChannelAdmin::EventChannel_var channel = narrowed(getRemoteObject(qvl_RemoteAccess::internal()));
            CosNotifyChannelAdmin::ConsumerAdmin_var admin = channel->default_consumer_admin();
            // Filled in by the admin call; the id is not kept afterwards.
            CosNotifyChannelAdmin::ProxyID id = 0;
            CosNotifyChannelAdmin::ProxySupplier_var proxy =
                admin->obtain_notification_push_supplier(CosNotifyChannelAdmin::STRUCTURED_EVENT, id);
            CosNotifyChannelAdmin::StructuredProxyPushSupplier_var structured =
                CosNotifyChannelAdmin::StructuredProxyPushSupplier::_narrow(proxy.in());
            qvl_failure::nonNil(structured.in(), "The proxy supplier is no StructuredProxyPushSupplier. ");
            // _retn passes ownership of the proxy reference to the helper.
            auto *consumer = new qvl_ConsumerEventChannel(structured._retn(), qvl_util::getRootPoa());
            try {
                consumer->connectProxySupplier();
            } catch (...) {
                consumer->dropShare();
                throw;
            }
            _consumer = consumer;
            _consumerSetUp = true;
        });
}

// Mirrors initConsumer for sending, using a structured push-consumer proxy from the default
// supplier admin. Instead of connecting, it activates the root POA manager before keeping the
// producer. On failure it drops the new producer's share and leaves the flag unset.
void qvl_EventChannel::initSupplier()
{
    qvl_failure::run(
        QVL_SITE(qvl_EventChannel, initSupplier, "Could not initialize the producer event channel. "), [&] {
            if (_producerSetUp)
                return;
            CosNotifyChannelAdmin::EventChannel_var channel = narrowed(getRemoteObject(qvl_RemoteAccess::internal()));
            CosNotifyChannelAdmin::SupplierAdmin_var admin = channel->default_supplier_admin();
            CosNotifyChannelAdmin::ProxyID id = 0;
            CosNotifyChannelAdmin::ProxyConsumer_var proxy =
                admin->obtain_notification_push_consumer(CosNotifyChannelAdmin::STRUCTURED_EVENT, id);
            CosNotifyChannelAdmin::StructuredProxyPushConsumer_var structured =
                CosNotifyChannelAdmin::StructuredProxyPushConsumer::_narrow(proxy.in());
            qvl_failure::nonNil(structured.in(), "The proxy consumer is no StructuredProxyPushConsumer. ");
            auto *producer = new qvl_ProducerEventChannel(structured._retn());
            try {
                PortableServer::POAManager_var manager = qvl_util::getRootPoa()->the_POAManager();
                manager->activate();
            } catch (...) {
                producer->dropShare();
                throw;
            }
            _producer = producer;
            _producerSetUp = true;
        });
}

// Compares the shared helpers, not the remote channel. For example, two wrappers that have set up
// neither side hold two null pairs and compare equal whatever channels they hold.
bool qvl_EventChannel::operator==(const qvl_EventChannel &other) const
{
    return _consumer == other._consumer && _producer == other._producer;
}

// True only when both helper pointers are below other's. With equal consumers and different
// producers, neither object is below the other.
bool qvl_EventChannel::operator<(const qvl_EventChannel &other) const
{
    std::less<const void *> below;
    return below(_consumer, other._consumer) && below(_producer, other._producer);
}

// The first listener added through this wrapper sets up the consumer side, and so connects it to
// the channel.
void qvl_EventChannel::addListener(qvl_EventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, addListener, "Could not add a listener to Quorvel Events. "), [&] {
        initConsumer();
        _consumer->addListener(listener);
    });
}

// Same as addListener, with typeNames passed on to the consumer helper.
void qvl_EventChannel::addListener(qvl_EventListener *listener, qvl_Array<qvl_cppUtil::String> typeNames)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, addListener, "Could not add a listener to Quorvel Events. "), [&] {
        initConsumer();
        _consumer->addListener(listener, typeNames);
    });
}

// Never sets up the consumer side; it throws notSetUp when no listener was added through this
// wrapper or the one it copied.
void qvl_EventChannel::removeListener(qvl_EventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, removeListener, "Could not remove an Quorvel event listener. "), [&] {
        if (!_consumerSetUp)
            throw qvl_SystemException(notSetUp);
        _consumer->removeListener(listener);
    });
}

// Calls the consumer helper's removeListener, the same call removeListener makes.
void qvl_EventChannel::suspendListener(qvl_EventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, suspendListener, "Could not suspend an Quorvel event listener. "), [&] {
        if (!_consumerSetUp)
            throw qvl_SystemException(notSetUp);
        _consumer->removeListener(listener);
    });
}

// Calls the consumer helper's addListener, but only once the consumer side is set up.
void qvl_EventChannel::resumeListener(qvl_EventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, resumeListener, "Could not resume an Quorvel listener. "), [&] {
        if (!_consumerSetUp)
            throw qvl_SystemException("The qvl_EventChannel object is not initialized. ");
        _consumer->addListener(listener);
    });
}

// Acts on the whole consumer side, not on one listener.
void qvl_EventChannel::suspendChannel()
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, suspendChannel, "Could not suspend this event channel. "), [&] {
        if (!_consumerSetUp)
            throw qvl_SystemException(notSetUp);
        _consumer->suspendChannel();
    });
}

void qvl_EventChannel::resumeChannel()
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, resumeChannel, "Could not resume this event channel. "), [&] {
        if (!_consumerSetUp)
            throw qvl_SystemException(notSetUp);
        _consumer->resumeChannel();
    });
}

// Sets up the producer side on the first send, then checks that the producer pointer is not null
// before sending.
void qvl_EventChannel::send(const qvl_Event &event)
{
    qvl_failure::run(QVL_SITE(qvl_EventChannel, send, "Could not send an Quorvel Event. "), [&] {
        initSupplier();
        if (_producer == nullptr)
            throw qvl_SystemException("The supplier_ptr is NULL. ");
        _producer->sendEvent(event);
    });
}

qvl_EventChannelCache::qvl_EventChannelCache() = default;

// A copy starts empty and takes no count on the other cache's owner.
qvl_EventChannelCache::qvl_EventChannelCache(const qvl_EventChannelCache &) : qvl_EventChannelCache() {}

qvl_EventChannelCache &qvl_EventChannelCache::operator=(const qvl_EventChannelCache &other)
{
    // Each wrapper fills its own cache from the object it holds.
    (void)other;
    return *this;
}

// Gives back the count taken on the remembered owner in store.
qvl_EventChannelCache::~qvl_EventChannelCache()
{
    CORBA::release(static_cast<CORBA::Object_ptr>(_owner));
}

bool qvl_EventChannelCache::find(const void *owner, qvl_EventChannel &channel) const
{
    // The cache holds a count on the owner it remembers, so no other object
    // can appear at that address while it does.
    if (_owner == nullptr || _owner != owner)
        return false;
    // Assigns through qvl_EventChannel's operator=, so the caller's wrapper shares the cached
    // helpers.
    channel = _channel;
    return true;
}

// The new owner is duplicated before the old one is released, so storing the same owner again
// never lets its count fall to zero in between.
void qvl_EventChannelCache::store(const void *owner, const qvl_EventChannel &channel)
{
    CORBA::Object_ptr kept = CORBA::Object::_duplicate(static_cast<CORBA::Object_ptr>(const_cast<void *>(owner)));
    _channel = channel;
    CORBA::release(static_cast<CORBA::Object_ptr>(_owner));
    _owner = kept;
}
