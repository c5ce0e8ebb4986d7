// The EpiSeismic accessor stubs against the testbed's sample engine
// (testbed/seismic/SeismicVolumeFixture.json): a volume's bin-grid factories found
// by repository ID, planes in both access orders and both range
// directions, a volume listing its inlines backward, writes read back in
// all six data types through every bin-grid kind, line sets along each
// axis, 100,000 points in one request, clip, shift and scale, refused
// writes, the grid-index kinds, the two-dimensional accessors and an 8 MiB
// plane.
#include <EpGeometry.hh>
#include <EpiSeismic.hh>

#include "tests/support/BinGridRange.h"
#include "tests/support/IdlTest.h"
#include "seismic/SeismicSampleEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace seismic_accessor_test {

namespace seismic = qvl_testbed::seismic;

// The values of any branch, the byte branch read as signed bytes.
std::vector<double> numbers(const EpTypes::DataSequence &values)
{
    // Each element is widened to double by its branch's own rule, so any test can compare values
    // of any of the six data types against plain doubles. A discriminator outside the six cases
    // leaves the result empty.
    std::vector<double> result;
    // One generic lambda serves all six sequence types: it appends every element in order, passed
    // through the conversion that the branch supplies.
    auto take = [&](const auto &sequence, auto convert) {
        for (CORBA::ULong i = 0; i < sequence.length(); ++i)
            result.push_back(convert(sequence[i]));
    };
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        // The byte branch holds unsigned octets, so the value goes through signed char first. This
        // reverses the conversion in sequence(), and a byte written as a negative number reads
        // back negative.
        take(values.byteValues(), [](CORBA::Octet v) { return double(static_cast<signed char>(v)); });
        break;
    case EpTypes::SHORT_TYPE:
        take(values.shortValues(), [](CORBA::Short v) { return double(v); });
        break;
    case EpTypes::LONG_TYPE:
        take(values.longValues(), [](CORBA::Long v) { return double(v); });
        break;
    case EpTypes::FLOAT_TYPE:
        take(values.floatValues(), [](CORBA::Float v) { return double(v); });
        break;
    case EpTypes::DOUBLE_TYPE:
        take(values.doubleValues(), [](CORBA::Double v) { return v; });
        break;
    case EpTypes::UBYTE_TYPE:
        // The ubyte branch holds CORBA::Char. Going through unsigned char keeps the read value in
        // 0..255 whatever the signedness of char.
        take(values.ubyteValues(), [](CORBA::Char v) { return double(static_cast<unsigned char>(v)); });
        break;
    }
    return result;
}

// A sequence of `type` holding the values (each fits the type).
EpTypes::DataSequence sequence(EpTypes::DataType type, const std::vector<double> &values)
{
    // The union's branch is set only by the switch below. An unlisted type leaves the sequence
    // default-constructed.
    EpTypes::DataSequence result;
    const CORBA::ULong n = static_cast<CORBA::ULong>(values.size());
    // The lambda takes the empty sequence by value, sizes it to the input's length, converts each
    // value in order and returns it for the branch setter.
    auto fill = [&](auto filled, auto convert) {
        filled.length(n);
        for (CORBA::ULong i = 0; i < n; ++i)
            filled[i] = convert(values[i]);
        return filled;
    };
    switch (type) {
    case EpTypes::BYTE_TYPE:
        result.byteValues(
            fill(DosTypes::ByteSeq(), [](double v) { return CORBA::Octet(static_cast<signed char>(v)); }));
        break;
    case EpTypes::SHORT_TYPE:
        result.shortValues(fill(DosTypes::ShortSeq(), [](double v) { return CORBA::Short(v); }));
        break;
    case EpTypes::LONG_TYPE:
        result.longValues(fill(DosTypes::LongSeq(), [](double v) { return CORBA::Long(v); }));
        break;
    case EpTypes::FLOAT_TYPE:
        result.floatValues(fill(DosTypes::FloatSeq(), [](double v) { return CORBA::Float(v); }));
        break;
    case EpTypes::DOUBLE_TYPE:
        result.doubleValues(fill(DosTypes::DoubleSeq(), [](double v) { return v; }));
        break;
    case EpTypes::UBYTE_TYPE:
        result.ubyteValues(
            fill(EpTypes::UByteSeq(), [](double v) { return CORBA::Char(static_cast<unsigned char>(v)); }));
        break;
    }
    return result;
}

// Distinct values every data type holds: 1, 2, ... 100, 1, ...
std::vector<double> written(std::size_t count, double offset = 0)
{
    // Every value lies in 1..100, which is within range for signed and unsigned bytes and exact in
    // float. The same list therefore round-trips identically through all six types.
    std::vector<double> result(count);
    for (std::size_t n = 0; n < count; ++n)
        result[n] = static_cast<double>((n + static_cast<std::size_t>(offset)) % 100 + 1);
    return result;
}

// The fixture adds lookups for a volume's accessor factories, a one-shot float plane read, a 2d
// accessor on "line2d" and the dataset's accessor counts. The other helpers the tests call come
// from IdlTest.
class SeismicAccessorTest : public IdlTest {
protected:
    // The volume's factory of the interface, found by its repository ID and
    // narrowed.
    template <class Factory>
    typename Factory::_var_type factory(const char *volume, CORBA::TypeCode_ptr type)
    {
        // The dataset is looked up by name, and the factory is requested with the repository ID
        // carried by the typecode. The lookup is by ID, not by a dedicated getter.
        EpiSeismic::PostStack3d_var dataset = object<EpiSeismic::PostStack3d>(volume);
        EpiSeismic::VolumeAccessorFactory_var found = dataset->getVolumeAccessorFactory(type->id());
        // A nil reference, or one not of the requested interface, narrows to nil.
        typename Factory::_var_type narrowed = Factory::_narrow(found.in());
        // A nil narrow is recorded as a failure but is not fatal. The nil reference is still
        // returned to the caller.
        EXPECT_FALSE(CORBA::is_nil(narrowed.in()));
        return narrowed;
    }

    EpiSeismic::BinGridPlanarAccessorFactory_var planes(const char *volume)
    {
        return factory<EpiSeismic::BinGridPlanarAccessorFactory>(volume, EpiSeismic::_tc_BinGridPlanarAccessorFactory);
    }

