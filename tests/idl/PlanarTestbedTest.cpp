// The EpPlanarGeometry stubs against the testbed's planar shapes and
// factories (sampled_planar_fixture.json): one round trip per interface,
// values in the asked unit and system, the factories' initial values
// (floats sent as floats), how their exceptions arrive, and a polygon that
// narrows to both of its shape chains without asking the server.
#include <EpBase.hh>
#include <EpCoordinateService.hh>
#include <EpGeometry.hh>
#include <EpPlanarGeometry.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiTypes.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"
#include "Quantities.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace planar_testbed_test {

// Defaults to "localDepth", the same system coordinate() defaults to, so values built with both
// helpers and no names are in one system.
EpCoordinateService::System_var system(const char *name = "localDepth")
{
    return served<EpCoordinateService::System>(name);
}

EpUnitOfMeasureService::Angular_var angular(const char *name)
{
    return served<EpUnitOfMeasureService::Angular>(name);
}

// The value is sent as given in the named unit on COORD_AXIS_1 of the default system. For example,
// angle(270.0) reaches the servant as "270 degree", as the factory journal below shows.
EpiTypes::CoordinateAngle angle(double value, const char *unitName = "degree")
{
    EpiTypes::CoordinateAngle result;
    result.angle = value;
    // _retn moves the reference out of the temporary _var into the struct member, which then owns
    // it and releases it with the struct; no second duplicate is taken.
    result.cs = system()._retn();
    result.axis = EpCoordinateService::COORD_AXIS_1;
    // Same ownership hand-over as for the system: the unit reference now belongs to result.
    result.unit = angular(unitName)._retn();
    return result;
}

EpCoordinateService::Coordinate coordinate(double x, double y, double z, const char *cs = "localDepth")
{
    EpCoordinateService::Coordinate result;
    result.cs = system(cs)._retn();
    // The point goes into the system named by cs; "otherCs" is used below for a system the shapes
    // have no transform into.
    result.point = EpTypes::Point{x, y, z};
    return result;
}

// Reads the double branch of a DataQuantity's value union.
double number(const EpiTypes::DataQuantity &quantity)
{
    EXPECT_EQ(EpTypes::DOUBLE_TYPE, quantity.value._d());
    // On any other branch the EXPECT above has already failed, and 0.0 is returned instead of
    // reading an inactive union branch. The caller's own comparison then fails too.
    return quantity.value._d() == EpTypes::DOUBLE_TYPE ? quantity.value.doubleValue() : 0.0;
}

// ---- One round trip per interface ----

