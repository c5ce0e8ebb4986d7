// What wells, bores and bore lists read and write of themselves: every
// attribute round-trips through the testbed's entities (the journal shows
// what was sent), depths come back in the unit asked for, and every failure
// text is the member's, with the store's, the validation's or the list's
// reasons in the trace.
#include "tests/wells/WellTest.h"

#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::FailureRow;

// Extends the WellTest fixture with helpers that wrap named fixture entities as qvl objects. Other
// helpers turn alias properties to and from "key=value" texts, so each test compares plain string
// vectors rather than qvl arrays.
class WellAttributeTest : public qvl_test::WellTest {
protected:
    // Each call builds a fresh wrapper around the fixture entity of that name. Tests can therefore
    // call it inline for a second well without keeping a variable.
    static qvl_Well well(const char *name) { return fixtureObject<qvl_Well, EpiWell::Well>(name); }
    static qvl_WellBore bore(const char *name) { return fixtureObject<qvl_WellBore, EpiWell::WellBore>(name); }
    static qvl_WellBoreList list(const char *name)
    {
        return fixtureObject<qvl_WellBoreList, EpiWell::WellBoreList>(name);
    }

    // Joins each key and value with "=" and keeps the array's order. An empty value still yields
    // its key with a bare "=", so {"c", ""} becomes "c=" and is not dropped.
    static std::vector<std::string> texts(const qvl_Array<qvl_StringPair> &pairs)
    {
        std::vector<std::string> result;
        for (unsigned int i = 0; i < pairs.size(); ++i)
            result.push_back(std::string(pairs[i].getKey().value()) + "=" + pairs[i].getValue().value());
        return result;
    }

    // Adds the pairs in the order given, with no sorting or merging. That lets a test check that
    // the order it sent is the order read back.
    static qvl_Array<qvl_StringPair> pairs(const std::vector<std::pair<const char *, const char *>> &given)
    {
        qvl_Array<qvl_StringPair> result;
        for (const auto &pair : given)
            result.addElement(qvl_StringPair(pair.first, pair.second));
        return result;
    }
};

// ---- Texts ----

struct TextRow {
    // Label passed to SCOPED_TRACE so a failing row names the attribute.
    const char *word;
    // std::function accepts a pointer to member function here, so &qvl_Well::getCountry is called
    // with the well as its first argument.
    std::function<qvl_cppUtil::String(const qvl_Well &)> get;
    std::function<void(qvl_Well &, const qvl_cppUtil::String &)> set;
    // The fixture's value for the attribute before any test changes it.
    const char *stored;
};

// Each text attribute of a well first shows its fixture value, then takes a text with a non-ASCII
// letter and returns it unchanged.
TEST_F(WellAttributeTest, AWellsTextsRoundTrip)
{
    const std::vector<TextRow> rows = {
        {"country", &qvl_Well::getCountry, &qvl_Well::setCountry, "Norway"},
        {"county", &qvl_Well::getCounty, &qvl_Well::setCounty, "Hordaland"},
        {"currentOperator", &qvl_Well::getCurrentOperator, &qvl_Well::setCurrentOperator, "Statoil"},
        {"field", &qvl_Well::getField, &qvl_Well::setField, "Troll"},
        {"platformIdentifier", &qvl_Well::getPlatformIdentifier, &qvl_Well::setPlatformIdentifier, "Troll A"},
        {"stateOrProvince", &qvl_Well::getStateOrProvince, &qvl_Well::setStateOrProvince, "Vestland"},
        {"wellStatus", &qvl_Well::getWellStatus, &qvl_Well::setWellStatus, "PRODUCING"},
    };
    // Only one well serves every row; each row changes a different attribute, so no row sees
    // another's write.
    qvl_Well wellA = well("wellA");
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.word);
        // The stored value is read before the write; reversing the two would compare against the
        // text just set.
        EXPECT_STREQ(row.stored, row.get(wellA).value());
        // The "ø" checks that multi-byte UTF-8 text survives both the write and the read back.
        row.set(wellA, "changed ø");
        EXPECT_STREQ("changed ø", row.get(wellA).value());
    }
}