    // Plane `at` of `volume` in UV order as floats, through a read-only
    // accessor made for this one read.
    std::vector<double> floatPlane(const char *volume, const EpiTypes::BinGridAxisRange &u,
                                   const EpiTypes::BinGridAxisRange &v, EpiTypes::BinGridAxis w, double at)
    {
        // The final false requests a read-only accessor. The values come back as floats in UV
        // order whatever type the volume stores.
        EpiSeismic::BinGridPlanarAccessor_var plane =
            planes(volume)->createType(u, v, w, EpTypes::UV, EpTypes::FLOAT_TYPE, false);
        EpTypes::DataSequence_var values;
        plane->getPlane(at, values.out());
        // The accessor is ended before the values are converted. The values stay readable because
        // the local _var owns the returned sequence.
        plane->destroy();
        return numbers(values.in());
    }

    EpiSeismic::PostStack2dAccessor_var accessor2d(EpTypes::DataType type = EpTypes::FLOAT_TYPE)
    {
        // Every 2d accessor made by this helper reads the "line2d" dataset. Only the data type
        // varies.
        EpiSeismic::PostStack2d_var dataset = object<EpiSeismic::PostStack2d>("line2d");
        EpiSeismic::PostStack2dAccessorFactory_var factory = dataset->get2dAccessorFactory();
        return factory->createType(type);
    }

    // The accessors the dataset handed out: created, destroyed, alive.
    std::vector<CORBA::ULong> accessors(const char *dataset)
    {
        CORBA::ULong created = 0, destroyed = 0, alive = 0;
        // The testbed control fills the three counts through out parameters for the named dataset.
        control_->shapeAccessors(dataset, created, destroyed, alive);
        // The order created, destroyed, alive is what the tests compare against. For example, one
        // accessor created and destroyed gives {1, 1, 0}.
        return {created, destroyed, alive};
    }
};

// Only the Z bounds are set here. Tests that need a unit assign it to the returned window
// afterwards.
EpiSeismic::ZRange window(float minZ, float maxZ)
{
    EpiSeismic::ZRange result;
    result.minZ = minZ;
    result.maxZ = maxZ;
    return result;
}

TEST_F(SeismicAccessorTest, APlaneFoundByRepositoryIdGivesTheFormulaInUvOrder)
{
    // The first accessor test on the float trace volume. Its final argument requests write access
    // even though this test only reads.
    EpiSeismic::BinGridPlanarAccessorFactory_var factory = planes("traceFloats");
    EpiSeismic::BinGridPlanarAccessor_var plane =
        factory->createType(range(EpiTypes::CROSSLINE, 200, 215), range(EpiTypes::SAMPLES, 0, 196), EpiTypes::INLINE,
                            EpTypes::UV, EpTypes::FLOAT_TYPE, true);
    ASSERT_EQ(plane->order(), EpTypes::UV);
    // 16 U nodes come from crosslines 200..215. 50 V nodes come from samples 0..196, which implies
    // a sample step of 4 (0, 4, ..., 196).
    const CORBA::ULong numU = plane->numU(), numV = plane->numV();
    ASSERT_EQ(numU, 16u);
    ASSERT_EQ(numV, 50u);
    EpTypes::DataSequence_var values;
    // Inline 103 is node 3 because the first inline, 100, is node 0. This matches the first
    // argument that formula() receives below.
    plane->getPlane(103, values.out());
    ASSERT_EQ(values->_d(), EpTypes::FLOAT_TYPE);
    const std::vector<double> got = numbers(values.in());
    ASSERT_EQ(got.size(), numU * numV);
    for (std::uint32_t u = 0; u < numU; ++u) {
        for (std::uint32_t v = 0; v < numV; ++v)
            ASSERT_EQ(got[u * numV + v], seismic::formula(3, u, v)) << u << "," << v;
    }
    plane->destroy();

    EXPECT_EQ(requests("", "createType"), 1u);
    EXPECT_EQ(requests("", "destroy"), 1u);
    // After one create and one destroy, the dataset reports one accessor created, one destroyed
    // and none alive.
    EXPECT_EQ(accessors("traceFloats"), (std::vector<CORBA::ULong>{1, 1, 0}));
    const std::vector<NamedArguments> creates = argumentsOf("createType");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].at("dataset"), "traceFloats");
    EXPECT_EQ(creates[0].at("u"), "CROSSLINE 200..215");
    EXPECT_EQ(creates[0].at("v"), "SAMPLES 0..196");
    EXPECT_EQ(creates[0].at("w"), "INLINE");
    EXPECT_EQ(creates[0].at("order"), "UV");
    EXPECT_EQ(creates[0].at("dataType"), "FLOAT_TYPE");
    EXPECT_EQ(creates[0].at("write"), "true");
    // 800 float values at 4 bytes each account for the 3200 bytes recorded for the call.
    EXPECT_EQ(argumentsOf("getPlane").at(0).at("sent"), "FLOAT_TYPE 800 values, 3200 bytes");
    // An ended accessor is gone.
    EXPECT_THROW(plane->numU(), CORBA::OBJECT_NOT_EXIST);
}

TEST_F(SeismicAccessorTest, BackwardRangesDescendAndVuTransposes)
{
    // Crosslines 215 down to 212 give 4 U nodes in descending order. Inlines 101..103 give 3 V
    // nodes. The plane lies across the sample axis and is read as doubles.
    EpiSeismic::BinGridPlanarAccessor_var plane =
        planes("traceFloats")
            ->createType(range(EpiTypes::CROSSLINE, 215, 212), range(EpiTypes::INLINE, 101, 103), EpiTypes::SAMPLES,
                         EpTypes::VU, EpTypes::DOUBLE_TYPE, false);
    ASSERT_EQ(plane->order(), EpTypes::VU);
    EpTypes::DataSequence_var values;
    plane->getPlane(41, values.out()); // between samples 10 and 11: the nearest is 10
    const std::vector<double> got = numbers(values.in());
    ASSERT_EQ(got.size(), 12u);
    // VU: the U (crossline) values of each V (inline) node follow another.
    for (std::uint32_t v = 0; v < 3; ++v) {
        for (std::uint32_t u = 0; u < 4; ++u)
            EXPECT_EQ(got[v * 4 + u], seismic::formula(1 + v, 15 - u, 10));
    }
    plane->destroy();
}

