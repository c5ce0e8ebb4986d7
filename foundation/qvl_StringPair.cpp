/*
 * Holds a key string and a value string, copied in by the constructors and setters and copied out
 * by the getters, with assignment copying both.
 */
#include <qvl/qvl_StringPair.h>

using qvl_cppUtil::String;

qvl_StringPair::qvl_StringPair() = default;

qvl_StringPair::qvl_StringPair(const char *key, const char *value) : _key(key), _value(value) {}

qvl_StringPair::qvl_StringPair(const String &key, const String &value) : _key(key), _value(value) {}

qvl_StringPair::qvl_StringPair(const qvl_StringPair &other) = default;

qvl_StringPair::~qvl_StringPair() = default;

qvl_StringPair &qvl_StringPair::operator=(const qvl_StringPair &other)
{
    // The self check skips copying a pair onto itself.
    if (this != &other) {
        _key = other._key;
        _value = other._value;
    }
    return *this;
}

bool qvl_StringPair::operator==(const qvl_StringPair &other) const
{
    // Each field is compared with the other pair's value(), so both the key and the value must
    // match for the pairs to be equal.
    return _key == other._key.value() && _value == other._value.value();
}

bool qvl_StringPair::operator<(const qvl_StringPair &) const
{
    return true;
}

String qvl_StringPair::getKey() const
{
    return _key;
}

String qvl_StringPair::getValue() const
{
    return _value;
}

void qvl_StringPair::setKey(const String &key)
{
    _key = key;
}

void qvl_StringPair::setValue(const String &value)
{
    _value = value;
}