const RoundTrip roundTrips[] = {
    {"Shape", "target", "_get_kind",
     [] {
         // The String_var frees the returned string; "target" is expected to report itself as a
         // point.
         CORBA::String_var kind = served<EpPlanarGeometry::Shape>("target")->kind();
         EXPECT_STREQ(EpPlanarGeometry::KIND_POINT, kind.in());
     }},
    {"Point", "target", "getOrigin",
     [] {
         // Asked in the default system; z is compared exactly because 3.0 needs no conversion
         // here.
         EpCoordinateService::Coordinate_var origin = served<EpPlanarGeometry::Point>("target")->getOrigin(system());
         EXPECT_EQ(3.0, origin->point.z);
     }},
    {"TabularSheet", "sheet", "getVolume",
     [] {
         // A nil unit asks for the value in the shape's own unit, so 42 comes back unconverted.
         EpiTypes::DataQuantity_var volume =
             served<EpPlanarGeometry::TabularSheet>("sheet")->getVolume(EpUnitOfMeasureService::Unit::_nil());
         EXPECT_EQ(42.0, number(volume.in()));
     }},
    {"EllipticCylinder", "ellipse", "getAxes",
     [] {
         EpPlanarGeometry::EllipticCylinder::Axes_var axes =
             served<EpPlanarGeometry::EllipticCylinder>("ellipse")->getAxes(unit("metre"));
         // 1.5 is exact as a float, so an exact comparison against the float field holds.
         EXPECT_EQ(1.5f, axes->semiMajorAxis);
     }},
    {"RightCylinder", "cylinder", "getRadius",
     [] {
         EpiTypes::DataQuantity_var radius =
             served<EpPlanarGeometry::RightCylinder>("cylinder")->getRadius(unit("foot"));
         // The radius passes through a unit conversion into feet, so a tolerance is used rather
         // than exact equality.
         EXPECT_NEAR(100.0, number(radius.in()), 1e-9);
     }},
    {"RectangularPrism", "prism", "getDimensions",
     [] {
         EpPlanarGeometry::RectangularPrism::Dimensions_var dimensions =
             served<EpPlanarGeometry::RectangularPrism>("prism")->getDimensions(EpUnitOfMeasureService::Unit::_nil());
         EXPECT_EQ(10.0f, dimensions->halfWidth);
         // With a nil unit the record names the unit it is in, and that unit is expected to be the
         // metre.
         EXPECT_TRUE(dimensions->unit->_is_equivalent(unit("metre").in()));
     }},
    {"Polygon", "polygon", "_get_numPoints",
     [] { EXPECT_EQ(3u, served<EpPlanarGeometry::Polygon>("polygon")->numPoints()); }},
    {"PointFactory", "pointFactory", "createPoint",
     [] {
         // Each factory case only checks that the call reaches the servant and returns; the _var
         // releases the created shape.
         EpPlanarGeometry::Point_var p = served<EpPlanarGeometry::PointFactory>("pointFactory")->createPoint(system());
     }},
    {"TabularSheetFactory", "sheetFactory", "createTabularSheet",
     [] {
         EpPlanarGeometry::TabularSheet_var s =
             served<EpPlanarGeometry::TabularSheetFactory>("sheetFactory")->createTabularSheet(system());
     }},
    {"EllipticCylinderFactory", "ellipseFactory", "createEllipticCylinder",
     [] {
         EpPlanarGeometry::EllipticCylinder_var e =
             served<EpPlanarGeometry::EllipticCylinderFactory>("ellipseFactory")->createEllipticCylinder(system());
     }},
    {"RightCylinderFactory", "cylinderFactory", "createRightCylinder",
     [] {
         EpPlanarGeometry::RightCylinder_var c =
             served<EpPlanarGeometry::RightCylinderFactory>("cylinderFactory")->createRightCylinder(system());
     }},
    {"RectangularPrismFactory", "prismFactory", "createRectangularPrism",
     [] {
         EpPlanarGeometry::RectangularPrism_var p =
             served<EpPlanarGeometry::RectangularPrismFactory>("prismFactory")->createRectangularPrism(system());
     }},
    {"PolygonFactory", "polygonFactory", "createPolygon",
     [] {
         EpPlanarGeometry::Polygon_var p =
             served<EpPlanarGeometry::PolygonFactory>("polygonFactory")->createPolygon(system());
     }},
};

// An empty subclass gives gtest a distinct suite for the shared round-trip body.
class PlanarRoundTripTest : public RoundTripTest {};

TEST_P(PlanarRoundTripTest, ReachesTheServantAndComesBack)
{
    reachesTheServantAndComesBack();
}

// One test instance per table row; caseName<RoundTrip> derives each instance's name from its row.
INSTANTIATE_TEST_SUITE_P(EveryInterface, PlanarRoundTripTest, testing::ValuesIn(roundTrips), caseName<RoundTrip>);

// ---- Values ----

class PlanarTestbedTest : public IdlTest {};

TEST_F(PlanarTestbedTest, ValuesComeInTheAskedUnitAndSystemAndSettersConvertIntoTheShapesOwn)
{
    EpPlanarGeometry::TabularSheet_var sheet = served<EpPlanarGeometry::TabularSheet>("sheet");
    EpiTypes::DataQuantity_var height = sheet->getHalfHeight(unit("foot"));
    // The sheet's half height is 15 metres, so in feet it is 15 / 0.3048 ≈ 49.2126. The tolerance
    // covers the division.
    EXPECT_NEAR(15.0 / 0.3048, number(height.in()), 1e-9);
    // The quantity names the unit it was converted into, not the shape's own unit.
    EXPECT_TRUE(height->measure->_is_equivalent(unit("foot").in()));

    // The setter converts 10 foot into the shape's own unit before storing it.
    sheet->setHalfHeight(quantity(10.0, "foot"));
    height = sheet->getHalfHeight(EpUnitOfMeasureService::Unit::_nil());
    // 10 × 0.3048 = 3.048, which shows that the own unit read with a nil request is the metre.
    EXPECT_NEAR(3.048, number(height.in()), 1e-9);

    EpiTypes::CoordinateAngle_var azimuth = sheet->getDipAzimuth(system(), angular("radian"));
    // Stored as 90 degrees, this reads as π/2 ≈ 1.5707963267948966 radians.
    EXPECT_NEAR(1.5707963267948966, azimuth->angle, 1e-12);
    // The literal is about 3.2e-15 short of π, which is about 1.8e-13 degrees, well inside the
    // 1e-9 tolerance used next.
    sheet->setDipAzimuth(angle(3.14159265358979, "radian"));
    // A nil system and a nil angular unit read the azimuth in the shape's own ones; π radians read
    // back as 180 shows that the stored unit is degrees.
    azimuth = sheet->getDipAzimuth(EpCoordinateService::System::_nil(), EpUnitOfMeasureService::Angular::_nil());
    EXPECT_NEAR(180.0, azimuth->angle, 1e-9);

    EpiTypes::DataQuantity_var dip = sheet->getDipAngle(angular("degree"));
    // Dip is a plain quantity in an angular unit, not a CoordinateAngle, so no system is passed.
    EXPECT_NEAR(30.0, number(dip.in()), 1e-12);
}