TEST_F(SeismicAccessorTest, AVolumeListingItsInlinesBackwardCountsThemFromTheFirstListed)
{
    // 11 inlines times 2 crosslines gives 22 values at sample 0.
    const std::vector<double> got = floatPlane("reversedInlines", range(EpiTypes::INLINE, 100, 110),
                                               range(EpiTypes::CROSSLINE, 200, 201), EpiTypes::SAMPLES, 0);
    ASSERT_EQ(got.size(), 22u);
    for (std::uint32_t u = 0; u < 11; ++u) {
        // Because this volume lists its inlines from 110 down, inline 100 (u=0) is node 10 and
        // inline 110 (u=10) is node 0.
        EXPECT_EQ(got[u * 2], seismic::formula(10 - u, 0, 0)); // inline 100 is the last listed
        EXPECT_EQ(got[u * 2 + 1], seismic::formula(10 - u, 1, 0));
    }

    EpTypes::DataSequence_var values;
    // This shortcut plane spans the volume's full crossline and sample axes, on the inline axis.
    // That volume holds 16 crosslines, 10 samples and the single inline 105.
    EpiSeismic::BinGridPlanarAccessor_var single = planes("singleInline")->createCrosslineSamplesPlane(false);
    EXPECT_EQ(single->numU(), 16u);
    EXPECT_EQ(single->numV(), 10u);
    EXPECT_EQ(single->wAxis(), EpiTypes::INLINE);
    single->getPlane(105, values.out());
    // With 10 V nodes, index 17 is U node 1, V node 7. The volume's one inline is node 0.
    EXPECT_EQ(numbers(values.in()).at(17), seismic::formula(0, 1, 7));
    // Inline 106 is not in a volume that holds only inline 105, so the request is refused.
    EXPECT_THROW(single->getPlane(106, values.out()), EpTypes::BadArgumentsException);
    single->destroy();
}

TEST_F(SeismicAccessorTest, AVolumeWithoutLinesOfItsOwnNumbersThemAsItsGeometry)
{
    EpiSeismic::PostStack3d_var volume = object<EpiSeismic::PostStack3d>("onNumberedSurvey");
    // The node counts along I, J and K come back as three signed longs.
    DosTypes::LongSeq_var counts = volume->getNumIJK();
    ASSERT_EQ(counts->length(), 3u);
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 8);
    // The expected values map inlines 1004..1010 to nodes 2..5, four nodes between them, which
    // puts a step of 2 between inline numbers. Crossline 2003 is node 3.
    EXPECT_EQ(floatPlane("onNumberedSurvey", range(EpiTypes::INLINE, 1004, 1010),
                         range(EpiTypes::CROSSLINE, 2003, 2003), EpiTypes::SAMPLES, 0),
              (std::vector<double>{seismic::formula(2, 3, 0), seismic::formula(3, 3, 0), seismic::formula(4, 3, 0),
                                   seismic::formula(5, 3, 0)}));
}

TEST_F(SeismicAccessorTest, AnUnknownRepositoryIdIsUnknownAccessorType)
{
    EpiSeismic::PostStack3d_var volume = object<EpiSeismic::PostStack3d>("traceFloats");
    // The candidates are a written-out planar factory ID, the ID of the 2d accessor factory and an
    // empty string. Each is refused by the 3d volume.
    for (const char *id : {"IDL:qvl.org/EpiSeismic/BinGridPlanarAccessorFactory:1.1",
                           EpiSeismic::_tc_PostStack2dAccessorFactory->id(), ""}) {
        EXPECT_THROW(volume->getVolumeAccessorFactory(id), EpiSeismic::UnknownAccessorTypeException) << id;
    }
    EpiSeismic::PostStack2d_var line = object<EpiSeismic::PostStack2d>("line2d");
    // A 2d dataset likewise refuses the 3d planar factory's ID.
    EXPECT_THROW(line->getAccessorFactory(EpiSeismic::_tc_BinGridPlanarAccessorFactory->id()),
                 EpiSeismic::UnknownAccessorTypeException);
}

// One write and read back through each bin-grid kind, in the volume's own
// data type.
struct RoundTrip {
    // Test-case name, used to build the name of each instantiated case.
    const char *name;
    // Name of the testbed dataset that this case writes into.
    const char *volume;
    // Data type of the accessors and of every written sequence.
    EpTypes::DataType type;
};

// The parameterized suite reuses the accessor fixture's helpers, with one RoundTrip per data type.
class SeismicRoundTripTest : public SeismicAccessorTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(SeismicRoundTripTest, EveryBinGridKindWritesAndReadsBackIdentical)
{
    const RoundTrip &c = GetParam();
    // Values 1..12, one for each node of the plane.
    const std::vector<double> values = written(12);

    // A plane of 3 crosslines x 4 samples on inline 102.
    EpiSeismic::BinGridPlanarAccessor_var plane =
        planes(c.volume)->createType(range(EpiTypes::CROSSLINE, 201, 203), range(EpiTypes::SAMPLES, 4, 16),
                                     EpiTypes::INLINE, EpTypes::UV, c.type, true);
    // Inline 102 gets crosslines 201..203 (3 nodes) by samples 4, 8, 12, 16 (4 nodes). That makes
    // 12 values, U outer.
    plane->setPlane(102, sequence(c.type, values));
    EpTypes::DataSequence_var back;
    plane->getPlane(102, back.out());
    EXPECT_EQ(back->_d(), c.type);
    EXPECT_EQ(numbers(back.in()), values);
    plane->destroy();

    // A box of 2 x 3 x 2 in WVU order.
    EpiSeismic::BinGridSubVolumeAccessor_var box =
        factory<EpiSeismic::BinGridSubVolumeAccessorFactory>(c.volume, EpiSeismic::_tc_BinGridSubVolumeAccessorFactory)
            ->createType(range(EpiTypes::INLINE, 103, 104), range(EpiTypes::CROSSLINE, 205, 207),
                         range(EpiTypes::SAMPLES, 20, 24), EpTypes::WVU, c.type, true);
    // Inlines 103..104 (2), crosslines 205..207 (3) and samples 20 and 24 (2) give the 12 nodes
    // the write below needs.
    EXPECT_EQ(box->numU() * box->numV() * box->numW(), 12u);
    // The written values are 8..19, so they differ from the plane's values if the two writes
    // overlapped.
    box->setSubVolume(sequence(c.type, written(12, 7)));
    // Passing the accessor's own three ranges reads back exactly the box that was written.
    box->getSubVolumeWithRanges(box->uBinGridAxis(), box->vBinGridAxis(), box->wBinGridAxis(), back.out());
    EXPECT_EQ(numbers(back.in()), written(12, 7));
    box->destroy();

