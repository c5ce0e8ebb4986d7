// What every shape has, end to end through a polyline set and a grid of
// the testbed: type, name, system, extents, property types, dates, notes
// and aliases, and every failure text.
#include "tests/support/InterpretationTest.h"

#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpShape.hh>

#include <cmath>
#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Tests use the base's journal (sent, requests, journal) to see what each call sent to the
// testbed, and its injections to make served objects fail or answer as given.
class BaseShapeTest : public qvl_test::InterpretationTest {
protected:
    // Wraps the testbed object of that name as a base shape; sticks is served as a polyline set
    // and grid as a grid.
    static qvl_BaseShape shape(const char *name) { return fixtureObject<qvl_BaseShape, EpShape::BaseShape>(name); }

    // Turns points into x, y, z triples so EXPECT_EQ can compare and print a whole extent.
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
    // The polyline set's type constant holds the same text the served shape reports.
    EXPECT_STREQ(qvl_PolylineSetShape::SHAPE_TYPE.value(), shape("sticks").shapeType().value());
    EXPECT_STREQ("Grid2d", shape("grid").shapeType().value());
    EXPECT_STREQ("Sticks", shape("sticks").getName().value());
    EXPECT_TRUE(shape("sticks").getCoordinateSystem() == system("bingrid:troll:time"));

    qvl_BaseShape sticks = shape("sticks");
    // The new name goes out as the request's name argument and is read back from the testbed
    // afterwards.
    sticks.setName("Renamed sticks");
    EXPECT_EQ("Renamed sticks", sent("sticks", "setName", "name"));
    EXPECT_STREQ("Renamed sticks", sticks.getName().value());
}

TEST_F(BaseShapeTest, ShapesKeepTheRemoteObjectsComparison)
{
    // No id to compare: any two shapes are equal.
    EXPECT_TRUE(shape("sticks") == shape("grid"));
    // A default-constructed shape compares equal too.
    EXPECT_TRUE(qvl_BaseShape() == shape("grid"));
}

TEST_F(BaseShapeTest, ANullStubIsRefusedWithTheBaseShapesTextForEveryShape)
{
    const Failure expected{"qvl_SystemException", "Trying to instantiate an qvl_BaseShape using a NULL pointer.", {}};
    // The text names qvl_BaseShape whether the base or the polyline set wrapper is made, and
    // whatever the second argument is.
    EXPECT_EQ(expected, failureOf([] { qvl_BaseShape(qvl_RemoteStub(), true); }));
    EXPECT_EQ(expected, failureOf([] { qvl_PolylineSetShape(qvl_RemoteStub(), false); }));
}

TEST_F(BaseShapeTest, ExtentsAreAskedInTheGivenSystemOrTheDefaultOne)
{
    const qvl_BaseShape sticks = shape("sticks");
    const std::vector<std::vector<double>> extent{{0, 0, 900}, {10, 20, 1300}};

    // No default system yet: nil is sent.
    EXPECT_EQ(extent, coordinates(sticks.getExtent(qvl_CoordSystem())));
    // With no preferred system set, a nil argument goes out as nil and the extent still comes
    // back.
    EXPECT_EQ("nil", sent("sticks", "getExtent", "cs"));

    // Once a preferred time system is set, here the same system the shapes report, a nil argument
    // is replaced by it; the journal logs that as own.
    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    // Cleared so sent reads the argument of the next request, not the earlier one.
    control_->clearJournal();
    EXPECT_EQ(extent, coordinates(sticks.getExtent(qvl_CoordSystem())));
    EXPECT_EQ("own", sent("sticks", "getExtent", "cs"));
    control_->clearJournal();
    sticks.getDataExtent("time", qvl_CoordSystem());
    EXPECT_EQ("own", sent("sticks", "getDataExtent", "cs"));
    // The property name goes out as asked, beside the substituted system.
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
    // Each property reports its own data type: float for amplitude, double for time.
    EXPECT_EQ(DATA_TYPE_FLOAT, sticks.getDataType("amplitude"));
    EXPECT_EQ(DATA_TYPE_DOUBLE, sticks.getDataType("time"));
    // Property types are read as texts, in the order amplitude then time.
    EXPECT_EQ((std::vector<std::string>{"Amplitude", "Time"}), textsOf(sticks.getShapePropertyTypes()));

    EXPECT_TRUE(sticks.getPropertyLastModifiedDate("amplitude") == qvl_Date::fromString("2024-03-05 10:11:12"));
    EXPECT_TRUE(sticks.getPropertyLastModifiedDate("time") == qvl_Date::fromString(""));

    EXPECT_EQ((std::vector<std::string>{"origin", "qc"}), textsOf(sticks.getPropertyNoteTags("amplitude")));
    EXPECT_STREQ("checked", sticks.getPropertyNotes("amplitude", "qc").value());
    // The note is set on the testbed, then read back with its new text.
    sticks.setPropertyNotes("amplitude", "qc", "rechecked");
    EXPECT_EQ("qc", sent("sticks", "setPropertyNotes", "tag"));
    EXPECT_STREQ("rechecked", sticks.getPropertyNotes("amplitude", "qc").value());

    qvl_Array<qvl_cppUtil::String> names(2);
    names.set(0, "time");
    names.set(1, "amplitude");
    // Aliases come back in the order of the names asked, and the names go out joined by commas in
    // that order.
    EXPECT_EQ((std::vector<std::string>{"twt", "amp"}), textsOf(sticks.getPropertyAliases(names)));
    EXPECT_EQ("time,amplitude", sent("sticks", "getPropertyAliases", "names"));

    // After the deletion the time property's type no longer appears.
    sticks.deleteShapeProperty("time");
    EXPECT_EQ((std::vector<std::string>{"Amplitude"}), textsOf(sticks.getShapePropertyTypes()));
}

