// What every shape has, end to end through a polyline set and a grid of
// the testbed: type, name, system, extents, property types, dates, notes
// and aliases, and every failure text.
#include "tests/interpretation/InterpretationTest.h"

#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpShape.hh>

#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

class BaseShapeTest : public qvl_test::InterpretationTest {
protected:
    static qvl_BaseShape shape(const char *name) { return fixtureObject<qvl_BaseShape, EpShape::BaseShape>(name); }

    static std::vector<std::vector<double>> coordinates(const qvl_Array<qvl_CoordPoint> &points)
    {
        std::vector<std::vector<double>> result;
        for (unsigned int i = 0; i < points.size(); ++i)
            result.push_back({points[i].x, points[i].y, points[i].z});
        return result;
    }
};

TEST_F(BaseShapeTest, ReadsItsTypeNameAndSystem)
{
    EXPECT_STREQ("PolylineSet", shape("sticks").shapeType().value());
    EXPECT_STREQ(qvl_PolylineSetShape::SHAPE_TYPE.value(), shape("sticks").shapeType().value());
    EXPECT_STREQ("Grid2d", shape("grid").shapeType().value());
    EXPECT_STREQ("Sticks", shape("sticks").getName().value());
    EXPECT_TRUE(shape("sticks").getCoordinateSystem() == system("bingrid:troll:time"));

    qvl_BaseShape sticks = shape("sticks");
    sticks.setName("Renamed sticks");
    EXPECT_EQ("Renamed sticks", sent("sticks", "setName", "name"));
    EXPECT_STREQ("Renamed sticks", sticks.getName().value());
}

TEST_F(BaseShapeTest, ShapesKeepTheRemoteObjectsComparison)
{
    // No id to compare: any two shapes are equal.
    EXPECT_TRUE(shape("sticks") == shape("grid"));
    EXPECT_TRUE(qvl_BaseShape() == shape("grid"));
}

TEST_F(BaseShapeTest, ANullStubIsRefusedWithTheBaseShapesTextForEveryShape)
{
    const Failure expected{"qvl_SystemException", "Trying to instantiate an qvl_BaseShape using a NULL pointer.", {}};
    EXPECT_EQ(expected, failureOf([] { qvl_BaseShape(qvl_RemoteStub(), true); }));
    EXPECT_EQ(expected, failureOf([] { qvl_PolylineSetShape(qvl_RemoteStub(), false); }));
}

TEST_F(BaseShapeTest, ExtentsAreAskedInTheGivenSystemOrTheDefaultOne)
{
    const qvl_BaseShape sticks = shape("sticks");
    const std::vector<std::vector<double>> extent{{0, 0, 900}, {10, 20, 1300}};

    // No default system yet: nil is sent.
    EXPECT_EQ(extent, coordinates(sticks.getExtent(qvl_CoordSystem())));
    EXPECT_EQ("nil", sent("sticks", "getExtent", "cs"));

    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    control_->clearJournal();
    EXPECT_EQ(extent, coordinates(sticks.getExtent(qvl_CoordSystem())));
    EXPECT_EQ("own", sent("sticks", "getExtent", "cs"));
    control_->clearJournal();
    sticks.getDataExtent("time", qvl_CoordSystem());
    EXPECT_EQ("own", sent("sticks", "getDataExtent", "cs"));
    EXPECT_EQ("time", sent("sticks", "getDataExtent", "property"));

    // A given system is sent as it is.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getExtent from BaseShape object. ",
                       {"Caught a EpCoordinateService::NoKnownTransformException exception in the "
                        "qvl_BaseShape::getExtent method. No known transformation into the requested coordinate "
                        "system."}}),
              failureOf([&] { sticks.getExtent(system("map:ED50/UTM31N")); }));
}

TEST_F(BaseShapeTest, ReadsWhatItsPropertiesCarry)
{
    qvl_BaseShape sticks = shape("sticks");
    EXPECT_EQ(DATA_TYPE_FLOAT, sticks.getDataType("amplitude"));
    EXPECT_EQ(DATA_TYPE_DOUBLE, sticks.getDataType("time"));
    EXPECT_EQ((std::vector<std::string>{"Amplitude", "Time"}), textsOf(sticks.getShapePropertyTypes()));

    EXPECT_TRUE(sticks.getPropertyLastModifiedDate("amplitude") == qvl_Date::fromString("2024-03-05 10:11:12"));
    EXPECT_TRUE(sticks.getPropertyLastModifiedDate("time") == qvl_Date::fromString(""));

    EXPECT_EQ((std::vector<std::string>{"origin", "qc"}), textsOf(sticks.getPropertyNoteTags("amplitude")));
    EXPECT_STREQ("checked", sticks.getPropertyNotes("amplitude", "qc").value());
    sticks.setPropertyNotes("amplitude", "qc", "rechecked");
    EXPECT_EQ("qc", sent("sticks", "setPropertyNotes", "tag"));
    EXPECT_STREQ("rechecked", sticks.getPropertyNotes("amplitude", "qc").value());

    qvl_Array<qvl_cppUtil::String> names(2);
    names.set(0, "time");
    names.set(1, "amplitude");
    EXPECT_EQ((std::vector<std::string>{"twt", "amp"}), textsOf(sticks.getPropertyAliases(names)));
    EXPECT_EQ("time,amplitude", sent("sticks", "getPropertyAliases", "names"));

    sticks.deleteShapeProperty("time");
    EXPECT_EQ((std::vector<std::string>{"Amplitude"}), textsOf(sticks.getShapePropertyTypes()));
}

