// qvl_Grid2dNodes and qvl_Grid2dValues: nodes and values of a 2-D grid.
#ifndef QVL_GRID2DVALUES_H
#define QVL_GRID2DVALUES_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Array.h>

#include <cstdint>

/// One node of a 2-D grid: its row and column. A plain pair; a default
/// node is (0, 0).
struct QVL_API qvl_Grid2dNodes {
    std::uint32_t row = 0;
    std::uint32_t column = 0;

    bool operator==(const qvl_Grid2dNodes &other) const { return row == other.row && column == other.column; }
};

/// The values of a 2-D grid, rows by columns, and the value that marks an
/// empty node.
///
/// A plain value: copies share the data array copy-on-write.
class QVL_API qvl_Grid2dValues {
public:
    /// A 1 x 1 array of signed char, null value 0.
    qvl_Grid2dValues();
    /// Shares `array`; null value 0.
    explicit qvl_Grid2dValues(const qvl_cppUtil::DataArray2d &array);
    qvl_Grid2dValues(const qvl_Grid2dValues &other);
    ~qvl_Grid2dValues();
    qvl_Grid2dValues &operator=(const qvl_Grid2dValues &other);

    /// Equal arrays (sizes, storage order, deltas and samples) and null
    /// values (a NaN equals nothing, so such values never equal a copy).
    bool operator==(const qvl_Grid2dValues &other) const;

    qvl_cppUtil::DataArray2d values;
    double nullValue = 0;
};

extern template class QVL_API qvl_Array<qvl_Grid2dNodes>;
extern template class QVL_API qvl_Array<qvl_Grid2dValues>;

#endif
