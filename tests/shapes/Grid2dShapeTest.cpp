// Grids end to end: dimensions, order and nodes, values moved whole or by
// decimated subsets in chunks of the bulk size (the journal shows each
// exchange), every reply checked, every subset accessor destroyed, writes
// in the grid's order, and every failure text.
#include "tests/support/GridTest.h"

#include "tests/support/InjectionTable.h"

#include <qvl/qvl_Grid2dShape.h>

#if __has_include(<qvl/qvl_PostStackAccessor.h>)
#include <qvl/qvl_PostStackAccessor.h>
// Defined only when the post-stack accessor header can be included, so the checks that compare the
// two classes' bulk sizes compile only where that class exists.
#define QVL_TEST_SEISMIC_BULK 1
#endif

#include <EpDataStore.hh>
#include <EpUnitOfMeasureService.hh>

#include <cmath>
#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Fixture over GridTest that adds a store failure to inject and the z formulas the testbed grids
// are filled with, so expected node values are computed here rather than listed.
class Grid2dShapeTest : public qvl_test::GridTest {
protected:
    // Builds the store fault that tests either inject as an exception or wrap with anyOf for
    // tamperGrid; the expected texts show reason and detail joined as "Store offline. Try later.",
    // which is why the reason ends in a space.
    static EpDataStore::StoreException storeFailure()
    {
        EpDataStore::StoreException store;
        store.reason = "Store offline. ";
        store.detail = "Try later.";
        return store;
    }

    // z of rowGrid, columnGrid, exactGrid and belowGrid.
    static double bigZ(unsigned int row, unsigned int column) { return 1000.0 * row + column; }
    // z of smallGrid and smallColumnGrid, null aside.
    static double smallZ(unsigned int row, unsigned int column) { return 100.0 * row + column; }

    // Whole read of property z with a default unit, asking for doubles; depending on the bulk size
    // it becomes one getValues of the grid or a series of accessor exchanges.
    static qvl_Grid2dValues readZ(const char *name) { return grid(name).getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); }
};

// The grid class keeps its own bulk size: setting it changes later grid transfers but not the
// post-stack accessor's setting.
TEST_F(Grid2dShapeTest, TheBulkSizeIsTheGridsOwnAndSeenByLaterTransfers)
{
    EXPECT_EQ(kBulkAtLoad, qvl_Grid2dShape::getBulkRequestSize());
#ifdef QVL_TEST_SEISMIC_BULK
    const unsigned long seismic = qvl_PostStackAccessor::getBulkRequestSize();
#endif
    qvl_Grid2dShape::setBulkRequestSize(1000);
    EXPECT_EQ(1000UL, qvl_Grid2dShape::getBulkRequestSize());
#ifdef QVL_TEST_SEISMIC_BULK
    EXPECT_EQ(seismic, qvl_PostStackAccessor::getBulkRequestSize());
#endif

    // A subset of fewer than 1000 values is one exchange; the grid's 1000
    // values go in a chunk of 1000 / 25 rows, not in the grid's getValues,
    // which a bulk size of 1001 gives them.
    grid("thousandGrid").getValuesGridSubset("z", 0, 38, 0, 24, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
    // A 39 x 25 subset is 975 values, below 1000, so it goes in one exchange; windows read "rows
    // columns rowFactor columnFactor".
    EXPECT_EQ((std::vector<std::string>{"0..38 0..24 1 1"}), exchanges("thousandGrid"));
    // thousandGrid holds 40 x 25 = 1000 values, which is not below a bulk of 1000, so the whole
    // read is chunked: 1000 / 25 = 40 rows a chunk, the whole grid in one window. The journal was
    // not cleared, so the subset's window is still listed first.
    const qvl_Grid2dValues thousand = readZ("thousandGrid");
    EXPECT_EQ(0U, received("thousandGrid", "getValues").size());
    EXPECT_EQ((std::vector<std::string>{"0..38 0..24 1 1", "0..39 0..24 1 1"}), exchanges("thousandGrid"));
    EXPECT_EQ(bigZ(39, 24), at(thousand.values, 39, 24));
    // With 1001 the 1000 values fall below the bulk size and the read becomes one getValues of the
    // grid with no exchanges; the journal is cleared first so only this read is counted.
    qvl_Grid2dShape::setBulkRequestSize(1001);
    control_->clearJournal();
    readZ("thousandGrid");
    EXPECT_EQ(1U, received("thousandGrid", "getValues").size());
    EXPECT_EQ(std::vector<std::string>{}, exchanges("thousandGrid"));

    // Fewer values than B go in one request, B or more in chunks.
    const struct {
        // Bulk size to set, expected number of getValues requests, and expected accessor windows
        // for a whole read of smallGrid.
        unsigned long bulk;
        std::size_t requests;
        std::vector<std::string> windows;
    } cases[] = {
        {1000, 1, {}},
        {78, 1, {}},
        {77, 0, {"0..10 0..6 1 1"}},
        {14,
         0,
         {"0..1 0..6 1 1", "2..3 0..6 1 1", "4..5 0..6 1 1", "6..7 0..6 1 1", "8..9 0..6 1 1", "10..10 0..6 1 1"}},
    };
    // smallGrid is 11 x 7 = 77 values: bulk 1000 and 78 are above it, so one request; 77 is not
    // below it, so chunks of 77 / 7 = 11 rows, a single window; 14 gives 14 / 7 = 2 rows a chunk,
    // six windows with 10..10 last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bulk);
        qvl_Grid2dShape::setBulkRequestSize(c.bulk);
        // Cleared each case so request and window counts belong to that bulk size only.
        control_->clearJournal();
        const qvl_Grid2dValues values = readZ("smallGrid");
        EXPECT_EQ(c.requests, received("smallGrid", "getValues").size());
        EXPECT_EQ(c.windows, exchanges("smallGrid"));
        // Whichever path is taken, the last node must arrive as 100 * 10 + 6.
        EXPECT_EQ(smallZ(10, 6), at(values.values, 10, 6));
    }
}