TEST_F(BaseShapeTest, ShapeTypeFailsAsASystemExceptionOfItsOwn)
{
    injectException("sticks", "_get_shapeType", CORBA::BAD_OPERATION());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not get shapeType of BaseShape object. ",
                       {"Caught a CORBA::Exception exception in the qvl_BaseShape::shapeType method. "}}),
              failureOf([] { shape("sticks").shapeType(); }));
    // Also through a derived wrapper, whose call it is.
    injectException("sticks", "_get_shapeType", CORBA::BAD_OPERATION());
    EXPECT_EQ("qvl_SystemException", failureOf([] {
                                         fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks").shapeType();
                                     }).kind);
}

TEST_F(BaseShapeTest, EveryMemberFailsWithItsOwnTexts)
{
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    const EpTypes::BadArgumentsException refused("Refused. ");
    qvl_BaseShape sticks = shape("sticks");
    qvl_Array<qvl_cppUtil::String> names(1);
    names.set(0, "time");
    struct Case {
        const char *operation;
        std::function<void()> call;
        const char *message;
        bool badArguments; // the operation also declares BadArgumentsException
        const char *badArgumentsPrefix;
    };
    const char *const in = "Caught a EpTypes::BadArgumentsException exception in ";
    const Case cases[] = {
        {"getName", [&] { sticks.getName(); }, "Could not getName of BaseShape object. ", false, nullptr},
        {"setName", [&] { sticks.setName("x"); }, "Could not setName of BaseShape object. ", false, nullptr},
        {"getCoordinateSystem", [&] { sticks.getCoordinateSystem(); },
         "Could not getCoordinateSystem from BaseShape object. ", false, nullptr},
        {"getExtent", [&] { sticks.getExtent(qvl_CoordSystem()); }, "Could not getExtent from BaseShape object. ",
         false, nullptr},
        {"getDataExtent", [&] { sticks.getDataExtent("time", qvl_CoordSystem()); },
         "Could not getDataExtent from BaseShape object. ", true,
         "Caught a EpTypes::BadArgumentsException exception in the "},
        {"getDataType", [&] { sticks.getDataType("time"); }, "Could not getDataType of BaseShape object. ", true, in},
        {"getShapePropertyTypes", [&] { sticks.getShapePropertyTypes(); },
         "Could not getShapePropertyTypes of BaseShape object. ", false, nullptr},
        {"deleteShapeProperty", [&] { sticks.deleteShapeProperty("time"); },
         "Could not deleteShapeProperty of BaseShape object. ", true, in},
        {"getPropertyLastModifiedDate", [&] { sticks.getPropertyLastModifiedDate("time"); },
         "Could not getPropertyLastModifiedDate of BaseShape object. ", true, in},
        {"getPropertyNoteTags", [&] { sticks.getPropertyNoteTags("time"); },
         "Could not getPropertyNoteTags of BaseShape object. ", true, in},
        {"getPropertyNotes", [&] { sticks.getPropertyNotes("time", "qc"); },
         "Could not getPropertyNotes of BaseShape object. ", true, in},
        {"setPropertyNotes", [&] { sticks.setPropertyNotes("time", "qc", "x"); },
         "Could not setPropertyNotes of BaseShape object. ", true, in},
        {"getPropertyAliases", [&] { sticks.getPropertyAliases(names); },
         "Could not getPropertyAliases of BaseShape object. ", true, in},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        const std::string location = std::string("qvl_BaseShape::") + c.operation + " method. ";
        control_->clearInjections();
        injectException("sticks", c.operation, store);
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {"Caught a EpDataStore::StoreException exception in the " + location +
                            "Store offline. Try later."}}),
                  failureOf(c.call));
        if (!c.badArguments)
            continue;
        control_->clearInjections();
        injectException("sticks", c.operation, refused);
        EXPECT_EQ((Failure{"qvl_UserException", c.message, {c.badArgumentsPrefix + location + "Refused. "}}),
                  failureOf(c.call));
    }
    // The server's own refusal of an unknown property.
    control_->clearInjections();
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getDataType of BaseShape object. ",
                       {"Caught a EpTypes::BadArgumentsException exception in qvl_BaseShape::getDataType method. The "
                        "shape has no property 'depth'."}}),
              failureOf([&] { sticks.getDataType("depth"); }));
    // A nil shape fails inside the member, under its message.
    EXPECT_EQ("Could not getName of BaseShape object. ", failureOf([] { qvl_BaseShape().getName(); }).message);
}

} // namespace
