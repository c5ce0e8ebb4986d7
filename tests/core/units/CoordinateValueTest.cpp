// Coordinate values without a server: text forms, comparisons, defaults,
// and what a nil coordinate system refuses before any request.
#include "tests/support/PublicFailure.h"

#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordPoint2dArray.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_CoordSystemParameter.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_MapSystem.h>
#include <qvl/qvl_Point2d.h>
#include <qvl/qvl_SpatialExtent.h>
#include <qvl/qvl_SpatialExtent3d.h>
#include <qvl/qvl_Unit.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace coordinate_value_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// The innermost text of every failure that a nil coordinate system raises. getIdFailure and the
// reader cases both end their expected traces with it, so they must match it character for
// character.
const char *const notInitialized = "qvl_CoordSystem has not been initialized in qvl_RemoteObject::getRemoteObject.";

// Returns the contents through value(), so EXPECT_EQ compares text rather than pointers and
// SCOPED_TRACE can join texts with "+".
std::string text(const qvl_cppUtil::String &s)
{
    return s.value();
}

// Each axis is printed with at most six significant digits and switches to exponent form when
// needed: 1234567.0 prints as 1.23457e+06 and -0.00001 as -1e-05, while 100000 stays plain. The 2d
// point leaves out z.
TEST(CoordinateValueTest, PointTexts)
{
    EXPECT_EQ("x = 1.5, y = 2, z = 0", text(qvl_CoordPoint(1.5, 2, 0).toString()));
    EXPECT_EQ("x = 0, y = 0, z = 0", text(qvl_CoordPoint().toString()));
    EXPECT_EQ("x = -1e-05, y = 1.23457e+06, z = 100000", text(qvl_CoordPoint(-0.00001, 1234567.0, 100000).toString()));
    EXPECT_EQ("x = 1.5, y = -2.25", text(qvl_Point2d(1.5, -2.25).toString()));
    EXPECT_EQ("x = 0, y = 0", text(qvl_Point2d().toString()));
}

TEST(CoordinateValueTest, PointsCompareExactlyAndInOrder)
{
    // Each row gives the expected results of == and < for one ordered pair.
    struct Case {
        qvl_CoordPoint left;
        qvl_CoordPoint right;
        bool equal;
        bool less;
    };
    // Order is lexicographic: x decides first, then y, then z. So {0,9,9} < {1,0,0} because x
    // decides, and {1,3,0} is not less than {1,2,9} because y decides. Equality is exact: 3 and
    // 3.0000001 differ, and the smaller one is less.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 4}, false, true},         {{1, 3, 0}, {1, 2, 9}, false, false},
        {{1, 2, 3}, {1, 2, 3}, true, false},         {{0, 9, 9}, {1, 0, 0}, false, true},
        {{1, 2, 3}, {1, 2, 3.0000001}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(text(c.left.toString()) + " / " + text(c.right.toString()));
        EXPECT_EQ(c.equal, c.left == c.right);
        EXPECT_EQ(c.less, c.left < c.right);
    }
    // Points in 2d use the same x-then-y order: (2,0) is not less than (1,9) even though its y is
    // smaller.
    EXPECT_TRUE(qvl_Point2d(1, 2) < qvl_Point2d(1, 3));
    EXPECT_FALSE(qvl_Point2d(2, 0) < qvl_Point2d(1, 9));
    EXPECT_TRUE(qvl_Point2d(1, 2) == qvl_Point2d(1, 2));
    EXPECT_FALSE(qvl_Point2d(1, 2) == qvl_Point2d(2, 1));
}

