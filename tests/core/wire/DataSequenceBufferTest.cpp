// The data-array buffer over an IDL data sequence: its element types and
// sizes, copies that never share a sequence, arrays reading and writing the
// sequence in place, and a server's answer deposited straight into it.
#include "core/wire/qvl_DataArrayEpTypesDataSequenceBuffer.h"

#include "TestbedClient.h"

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/Exception.h>

#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
namespace data_sequence_buffer_test {

using Buffer = qvl_DataArrayEpTypesDataSequenceBuffer;

EpTypes::DataSequence &sequenceOf(Buffer &buffer)
{
    // Valid only while the buffer holds a sequence; after takeSequence the slot is null.
    return *buffer.sequenceSlot();
}

std::vector<short> shortsOf(const Buffer &buffer)
{
    const auto *elements = static_cast<const short *>(buffer.storage());
    // size() counts elements, not bytes, so the range spans that many shorts.
    return std::vector<short>(elements, elements + buffer.size());
}

TEST(DataSequenceBufferTest, ANewBufferHoldsOneZeroByte)
{
    Buffer buffer;
    EXPECT_EQ(DATA_TYPE_SIGNED_CHAR, buffer.dataType());
    EXPECT_EQ(1u, buffer.size());
    // A new buffer starts with no references; they come only from arrays that take it.
    EXPECT_EQ(0u, buffer.refCount());
    ASSERT_NE(nullptr, buffer.storage());
    EXPECT_EQ(0, *static_cast<const signed char *>(buffer.storage()));
    EXPECT_EQ(EpTypes::BYTE_TYPE, sequenceOf(buffer)._d());
    // storage() points into the sequence's own octets, not a copy of them.
    EXPECT_EQ(buffer.storage(), sequenceOf(buffer).byteValues().get_buffer());
}

TEST(DataSequenceBufferTest, EveryTypeGetsItsMemberFilledWithZeros)
{
    // Indexed by DataType number, so members[type] is the union member expected for that type.
    const EpTypes::DataType members[] = {EpTypes::BYTE_TYPE,  EpTypes::SHORT_TYPE,  EpTypes::LONG_TYPE,
                                         EpTypes::FLOAT_TYPE, EpTypes::DOUBLE_TYPE, EpTypes::UBYTE_TYPE};
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        Buffer buffer;
        buffer.setDataTypeAndSize(static_cast<DataType>(type), 100);
        EXPECT_EQ(type, buffer.dataType());
        EXPECT_EQ(members[type], sequenceOf(buffer)._d());
        ASSERT_EQ(100u, buffer.size());
        const std::vector<unsigned char> zeros(100 * dataTypeSize(static_cast<DataType>(type)));
        ASSERT_NE(nullptr, buffer.storage());
        EXPECT_EQ(0, std::memcmp(zeros.data(), buffer.storage(), zeros.size()));
        // Dirtying the memory before the buffer is freed lets a later buffer that reuses it show
        // any skipped zero fill.
        std::memset(buffer.storage(), 0xab, zeros.size());
    }
    Buffer floats(DATA_TYPE_FLOAT, 100);
    EXPECT_EQ(DATA_TYPE_FLOAT, floats.dataType());
    EXPECT_EQ(100u, sequenceOf(floats).floatValues().length());
}

TEST(DataSequenceBufferTest, ResizingKeepsValuesAndAddsZeros)
{
    Buffer buffer(DATA_TYPE_SHORT, 3);
    auto *elements = static_cast<short *>(buffer.storage());
    elements[0] = 7, elements[1] = -8, elements[2] = 9;
    // Growing from 3 to 5 keeps 7, -8, 9 and adds two zeros.
    buffer.setSize(5, false);
    EXPECT_EQ((std::vector<short>{7, -8, 9, 0, 0}), shortsOf(buffer));
    buffer.setSize(2, true);
    EXPECT_EQ((std::vector<short>{7, -8}), shortsOf(buffer));
    // Growing again within the sequence's capacity must not bring back the
    // values cut off before.
    buffer.setSize(4, false);
    EXPECT_EQ((std::vector<short>{7, -8, 0, 0}), shortsOf(buffer));
    // Re-setting the same type with a smaller size keeps the leading value 7.
    buffer.setDataTypeAndSize(DATA_TYPE_SHORT, 1);
    EXPECT_EQ((std::vector<short>{7}), shortsOf(buffer));
}