    // Two traces of 6 samples.
    EpiSeismic::BinGridLineSetAccessor_var lines =
        factory<EpiSeismic::BinGridLineSetAccessorFactory>(c.volume, EpiSeismic::_tc_BinGridLineSetAccessorFactory)
            ->createType(range(EpiTypes::SAMPLES, 0, 20), EpiTypes::INLINE, EpiTypes::CROSSLINE, c.type, true);
    EpiTypes::BinGrid2dPointSeq traces;
    traces.length(2);
    traces[0].x = 100;
    traces[0].y = 200;
    traces[1].x = 104;
    traces[1].y = 207;
    EpTypes::DataSequenceSeq lineValues;
    lineValues.length(2);
    // Trace 0 gets 4..9 and trace 1 gets 51..56.
    lineValues[0] = sequence(c.type, written(6, 3));
    lineValues[1] = sequence(c.type, written(6, 50));
    lines->setLineSet(traces, lineValues);
    EpTypes::DataSequenceSeq_var linesBack;
    lines->getLineSet(traces, linesBack.out());
    ASSERT_EQ(linesBack->length(), 2u);
    EXPECT_EQ(numbers(linesBack[0]), written(6, 3));
    EXPECT_EQ(numbers(linesBack[1]), written(6, 50));
    lines->destroy();

    // Three points.
    EpiSeismic::BinGridPointSetAccessor_var points =
        factory<EpiSeismic::BinGridPointSetAccessorFactory>(c.volume, EpiSeismic::_tc_BinGridPointSetAccessorFactory)
            ->createType(c.type, true);
    EpiTypes::BinGrid3dPointSeq at;
    at.length(3);
    for (CORBA::ULong n = 0; n < 3; ++n) {
        // The points are (100, 206, Z 0), (101, 205, Z 4) and (102, 204, Z 8). Each is written one
        // value from 91, 92, 93.
        at[n].x = 100 + n;
        at[n].y = 206 - n;
        at[n].z = 4.0 * n;
    }
    points->setPointSet(at, sequence(c.type, written(3, 90)));
    points->getPointSet(at, back.out());
    EXPECT_EQ(numbers(back.in()), written(3, 90));
    points->destroy();

    // Four accessors (plane, box, lines and points) were created and destroyed, and none is left
    // alive on this volume.
    EXPECT_EQ(accessors(c.volume), (std::vector<CORBA::ULong>{4, 4, 0}));
}

// Each data type runs against the testbed volume that stores it, so the write path of every
// storage kind is exercised.
INSTANTIATE_TEST_SUITE_P(SixDataTypes, SeismicRoundTripTest,
                         testing::Values(RoundTrip{"bytes", "brickBytes", EpTypes::BYTE_TYPE},
                                         RoundTrip{"shorts", "sliceShorts", EpTypes::SHORT_TYPE},
                                         RoundTrip{"longs", "traceLongs", EpTypes::LONG_TYPE},
                                         RoundTrip{"floats", "traceFloats", EpTypes::FLOAT_TYPE},
                                         RoundTrip{"doubles", "sliceDoubles", EpTypes::DOUBLE_TYPE},
                                         RoundTrip{"ubytes", "brickUBytes", EpTypes::UBYTE_TYPE}),
                         caseName<RoundTrip>);

TEST_F(SeismicAccessorTest, LineSetsRunAlongEachAxisPlacedByRuleEight)
{
    // u is the range the line runs along, v and w are the two axes fixing its position, and x and
    // y are that position on v and w.
    struct Case {
        EpiTypes::BinGridAxisRange u;
        EpiTypes::BinGridAxis v, w;
        double x, y;
        // The node of line position n.
        std::function<std::vector<std::uint32_t>(std::uint32_t)> node;
    };
    const Case cases[] = {
        // A trace: x inline, y crossline.
        {range(EpiTypes::SAMPLES, 8, 0), EpiTypes::INLINE, EpiTypes::CROSSLINE, 104, 210,
         [](std::uint32_t n) {
             // Samples 8 down to 0 are nodes 2, 1, 0. Inline 104 is node 4 and crossline 210 is
             // node 10.
             return std::vector<std::uint32_t>{4, 10, 2 - n};
         }},
        // Along the inlines: x crossline, y Z.
        {range(EpiTypes::INLINE, 101, 103), EpiTypes::SAMPLES, EpiTypes::CROSSLINE, 203, 12,
         [](std::uint32_t n) {
             // Inlines 101..103 are nodes 1..3. Crossline 203 is node 3, and Z 12 at step 4 is
             // sample node 3.
             return std::vector<std::uint32_t>{1 + n, 3, 3};
         }},
        // Along the crosslines: x inline, y Z.
        {range(EpiTypes::CROSSLINE, 200, 202), EpiTypes::SAMPLES, EpiTypes::INLINE, 107, 40,
         [](std::uint32_t n) {
             // Crosslines 200..202 are nodes 0..2. Inline 107 is node 7, and Z 40 is sample node
             // 10.
             return std::vector<std::uint32_t>{7, n, 10};
         }},
    };
    EpiSeismic::BinGridLineSetAccessorFactory_var factory = this->factory<EpiSeismic::BinGridLineSetAccessorFactory>(
        "traceFloats", EpiSeismic::_tc_BinGridLineSetAccessorFactory);
    for (const Case &c : cases) {
        EpiSeismic::BinGridLineSetAccessor_var lines = factory->createType(c.u, c.v, c.w, EpTypes::FLOAT_TYPE, false);
        // Every case spans three nodes of its axis.
        ASSERT_EQ(lines->numU(), 3u);
        EpiTypes::BinGrid2dPointSeq positions;
        positions.length(1);
        positions[0].x = c.x;
        positions[0].y = c.y;
        EpTypes::DataSequenceSeq_var values;
        lines->getLineSet(positions, values.out());
        ASSERT_EQ(values->length(), 1u);
        const std::vector<double> got = numbers(values[0]);
        ASSERT_EQ(got.size(), 3u);
        for (std::uint32_t n = 0; n < 3; ++n) {
            const std::vector<std::uint32_t> at = c.node(n);
            // The node triple is passed as inline, crossline and sample index, the argument order
            // formula() uses throughout.
            EXPECT_EQ(got[n], seismic::formula(at[0], at[1], at[2])) << c.u.axis << " " << n;
        }
        lines->destroy();
    }
}

// The range is given in node indices rather than line numbers. A first node above the last runs
// the axis backward.
EpTypes::GridAxisRange nodes(EpTypes::Axis axis, CORBA::ULong first, CORBA::ULong last)
{
    EpTypes::GridAxisRange result;
    result.axis = axis;
    result.firstNode = first;
    result.lastNode = last;
    return result;
}

