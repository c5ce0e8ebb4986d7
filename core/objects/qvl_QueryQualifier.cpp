/*
 * Gives a named query qualifier at most one typed value, owned on the heap as a
 * QueryQualifierValue that wraps an EpQuery::DataValue union. Each setter builds a fresh value
 * through made and replaces the old one, whatever type the old one had. Long and unsigned long
 * input, single or in sequences, is range-checked before anything is stored, and a refused value
 * throws a qvl_UserException. Each getter passes through valueOfType, which returns the union only
 * when its discriminator matches the requested column type. Copying deep-copies the held value.
 */
#include <qvl/qvl_QueryQualifier.h>

#include "core/wire/QueryQualifierValue.h"
#include "foundation/FreshArray.h"
#include "core/wire/Sequences.h"

#include <qvl/qvl_Exception.h>

#include <cstdint>
#include <string>

// Explicit instantiation, so qvl_Array's code for qualifier elements is emitted in this
// translation unit.
template class qvl_Array<qvl_QueryQualifier>;

using qvl_util::QueryQualifierValue;

namespace {

// The word a failure message uses for each type.
const char *typeWord(qvl_ColumnType::ColumnType type)
{
    // Indexed directly by the ColumnType value, so the order must follow qvl_ColumnType's
    // numbering from boolean through unsigned long sequence, and callers pass only these 14 types.
    static const char *const words[] = {"boolean",         "double",
                                        "float",           "long",
                                        "point",           "string",
                                        "unsigned long",   "boolean sequence",
                                        "double sequence", "float sequence",
                                        "long sequence",   "point sequence",
                                        "string sequence", "unsigned long sequence"};
    return words[type];
}

// Concatenates before, name and after. The callers put the quote marks in the surrounding texts,
// so ("qualifier '", "x", "'") gives "qualifier 'x'".
qvl_cppUtil::String quoted(const char *before, const qvl_cppUtil::String &name, const char *after)
{
    qvl_cppUtil::String text(before);
    text += name;
    text += after;
    return text;
}

// Always throws. For CT_TYPE_LONG, name x and value "5000000000", the message reads "Could not set
// long value for qualifier 'x'" and the detail ends "cannot take the value 5000000000: a long
// value travels in 32 bits."
[[noreturn]] void refuseValue(qvl_ColumnType::ColumnType type, const qvl_cppUtil::String &name,
                              const std::string &value)
{
    qvl_cppUtil::String message("Could not set ");
    message += typeWord(type);
    message += quoted(" value for qualifier '", name, "'");
    qvl_cppUtil::String detail("This query qualifier '");
    detail += name;
    detail += "' cannot take the value ";
    detail += value.c_str();
    detail += ": a ";
    detail += typeWord(type);
    detail += " value travels in 32 bits.";
    throw qvl_UserException(message, detail);
}

// A new value for the qualifier, filled by `store`.
template <class Store>
std::unique_ptr<QueryQualifierValue> made(Store store)
{
    // Allocates the value, lets store fill its DataValue member, then hands over ownership.
    // Assigning the result to _value frees the previous value.
    std::unique_ptr<QueryQualifierValue> value(new QueryQualifierValue);
    store(value->value);
    return value;
}

using qvl_idl::sequenceOf;

// Identity conversion for sequenceOf, used where the element type needs no change.
template <class T>
T same(const T &value)
{
    return value;
}

} // namespace

qvl_QueryQualifier::qvl_QueryQualifier() = default;

// Holds a name but no value, so every getter and getQualifierDataType throw until a setter runs.
qvl_QueryQualifier::qvl_QueryQualifier(const char *name) : _name(name) {}

// Routes copy construction through operator= so that both share one deep-copy path.
qvl_QueryQualifier::qvl_QueryQualifier(const qvl_QueryQualifier &other) : qvl_QueryQualifier()
{
    *this = other;
}