TEST_F(BaseShapeTest, PropertiesReadWithTheirUnitsNullValuesAndColours)
{
    const qvl_BaseShape sticks = shape("sticks");
    const qvl_ShapeProperty amplitude = sticks.getShapeProperty("amplitude");
    EXPECT_STREQ("amplitude", amplitude.name.value());
    EXPECT_STREQ("Amplitude", amplitude.type.value());
    EXPECT_TRUE(amplitude.dataUnit.isNil()) << "no unit: a nil one";
    EXPECT_EQ(DATA_TYPE_FLOAT, amplitude.dataType);
    // The value arrives as a float: 0.1 as a float widens to about 0.100000001, so the expectation
    // widens a float rather than using 0.1.
    EXPECT_EQ(static_cast<double>(0.1F), amplitude.nullValue) << "float precision";
    EXPECT_TRUE(amplitude.color == qvl_Color(255, 3, 4));

    const qvl_ShapeProperty time = sticks.getShapeProperty("time");
    EXPECT_FALSE(time.dataUnit.isNil());
    EXPECT_STREQ("ms", time.dataUnit.getAcronym().value());
    EXPECT_STREQ("millisecond", time.dataUnit.getName().value());
    EXPECT_EQ(DATA_TYPE_DOUBLE, time.dataType);
    EXPECT_EQ(-999.25, time.nullValue);

    // Both properties come back, amplitude then time, each equal to its single read, and amplitude
    // keeps its nil unit.
    const qvl_Array<qvl_ShapeProperty> all = sticks.getAllShapeProperties();
    ASSERT_EQ(2U, all.size());
    EXPECT_TRUE(all[0] == amplitude);
    EXPECT_TRUE(all[1] == time);
    EXPECT_TRUE(all[0].dataUnit.isNil());
    // Filtering by type sends the type as asked and returns only time.
    const qvl_Array<qvl_ShapeProperty> ofType = sticks.getShapeProperties("Time");
    ASSERT_EQ(1U, ofType.size());
    EXPECT_TRUE(ofType[0] == time);
    EXPECT_EQ("Time", sent("sticks", "getShapeProperties", "type"));
}