// Plain queries: sizes, the grid's order as text, the primary property and the shape type name.
TEST_F(Grid2dShapeTest, ReadsItsDimensionsOrderAndPrimaryProperty)
{
    const qvl_Grid2dShape small = grid("smallGrid");
    EXPECT_EQ(11U, small.getNumRows());
    // Only one getDimension has been journaled after getNumRows, so reading rows asks the grid
    // just once.
    EXPECT_EQ(1U, received("smallGrid", "getDimension").size());
    EXPECT_EQ(7U, small.getNumColumns());
    EXPECT_STREQ("ROW_COLUMN", small.getGridOrder().value());
    // smallColumnGrid is the same size but stored column by column, which later tests use to
    // exercise the other storage order.
    EXPECT_STREQ("COLUMN_ROW", grid("smallColumnGrid").getGridOrder().value());
    EXPECT_STREQ("z", small.getPrimaryZPropertyName().value());
    EXPECT_STREQ("Grid2d", small.shapeType().value());
}

TEST_F(Grid2dShapeTest, AWholeReadBelowTheBulkSizeIsOneRequestOfTheGrid)
{
    const qvl_Grid2dValues values = readZ("belowGrid");
    EXPECT_EQ(1U, received("belowGrid", "getValues").size());
    EXPECT_EQ(std::vector<std::string>{}, exchanges("belowGrid"));
    // Deciding the path takes both dimensions and the order: two getDimension requests and one
    // getGridOrder.
    EXPECT_EQ(2U, received("belowGrid", "getDimension").size());
    EXPECT_EQ(1U, received("belowGrid", "getGridOrder").size());
    ASSERT_EQ(1023U, values.values.numAxis1());
    ASSERT_EQ(1025U, values.values.numAxis2());
    // A ROW_COLUMN grid comes back in 2D_12 storage, with 1023 rows on axis 1.
    EXPECT_EQ(DATA_STORAGE_ORDER_2D_12, values.values.getDataStorageOrder());
    EXPECT_EQ(DATA_TYPE_DOUBLE, values.values.dataType());
    // Two corners, an interior node and the far corner, each checked against 1000 * row + column.
    for (const auto &node : std::vector<std::pair<unsigned, unsigned>>{{0, 0}, {0, 1024}, {511, 7}, {1022, 1024}})
        EXPECT_EQ(bigZ(node.first, node.second), at(values.values, node.first, node.second));
    // The null value reported by the grid is passed through with the values.
    EXPECT_EQ(-999.25, values.nullValue);
}

TEST_F(Grid2dShapeTest, WholeReadsOfTheBulkSizeOrMoreGoInChunksOfWholeLines)
{
    const struct {
        // Grid to read, the windows its chunks must use, and the storage order of the result.
        const char *grid;
        std::vector<std::string> windows;
        DataStorageOrder2d order;
    } cases[] = {
        // 1024 rows of 1024: B values, one exchange.
        {"exactGrid", {"0..1023 0..1023 1 1"}, DATA_STORAGE_ORDER_2D_12},
        // B / 1000 = 1048 rows a chunk.
        {"rowGrid", {"0..1047 0..999 1 1", "1048..2095 0..999 1 1", "2096..2999 0..999 1 1"}, DATA_STORAGE_ORDER_2D_12},
        // B / 3000 = 349 columns a chunk.
        {"columnGrid",
         {"0..2999 0..348 1 1", "0..2999 349..697 1 1", "0..2999 698..999 1 1"},
         DATA_STORAGE_ORDER_2D_21},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grid);
        control_->clearJournal();
        const qvl_Grid2dValues values = readZ(c.grid);
        EXPECT_EQ(c.windows, exchanges(c.grid));
        // No whole getValues reached the grid: every value came through subset accessors.
        EXPECT_EQ(0U, received(c.grid, "getValues").size());
        // Every accessor created for a chunk was destroyed once the read finished.
        EXPECT_EQ(0U, aliveAccessors(c.grid));
        EXPECT_EQ(c.order, values.values.getDataStorageOrder());
        // Taken from the result so the last node and the bounds filter below fit each grid.
        const unsigned int rows = values.values.numAxis1(), columns = values.values.numAxis2();
        // The first and last node of every chunk sits where it belongs.
        for (const auto &node : std::vector<std::pair<unsigned, unsigned>>{
                 {0, 0}, {1047, 999}, {1048, 0}, {2095, 348}, {2096, 349}, {rows - 1, columns - 1}, {7, 697}, {8, 698}})
            if (node.first < rows && node.second < columns) {
                EXPECT_EQ(bigZ(node.first, node.second), at(values.values, node.first, node.second))
                    << node.first << ", " << node.second;
            }
    }
}

