// The planar-geometry module: its declarations as their type codes carry
// them (the two records nested in their interfaces), the kind constants,
// the interfaces' bases and operations, the records' encoding, and a
// record's ownership of its unit when copied out of an any.
#include "tests/support/IdlTest.h"

#include <EpGeometry.hh>
#include <EpPlanarGeometry.hh>
#include <EpUnitOfMeasureService.hh>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace {
namespace planar_geometry_test {

using qvl_idl_test::memberNames;
using qvl_idl_test::Names;

namespace pg = EpPlanarGeometry;

using qvl_idl_test::Declares;
using qvl_idl_test::operations;

// The table pairs each type code with its scoped name, a nested record's enclosing interface
// joined to it by a slash, and the kind it must report; objects are tk_objref and the two records
// are tk_struct.
TEST(PlanarGeometryTest, EveryDeclarationHasItsTypeCodeAndRepositoryId)
{
    // In the order the module registers them: a nested record just before
    // the interface that encloses it.
    const qvl_idl_test::Declared declarations[] = {
        {pg::_tc_Shape, "Shape", CORBA::tk_objref},
        {pg::_tc_Point, "Point", CORBA::tk_objref},
        {pg::_tc_TabularSheet, "TabularSheet", CORBA::tk_objref},
        {pg::EllipticCylinder::_tc_Axes, "EllipticCylinder/Axes", CORBA::tk_struct},
        {pg::_tc_EllipticCylinder, "EllipticCylinder", CORBA::tk_objref},
        {pg::_tc_RightCylinder, "RightCylinder", CORBA::tk_objref},
        {pg::RectangularPrism::_tc_Dimensions, "RectangularPrism/Dimensions", CORBA::tk_struct},
        {pg::_tc_RectangularPrism, "RectangularPrism", CORBA::tk_objref},
        {pg::_tc_Polygon, "Polygon", CORBA::tk_objref},
        {pg::_tc_PointFactory, "PointFactory", CORBA::tk_objref},
        {pg::_tc_TabularSheetFactory, "TabularSheetFactory", CORBA::tk_objref},
        {pg::_tc_EllipticCylinderFactory, "EllipticCylinderFactory", CORBA::tk_objref},
        {pg::_tc_RightCylinderFactory, "RightCylinderFactory", CORBA::tk_objref},
        {pg::_tc_RectangularPrismFactory, "RectangularPrismFactory", CORBA::tk_objref},
        {pg::_tc_PolygonFactory, "PolygonFactory", CORBA::tk_objref},
    };
    // Counting the rows makes an added or dropped row fail here: the module has 13 interfaces and
    // 2 nested records, so 15 in all.
    EXPECT_EQ(15u, sizeof declarations / sizeof declarations[0]);
    qvl_idl_test::checkDeclarations("EpPlanarGeometry", declarations);
}

TEST(PlanarGeometryTest, TheRecordsAreTwoLengthsAndTheirUnit)
{
    // Member names are listed in declaration order, which fixes the indices used below: 0 and 1
    // are the lengths and 2 is the unit.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {pg::EllipticCylinder::_tc_Axes, {"semiMajorAxis", "semiMinorAxis", "unit"}},
        {pg::RectangularPrism::_tc_Dimensions, {"halfLength", "halfWidth", "unit"}},
    };
    for (const auto &entry : cases) {
        // The repository id is streamed into the failure message so that a mismatch shows which of
        // the two records failed.
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();
        // Only indices 0 and 1 are checked here; both lengths must be tk_float, which is single
        // precision, so a double would fail.
        for (CORBA::ULong i = 0; i < 2; ++i) {
            // member_type hands back a new reference, and the _var releases it at the end of each
            // pass.
            CORBA::TypeCode_var length = entry.first->member_type(i);
            EXPECT_EQ(CORBA::tk_float, length->kind());
        }
        // The unit is an object reference from another module, so it is identified by its
        // repository id rather than by its kind.
        CORBA::TypeCode_var unit = entry.first->member_type(2);
        EXPECT_STREQ("IDL:qvl.org/EpUnitOfMeasureService/Unit:1.0", unit->id());
    }
}

TEST(PlanarGeometryTest, TheKindsAreSixConstantTextsInOrder)
{
    // Each pair holds a constant and the text it must contain, in the order the kinds are listed.
    const std::pair<const char *, const char *> kinds[] = {
        {pg::KIND_POINT, "Point"},
        {pg::KIND_TABULAR_SHEET, "TabularSheet"},
        {pg::KIND_ELLIPTIC_CYLINDER, "EllipticCylinder"},
        {pg::KIND_RIGHT_CYLINDER, "RightCylinder"},
        {pg::KIND_RECTANGULAR_PRISM, "RectangularPrism"},
        {pg::KIND_POLYGON, "Polygon"},
    };
    // EXPECT_STREQ compares the characters, not the pointers, so equal text held at different
    // addresses still passes.
    for (const auto &kind : kinds)
        EXPECT_STREQ(kind.second, kind.first);
}

