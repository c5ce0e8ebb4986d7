// A listener's callback changed again and again while its events arrive:
// two callbacks, each expecting its own tally as its user data, and the
// loop that swaps them until both have run often enough.
#ifndef QVL_TESTS_SUPPORT_CALLBACKSWAP_H
#define QVL_TESTS_SUPPORT_CALLBACKSWAP_H

#include <atomic>
#include <chrono>

namespace qvl_test {

struct CallbackTally {
    std::atomic<int> calls{0};
    std::atomic<int> foreign{0}; // calls handed another callback's data

    void reset() { calls = foreign = 0; }
};

/// Counts into `own` when handed `own`, else as foreign.
template <class Event, CallbackTally &own>
void countInto(const Event *, void *data)
{
    ++(data == &own ? own.calls : own.foreign);
}

/// Sets the first callback, none, then the second, over and over, until
/// each has been called `least` times or 20 s have passed.
template <class Event, CallbackTally &first, CallbackTally &second, class Listener>
void swapCallBacks(Listener &listener, int least)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((first.calls < least || second.calls < least) && std::chrono::steady_clock::now() < until) {
        listener.setCallBack(&countInto<Event, first>, &first);
        listener.setCallBack(nullptr, nullptr);
        listener.setCallBack(&countInto<Event, second>, &second);
    }
}

} // namespace qvl_test

#endif