TEST_F(Grid2dShapeTest, ALineLongerThanTheBulkSizeIsAChunkOfItsOwn)
{
    // Five values cannot hold one row of 7, yet each row still goes alone: 11 windows r..r.
    qvl_Grid2dShape::setBulkRequestSize(5);
    const qvl_Grid2dValues rows = readZ("smallGrid");
    std::vector<std::string> expected;
    for (int r = 0; r <= 10; ++r)
        expected.push_back(std::to_string(r) + ".." + std::to_string(r) + " 0..6 1 1");
    EXPECT_EQ(expected, exchanges("smallGrid"));
    EXPECT_EQ(smallZ(10, 6), at(rows.values, 10, 6));

    // No bulk at all: still one line a chunk, nothing divided by it.
    qvl_Grid2dShape::setBulkRequestSize(0);
    control_->clearJournal();
    // At bulk 0 every read is chunked; the column grid's 7 columns of 11 go one a window, the last
    // being column 6.
    const qvl_Grid2dValues columns = readZ("smallColumnGrid");
    EXPECT_EQ(7U, exchanges("smallColumnGrid").size());
    EXPECT_EQ("0..10 6..6 1 1", exchanges("smallColumnGrid").back());
    EXPECT_EQ(smallZ(4, 5), at(columns.values, 4, 5));
}

TEST_F(Grid2dShapeTest, SubsetsAreReadThroughAccessorsInChunksOfOneLineMoreThanTheBulkSize)
{
    // For subsets the chunk is one line more than for whole reads, so rows 0..1999 split at
    // 1048/1049.
    const qvl_Grid2dValues subset =
        grid("rowGrid").getValuesGridSubset("z", 0, 1999, 0, 999, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
    // B / 1000 + 1 = 1049 rows a chunk.
    EXPECT_EQ((std::vector<std::string>{"0..1048 0..999 1 1", "1049..1999 0..999 1 1"}), exchanges("rowGrid"));
    // The transfer asks the order once, then each of the two exchanges asks again, three
    // getGridOrder requests in all.
    EXPECT_EQ(2U, received("rowGrid", "getGridOrder").size() - 1) << "one order per exchange after the transfer's";
    EXPECT_EQ(0U, aliveAccessors("rowGrid"));
    ASSERT_EQ(2000U, subset.values.numAxis1());
    // Last row of the first chunk, first row of the second, and the subset's last node.
    EXPECT_EQ(bigZ(1048, 999), at(subset.values, 1048, 999));
    EXPECT_EQ(bigZ(1049, 0), at(subset.values, 1049, 0));
    EXPECT_EQ(bigZ(1999, 999), at(subset.values, 1999, 999));

    // A small subset is read through one accessor all the same.
    control_->clearJournal();
    // Only four nodes, far below the bulk size, yet a subset read never falls back to getValues.
    const qvl_Grid2dValues corner =
        grid("smallColumnGrid").getValuesGridSubset("z", 1, 2, 2, 3, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
    EXPECT_EQ((std::vector<std::string>{"1..2 2..3 1 1"}), exchanges("smallColumnGrid"));
    EXPECT_EQ(0U, received("smallColumnGrid", "getValues").size());
    EXPECT_EQ(DATA_STORAGE_ORDER_2D_21, corner.values.getDataStorageOrder());
    // Result indices are relative to the window: (0, 1) is node (1, 3), z 100 * 1 + 3 = 103.
    EXPECT_EQ(smallZ(1, 3), at(corner.values, 0, 1));
    // (1, 1) is node (2, 3), the grid's null node, so the null value is returned in its place.
    EXPECT_EQ(-999.25, at(corner.values, 1, 1)) << "the null node (2, 3)";
}

TEST_F(Grid2dShapeTest, ADecimatedSubsetHoldsEveryStepthRowAndColumn)
{
    // With steps 3 and 2 the window holds rows 0, 3, 6, 9 and columns 1, 3, 5; each window ends at
    // its last taken row, 3 or 9, not at 10.
    qvl_Grid2dShape::setBulkRequestSize(3);
    const qvl_Grid2dValues subset =
        grid("smallGrid").getValuesGridSubset("z", 0, 10, 1, 6, 3, 2, qvl_Unit(), DATA_TYPE_DOUBLE);
    // Rows 0, 3, 6, 9 and columns 1, 3, 5; 3 / 3 + 1 = 2 rows a chunk.
    EXPECT_EQ((std::vector<std::string>{"0..3 1..6 3 2", "6..9 1..6 3 2"}), exchanges("smallGrid"));
    // Four taken rows and three taken columns make a 4 x 3 result.
    ASSERT_EQ(4U, subset.values.numAxis1());
    ASSERT_EQ(3U, subset.values.numAxis2());
    const unsigned int rows[] = {0, 3, 6, 9}, columns[] = {1, 3, 5};
    for (unsigned int i = 0; i < 4; ++i)
        for (unsigned int j = 0; j < 3; ++j)
            EXPECT_EQ(smallZ(rows[i], columns[j]), at(subset.values, i, j)) << i << ", " << j;
}

TEST_F(Grid2dShapeTest, SubsetArgumentsAreRefusedBeforeAnyValueMoves)
{
    qvl_Grid2dShape small = grid("smallGrid");
    // A 3 x 3 array of ones used for the write cases; its size only matters once the window
    // passes.
    const qvl_Grid2dValues three(doubles(3, 3, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 1.0; }));
    const char *readLocation = "qvl_Grid2dShape::getValuesGridSubset method. ";
    const char *writeLocation = "qvl_Grid2dShape::setValuesGridSubset method. ";
    // Each case names one bad window or factor and the detail the failure must carry; smallGrid is
    // 11 x 7, so row 11 and column 7 are one past the last.
    const struct {
        const char *name;
        unsigned int minRow, maxRow, minCol, maxCol, rowFactor, columnFactor;
        const char *detail;
    } cases[] = {
        {"maxRow at the rows", 0, 11, 0, 2, 1, 1, "Invalid minRow/maxRow input in the "},
        {"minRow above maxRow", 5, 4, 0, 2, 1, 1, "Invalid minRow/maxRow input in the "},
        {"maxCol at the columns", 0, 2, 0, 7, 1, 1, "Invalid minCol/maxCol input in the "},
        {"minCol above maxCol", 0, 2, 3, 2, 1, 1, "Invalid minCol/maxCol input in the "},
        {"row factor 0", 0, 2, 0, 2, 0, 1, "Invalid DecimationFactor input in the "},
        {"column factor 0", 0, 2, 0, 2, 1, 0, "Invalid DecimationFactor input in the "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearJournal();
        // Every refusal is a user exception whose trace holds the caught line, the method's
        // message and the detail followed by the method name.
        EXPECT_EQ((Failure{"qvl_UserException",
                           "Could not getValuesGridSubset from Grid2dShape. ",
                           {std::string("Caught an qvl_UserException exception in the ") + readLocation,
                            "Could not getValuesGridSubset from Grid2dShape. ", c.detail + std::string(readLocation)}}),
                  failureOf([&] {
                      small.getValuesGridSubset("z", c.minRow, c.maxRow, c.minCol, c.maxCol, c.rowFactor,
                                                c.columnFactor, qvl_Unit(), DATA_TYPE_DOUBLE);
                  }));
        // Only the two dimension requests reach the grid: the arguments are checked before any
        // accessor or exchange.
        EXPECT_EQ((std::vector<std::string>{"smallGrid.getDimension", "smallGrid.getDimension"}), journal());
        if (c.rowFactor == 0 || c.columnFactor == 0)
            continue; // writes take no factors
        control_->clearJournal();
        EXPECT_EQ((Failure{"qvl_UserException",
                           "Could not setValuesGridSubset of Grid2dShape. ",
                           {std::string("Caught an qvl_UserException exception in the ") + writeLocation,
                            "Could not setValuesGridSubset of Grid2dShape. ", c.detail + std::string(writeLocation)}}),
                  failureOf([&] {
                      // The same bad windows are refused for writes with the same detail, even
                      // though the array is 3 x 3 and does not fit most of them.
                      small.setValuesGridSubset("z", three, c.minRow, c.maxRow, c.minCol, c.maxCol, qvl_Unit());
                  }));
        EXPECT_EQ((std::vector<std::string>{"smallGrid.getDimension", "smallGrid.getDimension"}), journal());
    }
    // An array of other sizes than the window is refused after the checks.
    control_->clearJournal();
    // Window 0..2 x 0..3 is valid on an 11 x 7 grid but needs 3 x 4 values; the 3 x 3 array is
    // refused only after the window checks, still with no exchange.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not setValuesGridSubset of Grid2dShape. ",
                       {std::string("Caught an qvl_UserException exception in the ") + writeLocation,
                        "Could not setValuesGridSubset of Grid2dShape. ",
                        std::string("Invalid values input in the ") + writeLocation}}),
              failureOf([&] { small.setValuesGridSubset("z", three, 0, 2, 0, 3, qvl_Unit()); }));
    EXPECT_EQ((std::vector<std::string>{"smallGrid.getDimension", "smallGrid.getDimension"}), journal());
}

