// The display text of property values, over anys made from outside bytes:
// either decoded as a type code and value from a CDR stream (what a reply
// carries), or built of chosen kinds with values from the input. Formatting
// must never throw or crash; values of the simple kinds must read as the C
// library writes them, strings byte for byte.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "core/wire/qvl_Converter.h"
#include "foundation/Orb.h"
#include "util/PropertyValueText.h"

#include <qvl/qvl_Exception.h>

#include <CosPropertyService.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiTypes.hh>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// With QVL_FUZZ_TRACE set, each text is printed: how a saved input is read
// when it is replayed.
bool tracing()
{
    static const bool on = std::getenv("QVL_FUZZ_TRACE") != nullptr;
    return on;
}

// anyToString, which must not throw whatever the value holds.
std::string textOf(const CORBA::Any &value)
{
    qvl_util::String out("previous");
    try {
        qvl_util::anyToString(out, value);
    } catch (...) {
        FUZZ_CHECK(!"anyToString threw");
    }
    if (tracing())
        std::fprintf(stderr, "text \"%s\"\n", out.c_str());
    return out.c_str();
}

// The readers of held strings may fail only as the ORB does; the converter
// only with the library's own exceptions.
void readStrings(const CORBA::Any &value)
{
    try {
        CORBA::String_var text;
        const bool held = qvl_util::stringInAny(value, text);
        CORBA::StringSeq strings;
        qvl_util::stringsInAny(value, strings);
        CosPropertyService::Properties list;
        qvl_util::propertiesInAny(value, list);
        try {
            const qvl_cppUtil::String converted = qvl_Converter::convertAnyToString(value);
            FUZZ_CHECK(held && std::string(converted.value()) == text.in());
        } catch (const qvl_Exception &) {
            FUZZ_CHECK(!held);
        }
    } catch (const CORBA::Exception &) {
    }
}

CORBA::TypeCode_ptr aliasOf(CORBA::TypeCode_ptr type, int depth);

// The types a property value is made of, and a few the formatter must turn
// down: the value's data then comes from the input as a reply carries it.
// Types that hold anys are built instead (built() below): an any's type
// code in raw bytes would try the ORB's own type-code reader, which
// reserves whatever length it reads before it looks at the input.
std::vector<CORBA::TypeCode_var> &types()
{
    static std::vector<CORBA::TypeCode_var> list;
    return list;
}

CORBA::TypeCode_ptr structOf(const char *name, std::initializer_list<CORBA::TypeCode_ptr> members)
{
    CORBA::StructMemberSeq list;
    list.length(static_cast<CORBA::ULong>(members.size()));
    CORBA::ULong i = 0;
    for (CORBA::TypeCode_ptr member : members) {
        list[i].name = "m";
        list[i++].type = CORBA::TypeCode::_duplicate(member);
    }
    const std::string id = std::string("IDL:qvl.org/Fuzz/") + name + ":1.0";
    return qvl_util::getOrb()->create_struct_tc(id.c_str(), name, list);
}

void makeTypes()
{
    CORBA::ORB_ptr orb = qvl_util::getOrb();
    const CORBA::TypeCode_ptr plain[] = {
        CORBA::_tc_null,
        CORBA::_tc_long,
        CORBA::_tc_ulong,
        CORBA::_tc_float,
        CORBA::_tc_boolean,
        CORBA::_tc_string,
        CORBA::_tc_longlong,
        CORBA::_tc_ulonglong,
        CORBA::_tc_double,
        CORBA::_tc_octet,
        CORBA::_tc_Object,
        EpDataStore::_tc_WritePolicy,
        DosTypes::_tc_StringSeq,
        DosTypes::_tc_LongSeq,
        EpTypes::_tc_DataValue,
        EpiTypes::_tc_DataQuantity,
        EpCoordinateService::_tc_Coordinate,
        EpiTypes::_tc_CoordinateAngle,
        EpTypes::_tc_Point,
    };
    for (CORBA::TypeCode_ptr type : plain)
        types().emplace_back(CORBA::TypeCode::_duplicate(type));
    types().emplace_back(structOf("Key", {CORBA::_tc_long}));
    types().emplace_back(structOf("Axes", {CORBA::_tc_float, CORBA::_tc_float, EpUnitOfMeasureService::_tc_Unit}));
    types().emplace_back(structOf("Dimensions", {CORBA::_tc_float, CORBA::_tc_double}));
    CORBA::TypeCode_var name = aliasOf(CORBA::_tc_string, 1);
    types().emplace_back(orb->create_sequence_tc(0, name.in()));
    types().emplace_back(orb->create_sequence_tc(0, CORBA::_tc_long));
}

// A type of the list, under typedefs or not, and a value read from the
// input's bytes.
void decoded(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return;
    CORBA::TypeCode_ptr chosen = types()[data[0] % types().size()].in();
    CORBA::TypeCode_var type;
    try {
        type = aliasOf(chosen, (data[0] >> 6) & 3);
    } catch (const CORBA::Exception &) {
        type = CORBA::TypeCode::_duplicate(chosen); // a kind no typedef may name
    }
    cdrMemoryStream stream;
    encodeAny(stream, type.in(), data + 1, size - 1);
    CORBA::Any value;
    try {
        value <<= stream;
    } catch (const CORBA::Exception &) {
        if (tracing())
            std::fprintf(stderr, "the ORB refused the value\n");
        return; // the ORB refused the bytes before the formatter saw them
    }
    textOf(value);
    readStrings(value);
}

