// qvl_CoordSystemParameter: one named parameter that defines or selects
// coordinate systems.
#ifndef QVL_COORDSYSTEMPARAMETER_H
#define QVL_COORDSYSTEMPARAMETER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

#include <cstdint>

/// A name with a text, double or integer value, as the coordinate service
/// takes and gives them (new systems, system collections, a system's own
/// definition). Only the value of the parameter's own type means anything;
/// the setters switch the type and leave the other two values as they were.
/// A plain value: copies are independent, nothing is locked, nothing throws
/// but an exhausted allocator.
class QVL_API qvl_CoordSystemParameter {
public:
    enum CoordSystemDataType : std::int32_t { CS_STRING_TYPE = 0, CS_DOUBLE_TYPE = 1, CS_INT_TYPE = 2 };

    /// An empty name holding the empty text.
    qvl_CoordSystemParameter();
    /// A text parameter (integer 0, double 0.0).
    qvl_CoordSystemParameter(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value);
    /// A double parameter (empty text, integer 0).
    qvl_CoordSystemParameter(const qvl_cppUtil::String &name, double value);
    /// An integer parameter (empty text, double 0.0).
    qvl_CoordSystemParameter(const qvl_cppUtil::String &name, int value);
    qvl_CoordSystemParameter(const qvl_CoordSystemParameter &other);
    qvl_CoordSystemParameter &operator=(const qvl_CoordSystemParameter &other);

    const qvl_cppUtil::String &name() const;
    const qvl_cppUtil::String &stringValue() const;
    CoordSystemDataType dataType() const;
    int intValue() const;
    double doubleValue() const;

    void setName(const qvl_cppUtil::String &name);
    /// Store the value and switch the type to its kind.
    void setStringValue(const qvl_cppUtil::String &value);
    void setDoubleValue(double value);
    void setIntValue(int value);

    /// Equal names, equal types and equal values of that type.
    bool operator==(const qvl_CoordSystemParameter &other) const;
    /// The names in text order; types and values are not looked at.
    bool operator<(const qvl_CoordSystemParameter &other) const;

    /// "zone = 31", "scale = 0.9996", "datum = 'WGS84'" (numbers with six
    /// significant digits).
    qvl_cppUtil::String toString() const;

private:
    qvl_cppUtil::String _name;
    CoordSystemDataType _dataType;
    qvl_cppUtil::String _stringValue;
    std::int32_t _intValue;
    double _doubleValue;
};

extern template class QVL_API qvl_Array<qvl_CoordSystemParameter>;
extern template class QVL_API qvl_Array<qvl_Array<qvl_CoordSystemParameter>>;

#endif