TEST(PlanarGeometryTest, InterfacesDeclareTheirOperations)
{
    // Each operation is named by a member-function pointer, so a missing or renamed operation
    // stops compilation. Only the operations an interface declares itself are counted; Polygon
    // declares none and has zero.
    const Declares declared[] = {
        {"Shape", operations(&EpPlanarGeometry::_objref_Shape::coordSys, &EpPlanarGeometry::_objref_Shape::kind)},
        {"Point", operations(&EpPlanarGeometry::_objref_Point::getOrigin, &EpPlanarGeometry::_objref_Point::setOrigin)},
        {"TabularSheet", operations(&EpPlanarGeometry::_objref_TabularSheet::getHalfHeight,
                                    &EpPlanarGeometry::_objref_TabularSheet::setHalfHeight,
                                    &EpPlanarGeometry::_objref_TabularSheet::getVolume,
                                    &EpPlanarGeometry::_objref_TabularSheet::getDipAzimuth,
                                    &EpPlanarGeometry::_objref_TabularSheet::setDipAzimuth,
                                    &EpPlanarGeometry::_objref_TabularSheet::getDipAngle,
                                    &EpPlanarGeometry::_objref_TabularSheet::setDipAngle)},
        {"EllipticCylinder", operations(&EpPlanarGeometry::_objref_EllipticCylinder::getAxes,
                                        &EpPlanarGeometry::_objref_EllipticCylinder::setAxes,
                                        &EpPlanarGeometry::_objref_EllipticCylinder::getSemiMajorAxisOrientation,
                                        &EpPlanarGeometry::_objref_EllipticCylinder::setSemiMajorAxisOrientation)},
        {"RightCylinder", operations(&EpPlanarGeometry::_objref_RightCylinder::getRadius,
                                     &EpPlanarGeometry::_objref_RightCylinder::setRadius)},
        {"RectangularPrism", operations(&EpPlanarGeometry::_objref_RectangularPrism::getDimensions,
                                        &EpPlanarGeometry::_objref_RectangularPrism::setDimensions,
                                        &EpPlanarGeometry::_objref_RectangularPrism::getLengthAxisOrientation,
                                        &EpPlanarGeometry::_objref_RectangularPrism::setLengthAxisOrientation)},
        {"Polygon", operations()},
        {"PointFactory", operations(&EpPlanarGeometry::_objref_PointFactory::createPoint,
                                    &EpPlanarGeometry::_objref_PointFactory::createInitializedPoint)},
        {"TabularSheetFactory",
         operations(&EpPlanarGeometry::_objref_TabularSheetFactory::createTabularSheet,
                    &EpPlanarGeometry::_objref_TabularSheetFactory::createInitializedTabularSheet)},
        {"EllipticCylinderFactory",
         operations(&EpPlanarGeometry::_objref_EllipticCylinderFactory::createEllipticCylinder,
                    &EpPlanarGeometry::_objref_EllipticCylinderFactory::createInitializedEllipticCylinder)},
        {"RightCylinderFactory",
         operations(&EpPlanarGeometry::_objref_RightCylinderFactory::createRightCylinder,
                    &EpPlanarGeometry::_objref_RightCylinderFactory::createInitializedRightCylinder)},
        {"RectangularPrismFactory",
         operations(&EpPlanarGeometry::_objref_RectangularPrismFactory::createRectangularPrism,
                    &EpPlanarGeometry::_objref_RectangularPrismFactory::createInitializedRectangularPrism)},
        {"PolygonFactory", operations(&EpPlanarGeometry::_objref_PolygonFactory::createPolygon,
                                      &EpPlanarGeometry::_objref_PolygonFactory::createInitializedPolygon)},
    };
    // The sum is 2+2+7+4+2+4+0 for the shapes plus 2 for each of the six factories: 21+12 = 33.
    std::size_t total = 0;
    for (const Declares &entry : declared)
        total += entry.operations;
    // Thirteen rows: seven shape interfaces and six factories.
    EXPECT_EQ(13u, sizeof declared / sizeof declared[0]);
    EXPECT_EQ(33u, total);
}

// The arguments are swapped relative to std::is_base_of, so derives<A, B> reads "A derives from
// B". It also holds for indirect bases.
template <class Derived, class Base>
constexpr bool derives = std::is_base_of<Base, Derived>::value;

// The chain runs BaseObject, Shape, Point, TabularSheet, and then the three solids each derive
// directly from TabularSheet.
static_assert(derives<pg::_objref_Shape, EpBase::_objref_BaseObject>, "");
static_assert(derives<pg::_objref_Point, pg::_objref_Shape>, "");
static_assert(derives<pg::_objref_TabularSheet, pg::_objref_Point>, "");
static_assert(derives<pg::_objref_EllipticCylinder, pg::_objref_TabularSheet>, "");
static_assert(derives<pg::_objref_RightCylinder, pg::_objref_TabularSheet>, "");
static_assert(derives<pg::_objref_RectangularPrism, pg::_objref_TabularSheet>, "");
// A polygon is a tabular sheet and a geometric polyline: two Shape
// interfaces of two modules.
static_assert(derives<pg::_objref_Polygon, pg::_objref_TabularSheet>, "");
// Polygon must reach both Polyline and the geometry module's Shape, beside the planar Shape it
// gets through TabularSheet.
static_assert(derives<pg::_objref_Polygon, EpGeometry::_objref_Polyline>, "");
static_assert(derives<pg::_objref_Polygon, EpGeometry::_objref_Shape>, "");
// Factories create shapes but are not shapes themselves, and one factory does not derive from
// another.
static_assert(!derives<pg::_objref_PointFactory, pg::_objref_Shape>, "");
static_assert(!derives<pg::_objref_PolygonFactory, pg::_objref_PointFactory>, "");