CORBA::TypeCode_ptr aliasOf(CORBA::TypeCode_ptr type, int depth)
{
    CORBA::TypeCode_var current = CORBA::TypeCode::_duplicate(type);
    for (int i = 0; i < depth; ++i)
        current = qvl_util::getOrb()->create_alias_tc("IDL:qvl.org/Fuzz/Alias:1.0", "Alias", current.in());
    return current._retn();
}

// The same value under `depth` typedefs, through a stream.
CORBA::Any aliased(const CORBA::Any &value, int depth)
{
    if (depth == 0)
        return value;
    CORBA::TypeCode_var type = value.type();
    CORBA::TypeCode_var alias = aliasOf(type.in(), depth);
    cdrMemoryStream stream;
    CORBA::TypeCode::marshalTypeCode(alias.in(), stream);
    value.NP_marshalDataOnly(stream);
    CORBA::Any result;
    result <<= stream;
    return result;
}

std::string text(FuzzedDataProvider &in)
{
    std::string s = in.ConsumeRandomLengthString(64);
    return s.substr(0, s.find('\0')); // IDL strings hold no NUL
}

// Values of chosen kinds, each with the text it must give.
void built(FuzzedDataProvider &in)
{
    CORBA::Any value;
    std::string expected;
    bool known = true;
    switch (in.ConsumeIntegralInRange<int>(0, 10)) {
    case 0: {
        const CORBA::Long n = in.ConsumeIntegral<CORBA::Long>();
        value <<= n;
        expected = std::to_string(n);
        break;
    }
    case 1: {
        const CORBA::ULong n = in.ConsumeIntegral<CORBA::ULong>();
        value <<= n;
        expected = std::to_string(n);
        break;
    }
    case 2: {
        const CORBA::LongLong n = in.ConsumeIntegral<CORBA::LongLong>();
        value <<= n;
        expected = std::to_string(n);
        break;
    }
    case 3: {
        const bool b = in.ConsumeBool();
        value <<= CORBA::Any::from_boolean(b);
        expected = b ? "yes" : "no";
        break;
    }
    case 4: {
        const std::string s = text(in);
        value <<= s.c_str();
        expected = s;
        break;
    }
    case 5: {
        DosTypes::StringSeq strings;
        strings.length(in.ConsumeIntegralInRange<CORBA::ULong>(0, 8));
        expected = "[";
        for (CORBA::ULong i = 0; i < strings.length(); ++i) {
            const std::string s = text(in);
            strings[i] = s.c_str();
            expected += (i ? ",\"" : "\"") + s + "\"";
        }
        expected += "]";
        value <<= strings;
        break;
    }
    case 6: {
        CosPropertyService::Properties list;
        list.length(in.ConsumeIntegralInRange<CORBA::ULong>(0, 8));
        for (CORBA::ULong i = 0; i < list.length(); ++i) {
            const std::string name = text(in);
            list[i].property_name = name.c_str();
            expected += name + " ";
            if (in.ConsumeBool()) {
                const std::string s = text(in);
                list[i].property_value <<= s.c_str();
                expected += s;
            } else {
                list[i].property_value <<= in.ConsumeIntegral<CORBA::Long>();
            }
            expected += "\n";
        }
        value <<= list;
        break;
    }
    case 7: {
        EpTypes::DataValue data;
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
            const CORBA::Octet b = in.ConsumeIntegral<CORBA::Octet>();
            data.byteValue(b);
            expected = std::to_string(static_cast<int>(static_cast<signed char>(b)));
            break;
        }
        case 1: {
            const CORBA::Short s = in.ConsumeIntegral<CORBA::Short>();
            data.shortValue(s);
            expected = std::to_string(s);
            break;
        }
        case 2: {
            const CORBA::Long l = in.ConsumeIntegral<CORBA::Long>();
            data.longValue(l);
            expected = std::to_string(l);
            break;
        }
        case 3:
            data.floatValue(in.ConsumeFloatingPoint<float>());
            known = false;
            break;
        case 4:
            data.doubleValue(in.ConsumeFloatingPoint<double>());
            known = false;
            break;
        default: {
            const unsigned char c = in.ConsumeIntegral<unsigned char>();
            data.ubyteValue(static_cast<char>(c));
            expected = std::to_string(static_cast<int>(c));
            break;
        }
        }
        value <<= data;
        break;
    }
    case 8: {
        EpCoordinateService::Coordinate coordinate;
        coordinate.point.x = in.ConsumeFloatingPoint<double>();
        coordinate.point.y = in.ConsumeFloatingPoint<double>();
        coordinate.point.z = in.ConsumeFloatingPoint<double>();
        value <<= coordinate;
        known = false;
        break;
    }
    case 9: {
        // A property shows as its value; its own name is not shown.
        CosPropertyService::Property property;
        property.property_name = text(in).c_str();
        const std::string s = text(in);
        property.property_value <<= s.c_str();
        value <<= property;
        expected = s;
        break;
    }
    default: {
        const CORBA::ULong index = in.ConsumeIntegralInRange<CORBA::ULong>(0, 3);
        value <<= static_cast<EpDataStore::WritePolicy>(index);
        CORBA::TypeCode_var type = value.type();
        expected = type->member_name(index);
        break;
    }
    }
    const CORBA::Any shown = aliased(value, in.ConsumeIntegralInRange<int>(0, 3));
    const std::string result = textOf(shown);
    if (known && result != expected) {
        std::fprintf(stderr, "text \"%s\", expected \"%s\"\n", result.c_str(), expected.c_str());
        FUZZ_CHECK(result == expected);
    }
    readStrings(shown);
}

} // namespace

// The formatter's strings and references need the ORB's code sets and an
// ORB; no connection is ever made: every address is refused at once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    offlineOrbArguments();
    makeTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 0x80) {
        decoded(data + 1, size - 1);
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        built(in);
    }
    return 0;
}
