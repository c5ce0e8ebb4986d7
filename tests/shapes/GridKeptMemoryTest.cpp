// A grid's values held past the end of their connection: the connection's
// end shuts the ORB down and gives the kept blocks back, the result dropped
// afterwards leaves nothing kept, and the next connection's results are
// kept again.
#include "tests/support/RoadTest.h"

#include "TestbedClient.h"
#include "foundation/BulkMemory.h"
#include "foundation/RemoteAccess.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_Unit.h>

#include <EpShape.hh>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
namespace grid_kept_memory_test {

// belowGrid (grid_fixture.json): 1023 x 1025 doubles, z = 1000·row +
// column, read in one request into an 8 MiB block of the store.
constexpr unsigned int kRows = 1023;
constexpr unsigned int kColumns = 1025;
constexpr std::size_t kValueBytes = std::size_t{kRows} * kColumns * sizeof(double);

class GridKeptMemoryTest : public qvl_test::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        registerLocalAccount();
        connect();
    }

    void TearDown() override
    {
        connection_.reset();
        RoadTest::TearDown();
    }

    void connect()
    {
        const std::string port = std::to_string(qvl_testbed_client::port());
        connection_.emplace("127.0.0.1", port.c_str(), qvl_Array<qvl_cppUtil::String>());
        connection_->connect();
    }

    // The connection's end shuts the ORB down; the testbed's control, a
    // reference of that ORB, goes first.
    void endConnection()
    {
        control_ = QvlTestbed::Control::_nil();
        connection_.reset();
    }

    // belowGrid's z values, through a wrapper that lets its reference go
    // before it returns.
    static qvl_Grid2dValues readValues()
    {
        EpShape::Grid2d_var reference = qvl_testbed_client::object<EpShape::Grid2d>("belowGrid");
        const qvl_Grid2dShape grid(qvl_RemoteAccess::stubOf(reference.in()), true);
        return grid.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
    }

    std::optional<qvl_Connection> connection_;
};

TEST_F(GridKeptMemoryTest, AResultDroppedAfterItsConnectionEndedLeavesNothingKept)
{
    std::optional<qvl_Grid2dValues> held = readValues();
    ASSERT_EQ(kRows, held->values.numAxis1());
    ASSERT_EQ(kColumns, held->values.numAxis2());
    EXPECT_EQ(1000.0 * (kRows - 1) + kColumns - 1,
              qvl_cppUtil_DataArray2dTypeOf<double>(held->values).get(kRows - 1, kColumns - 1));
    endConnection();
    EXPECT_EQ(0u, qvl_bulk::keptBytes());
    held.reset();
    EXPECT_EQ(0u, qvl_bulk::keptBytes()) << "the block of a result dropped with no ORB alive was kept";

    // A new connection's results are kept again when dropped.
    connect();
    control_ = qvl_testbed_client::control();
    EXPECT_EQ(kRows, readValues().values.numAxis1());
    EXPECT_GE(qvl_bulk::keptBytes(), kValueBytes);
}

} // namespace grid_kept_memory_test
} // namespace