TEST_F(SeismicAccessorTest, GridIndexKindsShareTheEngineWithNodeIndices)
{
    // A J-K plane across I = 4, J backward.
    EpiSeismic::PlanarAccessor_var plane =
        factory<EpiSeismic::PlanarAccessorFactory>("traceFloats", EpiSeismic::_tc_PlanarAccessorFactory)
            ->createType(nodes(EpTypes::J_AXIS, 2, 0), nodes(EpTypes::K_AXIS, 5, 6), EpTypes::I_AXIS, EpTypes::UV,
                         EpTypes::FLOAT_TYPE, true);
    EpTypes::DataSequence_var values;
    plane->getPlane(4, values.out());
    EXPECT_EQ(numbers(values.in()),
              (std::vector<double>{seismic::formula(4, 2, 5), seismic::formula(4, 2, 6), seismic::formula(4, 1, 5),
                                   seismic::formula(4, 1, 6), seismic::formula(4, 0, 5), seismic::formula(4, 0, 6)}));
    EXPECT_THROW(plane->getPlane(-1, values.out()), EpTypes::BadArgumentsException);
    EXPECT_THROW(plane->getPlane(11, values.out()), EpTypes::BadArgumentsException);
    // The values 1..6 land on the six nodes in the same J-descending order. The later accessors
    // read them back from this write.
    plane->setPlane(4, sequence(EpTypes::FLOAT_TYPE, written(6)));
    plane->destroy();

    // The same nodes as a box, then as lines along K placed by (i, j),
    // then as points: what the plane wrote.
    EpiSeismic::SubVolumeAccessor_var box =
        factory<EpiSeismic::SubVolumeAccessorFactory>("traceFloats", EpiSeismic::_tc_SubVolumeAccessorFactory)
            ->createType(nodes(EpTypes::I_AXIS, 4, 4), nodes(EpTypes::J_AXIS, 2, 0), nodes(EpTypes::K_AXIS, 5, 6),
                         EpTypes::UVW, EpTypes::FLOAT_TYPE, false);
    box->getSubVolume(values.out());
    EXPECT_EQ(numbers(values.in()), written(6));
    box->destroy();

    // These lines run along K nodes 5..6. Each is placed by an (i, j) position.
    EpiSeismic::LineSetAccessor_var lines =
        factory<EpiSeismic::LineSetAccessorFactory>("traceFloats", EpiSeismic::_tc_LineSetAccessorFactory)
            ->createType(nodes(EpTypes::K_AXIS, 5, 6), EpTypes::J_AXIS, EpTypes::I_AXIS, EpTypes::FLOAT_TYPE, false);
    EpGeometry::Grid2dPointSeq positions;
    positions.length(1);
    positions[0].i = 4;
    positions[0].j = 0;
    EpTypes::DataSequenceSeq_var traces;
    lines->getLineSet(positions, traces.out());
    // At j=0 the plane's write order puts (k=5, k=6) at positions 4 and 5, which hold the values 5
    // and 6.
    EXPECT_EQ(numbers(traces[0]), (std::vector<double>{5, 6}));
    lines->destroy();

    EpiSeismic::PointSetAccessor_var points =
        factory<EpiSeismic::PointSetAccessorFactory>("traceFloats", EpiSeismic::_tc_PointSetAccessorFactory)
            ->createDefault(false);
    EpGeometry::Grid3dPointSeq at;
    at.length(2);
    at[0].i = 4;
    at[0].j = 1;
    at[0].k = 6;
    at[1].i = 0;
    at[1].j = 0;
    at[1].k = 0;
    points->getPointSet(at, values.out());
    // Node (4, 1, 6) is plane position 3, holding 4. Node (0, 0, 0) was never written and still
    // gives the formula.
    EXPECT_EQ(numbers(values.in()), (std::vector<double>{4, seismic::formula(0, 0, 0)}));
    points->destroy();
}

TEST_F(SeismicAccessorTest, HundredThousandPointsTravelInOneRequest)
{
    EpiSeismic::BinGridPointSetAccessor_var points =
        factory<EpiSeismic::BinGridPointSetAccessorFactory>("large", EpiSeismic::_tc_BinGridPointSetAccessorFactory)
            ->createType(EpTypes::FLOAT_TYPE, false);
    const CORBA::ULong count = 100000;
    EpiTypes::BinGrid3dPointSeq at;
    at.length(count);
    for (CORBA::ULong n = 0; n < count; ++n) {
        // Inline 1 + n%4, crossline 1 + n%2048 and Z 4*(n%1024). Example: n=5000 gives inline 1,
        // crossline 905 and Z 3616.
        at[n].x = 1 + n % 4;
        at[n].y = 1 + n % 2048;
        at[n].z = 4.0 * (n % 1024);
    }
    EpTypes::DataSequence_var values;
    points->getPointSet(at, values.out());
    const std::vector<double> got = numbers(values.in());
    ASSERT_EQ(got.size(), count);
    for (CORBA::ULong n = 0; n < count; n += 997)
        EXPECT_EQ(got[n], seismic::formula(n % 4, n % 2048, n % 1024)) << n;
    EXPECT_EQ(requests("", "getPointSet"), 1u);
    // The recorded point count shows the whole set arrived in that single request.
    EXPECT_EQ(argumentsOf("getPointSet").at(0).at("points"), "100000");
    points->destroy();
}

