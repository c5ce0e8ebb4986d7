// The origins of representations both ways, from outside. Written: pairs of
// any keys and texts become one property per pair keyed exactly
// "AxisName" or "AxisIndex" (a geometry's key needs a session and is
// refused here with the library's exception), in order, the name as the
// string it is, the index as the double of its 32-bit value or refused; read
// back they are the same pairs, the index as its digits. Read: properties
// of any names whose values are strings, doubles, nil geometries, other
// types, or outside bytes decoded under one of those types give pairs in
// their order, or fail with the library's exception for a value that is no
// string, never another.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "core/wire/NilReference.h"
#include "interpretation/Origins.h"

#include <qvl/qvl_Exception.h>

#include <EpiSeismic.hh>
#include <omniORB4/cdrStream.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

const char *const kKeys[] = {"AxisName", "AxisIndex", "SeismicGeometry", "axisname", "AxisIndex ", ""};

std::string text(FuzzedDataProvider &data, std::size_t most)
{
    return data.ConsumeRandomLengthString(most).c_str(); // up to the first zero, as a C string carries it
}

void writeAndRead(FuzzedDataProvider &data)
{
    qvl_Array<qvl_StringPair> pairs;
    std::vector<std::string> keys;
    std::vector<std::string> values;
    bool geometry = false;
    const unsigned int count = data.ConsumeIntegralInRange<unsigned int>(0, 6);
    for (unsigned int i = 0; i < count; ++i) {
        std::string key = data.ConsumeProbability<float>() < 0.85f
                              ? kKeys[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]
                              : text(data, 16);
        std::string value = text(data, 24);
        geometry = geometry || key == "SeismicGeometry";
        pairs.addElement(qvl_StringPair(key.c_str(), value.c_str()));
        keys.push_back(key);
        values.push_back(value);
    }

    CosPropertyService::Properties properties;
    try {
        properties = qvl_interpretation::originProperties(pairs, qvl_Entity());
    } catch (const qvl_Exception &) {
        // A geometry's key without a session, or an index beyond 32 bits.
        bool tooWide = false;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == "AxisIndex") {
                try {
                    qvl_interpretation::axisIndex(values[i].c_str());
                } catch (const qvl_UserException &) {
                    tooWide = true;
                }
            }
        }
        FUZZ_CHECK(geometry || tooWide);
        return;
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the writing rule");
    }
    FUZZ_CHECK(!geometry);

    // One property per understood pair, in order, holding its value.
    CORBA::ULong next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != "AxisName" && keys[i] != "AxisIndex")
            continue;
        FUZZ_CHECK(next < properties.length());
        const CosPropertyService::Property &property = properties[next++];
        FUZZ_CHECK(keys[i] == property.property_name.in());
        if (keys[i] == "AxisName") {
            const char *held = nullptr;
            FUZZ_CHECK(property.property_value >>= held);
            FUZZ_CHECK(values[i] == held);
        } else {
            CORBA::Double held = 0;
            FUZZ_CHECK(property.property_value >>= held);
            FUZZ_CHECK(held == static_cast<double>(qvl_interpretation::axisIndex(values[i].c_str())));
        }
    }
    FUZZ_CHECK(next == properties.length());

    // Read back: the same keys, the name as it went, the index as its digits.
    const qvl_Array<qvl_StringPair> back = qvl_interpretation::originPairs(properties);
    FUZZ_CHECK(back.size() == properties.length());
    next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != "AxisName" && keys[i] != "AxisIndex")
            continue;
        const qvl_StringPair pair = back[next++];
        FUZZ_CHECK(pair.getKey() == keys[i].c_str());
        if (keys[i] == "AxisName")
            FUZZ_CHECK(pair.getValue() == values[i].c_str());
        else
            FUZZ_CHECK(pair.getValue() == std::to_string(qvl_interpretation::axisIndex(values[i].c_str())).c_str());
    }
    // And written again, the same properties.
    const CosPropertyService::Properties again = qvl_interpretation::originProperties(back, qvl_Entity());
    FUZZ_CHECK(again.length() == properties.length());
}

// The kinds of value a received property may hold.
enum Kind { String, Double, NilGeometry, Long, Float, Bytes };

void readReceived(FuzzedDataProvider &data)
{
    CosPropertyService::Properties properties;
    const CORBA::ULong count = data.ConsumeIntegralInRange<CORBA::ULong>(0, 5);
    properties.length(count);
    std::vector<Kind> kinds;
    std::vector<std::string> texts;
    for (CORBA::ULong i = 0; i < count; ++i) {
        properties[i].property_name = (data.ConsumeBool() ? std::string(kKeys[i % 3]) : text(data, 12)).c_str();
        CORBA::Any &value = properties[i].property_value;
        const Kind kind = static_cast<Kind>(data.ConsumeIntegralInRange<int>(String, Bytes));
        std::string expected;
        switch (kind) {
        case String:
            expected = text(data, 20);
            value <<= expected.c_str();
            break;
        case Double: {
            const double number = data.ConsumeFloatingPoint<double>();
            value <<= CORBA::Double(number);
            expected = qvl_interpretation::numberText(number).value();
            break;
        }
        case NilGeometry:
            qvl_idl::putNil<EpiSeismic::SeismicGeometry>(value);
            break;
        case Long:
            value <<= CORBA::Long(data.ConsumeIntegral<CORBA::Long>());
            break;
        case Float:
            value <<= CORBA::Float(data.ConsumeFloatingPoint<float>());
            break;
        case Bytes: {
            static CORBA::TypeCode_ptr types[] = {CORBA::_tc_string, CORBA::_tc_double, EpiSeismic::_tc_SeismicGeometry,
                                                  CORBA::_tc_long};
            const std::string bytes = data.ConsumeRandomLengthString(40);
            if (!anyFromBytes(value, types[data.ConsumeIntegralInRange<int>(0, 3)],
                              reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()))
                value <<= "refused by the ORB";
            break;
        }
        }
        kinds.push_back(kind);
        texts.push_back(expected);
    }

    bool refusable = false; // a value that is no string nor double nor nil geometry
    for (Kind kind : kinds)
        refusable = refusable || kind == Long || kind == Float || kind == Bytes;
    try {
        const qvl_Array<qvl_StringPair> pairs = qvl_interpretation::originPairs(properties);
        FUZZ_CHECK(pairs.size() == count);
        for (CORBA::ULong i = 0; i < count; ++i) {
            FUZZ_CHECK(pairs[i].getKey() == properties[i].property_name.in());
            if (kinds[i] == String || kinds[i] == Double || kinds[i] == NilGeometry)
                FUZZ_CHECK(pairs[i].getValue() == texts[i].c_str());
        }
    } catch (const qvl_Exception &) {
        FUZZ_CHECK(refusable);
    } catch (const CORBA::SystemException &) {
        // A geometry decoded from outside bytes names an object: asking it
        // for its key cannot reach anything from here.
        FUZZ_CHECK(refusable);
    } catch (...) {
        FUZZ_CHECK(!"only the library's exceptions may leave the reading rule");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startOfflineOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool())
        writeAndRead(data);
    else
        readReceived(data);
    return 0;
}