TEST_F(PlanarTestbedTest, AnUnknownSystemOrAnUnconvertibleUnitIsRefused)
{
    EpPlanarGeometry::EllipticCylinder_var ellipse = served<EpPlanarGeometry::EllipticCylinder>("ellipse");
    // One expected reason serves all three refusals; the text must match the servant's exactly.
    const auto noTransform = reason<EpCoordinateService::NoKnownTransformException>(
        "No known transformation into the requested coordinate system.");
    // The _var inside the lambda releases any coordinate that comes back, although none should.
    expectThrown([&] { EpCoordinateService::Coordinate_var c = ellipse->getOrigin(system("otherCs")); }, noTransform);
    // The setter is refused for the coordinate's system, before anything is stored.
    expectThrown([&] { ellipse->setOrigin(coordinate(0, 0, 0, "otherCs")); }, noTransform);
    expectThrown(
        [&] {
            EpiTypes::CoordinateAngle_var a =
                ellipse->getSemiMajorAxisOrientation(system("otherCs"), angular("degree"));
        },
        noTransform);
    // The second is no length unit, so no conversion into it exists.
    expectThrown([&] { EpPlanarGeometry::EllipticCylinder::Axes_var a = ellipse->getAxes(unit("second")); },
                 is<EpUnitOfMeasureService::ConversionException>());
    EpPlanarGeometry::EllipticCylinder::Axes axes;
    axes.semiMajorAxis = 1.0f;
    axes.semiMinorAxis = 1.0f;
    // Same _retn hand-over as in angle(): axes owns the unit reference.
    axes.unit = unit("second")._retn();
    // axes is captured by reference, so the struct and its unit stay owned by this scope.
    expectThrown([&] { ellipse->setAxes(axes); }, is<EpUnitOfMeasureService::ConversionException>());
    // Nothing refused changed the shape.
    EpPlanarGeometry::EllipticCylinder::Axes_var kept = ellipse->getAxes(EpUnitOfMeasureService::Unit::_nil());
    EXPECT_EQ(1.5f, kept->semiMajorAxis);
    // 1.5 and 0.5 are what the fixture's ellipse reads before any of the refused calls, so
    // equality shows that no partial change was stored.
    EXPECT_EQ(0.5f, kept->semiMinorAxis);
}

TEST_F(PlanarTestbedTest, AnAxesRecordTravelsWithItsUnit)
{
    EpPlanarGeometry::EllipticCylinder_var ellipse = served<EpPlanarGeometry::EllipticCylinder>("ellipse");
    EpPlanarGeometry::EllipticCylinder::Axes axes;
    axes.semiMajorAxis = 10.0f;
    axes.semiMinorAxis = 5.0f;
    axes.unit = unit("foot")._retn();
    ellipse->setAxes(axes);
    // (The unit's conversion, asked of its servant, adds what it notes.)
    const ArgumentList sent = argumentList(only("ellipse", "setAxes"));
    // Guards the two-element slice taken next, so that a shorter journal fails here instead of
    // reading past its end.
    ASSERT_LE(2u, sent.size());
    // Only the first two entries are compared: both lengths joined as "10,5", then the unit's
    // name.
    EXPECT_EQ((ArgumentList{{"lengths", "10,5"}, {"unit", "foot"}}), ArgumentList(sent.begin(), sent.begin() + 2));
    EpPlanarGeometry::EllipticCylinder::Axes_var inMetres = ellipse->getAxes(unit("metre"));
    // 10 ft × 0.3048 = 3.048 m and 5 ft → 1.524 m; EXPECT_FLOAT_EQ allows the last-bit rounding of
    // the float conversion.
    EXPECT_FLOAT_EQ(3.048f, inMetres->semiMajorAxis);
    EXPECT_FLOAT_EQ(1.524f, inMetres->semiMinorAxis);
    // The returned record carries the metre it was converted into.
    EXPECT_TRUE(inMetres->unit->_is_equivalent(unit("metre").in()));
}

