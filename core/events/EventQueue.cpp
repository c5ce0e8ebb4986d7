#include "core/events/EventQueue.h"

#include "core/events/EventServants.h"
#include "foundation/Orb.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <omniORB4/anyStream.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace qvl_events {
namespace {

// Received events beyond this many, or beyond this many bytes together,
// waiting for a handler, are dropped.
constexpr std::size_t bound = 10000;
constexpr std::size_t byteBound = std::size_t(256) << 20;

// What a received value holds: the bytes it came in (an any keeps its
// marshalled form, which a copy shares).
std::size_t anyBytes(const CORBA::Any &value)
{
    return value.PR_streamToRead().bufSize();
}

std::size_t propertyBytes(const CosNotification::PropertySeq &properties)
{
    std::size_t bytes = 0;
    for (CORBA::ULong i = 0; i < properties.length(); ++i)
        bytes += std::strlen(properties[i].name.in()) + anyBytes(properties[i].value);
    return bytes;
}

// About the bytes the event came in: its texts and its values.
std::size_t eventBytes(const CosNotification::StructuredEvent &event)
{
    const CosNotification::FixedEventHeader &fixed = event.header.fixed_header;
    return sizeof event + std::strlen(fixed.event_type.domain_name.in()) +
           std::strlen(fixed.event_type.type_name.in()) + std::strlen(fixed.event_name.in()) +
           propertyBytes(event.header.variable_header) + propertyBytes(event.filterable_data) +
           anyBytes(event.remainder_of_body);
}

struct Received {
    QueuedConsumer *consumer; // one servant reference of its own
    CosNotification::StructuredEvent event;
    std::size_t bytes;
};

struct Queue final : qvl_util::OrbBoundCache {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Received> events;
    std::size_t bytes = 0; // of the waiting events together
    unsigned long generation = 0;

    // The ORB goes: its servants may not be reached any more, and the
    // single-threaded handlers' loops end.
    void clear() noexcept override
    {
        std::deque<Received> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            dropped.swap(events);
            bytes = 0;
            ++generation;
        }
        ready.notify_all();
        for (Received &received : dropped)
            letGo(received.consumer);
    }

    // The servant's count lives in the ORB's library, out of sight of the
    // thread checkers: every count this process takes or drops is changed
    // under one lock of ours, and a servant's destructor takes the same lock
    // (settle), so that the thread that frees a servant, an ORB thread
    // among them, is seen to come after every thread that used it. The lock
    // is recursive: dropping the last count runs the destructor inside it.
    std::recursive_mutex counts;
    void letGo(QueuedConsumer *consumer) noexcept
    {
        std::lock_guard<std::recursive_mutex> lock(counts);
        consumer->_remove_ref();
    }
};

Queue &queue()
{
    // Lives as long as the process (see OrbBoundCache).
    static Queue *const instance = new Queue;
    return *instance;
}

} // namespace

void post(QueuedConsumer *consumer, const CosNotification::StructuredEvent &event) noexcept
{
    try {
        Queue &q = queue();
        Received received{consumer, event, 0};
        received.bytes = eventBytes(received.event);
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.events.size() >= bound) {
                consumerDebug().print("Dropped a received event: too many events wait for an event handler.\n");
                return;
            }
            if (received.bytes > byteBound - q.bytes) {
                consumerDebug().print(
                    "Dropped a received event: the events waiting for an event handler hold too many bytes.\n");
                return;
            }
            {
                std::lock_guard<std::recursive_mutex> counted(q.counts);
                consumer->_add_ref();
            }
            q.bytes += received.bytes;
            q.events.push_back(std::move(received));
        }
        q.ready.notify_one();
    } catch (...) {
        consumerDebug().print("Dropped a received event that could not be queued.\n");
    }
}

bool deliverNext(std::chrono::milliseconds wait)
{
    Queue &q = queue();
    Received received{nullptr, {}, 0};
    {
        std::unique_lock<std::mutex> lock(q.mutex);
        const unsigned long generation = q.generation;
        if (!q.ready.wait_for(lock, wait, [&] { return !q.events.empty() || q.generation != generation; }))
            return false;
        if (q.events.empty())
            return false;
        received = std::move(q.events.front());
        q.events.pop_front();
        q.bytes -= received.bytes;
    }
    received.consumer->deliver(received.event);
    q.letGo(received.consumer);
    return true;
}

unsigned long orbGeneration()
{
    Queue &q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.generation;
}

void letGo(QueuedConsumer *consumer) noexcept
{
    queue().letGo(consumer);
}

void clear() noexcept
{
    queue().clear();
}

void settle() noexcept
{
    std::lock_guard<std::recursive_mutex> lock(queue().counts);
}

void QueuedConsumer::receive(const qvl_Debug &debug, const CosNotification::StructuredEvent &event) noexcept
{
    try {
        const CosNotification::EventType &type = event.header.fixed_header.event_type;
        debug.print("*********************************************\n");
        debug.print("----------->  Received event  <--------------:\n");
        debug.print("======= domain name: %s\n", type.domain_name.in());
        debug.print("======= event name: %s\n", type.type_name.in());
        debug.print("*********************************************\n");
        if (std::string(type.domain_name.in()) != "ExplorationProduction") {
            qvl_cppUtil::String context("The domain name is not recognized. Inform the user: ");
            context += type.domain_name.in();
            throw qvl_SystemException("Could not process the push_structured_event call. ", context);
        }
        // The listeners run on the thread the application's handler names.
        post(this, event);
    } catch (const qvl_Exception &e) {
        debug.print(e.toString().value());
    } catch (const CORBA::Exception &) {
        debug.print("Caught a CORBA::Exception \n");
    } catch (...) {
        debug.print("Caught a an Unknown Exception \n");
    }
}

void QueuedConsumer::runListener(const qvl_Debug &debug, const char *method, const char *typeName,
                                 const std::function<void()> &handle) noexcept
{
    std::string prefix;
    qvl_cppUtil::String detail;
    try {
        handle();
        return;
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
    try {
        std::string text = prefix;
        text += method;
        text += "when processing a ";
        text += typeName;
        text += " event. ";
        text += detail.value();
        debug.print(text.c_str());
    } catch (...) {
        // Nothing left to report with.
    }
}

void QueuedConsumer::printTypes(const qvl_Debug &debug, const char *format, const CosNotification::EventTypeSeq &types)
{
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        std::string line = format;
        line += types[i].domain_name.in();
        line += "   type name: ";
        line += types[i].type_name.in();
        line += "\n";
        debug.print(line.c_str());
    }
}

} // namespace qvl_events