qvl_QueryQualifier &qvl_QueryQualifier::operator=(const qvl_QueryQualifier &other)
{
    if (this == &other)
        return *this;
    // The copy is built before any member changes, so *this stays as it was if allocating or
    // copying throws. A null source value stays null.
    std::unique_ptr<QueryQualifierValue> copy;
    if (other._value)
        copy.reset(new QueryQualifierValue(*other._value));
    _name = other._name;
    _value = std::move(copy);
    return *this;
}

qvl_QueryQualifier::~qvl_QueryQualifier() = default;

qvl_cppUtil::String qvl_QueryQualifier::getName() const
{
    return _name;
}

bool qvl_QueryQualifier::operator==(const qvl_QueryQualifier &other) const
{
    // Compares the names and the addresses of the held values, not their contents. Two qualifiers
    // that both hold no value count as equal.
    return _name == other._name && _value.get() == other._value.get();
}

qvl_ColumnType::ColumnType qvl_QueryQualifier::getQualifierDataType() const
{
    // Built up front because both failures below share this message.
    const qvl_cppUtil::String message = quoted("Could not determine the datatype of qualifier '", _name, "'");
    if (!_value)
        throw qvl_UserException(message, quoted("This query qualifier '", _name, "' does not yet have the value set."));
    // The union's discriminator is read as a number and accepted only in 0 to CT_TYPE_ULONG_SEQ,
    // the same numbering typeWord relies on. A discriminator of 20 gives a detail ending "The new
    // datatype is :20".
    const long type = static_cast<long>(_value->value._d());
    if (type < 0 || type > qvl_ColumnType::CT_TYPE_ULONG_SEQ) {
        qvl_cppUtil::String detail =
            quoted("This query qualifier '", _name, "' has been given an unsupported datatype. The new datatype is :");
        detail << type;
        throw qvl_UserException(message, detail);
    }
    return static_cast<qvl_ColumnType::ColumnType>(type);
}

// ---- Setters ----

void qvl_QueryQualifier::setBoolean(bool value)
{
    // Each lambda captures by reference and is called at once inside made, so it never outlives
    // the locals it uses.
    _value = made([&](EpQuery::DataValue &v) { v.booleanValue(value); });
}

void qvl_QueryQualifier::setDouble(double value)
{
    _value = made([&](EpQuery::DataValue &v) { v.doubleValue(value); });
}

void qvl_QueryQualifier::setFloat(float value)
{
    _value = made([&](EpQuery::DataValue &v) { v.floatValue(value); });
}

void qvl_QueryQualifier::setLong(long value)
{
    // The check runs before storing, so a refused value leaves the previous value in place. Only
    // values that pass fitsQueryLong reach the narrowing cast.
    if (!qvl_util::fitsQueryLong(value))
        refuseValue(qvl_ColumnType::CT_TYPE_LONG, _name, std::to_string(value));
    _value = made([&](EpQuery::DataValue &v) { v.longValue(static_cast<CORBA::Long>(value)); });
}

void qvl_QueryQualifier::setPoint(const qvl_CoordPoint &value)
{
    // Copies the coordinates one by one into the wire point type.
    EpTypes::Point point;
    point.x = value.x;
    point.y = value.y;
    point.z = value.z;
    _value = made([&](EpQuery::DataValue &v) { v.pointValue(point); });
}

void qvl_QueryQualifier::setString(const qvl_cppUtil::String &value)
{
    // A String whose text is null is stored as "".
    const char *text = value.value();
    _value = made([&](EpQuery::DataValue &v) { v.stringValue(text != nullptr ? text : ""); });
}

void qvl_QueryQualifier::setULong(unsigned long value)
{
    if (!qvl_util::fitsQueryULong(value))
        refuseValue(qvl_ColumnType::CT_TYPE_ULONG, _name, std::to_string(value));
    _value = made([&](EpQuery::DataValue &v) { v.ulongValue(static_cast<CORBA::ULong>(value)); });
}

