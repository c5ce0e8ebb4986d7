// The decoding of received structured events, from outside bytes: the
// domain, the type, the event name and a variable header of any length
// whose entries have chosen or made-up names and values of several kinds.
// Decoding must either succeed or fail with the library's own exception;
// a well-formed header must decode to the values it carries, the user ID
// read as its leading decimal digits.
#include "FuzzCheck.h"

#include "foundation/Orb.h"

#include <qvl/qvl_Event.h>
#include <qvl/qvl_Exception.h>

#include <CosNotification.hh>
#include <EpTypes.hh>

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <string>

namespace {

// Opens the protected decoding constructor.
class Decoded : public qvl_Event {
public:
    explicit Decoded(CosNotification::StructuredEvent &event) : qvl_Event(&event) {}
};

const char *const kHeaderNames[] = {"Sender",   "Timestamp", "ServerType", "ServiceName",
                                    "UserName", "HostName",  "HostType",   "UserID"};

std::string pick(FuzzedDataProvider &data, std::initializer_list<const char *> choices)
{
    const std::size_t index = data.ConsumeIntegralInRange<std::size_t>(0, choices.size());
    if (index == choices.size())
        return data.ConsumeRandomLengthString(40);
    return *(choices.begin() + index);
}

// A value of one of the kinds a header entry may (or should not) hold.
void fillValue(FuzzedDataProvider &data, CORBA::Any &value, std::string &text)
{
    switch (data.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        text = data.ConsumeRandomLengthString(40);
        value <<= text.c_str();
        break;
    case 1: {
        EpTypes::Date date;
        date.year = data.ConsumeIntegral<CORBA::Short>();
        date.month = data.ConsumeIntegral<CORBA::Short>();
        date.day = data.ConsumeIntegral<CORBA::Short>();
        date.hour = data.ConsumeIntegral<CORBA::Short>();
        date.minute = data.ConsumeIntegral<CORBA::Short>();
        date.second = data.ConsumeIntegral<CORBA::Short>();
        date.timezone = data.ConsumeRandomLengthString(8).c_str();
        value <<= date;
        break;
    }
    case 2:
        value <<= data.ConsumeIntegral<CORBA::Long>();
        break;
    case 3:
        value <<= CORBA::Any::from_boolean(data.ConsumeBool());
        break;
    default:
        break; // empty
    }
}

// The user ID the decoder must read from `text`: leading blanks, a sign,
// then the leading digits; 0 without digits; nothing when out of range.
bool expectedUserId(const std::string &text, long long &id)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return false;
    }
    id = negative ? -value : value;
    return id >= -2147483648LL && id <= 2147483647LL;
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
    event.header.fixed_header.event_type.domain_name =
        pick(data, {"ExplorationProduction", "ExplorationProduction ", "explorationproduction"}).c_str();
    event.header.fixed_header.event_type.type_name = data.ConsumeRandomLengthString(30).c_str();
    event.header.fixed_header.event_name = data.ConsumeRandomLengthString(30).c_str();

    const CORBA::ULong length = data.ConsumeIntegralInRange<CORBA::ULong>(0, 10);
    event.header.variable_header.length(length);
    bool wellFormed =
        length >= 8 && std::string(event.header.fixed_header.event_type.domain_name.in()) == "ExplorationProduction";
    std::string userIdText;
    for (CORBA::ULong i = 0; i < length; ++i) {
        const bool named = i < 8 && data.ConsumeProbability<float>() < 0.9f;
        const std::string name = named ? kHeaderNames[i] : data.ConsumeRandomLengthString(12);
        event.header.variable_header[i].name = name.c_str();
        std::string text;
        fillValue(data, event.header.variable_header[i].value, text);
        if (i >= 1 && i < 8) {
            CORBA::TypeCode_var type = event.header.variable_header[i].value.type();
            const bool rightKind = i == 1 ? type->equivalent(EpTypes::_tc_Date) : type->kind() == CORBA::tk_string;
            wellFormed = wellFormed && named && rightKind;
        }
        if (i == 7)
            userIdText = text;
    }

    try {
        Decoded decoded(event);
        long long id = 0;
        if (wellFormed && expectedUserId(userIdText, id))
            FUZZ_CHECK(decoded.getUserID() == id);
        if (length < 8)
            FUZZ_CHECK(decoded.getUserID() == 0);
    } catch (const qvl_Exception &) {
        // Refused: a wrong domain, a misnamed entry, a value of another kind,
        // a user ID out of range or a date the library cannot hold.
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the decoder");
    }
    return 0;
}
