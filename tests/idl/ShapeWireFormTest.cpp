// The encoded form of the shape module's records, marshalled in memory:
// field order and alignment as peers of other ORBs read them.
#include "TestbedClient.h"

#include <DosTypes.hh>
#include <EpShape.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace shape_wire_form_test {

class ShapeWireFormTest : public testing::Test {
protected:
    // Strings and references marshal through the ORB's code sets, set up by
    // ORB_init.
    void SetUp() override { qvl_testbed_client::orb(); }
};

// The value's encoding, padding zeroed so that equal values give equal
// bytes.
template <class Value>
std::string encoded(const Value &value)
{
    // A fresh stream per call makes each encoding start at offset 0, so alignment padding is
    // measured from the start of the value alone and byte strings of two values can be compared
    // directly.
    cdrMemoryStream stream(1 << 16, true);
    value >>= stream;
    // bufSize counts the octets written so far, and std::string keeps embedded zero octets, so
    // EXPECT_EQ compares whole encodings including padding and zero counts.
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

// Reads a value of type T from `stream`.
template <class T>
T next(cdrStream &stream)
{
    // T must be default-constructible and have an operator<<= from cdrStream; for CORBA primitives
    // that read aligns first, so reading a Double after a ULong skips the padding, which the tests
    // below depend on.
    T value;
    value <<= stream;
    return value;
}

// Octets are read with unmarshalOctet directly; an octet has alignment 1, so nothing is skipped
// before it.
template <>
CORBA::Octet next<CORBA::Octet>(cdrStream &stream)
{
    return stream.unmarshalOctet();
}

TEST_F(ShapeWireFormTest, ALineNodeGeometryIsIndexThenPointThenCorner)
{
    const EpShape::LineNodeGeometry node{7, {1.5, -2.5, 3.25}, 0xc8};
    // This stream does not zero its padding, so the test checks the size and reads fields back
    // rather than comparing raw bytes.
    cdrMemoryStream stream;
    node >>= stream;
    // 4 octets of index, 4 of padding to the doubles, 24 of point, 1 corner.
    EXPECT_EQ(33u, stream.bufSize());

    // Reading in declared order: the ULong sits at offset 0, the Double read aligns to 8 and skips
    // offsets 4 to 7, and the three doubles occupy 8 to 31.
    EXPECT_EQ(7u, next<CORBA::ULong>(stream));
    EXPECT_EQ(1.5, next<CORBA::Double>(stream));
    EXPECT_EQ(-2.5, next<CORBA::Double>(stream));
    EXPECT_EQ(3.25, next<CORBA::Double>(stream));
    // The corner octet ends the record at offset 32, giving the 33 octets checked above.
    EXPECT_EQ(0xc8, next<CORBA::Octet>(stream));
}

TEST_F(ShapeWireFormTest, ANodeGeometryIsIndicesThenCornerThenPoint)
{
    const EpShape::NodeGeometry node{{1, 2, 3}, 4, {5.0, 6.0, 7.0}};
    cdrMemoryStream stream;
    node >>= stream;
    // 12 octets of indices, 1 corner, 3 of padding to the doubles, 24 of
    // point.
    EXPECT_EQ(40u, stream.bufSize());

    for (CORBA::ULong index : {1u, 2u, 3u})
        EXPECT_EQ(index, next<CORBA::ULong>(stream));
    // The corner sits at offset 12, right after the indices; the next Double read aligns from 13
    // up to 16.
    EXPECT_EQ(4, next<CORBA::Octet>(stream));
    for (CORBA::Double coordinate : {5.0, 6.0, 7.0})
        EXPECT_EQ(coordinate, next<CORBA::Double>(stream));
}

TEST_F(ShapeWireFormTest, ZValueRecordsFollowTheirGeometryTwins)
{
    // Same order as LineNodeGeometry with one double: the index at 0, padding to 8, the double at
    // 8 to 15, the octet at 16.
    const EpShape::LineNodeZValue line{9, -4.5, 2};
    cdrMemoryStream lineStream;
    line >>= lineStream;
    EXPECT_EQ(9u, next<CORBA::ULong>(lineStream));
    EXPECT_EQ(-4.5, next<CORBA::Double>(lineStream));
    EXPECT_EQ(2, next<CORBA::Octet>(lineStream));

    // Same order as NodeGeometry with one double: the indices at 0 to 11, the corner octet at 12,
    // padding to 16, the double at 16 to 23.
    const EpShape::NodeZValue node{{1, 2, 3}, 4, 8.5};
    cdrMemoryStream nodeStream;
    node >>= nodeStream;
    for (CORBA::ULong index : {1u, 2u, 3u})
        EXPECT_EQ(index, next<CORBA::ULong>(nodeStream));
    EXPECT_EQ(4, next<CORBA::Octet>(nodeStream));
    EXPECT_EQ(8.5, next<CORBA::Double>(nodeStream));
}

TEST_F(ShapeWireFormTest, ACellFaceIsItsCellThenTheFaceAsAnUnsignedLong)
{
    EpShape::CellFaceId face;
    face.index = {4, 5, 6};
    face.face = EpShape::CF_JK_2;
    cdrMemoryStream stream;
    face >>= stream;
    // Three ULong indices then the enumerator as a ULong make 16 octets; the read below expects
    // CF_JK_2 to encode as 5.
    EXPECT_EQ(16u, stream.bufSize());
    for (CORBA::ULong expected : {4u, 5u, 6u, 5u})
        EXPECT_EQ(expected, next<CORBA::ULong>(stream));
}

TEST_F(ShapeWireFormTest, CellListsEncodeAsNodeLists)
{
    EpShape::Cell3dIndexSeq cells;
    EpShape::Grid3dNodeSeq nodes;
    // Both sequences get identical triples, so equal bytes show the two element types share one
    // layout: a 4-octet count plus 12 octets per element, 4 + 24 = 28 here.
    cells.length(2);
    nodes.length(2);
    for (CORBA::ULong i = 0; i < 2; ++i) {
        cells[i] = {i, i + 10, i + 20};
        nodes[i] = {i, i + 10, i + 20};
    }
    EXPECT_EQ(encoded(nodes), encoded(cells));
    EXPECT_EQ(4u + 2 * 12u, encoded(cells).size());

    EpShape::Cell3dIndexSeqSeq cellLists;
    EpShape::Grid3dNodeSeqSeq nodeLists;
    // Element 0 of each outer sequence is left empty and encodes as a zero count; only element 1
    // holds the two triples.
    cellLists.length(2);
    nodeLists.length(2);
    cellLists[1] = cells;
    nodeLists[1] = nodes;
    EXPECT_EQ(encoded(nodeLists), encoded(cellLists));

    // Either decodes the other's bytes.
    cdrMemoryStream stream;
    // ULong sequences have no padding, so this unzeroed stream holds the same bytes as encoded()
    // and can be decoded as the node type.
    cellLists >>= stream;
    EpShape::Grid3dNodeSeqSeq back;
    back <<= stream;
    ASSERT_EQ(2u, back.length());
    EXPECT_EQ(0u, back[0].length());
    ASSERT_EQ(2u, back[1].length());
    // back[1][1] came from i = 1, so k = 1 + 20 = 21, which confirms the third index lands in k.
    EXPECT_EQ(21u, back[1][1].k);
}

TEST_F(ShapeWireFormTest, SliceRecordsPlaceTheirAxesAndOrderAsDeclared)
{
    EpShape::CellBlockSet blocks;
    blocks.uAxis = EpTypes::J_AXIS;
    blocks.vAxis = EpTypes::K_AXIS;
    blocks.cellSliceIndex = 3;
    blocks.order = EpTypes::VU;
    cdrMemoryStream blockStream;
    blocks >>= blockStream;
    // u axis, v axis, slice index, an empty block list, then the order.
    for (CORBA::ULong expected : {1u, 2u, 3u, 0u, 1u})
        EXPECT_EQ(expected, next<CORBA::ULong>(blockStream));
    // Five ULongs of 4 octets each make 20; the empty block list adds only its zero count.
    EXPECT_EQ(20u, blockStream.bufSize());

    EpShape::GeometrySegmentSet segments;
    segments.sliceAxis = EpTypes::K_AXIS;
    segments.sliceNodeIndex = 9;
    segments.indexAxis = EpTypes::I_AXIS;
    cdrMemoryStream segmentStream;
    segments >>= segmentStream;
    // K_AXIS reads as 2, the slice index as 9 and I_AXIS as 0, then one more ULong, zero here,
    // follows the index axis.
    for (CORBA::ULong expected : {2u, 9u, 0u, 0u})
        EXPECT_EQ(expected, next<CORBA::ULong>(segmentStream));
}

TEST_F(ShapeWireFormTest, APolylineIdTravelsAsAPlainString)
{
    // The alias stands in the type code only: the bytes are a string's.
    EpShape::PolylineData polyline;
    polyline.id = "P-12";
    polyline.vertices.length(1);
    polyline.vertices[0] = {1.0, 2.0, 3.0};

    // The expected bytes are built by hand on a zero-padded stream, as encoded() builds its own:
    // the string's length and characters, then the vertices sequence with the same alignment,
    // because both streams start at offset 0.
    cdrMemoryStream plain(1 << 16, true);
    plain.marshalString("P-12");
    polyline.vertices >>= plain;
    EXPECT_EQ(std::string(static_cast<const char *>(plain.bufPtr()), plain.bufSize()), encoded(polyline));
}

TEST_F(ShapeWireFormTest, APolylineDataTypeCodeDiffersFromOneWithAPlainStringId)
{
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::StructMemberSeq members;
    members.length(2);
    members[0].name = "id";
    members[0].type = orb->create_string_tc(0);
    members[1].name = "vertices";
    members[1].type = CORBA::TypeCode::_duplicate(EpTypes::_tc_PointSeq);
    // Same repository id and name as PolylineData, but the id member is typed as an unbounded
    // string (bound 0) instead of the alias.
    CORBA::TypeCode_var plainRecord = orb->create_struct_tc(EpShape::_tc_PolylineData->id(), "PolylineData", members);
    CORBA::TypeCode_var plainSequence = orb->create_sequence_tc(0, plainRecord.in());
    CORBA::TypeCode_var declared = EpShape::_tc_PolylineDataSeq->content_type();

    // TypeCode equal compares aliases, so the aliased id makes the two differ; equivalent looks
    // through aliases, so they match.
    EXPECT_FALSE(declared->equal(plainSequence.in()));
    EXPECT_TRUE(declared->equivalent(plainSequence.in()));
}

TEST_F(ShapeWireFormTest, NilReferencesAndEmptyTextsOfAPropertyComeBack)
{
    EpShape::ShapeProperty property;
    property.name = "";
    property.type = "Depth";
    // The floatValue modifier also sets the discriminator, which the read back checks as
    // FLOAT_TYPE.
    property.nullValue.floatValue(-999.25f);
    property.color = {1, 2, 3};
    cdrMemoryStream stream;
    property >>= stream;

    // dataUnit and shape were never set, so their nil references must survive the round trip.
    EpShape::ShapeProperty back;
    back <<= stream;
    EXPECT_STREQ("", back.name.in());
    EXPECT_STREQ("Depth", back.type.in());
    EXPECT_TRUE(CORBA::is_nil(back.dataUnit.in()));
    EXPECT_TRUE(CORBA::is_nil(back.shape.in()));
    ASSERT_EQ(EpTypes::FLOAT_TYPE, back.nullValue._d());
    EXPECT_EQ(-999.25f, back.nullValue.floatValue());
    // The color is compared through its encoding rather than field by field.
    EXPECT_EQ(encoded(property.color), encoded(back.color));

    // An empty property list is a count of zero.
    EXPECT_EQ(std::string(4, '\0'), encoded(EpShape::ShapePropertySeq()));
}

TEST_F(ShapeWireFormTest, AnEmptyGridCarriesNoData)
{
    EpShape::Grid2dValues values;
    values.order = EpShape::COLUMN_ROW;
    // Zero rows with four columns and an empty data sequence still decode, so the round trip does
    // not require the data length to equal rows times columns.
    values.numRows = 0;
    values.numColumns = 4;
    values.data.doubleValues(DosTypes::DoubleSeq());
    values.nullValue.doubleValue(0.0);
    cdrMemoryStream stream;
    values >>= stream;

    EpShape::Grid2dValues back;
    back <<= stream;
    EXPECT_EQ(EpShape::COLUMN_ROW, back.order);
    EXPECT_EQ(0u, back.numRows);
    EXPECT_EQ(4u, back.numColumns);
    ASSERT_EQ(EpTypes::DOUBLE_TYPE, back.data._d());
    EXPECT_EQ(0u, back.data.doubleValues().length());
}

TEST_F(ShapeWireFormTest, ACurveTransformFailureKeepsBothCurveTypesWithEmptyTexts)
{
    EpShape::CurveType source;
    source.name = "linear";
    EpShape::CurveType destination;
    destination.name = "spline";
    destination.parameters.length(1);
    destination.parameters[0].name = "tension";
    destination.parameters[0].value = 0.5;
    // Reason and detail are empty strings; the source curve type keeps an empty parameter list.
    const EpShape::CurveTransformException raised(source, destination, "", "");

    cdrMemoryStream stream;
    raised >>= stream;
    EpShape::CurveTransformException back;
    back <<= stream;
    EXPECT_STREQ("linear", back.source.name.in());
    EXPECT_EQ(0u, back.source.parameters.length());
    EXPECT_STREQ("spline", back.destination.name.in());
    ASSERT_EQ(1u, back.destination.parameters.length());
    EXPECT_STREQ("tension", back.destination.parameters[0].name.in());
    EXPECT_EQ(0.5, back.destination.parameters[0].value);
    EXPECT_STREQ("", back.reason.in());
    EXPECT_STREQ("", back.detail.in());

    // Copied and carried in an any, it keeps its four fields.
    CORBA::Any any;
    // Inserting by const reference puts a copy into the any, so raised stays owned by this scope.
    any <<= raised;
    const EpShape::CurveTransformException *held = nullptr;
    // The extracted pointer stays owned by the any, so the copy is made while the any is still
    // alive.
    ASSERT_TRUE(any >>= held);
    const EpShape::CurveTransformException copy(*held);
    EXPECT_EQ(encoded(raised), encoded(copy));
}

TEST_F(ShapeWireFormTest, AnEnumeratorBeyondItsEnumerationFailsToDecode)
{
    // omniORB checks received enumerators, where the generated code of the
    // old ORB stored them unchecked.
    cdrMemoryStream orderStream;
    // The test treats 2 as lying past Grid2dDataOrder's enumerators and 6 as lying past
    // CellFace's; each is written as a bare ULong, and decoding it must raise MARSHAL.
    CORBA::ULong(2) >>= orderStream;
    EpShape::Grid2dDataOrder order;
    EXPECT_THROW(order <<= orderStream, CORBA::MARSHAL);

    cdrMemoryStream faceStream;
    CORBA::ULong(6) >>= faceStream;
    EpShape::CellFace face;
    EXPECT_THROW(face <<= faceStream, CORBA::MARSHAL);
}

} // namespace shape_wire_form_test
} // namespace
