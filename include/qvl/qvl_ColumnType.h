// qvl_ColumnType: the data type of a result column or of a qualifier value.
#ifndef QVL_COLUMNTYPE_H
#define QVL_COLUMNTYPE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// Seven scalar types and their seven sequence forms, numbered as the
/// servers number them. A plain value: copies are independent, nothing is
/// locked, nothing throws.
class QVL_API qvl_ColumnType {
public:
    /// The enumerators are also the texts getColumnTypeName answers.
    enum ColumnType : int {
        CT_TYPE_BOOLEAN = 0,
        CT_TYPE_DOUBLE = 1,
        CT_TYPE_FLOAT = 2,
        CT_TYPE_LONG = 3,
        CT_TYPE_POINT = 4,
        CT_TYPE_STRING = 5,
        CT_TYPE_ULONG = 6,
        CT_TYPE_BOOLEAN_SEQ = 7,
        CT_TYPE_DOUBLE_SEQ = 8,
        CT_TYPE_FLOAT_SEQ = 9,
        CT_TYPE_LONG_SEQ = 10,
        CT_TYPE_POINT_SEQ = 11,
        CT_TYPE_STRING_SEQ = 12,
        CT_TYPE_ULONG_SEQ = 13
    };

    /// Holds no particular type (CT_TYPE_BOOLEAN, the value an array's new
    /// elements get).
    qvl_ColumnType();
    qvl_ColumnType(ColumnType type);
    qvl_ColumnType(const qvl_ColumnType &other);
    qvl_ColumnType &operator=(const qvl_ColumnType &other);
    ~qvl_ColumnType();

    ColumnType getColumnType() const;

    /// "CT_TYPE_BOOLEAN" ... "CT_TYPE_ULONG_SEQ" for 0 to 13, "UNSUPPORTED"
    /// for any other value.
    static qvl_cppUtil::String getColumnTypeName(ColumnType type);
    /// getColumnTypeName of the held type.
    qvl_cppUtil::String toString() const;

    /// The same type.
    bool operator==(const qvl_ColumnType &other) const;
    /// Always false: the types have no order.
    bool operator<(const qvl_ColumnType &other) const;

private:
    ColumnType _type;
};

extern template class QVL_API qvl_Array<qvl_ColumnType>;

#endif
