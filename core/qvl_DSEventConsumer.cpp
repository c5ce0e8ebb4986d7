/*
 * CORBA push consumer that receives structured notification events and hands them to registered
 * data store change listeners. A static qvl_Debug channel receives all diagnostics. reference()
 * activates the servant on its own POA and marks it active; release() deactivates it only if
 * marked, then drops the servant's reference. _mutex guards both the listener list and the active
 * flag, so addListener and removeListener wait while a dispatch is running. Failures inside event
 * delivery are printed and never returned to the ORB.
 */
#include "core/qvl_DSEventConsumer.h"

#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <string>

namespace {

// Built when the library loads, as every diagnostic channel is.
const bool channelBuilt = (qvl_DSEventConsumer::debug(), true);

void printTypes(const char *format, const CosNotification::EventTypeSeq &types)
{
    // Each event type produces one printed line: the format, the domain name, then the type name.
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        std::string line = format;
        line += types[i].domain_name.in();
        line += "   type name: ";
        line += types[i].type_name.in();
        line += "\n";
        qvl_DSEventConsumer::debug().print(line.c_str());
    }
}

} // namespace

const qvl_Debug &qvl_DSEventConsumer::debug()
{
    static const qvl_Debug channel("qvl_DSEventConsumer", true);
    return channel;
}

// The POA is duplicated so this servant holds its own reference. Its manager is activated so that
// requests to objects on it are served.
qvl_DSEventConsumer::qvl_DSEventConsumer(PortableServer::POA_ptr poa) : _poa(PortableServer::POA::_duplicate(poa))
{
    PortableServer::POAManager_var manager = _poa->the_POAManager();
    manager->activate();
}

qvl_DSEventConsumer::~qvl_DSEventConsumer() = default;

PortableServer::POA_ptr qvl_DSEventConsumer::_default_POA()
{
    // The ORB releases the returned reference, so a duplicate is handed out and _poa's own
    // reference stays intact.
    return PortableServer::POA::_duplicate(_poa.in());
}

void qvl_DSEventConsumer::addListener(qvl_DataStoreChangeEventListener *listener)
{
    qvl_failure::run(QVL_SITE(qvl_DSEventConsumer, addListener, "Could not add listener. "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        // A listener that is already in the list is not added again, so it receives each event
        // once.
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
    // _this() activates the servant on _default_POA, so _active is set to record that release()
    // has something to undo.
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
            // Reading and clearing the flag under the lock means that a second release() will not
            // deactivate the servant again.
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
    // Dropping the servant's reference always runs, whether or not deactivation happened or threw.
    _remove_ref();
}

void qvl_DSEventConsumer::push_structured_event(const CosNotification::StructuredEvent &event)
{
    try {
        const CosNotification::EventType &type = event.header.fixed_header.event_type;
        debug().print("*********************************************\n");
        debug().print("----------->  Received event  <--------------:\n");
        debug().print("======= domain name: %s\n", type.domain_name.in());
        debug().print("======= event name: %s\n", type.type_name.in());
        debug().print("*********************************************\n");
        // Only the "ExplorationProduction" domain is dispatched. Any other domain becomes a
        // qvl_SystemException, which the handler below prints.
        if (std::string(type.domain_name.in()) != "ExplorationProduction") {
            qvl_cppUtil::String context("The domain name is not recognized. Inform the user: ");
            context += type.domain_name.in();
            throw qvl_SystemException("Could not process the push_structured_event call. ", context);
        }
        dispatch(event);
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        // Reported here rather than raised: nothing the ORB could do with it.
        debug().print(qvl_SystemException(e.message, e.reason).toString().value());
    } catch (const qvl_Exception &e) {
        debug().print(e.toString().value());
    } catch (const CORBA::Exception &) {
        debug().print("Caught a CORBA::Exception \n");
    } catch (...) {
        debug().print("Caught a an Unknown Exception \n");
    }
}

void qvl_DSEventConsumer::dispatch(const CosNotification::StructuredEvent &event)
{
    // The type name is taken once, before the lock, and matched against each listener.
    const char *typeName = event.header.fixed_header.event_type.type_name.in();
    qvl_cppUtil::MutexLock lock(_mutex);
    // The list is read afresh at each step: a handler may remove listeners
    // (on this thread) from inside its call.
    for (unsigned int i = 0; i < _listeners.size(); ++i) {
        qvl_DataStoreChangeEventListener *listener = _listeners[i];
        std::string prefix;
        qvl_cppUtil::String detail;
        try {
            // A listener that does not match is skipped without an error. Both cases reach
            // continue, so only an exception reaches the report below.
            if (listener->matches(typeName))
                listener->handleEvent(const_cast<CosNotification::StructuredEvent *>(&event));
            continue;
        } catch (const qvl_UserException &e) {
            prefix = "Caught an qvl_UserException exception in the ";
            detail = e.toString();
        } catch (const qvl_SystemException &e) {
            prefix = "Caught an qvl_SystemException exception in the ";
            detail = e.toString();
        } catch (const CORBA::Exception &) {
            prefix = "Caught a CORBA::Exception exception in the ";
        } catch (...) {
            prefix = "Caught an Unknown Exception in the ";
        }
        // For a qvl_UserException raised on a "Moved" event, the text reads "Caught an
        // qvl_UserException exception in the qvl_DSEventConsumer::push_structured_event method.
        // when processing a Moved event. " followed by the exception's text. The loop then goes on
        // to the next listener.
        std::string text = prefix;
        text += "qvl_DSEventConsumer::push_structured_event method. ";
        text += "when processing a ";
        text += typeName;
        text += " event. ";
        text += detail.value();
        debug().print(text.c_str());
    }
}

void qvl_DSEventConsumer::offer_change(const CosNotification::EventTypeSeq &added,
                                       const CosNotification::EventTypeSeq &removed)
{
    // Changes to the offered types are only logged; which listeners get events does not depend on
    // them.
    debug().print("Entering qvl_DSEventConsumer::offer_change.\n");
    printTypes("domain name (added): ", added);
    printTypes("domain name (removed): ", removed);
}

void qvl_DSEventConsumer::disconnect_structured_push_consumer()
{
    // Disconnection is only logged; it neither deactivates the servant nor clears listeners.
    debug().print("consumer being disconnected by the DataStoreEventMgr.\n");
}