TEST_F(Grid2dShapeTest, WritesSendTheGridsOrderAndLeaveTheCallersArrayAsItWas)
{
    for (const char *name : {"smallGrid", "smallColumnGrid"}) {
        SCOPED_TRACE(name);
        qvl_Grid2dShape target = grid(name);
        // smallGrid is ROW_COLUMN, smallColumnGrid COLUMN_ROW; the flag picks each one's expected
        // order, chunk count and storage.
        const bool rowColumn = std::string(name) == "smallGrid";
        // Stored the other way round from the grid.
        qvl_Grid2dValues values(doubles(11, 7, rowColumn ? DATA_STORAGE_ORDER_2D_21 : DATA_STORAGE_ORDER_2D_12,
                                        [](unsigned r, unsigned c) { return 7.0 * r + c + 0.25; }));
        values.nullValue = -999.25;
        // Copy of the caller's values, compared after the write to show the write did not reorder
        // or alter them.
        const qvl_cppUtil::DataArray2d before = values.values;
        control_->clearJournal();
        // 77 values at the load-time bulk size go as one setValues of the grid.
        target.setValues("z", values, qvl_Unit());
        // Below B: one setValues of the grid, in its order, with the array's
        // own sizes and no dimension request.
        EXPECT_EQ((std::vector<std::string>{std::string(name) + ".getGridOrder", std::string(name) + ".setValues"}),
                  journal());
        // The order sent is the grid's own, not the array's storage order.
        EXPECT_EQ(rowColumn ? "ROW_COLUMN" : "COLUMN_ROW", sent(name, "setValues", "order"));
        EXPECT_EQ("11x7", sent(name, "setValues", "dimensions"));
        EXPECT_EQ("FLOAT_TYPE", sent(name, "setValues", "nullType"));
        // The array is still the same as before, though its storage order was the opposite of the
        // grid's.
        EXPECT_TRUE(values.values == before) << "the caller's array is the one it gave";
        EXPECT_EQ(rowColumn ? DATA_STORAGE_ORDER_2D_21 : DATA_STORAGE_ORDER_2D_12, values.values.getDataStorageOrder());
        // Read back node by node, each must equal 7 * row + column + 0.25, whatever order each
        // side stored it in.
        const qvl_Grid2dValues back = target.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        for (unsigned int r = 0; r < 11; ++r)
            for (unsigned int c = 0; c < 7; ++c)
                EXPECT_EQ(7.0 * r + c + 0.25, at(back.values, r, c)) << r << ", " << c;

        // The same in chunks, through accessors.
        qvl_Grid2dShape::setBulkRequestSize(30);
        control_->clearJournal();
        target.setValues("z",
                         qvl_Grid2dValues(doubles(11, 7, DATA_STORAGE_ORDER_2D_12,
                                                  [](unsigned r, unsigned c) { return -1.0 * r - c; })),
                         qvl_Unit());
        EXPECT_EQ(0U, received(name, "setValues").size());
        EXPECT_EQ(rowColumn ? 3U : 4U, exchanges(name).size()) << (rowColumn ? "4 rows of 7" : "2 columns of 11");
        EXPECT_EQ(0U, aliveAccessors(name));
        const qvl_Grid2dValues chunked = target.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        // Values written as -row - column: node (10, 6) holds -16 and (2, 3) holds -5.
        EXPECT_EQ(-16.0, at(chunked.values, 10, 6));
        EXPECT_EQ(-5.0, at(chunked.values, 2, 3));
        // Restored so the next grid's first write again goes as one setValues.
        qvl_Grid2dShape::setBulkRequestSize(kBulkAtLoad);
    }
}