TEST_F(PlanarTestbedTest, CreateInitializedEllipticCylinderSendsNineParametersTheLengthsAsFloats)
{
    // 0.1 is not a double's 0.1 once sent as a float: the servant sees the
    // float, which reads back unchanged.
    EpPlanarGeometry::EllipticCylinder_var created =
        served<EpPlanarGeometry::EllipticCylinderFactory>("ellipseFactory")
            ->createInitializedEllipticCylinder(system(), quantity(12.0, "metre"), coordinate(5, 6, 7),
                                                quantity(20.0, "degree"), angle(270.0), 0.1f, 0.3f, unit("metre"),
                                                angle(15.0));
    // Every argument in order, in the journal's text forms: quantities as "value unit",
    // coordinates as "x,y,z", and floats with nine significant digits. So 0.1f prints as
    // 0.100000001 and 0.3f as 0.300000012.
    EXPECT_EQ((ArgumentList{{"cs", "localDepth"},
                            {"firstQuantity", "12 metre"},
                            {"origin", "5,6,7"},
                            {"secondQuantity", "20 degree"},
                            {"dipAzimuth", "270 degree"},
                            {"semiMajorAxis", "0.100000001"},
                            {"semiMinorAxis", "0.300000012"},
                            {"axesUnit", "metre"},
                            {"orientation", "15 degree"}}),
              argumentList(only("ellipseFactory", "createInitializedEllipticCylinder")));
    EpPlanarGeometry::EllipticCylinder::Axes_var axes = created->getAxes(EpUnitOfMeasureService::Unit::_nil());
    // Exact float equality holds because the value stayed a float the whole way and never became
    // the double 0.1.
    EXPECT_EQ(0.1f, axes->semiMajorAxis);
    EXPECT_EQ(0.3f, axes->semiMinorAxis);
    EpCoordinateService::Coordinate_var origin = created->getOrigin(system());
    // From coordinate(5, 6, 7): y is 6.
    EXPECT_EQ(6.0, origin->point.y);
    EpiTypes::CoordinateAngle_var orientation = created->getSemiMajorAxisOrientation(system(), angular("degree"));
    // The orientation passed last (15 degrees) is what the new shape reports.
    EXPECT_NEAR(15.0, orientation->angle, 1e-12);
}

TEST_F(PlanarTestbedTest, ARectangularPrismFactoryTakesTheDimensionsApart)
{
    EpPlanarGeometry::RectangularPrism_var created =
        served<EpPlanarGeometry::RectangularPrismFactory>("prismFactory")
            ->createInitializedRectangularPrism(system(), quantity(1.0, "metre"), coordinate(0, 0, 0),
                                                quantity(2.0, "degree"), angle(0.0), 40.0f, 25.0f, unit("metre"),
                                                angle(5.0));
    EpPlanarGeometry::RectangularPrism::Dimensions_var dimensions =
        created->getDimensions(EpUnitOfMeasureService::Unit::_nil());
    // The factory's two float arguments become halfLength (40) and halfWidth (25), in that order.
    EXPECT_EQ(40.0f, dimensions->halfLength);
    EXPECT_EQ(25.0f, dimensions->halfWidth);
}

// ---- Exceptions of a reply ----

void createPoint()
{
    // Used as the call of exception cases; the _var releases any point that does come back.
    EpPlanarGeometry::Point_var p = served<EpPlanarGeometry::PointFactory>("pointFactory")->createPoint(system());
}

void createInitializedPoint()
{
    // The call of the createInitializedPoint cases, with a point in the default system.
    EpPlanarGeometry::Point_var p =
        served<EpPlanarGeometry::PointFactory>("pointFactory")->createInitializedPoint(system(), coordinate(1, 1, 1));
}

// The ORB's own minor code says why: a user exception the operation does
// not declare.
void isUnknown(const CORBA::Exception &caught)
{
    // ASSERT_NE returns from this check if the arrival is not CORBA::UNKNOWN, naming what did
    // arrive.
    const auto *unknown = dynamic_cast<const CORBA::UNKNOWN *>(&caught);
    ASSERT_NE(nullptr, unknown) << caught._name();
    // COMPLETED_NO is expected: the reply carried the exception instead of a result.
    EXPECT_EQ(CORBA::COMPLETED_NO, unknown->completed());
}

