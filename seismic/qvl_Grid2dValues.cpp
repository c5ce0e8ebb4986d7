/*
 * A 2-D value array paired with its null value; two values are equal only when both the array and
 * the null value match.
 */
#include <qvl/qvl_Grid2dValues.h>

template class qvl_Array<qvl_Grid2dNodes>;
template class qvl_Array<qvl_Grid2dValues>;

// The default holds a 1 × 1 array of signed chars, not an empty array.
qvl_Grid2dValues::qvl_Grid2dValues() : values(1, 1, DATA_TYPE_SIGNED_CHAR) {}
qvl_Grid2dValues::qvl_Grid2dValues(const qvl_cppUtil::DataArray2d &array) : values(array) {}
qvl_Grid2dValues::qvl_Grid2dValues(const qvl_Grid2dValues &other) = default;
qvl_Grid2dValues::~qvl_Grid2dValues() = default;
qvl_Grid2dValues &qvl_Grid2dValues::operator=(const qvl_Grid2dValues &other) = default;

bool qvl_Grid2dValues::operator==(const qvl_Grid2dValues &other) const
{
    return values == other.values && nullValue == other.nullValue;
}