TEST_F(Grid2dShapeTest, ASubsetWriteGoesThroughAnAccessorUnlessItIsTheWholeGridBelowTheBulkSize)
{
    qvl_Grid2dShape small = grid("smallGrid");
    // A 2 x 3 array over rows 4..5 and columns 1..3; array (1, 2) holds 5000 + 10 + 2 and lands on
    // node (5, 3).
    small.setValuesGridSubset("z",
                              qvl_Grid2dValues(doubles(2, 3, DATA_STORAGE_ORDER_2D_12,
                                                       [](unsigned r, unsigned c) { return 5000.0 + 10 * r + c; })),
                              4, 5, 1, 3, qvl_Unit());
    EXPECT_EQ((std::vector<std::string>{"4..5 1..3 1 1"}), exchanges("smallGrid"));
    EXPECT_EQ(0U, received("smallGrid", "setValues").size());
    EXPECT_EQ(0U, aliveAccessors("smallGrid"));
    const qvl_Grid2dValues back = small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(5012.0, at(back.values, 5, 3));
    // Row 4, column 0 lies outside the window and keeps its original 100 * 4 + 0.
    EXPECT_EQ(smallZ(4, 0), at(back.values, 4, 0));

    control_->clearJournal();
    // A window covering all 11 x 7 nodes below the bulk size is sent as one setValues, with no
    // accessor at all.
    small.setValuesGridSubset(
        "z", qvl_Grid2dValues(doubles(11, 7, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 3.0; })), 0, 10,
        0, 6, qvl_Unit());
    EXPECT_EQ(std::vector<std::string>{}, exchanges("smallGrid"));
    EXPECT_EQ("11x7", sent("smallGrid", "setValues", "dimensions"));
}

