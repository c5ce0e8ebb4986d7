/*
 * Implements the two servants behind an event channel's sides. The consumer side subscribes
 * listeners' event types with its proxy, receives structured events on ORB threads and only queues
 * them, then hands each queued event to the matching listeners on the handler's thread through
 * deliver. The producer side builds a structured event from an application event, stamps a
 * "Sender" header with its channel and pushes it through its proxy. Both sides count shares:
 * takeShare adds one, and the last dropShare disconnects the proxy, deactivates the servant and
 * drops a servant reference. Listener changes and deliveries take the servant's mutex, so a
 * listener is not removed while a delivery runs over it.
 */
#include "core/events/EventServants.h"

#include "core/events/EventQueue.h"
#include "foundation/Failure.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Exception.h>

#include <CosEventChannelAdmin.hh>
#include <CosEventComm.hh>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Every type this code subscribes to gets this domain, and receive refuses events of any other
// domain, so the two must stay equal.
const char *const domain = "ExplorationProduction";

using qvl_events::consumerDebug;

const qvl_Debug &producerDebug()
{
    // A function-local static: built once, on the first call, even when several threads call at
    // the same time.
    static const qvl_Debug channel("qvl_ProducerEventChannel", true);
    return channel;
}

// Built when the library loads, as every diagnostic channel is.
const bool channelsBuilt = (consumerDebug(), producerDebug(), true);

// A location text naming a caught exception: `prefix` + the location name.
struct Caught {
    // Text written before the location name.
    const char *prefix;
    template <class E>
    qvl_cppUtil::String operator()(const E &, const qvl_failure::Site &site) const
    {
        // The caught exception is not read: only the prefix and the site make the text.
        return qvl_failure::locationText(prefix, site);
    }
};

// Writes the failure leaving `body` to `channel` (its text), then lets it go.
template <class Body>
void reported(const qvl_Debug &channel, Body &&body)
{
    // Only a qvl_Exception is printed before it is rethrown unchanged; any other exception passes
    // through without a line.
    try {
        body();
    } catch (const qvl_Exception &e) {
        channel.print(e.toString().value());
        throw;
    }
}

CosNotification::EventTypeSeq typesOf(const qvl_Array<qvl_cppUtil::String> &names)
{
    CosNotification::EventTypeSeq types;
    // One entry per name, all in the same domain; an empty array gives an empty sequence, so the
    // subscription change adds nothing.
    types.length(static_cast<CORBA::ULong>(names.size()));
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        types[i].domain_name = domain;
        types[i].type_name = names[i].value();
    }
    return types;
}

} // namespace

const qvl_Debug &qvl_events::consumerDebug()
{
    static const qvl_Debug channel("qvl_ConsumerEventChannel", true);
    return channel;
}

// ---------------------------------------------------------------- consumer

qvl_ConsumerEventChannel::qvl_ConsumerEventChannel(CosNotifyChannelAdmin::StructuredProxyPushSupplier_ptr proxy,
                                                   PortableServer::POA_ptr poa)
    : _proxy(proxy), _poa(PortableServer::POA::_duplicate(poa))
{
}

// Taking the counts lock here orders this destructor after every thread that changed this
// servant's count.
qvl_ConsumerEventChannel::~qvl_ConsumerEventChannel()
{
    // The last count may go on an ORB thread, after a handler's thread
    // delivered through this servant: see qvl_events::settle.
    qvl_events::settle();
}

PortableServer::POA_ptr qvl_ConsumerEventChannel::_default_POA()
{
    // The caller owns the returned reference, so the stored one is duplicated rather than handed
    // out.
    return PortableServer::POA::_duplicate(_poa.in());
}

void qvl_ConsumerEventChannel::connectProxySupplier()
{
    qvl_failure::run(
        QVL_SITE(qvl_ConsumerEventChannel, connectProxySupplier, "Could not connect to the proxy supplier. "),
        [&] {
            // A connected servant returns at once; the second check, under the lock, stops two
            // threads from both connecting.
            if (_connected)
                return;
            qvl_cppUtil::MutexLock lock(_mutex);
            if (_connected)
                return;
            CosNotifyComm::StructuredPushConsumer_var self = _this();
            // Set before the connect call, so that deactivate undoes the activation even if
            // connecting throws.
            _active = true;
            _proxy->connect_structured_push_consumer(self.in());
            PortableServer::POAManager_var manager = _poa->the_POAManager();
            // Activating the POA's manager lets the POA dispatch the proxy's pushes to this
            // servant.
            manager->activate();
            // Set last: if any step threw, the servant stays unconnected and a later call tries
            // again.
            _connected = true;
        },
        QVL_AS_SYSTEM_TEXT(CosEventChannelAdmin::TypeError,
                           Caught{"Caught a CosEventChannelAdmin::TypeError exception in the "}),
        QVL_AS_SYSTEM_TEXT(CosEventChannelAdmin::AlreadyConnected,
                           Caught{"Caught a CosEventChannelAdmin::AlreadyConnected exception in the "}));
}

