// What the sample accessor tests share (accessor_fixture.json): the
// datasets as wrappers, the testbed's count of server-side accessors, the
// samples its engine serves, arrays of every data type filled and compared
// byte for byte, and the bulk request size set back after every test.
//
// The fixture's datasets: cubeByte ... cubeUByte, one per data type, 5
// inlines (1000 to 1004) × 8 crosslines (2000 to 2014 by 2) × 12 samples (0
// to 44 ms by 4) on the survey "Troll 3D" (bin-grid Z in ms); deepFloat, 4 ×
// 4 × 1001 samples (0 to 4000 ms); depthFloat, a depth volume in metres;
// denseCube, cubeFloat's shape held densely; lineByte ... lineUByte, 41
// traces (0 to 40) × 25 samples (0 to 96 ms) on the line "T-101";
// longLine, 21 traces × 1001 samples; denseLine, lineShort's shape held
// densely.
#ifndef QVL_TESTS_SUPPORT_ACCESSORTEST_H
#define QVL_TESTS_SUPPORT_ACCESSORTEST_H

#include "tests/support/SeismicTest.h"

#include "seismic/SeismicSampleEngine.h"

#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/qvl_PostStack2d.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_PostStackAccessor.h>

#include <EpDataStore.hh>
#include <EpTypes.hh>
#include <EpiSeismic.hh>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qvl_test {

namespace engine = qvl_testbed::seismic;

/// The six data types, in their order.
inline const DataType kDataTypes[] = {DATA_TYPE_SIGNED_CHAR, DATA_TYPE_SHORT,  DATA_TYPE_INT,
                                      DATA_TYPE_FLOAT,       DATA_TYPE_DOUBLE, DATA_TYPE_UNSIGNED_CHAR};

/// "Byte", "Short", ... : the suffix of the fixture's datasets of `type`.
inline std::string typeSuffix(DataType type)
{
    static const char *const names[] = {"Byte", "Short", "Long", "Float", "Double", "UByte"};
    return names[type];
}

/// Sample `n` of a pattern every type holds exactly, all its bits used
/// where the type allows (no NaN): what round trips write.
inline void patternSample(DataType type, std::uint64_t n, unsigned char *to)
{
    const std::uint64_t mixed = (n + 1) * 0x9E3779B97F4A7C15ull;
    switch (type) {
    case DATA_TYPE_FLOAT: {
        const float value = static_cast<float>(static_cast<std::int32_t>(mixed >> 40)) / 64.0f;
        std::memcpy(to, &value, sizeof value);
        return;
    }
    case DATA_TYPE_DOUBLE: {
        const double value = static_cast<double>(static_cast<std::int64_t>(mixed >> 11)) / 1024.0;
        std::memcpy(to, &value, sizeof value);
        return;
    }
    default:
        std::memcpy(to, &mixed, dataTypeSize(type));
    }
}

/// An array of `type` filled with the pattern from `first` on, in storage
/// order.
inline qvl_cppUtil::DataArray2d patterned(DataType type, unsigned int rows, unsigned int columns,
                                          std::uint64_t first = 0)
{
    qvl_cppUtil::DataArray2d array(rows, columns, type);
    auto *to = static_cast<unsigned char *>(array.rawStorage());
    for (std::uint64_t n = 0; n < std::uint64_t{rows} * columns; ++n)
        patternSample(type, first + n, to + n * dataTypeSize(type));
    return array;
}

/// Element (i, j) of a 2-D array, whatever its storage order, as bytes.
inline std::string sampleBytes(const qvl_cppUtil::DataArray2d &array, unsigned int i, unsigned int j)
{
    const std::size_t size = dataTypeSize(array.dataType());
    const auto *at = static_cast<const unsigned char *>(array.rawStorage()) +
                     (static_cast<std::size_t>(i) * array.axisDelta(qvl_cppUtil::AbstractDataArray::AXIS1) +
                      static_cast<std::size_t>(j) * array.axisDelta(qvl_cppUtil::AbstractDataArray::AXIS2)) *
                         size;
    return std::string(reinterpret_cast<const char *>(at), size);
}

/// The bytes of `count` samples of `type` from `samples`.
inline std::string bytesOf(DataType type, const void *samples, std::uint64_t count)
{
    return std::string(static_cast<const char *>(samples), count * dataTypeSize(type));
}