TEST_F(Grid2dShapeTest, AChunkThatFailsEndsTheTransferAndLeavesNoAccessorAlive)
{
    // Texts of a check made by the transfer itself, which arrives wrapped in a system exception
    // caught by getValues.
    const std::string read = "qvl_Grid2dShape::getValues method. ";
    const std::string caught = "Caught an qvl_SystemException exception in the " + read;
    const struct {
        const char *how;
        // "fail" throws the store fault, whose text carries no wrapper line; the others corrupt
        // the answer: 1048000 values expected, one fewer or more, a 1049-row answer, or a type
        // differing from the first chunk's.
        Failure failure;
    } cases[] = {
        {"fail",
         {"qvl_SystemException",
          "Could not getValues from Grid2dShape. ",
          {"Caught a EpDataStore::StoreException exception in the " + read + "Store offline. Try later."}}},
        {"short",
         {"qvl_SystemException",
          "Could not getValues from Grid2dShape. ",
          {caught, "The grid answered 1047999 values for 1048 x 1000 nodes. "}}},
        {"long",
         {"qvl_SystemException",
          "Could not getValues from Grid2dShape. ",
          {caught, "The grid answered 1048001 values for 1048 x 1000 nodes. "}}},
        {"dimensions",
         {"qvl_SystemException",
          "Could not getValues from Grid2dShape. ",
          {caught, "The grid answered 1049 x 1000 values where 1048 x 1000 were asked. "}}},
        {"dataType",
         {"qvl_SystemException",
          "Could not getValues from Grid2dShape. ",
          {caught, "The grid answered a chunk in another data type than its first. "}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        control_->clearJournal();
        // The store fault is passed as an Any for the "fail" case; the journal then shows two
        // exchanges, the transfer stopping at the second.
        control_->tamperGrid("rowGrid", "getValues", c.how, 2, qvl_idl_test::anyOf(storeFailure()));
        EXPECT_EQ(c.failure, failureOf([] { readZ("rowGrid"); }));
        EXPECT_EQ(2U, exchanges("rowGrid").size()) << "no third chunk";
        // A failing chunk still leaves every accessor destroyed.
        EXPECT_EQ(0U, aliveAccessors("rowGrid"));
        // Cleared so the next case starts from an untampered grid.
        control_->clearInjections();
    }
    // A write fails the same way, the chunks before it written.
    qvl_Grid2dShape::setBulkRequestSize(30);
    control_->tamperGrid("smallGrid", "setValues", "fail", 2, qvl_idl_test::anyOf(storeFailure()));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not setValues of Grid2dShape. ",
                       {"Caught a EpDataStore::StoreException exception in the qvl_Grid2dShape::setValues method. "
                        "Store offline. Try later."}}),
              failureOf([] {
                  grid("smallGrid")
                      .setValues("z",
                                 qvl_Grid2dValues(
                                     doubles(11, 7, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 8.0; })),
                                 qvl_Unit());
              }));
    EXPECT_EQ(0U, aliveAccessors("smallGrid"));
    control_->clearInjections();
    const qvl_Grid2dValues back = readZ("smallGrid");
    // The first chunk's rows hold 8.0 after the failure: chunks already written stay written.
    EXPECT_EQ(8.0, at(back.values, 3, 6)) << "the first chunk's rows 0..3";
    EXPECT_EQ(smallZ(4, 0), at(back.values, 4, 0));
}

TEST_F(Grid2dShapeTest, TheFirstChunkSetsTheDataTypeAndTheNullValueKeepsFloatPrecision)
{
    // The server's choice of type is the read's.
    control_->tamperGrid("smallGrid", "getValues", "dataType", 1, CORBA::Any());
    const qvl_Grid2dValues floats = readZ("smallGrid");
    // The read keeps the type the server answered in rather than the one asked; 1006 is exact as a
    // float, so the node value still compares equal.
    EXPECT_EQ(DATA_TYPE_FLOAT, floats.values.dataType());
    EXPECT_EQ(smallZ(10, 6), at(floats.values, 10, 6));

    const qvl_Grid2dValues f = grid("smallGrid").getValues("f", qvl_Unit(), DATA_TYPE_FLOAT);
    // The null value of a float property is the float 0.1 widened to double, which differs from
    // the double 0.1.
    EXPECT_EQ(static_cast<double>(0.1f), f.nullValue);
    EXPECT_NE(0.1, f.nullValue);
    EXPECT_EQ(DATA_TYPE_FLOAT, f.values.dataType());
    EXPECT_EQ(-999.25, readZ("smallColumnGrid").nullValue);
}

TEST_F(Grid2dShapeTest, AGridOrArrayWithoutNodesMovesNothing)
{
    // At bulk 0 every read would be chunked, so the empty grid's check must come before any chunk
    // is planned.
    qvl_Grid2dShape::setBulkRequestSize(0);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getValues from Grid2dShape. ",
                       {"Caught an qvl_SystemException exception in the qvl_Grid2dShape::getValues method. ",
                        "The grid has no rows or no columns. "}}),
              failureOf([] { readZ("emptyGrid"); }));
    // The empty grid is refused before either path starts: no getValues and no accessor created.
    EXPECT_EQ(0U, received("emptyGrid", "getValues").size());
    EXPECT_EQ(0U, received("emptyGrid", "createSubsetGridAccessor").size());
    control_->clearJournal();
    // An array with 0 rows is refused as a user exception, and the journal stays empty, so not
    // even the grid's order is asked.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not setValues of Grid2dShape. ",
                       {"Caught an qvl_UserException exception in the qvl_Grid2dShape::setValues method. ",
                        "The values hold no rows or no columns. "}}),
              failureOf([] {
                  grid("smallGrid")
                      .setValues("z", qvl_Grid2dValues(qvl_cppUtil::DataArray2d(0, 7, DATA_TYPE_DOUBLE)), qvl_Unit());
              }));
    EXPECT_EQ(std::vector<std::string>{}, journal());
}

