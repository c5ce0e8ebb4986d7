#include "util/PropertyValueText.h"

#include "foundation/Orb.h"

#include <EpCoordinateService.hh>
#include <EpPlanarGeometry.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiTypes.hh>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvl_util {

namespace {

// A property's value may itself be a "Property" structure; past this depth
// the text is given up (empty) rather than the stack.
constexpr int kMaxNesting = 64;

// The C library's formatting into a text sized to fit: "%f" of a large
// double runs to hundreds of digits.
__attribute__((format(printf, 1, 2))) std::string format(const char *pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), pattern, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

// The type a chain of typedefs names.
CORBA::TypeCode_ptr unaliased(CORBA::TypeCode_ptr type)
{
    CORBA::TypeCode_var current = CORBA::TypeCode::_duplicate(type);
    while (current->kind() == CORBA::tk_alias)
        current = current->content_type();
    return current._retn();
}

// The value's data in the ORB's own encoding, read back as the type its
// type code names once the typedefs are gone: the generated types of the
// typedef'd type and of the type it names read the same data.
class ValueData {
public:
    explicit ValueData(const CORBA::Any &value) { value.NP_marshalDataOnly(_stream); }

    cdrStream &stream() { return _stream; }

    template <class T>
    T read()
    {
        T item;
        item <<= _stream;
        return item;
    }

private:
    cdrMemoryStream _stream;
};

std::string unitText(EpUnitOfMeasureService::Unit_ptr unit)
{
    if (CORBA::is_nil(unit))
        return std::string();
    CORBA::String_var acronym = unit->acronym();
    if (acronym.in() != nullptr && *acronym.in() != '\0')
        return acronym.in();
    CORBA::String_var name = unit->name();
    return name.in() != nullptr ? name.in() : "";
}

std::string systemName(EpCoordinateService::System_ptr system)
{
    CORBA::String_var name = system->systemName();
    return name.in() != nullptr ? name.in() : "";
}

// coordUnit declares no exception: whatever it raises leaves the axis
// without a unit text.
std::string coordUnitText(EpCoordinateService::System_ptr system, CORBA::UShort axis)
{
    EpUnitOfMeasureService::Unit_var unit;
    try {
        unit = system->coordUnit(axis);
    } catch (const CORBA::Exception &) {
        return std::string();
    }
    return unitText(unit.in());
}

// BYTE_TYPE is a signed byte and UBYTE_TYPE an unsigned one, whatever IDL
// type carries them.
std::string dataValueText(const EpTypes::DataValue &value)
{
    try {
        switch (value._d()) {
        case EpTypes::BYTE_TYPE:
            return format("%d", static_cast<int>(static_cast<signed char>(value.byteValue())));
        case EpTypes::SHORT_TYPE:
            return format("%d", static_cast<int>(value.shortValue()));
        case EpTypes::LONG_TYPE:
            return format("%ld", static_cast<long>(value.longValue()));
        case EpTypes::FLOAT_TYPE:
            return format("%f", static_cast<double>(value.floatValue()));
        case EpTypes::DOUBLE_TYPE:
            return format("%g", value.doubleValue());
        case EpTypes::UBYTE_TYPE:
            return format("%d", static_cast<int>(static_cast<unsigned char>(value.ubyteValue())));
        default:
            return std::string();
        }
    } catch (const CORBA::BAD_OPERATION &) {
        std::fputs("can't decode\n", stderr);
        return std::string();
    }
}

std::string referenceText(ValueData &data)
{
    qvl_cppUtil::MutexLock lock(connectionMutex());
    CORBA::ORB_ptr orb;
    try {
        orb = getOrb();
    } catch (const EpTypes::FailedOperationException &) {
        return std::string(); // no connection yet
    }
    CORBA::Object_var reference = CORBA::Object::_unmarshalObjRef(data.stream());
    CORBA::String_var text = orb->object_to_string(reference.in());
    return text.in();
}

// The text of a planar-geometry record ("Axes", "Dimensions"): its two
// lengths and their unit; "unset" without a unit.
std::string lengthsText(CORBA::Float first, CORBA::Float second, EpUnitOfMeasureService::Unit_ptr unit)
{
    if (CORBA::is_nil(unit))
        return "unset";
    return " " + format("%f %f", static_cast<double>(first), static_cast<double>(second)) + " " + unitText(unit) + "\n";
}

// A copy of the record the any holds, through the checked extraction: only
// a value of the generated record's own type is read (another structure of
// the same name is not), the copy owns its unit reference, and the any
// stays as it was. False when the any holds anything else.
template <class Record>
bool copyOf(const CORBA::Any &value, Record &record)
{
    const Record *held = nullptr;
    if (!(value >>= held) || held == nullptr)
        return false;
    record = *held;
    return true;
}

std::string text(const CORBA::Any &value, int depth);

std::string structureText(CORBA::TypeCode_ptr type, const CORBA::Any &value, int depth)
{
    const char *rawName = type->name();
    const std::string name = rawName != nullptr ? rawName : "";
    if (name == "Key")
        return std::string();
    if (name == "DataQuantity" && type->equivalent(EpiTypes::_tc_DataQuantity)) {
        ValueData data(value);
        const EpiTypes::DataQuantity quantity = data.read<EpiTypes::DataQuantity>();
        return dataValueText(quantity.value) + " " + unitText(quantity.measure.in());
    }
    if (name == "Coordinate" && type->equivalent(EpCoordinateService::_tc_Coordinate)) {
        ValueData data(value);
        const EpCoordinateService::Coordinate coordinate = data.read<EpCoordinateService::Coordinate>();
        EpCoordinateService::System_ptr system = coordinate.cs.in();
        const bool nil = CORBA::is_nil(system);
        std::string text = nil ? std::string("NullSystem  ") : systemName(system) + "  ";
        const double axes[3] = {coordinate.point.x, coordinate.point.y, coordinate.point.z};
        for (CORBA::UShort axis = 1; axis <= 3; ++axis) {
            if (axis > 1)
                text += "    ";
            text += format("%f", axes[axis - 1]);
            text += " ";
            if (!nil)
                text += coordUnitText(system, axis);
        }
        return text;
    }
    if (name == "CoordinateAngle" && type->equivalent(EpiTypes::_tc_CoordinateAngle)) {
        ValueData data(value);
        const EpiTypes::CoordinateAngle angle = data.read<EpiTypes::CoordinateAngle>();
        if (CORBA::is_nil(angle.unit.in()) || CORBA::is_nil(angle.cs.in()))
            return "unset";
        const char *axis = angle.axis == EpCoordinateService::COORD_AXIS_1   ? "COORD_AXIS_1"
                           : angle.axis == EpCoordinateService::COORD_AXIS_2 ? "COORD_AXIS_2"
                           : angle.axis == EpCoordinateService::COORD_AXIS_3 ? "COORD_AXIS_3"
                                                                             : "";
        return systemName(angle.cs.in()) + " " + format("%g", angle.angle) + " " + unitText(angle.unit.in()) + " " +
               axis + "\n";
    }
    if (name == "Axes") {
        EpPlanarGeometry::EllipticCylinder::Axes axes;
        if (copyOf(value, axes))
            return lengthsText(axes.semiMajorAxis, axes.semiMinorAxis, axes.unit.in());
    }
    if (name == "Dimensions") {
        EpPlanarGeometry::RectangularPrism::Dimensions dimensions;
        if (copyOf(value, dimensions))
            return lengthsText(dimensions.halfLength, dimensions.halfWidth, dimensions.unit.in());
    }
    if (name == "Property" && type->equivalent(CosPropertyService::_tc_Property)) {
        ValueData data(value);
        const CosPropertyService::Property property = data.read<CosPropertyService::Property>();
        return text(property.property_value, depth + 1);
    }
    std::fprintf(stderr, "%s not supported\n", name.c_str());
    return std::string();
}

std::string sequenceText(const CORBA::Any &value)
{
    CORBA::StringSeq strings;
    if (stringsInAny(value, strings)) {
        std::string text = "[";
        for (CORBA::ULong i = 0; i < strings.length(); ++i) {
            if (i > 0)
                text += ",";
            text += "\"";
            text += strings[i].in();
            text += "\"";
        }
        return text + "]";
    }
    // Any other sequence reads as a property list, and one of anything but
    // properties as the empty list.
    CosPropertyService::Properties list;
    propertiesInAny(value, list);
    std::string text;
    for (CORBA::ULong i = 0; i < list.length(); ++i) {
        text += list[i].property_name.in();
        text += " ";
        CORBA::String_var held;
        if (stringInAny(list[i].property_value, held))
            text += held.in();
        text += "\n";
    }
    return text;
}

std::string text(const CORBA::Any &value, int depth)
{
    if (depth > kMaxNesting)
        return std::string();
    CORBA::TypeCode_var declared = value.type();
    CORBA::TypeCode_var type = unaliased(declared.in());
    const CORBA::TCKind kind = type->kind();
    switch (kind) {
    case CORBA::tk_null:
    case CORBA::tk_void:
        return std::string();
    case CORBA::tk_long: {
        ValueData data(value);
        return format("%ld", static_cast<long>(data.read<CORBA::Long>()));
    }
    case CORBA::tk_ulong: {
        ValueData data(value);
        return format("%lu", static_cast<unsigned long>(data.read<CORBA::ULong>()));
    }
    case CORBA::tk_float: {
        ValueData data(value);
        return format("%f", static_cast<double>(data.read<CORBA::Float>()));
    }
    case CORBA::tk_boolean: {
        ValueData data(value);
        return data.stream().unmarshalBoolean() ? "yes" : "no";
    }
    case CORBA::tk_objref: {
        ValueData data(value);
        return referenceText(data);
    }
    case CORBA::tk_struct:
        return structureText(type.in(), value, depth);
    case CORBA::tk_union: {
        if (!type->equivalent(EpTypes::_tc_DataValue))
            return std::string();
        ValueData data(value);
        return dataValueText(data.read<EpTypes::DataValue>());
    }
    case CORBA::tk_enum: {
        ValueData data(value);
        const CORBA::ULong index = data.read<CORBA::ULong>();
        if (index >= type->member_count())
            return std::string();
        const char *name = type->member_name(index);
        return name != nullptr ? name : "";
    }
    case CORBA::tk_string: {
        CORBA::String_var held;
        return stringInAny(value, held) ? std::string(held.in()) : std::string();
    }
    case CORBA::tk_sequence:
        return sequenceText(value);
    case CORBA::tk_longlong: {
        ValueData data(value);
        return format("%lld", static_cast<long long>(data.read<CORBA::LongLong>()));
    }
    case CORBA::tk_ulonglong: {
        ValueData data(value);
        return format("%llu", static_cast<unsigned long long>(data.read<CORBA::ULongLong>()));
    }
    default:
        std::fprintf(stderr, "%d is an unsupported TCKind\n", static_cast<int>(kind));
        return std::string();
    }
}

// The element type of the sequence `value` holds, typedefs gone; nil when
// it holds no sequence.
CORBA::TypeCode_ptr sequenceElement(const CORBA::Any &value)
{
    CORBA::TypeCode_var declared = value.type();
    CORBA::TypeCode_var type = unaliased(declared.in());
    if (type->kind() != CORBA::tk_sequence)
        return CORBA::TypeCode::_nil();
    CORBA::TypeCode_var element = type->content_type();
    return unaliased(element.in());
}

} // namespace