TEST_F(BaseShapeTest, ACreatedPropertySendsItsNullValueAsAFloat)
{
    qvl_BaseShape sticks = shape("sticks");
    struct Case {
        const char *name;
        double nullValue;
        qvl_Unit unit;
        const char *sentNull;
        const char *sentUnit;
        double readNull;
        const char *readUnit;
    };
    // Per case: the null value and unit as the request carries them as text, and the null value
    // and unit acronym the created property reads back.
    const Case cases[] = {
        {"velocity", -999.25, qvl_Unit(), "-999.250000", "nil", -999.25, "unitless"},
        {"huge", 1e300, qvl_Unit::getUnit("m"), "inf", "metre", HUGE_VAL, "m"},
        {"fraction", 0.1, qvl_Unit(), "0.100000", "nil", static_cast<double>(0.1F), "unitless"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so sent finds this case's request alone.
        control_->clearJournal();
        const qvl_ShapeProperty created =
            sticks.createShapeProperty(c.name, "Velocity", DATA_TYPE_DOUBLE, c.nullValue, c.unit);
        EXPECT_EQ("FLOAT_TYPE", sent("sticks", "createShapeProperty", "nullType")) << "the data type is not sent";
        // The null value goes out as a float printed with six decimals; 1e300 is beyond float
        // range, goes as inf and reads back as HUGE_VAL, and 0.1 reads back rounded to float.
        EXPECT_EQ(c.sentNull, sent("sticks", "createShapeProperty", "nullValue"));
        EXPECT_EQ(c.sentUnit, sent("sticks", "createShapeProperty", "unit"));
        EXPECT_STREQ(c.name, created.name.value());
        // Though DATA_TYPE_DOUBLE was asked, the created property reads back as float.
        EXPECT_EQ(DATA_TYPE_FLOAT, created.dataType);
        EXPECT_EQ(c.readNull, created.nullValue);
        EXPECT_STREQ(c.readUnit, created.dataUnit.getAcronym().value()) << "a unit for none: the unitless one";
    }
}

TEST_F(BaseShapeTest, AnUpdatedPropertySendsEverythingButItsDataType)
{
    qvl_BaseShape sticks = shape("sticks");
    qvl_ShapeProperty changed = sticks.getShapeProperty("amplitude");
    changed.name = "amp2";
    changed.type = "Amplitude, scaled";
    // Set to short, yet the request below carries FLOAT_TYPE, so the changed data type never
    // reaches the testbed.
    changed.dataType = DATA_TYPE_SHORT;
    changed.nullValue = -999.25;
    changed.color = qvl_Color(7, 8, 9);
    const qvl_ShapeProperty updated = sticks.updateShapeProperty("amplitude", changed);
    EXPECT_EQ("amp2", sent("sticks", "updateShapeProperty", "name"));
    EXPECT_EQ("Amplitude, scaled", sent("sticks", "updateShapeProperty", "type"));
    // Amplitude has a nil unit, which goes out as nil.
    EXPECT_EQ("nil", sent("sticks", "updateShapeProperty", "unit"));
    EXPECT_EQ("FLOAT_TYPE", sent("sticks", "updateShapeProperty", "nullType"));
    EXPECT_EQ("-999.250000", sent("sticks", "updateShapeProperty", "nullValue"));
    // The shape argument goes out as nil.
    EXPECT_EQ("nil", sent("sticks", "updateShapeProperty", "shape"));
    EXPECT_EQ("7,8,9", sent("sticks", "updateShapeProperty", "color"));
    EXPECT_STREQ("amp2", updated.name.value());
    // The returned property carries the unitless unit, not a nil one.
    EXPECT_STREQ("unitless", updated.dataUnit.getAcronym().value());
    EXPECT_TRUE(updated.color == qvl_Color(7, 8, 9));
    // Read again, the same property has no unit.
    EXPECT_TRUE(sticks.getShapeProperty("amp2").dataUnit.isNil());
}

TEST_F(BaseShapeTest, StatisticsComeInTheRequestedOrderFromOneRequest)
{
    const qvl_BaseShape grid = shape("grid");
    qvl_Array<qvl_cppUtil::String> names(4);
    names.set(0, "mean");
    names.set(1, "minimum");
    names.set(2, "maximum");
    names.set(3, "standardDeviation");
    const qvl_Date before = qvl_Date::getCurrentDate();
    // All four names are answered by a single calculateStatistics request.
    const qvl_ShapePropertyStatistics statistics = grid.calculateStatistics("z", names);
    EXPECT_EQ(1U, requests("grid", "calculateStatistics"));
    EXPECT_STREQ("z", statistics.propertyName.value());
    EXPECT_FLOAT_EQ(25.0F, statistics.percentageNull);
    // Mean of the non-null z values 1, 4 and 3: 8/3, about 2.667.
    const double mean = 8.0 / 3.0;
    // The standard deviation divides by the count: squared deviations 25/9, 16/9 and 1/9 sum to
    // 42/9, divided by 3 give 14/9, whose root is about 1.247, then rounded to float, the
    // precision it arrives in.
    const double expected[] = {
        mean, 1.0, 4.0,
        static_cast<double>(static_cast<float>(
            std::sqrt(((1 - mean) * (1 - mean) + (4 - mean) * (4 - mean) + (3 - mean) * (3 - mean)) / 3)))};
    ASSERT_EQ(4U, statistics.statistics.size());
    // The statistics come in the order of the names, each with one value and a percentSampled of
    // 1.
    for (unsigned int i = 0; i < 4; ++i) {
        const qvl_Statistic statistic = statistics.statistics[i];
        SCOPED_TRACE(statistic.name.value());
        EXPECT_STREQ(names[i].value(), statistic.name.value());
        ASSERT_EQ(1U, statistic.values.size());
        EXPECT_DOUBLE_EQ(expected[i], statistic.values[0]);
        EXPECT_EQ(1.0F, statistic.percentSampled);
        // Taken at the call: not before it, not after now.
        EXPECT_GE(std::string(statistic.dateCalculated.toString().value()), before.toString().value());
        EXPECT_LE(std::string(statistic.dateCalculated.toString().value()),
                  qvl_Date::getCurrentDate().toString().value());
        EXPECT_STREQ("", statistic.dateCalculated.getTimeZone().value());
    }
}

TEST_F(BaseShapeTest, StatisticsAreNamedAfterTheAskedProperty)
{
    // A reply whose propertyName differs from the one asked, injected for the two requests below.
    EpShape::PropertyStatistics answer;
    answer.propertyName = "renamed by the server";
    answer.min = 1.0;
    answer.max = 2.0;
    answer.mean = 1.5;
    answer.standardDeviation = 0.5F;
    answer.percentageNull = 10.0F;
    CORBA::Any reply;
    reply <<= answer;
    control_->injectReply("grid", "calculateStatistics", reply, 2);
    qvl_Array<qvl_cppUtil::String> names(2);
    names.set(0, "mean");
    names.set(1, "mean");
    const qvl_ShapePropertyStatistics twice = shape("grid").calculateStatistics("z", names);
    // The result takes the asked property's name, not the reply's.
    EXPECT_STREQ("z", twice.propertyName.value());
    // A repeated name yields one statistic per entry, both read from the same reply.
    ASSERT_EQ(2U, twice.statistics.size());
    EXPECT_EQ(1.5, twice.statistics[1].values[0]);
    // No names: the request all the same, no statistics.
    const qvl_ShapePropertyStatistics none = shape("grid").calculateStatistics("z", qvl_Array<qvl_cppUtil::String>());
    EXPECT_EQ(0U, none.statistics.size());
    // percentageNull still comes from the reply, though no statistics were asked.
    EXPECT_FLOAT_EQ(10.0F, none.percentageNull);
    // One request each, the one with no names included.
    EXPECT_EQ(2U, requests("grid", "calculateStatistics"));
}

TEST_F(BaseShapeTest, StatisticsOfUnknownNamesAreRefusedBeforeAnyRequest)
{
    // rootMeanSquare and histogramFrequency are statistic constants of the library yet are refused
    // here, Mean differs from mean by case, and an empty name is refused too.
    for (const char *name : {"rootMeanSquare", "Mean", "", "histogramFrequency"}) {
        SCOPED_TRACE(name);
        qvl_Array<qvl_cppUtil::String> names(2);
        names.set(0, "minimum");
        // A valid first name does not save the call: one bad entry refuses the whole array.
        names.set(1, name);
        EXPECT_EQ((Failure{"qvl_UserException",
                           "Could not get calculateStatistics from BaseShape object. ",
                           {"Caught an qvl_UserException exception in the qvl_BaseShape::calculateStatistics method. ",
                            "Could not get calculateStatistics from BaseShape object. ",
                            "Invalid statistics names input in qvl_BaseShape::calculateStatistics method. "}}),
                  failureOf([&] { shape("grid").calculateStatistics("z", names); }));
    }
    // None of the four calls reached the testbed.
    EXPECT_TRUE(journal().empty());
}

TEST_F(BaseShapeTest, ShapeTypeFailsAsASystemExceptionOfItsOwn)
{
    // A CORBA system exception from the type's getter becomes the member's own
    // qvl_SystemException.
    injectException("sticks", "_get_shapeType", CORBA::BAD_OPERATION());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not get shapeType of BaseShape object. ",
                       {"Caught a CORBA::Exception exception in the qvl_BaseShape::shapeType method. "}}),
              failureOf([] { shape("sticks").shapeType(); }));
    // Also through a derived wrapper, whose call it is.
    injectException("sticks", "_get_shapeType", CORBA::BAD_OPERATION());
    // Called through the polyline set wrapper, the failure is still a qvl_SystemException.
    EXPECT_EQ("qvl_SystemException",
              failureOf([] { fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks").shapeType(); }).kind);
}

TEST_F(BaseShapeTest, EveryMemberFailsWithItsOwnTexts)
{
    // Its reason and detail are joined, in that order, at the end of the failure text.
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    // Injected only for the members that declare it, and it comes out as a qvl_UserException.
    const EpTypes::BadArgumentsException refused("Refused. ");
    qvl_BaseShape sticks = shape("sticks");
    qvl_Array<qvl_cppUtil::String> names(1);
    names.set(0, "time");
    qvl_Array<qvl_cppUtil::String> statisticNames(1);
    statisticNames.set(0, "mean");
    struct Case {
        const char *operation;
        std::function<void()> call;
        const char *message;
        bool badArguments; // the operation also declares BadArgumentsException
        const char *badArgumentsPrefix;
    };
    // Prefix of most members' BadArgumentsException texts; getDataExtent's own adds the word the.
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
        {"getShapeProperty", [&] { sticks.getShapeProperty("time"); },
         "Could not getShapeProperty of BaseShape object. ", true, in},
        {"getAllShapeProperties", [&] { sticks.getAllShapeProperties(); },
         "Could not getAllShapeProperties of BaseShape object. ", false, nullptr},
        {"getShapeProperties", [&] { sticks.getShapeProperties("Time"); },
         "Could not getShapeProperties of BaseShape object. ", false, nullptr},
        {"createShapeProperty", [&] { sticks.createShapeProperty("v", "V", DATA_TYPE_FLOAT, 0.0, qvl_Unit()); },
         "Could not createShapeProperty of BaseShape object. ", true, in},
        {"updateShapeProperty", [&] { sticks.updateShapeProperty("time", qvl_ShapeProperty()); },
         "Could not updateShapeProperty of BaseShape object. ", true, in},
        {"calculateStatistics", [&] { sticks.calculateStatistics("time", statisticNames); },
         "Could not get calculateStatistics from BaseShape object. ", true, in},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // The member's location, which follows each prefix: for getName it reads
        // qvl_BaseShape::getName method. with a trailing space.
        const std::string location = std::string("qvl_BaseShape::") + c.operation + " method. ";
        // Cleared so the previous case's injection cannot fail this call for the wrong member.
        control_->clearInjections();
        // The case's operation name is also the request the injection targets.
        injectException("sticks", c.operation, store);
        // A store failure becomes a qvl_SystemException under the member's message, with reason
        // and detail after the location.
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {"Caught a EpDataStore::StoreException exception in the " + location +
                            "Store offline. Try later."}}),
                  failureOf(c.call));
        // Members without BadArgumentsException end with the store case.
        if (!c.badArguments)
            continue;
        control_->clearInjections();
        injectException("sticks", c.operation, refused);
        EXPECT_EQ((Failure{"qvl_UserException", c.message, {c.badArgumentsPrefix + location + "Refused. "}}),
                  failureOf(c.call));
    }
    // The server's own refusal of an unknown property.
    control_->clearInjections();
    // With no injections left, the testbed itself refuses the unknown property, and its text
    // follows the location.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getDataType of BaseShape object. ",
                       {"Caught a EpTypes::BadArgumentsException exception in qvl_BaseShape::getDataType method. The "
                        "shape has no property 'depth'."}}),
              failureOf([&] { sticks.getDataType("depth"); }));
    // A nil shape fails inside the member, under its message.
    EXPECT_EQ("Could not getName of BaseShape object. ", failureOf([] { qvl_BaseShape().getName(); }).message);
}

} // namespace