void qvl_QueryQualifier::setBooleanSeq(const qvl_Array<bool> &values)
{
    // Maps each bool to a CORBA::Boolean of 1 or 0.
    const auto sequence =
        sequenceOf<EpQuery::BooleanSeq>(values, [](bool b) { return static_cast<CORBA::Boolean>(b ? 1 : 0); });
    _value = made([&](EpQuery::DataValue &v) { v.booleanSeqValue(sequence); });
}

void qvl_QueryQualifier::setDoubleSeq(const qvl_Array<double> &values)
{
    const auto sequence = sequenceOf<EpQuery::DoubleSeq>(values, same<double>);
    _value = made([&](EpQuery::DataValue &v) { v.doubleSeqValue(sequence); });
}

void qvl_QueryQualifier::setFloatSeq(const qvl_Array<float> &values)
{
    const auto sequence = sequenceOf<EpQuery::FloatSeq>(values, same<float>);
    _value = made([&](EpQuery::DataValue &v) { v.floatSeqValue(sequence); });
}

void qvl_QueryQualifier::setLongSeq(const qvl_Array<long> &values)
{
    // Every element is checked before anything is built. The lowest-indexed refused element is the
    // one named, and nothing is stored. For example, {1, 5000000000, 6000000000} names 5000000000
    // if fitsQueryLong refuses it.
    const long *elements = qvl_util::elementsOf(values);
    for (unsigned i = 0; i < values.size(); ++i) {
        if (!qvl_util::fitsQueryLong(elements[i]))
            refuseValue(qvl_ColumnType::CT_TYPE_LONG_SEQ, _name, std::to_string(elements[i]));
    }
    const auto sequence = sequenceOf<EpQuery::LongSeq>(values, [](long l) { return static_cast<CORBA::Long>(l); });
    _value = made([&](EpQuery::DataValue &v) { v.longSeqValue(sequence); });
}

void qvl_QueryQualifier::setPointSeq(const qvl_Array<qvl_CoordPoint> &values)
{
    // Converts each point field by field, as setPoint does.
    const auto sequence = sequenceOf<EpQuery::PointSeq>(values, [](const qvl_CoordPoint &p) {
        EpTypes::Point point;
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
        return point;
    });
    _value = made([&](EpQuery::DataValue &v) { v.pointSeqValue(sequence); });
}

void qvl_QueryQualifier::setStringSeq(const qvl_Array<qvl_cppUtil::String> &values)
{
    // Each element is duplicated with CORBA::string_dup because a CORBA string sequence owns its
    // elements. A null text becomes "".
    const auto sequence = sequenceOf<EpQuery::StringSeq>(values, [](const qvl_cppUtil::String &s) {
        const char *text = s.value();
        return CORBA::string_dup(text != nullptr ? text : "");
    });
    _value = made([&](EpQuery::DataValue &v) { v.stringSeqValue(sequence); });
}

void qvl_QueryQualifier::setULongSeq(const qvl_Array<unsigned long> &values)
{
    // Same all-or-nothing check as setLongSeq, using the unsigned range.
    const unsigned long *elements = qvl_util::elementsOf(values);
    for (unsigned i = 0; i < values.size(); ++i) {
        if (!qvl_util::fitsQueryULong(elements[i]))
            refuseValue(qvl_ColumnType::CT_TYPE_ULONG_SEQ, _name, std::to_string(elements[i]));
    }
    const auto sequence =
        sequenceOf<EpQuery::ULongSeq>(values, [](unsigned long l) { return static_cast<CORBA::ULong>(l); });
    _value = made([&](EpQuery::DataValue &v) { v.ulongSeqValue(sequence); });
}

// ---- Getters ----

