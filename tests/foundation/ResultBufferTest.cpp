// The memory of a bulk read's result: sized and resized as the arrays ask,
// its block handed to the next result of about its size instead of back to
// the system.
#include "foundation/ResultBuffer.h"

#include "foundation/BulkMemory.h"
#include "foundation/Orb.h"

#include <qvl/cppUtil/DataArray2d.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {
namespace result_buffer_test {

using qvl_bulk::newResult;
using qvl_bulk::ResultBuffer;

TEST(ResultBuffer, AResultsMemoryServesTheNextResultOfAboutItsSize)
{
    // Blocks are kept while an ORB lives, as during a connection.
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    qvl_util::getOrb();
    qvl_bulk::releaseKept();
    const void *first = nullptr;
    {
        // 40 MiB of floats.
        qvl_cppUtil::DataArray2d result = newResult(1024, 10240, DATA_TYPE_FLOAT);
        EXPECT_EQ(result.size(), 1024u * 10240u);
        EXPECT_EQ(result.dataType(), DATA_TYPE_FLOAT);
        first = result.rawStorage();
    }
    {
        qvl_cppUtil::DataArray2d again = newResult(1000, 10240, DATA_TYPE_FLOAT);
        EXPECT_EQ(again.rawStorage(), first) << "taken from the store";
        // While it is taken, another large result gets memory of its own.
        qvl_cppUtil::DataArray2d other = newResult(1024, 10240, DATA_TYPE_FLOAT);
        EXPECT_NE(other.rawStorage(), first);
    }
    // So does a result of a few hundred KiB.
    const void *smaller = nullptr;
    {
        qvl_cppUtil::DataArray2d result = newResult(250, 250, DATA_TYPE_FLOAT);
        smaller = result.rawStorage();
    }
    EXPECT_EQ(newResult(250, 250, DATA_TYPE_FLOAT).rawStorage(), smaller);
    qvl_cppUtil::DataArray2d small = newResult(2, 3, DATA_TYPE_DOUBLE);
    EXPECT_EQ(small.size(), 6u);
    qvl_cppUtil::DataArray3d box = newResult(2, 3, 4, DATA_TYPE_SHORT);
    EXPECT_EQ(box.size(), 24u);
    EXPECT_EQ(box.getDataStorageOrder(), DATA_STORAGE_ORDER_3D_123);
}

TEST(ResultBuffer, ResizingKeepsTheLeadingSamplesWhenAskedAndCopiesGoToTheHeap)
{
    auto *buffer = new ResultBuffer(DATA_TYPE_INT, 4);
    qvl_cppUtil::DataArray2d array(2, 2, DATA_STORAGE_ORDER_2D_12, buffer);
    const int values[] = {1, 2, 3, 4};
    std::memcpy(array.rawStorage(), values, sizeof values);
    buffer->setSize(1000, true);
    EXPECT_EQ(buffer->size(), 1000u);
    EXPECT_EQ(std::memcmp(buffer->storage(), values, sizeof values), 0);
    buffer->setSize(2, true);
    EXPECT_EQ(std::memcmp(buffer->storage(), values, 2 * sizeof(int)), 0);
    buffer->setDataTypeAndSize(DATA_TYPE_DOUBLE, 3);
    EXPECT_EQ(buffer->dataType(), DATA_TYPE_DOUBLE);
    EXPECT_EQ(buffer->size(), 3u);
    buffer->setDataType(DATA_TYPE_SIGNED_CHAR);
    EXPECT_EQ(buffer->size(), 3u);

    qvl_cppUtil::DataArrayMemoryBuffer *spawned = buffer->spawn(DATA_TYPE_FLOAT, 5);
    EXPECT_NE(dynamic_cast<qvl_cppUtil::DataArrayHeapMemoryBuffer *>(spawned), nullptr);
    delete spawned;
}

} // namespace result_buffer_test
} // namespace