TEST_F(SeismicAccessorTest, ClipShiftScaleAndScalingFollowTheirFormulas)
{
    EpiSeismic::ClipShiftScaleAttributes attributes;
    attributes.minClip = -50;
    attributes.maxClip = 50;
    attributes.shift = 5;
    attributes.scale = 2.5;
    attributes.outputDataType = EpTypes::SHORT_TYPE;
    EpiSeismic::BinGridPlanarAccessorFactory_var factory = planes("traceFloats");
    const EpiTypes::BinGridAxisRange u = range(EpiTypes::CROSSLINE, 200, 215), v = range(EpiTypes::SAMPLES, 0, 196);
    EpiSeismic::BinGridPlanarAccessor_var clipped =
        factory->createClipShiftScale(u, v, EpiTypes::INLINE, EpTypes::UV, attributes, false);
    EpiSeismic::BinGridPlanarAccessor_var scaled =
        factory->createScaling(u, v, EpiTypes::INLINE, EpTypes::UV, EpTypes::BYTE_TYPE, 3, -1, false);
    EXPECT_EQ(clipped->dataType(), EpTypes::SHORT_TYPE);
    EpTypes::DataSequence_var c, s;
    clipped->getPlane(104, c.out());
    scaled->getPlane(104, s.out());
    const std::vector<double> gotC = numbers(c.in()), gotS = numbers(s.in());
    ASSERT_EQ(gotC.size(), 800u);
    ASSERT_EQ(gotS.size(), 800u);
    bool clippedBoth = false, saturated = false;
    for (std::uint32_t n = 0; n < 800; ++n) {
        // Value n lies at crossline node n/50 and sample node n%50 of inline 104, which is node 4.
        const double f = seismic::formula(4, n / 50, n % 50);
        // Worked example: f = 70 clips to 50, shifts to 55 and scales to 137.5. std::round takes
        // this to 138 by rounding halves away from zero.
        const double expectC = std::round((std::min(std::max(f, -50.0), 50.0) + 5) * 2.5);
        EXPECT_EQ(gotC[n], expectC) << n;
        EXPECT_EQ(gotS[n], seismic::inType(seismic::SampleType::Byte, f * 3 - 1)) << n;
        // This becomes true if any value lies outside the clip window, so the clip bounds are
        // exercised.
        clippedBoth = clippedBoth || f < -50 || f > 50;
        // Some scaled value exceeds the byte maximum of 127. The comparison therefore covers
        // out-of-range results as well.
        saturated = saturated || f * 3 - 1 > 127;
    }
    EXPECT_TRUE(clippedBoth);
    EXPECT_TRUE(saturated);
    // The journal records the attributes as min, max, shift, scale and output type.
    EXPECT_EQ(argumentsOf("createClipShiftScale").at(0).at("clipShiftScale"), "-50,50,5,2.5,SHORT_TYPE");
    clipped->destroy();
    scaled->destroy();
}

TEST_F(SeismicAccessorTest, WritesThatDoNotMatchAreRefused)
{
    EpiSeismic::BinGridPlanarAccessorFactory_var factory = planes("traceFloats");
    // Crosslines 200..201 by samples 0 and 4 give 4 nodes per plane.
    const EpiTypes::BinGridAxisRange u = range(EpiTypes::CROSSLINE, 200, 201), v = range(EpiTypes::SAMPLES, 0, 4);
    EpiSeismic::BinGridPlanarAccessor_var readOnly =
        factory->createType(u, v, EpiTypes::INLINE, EpTypes::UV, EpTypes::FLOAT_TYPE, false);
    EpiSeismic::BinGridPlanarAccessor_var writable =
        factory->createType(u, v, EpiTypes::INLINE, EpTypes::UV, EpTypes::FLOAT_TYPE, true);
    const struct {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"no write access", [&] { readOnly->setPlane(100, sequence(EpTypes::FLOAT_TYPE, written(4))); }},
        {"another data type", [&] { writable->setPlane(100, sequence(EpTypes::DOUBLE_TYPE, written(4))); }},
        {"one value short", [&] { writable->setPlane(100, sequence(EpTypes::FLOAT_TYPE, written(3))); }},
        {"a plane outside", [&] { writable->setPlane(111, sequence(EpTypes::FLOAT_TYPE, written(4))); }},
        {"a range outside",
         [&] {
             // 216.5 lies beyond crossline 215, the last of this volume. The accessor is refused
             // at creation.
             factory->createType(range(EpiTypes::CROSSLINE, 200, 216.5), v, EpiTypes::INLINE, EpTypes::UV,
                                 EpTypes::FLOAT_TYPE, true);
         }},
        {"two directions on one axis",
         [&] { factory->createType(u, v, EpiTypes::CROSSLINE, EpTypes::UV, EpTypes::FLOAT_TYPE, true); }},
    };
    for (const auto &c : cases)
        EXPECT_THROW(c.call(), EpTypes::BadArgumentsException) << c.name;
    // Nothing was written.
    EpTypes::DataSequence_var values;
    readOnly->getPlane(100, values.out());
    // After every refused write, node (crossline 200, sample 4) of inline 100 still holds the
    // formula's value.
    EXPECT_EQ(numbers(values.in()).at(1), seismic::formula(0, 0, 1));
    readOnly->destroy();
    writable->destroy();
}

TEST_F(SeismicAccessorTest, TwoDimensionalTraceRangesRunBothWaysAndReportTheirSampleCount)
{
    EpiSeismic::PostStack2dAccessor_var accessor = accessor2d();
    EpTypes::DataSequence_var values;
    CORBA::ULong samples = 0;
    // Traces 10 down to 0 give 11 traces. Z 0..96 at step 4 gives 25 samples, reported through the
    // out count.
    accessor->getTraceRange(10, 0, window(0, 96), values.out(), samples);
    EXPECT_EQ(samples, 25u);
    std::vector<double> got = numbers(values.in());
    ASSERT_EQ(got.size(), 11u * 25u);
    for (std::uint32_t t = 0; t < 11; ++t) {
        for (std::uint32_t k = 0; k < 25; ++k)
            ASSERT_EQ(got[t * 25 + k], seismic::formula(0, 10 - t, k)) << t << "," << k;
    }

    EpiSeismic::ZRange z = window(8, 20);
    z.unit = object<EpUnitOfMeasureService::Unit>("millisecond");
    // 8..20 ms covers samples 2, 3, 4, 5 of trace 5 alone.
    accessor->getTraceRange(5, 5, z, values.out(), samples);
    EXPECT_EQ(samples, 4u);
    EXPECT_EQ(numbers(values.in()), (std::vector<double>{seismic::formula(0, 5, 2), seismic::formula(0, 5, 3),
                                                         seismic::formula(0, 5, 4), seismic::formula(0, 5, 5)}));
    // The same window in seconds; a unit of another quantity is refused.
    z = window(0.008f, 0.020f);
    z.unit = object<EpUnitOfMeasureService::Unit>("second");
    accessor->getTraceRange(5, 5, z, values.out(), samples);
    // The same window given in seconds selects the same four samples.
    EXPECT_EQ(samples, 4u);
    EXPECT_EQ(numbers(values.in()), (std::vector<double>{seismic::formula(0, 5, 2), seismic::formula(0, 5, 3),
                                                         seismic::formula(0, 5, 4), seismic::formula(0, 5, 5)}));
    z.unit = object<EpUnitOfMeasureService::Unit>("metre");
    // A length unit is not a time unit, so it does not match the dataset's Z quantity and is
    // refused.
    EXPECT_THROW(accessor->getTraceRange(5, 5, z, values.out(), samples), EpTypes::BadArgumentsException);
    accessor->destroy();
}