namespace {

// The held value when it is of `type`; otherwise the getter's failure.
const EpQuery::DataValue &valueOfType(const QueryQualifierValue *held, qvl_ColumnType::ColumnType type,
                                      const qvl_cppUtil::String &name)
{
    // Compared as longs because the discriminator and ColumnType are different enum types. Their
    // numbers are taken to be the same.
    if (held != nullptr && static_cast<long>(held->value._d()) == static_cast<long>(type))
        return held->value;
    qvl_cppUtil::String message("Could not get ");
    message += typeWord(type);
    message += quoted(" value for qualifier '", name, "'");
    // An unset qualifier and a wrong type get different details. For example, after setDouble, a
    // call to getLong gives "is not of long type.  It is of type" followed by qvl_ColumnType's
    // name for the double type.
    if (held == nullptr)
        throw qvl_UserException(message, quoted("This query qualifier '", name, "' does not yet have the value set."));
    qvl_cppUtil::String detail = quoted("This query qualifier '", name, "' is not of ");
    detail += typeWord(type);
    detail += " type.  It is of type ";
    detail += qvl_ColumnType::getColumnTypeName(static_cast<qvl_ColumnType::ColumnType>(held->value._d()));
    throw qvl_UserException(message, detail);
}

} // namespace

// Uses _value and _name, so the macro works only inside member functions.
#define QVL_HELD(type) valueOfType(_value.get(), qvl_ColumnType::type, _name)

bool qvl_QueryQualifier::getBoolean() const
{
    // Any nonzero wire boolean reads as true.
    return QVL_HELD(CT_TYPE_BOOLEAN).booleanValue() != 0;
}

double qvl_QueryQualifier::getDouble() const
{
    return QVL_HELD(CT_TYPE_DOUBLE).doubleValue();
}

float qvl_QueryQualifier::getFloat() const
{
    return QVL_HELD(CT_TYPE_FLOAT).floatValue();
}

long qvl_QueryQualifier::getLong() const
{
    return QVL_HELD(CT_TYPE_LONG).longValue();
}

qvl_CoordPoint qvl_QueryQualifier::getPoint() const
{
    // Converts the wire point back into a qvl_CoordPoint.
    return qvl_util::fromQueryElement(QVL_HELD(CT_TYPE_POINT).pointValue());
}

qvl_cppUtil::String qvl_QueryQualifier::getString() const
{
    return qvl_cppUtil::String(QVL_HELD(CT_TYPE_STRING).stringValue());
}

unsigned long qvl_QueryQualifier::getULong() const
{
    return QVL_HELD(CT_TYPE_ULONG).ulongValue();
}

qvl_Array<bool> qvl_QueryQualifier::getBooleanSeq() const
{
    // Each sequence getter turns the wire sequence into a qvl_Array of the matching element type.
    return qvl_util::arrayFromQuerySequence<bool>(QVL_HELD(CT_TYPE_BOOLEAN_SEQ).booleanSeqValue());
}

qvl_Array<double> qvl_QueryQualifier::getDoubleSeq() const
{
    return qvl_util::arrayFromQuerySequence<double>(QVL_HELD(CT_TYPE_DOUBLE_SEQ).doubleSeqValue());
}

qvl_Array<float> qvl_QueryQualifier::getFloatSeq() const
{
    return qvl_util::arrayFromQuerySequence<float>(QVL_HELD(CT_TYPE_FLOAT_SEQ).floatSeqValue());
}

qvl_Array<long> qvl_QueryQualifier::getLongSeq() const
{
    return qvl_util::arrayFromQuerySequence<long>(QVL_HELD(CT_TYPE_LONG_SEQ).longSeqValue());
}

qvl_Array<qvl_CoordPoint> qvl_QueryQualifier::getPointSeq() const
{
    return qvl_util::arrayFromQuerySequence<qvl_CoordPoint>(QVL_HELD(CT_TYPE_POINT_SEQ).pointSeqValue());
}

qvl_Array<qvl_cppUtil::String> qvl_QueryQualifier::getStringSeq() const
{
    return qvl_util::arrayFromQuerySequence<qvl_cppUtil::String>(QVL_HELD(CT_TYPE_STRING_SEQ).stringSeqValue());
}

qvl_Array<unsigned long> qvl_QueryQualifier::getULongSeq() const
{
    return qvl_util::arrayFromQuerySequence<unsigned long>(QVL_HELD(CT_TYPE_ULONG_SEQ).ulongSeqValue());
}

#undef QVL_HELD