TEST_F(Grid2dShapeTest, NodesAndLocations)
{
    const qvl_Grid2dShape small = grid("smallGrid");
    qvl_CoordPoint2dArray points;
    points.points.addElement(qvl_Point2d(150, 237.5));
    points.points.addElement(qvl_Point2d(101, 201));
    points.cs = system("bingrid:troll:time");
    // The testbed grid maps (150, 237.5) to node (3, 2) and (101, 201) to node (0, 0) when asked
    // to snap.
    const qvl_Array<qvl_Grid2dNodes> nodes = small.convertToNodes(points, true);
    ASSERT_EQ(2U, nodes.size());
    EXPECT_TRUE(nodes[0] == (qvl_Grid2dNodes{3, 2}));
    EXPECT_TRUE(nodes[1] == (qvl_Grid2dNodes{0, 0}));
    // The testbed journals the system argument as "own" and the snap flag as "true".
    EXPECT_EQ("own", sent("smallGrid", "convertToNodes", "cs"));
    EXPECT_EQ("true", sent("smallGrid", "convertToNodes", "snap"));

    // A nil system is passed on as nil, and the answer carries no system either.
    const qvl_CoordPoint2dArray located = small.getLocationsByNodes(nodes, qvl_CoordSystem());
    EXPECT_EQ("nil", sent("smallGrid", "getLocationsByNodes", "cs"));
    EXPECT_TRUE(located.cs.isNil()) << "the answer names no system";
    ASSERT_EQ(2U, located.points.size());
    // Node (3, 2) maps back to the point it came from.
    EXPECT_TRUE(located.points[0] == qvl_Point2d(150, 237.5));

    // A nil system asks in the default one.
    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    const qvl_Array<qvl_CoordPoint> values = small.getNonNullValues("z", qvl_CoordSystem());
    EXPECT_EQ("own", sent("smallGrid", "getNonNullValues", "cs"));
    EXPECT_EQ(76U, values.size()) << "77 nodes, one null";
    // Element 8 carries z 101, smallZ(1, 1).
    EXPECT_TRUE(values[8] == qvl_CoordPoint(125, 212.5, 101));
}

TEST_F(Grid2dShapeTest, NarrowingAndTheNullStub)
{
    // HG narrows to a grid of 2 rows; EM is no grid, giving a nil shape when not asked to throw.
    EXPECT_EQ(2U, qvl_Grid2dShape::narrow(entity("HG"), true).getNumRows());
    EXPECT_TRUE(qvl_Grid2dShape::narrow(entity("EM"), false).isNil());
    EXPECT_TRUE(qvl_Grid2dShape::narrow(qvl_Entity(), false).isNil());
    // Asked to throw, narrowing EM fails with a system exception naming the null grid.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a qvl_Grid2dShape object. ",
                       {"Caught an qvl_SystemException exception in the qvl_Grid2dShape::narrow method. ",
                        "The EpShape::Grid2d came back NULL. "}}),
              failureOf([&] { qvl_Grid2dShape::narrow(entity("EM"), true); }));
    // Building from a null stub fails in the base shape with an empty trace.
    EXPECT_EQ((Failure{"qvl_SystemException", "Trying to instantiate an qvl_BaseShape using a NULL pointer.", {}}),
              failureOf([] { qvl_Grid2dShape(qvl_RemoteStub(), true); }));
}