bool stringsInAny(const CORBA::Any &value, CORBA::StringSeq &strings)
{
    CORBA::TypeCode_var element = sequenceElement(value);
    if (CORBA::is_nil(element.in()) || element->kind() != CORBA::tk_string)
        return false;
    ValueData data(value);
    strings = data.read<CORBA::StringSeq>();
    return true;
}

bool propertiesInAny(const CORBA::Any &value, CosPropertyService::Properties &list)
{
    CORBA::TypeCode_var element = sequenceElement(value);
    if (CORBA::is_nil(element.in()) || !element->equivalent(CosPropertyService::_tc_Property))
        return false;
    ValueData data(value);
    list = data.read<CosPropertyService::Properties>();
    return true;
}

bool stringInAny(const CORBA::Any &value, CORBA::String_var &text)
{
    CORBA::TypeCode_var declared = value.type();
    CORBA::TypeCode_var type = unaliased(declared.in());
    if (type->kind() != CORBA::tk_string)
        return false;
    ValueData data(value);
    text = data.stream().unmarshalString();
    return true;
}

String &anyToString(String &out, const CORBA::Any &value)
{
    std::string shown;
    try {
        shown = text(value, 0);
    } catch (...) {
        // Nothing the ORB raises while formatting reaches the caller; the
        // text is then empty, never half-built.
        shown.clear();
    }
    out.assign(shown.c_str());
    return out;
}

String &propertyValueToString(String &out, const CosPropertyService::Property &property)
{
    return anyToString(out, property.property_value);
}

} // namespace qvl_util