TEST(CoordinateValueTest, ParameterValuesTextsAndComparisons)
{
    // A parameter holds a name, an int, a double and a string, plus a type tag. toString prints
    // only the value of the current type, with strings in single quotes.
    const qvl_CoordSystemParameter zone("zone", 31);
    const qvl_CoordSystemParameter datum("datum", qvl_cppUtil::String("abc"));
    const qvl_CoordSystemParameter scale("scale", 0.9996);
    EXPECT_EQ("zone = 31", text(zone.toString()));
    EXPECT_EQ("datum = 'abc'", text(datum.toString()));
    EXPECT_EQ("scale = 0.9996", text(scale.toString()));
    // A default parameter has an empty name and the string type, so it prints as an empty name and
    // an empty quoted string.
    EXPECT_EQ(" = ''", text(qvl_CoordSystemParameter().toString()));

    EXPECT_EQ(qvl_CoordSystemParameter::CS_INT_TYPE, zone.dataType());
    EXPECT_EQ(31, zone.intValue());
    // Values of the other types keep their zero defaults: an int parameter reports 0.0 as its
    // double and "" as its string.
    EXPECT_EQ(0.0, zone.doubleValue());
    EXPECT_EQ("", text(zone.stringValue()));
    EXPECT_EQ(qvl_CoordSystemParameter::CS_DOUBLE_TYPE, scale.dataType());
    EXPECT_EQ(0, scale.intValue());
    EXPECT_EQ(qvl_CoordSystemParameter::CS_STRING_TYPE, qvl_CoordSystemParameter().dataType());

    // The setters switch the type and keep the other values.
    qvl_CoordSystemParameter changed(zone);
    // Each setter changes the type tag to its own type and leaves the name and the other stored
    // values as they were. Here the int 31 survives, and the text shows 2.5 under the old name
    // "zone".
    changed.setDoubleValue(2.5);
    EXPECT_EQ(qvl_CoordSystemParameter::CS_DOUBLE_TYPE, changed.dataType());
    EXPECT_EQ(31, changed.intValue());
    EXPECT_EQ("zone = 2.5", text(changed.toString()));
    changed.setStringValue("north");
    changed.setName("hemisphere");
    EXPECT_EQ("hemisphere = 'north'", text(changed.toString()));
    // The double set before the switch to string is still readable.
    EXPECT_EQ(2.5, changed.doubleValue());
    changed.setIntValue(-4);
    EXPECT_EQ("hemisphere = -4", text(changed.toString()));

    struct Case {
        qvl_CoordSystemParameter left;
        qvl_CoordSystemParameter right;
        bool equal;
        bool less;
    };
    // Equality needs the name, the type and the value to agree: ("v",1) and ("v",1.0) differ, and
    // so do "abc" and "abd". Less looks only at the name, so "a" comes before "b" whatever the
    // values, and equal names are never less.
    const Case cases[] = {
        {zone, qvl_CoordSystemParameter("zone", 31), true, false},
        // Same name and value, different types.
        {qvl_CoordSystemParameter("v", 1), qvl_CoordSystemParameter("v", 1.0), false, false},
        {qvl_CoordSystemParameter("v", 1), qvl_CoordSystemParameter("v", 2), false, false},
        {datum, qvl_CoordSystemParameter("datum", qvl_cppUtil::String("abd")), false, false},
        // Order by name only.
        {qvl_CoordSystemParameter("a", 9), qvl_CoordSystemParameter("b", 1), false, true},
        {qvl_CoordSystemParameter("b", 1), qvl_CoordSystemParameter("a", 9.0), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(text(c.left.toString()) + " / " + text(c.right.toString()));
        EXPECT_EQ(c.equal, c.left == c.right);
        EXPECT_EQ(c.less, c.left < c.right);
    }
}

TEST(CoordinateValueTest, DefaultValues)
{
    // These two constants are the corners of a default 2d extent. The 3d extent defaults both
    // corners to the origin instead.
    EXPECT_EQ(0.0, qvl_SpatialExtent::QVL_DBL_MIN);
    EXPECT_EQ(100000.0, qvl_SpatialExtent::QVL_DBL_MAX);
    const qvl_SpatialExtent extent;
    EXPECT_TRUE(extent.cs.isNil());
    EXPECT_TRUE(extent.min == qvl_CoordPoint(0, 0, 0));
    EXPECT_TRUE(extent.max == qvl_CoordPoint(100000, 100000, 100000));
    const qvl_SpatialExtent3d box;
    EXPECT_TRUE(box.cs.isNil());
    EXPECT_TRUE(box.min == qvl_CoordPoint());
    EXPECT_TRUE(box.max == qvl_CoordPoint());
    // Point arrays of both kinds start with no points and a nil system.
    const qvl_CoordPoint2dArray flat;
    EXPECT_TRUE(flat.cs.isNil());
    EXPECT_EQ(0u, flat.points.size());
    EXPECT_TRUE(qvl_Coordinate().cs.isNil());
    EXPECT_EQ(0u, qvl_CoordinateArray().points.size());
}

TEST(CoordinateValueTest, TextsWithoutASystem)
{
    // Without a system the header reads "Null". Axes are separated by " , " and each point's text
    // ends with a space.
    EXPECT_EQ("The Coordinate System: Null\nx = 0 , y = 0 , z = 0 ", text(qvl_Coordinate().toString()));
    EXPECT_EQ("The Coordinate System: Null\nx = 1.5 , y = -2 , z = 3 ",
              text(qvl_Coordinate(qvl_CoordSystem(), 1.5, -2, 3).toString()));
    // The array header ends with a period, and each point follows on its own line after "\n". An
    // empty array prints only the header.
    EXPECT_EQ("The Coordinate System: Null.", text(qvl_CoordinateArray().toString()));
    qvl_Array<qvl_CoordPoint> points;
    points.addElement(qvl_CoordPoint(1, 2, 3));
    points.addElement(qvl_CoordPoint(4, 5, 6));
    EXPECT_EQ("The Coordinate System: Null.\nx = 1 , y = 2 , z = 3 \nx = 4 , y = 5 , z = 6 ",
              text(qvl_CoordinateArray(qvl_CoordSystem(), points).toString()));
    EXPECT_EQ("The Coordinate System: Null.\n"
              "The Spatial Extent's minimum point: x = 0 , y = 0 , z = 0 \n"
              "The Spatial Extent's maximum point: x = 100000 , y = 100000 , z = 100000 ",
              text(qvl_SpatialExtent().toString()));
}

TEST(CoordinateValueTest, CopiesShareTheirPoints)
{
    // The expected counts follow how many holders share the point storage, not how many points
    // there are. points, array and copy make 3. flat and flatCopy make 2, although flat holds a
    // single point.
    qvl_Array<qvl_CoordPoint> points(3);
    const qvl_CoordinateArray array(qvl_CoordSystem(), points);
    const qvl_CoordinateArray copy(array);
    EXPECT_EQ(3u, points.count());
    qvl_CoordPoint2dArray flat;
    flat.points.addElement(qvl_Point2d(1, 2));
    qvl_CoordPoint2dArray flatCopy(flat);
    EXPECT_EQ(2u, flat.points.count());
    // Assigning between two holders that already share the storage leaves the point readable
    // through the copy.
    flatCopy = flat;
    EXPECT_TRUE(flatCopy.points[0] == qvl_Point2d(1, 2));
}

// What a comparison without a system raises: the identifier is asked of a
// nil system.
std::vector<std::string> getIdFailure()
{
    // The trace of getId on a nil system: getId's own message, the text of the handler that caught
    // the failure, and then the not-initialized text.
    return {"Could not return the coordinate system's UUID identification. ",
            "Caught an qvl_SystemException exception in the qvl_CoordSystem::getId method. ", notInitialized};
}

TEST(CoordinateValueTest, ComparingValuesWithoutASystemFails)
{
    // Each of these comparisons asks both systems for their identifiers first, so every one of
    // them fails on the nil systems before comparing anything.
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"qvl_Coordinate::operator==.", [] { (void)(qvl_Coordinate() == qvl_Coordinate()); }},
        {"qvl_Coordinate::operator<.", [] { (void)(qvl_Coordinate() < qvl_Coordinate()); }},
        {"qvl_CoordinateArray::operator==.", [] { (void)(qvl_CoordinateArray() == qvl_CoordinateArray()); }},
        {"qvl_CoordinateArray::operator<.", [] { (void)(qvl_CoordinateArray() < qvl_CoordinateArray()); }},
        {"qvl_SpatialExtent::operator==.", [] { (void)(qvl_SpatialExtent() == qvl_SpatialExtent()); }},
        {"qvl_SpatialExtent::operator<.", [] { (void)(qvl_SpatialExtent() < qvl_SpatialExtent()); }},
    };
    // Each operator wraps getId's failure in its own message. The message is built from the
    // operator's name followed directly by "Caught an qvl_SystemException.", with no space between
    // them. The trace is getId's full three-text trace.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(
            (Failure{"qvl_SystemException",
                     std::string("Could not compare myself with rhs in ") + c.first + "Caught an qvl_SystemException.",
                     getIdFailure()}),
            failureOf(c.second));
    }
    // The 3d extent and the system itself have no handler of their own.
    qvl_SpatialExtent3d box;
    // The 3d extent passes getId's failure through unchanged: the message is getId's first text
    // and the trace holds the remaining two.
    EXPECT_EQ((Failure{"qvl_SystemException", getIdFailure()[0], {getIdFailure()[1], notInitialized}}),
              failureOf([&] { (void)(box == qvl_SpatialExtent3d()); }));
}

