// The event's protected road, open to the tests: the decoding constructor
// and the pieces of the structured event it writes.
#ifndef QVL_TESTS_CORE_TESTEVENT_H
#define QVL_TESTS_CORE_TESTEVENT_H

#include <qvl/qvl_Event.h>

#include <CosNotification.hh>

#include <memory>

namespace qvl_test {

// Opens qvl_Event's protected constructors and body builders, so tests can build an event as if
// decoded from received data and inspect what sending it would write.
class TestEvent : public qvl_Event {
public:
    explicit TestEvent(const qvl_cppUtil::String &type, const qvl_cppUtil::String &sender = "")
        : qvl_Event(type, sender)
    {
    }
    // `received` must point to what the decoding constructor reads; the other tests pass a
    // CosNotification::StructuredEvent.
    explicit TestEvent(void *received) : qvl_Event(received) {}

    // Each create call returns a new object; the unique_ptr gives the test its ownership, and the
    // cast must name the type that builder allocates.
    std::unique_ptr<CosNotification::OptionalHeaderFields> header() const
    {
        return std::unique_ptr<CosNotification::OptionalHeaderFields>(
            static_cast<CosNotification::OptionalHeaderFields *>(createOptionalHeader()));
    }
    std::unique_ptr<CosNotification::StructuredEvent> eventStruct() const
    {
        return std::unique_ptr<CosNotification::StructuredEvent>(
            static_cast<CosNotification::StructuredEvent *>(createEventStruct()));
    }
    std::unique_ptr<CosNotification::FilterableEventBody> filterableData() const
    {
        return std::unique_ptr<CosNotification::FilterableEventBody>(
            static_cast<CosNotification::FilterableEventBody *>(createFilterableData()));
    }
};

} // namespace qvl_test

#endif