// Each row gives a case name, the served object and operation, what holding() builds from the
// exception to inject (nullptr for none), the client call, and the check the arrival must pass.
const ExceptionCase planarExceptions[] = {
    {"CreatePointNoKnownTransformIsUnknown", "pointFactory", "createPoint",
     holding([] { return EpCoordinateService::NoKnownTransformException("no"); }), createPoint, isUnknown},
    {"CreatePointConversionIsUnknown", "pointFactory", "createPoint",
     holding([] { return EpUnitOfMeasureService::ConversionException("no"); }), createPoint, isUnknown},
    {"CreateInitializedPointNoKnownTransform", "pointFactory", "createInitializedPoint",
     holding([] { return EpCoordinateService::NoKnownTransformException("far away"); }), createInitializedPoint,
     reason<EpCoordinateService::NoKnownTransformException>("far away")},
    {"CreateInitializedPointConversionIsUnknown", "pointFactory", "createInitializedPoint",
     holding([] { return EpUnitOfMeasureService::ConversionException("no"); }), createInitializedPoint, isUnknown},
    {"FactoryRefusesASystemItDoesNotServe", "pointFactory", "createInitializedPoint", nullptr,
     [] {
         // A reference to an object outside the fixture stands for a
         // system the server does not know.
         CORBA::Object_var control = qvl_testbed_client::control();
         // _unchecked_narrow sends no _is_a and accepts any reference, which is what lets a
         // non-System object be passed where a System is expected.
         EpCoordinateService::System_var stranger = EpCoordinateService::System::_unchecked_narrow(control.in());
         EpPlanarGeometry::Point_var p = served<EpPlanarGeometry::PointFactory>("pointFactory")
                                             ->createInitializedPoint(stranger.in(), coordinate(1, 1, 1));
     },
     reason<EpCoordinateService::NoKnownTransformException>("The coordinate system is not known here.")},
};

using PlanarExceptionTest = ExceptionCaseTest<>;

TEST_P(PlanarExceptionTest, ArrivesAsTheOperationDeclaresIt)
{
    // expectArrival() runs the row's call and its check for the current parameter.
    expectArrival();
}

// One instance per row of planarExceptions, named by caseName<ExceptionCase>.
INSTANTIATE_TEST_SUITE_P(PlanarFactories, PlanarExceptionTest, testing::ValuesIn(planarExceptions),
                         caseName<ExceptionCase>);

// ---- Narrowing ----

TEST_F(PlanarTestbedTest, APolygonNarrowsToBothShapeChainsWithoutAskingTheServer)
{
    // An untyped reference to the fixture's polygon, from the testbed's control object.
    CORBA::Object_var plain = control_->objectNamed("polygon");
    EXPECT_FALSE(
        CORBA::is_nil(EpPlanarGeometry::TabularSheet_var(EpPlanarGeometry::TabularSheet::_narrow(plain)).in()));
    EXPECT_FALSE(CORBA::is_nil(EpPlanarGeometry::Point_var(EpPlanarGeometry::Point::_narrow(plain)).in()));
    EXPECT_FALSE(CORBA::is_nil(EpPlanarGeometry::Shape_var(EpPlanarGeometry::Shape::_narrow(plain)).in()));
    EXPECT_FALSE(CORBA::is_nil(EpBase::BaseObject_var(EpBase::BaseObject::_narrow(plain)).in()));
    EpGeometry::Polyline_var polyline = EpGeometry::Polyline::_narrow(plain);
    ASSERT_FALSE(CORBA::is_nil(polyline.in()));
    // No _is_a request for the five narrowings above, so each answer was reached from the
    // reference alone.
    EXPECT_EQ(0u, requests("polygon", "_is_a"));

    // Both chains reach the one servant: the polyline's points and the
    // sheet's values.
    EXPECT_TRUE(polyline->isClosed());
    // Read in the default system; point 2 is expected at x = 100.
    EpCoordinateService::Coordinate_var second = polyline->getPoint(2, system());
    EXPECT_EQ(100.0, second->point.x);
    // Narrowed again from the plain reference; the temporary _var lives until the statement ends,
    // so the kind() call runs on a live reference.
    CORBA::String_var kind = EpPlanarGeometry::Shape_var(EpPlanarGeometry::Shape::_narrow(plain))->kind();
    EXPECT_STREQ(EpPlanarGeometry::KIND_POLYGON, kind.in());
}

TEST_F(PlanarTestbedTest, AFactoryIsNoShape)
{
    CORBA::Object_var factory = control_->objectNamed("pointFactory");
    // The factory's reference must not narrow to the shape it creates.
    EXPECT_TRUE(CORBA::is_nil(EpPlanarGeometry::Point_var(EpPlanarGeometry::Point::_narrow(factory)).in()));
    EXPECT_FALSE(
        CORBA::is_nil(EpPlanarGeometry::PointFactory_var(EpPlanarGeometry::PointFactory::_narrow(factory)).in()));
}

} // namespace planar_testbed_test
} // namespace
} // namespace qvl_idl_test
