// The grid tests' fixture, against a testbed serving
// tests/shapes/grid_fixture.json: the interpretation fixture
// (tests/support/InterpretationTest.h) grown with grids sized for
// the chunk cases and horizon grids for the depth conversions.
//
// Grids (Grid2d, on surveyTime, property "z" in "ms"):
// - rowGrid (3000 x 1000, ROW_COLUMN) and columnGrid (3000 x 1000,
//   COLUMN_ROW): z = 1000·row + column;
// - exactGrid (1024 x 1024: the bulk size) and belowGrid (1023 x 1025: one
//   value less), ROW_COLUMN, the same z;
// - smallGrid (11 x 7, ROW_COLUMN) and smallColumnGrid (11 x 7,
//   COLUMN_ROW): z = 100·row + column with a null (-999.25) at (2, 3); "f"
//   (FLOAT, null 0.1, no unit) = 0.5 + 10·row + column;
// - thousandGrid (40 x 25, ROW_COLUMN): z = 1000·row + column;
// - emptyGrid: 0 rows, 5 columns.
// Horizon grids (of H1 in EM, 1 x 3, picked on G3; "depth" of type "Depth"
// in metres: 1000, null, 1500):
// - depthGrid50 (depth, on datumDepth: hgt0 50 m over utm31, in metres),
//   with "depthFloat" (FLOAT, type "depth"), "depthUpper" (type "DEPTH") and
//   "amplitude" (type "Amplitude"); what gridFactory creates;
// - zeroDatumGrid (depth, surveyDepth: hgt0 0), feetGrid (depth,
//   feetDepth: hgt0 100 ft over utm31 in metres), timeGrid (time domain),
//   mapGrid (depth on utm31), indexGrid (depth on the index system
//   surveyDepthIndex).
// G3 is a 3-D survey of Troll whose depth annotation system is datumDepth.
#ifndef QVL_TESTS_SUPPORT_GRIDTEST_H
#define QVL_TESTS_SUPPORT_GRIDTEST_H

#include "tests/support/InterpretationTest.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Grid2dShape.h>

#include <EpShape.hh>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace qvl_test {

class GridTest : public InterpretationTest {
protected:
    static constexpr unsigned long kBulkAtLoad = 1048576;

    void TearDown() override
    {
        // The bulk size is process-wide: every test leaves it as it found it.
        qvl_Grid2dShape::setBulkRequestSize(kBulkAtLoad);
        InterpretationTest::TearDown();
    }

    static qvl_Grid2dShape grid(const char *name) { return fixtureObject<qvl_Grid2dShape, EpShape::Grid2d>(name); }

    /// The windows `grid` handed subset accessors out for, in order:
    /// "rows columns rowFactor columnFactor".
    std::vector<std::string> exchanges(const char *gridName)
    {
        std::vector<std::string> windows;
        for (const QvlTestbed::Request &request : received(gridName, "createSubsetGridAccessor"))
            windows.push_back(
                qvl_idl_test::argument(request, "rows") + " " + qvl_idl_test::argument(request, "columns") + " " +
                qvl_idl_test::argument(request, "rowFactor") + " " + qvl_idl_test::argument(request, "columnFactor"));
        return windows;
    }

    /// How many of the grid's accessors are alive once the destroys sent to
    /// them have arrived. A failed exchange tells its accessor to go without
    /// waiting for the server's answer, so the failure may reach the caller
    /// before the server has run the destroy: a count above zero is asked
    /// again until it falls to zero, for at most ten seconds.
    CORBA::ULong aliveAccessors(const char *gridName)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            CORBA::ULong created = 0, destroyed = 0, alive = 0;
            control_->shapeAccessors(gridName, created, destroyed, alive);
            if (alive == 0 || std::chrono::steady_clock::now() > until)
                return alive;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// Value (row, column) of an array of doubles or floats, whatever its
    /// storage order.
    static double at(const qvl_cppUtil::DataArray2d &array, unsigned int row, unsigned int column)
    {
        if (array.dataType() == DATA_TYPE_FLOAT)
            return qvl_cppUtil_DataArray2dTypeOf<float>(array).get(row, column);
        return qvl_cppUtil_DataArray2dTypeOf<double>(array).get(row, column);
    }

    /// A rows x columns array of doubles in `order` holding `value(r, c)`.
    template <class Value>
    static qvl_cppUtil::DataArray2d doubles(unsigned int rows, unsigned int columns, DataStorageOrder2d order,
                                            Value value)
    {
        qvl_cppUtil_DataArray2dTypeOf<double> array(rows, columns);
        array.setDataStorageOrder(order, false);
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned int c = 0; c < columns; ++c)
                array.set(r, c, value(r, c));
        return array;
    }
};

} // namespace qvl_test

#endif