class PlanarRecordTest : public qvl_idl_test::OrbTest {
protected:
    // A unit reference without a remote call: the testbed's control object
    // taken for a unit, never called as one.
    static EpUnitOfMeasureService::Unit_ptr someUnit()
    {
        // The _var releases the control reference when someUnit returns; the narrowed reference it
        // returns is a separate one that the caller owns.
        QvlTestbed::Control_var control = qvl_testbed_client::control();
        return EpUnitOfMeasureService::Unit::_unchecked_narrow(control.in());
    }
};

TEST_F(PlanarRecordTest, ARecordIsTwoSinglePrecisionLengthsThenItsUnit)
{
    // The empty braces leave the unit nil.
    pg::EllipticCylinder::Axes axes{1.5f, 0.5f, {}};
    // Padding zeroed (after the nil reference's empty type id), so that
    // equal values give equal bytes.
    cdrMemoryStream stream(0, true);
    // The expected bytes are built by hand below: two floats and then a nil object reference, with
    // nothing between or after them.
    axes >>= stream;
    cdrMemoryStream expected(0, true);
    CORBA::Float(1.5f) >>= expected;
    CORBA::Float(0.5f) >>= expected;
    CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), expected);
    // Sizes are asserted first, so memcmp never reads past the end of the shorter buffer.
    ASSERT_EQ(expected.bufSize(), stream.bufSize());
    EXPECT_EQ(0, std::memcmp(expected.bufPtr(), stream.bufPtr(), stream.bufSize()));

    // The dimensions travel alike, and a nil unit arrives nil.
    pg::RectangularPrism::Dimensions dimensions;
    // The bytes written for an Axes decode as a Dimensions because both are two floats followed by
    // a unit reference.
    dimensions <<= stream;
    EXPECT_EQ(1.5f, dimensions.halfLength);
    EXPECT_EQ(0.5f, dimensions.halfWidth);
    EXPECT_TRUE(CORBA::is_nil(dimensions.unit.in()));
}

TEST_F(PlanarRecordTest, ACopyOutOfAnAnyOwnsItsUnitAndLeavesTheAnyWhole)
{
    // The test keeps its own reference here and compares against it at the end, after every other
    // holder is gone.
    EpUnitOfMeasureService::Unit_var unit = someUnit();
    pg::EllipticCylinder::Axes copy;
    {
        // The any lives only in this block, so the checks after it show that the copy does not
        // depend on it.
        CORBA::Any value;
        {
            pg::EllipticCylinder::Axes axes{1.5f, 0.5f, {}};
            // Duplicating gives axes its own reference, since both the local record and the any's
            // copy of it release their unit when they are destroyed.
            axes.unit = EpUnitOfMeasureService::Unit::_duplicate(unit.in());
            value <<= axes;
        }
        // The second pass succeeds only if the first extraction left the any's contents in place.
        for (int round = 0; round < 2; ++round) {
            // The pointer refers into storage the any still owns, and it is not deleted here.
            const pg::EllipticCylinder::Axes *held = nullptr;
            ASSERT_TRUE(value >>= held);
            // Copying the record duplicates the unit reference, so taken can release its own
            // reference without affecting the any.
            pg::EllipticCylinder::Axes taken = *held;
            EXPECT_EQ(1.5f, taken.semiMajorAxis);
            EXPECT_TRUE(taken.unit->_is_equivalent(unit.in()));
            // On the second pass this assignment replaces the first pass's record, releasing the
            // unit reference that record held.
            copy = taken;
            // taken ends here and releases its own reference only
        }
    }
    // The any is gone; the copy's reference is its own.
    EXPECT_EQ(0.5f, copy.semiMinorAxis);
    // Both the any and every taken are gone by now, so the reference the copy holds is still valid
    // on its own.
    EXPECT_TRUE(copy.unit->_is_equivalent(unit.in()));

    // Another record of the same name is not extracted as this one.
    CORBA::Any dimensions;
    // This record has the same member layout as Axes, but its type code is different.
    dimensions <<= pg::RectangularPrism::Dimensions{1, 2, {}};
    const pg::EllipticCylinder::Axes *wrong = nullptr;
    // Extraction fails because it checks the any's type code, not the layout of the members.
    EXPECT_FALSE(dimensions >>= wrong);
}

} // namespace planar_geometry_test
} // namespace
