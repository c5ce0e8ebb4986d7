/*
 * Holds one value of the column type enumeration, boolean by default, and turns it into its name
 * through a table indexed by the value's number; equality compares the values.
 */
#include <qvl/qvl_ColumnType.h>

// Emits the array code for this type in this unit.
template class qvl_Array<qvl_ColumnType>;

qvl_ColumnType::qvl_ColumnType() : _type(CT_TYPE_BOOLEAN) {}

qvl_ColumnType::qvl_ColumnType(ColumnType type) : _type(type) {}

qvl_ColumnType::qvl_ColumnType(const qvl_ColumnType &other) = default;

qvl_ColumnType &qvl_ColumnType::operator=(const qvl_ColumnType &other) = default;

qvl_ColumnType::~qvl_ColumnType() = default;

qvl_ColumnType::ColumnType qvl_ColumnType::getColumnType() const
{
    return _type;
}

qvl_cppUtil::String qvl_ColumnType::getColumnTypeName(ColumnType type)
{
    // Index n holds the name of the value numbered n, so the order must follow the enumeration;
    // with 14 names, 13 gives "CT_TYPE_ULONG_SEQ" and 14 gives "UNSUPPORTED".
    static const char *const names[] = {
        "CT_TYPE_BOOLEAN",  "CT_TYPE_DOUBLE",    "CT_TYPE_FLOAT",       "CT_TYPE_LONG",       "CT_TYPE_POINT",
        "CT_TYPE_STRING",   "CT_TYPE_ULONG",     "CT_TYPE_BOOLEAN_SEQ", "CT_TYPE_DOUBLE_SEQ", "CT_TYPE_FLOAT_SEQ",
        "CT_TYPE_LONG_SEQ", "CT_TYPE_POINT_SEQ", "CT_TYPE_STRING_SEQ",  "CT_TYPE_ULONG_SEQ"};
    // Compared as a number: a value cast from outside the enumeration must
    // not index the table.
    const long number = static_cast<long>(type);
    if (number < 0 || number >= static_cast<long>(sizeof names / sizeof names[0]))
        return qvl_cppUtil::String("UNSUPPORTED");
    return qvl_cppUtil::String(names[number]);
}

qvl_cppUtil::String qvl_ColumnType::toString() const
{
    return getColumnTypeName(_type);
}

bool qvl_ColumnType::operator==(const qvl_ColumnType &other) const
{
    return _type == other._type;
}

bool qvl_ColumnType::operator<(const qvl_ColumnType &) const
{
    return false;
}
