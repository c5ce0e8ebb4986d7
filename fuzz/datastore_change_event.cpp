// The decoding of received data-store change events, from outside bytes:
// filterable data of any length whose properties have the six known names
// or made-up ones and values of several kinds (query types in and out of
// range, strings, numbers, string sequences, nothing). Decoding must either
// succeed or fail with the library's own exception; an event that decodes
// as valid holds a query type of 0 to 3, and one that holds a name outside
// the six never does.
#include "FuzzCheck.h"

#include "foundation/Orb.h"

#include <qvl/qvl_DataStoreChangeEvent.h>
#include <qvl/qvl_Exception.h>

#include <CosNotification.hh>
#include <EpQuery.hh>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// Opens the protected decoding constructor.
class Decoded : public qvl_DataStoreChangeEvent {
public:
    explicit Decoded(CosNotification::StructuredEvent &event) : qvl_DataStoreChangeEvent(&event) {}
    using qvl_DataStoreChangeEvent::isValid;
};

const char *const kNames[] = {"DataStoreChangeQueryType", "DataStoreInstallationName", "DataStoreProjectName",
                              "DataStoreTableName",       "DataStoreKeyStrings",       "DataStoreColumnNames"};

void fillValue(FuzzedDataProvider &data, CORBA::Any &value)
{
    switch (data.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        // Any enumerator the IDL knows, the three changes and the others.
        value <<= static_cast<EpQuery::QueryType>(data.ConsumeIntegralInRange<int>(0, 5));
        break;
    case 1:
        value <<= data.ConsumeRandomLengthString(40).c_str();
        break;
    case 2:
        value <<= data.ConsumeIntegral<CORBA::Long>();
        break;
    case 3: {
        CORBA::StringSeq texts;
        texts.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, 6));
        for (CORBA::ULong i = 0; i < texts.length(); ++i)
            texts[i] = data.ConsumeRandomLengthString(30).c_str();
        value <<= texts;
        break;
    }
    case 4:
        value <<= CORBA::Any::from_boolean(data.ConsumeBool());
        break;
    case 5:
        value <<= data.ConsumeFloatingPoint<CORBA::Double>();
        break;
    default:
        break; // empty
    }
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
    CosNotification::StructuredEvent event;
    event.header.fixed_header.event_type.domain_name = "ExplorationProduction";
    event.header.fixed_header.event_type.type_name = "DataStoreChangeEvent";
    event.header.fixed_header.event_name = data.ConsumeRandomLengthString(20).c_str();

    const CORBA::ULong length = data.ConsumeIntegralInRange<CORBA::ULong>(0, 12);
    event.filterable_data.length(length);
    bool strangeName = false;
    for (CORBA::ULong i = 0; i < length; ++i) {
        std::string name;
        if (data.ConsumeProbability<float>() < 0.85f) {
            name = kNames[data.ConsumeIntegralInRange<int>(0, 5)];
        } else {
            // Names travel as C strings: the name is what comes before a NUL.
            name = data.ConsumeRandomLengthString(30).c_str();
            strangeName = strangeName || [&] {
                for (const char *known : kNames)
                    if (name == known)
                        return false;
                return true;
            }();
        }
        event.filterable_data[i].name = name.c_str();
        fillValue(data, event.filterable_data[i].value);
    }

    try {
        Decoded decoded(event);
        const int type = static_cast<int>(decoded.getQueryType());
        FUZZ_CHECK(type >= 0 && type <= 3);
        if (strangeName)
            FUZZ_CHECK(!decoded.isValid());
        // A copy and a comparison of what was read.
        qvl_DataStoreChangeEvent copy(decoded);
        FUZZ_CHECK(copy == decoded);
    } catch (const qvl_Exception &) {
        // Refused as the library refuses.
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the decoder");
    }
    return 0;
}