TEST(DataSequenceBufferTest, ChangingTheTypeKeepsTheCountAndLosesTheValues)
{
    Buffer buffer(DATA_TYPE_SHORT, 3);
    static_cast<short *>(buffer.storage())[1] = 5;
    // Setting the same type keeps the values; a new type keeps the count 3 but zeroes every
    // element.
    buffer.setDataType(DATA_TYPE_SHORT);
    EXPECT_EQ((std::vector<short>{0, 5, 0}), shortsOf(buffer));
    buffer.setDataType(DATA_TYPE_DOUBLE);
    EXPECT_EQ(DATA_TYPE_DOUBLE, buffer.dataType());
    ASSERT_EQ(3u, buffer.size());
    for (CORBA::ULong i = 0; i < 3; ++i)
        EXPECT_EQ(0.0, sequenceOf(buffer).doubleValues()[i]);
    // The union holds no other type: nothing changes.
    buffer.setDataTypeAndSize(static_cast<DataType>(9), 7);
    EXPECT_EQ(DATA_TYPE_DOUBLE, buffer.dataType());
    EXPECT_EQ(3u, buffer.size());
}

TEST(DataSequenceBufferTest, AnEmptyMemberHasNoStorage)
{
    // Both shrinking to zero and constructing with zero give null storage, so callers must check
    // size before dereferencing.
    Buffer buffer(DATA_TYPE_INT, 4);
    buffer.setSize(0, false);
    EXPECT_EQ(0u, buffer.size());
    EXPECT_EQ(nullptr, buffer.storage());
    EXPECT_EQ(nullptr, Buffer(DATA_TYPE_FLOAT, 0).storage());
}

TEST(DataSequenceBufferTest, SpawnedBuffersAreIndependent)
{
    Buffer buffer(DATA_TYPE_SHORT, 2);
    // spawn returns a new buffer of this same class with the asked type and size and no
    // references. The unique_ptr frees it here.
    std::unique_ptr<qvl_cppUtil::DataArrayMemoryBuffer> spawned(buffer.spawn(DATA_TYPE_DOUBLE, 10));
    ASSERT_NE(nullptr, dynamic_cast<Buffer *>(spawned.get()));
    EXPECT_EQ(DATA_TYPE_DOUBLE, spawned->dataType());
    EXPECT_EQ(10u, spawned->size());
    EXPECT_EQ(0u, spawned->refCount());
    static_cast<double *>(spawned->storage())[9] = 1.5;
    EXPECT_EQ((std::vector<short>{0, 0}), shortsOf(buffer));
}

// Copies get sequences of their own, so each buffer frees only its own
// (the address sanitizer sees any double free).
TEST(DataSequenceBufferTest, CopiesOwnSequencesOfTheirOwn)
{
    Buffer source(DATA_TYPE_SHORT, 2);
    static_cast<short *>(source.storage())[0] = 3;
    // ref() raises the source's count to 1. The copy still starts at 0, so counts are not copied.
    source.ref();
    Buffer copy(source);
    EXPECT_EQ(0u, copy.refCount());
    EXPECT_NE(source.dataSequenceVarPtr(), copy.dataSequenceVarPtr());
    EXPECT_NE(source.storage(), copy.storage());
    static_cast<short *>(copy.storage())[0] = 4;
    EXPECT_EQ((std::vector<short>{3, 0}), shortsOf(source));
    EXPECT_EQ((std::vector<short>{4, 0}), shortsOf(copy));

    Buffer assigned(DATA_TYPE_DOUBLE, 5);
    // Assignment keeps the target's own slot and copies the source's sequence into it, so storage
    // stays separate.
    void *slot = assigned.dataSequenceVarPtr();
    assigned = source;
    EXPECT_EQ(slot, assigned.dataSequenceVarPtr());
    EXPECT_EQ((std::vector<short>{3, 0}), shortsOf(assigned));
    EXPECT_NE(source.storage(), assigned.storage());
    const Buffer &same = assigned;
    assigned = same;
    EXPECT_EQ((std::vector<short>{3, 0}), shortsOf(assigned));

    // After takeSequence the source holds nothing. A copy of it gets a null slot, and assigning it
    // empties the target: size 0, null storage and type -1.
    source.takeSequence();
    Buffer emptyCopy(source);
    EXPECT_EQ(nullptr, emptyCopy.sequenceSlot());
    assigned = source;
    EXPECT_EQ(0u, assigned.size());
    EXPECT_EQ(nullptr, assigned.storage());
    EXPECT_EQ(-1, assigned.dataType());
}

