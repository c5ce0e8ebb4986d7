#include "core/events/qvl_DSEventConsumer.h"

#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <string>

namespace {

// Built when the library loads, as every diagnostic channel is.
const bool channelBuilt = (qvl_DSEventConsumer::debug(), true);

} // namespace

const qvl_Debug &qvl_DSEventConsumer::debug()
{
    static const qvl_Debug channel("qvl_DSEventConsumer", true);
    return channel;
}

qvl_DSEventConsumer::qvl_DSEventConsumer(PortableServer::POA_ptr poa) : _poa(PortableServer::POA::_duplicate(poa))
{
    PortableServer::POAManager_var manager = _poa->the_POAManager();
    manager->activate();
}

qvl_DSEventConsumer::~qvl_DSEventConsumer()
{
    // The last count may go on an ORB thread, after a handler's thread
    // delivered through this servant: see qvl_events::settle.
    qvl_events::settle();
}

PortableServer::POA_ptr qvl_DSEventConsumer::_default_POA()
{
    return PortableServer::POA::_duplicate(_poa.in());
}

void qvl_DSEventConsumer::addListener(qvl_DataStoreChangeEventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_DSEventConsumer, addListener, "Could not add listener. "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        if (_listeners.findElement(listener) < 0)
            _listeners.addElement(listener);
    });
}

void qvl_DSEventConsumer::removeListener(qvl_DataStoreChangeEventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_DSEventConsumer, removeListener, "Could not remove listener. "), [&] {
        // Under the dispatch lock: a dispatch under way ends before the
        // listener may go away.
        qvl_cppUtil::MutexLock lock(_mutex);
        const long at = _listeners.findElement(listener);
        if (at >= 0)
            _listeners.removeElement(static_cast<unsigned int>(at));
    });
}

CosNotifyComm::StructuredPushConsumer_ptr qvl_DSEventConsumer::reference()
{
    CosNotifyComm::StructuredPushConsumer_var self = _this();
    qvl_cppUtil::MutexLock lock(_mutex);
    _active = true;
    return self._retn();
}

void qvl_DSEventConsumer::release() noexcept
{
    try {
        bool active = false;
        {
            qvl_cppUtil::MutexLock lock(_mutex);
            active = _active;
            _active = false;
        }
        // servant_to_id would activate a servant that is not active.
        if (active) {
            PortableServer::ObjectId_var id = _poa->servant_to_id(this);
            _poa->deactivate_object(id.in());
        }
    } catch (...) {
        // Already gone from its adapter (the ORB shut down): nothing to undo.
    }
    qvl_events::letGo(this);
}

void qvl_DSEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    receive(debug(), event);
}

void qvl_DSEventConsumer::deliver(const CosNotification::StructuredEvent &event) noexcept
{
    const char *typeName = event.header.fixed_header.event_type.type_name.in();
    try {
        qvl_cppUtil::MutexLock lock(_mutex);
        // The list is read afresh at each step: a handler may remove
        // listeners (on this thread) from inside its call.
        for (unsigned int i = 0; i < _listeners.size(); ++i) {
            qvl_DataStoreChangeEventListener *listener = _listeners[i];
            if (!listener->matches(typeName))
                continue;
            runListener(debug(), "qvl_DSEventConsumer::push_structured_event method. ", typeName,
                        [&] { listener->handleEvent(const_cast<CosNotification::StructuredEvent *>(&event)); });
        }
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        // A lock that could not be taken in time: reported, as nothing else
        // could take it up.
        debug().print(qvl_SystemException(e.message, e.reason).toString().value());
    } catch (const qvl_Exception &e) {
        debug().print(e.toString().value());
    } catch (...) {
        debug().print("Caught a an Unknown Exception \n");
    }
}

void qvl_DSEventConsumer::offer_change(const CosNotification::EventTypeSeq &added,
                                       const CosNotification::EventTypeSeq &removed)
{
    debug().print("Entering qvl_DSEventConsumer::offer_change.\n");
    printTypes(debug(), "domain name (added): ", added);
    printTypes(debug(), "domain name (removed): ", removed);
}

void qvl_DSEventConsumer::disconnect_structured_push_consumer()
{
    debug().print("consumer being disconnected by the DataStoreEventMgr.\n");
}