TEST_F(SeismicAccessorTest, TwoDimensionalPointsComeInAnyUnitOfTheDatasetsZQuantity)
{
    EpiSeismic::PostStack2dAccessor_var accessor = accessor2d();
    const DosTypes::ULongSeq traces = sequenceOf<DosTypes::ULongSeq>({3u, 4u});
    EpTypes::DataSequence_var values;
    // 0.008 s and 0.096 s are samples 2 and 24 at a 4 ms step, on traces 3 and 4.
    accessor->getPointSet(traces, sequenceOf<DosTypes::FloatSeq>({0.008f, 0.096f}),
                          object<EpUnitOfMeasureService::Unit>("second"), values.out());
    EXPECT_EQ(numbers(values.in()), (std::vector<double>{seismic::formula(0, 3, 2), seismic::formula(0, 4, 24)}));
    EXPECT_THROW(accessor->getPointSet(traces, sequenceOf<DosTypes::FloatSeq>({0, 0}),
                                       object<EpUnitOfMeasureService::Unit>("metre"), values.out()),
                 EpTypes::BadArgumentsException);
    accessor->destroy();
}

TEST_F(SeismicAccessorTest, DenseDatasetsServeTheFormulaAndKeepWhatIsWritten)
{
    // Inline 101 of shorts as crosslines by samples: runs along K.
    EpiSeismic::BinGridPlanarAccessor_var plane =
        planes("denseShorts")
            ->createType(range(EpiTypes::CROSSLINE, 200, 207), range(EpiTypes::SAMPLES, 0, 44), EpiTypes::INLINE,
                         EpTypes::UV, EpTypes::SHORT_TYPE, true);
    EpTypes::DataSequence_var values;
    // Crosslines 200..207 (8) by samples 0..44 (12) on inline 101. The values read back are the
    // formula converted to short.
    plane->getPlane(101, values.out());
    std::vector<double> got = numbers(values.in());
    ASSERT_EQ(got.size(), 8u * 12u);
    for (std::uint32_t j = 0; j < 8; ++j) {
        for (std::uint32_t k = 0; k < 12; ++k)
            ASSERT_EQ(got[j * 12 + k], seismic::inType(seismic::SampleType::Short, seismic::formula(1, j, k)));
    }
    // 96 values fill the plane, so each node's old value is replaced.
    plane->setPlane(101, sequence(EpTypes::SHORT_TYPE, written(96)));
    plane->getPlane(101, values.out());
    EXPECT_EQ(numbers(values.in()), written(96));
    plane->destroy();
    // The same samples across K (a slice) and in another type.
    EXPECT_EQ(floatPlane("denseShorts", range(EpiTypes::INLINE, 101, 101), range(EpiTypes::CROSSLINE, 200, 201),
                         EpiTypes::SAMPLES, 8),
              (std::vector<double>{written(96)[2], written(96)[14]}));

    EpiSeismic::PostStack2dAccessor_var traces =
        object<EpiSeismic::PostStack2d>("denseLine2d")->get2dAccessorFactory()->createType(EpTypes::FLOAT_TYPE);
    CORBA::ULong samples = 0;
    // Traces 7 then 6, samples 4, 8, 12 (nodes 1..3). Trace 7 gets 1, 2, 3 and trace 6 gets 4, 5,
    // 6.
    traces->setTraceRange(7, 6, window(4, 12), sequence(EpTypes::FLOAT_TYPE, {1, 2, 3, 4, 5, 6}));
    // Traces 6..8 at samples 0..2. Node 0 of each trace keeps the formula, and trace 8 was never
    // written.
    traces->getTraceRange(6, 8, window(0, 8), values.out(), samples);
    EXPECT_EQ(numbers(values.in()),
              (std::vector<double>{seismic::formula(0, 6, 0), 4, 5, seismic::formula(0, 7, 0), 1, 2,
                                   seismic::formula(0, 8, 0), seismic::formula(0, 8, 1), seismic::formula(0, 8, 2)}));
    // Three values cannot fill two traces of three samples, so the write is refused.
    EXPECT_THROW(traces->setTraceRange(7, 6, window(4, 12), sequence(EpTypes::FLOAT_TYPE, {1, 2, 3})),
                 EpTypes::BadArgumentsException);
    traces->destroy();
}

TEST_F(SeismicAccessorTest, TheProbeHandsOutPreparedSamplesAndTakesSomeIn)
{
    QvlTestbed::Probe_var probe = object<QvlTestbed::Probe>("probe");
    for (EpTypes::DataType type : {EpTypes::BYTE_TYPE, EpTypes::SHORT_TYPE, EpTypes::LONG_TYPE, EpTypes::FLOAT_TYPE,
                                   EpTypes::DOUBLE_TYPE, EpTypes::UBYTE_TYPE}) {
        for (int round = 0; round < 2; ++round) {
            // Each handed-out sequence is expected to start 0 and hold 100 at position 100, in
            // every type.
            EpTypes::DataSequence_var values = probe->handOut(type, 300);
            ASSERT_EQ(values->_d(), type);
            const std::vector<double> got = numbers(values.in());
            ASSERT_EQ(got.size(), 300u);
            EXPECT_EQ(got[0], 0);
            EXPECT_EQ(got[100], 100);
            probe->takeIn(values.in());
        }
    }
    // A zero-length request still comes back as the float branch, with no elements.
    EpTypes::DataSequence_var none = probe->handOut(EpTypes::FLOAT_TYPE, 0);
    EXPECT_EQ(none->floatValues().length(), 0u);
    // 6 types times 2 rounds gives 12 hand-outs, plus the empty one for 13. Only the 12 full ones
    // were taken back in.
    EXPECT_EQ(journalOf(control_.in(), "probe", "handOut").size(), 13u);
    EXPECT_EQ(argument(journalOf(control_.in(), "probe", "handOut").at(1), "length"), "300");
    EXPECT_EQ(journalOf(control_.in(), "probe", "takeIn").size(), 12u);
}