// Bore and list texts follow the same read, write, read-back pattern as the well's.
TEST_F(WellAttributeTest, ABoresAndAListsTextsRoundTrip)
{
    qvl_WellBore boreA1 = bore("boreA1");
    // Lambdas capturing boreA1 by reference stand in for member pointers. They let the setter take
    // a plain const char * while still changing the same bore the getter reads.
    const struct {
        const char *word;
        std::function<qvl_cppUtil::String()> get;
        std::function<void(const char *)> set;
        const char *stored;
    } rows[] = {
        {"boreStatus", [&] { return boreA1.getBoreStatus(); }, [&](const char *v) { boreA1.setBoreStatus(v); },
         "Producing"},
        {"flowDirection", [&] { return boreA1.getFlowDirection(); }, [&](const char *v) { boreA1.setFlowDirection(v); },
         "Production"},
        {"fluidType", [&] { return boreA1.getFluidType(); }, [&](const char *v) { boreA1.setFluidType(v); }, "Gas"},
        {"showType", [&] { return boreA1.getShowType(); }, [&](const char *v) { boreA1.setShowType(v); }, "Oil"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_STREQ(row.stored, row.get().value());
        // One shared value serves every row; each row's own getter reads it back.
        row.set("Unknown");
        EXPECT_STREQ("Unknown", row.get().value());
    }
    // The list's name and data source are checked as a pair: both fixture values first, then both
    // changed values.
    qvl_WellBoreList producers = list("producers");
    EXPECT_STREQ("Producers", producers.getName().value());
    EXPECT_STREQ("Planning", producers.getDataSource().value());
    producers.setName("Injectors");
    producers.setDataSource("Drilling");
    EXPECT_STREQ("Injectors", producers.getName().value());
    EXPECT_STREQ("Drilling", producers.getDataSource().value());
}

// ---- Dates, identifiers, aliases ----

TEST_F(WellAttributeTest, TheNullDateTravelsAsTheEmptyText)
{
    // Shows that an empty text makes a null date, and that a null date is sent as an empty text
    // and read back as null.
    qvl_Well wellA = well("wellA");
    EXPECT_STREQ("1979-07-01 00:00:00", wellA.getSpudDate().toString().value());
    EXPECT_TRUE(well("wellB").getSpudDate().isNullDate());
    // qvl_Date::fromString("") gives the null date, as the read at the next-but-one step confirms.
    wellA.setSpudDate(qvl_Date::fromString(""));
    // sent returns the text the journal recorded for the named argument of the named call on the
    // entity.
    EXPECT_EQ("", sent("wellA", "setSpudDate", "spudDate"));
    EXPECT_TRUE(wellA.getSpudDate().isNullDate());
    wellA.setSpudDate(qvl_Date::fromString("2001-02-03 04:05:06"));
    EXPECT_STREQ("2001-02-03 04:05:06", wellA.getSpudDate().toString().value());

    qvl_WellBore boreA1 = bore("boreA1");
    EXPECT_STREQ("1980-02-03 00:00:00", boreA1.getCompletionDate().toString().value());
    EXPECT_TRUE(bore("boreA2").getCompletionDate().isNullDate());
    boreA1.setCompletionDate(qvl_Date::fromString(""));
    EXPECT_EQ("", sent("boreA1", "setCompletionDate", "completionDate"));
    EXPECT_TRUE(boreA1.getCompletionDate().isNullDate());

    // getLastModified passes its selector through unchanged. The journal records "any" exactly as
    // given.
    EXPECT_STREQ("2006-07-08 09:10:11", list("producers").getLastModified("any").toString().value());
    EXPECT_EQ("any", sent("producers", "getLastModified", "selector"));
    // An empty selector is accepted, and a list with no modification time reads as the null date.
    EXPECT_TRUE(list("unfinishedList").getLastModified("").isNullDate());
    // The result is discarded; only the selector the bore sent is checked.
    boreA1.getLastModified("the store's");
    EXPECT_EQ("the store's", sent("boreA1", "getLastModified", "selector"));
}

// An identifier comes back as one key/value pair; aliases come back as an ordered array of pairs.
TEST_F(WellAttributeTest, IdentifiersAndAliasesTravelAsPropertiesHoldingTexts)
{
    qvl_Well wellA = well("wellA");
    const qvl_StringPair identifier = wellA.getIdentifier();
    EXPECT_STREQ("UWI", identifier.getKey().value());
    EXPECT_STREQ("NO 31/2-1", identifier.getValue().value());
    EXPECT_STREQ("NO 31/2-1 T1", bore("boreA1").getIdentifier().getValue().value());

    // Fixture aliases arrive in stored order, not sorted: "short" before "licence".
    EXPECT_EQ((std::vector<std::string>{"short=T1", "licence=PL054"}), texts(wellA.getWellAliases()));
    EXPECT_TRUE(texts(well("wellB").getWellAliases()).empty());
    // Deliberately unsorted keys and an empty value show that order and empty texts both survive
    // the round trip.
    wellA.setWellAliases(pairs({{"b", "2"}, {"a", "1"}, {"c", ""}}));
    EXPECT_EQ((std::vector<std::string>{"b=2", "a=1", "c="}), texts(wellA.getWellAliases()));
    // Sending an empty array clears the aliases rather than leaving the old ones in place.
    wellA.setWellAliases(qvl_Array<qvl_StringPair>());
    EXPECT_TRUE(texts(wellA.getWellAliases()).empty());

    qvl_WellBore boreA1 = bore("boreA1");
    EXPECT_EQ((std::vector<std::string>{"short=T1-A"}), texts(boreA1.getBoreAliases()));
    EXPECT_TRUE(texts(bore("boreA2").getBoreAliases()).empty());
    boreA1.setBoreAliases(pairs({{"sidetrack", "T1-B"}}));
    EXPECT_EQ((std::vector<std::string>{"sidetrack=T1-B"}), texts(boreA1.getBoreAliases()));
}

// ---- Enumerations and the default velocity ----

TEST_F(WellAttributeTest, EnumerationsTravelByNumber)
{
    // The journal renders each sent enumerator by its name, so the check reads
    // "LOGGERS_TOTAL_DEPTH" rather than a bare number.
    qvl_WellBore boreA1 = bore("boreA1");
    EXPECT_EQ(qvl_WellBore::DRILLERS_TOTAL_DEPTH, boreA1.getTotalDepthType());
    EXPECT_EQ(qvl_WellBore::MINIMUM_CURVATURE, boreA1.getCalcMethod());
    EXPECT_EQ(qvl_WellBore::KELLY_BUSHING, boreA1.getElevationDatum());
    boreA1.setTotalDepthType(qvl_WellBore::LOGGERS_TOTAL_DEPTH);
    boreA1.setElevationDatum(qvl_WellBore::BORE_SURFACE);
    EXPECT_EQ("LOGGERS_TOTAL_DEPTH", sent("boreA1", "setTotalDepthType", "totalDepthType"));
    EXPECT_EQ("BORE_SURFACE", sent("boreA1", "setElevationDatum", "elevationDatum"));
    EXPECT_EQ(qvl_WellBore::LOGGERS_TOTAL_DEPTH, boreA1.getTotalDepthType());
    EXPECT_EQ(qvl_WellBore::BORE_SURFACE, boreA1.getElevationDatum());
}

// A bore's default velocity is a reference to another entity: the fixture's "checkshot" for boreA1
// and nil for boreB1.
TEST_F(WellAttributeTest, TheDefaultVelocityIsNilWhenTheBoreHasNone)
{
    qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellVelocity velocity = boreA1.getDefaultWellVelocity();
    // ASSERT stops the test here, because comparing ids below would be meaningless on a nil
    // velocity.
    ASSERT_FALSE(velocity.isNil());
    const qvl_Entity checkshot = fixtureObject<qvl_Entity, EpEntity::Entity>("checkshot");
    EXPECT_EQ(checkshot.getId(), velocity.getId());
    EXPECT_TRUE(bore("boreB1").getDefaultWellVelocity().isNil());
    // A default-constructed qvl_WellVelocity is nil and is sent as the text "nil".
    boreA1.setDefaultWellVelocity(qvl_WellVelocity());
    EXPECT_EQ("nil", sent("boreA1", "setDefaultWellVelocity", "defaultWellVelocity"));
    EXPECT_TRUE(boreA1.getDefaultWellVelocity().isNil());
    // Setting the saved velocity again restores a non-nil reference after it was cleared.
    boreA1.setDefaultWellVelocity(velocity);
    EXPECT_FALSE(boreA1.getDefaultWellVelocity().isNil());
}

// The well, the bore and the list all report the same project id as the fixture's domain project.
TEST_F(WellAttributeTest, ProjectsAreTheStoresOwn)
{
    const std::string troll = domainProject().getId().value();
    EXPECT_EQ(troll, well("wellA").getProject().getId().value());
    EXPECT_EQ(troll, bore("boreB1").getProject().getId().value());
    EXPECT_EQ(troll, list("producers").getProject().getId().value());
}

// ---- Depths ----

TEST_F(WellAttributeTest, DepthsComeBackInTheUnitAskedFor)
{
    // Each row asks one depth in one unit and checks the value and the acronym returned. Stored
    // values: water depth 330 m, total depth 3000 m, plug-back 9000 ft, elevation 25 m. So 330 m
    // asked in ft gives 330 / 0.3048 ≈ 1082.68, and 9000 ft asked in m gives 2743.2.
    const qvl_Well wellA = well("wellA");
    const qvl_WellBore boreA1 = bore("boreA1");
    const struct {
        const char *name;
        std::function<qvl_FloatQuantity(const qvl_Unit &)> get;
        const char *asked;
        float value;
        const char *acronym;
    } rows[] = {
        {"water depth in ft from m", [&](const qvl_Unit &u) { return wellA.getWaterDepth(u); }, "ft", 330.0f / 0.3048f,
         "ft"},
        {"water depth in m as stored", [&](const qvl_Unit &u) { return wellA.getWaterDepth(u); }, "m", 330.0f, "m"},
        {"total depth in ft from m", [&](const qvl_Unit &u) { return boreA1.getTotalDepth(u); }, "ft",
         3000.0f / 0.3048f, "ft"},
        {"plug-back total depth in m from ft", [&](const qvl_Unit &u) { return boreA1.getPlugBackTotalDepth(u); }, "m",
         9000.0f * 0.3048f, "m"},
        {"elevation in km from m", [&](const qvl_Unit &u) { return boreA1.getElevation(u); }, "km", 0.025f, "km"},
        {"water depth without a unit", [&](const qvl_Unit &u) { return well("wellB").getWaterDepth(u); }, "ft", 12.5f,
         ""},
        {"plug-back total depth without a unit",
         [&](const qvl_Unit &u) { return bore("boreA2").getPlugBackTotalDepth(u); }, "m", 2500.0f, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qvl_FloatQuantity depth = row.get(unit(row.asked));
        // EXPECT_FLOAT_EQ allows a few ULPs because the converted values carry float rounding.
        EXPECT_FLOAT_EQ(row.value, depth.value);
        EXPECT_STREQ(row.acronym, depth.unit.getAcronym().value());
    }
    // A nil unit leaves the store's.
    const qvl_FloatQuantity asStored = boreA1.getPlugBackTotalDepth(qvl_Unit());
    // Exact equality holds here because no arithmetic touched the value.
    EXPECT_EQ(9000.0f, asStored.value);
    EXPECT_STREQ("ft", asStored.unit.getAcronym().value());
}

// When the asked unit's acronym equals the stored one, no conversion call reaches the testbed.
TEST_F(WellAttributeTest, EqualAcronymsAskNoConversion)
{
    const qvl_Unit metre = unit("m");
    const qvl_WellBore boreA1 = bore("boreA1");
    // The journal is cleared after the unit and bore are fetched, so only the depth read and the
    // acronym read remain. The unit's fixture entity is named "metre".
    control_->clearJournal();
    EXPECT_EQ(3000.0f, boreA1.getTotalDepth(metre).value);
    const std::vector<std::string> expected = {"boreA1.getTotalDepth", "metre._get_acronym"};
    EXPECT_EQ(expected, journal());
}

// The no-argument depth getters convert into the vertical distance unit of the default unit set.
TEST_F(WellAttributeTest, DefaultDepthsAreInTheDefaultVerticalDistanceUnit)
{
    const qvl_WellBore boreA1 = bore("boreA1");
    // With the initial defaults this is metres, so plug-back 9000 ft comes back as 2743.2 m.
    EXPECT_STREQ("m", boreA1.getPlugBackTotalDepth().unit.getAcronym().value());
    EXPECT_FLOAT_EQ(9000.0f * 0.3048f, boreA1.getPlugBackTotalDepth().value);
    EXPECT_EQ(3000.0f, boreA1.getTotalDepth().value);
    EXPECT_EQ(25.0f, boreA1.getElevation().value);
    EXPECT_EQ(330.0f, well("wellA").getWaterDepth().value);

    // Starts from the metric set and changes only the vertical distance unit to feet.
    qvl_UnitMeasureSet feet = qvl_UnitMeasureSet::getMetric();
    feet.setUnit(qvl_UnitMeasure::verticalDistanceType, unit("ft"));
    // setDefaultUnits changes the set that every later no-argument depth call uses.
    qvl_UnitMeasureSet::setDefaultUnits(feet);
    EXPECT_STREQ("ft", boreA1.getElevation().unit.getAcronym().value());
    // Elevation 25 m becomes 25 / 0.3048 ≈ 82.02 ft, while plug-back, already in feet, comes back
    // as exactly 9000.
    EXPECT_FLOAT_EQ(25.0f / 0.3048f, boreA1.getElevation().value);
    EXPECT_EQ(9000.0f, boreA1.getPlugBackTotalDepth().value);
}

// A setter sends the value and its unit as separate arguments, exactly as given, without
// converting to the stored unit.
TEST_F(WellAttributeTest, DepthsAreSentInTheirOwnUnit)
{
    qvl_WellBore boreA1 = bore("boreA1");
    boreA1.setTotalDepth(qvl_FloatQuantity(unit("ft"), 10000.0f));
    EXPECT_EQ("10000", sent("boreA1", "setTotalDepth", "totalDepth"));
    EXPECT_EQ("ft", sent("boreA1", "setTotalDepth", "unit"));
    boreA1.setElevation(qvl_FloatQuantity(qvl_Unit(), 30.0f));
    // A nil unit is still sent, as the text "nil".
    EXPECT_EQ("nil", sent("boreA1", "setElevation", "unit"));
    boreA1.setPlugBackTotalDepth(qvl_FloatQuantity(unit("m"), 2900.0f));
    // Reading with a nil unit returns 2900, so the value was stored as sent in metres.
    EXPECT_EQ(2900.0f, boreA1.getPlugBackTotalDepth(qvl_Unit()).value);
    qvl_Well wellA = well("wellA");
    wellA.setWaterDepth(qvl_FloatQuantity(unit("m"), 120.0f));
    EXPECT_EQ(120.0f, wellA.getWaterDepth(qvl_Unit()).value);
}

// ---- Location ----

TEST_F(WellAttributeTest, TheLocationIsTheServersInTheSystemAsked)
{
    // The location is fetched in the system passed in. The journal records the system by its
    // fixture name, "utm31".
    qvl_Well wellA = well("wellA");
    const qvl_CoordSystem utm31 = fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("utm31");
    const qvl_Coordinate location = wellA.getLocation(utm31);
    EXPECT_EQ(453000.0, location.point.x);
    EXPECT_EQ(6710000.0, location.point.y);
    EXPECT_STREQ("ED50 / UTM zone 31N", location.cs.getName().value());
    EXPECT_EQ("utm31", sent("wellA", "getLocation", "cs"));

    wellA.setLocation(qvl_Coordinate(utm31, 1.0, 2.0, 3.0));
    // A coordinate is sent as its three components joined by commas.
    EXPECT_EQ("1,2,3", sent("wellA", "setLocation", "location"));
    // A nil system returns the stored coordinate, whose y is the 2.0 just sent.
    EXPECT_EQ(2.0, wellA.getLocation(qvl_CoordSystem()).point.y);
}

// ---- Failures ----

TEST_F(WellAttributeTest, FailuresCarryTheMembersMessageAndTheReasons)
{
    // The store exception's reason and detail are joined with nothing between them. The trailing
    // space in the reason is what separates "Store offline." from "north is down".
    EpDataStore::StoreException offline;
    offline.reason = CORBA::string_dup("Store offline. ");
    offline.detail = CORBA::string_dup("north is down");
    injectException("wellA", "getCountry", offline);
    EpCoordinateService::Coordinate nowhere;
    nowhere.point = EpTypes::Point{0, 0, 0};
    CORBA::Any withoutSystem;
    withoutSystem <<= nowhere;
    // wellB's location reply carries a coordinate with no system set, which the well reports as a
    // nil system.
    control_->injectReply("wellB", "getLocation", withoutSystem, 1);
    qvl_Well wellA = well("wellA");
    qvl_WellBore boreA1 = bore("boreA1");
    // Per the expected failure below, the "surveyTime" system has no transform from the well's own
    // system.
    const qvl_CoordSystem surveyTime = fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("surveyTime");
    const std::string notInitialized = "qvl_Well has not been initialized in qvl_RemoteObject::getRemoteObject.";

    // Each row gives the exception type, the member's own message and the trace. For a server
    // exception, the caught text and its reason share one trace entry. For a qvl exception
    // rethrown inside the member, they are separate entries. Validation refusals surface as
    // qvl_UserException; store, coordinate and conversion failures surface as qvl_SystemException.
    const std::vector<FailureRow> rows = {
        {"a store failure",
         [&] { wellA.getCountry(); },
         {"qvl_SystemException",
          "Could not return the name of the country in which this well was drilled. ",
          {"Caught an EpDataStore::StoreException exception in the qvl_Well::getCountry method. Store offline. north "
           "is down"}}},
        {"a refused value",
         [&] { wellA.setCountry("Atlantis"); },
         {"qvl_UserException",
          "Could not update the name of the country in which the well was drilled. ",
          {caught("EpEntity::ValidationException", "qvl_Well::setCountry") + "The value is refused."}}},
        {"a refused show type",
         [&] { boreA1.setShowType("Steam"); },
         {"qvl_UserException",
          "Could not update the show type of the wellbore. ",
          {caught("EpEntity::ValidationException", "qvl_WellBore::setShowType") + "The value is refused."}}},
        {"an unknown system",
         [&] { wellA.getLocation(surveyTime); },
         {"qvl_SystemException",
          "Could not return this well's surface coordinate location. ",
          {caught("EpCoordinateService::NoKnownTransformException", "qvl_Well::getLocation") +
           "The well's location is known in its own system only."}}},
        {"a location without a system",
         [&] { well("wellB").getLocation(qvl_CoordSystem()); },
         {"qvl_SystemException",
          "Could not return this well's surface coordinate location. ",
          {caught("qvl_SystemException", "qvl_Well::getLocation"), "The EpCoordinateService::System came back nil. "}}},
        {"the balanced tangential method",
         [&] { bore("boreA2").getCalcMethod(); },
         {"qvl_SystemException",
          "Could not return the method used to compute the geometry of the well path. ",
          {caught("qvl_SystemException", "qvl_WellBore::getCalcMethod"),
           "Couldn't convert the EpiWell::WellBore::CalculationMethod to qvl_WellBore::CalculationMethod. ",
           caught("qvl_SystemException", "qvl_WellEnumConverter::makeQvlCalculationMethod"),
           "The calculationMethod couldn't be mapped. 2"}}},
        {"a total-depth reference beyond the four",
         [&] { boreA1.setTotalDepthType(static_cast<qvl_WellBore::TotalDepthReference>(4)); },
         {"qvl_SystemException",
          "Could not update the type of bottom hole referenced by totalDepth. ",
          {caught("qvl_SystemException", "qvl_WellBore::setTotalDepthType"),
           "Couldn't convert the qvl_WellBore::TotalDepthReference to EpiWell::WellBore::TotalDepthReference. ",
           caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiTotalDepthReference"),
           "The totalDepthReference couldn't be mapped. 4"}}},
        {"a nil well",
         [&] { qvl_Well().getWellStatus(); },
         {"qvl_SystemException",
          "Could not return the code representing the operational state of the well. ",
          {caught("qvl_SystemException", "qvl_Well::getWellStatus"), notInitialized}}},
        {"a nil well's default depth",
         [&] { qvl_Well().getWaterDepth(); },
         {"qvl_SystemException",
          "Could not return the depth of the water using default units. ",
          {caught("qvl_SystemException", "qvl_Well::getWaterDepth"), "Could not return the depth of the water. ",
           caught("qvl_SystemException", "qvl_Well::getWaterDepth"), notInitialized}}},
    };
    // failureOf runs the action and records what it threw; streaming the row name labels any
    // mismatch.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // The unmappable reference is refused before any call, so the bore's journal has no
    // setTotalDepthType.
    EXPECT_TRUE(received("boreA1", "setTotalDepthType").empty()) << "a refused number was sent";
    // This read must succeed, so the injected store failure is expected to hit only the earlier
    // read. The refused "Atlantis" must not have replaced "Norway".
    EXPECT_STREQ("Norway", wellA.getCountry().value()) << "a refused value was kept";
}

// Duplicate and missing bores surface as qvl_UserException, while a bore the list cannot take
// surfaces as qvl_SystemException. A nil bore is refused before the list itself is checked.
TEST_F(WellAttributeTest, ListsRefuseBoresByTheirOwnRules)
{
    qvl_WellBoreList producers = list("producers");
    const std::string add = "qvl_WellBoreList::addBore";
    const std::string remove = "qvl_WellBoreList::removeBore";
    const std::vector<FailureRow> rows = {
        {"a bore the list holds",
         [&] { producers.addBore(bore("boreA1")); },
         {"qvl_UserException",
          "Could not add a wellbore to the wellbore list. ",
          {caught("EpiWell::WellBoreList::DuplicateBoreException", add) + "The list holds the bore already."}}},
        {"a bore the list cannot take",
         [&] { producers.addBore(bore("boreB1")); },
         {"qvl_SystemException",
          "Could not add a wellbore to the wellbore list. ",
          {caught("EpiWell::WellBoreList::InvalidOperationException", add) + "The bore cannot join this list."}}},
        {"a bore the list lacks",
         [&] { producers.removeBore(bore("boreB1")); },
         {"qvl_UserException",
          "Could not remove the supplied well bore from the wellbore list. ",
          {caught("EpiWell::WellBoreList::BoreNotFoundException", remove) + "The list does not hold the bore."}}},
        {"a nil bore added",
         [&] { producers.addBore(qvl_WellBore()); },
         {"qvl_UserException",
          "Could not add a wellbore to the wellbore list. ",
          {caught("qvl_UserException", add), "The supplied well bore is null. "}}},
        {"a nil bore removed",
         [&] { producers.removeBore(qvl_WellBore()); },
         {"qvl_UserException",
          "Could not remove the supplied well bore from the wellbore list. ",
          {caught("qvl_UserException", remove), "The supplied well bore is null. "}}},
        // The bore is refused before the list is taken.
        {"a nil bore added to a nil list",
         [&] { qvl_WellBoreList().addBore(qvl_WellBore()); },
         {"qvl_UserException",
          "Could not add a wellbore to the wellbore list. ",
          {caught("qvl_UserException", add), "The supplied well bore is null. "}}},
        {"a nil bore removed from a nil list",
         [&] { qvl_WellBoreList().removeBore(qvl_WellBore()); },
         {"qvl_UserException",
          "Could not remove the supplied well bore from the wellbore list. ",
          {caught("qvl_UserException", remove), "The supplied well bore is null. "}}},
        {"a bore added to a nil list",
         [&] { qvl_WellBoreList().addBore(bore("boreA2")); },
         {"qvl_SystemException",
          "Could not add a wellbore to the wellbore list. ",
          {caught("qvl_SystemException", add),
           "qvl_WellBoreList has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        {"a refused name",
         [&] { producers.setName(""); },
         {"qvl_UserException",
          "Could not update the name of this wellbore list. ",
          {caught("EpEntity::ValidationException", "qvl_WellBoreList::setName") + "The value is refused."}}},
    };
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // Only the boreA1 and boreB1 adds reach the list. The nil-bore adds stop before sending, and
    // the nil-list add targets no entity.
    EXPECT_EQ(2u, received("producers", "addBore").size()) << "a nil bore was sent";
    // Only the boreB1 removal reaches the list; both nil-bore removals stop before sending.
    EXPECT_EQ(1u, received("producers", "removeBore").size()) << "a nil bore was sent";
}

} // namespace