void qvl_ConsumerEventChannel::subscribe(const CosNotification::EventTypeSeq &added)
{
    CosNotification::EventTypeSeq removed;
    _proxy->subscription_change(added, removed);
}

void qvl_ConsumerEventChannel::addListener(qvl_EventListener *listener)
{
    reported(consumerDebug(), [&] {
        qvl_failure::run(QVL_SITE(qvl_ConsumerEventChannel, addListener, "Could not add listener. "), [&] {
            {
                qvl_cppUtil::MutexLock lock(_mutex);
                // The lock is released before subscribe's remote call, so that call never holds
                // the mutex that deliver holds while listeners run.
                if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
                    return;
            }
            qvl_Array<qvl_cppUtil::String> names;
            // This overload subscribes only the one type the listener reports.
            names.addElement(listener->getEventType());
            subscribe(typesOf(names));
            qvl_cppUtil::MutexLock lock(_mutex);
            // Checked again after the remote call, since another thread may have added the same
            // listener meanwhile; the list stays free of duplicates.
            if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
                _listeners.push_back(listener);
        });
    });
}

void qvl_ConsumerEventChannel::addListener(qvl_EventListener *listener, const qvl_Array<qvl_cppUtil::String> &typeNames)
{
    reported(consumerDebug(), [&] {
        qvl_failure::run(QVL_SITE(qvl_ConsumerEventChannel, addListener, "Could not add listener. "), [&] {
            {
                qvl_cppUtil::MutexLock lock(_mutex);
                if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
                    return;
            }
            // Subscribes every given name; the listener is still kept only once.
            subscribe(typesOf(typeNames));
            qvl_cppUtil::MutexLock lock(_mutex);
            if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
                _listeners.push_back(listener);
        });
    });
}

void qvl_ConsumerEventChannel::removeListener(qvl_EventListener *listener)
{
    reported(consumerDebug(), [&] {
        qvl_failure::run(QVL_SITE(qvl_ConsumerEventChannel, removeListener, "Could not remove listener. "), [&] {
            // Under the servant mutex: a delivery running on the handler's
            // thread ends before the listener may go away.
            qvl_cppUtil::MutexLock lock(_mutex);
            // Erasing the first match is enough, as the add methods keep each listener once.
            auto found = std::find(_listeners.begin(), _listeners.end(), listener);
            if (found != _listeners.end())
                _listeners.erase(found);
        });
    });
}

void qvl_ConsumerEventChannel::suspendChannel()
{
    // Suspending and resuming are not provided: both calls always throw.
    throw qvl_SystemException("qvl_ConsumerEventChannel::suspendChannel: not supported");
}

void qvl_ConsumerEventChannel::resumeChannel()
{
    throw qvl_SystemException("qvl_ConsumerEventChannel::resumeChannel: not supported");
}

void qvl_ConsumerEventChannel::takeShare()
{
    qvl_failure::run(QVL_SITE(qvl_ConsumerEventChannel, takeShare, "Could not share the consumer side. "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        ++_shares;
    });
}

void qvl_ConsumerEventChannel::dropShare() noexcept
{
    try {
        {
            qvl_cppUtil::MutexLock lock(_mutex);
            // With two shares, the first call goes from 2 to 1 and returns; the second reaches 0
            // and closes the side.
            if (--_shares > 0)
                return;
            // Events still queued for this servant are then delivered to nobody, because deliver
            // stops when _closed is set.
            _closed = true;
            _listeners.clear();
        }
        consumerDebug().print(
            "~qvl_ConsumerEventChannel() - calling proxySupplier->disconnect_structured_push_supplier()\n");
        try {
            // A failed disconnect is only printed, so the servant is still deactivated and its
            // reference still dropped.
            _proxy->disconnect_structured_push_supplier();
        } catch (...) {
            consumerDebug().print("Caught an Unknown Exception ");
            consumerDebug().print("in qvl_ConsumerEventChannel::~qvl_ConsumerEventChannel()\n");
        }
        deactivate();
        // Drops the holder's reference under the queue's counts lock; the memory goes now or when
        // the last queued event for this servant has been delivered.
        qvl_events::letGo(this);
    } catch (...) {
        consumerDebug().print("Caught an Unknown Exception in qvl_ConsumerEventChannel::dropShare\n");
    }
}