TEST(DataSequenceBufferTest, ArraysReadAndWriteTheSequenceInPlace)
{
    // The array takes the raw buffer in order 2D_12, so (1,2) is element 5 of the float member and
    // writes go straight into the sequence.
    auto *buffer = new Buffer(DATA_TYPE_FLOAT, 6);
    qvl_cppUtil_DataArray2dTypeOf<float> array(qvl_cppUtil::DataArray2d(2, 3, DATA_STORAGE_ORDER_2D_12, buffer));
    EXPECT_EQ(buffer, array.dataBuffer());
    array.set(1, 2, 6.5f);
    EXPECT_EQ(6.5f, sequenceOf(*buffer).floatValues()[5]);
    sequenceOf(*buffer).floatValues()[0] = -1;
    EXPECT_EQ(-1.0f, array.get(0, 0));

    // Copy-on-write gives the writer a buffer of the same kind with a
    // sequence of its own.
    qvl_cppUtil_DataArray2dTypeOf<float> writer(array);
    writer.set(0, 0, 2);
    EXPECT_NE(buffer, writer.dataBuffer());
    EXPECT_NE(nullptr, dynamic_cast<const Buffer *>(writer.dataBuffer()));
    EXPECT_EQ(-1.0f, sequenceOf(*buffer).floatValues()[0]);
    EXPECT_EQ(6.5f, writer.get(1, 2));
}

// A received sequence deposited through the slot into an out argument, as
// the ORB fills one.
void answer(EpTypes::DataSequence_out values)
{
    // The shorts are 0, 10, 20, 30. Assigning a newly made sequence to the out argument hands it
    // to whatever the out argument was bound to.
    DosTypes::ShortSeq shorts;
    shorts.length(4);
    for (CORBA::ULong i = 0; i < 4; ++i)
        shorts[i] = static_cast<CORBA::Short>(10 * i);
    values = new EpTypes::DataSequence();
    values->shortValues(shorts);
}

TEST(DataSequenceBufferTest, AnOutArgumentFillsTheSlot)
{
    auto *buffer = new Buffer();
    // The sequence is taken out first, so the slot holds nothing when the out argument is bound to
    // it.
    buffer->takeSequence();
    EXPECT_EQ(0u, buffer->size());
    answer(buffer->sequenceSlot());
    const qvl_cppUtil_DataArray2dTypeOf<short> array(qvl_cppUtil::DataArray2d(2, 2, DATA_STORAGE_ORDER_2D_12, buffer));
    EXPECT_EQ(DATA_TYPE_SHORT, buffer->dataType());
    EXPECT_EQ(4u, buffer->size());
    // In 2D_12, (1,1) of a 2 × 2 array is element 3, which holds 30.
    EXPECT_EQ(30, array.get(1, 1));
}

class DataSequenceBufferServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The probe object is fetched by name from the testbed; a nil reference stops each case
        // before it runs.
        probe_ = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
        ASSERT_FALSE(CORBA::is_nil(probe_.in()));
    }

    QvlTestbed::Probe_var probe_;
};

// The four steps of filling a buffer from a server, with the testbed's echo
// as the server: the ORB's answer becomes the array's storage uncopied.
TEST_F(DataSequenceBufferServerTest, AServersAnswerBecomesAnArrayWithoutACopy)
{
    EpTypes::DataSequence sent;
    DosTypes::FloatSeq floats;
    floats.length(6);
    for (CORBA::ULong i = 0; i < 6; ++i)
        floats[i] = 1.5f * static_cast<float>(i);
    sent.floatValues(floats);

    auto *buffer = new Buffer();
    // The slot is reached as a pointer to the held sequence pointer. The old sequence is deleted
    // and the pointer nulled before the call, so a throwing call leaves no freed pointer behind.
    auto **slot = static_cast<EpTypes::DataSequence **>(buffer->dataSequenceVarPtr());
    delete *slot;
    *slot = nullptr;
    *slot = probe_->echoDataSequence(sent);
    const qvl_cppUtil_DataArray2dTypeOf<float> array(qvl_cppUtil::DataArray2d(2, 3, DATA_STORAGE_ORDER_2D_12, buffer));

    EXPECT_EQ(DATA_TYPE_FLOAT, buffer->dataType());
    EXPECT_EQ(6u, buffer->size());
    // The array's typed storage is the received sequence's own float buffer, so the answer was not
    // copied.
    EXPECT_EQ((*slot)->floatValues().get_buffer(), array.typedStorage());
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_EQ(1.5f * static_cast<float>(3 * i + j), array.get(i, j));
}

TEST_F(DataSequenceBufferServerTest, AShortAnswerIsRefusedByTheArray)
{
    EpTypes::DataSequence sent;
    // Five doubles cannot fill 2 × 3 = 6 elements.
    sent.doubleValues(DosTypes::DoubleSeq());
    sent.doubleValues().length(5);
    auto *buffer = new Buffer();
    buffer->takeSequence();
    // The slot takes ownership of the returned sequence by assignment.
    buffer->sequenceSlot() = probe_->echoDataSequence(sent);
    // The array's refusal drops its reference, which frees the buffer.
    EXPECT_THROW(qvl_cppUtil::DataArray2d(2, 3, DATA_STORAGE_ORDER_2D_12, buffer), qvl_cppUtil::BadArgumentsException);
}

} // namespace data_sequence_buffer_test
} // namespace