TEST(CoordinateValueTest, ANilSystemFailsEveryReaderWithItsOwnMessage)
{
    // A default-constructed system has no remote object behind it, so every reader fails before
    // any request is made.
    const qvl_CoordSystem nil;
    struct Case {
        const char *member;
        const char *message;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"getKey", "Could not return the key for this Coordinate System. ", [&] { nil.getKey(); }},
        {"getName", "Could not return the descriptive name of the coordinate system. ", [&] { nil.getName(); }},
        {"getDescription", "Could not return a human-readable summary of the coordinate system. ",
         [&] { nil.getDescription(); }},
        {"getSpecification", "Could not return the character encoding of the coordinate system. ",
         [&] { nil.getSpecification(); }},
        {"xAxisLabel", "Could not return the logical identifier for axis 1 of the coordinate system. ",
         [&] { nil.xAxisLabel(); }},
        {"yAxisLabel", "Could not return the logical identifier for axis 2 of the coordinate system. ",
         [&] { nil.yAxisLabel(); }},
        {"zAxisLabel", "Could not return the logical identifier for axis 3 of the coordinate system. ",
         [&] { nil.zAxisLabel(); }},
        {"xAxisUnit", "Could not return the units of the values projected along the x axis. ",
         [&] { nil.xAxisUnit(); }},
        {"yAxisUnit", "Could not return the units of the values projected along the y axis. ",
         [&] { nil.yAxisUnit(); }},
        {"zAxisUnit", "Could not return the units of the values projected along the z axis. ",
         [&] { nil.zAxisUnit(); }},
    };
    // The expected trace names the member in the handler's text and then ends with the shared
    // not-initialized text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {std::string("Caught an qvl_SystemException exception in the qvl_CoordSystem::") + c.member +
                                " method. ",
                            notInitialized}}),
                  failureOf(c.call));
    }
}