void qvl_ConsumerEventChannel::deactivate() noexcept
{
    try {
        {
            qvl_cppUtil::MutexLock lock(_mutex);
            // The _active flag makes deactivation run once, whether dropShare or the channel's
            // disconnect call comes first.
            if (!_active)
                return;
            _active = false;
        }
        PortableServer::ObjectId_var id = _poa->servant_to_id(this);
        _poa->deactivate_object(id.in());
    } catch (...) {
        // Already gone from the POA (the ORB shut down): nothing to undo.
    }
}

void qvl_ConsumerEventChannel::push_structured_event(const CosNotification::StructuredEvent &event)
{
    // Runs on an ORB thread: the event is checked and queued here, and listeners run later in
    // deliver.
    receive(consumerDebug(), event);
}

void qvl_ConsumerEventChannel::deliver(const CosNotification::StructuredEvent &event) noexcept
{
    // Points into the event, which outlives the loop.
    const char *typeName = event.header.fixed_header.event_type.type_name.in();
    try {
        // Held across every listener call, so removeListener waits until the delivery ends.
        qvl_cppUtil::MutexLock lock(_mutex);
        // The list is read afresh at each step: a listener may add or remove
        // listeners (on this thread) from inside its handler.
        for (std::size_t i = 0; !_closed && i < _listeners.size(); ++i) {
            qvl_EventListener *listener = _listeners[i];
            if (!listener->matches(typeName))
                continue;
            // runListener catches a listener's failure, so the remaining listeners still get the
            // event.
            runListener(consumerDebug(), "qvl_ConsumerEventChannel::push_structured_event method. ", typeName,
                        [&] { listener->handleEvent(const_cast<CosNotification::StructuredEvent *>(&event)); });
        }
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        // Converted so that the line has the same form as other library failures.
        qvl_SystemException failure(e.message, e.reason);
        consumerDebug().print(failure.toString().value());
    } catch (const qvl_Exception &e) {
        consumerDebug().print(e.toString().value());
    } catch (const CORBA::Exception &) {
        consumerDebug().print("Caught a CORBA::Exception \n");
    } catch (...) {
        consumerDebug().print("Caught a an Unknown Exception \n");
    }
}

void qvl_ConsumerEventChannel::disconnect_structured_push_consumer()
{
    // Deactivation only: shares and listeners stay until the last dropShare.
    deactivate();
}

void qvl_ConsumerEventChannel::offer_change(const CosNotification::EventTypeSeq &added,
                                            const CosNotification::EventTypeSeq &removed)
{
    consumerDebug().print("Entering qvl_ConsumerEventChannel::offer_change.\n");
    // Offers are only written to the diagnostic channel; subscriptions do not change.
    printTypes(consumerDebug(), "domain name (added): ", added);
    printTypes(consumerDebug(), "domain name (removed): ", removed);
}

// ---------------------------------------------------------------- producer

qvl_ProducerEventChannel::qvl_ProducerEventChannel(CosNotifyChannelAdmin::StructuredProxyPushConsumer_ptr proxy)
    : _proxy(proxy)
{
    const char *const where = "in qvl_ProducerEventChannel::qvl_ProducerEventChannel.  \n";
    try {
        CosNotifyComm::StructuredPushSupplier_var self = _this();
        _active = true;
        // Connection failures are only printed: the servant stays constructed and active, and the
        // last dropShare later deactivates it.
        _proxy->connect_structured_push_supplier(self.in());
    } catch (const CosEventChannelAdmin::AlreadyConnected &) {
        producerDebug().print("Caught a CosEventChannelAdmin::AlreadyConnected exception ");
        producerDebug().print(where);
    } catch (const CORBA::Exception &) {
        producerDebug().print("Caught a CORBA::Exception exception ");
        producerDebug().print(where);
    } catch (...) {
        producerDebug().print("Caught an Unknown Exception ");
        producerDebug().print(where);
    }
}

qvl_ProducerEventChannel::~qvl_ProducerEventChannel() = default;

