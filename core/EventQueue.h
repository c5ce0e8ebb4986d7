// The queue between the ORB's threads, which receive events, and the
// thread an event handler names, which hands them to the listeners.
#ifndef QVL_CORE_EVENTQUEUE_H
#define QVL_CORE_EVENTQUEUE_H

#include <CosNotification.hh>

#include <atomic>
#include <chrono>

class qvl_ConsumerEventChannel;

namespace qvl_events {

/// Queues a copy of `event` for `consumer`, which is kept alive (a servant
/// reference count) until the event has been handed over. Events beyond a
/// fixed bound are dropped with a diagnostic line, so that a process that
/// never starts a handler does not grow without limit. Never throws.
void post(qvl_ConsumerEventChannel *consumer, const CosNotification::StructuredEvent &event) noexcept;

/// Waits at most `wait` for a queued event and hands it to its consumer's
/// listeners on the calling thread. True when one was delivered.
bool deliverNext(std::chrono::milliseconds wait);

/// Counts ORB shut-downs: a single-threaded handler's loop ends when the
/// count moves. Waiting loops are woken at once.
unsigned long orbGeneration();

/// Drops the servant reference of `consumer` that its holder owns, under
/// the lock the queue drops its own with. Never throws.
void letGo(qvl_ConsumerEventChannel *consumer) noexcept;

/// Drops every queued event (the ORB's shut-down; tests' state reset).
void clear() noexcept;

/// Waits until no thread of this process is changing a consumer servant's
/// count, and makes what those threads did visible here: a servant's
/// destructor calls it before the servant's memory goes.
void settle() noexcept;

} // namespace qvl_events

#endif