TEST_F(Grid2dShapeTest, EveryMemberFailsWithItsOwnTexts)
{
    qvl_Grid2dShape small = grid("smallGrid");
    const qvl_Grid2dValues values(doubles(11, 7, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 1.0; }));
    const qvl_Grid2dValues corner(doubles(2, 2, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 1.0; }));
    const qvl_Array<qvl_Grid2dNodes> nodes(1);
    const std::string reason = "Refused. ";
    // Bit flags of the exceptions a method declares; any fault a method does not declare must
    // surface as the generic CORBA failure.
    enum Declared : unsigned { Store = 1, Bad = 2, Type = 4, Conversion = 8, Transform = 16 };
    const struct {
        const char *method;
        const char *operation; // what the grid is asked first that may fail
        std::function<void()> call;
        const char *message;
        unsigned declared;
        // Prefixes differ between methods, so each case carries its own rather than one shared
        // text.
        const char *transformPrefix;
        const char *badPrefix;
    } cases[] = {
        {"getNumRows", "getDimension", [&] { small.getNumRows(); }, "getNumRows() call failed. ", Store, "", ""},
        {"getNumColumns", "getDimension", [&] { small.getNumColumns(); }, "getNumColumns() call failed. ", Store, "",
         ""},
        {"getGridOrder", "getGridOrder", [&] { small.getGridOrder(); }, "getGridOrder() call failed. ", Store, "", ""},
        {"getPrimaryZPropertyName", "getPrimaryZPropertyName", [&] { small.getPrimaryZPropertyName(); },
         "getPrimaryZPropertyName() call failed. ", Store, "", ""},
        {"convertToNodes", "convertToNodes", [&] { small.convertToNodes(qvl_CoordPoint2dArray(), false); },
         "Could not convertToNodes from Grid2dShape. ", Store | Bad | Transform,
         "Caught a EpCoordinateService::NoKnownTransformException exception in ",
         "Caught a EpTypes::BadArgumentsException exception in "},
        {"getLocationsByNodes", "getLocationsByNodes", [&] { small.getLocationsByNodes(nodes, qvl_CoordSystem()); },
         "Could not getLocationsByNodes from Grid2dShape. ", Store | Bad | Transform,
         "Caught a EpCoordinateService::NoKnownTransformException exception in ",
         "Caught a EpTypes::BadArgumentsException exception in "},
        {"getNonNullValues", "getNonNullValues", [&] { small.getNonNullValues("z", system("bingrid:troll:time")); },
         "Could not getNonNullValues from Grid2dShape. ", Store | Bad | Transform,
         "Caught a EpCoordinateService::NoKnownTransformException exception in the ",
         "Caught a EpTypes::BadArgumentException exception in the "},
        {"getValues", "getValues", [&] { small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); },
         "Could not getValues from Grid2dShape. ", Store | Bad | Type | Conversion, "",
         "Caught a EpTypes::BadArgumentsException exception in "},
        {"getValuesGridSubset", "createSubsetGridAccessor",
         [&] { small.getValuesGridSubset("z", 0, 1, 0, 1, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE); },
         "Could not getValuesGridSubset from Grid2dShape. ", Store | Bad, "",
         "Caught a EpTypes::BadArgumentsException exception in "},
        {"setValues", "setValues", [&] { small.setValues("z", values, qvl_Unit()); },
         "Could not setValues of Grid2dShape. ", Store | Bad | Type | Conversion, "",
         "Caught a EpTypes::BadArgumentsException exception in "},
        {"setValuesGridSubset", "createSubsetGridAccessor",
         [&] { small.setValuesGridSubset("z", corner, 0, 1, 0, 1, qvl_Unit()); },
         "Could not setValuesGridSubset of Grid2dShape. ", Store | Bad, "",
         "Caught a EpTypes::BadArgumentsException exception in "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        // Every trace line ends with this method location, e.g. "qvl_Grid2dShape::getValues
        // method. ".
        const std::string location = std::string("qvl_Grid2dShape::") + c.method + " method. ";
        // The failure any undeclared fault must produce: the case's message over a single caught
        // CORBA::Exception line.
        const Failure unknown{
            "qvl_SystemException", c.message, {"Caught a CORBA::Exception exception in the " + location}};
        // Clears earlier injections first, so each call meets exactly one fault at the operation
        // the case names.
        const auto inject = [&](const auto &error) {
            control_->clearInjections();
            injectException("smallGrid", c.operation, error);
            return failureOf(c.call);
        };
        // A declared bad argument becomes a user exception; for methods that do not declare it,
        // the generic failure is expected.
        const Failure refused =
            (c.declared & Bad) ? Failure{"qvl_UserException", c.message, {c.badPrefix + location + reason}} : unknown;
        // Declared transform faults stay system exceptions with their own prefix; others fall back
        // to the generic failure.
        const Failure untransformed =
            (c.declared & Transform)
                ? Failure{"qvl_SystemException", c.message, {c.transformPrefix + location + reason}}
                : unknown;
        if (c.declared & Store) {
            EXPECT_EQ((Failure{"qvl_SystemException",
                               c.message,
                               {"Caught a EpDataStore::StoreException exception in the " + location +
                                "Store offline. Try later."}}),
                      inject(storeFailure()));
        }
        // Bad arguments and missing transforms are injected for every method, so the generic path
        // is checked where they are undeclared.
        EXPECT_EQ(refused, inject(EpTypes::BadArgumentsException(reason.c_str())));
        EXPECT_EQ(untransformed, inject(EpCoordinateService::NoKnownTransformException(reason.c_str())));
        // Data type and unit conversion faults are injected only where declared, that is, for
        // whole reads and writes.
        if (c.declared & Type) {
            EXPECT_EQ((Failure{"qvl_SystemException",
                               c.message,
                               {"Caught a EpTypes::InvalidDataTypeException exception in " + location + reason}}),
                      inject(EpTypes::InvalidDataTypeException(EpTypes::FLOAT_TYPE, reason.c_str())));
        }
        if (c.declared & Conversion) {
            EXPECT_EQ(
                (Failure{"qvl_SystemException",
                         c.message,
                         {"Caught a EpUnitOfMeasureService::ConversionException exception in " + location + reason}}),
                inject(EpUnitOfMeasureService::ConversionException(reason.c_str())));
        }
    }
    control_->clearInjections();

    // A nested call's failure arrives chained under the transfer's message.
    injectException("smallGrid", "getGridOrder", storeFailure());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getValues from Grid2dShape. ",
                       {"Caught an qvl_SystemException exception in the qvl_Grid2dShape::getValues method. ",
                        "getGridOrder() call failed. ",
                        "Caught a EpDataStore::StoreException exception in the qvl_Grid2dShape::getGridOrder "
                        "method. Store offline. Try later."}}),
              failureOf([&] { small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); }));
    // 9 is passed as a data type the converter does not accept, and the failure is raised before
    // the grid is asked for values.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getValues from Grid2dShape. ",
                       {"Caught an qvl_SystemException exception in the qvl_Grid2dShape::getValues method. ",
                        "Invalid input in qvl_EnumConverter::makeEpDataType"}}),
              failureOf([&] { small.getValues("z", qvl_Unit(), static_cast<DataType>(9)); }));
    // The subset accessor's own failure, from the testbed's refusal of a
    // unit it cannot convert.
    control_->clearInjections();
    // No injection is set: the testbed refuses to convert property f, which has no unit, to ms,
    // and the first trace line carries that refusal.
    EXPECT_EQ("Caught a EpUnitOfMeasureService::ConversionException exception in "
              "qvl_Grid2dShape::getValuesGridSubset method. The property 'f' has no unit to convert from.",
              failureOf([&] {
                  small.getValuesGridSubset("f", 0, 1, 0, 1, 1, 1, qvl_Unit::getUnit("ms"), DATA_TYPE_DOUBLE);
              }).trace.at(0));
    // Even when the accessor itself fails, it is destroyed.
    EXPECT_EQ(0U, aliveAccessors("smallGrid"));
}

} // namespace
