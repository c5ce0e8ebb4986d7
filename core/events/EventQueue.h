// The queue between the ORB's threads, which receive events, and the
// thread an event handler names, which hands them to the listeners.
#ifndef QVL_CORE_EVENTQUEUE_H
#define QVL_CORE_EVENTQUEUE_H

#include <CosNotifyComm.hh>

#include <atomic>
#include <chrono>
#include <functional>

class qvl_Debug;

namespace qvl_events {

/// A structured push consumer of the library: the ORB's thread only checks
/// a received event and queues it (receive); the thread of the
/// application's event handler hands it to the listeners (deliver).
/// Servants are reference-counted: a queued event holds a count of its
/// own, so a consumer outlives the events that wait for it.
class QueuedConsumer : public POA_CosNotifyComm::StructuredPushConsumer {
public:
    /// Hands `event` to the listeners, on the calling thread. Never throws.
    virtual void deliver(const CosNotification::StructuredEvent &event) noexcept = 0;

protected:
    /// Writes the event's banner to `debug`, refuses a domain other than
    /// "ExplorationProduction" (written to `debug`), else queues the event.
    /// Never throws: the ORB could do nothing with a failure.
    void receive(const qvl_Debug &debug, const CosNotification::StructuredEvent &event) noexcept;

    /// Runs one listener's `handle`; a failure leaving it is written to
    /// `debug` naming `method` and the event's type, and goes no further,
    /// so that the next listener still receives the event.
    static void runListener(const qvl_Debug &debug, const char *method, const char *typeName,
                            const std::function<void()> &handle) noexcept;

    /// Writes each type of `types` to `debug`, after `format`.
    static void printTypes(const qvl_Debug &debug, const char *format, const CosNotification::EventTypeSeq &types);
};

/// Queues a copy of `event` for `consumer`, which is kept alive (a servant
/// reference count) until the event has been handed over. Events beyond
/// 10,000 waiting ones, or beyond 256 MiB of waiting events (counted as the
/// bytes they came in), are dropped with a diagnostic line, so that a
/// process whose handler stalls, or that never starts one, does not grow
/// without limit. Never throws.
void post(QueuedConsumer *consumer, const CosNotification::StructuredEvent &event) noexcept;

/// Waits at most `wait` for a queued event and hands it to its consumer's
/// listeners on the calling thread. True when one was delivered.
bool deliverNext(std::chrono::milliseconds wait);

/// Counts ORB shut-downs: a single-threaded handler's loop ends when the
/// count moves. Waiting loops are woken at once.
unsigned long orbGeneration();

/// Drops the servant reference of `consumer` that its holder owns, under
/// the lock the queue drops its own with. Never throws.
void letGo(QueuedConsumer *consumer) noexcept;

/// Drops every queued event (the ORB's shut-down; tests' state reset).
void clear() noexcept;

/// Waits until no thread of this process is changing a consumer servant's
/// count, and makes what those threads did visible here: a servant's
/// destructor calls it before the servant's memory goes.
void settle() noexcept;

} // namespace qvl_events

#endif