void qvl_ProducerEventChannel::sendEvent(const qvl_Event &event)
{
    try {
        qvl_failure::run(
            QVL_SITE(qvl_ProducerEventChannel, sendEvent, "Couldn't send an Quorvel Event. "),
            [&] {
                // Each created structure is owned here and freed on every path, a throw included.
                std::unique_ptr<CosNotification::StructuredEvent> message(
                    static_cast<CosNotification::StructuredEvent *>(event.createEventStruct()));
                std::unique_ptr<CosNotification::FilterableEventBody> filterable(
                    static_cast<CosNotification::FilterableEventBody *>(event.createFilterableData()));
                std::unique_ptr<CosNotification::OptionalHeaderFields> header(
                    static_cast<CosNotification::OptionalHeaderFields *>(event.createOptionalHeader()));
                // The filterable body may be missing, the message and header may not.
                if (!message || !header)
                    throw qvl_SystemException("The event gave no structure to send. ");
                // An empty header gets one slot; the first slot is always overwritten with the
                // sender.
                if (header->length() == 0)
                    header->length(1);
                // Two remote calls find the channel the proxy belongs to, which is then named as
                // the sender.
                CosNotifyChannelAdmin::SupplierAdmin_var admin = _proxy->MyAdmin();
                CosNotifyChannelAdmin::EventChannel_var channel = admin->MyChannel();
                (*header)[0].name = "Sender";
                (*header)[0].value <<= channel.in();
                // Kinds without filterable values send an empty list. The
                // body is ours: its buffer moves into the message, so that
                // bulk values (a grid's samples) are not copied once more.
                if (filterable && filterable->length() > 0) {
                    const CORBA::ULong length = filterable->length();
                    const CORBA::ULong maximum = filterable->maximum();
                    // With orphaning asked for, the sequence gives up its buffer, or returns null
                    // when it does not own one; replace with release true then makes the message
                    // own it.
                    CosNotification::Property *properties = filterable->get_buffer(true);
                    if (properties != nullptr)
                        message->filterable_data.replace(maximum, length, properties, true);
                    else
                        message->filterable_data = *filterable; // a body that lends its buffer
                } else {
                    message->filterable_data.length(0);
                }
                // The header is copied in; the original is freed by its unique_ptr.
                message->header.variable_header = *header;
                message->remainder_of_body = CORBA::Any();
                _proxy->push_structured_event(*message);
            },
            QVL_AS_SYSTEM_TEXT(CosEventComm::Disconnected,
                               Caught{"Caught a  CosEventComm::Disconnected exception in the "}));
    } catch (const qvl_Exception &e) {
        producerDebug().print("Couldn't send an Quorvel Event. ");
        producerDebug().print(e.toString().value());
        // The failure is printed and then still reaches the caller.
        throw;
    }
}

void qvl_ProducerEventChannel::takeShare()
{
    qvl_failure::run(QVL_SITE(qvl_ProducerEventChannel, takeShare, "Could not share the producer side. "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        ++_shares;
    });
}

void qvl_ProducerEventChannel::dropShare() noexcept
{
    try {
        {
            qvl_cppUtil::MutexLock lock(_mutex);
            // Same counting as the consumer side: only the call that reaches zero goes on.
            if (--_shares > 0)
                return;
        }
        producerDebug().print(
            "~qvl_ProducerEventChannel() - calling proxyConsumer->disconnect_structured_push_consumer()\n");
        try {
            _proxy->disconnect_structured_push_consumer();
        } catch (...) {
            producerDebug().print("Caught an Unknown Exception ");
            producerDebug().print("in qvl_ProducerEventChannel::~qvl_ProducerEventChannel()\n");
        }
        try {
            if (_active) {
                _active = false;
                PortableServer::POA_var poa = _default_POA();
                PortableServer::ObjectId_var id = poa->servant_to_id(this);
                poa->deactivate_object(id.in());
            }
        } catch (...) {
            // Already gone from the POA (the ORB shut down).
        }
        // Dropped directly: no events are queued for a producer, so no counts lock is needed.
        _remove_ref();
    } catch (...) {
        producerDebug().print("Caught an Unknown Exception in qvl_ProducerEventChannel::dropShare\n");
    }
}

void qvl_ProducerEventChannel::subscription_change(const CosNotification::EventTypeSeq &,
                                                   const CosNotification::EventTypeSeq &)
{
    // Subscription changes are only written to the diagnostic channel.
    producerDebug().print("#### subscription_change ####\n");
}

void qvl_ProducerEventChannel::disconnect_structured_push_supplier()
{
    // Only logged: unlike the consumer side, the servant is not deactivated here.
    producerDebug().print("#### disconnect_structured_push_supplier ####\n");
}