TEST(CoordinateValueTest, DefaultSystemFollowsTheVerticalDomain)
{
    // The vertical domain is static state of the class, and it starts as TIME_DOMAIN. Without a
    // server, the default system and both preferred systems come back nil.
    EXPECT_EQ(TIME_DOMAIN, qvl_CoordSystem::getZDomain());
    EXPECT_TRUE(qvl_CoordSystem::getDefaultSystem().isNil());
    EXPECT_TRUE(qvl_CoordSystem::getPreferredDepthSystem().isNil());
    EXPECT_TRUE(qvl_CoordSystem::getPreferredTimeSystem().isNil());
    qvl_CoordSystem::setZDomain(DEPTH_DOMAIN);
    EXPECT_EQ(DEPTH_DOMAIN, qvl_CoordSystem::getZDomain());
    EXPECT_TRUE(qvl_CoordSystem::getDefaultSystem().isNil());
    // Seven is outside the domain enumeration, so getDefaultSystem finds no branch for it and
    // raises "Unknown qvl_CoordSystem::zDomain". The domain is process-wide, so this value remains
    // set for any test that runs after this one.
    qvl_CoordSystem::setZDomain(static_cast<qvl_VerticalDomainType>(7));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return a default coordinate system . ",
                       {"Caught an qvl_SystemException exception in the qvl_CoordSystem::getDefaultSystem method. ",
                        "Unknown qvl_CoordSystem::zDomain"}}),
              failureOf([] { qvl_CoordSystem::getDefaultSystem(); }));
}

TEST(CoordinateValueTest, TransformsRefuseAValueWithoutASystemBeforeAnyRequest)
{
    const qvl_CoordSystem nil;
    // transform checks the system of its argument before it uses its own system. The failure
    // therefore names the NULL argument system instead of the not-initialized text. The
    // single-coordinate and array forms have texts of their own.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Couldn't convert the provided coordinate to data relative to this coordinate system. ",
                       {"Caught an qvl_SystemException exception in the qvl_CoordSystem::transform method. ",
                        "The provided coordinate's coordinate system is NULL. "}}),
              failureOf([&] { nil.transform(qvl_Coordinate()); }));
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Couldn't convert the provided coordinates to data relative to this coordinate system. ",
                       {"Caught an qvl_SystemException exception in the qvl_CoordSystem::transform method. ",
                        "The provided coordinates' coordinate system is NULL. "}}),
              failureOf([&] { nil.transform(qvl_CoordinateArray()); }));
}

TEST(CoordinateValueTest, NarrowingANilSystemGivesANilMapSystem)
{
    // Narrowing a nil system gives a nil map system, just as default construction does.
    EXPECT_TRUE(qvl_MapSystem::narrow(qvl_CoordSystem()).isNil());
    EXPECT_TRUE(qvl_MapSystem().isNil());
}

} // namespace coordinate_value_test
} // namespace
