// Putting received grid-selection parts back together, from outside bytes:
// a few structured events with chosen or hostile group ids, last event
// counts, start indices, value counts, compression flags, rows and columns,
// null values and streams (NaN, huge and negative run lengths included),
// handed to one listener in any order, repeats included, as the channel's
// consumer would. Dispatch must either succeed or fail with the library's
// own exception, never read or write out of range, and every grid handed to
// the handler, alone or put together, must hold rows x columns samples. The
// rows and columns may come before or after the values.
#include "FuzzCheck.h"

#include "foundation/Orb.h"

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_GridSelectionEvent.h>

#include <CosNotification.hh>
#include <DosTypes.hh>
#include <EpTypes.hh>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Opens the dispatch and checks what reaches the handler.
class Listener : public qvl_GridSelectionEventListener {
public:
    ~Listener() override { leaveChannel(); }
    using qvl_GridSelectionEventListener::handleEvent;

    void handleGridSelectionEvent(const qvl_GridSelectionEvent &event) override
    {
        const qvl_GridSelectionEvent::FloatArray2d values = event.getZValues();
        // Reading every sample finds any that lies outside the storage.
        volatile float sum = 0;
        const float *samples = values.typedStorage();
        for (unsigned int i = 0; i < values.size(); ++i)
            sum = sum + samples[i];
        FUZZ_CHECK(std::uint64_t(values.size()) == std::uint64_t(event.getNumRows()) * event.getNumCols());
    }
};

// A small value, one near 0, one of the sizes that matter, or (unless
// `any` is false: grid sizes, kept from gigabyte grids that would only
// slow the search) any value.
CORBA::Long hostileLong(FuzzedDataProvider &data, CORBA::Long small, bool any = true)
{
    switch (data.ConsumeIntegralInRange<int>(0, any ? 3 : 2)) {
    case 0:
        return data.ConsumeIntegralInRange<CORBA::Long>(0, small);
    case 1:
        return data.ConsumeIntegralInRange<CORBA::Long>(-2, 2);
    case 2:
        return data.PickValueInArray<CORBA::Long>({0x7fffffff, -0x7fffffff - 1, 65536, 268435457, 0x100000});
    default:
        return data.ConsumeIntegral<CORBA::Long>();
    }
}

float hostileFloat(FuzzedDataProvider &data, float null)
{
    switch (data.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        return null;
    case 1:
        return static_cast<float>(data.ConsumeIntegralInRange<int>(-3, 40));
    case 2:
        return data.PickValueInArray<float>({std::numeric_limits<float>::quiet_NaN(),
                                             std::numeric_limits<float>::infinity(), -1e30f, 3e38f, 2.9f, 1e9f});
    default:
        return data.ConsumeFloatingPoint<float>();
    }
}

void append(CosNotification::FilterableEventBody &body, const char *name, const CORBA::Any &value)
{
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    body[at].name = CORBA::string_dup(name);
    body[at].value = value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static const bool ready = [] {
        qvl_util::prepareAnyCopies();
        return true;
    }();
    (void)ready;

    FuzzedDataProvider data(bytes, size);
    Listener listener;
    const int events = data.ConsumeIntegralInRange<int>(1, 12);
    for (int e = 0; e < events && data.remaining_bytes() > 0; ++e) {
        CosNotification::FilterableEventBody body;
        CORBA::Any value;
        const std::string group = data.PickValueInArray<const char *>({"a", "b", "c"}) +
                                  std::string(data.ConsumeBool() ? "" : data.ConsumeRandomLengthString(4));
        value <<= group.c_str();
        append(body, "GridGroupID", value);
        const CORBA::Long last = hostileLong(data, 4);
        const CORBA::Long compression =
            data.ConsumeBool() ? data.ConsumeIntegralInRange<CORBA::Long>(0, 1) : hostileLong(data, 2);
        value <<= last;
        append(body, "GridLastEventCount", value);
        value <<= hostileLong(data, 40);
        append(body, "GridValueStartIndex", value);
        value <<= hostileLong(data, 40);
        append(body, "GridValueCount", value);
        value <<= compression;
        append(body, "GridCompression", value);
        CORBA::Any range;
        range <<= EpTypes::LongRange{hostileLong(data, 8, false), hostileLong(data, 8, false)};
        const bool valuesFirst = data.ConsumeBool();
        if (!valuesFirst)
            append(body, "GridRowColRange", range);
        const float null = data.ConsumeBool() ? 0.0f : hostileFloat(data, 0.0f);
        DosTypes::FloatSeq values;
        values.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 48));
        for (CORBA::ULong i = 0; i < values.length(); ++i)
            values[i] = hostileFloat(data, null);
        value <<= values;
        append(body, "GridZValues", value);
        if (valuesFirst)
            append(body, "GridRowColRange", range);
        value <<= CORBA::Float(null);
        append(body, "GridNullValue", value);

        CosNotification::StructuredEvent event;
        event.header.fixed_header.event_type.domain_name = CORBA::string_dup("ExplorationProduction");
        event.header.fixed_header.event_type.type_name = CORBA::string_dup("GRID_SELECTION");
        event.header.fixed_header.event_name = CORBA::string_dup("fuzz_#0");
        event.filterable_data = body;
        try {
            listener.handleEvent(&event);
        } catch (const qvl_Exception &) {
            // Refused: values that cannot form the grid's array.
        } catch (...) {
            FUZZ_CHECK(!"only the library's exceptions may leave the dispatch");
        }
    }
    return 0;
}