/// The value the testbed's engine serves at node (i, j, k) of a dataset
/// whose samples are of `type`, as a sample of `type`, in bytes.
inline std::string servedBytes(DataType type, std::uint64_t i, std::uint64_t j, std::uint64_t k)
{
    const double value = engine::inType(static_cast<engine::SampleType>(type), engine::formula(i, j, k));
    unsigned char bytes[8] = {};
    switch (type) {
    case DATA_TYPE_SIGNED_CHAR:
        bytes[0] = static_cast<unsigned char>(static_cast<signed char>(value));
        break;
    case DATA_TYPE_SHORT: {
        const short v = static_cast<short>(value);
        std::memcpy(bytes, &v, sizeof v);
        break;
    }
    case DATA_TYPE_INT: {
        const int v = static_cast<int>(value);
        std::memcpy(bytes, &v, sizeof v);
        break;
    }
    case DATA_TYPE_FLOAT: {
        const float v = static_cast<float>(value);
        std::memcpy(bytes, &v, sizeof v);
        break;
    }
    case DATA_TYPE_DOUBLE:
        std::memcpy(bytes, &value, sizeof value);
        break;
    case DATA_TYPE_UNSIGNED_CHAR:
        bytes[0] = static_cast<unsigned char>(value);
        break;
    }
    return std::string(reinterpret_cast<const char *>(bytes), dataTypeSize(type));
}

class AccessorTest : public SeismicTest {
protected:
    void TearDown() override
    {
        qvl_PostStackAccessor::setBulkRequestSize(1048576);
        SeismicTest::TearDown();
    }

    static qvl_PostStack3d volume(const std::string &name)
    {
        return fixtureObject<qvl_PostStack3d, EpiSeismic::PostStack3d>(name.c_str());
    }
    static qvl_PostStack2d line(const std::string &name)
    {
        return fixtureObject<qvl_PostStack2d, EpiSeismic::PostStack2d>(name.c_str());
    }

    /// The server-side accessors a dataset handed out since the test began:
    /// created, destroyed, alive.
    std::vector<CORBA::ULong> accessors(const std::string &dataset)
    {
        CORBA::ULong created = 0, destroyed = 0, alive = 0;
        control_->shapeAccessors(dataset.c_str(), created, destroyed, alive);
        return {created, destroyed, alive};
    }

    /// How many requests of `operation` the handed-out objects received.
    CORBA::ULong transfers(const char *operation) { return requests("", operation); }

    /// The values of argument `name` of the handed-out objects' requests of
    /// `operation`, in order.
    std::vector<std::string> transferArguments(const char *operation, const char *name)
    {
        return argumentsOf("", operation, name);
    }

    /// Answers the `call`-th request of `operation` of every accessor (or
    /// factory, `group` "factory") of `dataset` with `error`.
    template <class Exception>
    void failAt(const std::string &dataset, const char *operation, const Exception &error, CORBA::ULong call = 1,
                const char *group = "accessor")
    {
        // Inserted here, where every IDL header is in sight: the exception's
        // own insertion, not the generic one.
        CORBA::Any any;
        any <<= error;
        control_->injectExceptionAt((dataset + "/" + group).c_str(), operation, any, call);
    }
    void replyAt(const std::string &dataset, const char *operation, const CORBA::Any &reply, CORBA::ULong call = 1,
                 const char *group = "accessor")
    {
        control_->injectReplyAt((dataset + "/" + group).c_str(), operation, reply, call);
    }
};

/// A sequence of `count` values 0, 1, ... in the member of `Sequence`
/// (DosTypes::FloatSeq, DosTypes::ShortSeq).
template <class Sequence>
EpTypes::DataSequence counting(CORBA::ULong count, void (EpTypes::DataSequence::*member)(const Sequence &))
{
    Sequence values;
    values.length(count);
    for (CORBA::ULong i = 0; i < count; ++i)
        values[i] = static_cast<decltype(values[i] + 0)>(i);
    EpTypes::DataSequence result;
    (result.*member)(values);
    return result;
}
inline EpTypes::DataSequence floatSequence(CORBA::ULong count)
{
    return counting<DosTypes::FloatSeq>(count, &EpTypes::DataSequence::floatValues);
}
inline EpTypes::DataSequence shortSequence(CORBA::ULong count)
{
    return counting<DosTypes::ShortSeq>(count, &EpTypes::DataSequence::shortValues);
}

} // namespace qvl_test

#endif
