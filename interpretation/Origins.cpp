/*
 * Converts an origin between the library's key/value text pairs and the server's
 * CosPropertyService properties, in both directions. originProperties keeps only the
 * SeismicGeometry, AxisName and AxisIndex keys and types each value: a geometry reference, a
 * string, or a double parsed by axisIndex. originPairs turns every property back into a pair of
 * texts through valueText: geometries become their key strings and doubles go through numberText.
 * The round trip keeps AxisIndex integral, so 7 goes out as 7.0 and comes back as "7".
 */
#include "interpretation/Origins.h"

#include "core/wire/IdlText.h"
#include "core/wire/NilReference.h"
#include "core/wire/qvl_Converter.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_Exception.h>
#include <qvl/qvl_InterpretationTypes.h>
#include <qvl/qvl_Session.h>

#include <EpiSeismic.hh>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qvl_interpretation {

namespace {

const char *const kSeismicGeometry = "SeismicGeometry";
const char *const kAxisName = "AxisName";
const char *const kAxisIndex = "AxisIndex";

bool understood(const qvl_cppUtil::String &key)
{
    return key == kSeismicGeometry || key == kAxisName || key == kAxisIndex;
}

// The geometry a data-key text names, as the servers take it in an any.
void putGeometry(CORBA::Any &value, const qvl_cppUtil::String &key, const qvl_Entity &owner)
{
    const qvl_Entity entity = qvl_Entity::fromDataKey(key, owner.getSession());
    // A key naming no entity, or an entity that does not narrow, leaves this nil, so it is sent as
    // a nil reference that still carries the SeismicGeometry type.
    EpiSeismic::SeismicGeometry_var geometry;
    if (!entity.isNil())
        geometry = EpiSeismic::SeismicGeometry::_narrow(qvl_RemoteAccess::object(entity));
    if (CORBA::is_nil(geometry.in()))
        qvl_idl::putNil<EpiSeismic::SeismicGeometry>(value);
    else
        value <<= geometry.in();
}

// The value text of one received property.
qvl_cppUtil::String valueText(const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    if (type->equivalent(EpiSeismic::_tc_SeismicGeometry)) {
        // omniORB refuses to extract a nil reference: that is what it holds.
        EpiSeismic::SeismicGeometry_ptr geometry = EpiSeismic::SeismicGeometry::_nil();
        // A nil or unextractable geometry reads back as the empty text, which is what putGeometry
        // turns back into a nil reference.
        if (!(value >>= geometry) || CORBA::is_nil(geometry))
            return qvl_cppUtil::String();
        return qvl_idl::fromIdl(geometry->keyString());
    }
    // Any double gives its number text, whatever the property is named; values of other types go
    // to the generic converter.
    CORBA::Double number = 0.0;
    if (value >>= number)
        return numberText(number);
    return qvl_Converter::convertAnyToString(value);
}

} // namespace

CosPropertyService::Properties originProperties(const qvl_Array<qvl_StringPair> &origin, const qvl_Entity &owner)
{
    // Counted first so the sequence is allocated at its final length; pairs with any other key are
    // dropped.
    CORBA::ULong count = 0;
    for (unsigned int i = 0; i < origin.size(); ++i)
        count += understood(origin[i].getKey()) ? 1 : 0;
    CosPropertyService::Properties properties(count);
    properties.length(count);
    CORBA::ULong next = 0;
    for (unsigned int i = 0; i < origin.size(); ++i) {
        const qvl_StringPair pair = origin[i];
        const qvl_cppUtil::String key = pair.getKey();
        if (!understood(key))
            continue;
        // next advances only for kept pairs, so the properties keep the origin's order with no
        // gaps.
        CosPropertyService::Property &property = properties[next++];
        property.property_name = key.value();
        if (key == kSeismicGeometry)
            putGeometry(property.property_value, pair.getValue(), owner);
        else if (key == kAxisName)
            property.property_value <<= pair.getValue().value();
        else
            property.property_value <<= static_cast<CORBA::Double>(axisIndex(pair.getValue()));
    }
    return properties;
}

qvl_Array<qvl_StringPair> originPairs(const CosPropertyService::Properties &properties)
{
    qvl_Array<qvl_StringPair> pairs(properties.length());
    for (CORBA::ULong i = 0; i < properties.length(); ++i) {
        const char *name = properties[i].property_name.in();
        // A null property name becomes the empty key rather than failing.
        pairs.set(i, qvl_StringPair(qvl_cppUtil::String(name != nullptr ? name : ""),
                                    valueText(properties[i].property_value)));
    }
    return pairs;
}

std::int32_t axisIndex(const qvl_cppUtil::String &text)
{
    const char *at = text.value() != nullptr ? text.value() : "";
    // Leading spaces and one sign are taken, digits are read up to the first non-digit, and the
    // rest of the text is ignored. No digits at all, as in "" or "x", gives 0.
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    // Accumulated negatively: the most negative value has no positive twin.
    std::int64_t value = 0;
    const std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) {
        value = value * 10 - (*at - '0');
        // "-2147483648" reaches exactly lowest and passes, while "2147483648" fails because -value
        // exceeds the maximum. The check runs at each digit, so the 64-bit value never overflows.
        if (value < lowest || (!negative && -value > std::numeric_limits<std::int32_t>::max())) {
            throw qvl_UserException(qvl_cppUtil::String("The AxisIndex value is beyond 32 bits: ") + text);
        }
    }
    return static_cast<std::int32_t>(negative ? value : -value);
}

qvl_cppUtil::String numberText(double value)
{
    // Every integer up to 2^53 is a double of its own.
    const double exact = 9007199254740992.0;
    // An integral value such as 3.0 or 1e15 prints with no fraction ("3", "1000000000000000").
    // Values of at most 2^53 need no more than 17 characters, so the buffer fits them.
    if (std::isfinite(value) && std::fabs(value) <= exact && value == std::trunc(value)) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", value);
        return qvl_cppUtil::String(digits);
    }
    // Fractions such as 2.5, integers beyond 2^53, and non-finite values are formatted by the
    // string's stream operator instead.
    qvl_cppUtil::String text;
    text << value;
    return text;
}

} // namespace qvl_interpretation
