// qvl_QueryQualifier: a named, typed value that steers how servers run an
// attribute query.
#ifndef QVL_QUERYQUALIFIER_H
#define QVL_QUERYQUALIFIER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_ColumnType.h>
#include <qvl/qvl_CoordPoint.h>

#include <memory>

namespace qvl_util {
class QueryQualifierValue;
class QueryQualifierAccess;
} // namespace qvl_util

/// A name and at most one value of one of the fourteen column types, kept
/// in the form it is sent to the servers in. A new qualifier has no value;
/// every setter replaces the value and with it the type.
///
/// A copy has the same name and its own copy of the value, so a qualifier
/// that holds a value equals only itself (see operator==). Nothing is
/// locked: one thread uses a qualifier at a time.
///
/// Every failure is a qvl_UserException with one trace entry. A long or
/// unsigned long travels in 32 bits: a setter refuses a value (or a
/// sequence element) outside that range and keeps the value held before.
class QVL_API qvl_QueryQualifier {
public:
    /// Empty name, no value.
    qvl_QueryQualifier();
    /// That name, no value.
    qvl_QueryQualifier(const char *name);
    /// The other's name and a copy of its value.
    qvl_QueryQualifier(const qvl_QueryQualifier &other);
    /// The other's name and a copy of its value (none when it has none).
    qvl_QueryQualifier &operator=(const qvl_QueryQualifier &other);
    ~qvl_QueryQualifier();

    qvl_cppUtil::String getName() const;

    /// Equal names and the very same stored value: two qualifiers without
    /// value and with equal names are equal, a qualifier with a value equals
    /// only itself, never a copy of itself.
    bool operator==(const qvl_QueryQualifier &other) const;

    /// The type of the held value. Throws qvl_UserException "Could not
    /// determine the datatype of qualifier '<name>'" when there is none.
    qvl_ColumnType::ColumnType getQualifierDataType() const;

    /// The setters. setLong, setULong, setLongSeq and setULongSeq throw
    /// qvl_UserException "Could not set <type word> value for qualifier
    /// '<name>'" for a value that does not fit in 32 bits.
    void setBoolean(bool value);
    void setDouble(double value);
    void setFloat(float value);
    void setLong(long value);
    void setPoint(const qvl_CoordPoint &value);
    void setString(const qvl_cppUtil::String &value);
    void setULong(unsigned long value);
    void setBooleanSeq(const qvl_Array<bool> &values);
    void setDoubleSeq(const qvl_Array<double> &values);
    void setFloatSeq(const qvl_Array<float> &values);
    void setLongSeq(const qvl_Array<long> &values);
    void setPointSeq(const qvl_Array<qvl_CoordPoint> &values);
    void setStringSeq(const qvl_Array<qvl_cppUtil::String> &values);
    void setULongSeq(const qvl_Array<unsigned long> &values);

    /// The getters: the held value when it is of the getter's type, a new
    /// array for the sequences. Otherwise (another type, or no value) they
    /// throw qvl_UserException "Could not get <type word> value for
    /// qualifier '<name>'".
    bool getBoolean() const;
    double getDouble() const;
    float getFloat() const;
    long getLong() const;
    qvl_CoordPoint getPoint() const;
    qvl_cppUtil::String getString() const;
    unsigned long getULong() const;
    qvl_Array<bool> getBooleanSeq() const;
    qvl_Array<double> getDoubleSeq() const;
    qvl_Array<float> getFloatSeq() const;
    qvl_Array<long> getLongSeq() const;
    qvl_Array<qvl_CoordPoint> getPointSeq() const;
    qvl_Array<qvl_cppUtil::String> getStringSeq() const;
    qvl_Array<unsigned long> getULongSeq() const;

private:
    friend class qvl_util::QueryQualifierAccess;

    std::unique_ptr<qvl_util::QueryQualifierValue> _value; // null: no value
    qvl_cppUtil::String _name;
};

extern template class QVL_API qvl_Array<qvl_QueryQualifier>;

#endif
