/*
 * Holds one named coordinate-system parameter as a small tagged value: a name, a type tag and
 * three value slots, of which only the slot named by the tag counts. The typed constructors and
 * setters set the tag together with the value, while the getters return any slot whatever the tag
 * says. Equality reads only the active slot, ordering uses the name alone, and toString renders
 * the pair as text.
 */
#include <qvl/qvl_CoordSystemParameter.h>

// Explicit instantiations, so the array and nested-array templates of this type are compiled here.
template class qvl_Array<qvl_CoordSystemParameter>;
template class qvl_Array<qvl_Array<qvl_CoordSystemParameter>>;

// A default parameter is tagged as a string, holds an empty string value and has a
// default-constructed name.
qvl_CoordSystemParameter::qvl_CoordSystemParameter()
    : _dataType(CS_STRING_TYPE), _stringValue(""), _intValue(0), _doubleValue(0.0)
{
}

qvl_CoordSystemParameter::qvl_CoordSystemParameter(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value)
    : _name(name), _dataType(CS_STRING_TYPE), _stringValue(value), _intValue(0), _doubleValue(0.0)
{
}

qvl_CoordSystemParameter::qvl_CoordSystemParameter(const qvl_cppUtil::String &name, double value)
    : _name(name), _dataType(CS_DOUBLE_TYPE), _stringValue(""), _intValue(0), _doubleValue(value)
{
}

qvl_CoordSystemParameter::qvl_CoordSystemParameter(const qvl_cppUtil::String &name, int value)
    : _name(name), _dataType(CS_INT_TYPE), _stringValue(""), _intValue(value), _doubleValue(0.0)
{
}

qvl_CoordSystemParameter::qvl_CoordSystemParameter(const qvl_CoordSystemParameter &other) = default;

qvl_CoordSystemParameter &qvl_CoordSystemParameter::operator=(const qvl_CoordSystemParameter &other)
{
    if (&other != this) {
        _name = other._name;
        _dataType = other._dataType;
        _stringValue = other._stringValue;
        _intValue = other._intValue;
        _doubleValue = other._doubleValue;
    }
    return *this;
}

const qvl_cppUtil::String &qvl_CoordSystemParameter::name() const
{
    return _name;
}

const qvl_cppUtil::String &qvl_CoordSystemParameter::stringValue() const
{
    return _stringValue;
}

qvl_CoordSystemParameter::CoordSystemDataType qvl_CoordSystemParameter::dataType() const
{
    return _dataType;
}

int qvl_CoordSystemParameter::intValue() const
{
    return _intValue;
}

double qvl_CoordSystemParameter::doubleValue() const
{
    return _doubleValue;
}

void qvl_CoordSystemParameter::setName(const qvl_cppUtil::String &name)
{
    _name = name;
}

// Setters retag the parameter but leave the other slots untouched; e.g. after setIntValue(5) then
// setDoubleValue(2.0), intValue() still returns 5 though the type is now double.
void qvl_CoordSystemParameter::setStringValue(const qvl_cppUtil::String &value)
{
    _stringValue = value;
    _dataType = CS_STRING_TYPE;
}

void qvl_CoordSystemParameter::setDoubleValue(double value)
{
    _doubleValue = value;
    _dataType = CS_DOUBLE_TYPE;
}

void qvl_CoordSystemParameter::setIntValue(int value)
{
    _intValue = value;
    _dataType = CS_INT_TYPE;
}

// Names and tags must match first, so a string "1" never equals an int 1. Then only the tagged
// slot is compared, so stale values in the other slots are ignored. A tag outside the three cases
// yields false.
bool qvl_CoordSystemParameter::operator==(const qvl_CoordSystemParameter &other) const
{
    if (!(_name == other._name) || _dataType != other._dataType)
        return false;
    switch (_dataType) {
    case CS_STRING_TYPE:
        return _stringValue == other._stringValue;
    case CS_DOUBLE_TYPE:
        return _doubleValue == other._doubleValue;
    case CS_INT_TYPE:
        return _intValue == other._intValue;
    }
    return false;
}

// Ordering looks only at the name, so two parameters with the same name and different values are
// neither less than the other, yet are not equal under operator==.
bool qvl_CoordSystemParameter::operator<(const qvl_CoordSystemParameter &other) const
{
    return _name < other._name;
}

// Numbers are written bare and strings in single quotes, e.g. "zone = 33" or "label = 'abc'".
qvl_cppUtil::String qvl_CoordSystemParameter::toString() const
{
    qvl_cppUtil::String text(_name);
    text += " = ";
    if (_dataType == CS_INT_TYPE) {
        text << static_cast<int>(_intValue);
    } else if (_dataType == CS_DOUBLE_TYPE) {
        text << _doubleValue;
    } else {
        text += "'";
        text += _stringValue;
        text += "'";
    }
    return text;
}