TEST_F(SeismicAccessorTest, TwoDimensionalListsAndPointsRoundTrip)
{
    EpiSeismic::PostStack2dAccessor_var accessor = accessor2d(EpTypes::SHORT_TYPE);
    DosTypes::ULongSeq traces = sequenceOf<DosTypes::ULongSeq>({40u, 3u});
    EpTypes::DataSequenceSeq values;
    values.length(2);
    // Trace 40 gets 11, 12, 13 and trace 3 gets 21, 22, 23. Each covers samples 4, 8, 12.
    values[0] = sequence(EpTypes::SHORT_TYPE, written(3, 10));
    values[1] = sequence(EpTypes::SHORT_TYPE, written(3, 20));
    accessor->setTraces(traces, window(4, 12), values);
    EpTypes::DataSequenceSeq_var back;
    accessor->getTraces(traces, window(4, 12), back.out());
    ASSERT_EQ(back->length(), 2u);
    EXPECT_EQ(numbers(back[0]), written(3, 10));
    EXPECT_EQ(numbers(back[1]), written(3, 20));

    DosTypes::ULongSeq at = sequenceOf<DosTypes::ULongSeq>({1u, 2u, 40u});
    DosTypes::FloatSeq z = sequenceOf<DosTypes::FloatSeq>({0.0f, 95.0f, 4.0f});
    // Three points on traces 1, 2 and 40 with Z 0, 95 and 4. The nil unit is passed for both the
    // write and the read.
    accessor->setPointSet(at, z, EpUnitOfMeasureService::Unit::_nil(), sequence(EpTypes::SHORT_TYPE, {7, 8, 9}));
    EpTypes::DataSequence_var points;
    accessor->getPointSet(at, z, EpUnitOfMeasureService::Unit::_nil(), points.out());
    EXPECT_EQ(numbers(points.in()), (std::vector<double>{7, 8, 9}));
    // The point at trace 40, Z 4 is the first written sample of trace 40.
    accessor->getTraces(sequenceOf<DosTypes::ULongSeq>({40u}), window(4, 4), back.out());
    EXPECT_EQ(numbers(back[0]), (std::vector<double>{9}));
    // One Z value for three traces does not match, and the request is refused.
    EXPECT_THROW(accessor->getPointSet(at, sequenceOf<DosTypes::FloatSeq>({0.0f}), EpUnitOfMeasureService::Unit::_nil(),
                                       points.out()),
                 EpTypes::BadArgumentsException);
    accessor->destroy();
}

TEST_F(SeismicAccessorTest, TheSinglePurposeFactoriesComeByRepositoryId)
{
    EpiSeismic::PostStack2d_var dataset = object<EpiSeismic::PostStack2d>("line2d");
    // The 2d dataset's generic lookup hands back the line factory as the common base. It must be
    // narrowed before use.
    EpiSeismic::Accessor2dFactory_var found = dataset->getAccessorFactory(EpiSeismic::_tc_Line2dAccessorFactory->id());
    EpiSeismic::Line2dAccessorFactory_var lines = EpiSeismic::Line2dAccessorFactory::_narrow(found.in());
    ASSERT_FALSE(CORBA::is_nil(lines.in()));
    // The read-only accessor delivers doubles scaled by 2 with 0.5 added.
    EpiSeismic::Line2dAccessor_var line = lines->createScaling(EpTypes::DOUBLE_TYPE, 2, 0.5, false);
    EpTypes::DataSequence_var values;
    CORBA::ULong samples = 0;
    // Traces 2 and 3 at Z 0 and 4 give 2 samples each, trace-major.
    line->getTraces(2, 3, window(0, 4), values.out(), samples);
    EXPECT_EQ(samples, 2u);
    EXPECT_EQ(numbers(values.in()),
              (std::vector<double>{seismic::formula(0, 2, 0) * 2 + 0.5, seismic::formula(0, 2, 1) * 2 + 0.5,
                                   seismic::formula(0, 3, 0) * 2 + 0.5, seismic::formula(0, 3, 1) * 2 + 0.5}));
    // The write is refused because the accessor was made without write access.
    EXPECT_THROW(line->setTraces(2, 3, window(0, 4), sequence(EpTypes::DOUBLE_TYPE, written(4))),
                 EpTypes::BadArgumentsException);
    line->destroy();

    found = dataset->getAccessorFactory(EpiSeismic::_tc_TraceSet2dAccessorFactory->id());
    EpiSeismic::TraceSet2dAccessor_var traces =
        EpiSeismic::TraceSet2dAccessorFactory::_narrow(found.in())->createDefault(true);
    EpTypes::DataSequenceSeq_var lists;
    traces->getTraces(sequenceOf<DosTypes::LongSeq>({7}), window(0, 0), lists.out());
    EXPECT_EQ(numbers(lists[0]), (std::vector<double>{seismic::formula(0, 7, 0)}));
    // The trace list is signed. A negative trace number is refused.
    EXPECT_THROW(traces->getTraces(sequenceOf<DosTypes::LongSeq>({-1}), window(0, 0), lists.out()),
                 EpTypes::BadArgumentsException);
    traces->destroy();

    found = dataset->getAccessorFactory(EpiSeismic::_tc_PointSet2dAccessorFactory->id());
    EpiSeismic::PointSet2dAccessor_var points =
        EpiSeismic::PointSet2dAccessorFactory::_narrow(found.in())->createType(EpTypes::LONG_TYPE, false);
    // Z 8 at a 4 step is sample 2 of trace 9. The value comes back converted to long.
    points->getPointSet(sequenceOf<DosTypes::ULongSeq>({9u}), sequenceOf<DosTypes::FloatSeq>({8.0f}),
                        EpUnitOfMeasureService::Unit::_nil(), values.out());
    EXPECT_EQ(numbers(values.in()),
              (std::vector<double>{seismic::inType(seismic::SampleType::Long, seismic::formula(0, 9, 2))}));
    points->destroy();
    // Three factories each made one accessor, and all three were destroyed.
    EXPECT_EQ(accessors("line2d"), (std::vector<CORBA::ULong>{3, 3, 0}));
}

TEST_F(SeismicAccessorTest, AnEightMebibytePlanePassesWithTheLibrarysOrbSettings)
{
    EpiSeismic::BinGridPlanarAccessor_var plane = planes("large")->createCrosslineSamplesPlane(false);
    // 2048 crosslines by 1024 samples at 4 bytes per float is 8,388,608 bytes, which is 8 MiB.
    ASSERT_EQ(plane->numU() * plane->numV(), 2048u * 1024u);
    EpTypes::DataSequence_var values;
    plane->getPlane(3, values.out());
    ASSERT_EQ(values->_d(), EpTypes::FLOAT_TYPE);
    const DosTypes::FloatSeq &floats = values->floatValues();
    ASSERT_EQ(floats.length() * sizeof(CORBA::Float), 8u * 1024u * 1024u);
    for (CORBA::ULong n = 0; n < floats.length(); n += 4099)
        ASSERT_EQ(floats[n], seismic::formula(2, n / 1024, n % 1024)) << n;
    plane->destroy();
}

} // namespace seismic_accessor_test
} // namespace
} // namespace qvl_idl_test
