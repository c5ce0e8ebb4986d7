// The encoded form of the sampled-data records and union, marshalled in
// memory: field order and alignment as peers of other ORBs read them.
#include "tests/support/IdlTest.h"

#include <EpSampledData.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {
namespace sampled_data_wire_form_test {

namespace sd = EpSampledData;

// Every test compares whole byte strings, so any change in member order, alignment padding or the
// width of a discriminator shows up as a mismatch.
class SampledDataWireFormTest : public qvl_idl_test::OrbTest {
protected:
    // A reference without a remote call: the testbed's control object,
    // never called as what it is taken for.
    static CORBA::Object_ptr someObject() { return qvl_testbed_client::control(); }
};

// Marshals the value on its own into a fresh stream and returns every byte written, so the result
// lines up byte for byte with what written() builds by hand.
template <class Value>
std::string encoded(const Value &value)
{
    // The second argument clears the 4096-byte buffer, so alignment gaps hold zeros in both
    // helpers and compare equal.
    cdrMemoryStream stream(1 << 12, true);
    // With omniORB, >>= onto a stream marshals the value.
    value >>= stream;
    // The length comes from bufSize, so embedded zero bytes stay in the string.
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

// The bytes that `write` puts into a fresh stream, padding zeroed.
std::string written(const std::function<void(cdrStream &)> &write)
{
    cdrMemoryStream stream(1 << 12, true);
    // The writer marshals the expected fields by hand, in the order and with the types the test
    // claims for the wire form.
    write(stream);
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

TEST_F(SampledDataWireFormTest, AUnitOrASystemIsItsDiscriminatorThenOneReference)
{
    CORBA::Object_var object = someObject();
    // _unchecked_narrow gives typed references to the same object without asking the server which
    // interfaces it has.
    EpUnitOfMeasureService::Unit_var unit = EpUnitOfMeasureService::Unit::_unchecked_narrow(object.in());
    EpCoordinateService::System_var system = EpCoordinateService::System::_unchecked_narrow(object.in());

    sd::UnitOrCoordinateSystem choice;
    // The unit arm travels as discriminator 0, and only the active member follows it.
    choice.unit(unit.in());
    EXPECT_EQ(written([&](cdrStream &s) {
                  CORBA::ULong(0) >>= s;
                  CORBA::Object_Helper::marshalObjRef(object.in(), s);
              }),
              encoded(choice));

    // Both arms hold the same object, so the two encodings differ only in their first four bytes,
    // 0 against 1.
    choice.coordinateSystem(system.in());
    EXPECT_EQ(written([&](cdrStream &s) {
                  CORBA::ULong(1) >>= s;
                  CORBA::Object_Helper::marshalObjRef(object.in(), s);
              }),
              encoded(choice));

    // Read back: the member the discriminator names, as one reference.
    cdrMemoryStream stream;
    // A default memory stream reads back from its start what was just written into it.
    choice >>= stream;
    sd::UnitOrCoordinateSystem back;
    back <<= stream;
    EXPECT_EQ(sd::COORDINATE_SYSTEM, back._d());
    EXPECT_TRUE(back.coordinateSystem()->_is_equivalent(object.in()));
}

TEST_F(SampledDataWireFormTest, ADiscriminatorNamingNoCaseIsRefused)
{
    // The ORB checks a received enumeration against its enumerators.
    cdrMemoryStream stream;
    // The value 2 lies past the enumeration's two enumerators, 0 and 1.
    CORBA::ULong(2) >>= stream;
    sd::UnitOrCoordinateSystem back;
    EXPECT_THROW(back <<= stream, CORBA::MARSHAL);
}

TEST_F(SampledDataWireFormTest, EmptyTopologiesAreZeroCounts)
{
    // PolyEdgeTopology is two empty sequences, edges and segments, each only a zero ULong length,
    // so 8 bytes; the group topology has one sequence, so 4 bytes.
    EXPECT_EQ(std::string(8, '\0'), encoded(sd::PolyEdgeTopology()));
    EXPECT_EQ(std::string(4, '\0'), encoded(sd::PolyEdgeGroupTopology()));

    sd::PolyEdgeGroupPart part;
    part.id = 7;
    // A part is its Long id, then the zero length of its empty sequence.
    EXPECT_EQ(written([](cdrStream &s) {
                  CORBA::Long(7) >>= s;
                  CORBA::ULong(0) >>= s;
              }),
              encoded(part));
}

TEST_F(SampledDataWireFormTest, ATopologyIsEdgesThenSegments)
{
    sd::PolyEdgeTopology topology;
    topology.edges.length(1);
    topology.edges[0] = {1, 10, 11};
    topology.segments.length(2);
    topology.segments[0] = {2, 10};
    topology.segments[1] = {3, 11};
    EXPECT_EQ(written([](cdrStream &s) {
                  // Edge count 1, edge {1, 10, 11}, segment count 2, then {2, 10} and {3, 11}:
                  // nine 4-byte values, so there is no padding anywhere.
                  for (CORBA::Long value : {1, 1, 10, 11, 2, 2, 10, 3, 11})
                      value >>= s;
              }),
              encoded(topology));
}

// The three indicator records share a UShort cell degree and nil references, but the degree leads
// in two of them and ends TopologyReset.
TEST_F(SampledDataWireFormTest, TheCellDegreeLeadsOrEndsTheIndicatorRecords)
{
    sd::TopologyChanged changed;
    changed.cellDegree = 2;
    sd::DataChanged data;
    data.cellDegree = 3;
    sd::TopologyReset reset;
    reset.cellDegree = 4;
    // Even a nil reference has an encoding, so each reference member takes bytes on the wire.
    const auto nil = [](cdrStream &s) { CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), s); };
    EXPECT_EQ(written([&](cdrStream &s) {
                  // After this 2-byte UShort, two padding bytes align the reference's first ULong,
                  // and the zeroed buffers make them match.
                  CORBA::UShort(2) >>= s;
                  nil(s);
                  nil(s);
              }),
              encoded(changed));
    EXPECT_EQ(written([&](cdrStream &s) {
                  CORBA::UShort(3) >>= s;
                  nil(s);
              }),
              encoded(data));
    EXPECT_EQ(written([&](cdrStream &s) {
                  nil(s);
                  nil(s);
                  CORBA::UShort(4) >>= s;
              }),
              encoded(reset));
}

TEST_F(SampledDataWireFormTest, MeasureAttributesTravelInTheirDeclaredOrder)
{
    sd::MeasureAttributes attributes;
    attributes.numericType = EpTypes::FLOAT_TYPE;
    attributes.elementSize = 3;
    attributes.cellDegree = 1;
    attributes.unitOrCoordinateSystem_rename_me.unit(EpUnitOfMeasureService::Unit::_nil());
    attributes.measureKindName = "depth";
    attributes.nullValue.longValue(-1);
    EXPECT_EQ(written([&](cdrStream &s) {
                  // Marshalling the enum member itself keeps FLOAT_TYPE's ordinal out of the
                  // expected bytes.
                  attributes.numericType >>= s;
                  CORBA::ULong(3) >>= s;
                  // Two padding bytes follow this UShort, ahead of the union's ULong discriminator
                  // 0 for the unit arm.
                  CORBA::UShort(1) >>= s;
                  CORBA::ULong(0) >>= s;
                  CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), s);
                  s.marshalString("depth");
                  // The null-value union goes through its own marshalling, so only its place after
                  // the kind name is checked.
                  attributes.nullValue >>= s;
              }),
              encoded(attributes));
}

TEST_F(SampledDataWireFormTest, ARangeIsStartSizeStride)
{
    // Start 5, size 6 and stride 7, as three Longs in that order.
    EXPECT_EQ(written([](cdrStream &s) {
                  for (CORBA::Long value : {5, 6, 7})
                      value >>= s;
              }),
              encoded(sd::VectorRange{5, 6, 7}));
}

TEST_F(SampledDataWireFormTest, AMissingMeasureNamesItAfterTheReason)
{
    sd::MeasureNotFoundException missing;
    missing.reason = "gone";
    EXPECT_EQ(written([](cdrStream &s) {
                  // Only the members are encoded, with no repository id in front: the reason
                  // string, then a zero ULong where the next member begins.
                  s.marshalString("gone");
                  CORBA::ULong(0) >>= s;
              }),
              encoded(missing));
}

} // namespace sampled_data_wire_form_test
} // namespace
