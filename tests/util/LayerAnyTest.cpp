// The GIS layer sequences in anys, in a program that never connects: the
// type code the any carries, the fields of the layer records, extraction
// back and refusal of the other kinds, the value written once into a stream
// sized before writing, read where it lies, and a reader short of memory
// failing as the ORB's readers do.
#include "util/LayerAny.h"

#include "tests/support/Encoded.h"
#include "tests/support/LayerAnys.h"

#include <EpShape.hh>
#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {
namespace layer_any_test {

using qvl_test::encoded;

// Two layers: one feature of two points, and a second layer with no features. The coordinate
// system field is never set and stays nil.
EpShape::PointLayerSeq pointLayers()
{
    EpShape::PointLayerSeq layers;
    layers.length(2);
    layers[0].name = "wells";
    layers[0].features.length(1);
    layers[0].features[0].name = "W-1";
    // Every element set: a sequence of fixed-size records leaves new
    // elements uninitialised, and their bytes would differ between calls.
    layers[0].features[0].points.length(2);
    layers[0].features[0].points[0] = {0.0, 0.0, 0.0};
    layers[0].features[0].points[1] = {4.0, 5.0, -6.0};
    layers[1].name = "empty";
    return layers;
}

EpShape::PolylineLayerSeq polylineLayers()
{
    EpShape::PolylineLayerSeq layers;
    layers.length(1);
    layers[0].name = "faults";
    layers[0].features.length(1);
    layers[0].features[0].name = "F-7";
    // Two lines: the first is left empty and the second holds one point, so empty inner sequences
    // are carried too.
    layers[0].features[0].lines.length(2);
    layers[0].features[0].lines[1].length(1);
    layers[0].features[0].lines[1][0] = {1.0, 2.0, 3.0};
    return layers;
}

EpShape::PolygonalArea2dLayerSeq areaLayers()
{
    EpShape::PolygonalArea2dLayerSeq layers;
    layers.length(1);
    layers[0].name = "leases";
    layers[0].features.length(1);
    layers[0].features[0].name = "block 4";
    layers[0].features[0].areas.length(1);
    layers[0].features[0].areas[0].outerBoundary.length(3);
    layers[0].features[0].areas[0].outerBoundary[0] = {0.0, 0.0};
    layers[0].features[0].areas[0].outerBoundary[1] = {7.0, 0.0};
    layers[0].features[0].areas[0].outerBoundary[2] = {7.0, 8.0};
    // One inner boundary with no points, next to a three-point outer boundary.
    layers[0].features[0].areas[0].innerBoundaries.length(1);
    return layers;
}

// The three kinds side by side: index 0 points, 1 polylines, 2 areas.
std::vector<CORBA::Any> anyOfEachKind()
{
    std::vector<CORBA::Any> anys(3);
    qvl_test::putLayers(anys[0], pointLayers());
    qvl_test::putLayers(anys[1], polylineLayers());
    qvl_test::putLayers(anys[2], areaLayers());
    return anys;
}

TEST(LayerAnyTest, EachKindIsTypedAsTheUnnamedSequenceOfItsLayerRecord)
{
    // The order matches the indices of anyOfEachKind: points, polylines, areas.
    const CORBA::TypeCode_ptr records[] = {EpShape::_tc_PointLayer, EpShape::_tc_PolylineLayer,
                                           EpShape::_tc_PolygonalArea2dLayer};
    const char *features[] = {"IDL:qvl.org/EpShape/PointFeatureSeq:1.0", "IDL:qvl.org/EpShape/PolylineFeatureSeq:1.0",
                              "IDL:qvl.org/EpShape/PolygonalArea2dFeatureSeq:1.0"};
    const std::vector<CORBA::Any> anys = anyOfEachKind();
    for (size_t i = 0; i < anys.size(); ++i) {
        CORBA::TypeCode_var type = anys[i].type();
        EXPECT_EQ(CORBA::tk_sequence, type->kind());
        // The kind is also checked by its numeric value, 19.
        EXPECT_EQ(19, static_cast<int>(type->kind()));
        // A length of 0 marks an unbounded sequence.
        EXPECT_EQ(0u, type->length());
        // The element type is the layer record itself, with name, coordinate system and features
        // as its three members.
        CORBA::TypeCode_var record = type->content_type();
        EXPECT_TRUE(record->equal(records[i])) << records[i]->name();
        ASSERT_EQ(3u, record->member_count());
        EXPECT_STREQ("name", record->member_name(0));
        EXPECT_STREQ("cs", record->member_name(1));
        EXPECT_STREQ("features", record->member_name(2));
        CORBA::TypeCode_var system = record->member_type(1);
        EXPECT_STREQ("IDL:qvl.org/EpCoordinateService/System:1.0", system->id());
        CORBA::TypeCode_var featureList = record->member_type(2);
        EXPECT_STREQ(features[i], featureList->id());
    }
}

TEST(LayerAnyTest, EachKindExtractsBackEqualAndTheCallerKeepsItsValue)
{
    const EpShape::PointLayerSeq points = pointLayers();
    const EpShape::PolylineLayerSeq polylines = polylineLayers();
    const EpShape::PolygonalArea2dLayerSeq areas = areaLayers();
    CORBA::Any pointAny;
    CORBA::Any polylineAny;
    CORBA::Any areaAny;
    qvl_test::putLayers(pointAny, points);
    qvl_test::putLayers(polylineAny, polylines);
    qvl_test::putLayers(areaAny, areas);

    EpShape::PointLayerSeq pointsBack;
    EpShape::PolylineLayerSeq polylinesBack;
    EpShape::PolygonalArea2dLayerSeq areasBack;
    ASSERT_TRUE(qvl_test::takeLayers(pointAny, pointsBack));
    ASSERT_TRUE(qvl_test::takeLayers(polylineAny, polylinesBack));
    ASSERT_TRUE(qvl_test::takeLayers(areaAny, areasBack));
    // The sequences are compared by their encoded bytes.
    EXPECT_EQ(encoded(pointLayers()), encoded(pointsBack));
    EXPECT_EQ(encoded(polylineLayers()), encoded(polylinesBack));
    EXPECT_EQ(encoded(areaLayers()), encoded(areasBack));
    // The value that was put in is unchanged afterwards, so the caller keeps its own copy.
    EXPECT_EQ(encoded(pointLayers()), encoded(points));
    // The nil coordinate system survives the round trip as nil.
    EXPECT_TRUE(CORBA::is_nil(pointsBack[0].cs.in()));

    // A copy of the any holds the same value.
    const CORBA::Any copy(areaAny);
    EpShape::PolygonalArea2dLayerSeq fromCopy;
    ASSERT_TRUE(qvl_test::takeLayers(copy, fromCopy));
    EXPECT_EQ(encoded(areaLayers()), encoded(fromCopy));
}

TEST(LayerAnyTest, EachKindRefusesTheOtherKindsAndLeavesTheTargetUntouched)
{
    const std::vector<CORBA::Any> anys = anyOfEachKind();
    CORBA::Any text;
    text <<= "wells";
    CORBA::Any empty;
    const EpShape::PointLayerSeq pointsBefore = pointLayers();
    const EpShape::PolylineLayerSeq polylinesBefore = polylineLayers();
    const EpShape::PolygonalArea2dLayerSeq areasBefore = areaLayers();
    // Only the kind that matches the any extracts; the two others refuse.
    for (size_t i = 0; i < anys.size(); ++i) {
        EpShape::PointLayerSeq points = pointsBefore;
        EpShape::PolylineLayerSeq polylines = polylinesBefore;
        EpShape::PolygonalArea2dLayerSeq areas = areasBefore;
        EXPECT_EQ(i == 0, qvl_test::takeLayers(anys[i], points)) << i;
        EXPECT_EQ(i == 1, qvl_test::takeLayers(anys[i], polylines)) << i;
        EXPECT_EQ(i == 2, qvl_test::takeLayers(anys[i], areas)) << i;
    }
    // A string any and an any holding no value must be refused by all three kinds. The targets are
    // then compared with their starting values.
    for (const CORBA::Any *other : {&text, &empty}) {
        EpShape::PointLayerSeq points = pointsBefore;
        EpShape::PolylineLayerSeq polylines = polylinesBefore;
        EpShape::PolygonalArea2dLayerSeq areas = areasBefore;
        EXPECT_FALSE(qvl_test::takeLayers(*other, points));
        EXPECT_FALSE(qvl_test::takeLayers(*other, polylines));
        EXPECT_FALSE(qvl_test::takeLayers(*other, areas));
        EXPECT_EQ(encoded(pointsBefore), encoded(points));
        EXPECT_EQ(encoded(polylinesBefore), encoded(polylines));
        EXPECT_EQ(encoded(areasBefore), encoded(areas));
    }
}

TEST(LayerAnyTest, AnAnyTypedByTheTypedefIsReadToo)
{
    // What a peer that keeps the alias sends.
    CORBA::Any aliased;
    // The generated insertion operator types the any with the typedef's alias type code, not the
    // bare sequence type.
    aliased <<= polylineLayers();
    CORBA::TypeCode_var type = aliased.type();
    ASSERT_EQ(CORBA::tk_alias, type->kind());
    EpShape::PolylineLayerSeq back;
    ASSERT_TRUE(qvl_test::takeLayers(aliased, back));
    EXPECT_EQ(encoded(polylineLayers()), encoded(back));
    EpShape::PointLayerSeq points;
    // Reading through the alias still checks the kind: a polyline value is not taken as points.
    EXPECT_FALSE(qvl_test::takeLayers(aliased, points));
}

TEST(LayerAnyTest, ReplacingAValueRetypesTheAny)
{
    CORBA::Any any;
    any <<= CORBA::Long(5);
    // Inserting layers into an any that held a Long replaces both the value and its type code.
    qvl_test::putLayers(any, EpShape::PointLayerSeq());
    CORBA::TypeCode_var type = any.type();
    EXPECT_EQ(CORBA::tk_sequence, type->kind());
    // The target starts out non-empty, so the zero length afterwards shows that extraction
    // replaced its contents.
    EpShape::PointLayerSeq back = pointLayers();
    ASSERT_TRUE(qvl_test::takeLayers(any, back));
    EXPECT_EQ(0u, back.length());
}

TEST(LayerAnyTest, AValueIsCountedThenWrittenOnceIntoAStreamThatNeverGrows)
{
    // A megabyte of points: a stream grown as it is written would move it
    // several times.
    EpShape::PointLayerSeq layers = pointLayers();
    EpTypes::PointSeq &points = layers[0].features[0].points;
    // 65536 points of three doubles each make 1572864 bytes of coordinates.
    points.length(1 << 16);
    for (CORBA::ULong i = 0; i < points.length(); ++i)
        points[i] = {0.5 * i, -1.0 * i, 3.0};

    struct Run {
        bool counting;
        const void *bufferBefore;
        const void *bufferAfter;
        std::size_t bytes;
    };
    std::vector<Run> runs;
    CORBA::Any any;
    // The writer is called once per stream, and each call records which kind of stream it got, its
    // buffer before and after writing, and the size.
    qvl_util::layersToAny(any, qvl_util::LayerKind::Point, [&](cdrStream &stream) {
        cdrMemoryStream *memory = cdrMemoryStream::downcast(&stream);
        cdrCountingStream *counting = cdrCountingStream::downcast(&stream);
        Run run{counting != nullptr, memory ? memory->bufPtr() : nullptr, nullptr, 0};
        layers >>= stream;
        run.bufferAfter = memory ? memory->bufPtr() : nullptr;
        // The size comes from the memory stream's buffer, or from the counting stream's total.
        run.bytes = memory ? memory->bufSize() : counting ? counting->total() : 0;
        runs.push_back(run);
    });

    // Exactly two calls: first a counting stream, then a memory stream.
    ASSERT_EQ(2u, runs.size());
    EXPECT_TRUE(runs[0].counting);
    EXPECT_FALSE(runs[1].counting);
    ASSERT_NE(nullptr, runs[1].bufferBefore);
    // The same buffer before and after writing means it was never moved to grow.
    EXPECT_EQ(runs[1].bufferBefore, runs[1].bufferAfter) << "the stream grew while it was written";
    // The count equals the size of the value's independent encoding.
    EXPECT_EQ(encoded(layers).size(), runs[0].bytes);
    EXPECT_EQ(runs[0].bytes, runs[1].bytes);
    // The any holds those very bytes, and so does a copy of it.
    EXPECT_EQ(runs[1].bufferAfter, any.PR_streamToRead().bufPtr());
    const CORBA::Any copy(any);
    EXPECT_EQ(runs[1].bufferAfter, copy.PR_streamToRead().bufPtr());
    CORBA::TypeCode_var type = any.type();
    EXPECT_EQ(CORBA::tk_sequence, type->kind());

    // A peer's extraction reads the same value.
    const EpShape::PointLayerSeq *extracted = nullptr;
    // Standard extraction through a const pointer must decode the streamed bytes as well.
    ASSERT_TRUE(copy >>= extracted);
    EXPECT_EQ(encoded(layers), encoded(*extracted));
}

TEST(LayerAnyTest, AReaderReadsTheBytesWhereTheAnyHoldsThem)
{
    CORBA::Any any;
    qvl_test::putLayers(any, polylineLayers());
    const void *held = any.PR_streamToRead().bufPtr();
    const void *read = nullptr;
    EpShape::PolylineLayerSeq back;
    ASSERT_TRUE(qvl_util::layersFromAny(any, qvl_util::LayerKind::Polyline, [&](cdrStream &stream) {
        // The reader gets a memory stream over the any's own buffer, with no copy in between.
        read = cdrMemoryStream::downcast(&stream)->bufPtr();
        back <<= stream;
    }));
    EXPECT_EQ(held, read);
    EXPECT_EQ(encoded(polylineLayers()), encoded(back));

    bool called = false;
    // The wrong kind is refused before the reader is ever called.
    EXPECT_FALSE(qvl_util::layersFromAny(any, qvl_util::LayerKind::Area, [&](cdrStream &) { called = true; }));
    EXPECT_FALSE(called);
    // Twice in a row: each reader starts at the value's first byte.
    EpShape::PolylineLayerSeq again;
    // A second read after the first still sees the whole value from its start.
    ASSERT_TRUE(qvl_test::takeLayers(any, again));
    EXPECT_EQ(encoded(polylineLayers()), encoded(again));
}

TEST(LayerAnyTest, AReaderShortOfMemoryFailsWithTheOrbsNoMemory)
{
    CORBA::Any any;
    qvl_test::putLayers(any, pointLayers());
    // What a reader meets when memory runs out: the allocator's exception,
    // from as deep inside it as may be, after some of the bytes were read.
    try {
        // The reader takes one count from the stream, then throws std::bad_alloc. layersFromAny
        // turns it into CORBA::NO_MEMORY, marked as not completed.
        qvl_util::layersFromAny(any, qvl_util::LayerKind::Point, [](cdrStream &stream) {
            CORBA::ULong count = 0;
            count <<= stream;
            throw std::bad_alloc();
        });
        ADD_FAILURE() << "no exception";
    } catch (const CORBA::NO_MEMORY &refused) {
        EXPECT_EQ(CORBA::COMPLETED_NO, refused.completed());
    }
    // Whatever else a reader throws passes unchanged.
    EXPECT_THROW(qvl_util::layersFromAny(any, qvl_util::LayerKind::Point,
                                         [](cdrStream &) { throw CORBA::MARSHAL(0, CORBA::COMPLETED_NO); }),
                 CORBA::MARSHAL);
    // And the any is read whole afterwards.
    EpShape::PointLayerSeq back;
    // A failed reader leaves the any whole, so a later extraction still gets the full value.
    ASSERT_TRUE(qvl_test::takeLayers(any, back));
    EXPECT_EQ(encoded(pointLayers()), encoded(back));
}

} // namespace layer_any_test
} // namespace
