// Horizon grids end to end: created on a 3-D survey, listed, their patch
// names and pick references, the grid behind them, the depth conversions
// against the survey's datum (tests/support/GridTest.h says what the
// fixture holds), and every failure text.
#include "tests/support/GridTest.h"

#include <qvl/qvl_HorizonGrid2d.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <EpDataStore.hh>
#include <EpiSeismic.hh>

#include <algorithm>
#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Adds typed lookups over GridTest's fixture objects, plus helpers that build a creation property
// and read a grid's values.
class HorizonGrid2dTest : public qvl_test::GridTest {
protected:
    static qvl_HorizonGrid2d horizonGrid(const char *name)
    {
        return fixtureObject<qvl_HorizonGrid2d, EpiInterpretation::HorizonGrid2d>(name);
    }
    static qvl_SeismicGeometry3d survey(const char *name)
    {
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>(name);
    }
    /// A wrapper of `Wrapper`'s class over the fixture's object `name`,
    /// whatever that object is.
    template <class Wrapper>
    static Wrapper over(const char *name)
    {
        // Asking for CORBA::Object as the remote type lets a test wrap an object of another
        // interface, such as a horizon posing as an earth model, so that the wrappers' own type
        // checks run.
        return fixtureObject<Wrapper, CORBA::Object>(name);
    }

    // depth2 in metres, null value -999.25, colour 1,2,3. dataType is never set here, so whatever
    // the creation hands back in that field comes from the server.
    static qvl_ShapeProperty newProperty()
    {
        qvl_ShapeProperty property;
        property.name = "depth2";
        property.type = "Depth";
        property.dataUnit = qvl_Unit::getUnit("m");
        property.nullValue = -999.25;
        property.color = qvl_Color(1, 2, 3);
        return property;
    }

    /// The values of `property` as the grid gives them, as doubles or floats.
    static qvl_cppUtil::DataArray2d read(const char *name, const char *property, DataType type)
    {
        // Goes through the grid behind the horizon grid and asks for the property, passing a nil
        // unit, in the requested data type.
        return horizonGrid(name).getGrid2dShape().getValues(property, qvl_Unit(), type).values;
    }

    static std::vector<double> valuesOf(const qvl_cppUtil::DataArray2d &array)
    {
        // Only row 0 is collected. The fixture grids have one row (getNumRows is 1 in
        // TheGridBehindIsTheSameObjectOrNil), so row 0 holds every value.
        std::vector<double> values;
        for (unsigned int c = 0; c < array.numAxis2(); ++c)
            values.push_back(at(array, 0, c));
        return values;
    }
};

TEST_F(HorizonGrid2dTest, AGridIsCreatedOnASurveyAndHandsBackItsProperty)
{
    qvl_ShapeProperty created;
    // The factory receives model, horizon, property name and geometry in that order, and the grid
    // it returns is the fixture's depthGrid50.
    const qvl_HorizonGrid2d grid = qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), horizon("H1"),
                                                                                survey("G3"), newProperty(), created);
    EXPECT_TRUE(grid == horizonGrid("depthGrid50"));
    EXPECT_EQ(
        (qvl_idl_test::ArgumentList{{"model", "EM"}, {"horizon", "H1"}, {"property", "depth2"}, {"geometry", "G3"}}),
        qvl_idl_test::argumentList(received("gridFactory", "createOnSeismicGeometry3d").at(0)));
    // The output property is filled from the server's answer. Its dataType reads DATA_TYPE_FLOAT
    // although newProperty never set it.
    EXPECT_STREQ("depth2", created.name.value());
    EXPECT_STREQ("Depth", created.type.value());
    EXPECT_STREQ("m", created.dataUnit.getAcronym().value());
    EXPECT_EQ(-999.25, created.nullValue);
    EXPECT_EQ(DATA_TYPE_FLOAT, created.dataType) << "the null value travels as a float";
    EXPECT_TRUE(created.color == qvl_Color(1, 2, 3));
}

TEST_F(HorizonGrid2dTest, CreationRefusesWhatIsMissingOrOfAnotherKind)
{
    // message is both the outer text and, for the wrong-kind cases, repeated inside the trace
    // after the caught line; place ends the last trace line.
    const char *message = "Couldn't createOnSeismicGeometry3d from HorizonGrid2d objects. ";
    const std::string caught =
        "Caught an qvl_SystemException exception in the qvl_HorizonGrid2d::createOnSeismicGeometry3d method. ";
    const std::string place = "qvl_HorizonGrid2d::createOnSeismicGeometry3d method.";
    const qvl_ShapeProperty property = newProperty();
    // requests says whether a case may send anything. Nil parameters are refused before any
    // request, while wrong-kind objects and factory problems fail only after requests. The nil
    // checks run in the order model, horizon, geometry, so each case nils only the later
    // parameters.
    const struct {
        const char *name;
        std::function<qvl_HorizonGrid2d(qvl_ShapeProperty &)> create;
        Failure failure;
        bool requests;
    } cases[] = {
        {"nil model",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(qvl_EarthModel(), qvl_Horizon(),
                                                                 qvl_SeismicGeometry3d(), property, out);
         },
         {"qvl_UserException", message, {"qvl_EarthModel input parameter is nil. "}},
         false},
        {"nil horizon",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), qvl_Horizon(),
                                                                 qvl_SeismicGeometry3d(), property, out);
         },
         {"qvl_UserException", message, {"qvl_Horizon input parameter is nil. "}},
         false},
        {"nil geometry",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), horizon("H1"),
                                                                 qvl_SeismicGeometry3d(), property, out);
         },
         {"qvl_UserException", message, {"qvl_SeismicGeometry3d input parameter is nil. "}},
         false},
        {"a horizon as the model",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(over<qvl_EarthModel>("H1"), horizon("H1"),
                                                                 survey("G3"), property, out);
         },
         {"qvl_SystemException", message, {caught, message, "Input parameter qvl_EarthModel is nil in the " + place}},
         true},
        {"a fault as the horizon",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), over<qvl_Horizon>("F1"),
                                                                 survey("G3"), property, out);
         },
         {"qvl_SystemException", message, {caught, message, "Input parameter qvl_Horizon is nil in the " + place}},
         true},
        {"a line as the survey",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), horizon("H1"),
                                                                 over<qvl_SeismicGeometry3d>("line"), property, out);
         },
         {"qvl_SystemException",
          message,
          {caught, message, "Input parameter qvl_SeismicGeometry3d is nil in the " + place}},
         true},
        {"a factory of another kind",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("westModel"), horizon("H1"), survey("G3"),
                                                                 property, out);
         },
         {"qvl_SystemException", message, {caught, message, "Cannot find a NewHorizonGrid2dFactory in the " + place}},
         true},
        {"no factory",
         [&](qvl_ShapeProperty &out) {
             return qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("southModel"), horizon("H1"), survey("G3"),
                                                                 property, out);
         },
         {"qvl_SystemException",
          message,
          {"Caught a CosLifeCycle::NoFactory exception in qvl_HorizonGrid2d::createOnSeismicGeometry3d method. "}},
         true},
    };
    // out starts as "untouched" and must stay so: a failed creation never writes the output
    // property. gridFactory must never see the create call in any of these cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearJournal();
        qvl_ShapeProperty out;
        out.name = "untouched";
        EXPECT_EQ(c.failure, failureOf([&] { c.create(out); }));
        EXPECT_STREQ("untouched", out.name.value());
        if (!c.requests) {
            EXPECT_EQ(std::vector<std::string>{}, journal());
        }
        EXPECT_EQ(0U, received("gridFactory", "createOnSeismicGeometry3d").size());
    }

    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    // Now the create call itself fails on the server: the store exception surfaces as a system
    // error with reason and detail appended.
    injectException("gridFactory", "createOnSeismicGeometry3d", store);
    qvl_ShapeProperty out;
    const auto create = [&] {
        qvl_HorizonGrid2d::createOnSeismicGeometry3d(earthModel("EM"), horizon("H1"), survey("G3"), newProperty(), out);
    };
    EXPECT_EQ((Failure{"qvl_SystemException",
                       message,
                       {"Caught a EpDataStore::StoreException exception in the "
                        "qvl_HorizonGrid2d::createOnSeismicGeometry3d method. Store offline. Try later."}}),
              failureOf(create));
    // The second injection is armed without clearing the first. The expected user error shows that
    // the BadArgumentsException is the one raised.
    injectException("gridFactory", "createOnSeismicGeometry3d", EpTypes::BadArgumentsException("Refused. "));
    EXPECT_EQ((Failure{"qvl_UserException",
                       message,
                       {"Caught a EpTypes::BadArgumentsException exception in "
                        "qvl_HorizonGrid2d::createOnSeismicGeometry3d method. Refused. "}}),
              failureOf(create));
}

TEST_F(HorizonGrid2dTest, GridsAreListedInTheirProjectAndANilProjectIsRefusedInsideTheCatches)
{
    std::vector<const char *> names{"HG",      "depthGrid50", "feetGrid",     "indexGrid",
                                    "mapGrid", "timeGrid",    "zeroDatumGrid"};
    // The listing is expected in std::string order, so "HG" comes first: uppercase letters sort
    // before lowercase ones.
    std::sort(names.begin(), names.end(), [](const char *a, const char *b) { return std::string(a) < b; });
    EXPECT_EQ(idsOf(names), idsOf(qvl_HorizonGrid2d::getHorizonGrid2dsInProject(domainProject())));
    EXPECT_EQ(0U, qvl_HorizonGrid2d::getHorizonGrid2dsInProject(emptyProject()).size());

    control_->clearJournal();
    // Unlike the Horizon and GeologicFault listings, the nil check here sits inside the catch. The
    // user exception is caught and rewrapped, so the trace starts with the caught line and repeats
    // message before the nil-parameter text, and nothing is sent.
    const char *message = "Couldn't return any HorizonGrid2d objects for given project. ";
    EXPECT_EQ((Failure{"qvl_UserException",
                       message,
                       {"Caught an qvl_UserException exception in the qvl_HorizonGrid2d::getHorizonGrid2dsInProject "
                        "method. ",
                        message, "qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_HorizonGrid2d::getHorizonGrid2dsInProject(qvl_Project()); }));
    EXPECT_EQ(std::vector<std::string>{}, journal());
}

TEST_F(HorizonGrid2dTest, PatchNamesAndPickReferencesRoundTrip)
{
    qvl_HorizonGrid2d grid = horizonGrid("depthGrid50");
    // The patch name round-trips: the new text is sent as patchName and read back.
    EXPECT_STREQ("patch depthGrid50", grid.getPatchName().value());
    grid.setPatchName("north flank");
    EXPECT_EQ("north flank", sent("depthGrid50", "setPatchName", "patchName"));
    EXPECT_STREQ("north flank", grid.getPatchName().value());

    // The depth property's stored pick reference is trough.
    EXPECT_EQ(QVL_TROUGH_PICK_REF, grid.getPickReference("depth"));
    // The names are indexed by enum value, so 6 and 7 both send "UNKNOWN_PICK_REF". Reading back
    // gives min(reference, 6); for example, setting 7 sends UNKNOWN and reads back as 6.
    const char *names[] = {"PEAK_PICK_REF",
                           "TROUGH_PICK_REF",
                           "CROSSING_POS_OVER_NEG_PICK_REF",
                           "CROSSING_NEG_OVER_POS_PICK_REF",
                           "CROSSING_UNSPECIFIED_PICK_REF",
                           "VARYING_PICK_REF",
                           "UNKNOWN_PICK_REF",
                           "UNKNOWN_PICK_REF"};
    for (int reference = 0; reference <= 7; ++reference) {
        SCOPED_TRACE(reference);
        // Clearing the journal per iteration makes sent() see only this iteration's
        // setPickReference.
        control_->clearJournal();
        grid.setPickReference("the text", static_cast<qvl_HorizonPickReference>(reference));
        EXPECT_EQ(names[reference], sent("depthGrid50", "setPickReference", "pickReference"));
        EXPECT_EQ("the text", sent("depthGrid50", "setPickReference", "property"));
        EXPECT_EQ(std::min(reference, 6), static_cast<int>(grid.getPickReference("depth")));
    }
}

TEST_F(HorizonGrid2dTest, TheGridBehindIsTheSameObjectOrNil)
{
    // The grid behind depthGrid50 is 1 by 3. Reading its two sizes costs two getDimension
    // requests, so the sizes are not cached.
    const qvl_Grid2dShape shape = horizonGrid("depthGrid50").getGrid2dShape();
    EXPECT_EQ(1U, shape.getNumRows());
    EXPECT_EQ(3U, shape.getNumColumns());
    EXPECT_EQ(2U, received("depthGrid50", "getDimension").size());
    // EM wrapped as a horizon grid gives a nil shape instead of throwing.
    EXPECT_TRUE(over<qvl_HorizonGrid2d>("EM").getGrid2dShape().isNil());

    qvl_Array<qvl_Entity> mixed(2);
    mixed.set(0, entity("zeroDatumGrid"));
    mixed.set(1, entity("EM"));
    // Narrowing the array keeps zeroDatumGrid and drops EM.
    EXPECT_EQ(idsOf({"zeroDatumGrid"}), idsOf(qvl_HorizonGrid2d::narrow(mixed, false)));
}

TEST_F(HorizonGrid2dTest, DepthsConvertAgainstTheSurveysDatumAndBack)
{
    // hgt0 50 in the map system's own metres: D = 50.
    qvl_cppUtil::DataArray2d depths = read("depthGrid50", "depth", DATA_TYPE_DOUBLE);
    // A datum D gives the map depth D - z, and the null value is skipped. Here 50 - 1000 = -950
    // and 50 - 1500 = -1450, while -999.25 stays.
    EXPECT_EQ((std::vector<double>{1000.0, -999.25, 1500.0}), valuesOf(depths));
    const qvl_HorizonGrid2d grid = horizonGrid("depthGrid50");
    control_->clearJournal();
    EXPECT_TRUE(grid.convertZsToMapDepth(depths, "depth"));
    EXPECT_EQ((std::vector<double>{-950.0, -999.25, -1450.0}), valuesOf(depths));
    // Converting the datum to the system's metres costs exactly one conversionTo request on the
    // metre unit.
    EXPECT_EQ(1U, received("metre", "conversionTo").size());
    // The map z = D - z is its own inverse: 50 - (-950) = 1000. So converting back restores the
    // stored values.
    EXPECT_TRUE(grid.convertMapDepthToZs(depths, "depth"));
    EXPECT_EQ((std::vector<double>{1000.0, -999.25, 1500.0}), valuesOf(depths));

    // Floats, the property typed "depth"; and "DEPTH" counts too.
    qvl_cppUtil::DataArray2d floats = read("depthGrid50", "depthFloat", DATA_TYPE_FLOAT);
    EXPECT_TRUE(grid.convertZsToMapDepth(floats, "depthFloat"));
    EXPECT_EQ(DATA_TYPE_FLOAT, floats.dataType());
    // The values stay floats. The middle value is not this property's null, so it converts as
    // well.
    EXPECT_EQ((std::vector<double>{-950.0, -1200.0, -1450.0}), valuesOf(floats));
    qvl_cppUtil::DataArray2d upper = read("depthGrid50", "depthUpper", DATA_TYPE_DOUBLE);
    EXPECT_TRUE(grid.convertMapDepthToZs(upper, "depthUpper"));
    EXPECT_EQ((std::vector<double>{-950.0, -1200.0, -1450.0}), valuesOf(upper));

    // A datum of 0 costs no unit request; 100 ft are 30.48 m; a system of
    // another kind has none.
    const struct {
        const char *grid;
        std::vector<double> converted;
        std::size_t unitRequests;
    } datums[] = {
        {"zeroDatumGrid", {-1000.0, -999.25, -1500.0}, 0},
        {"feetGrid", {0.3048 * 100 - 1000.0, -999.25, 0.3048 * 100 - 1500.0}, 1},
        {"indexGrid", {-1000.0, -999.25, -1500.0}, 0},
    };
    for (const auto &d : datums) {
        SCOPED_TRACE(d.grid);
        qvl_cppUtil::DataArray2d values = read(d.grid, "depth", DATA_TYPE_DOUBLE);
        control_->clearJournal();
        EXPECT_TRUE(horizonGrid(d.grid).convertZsToMapDepth(values, "depth"));
        const std::vector<double> converted = valuesOf(values);
        ASSERT_EQ(3U, converted.size());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(d.converted[i], converted[i], 1e-9) << i;
        // Counting both units makes the check hold whichever unit the request is sent to.
        EXPECT_EQ(d.unitRequests, received("foot", "conversionTo").size() + received("metre", "conversionTo").size());
    }
}

TEST_F(HorizonGrid2dTest, GridsThatNeedNoConversionLeaveTheValuesUntouched)
{
    const struct {
        const char *grid;
        const char *property;
    } cases[] = {{"timeGrid", "depth"}, {"mapGrid", "depth"}, {"depthGrid50", "amplitude"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.property);
        qvl_cppUtil::DataArray2d values = read(c.grid, c.property, DATA_TYPE_DOUBLE);
        const std::vector<double> before = valuesOf(values);
        // A time grid, a map grid and a non-depth property all make both directions return false
        // and leave the values as they were.
        EXPECT_FALSE(horizonGrid(c.grid).convertZsToMapDepth(values, c.property));
        EXPECT_FALSE(horizonGrid(c.grid).convertMapDepthToZs(values, c.property));
        EXPECT_EQ(before, valuesOf(values));
    }
}

TEST_F(HorizonGrid2dTest, ANullValueOfAnotherTypeThanTheArrayIsRefusedUnderOneMessage)
{
    const qvl_HorizonGrid2d grid = horizonGrid("depthGrid50");
    // Both directions go through convertZs and report under the same "convertMapDepthToZs"
    // message.
    const Failure mismatch{"qvl_UserException",
                           "Couldn't convertMapDepthToZs in HorizonGrid2d object. ",
                           {"Caught an qvl_UserException exception in the qvl_HorizonGrid2d::convertZs method. ",
                            "The null value and DataSequence data types do not match"}};
    qvl_cppUtil::DataArray2d doubles = read("depthGrid50", "depth", DATA_TYPE_DOUBLE);
    qvl_cppUtil::DataArray2d ints = read("depthGrid50", "depth", DATA_TYPE_INT);
    // Doubles against depthFloat's float null value mismatch, and ints against depth's double null
    // value mismatch as well.
    EXPECT_EQ(mismatch, failureOf([&] { grid.convertZsToMapDepth(doubles, "depthFloat"); }));
    EXPECT_EQ(mismatch, failureOf([&] { grid.convertMapDepthToZs(doubles, "depthFloat"); }));
    EXPECT_EQ(mismatch, failureOf([&] { grid.convertZsToMapDepth(ints, "depth"); }));
    // The refused conversions left the doubles unchanged.
    EXPECT_EQ((std::vector<double>{1000.0, -999.25, 1500.0}), valuesOf(doubles));
}

TEST_F(HorizonGrid2dTest, EveryMemberFailsWithItsOwnTexts)
{
    qvl_HorizonGrid2d grid = horizonGrid("depthGrid50");
    qvl_cppUtil::DataArray2d values = read("depthGrid50", "depth", DATA_TYPE_DOUBLE);
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    // method is the name in the trace, and operation is the remote call that gets the injection.
    // badArguments says whether that call lets a BadArgumentsException through as a user error;
    // otherwise it surfaces as an unknown CORBA::Exception system error.
    const struct {
        const char *method;
        const char *operation;
        std::function<void()> call;
        const char *message;
        bool badArguments;
    } cases[] = {
        {"getPatchName", "getPatchName", [&] { grid.getPatchName(); },
         "Couldn't getPatchName in HorizonGrid2d objects. ", false},
        {"setPatchName", "setPatchName", [&] { grid.setPatchName("x"); },
         "Couldn't setPatchName in HorizonGrid2d objects. ", false},
        {"getPickReference", "getPickReference", [&] { grid.getPickReference("depth"); },
         "Couldn't getPickReference from HorizonGrid2d objects. ", true},
        {"setPickReference", "setPickReference", [&] { grid.setPickReference("depth", QVL_PEAK_PICK_REF); },
         "Couldn't setPickReference in HorizonGrid2d objects. ", true},
        {"convertZs", "getShapeProperty", [&] { grid.convertZsToMapDepth(values, "depth"); },
         "Couldn't convertMapDepthToZs in HorizonGrid2d object. ", true},
        {"convertZs", "getPrimaryDomain", [&] { grid.convertMapDepthToZs(values, "depth"); },
         "Couldn't convertMapDepthToZs in HorizonGrid2d object. ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        const std::string location = std::string("qvl_HorizonGrid2d::") + c.method + " method. ";
        control_->clearInjections();
        injectException("depthGrid50", c.operation, store);
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {"Caught a EpDataStore::StoreException exception in the " + location +
                            "Store offline. Try later."}}),
                  failureOf(c.call));
        control_->clearInjections();
        injectException("depthGrid50", c.operation, EpTypes::BadArgumentsException("Refused. "));
        const Failure refused{"qvl_UserException",
                              c.message,
                              {"Caught a EpTypes::BadArgumentsException exception in " + location + "Refused. "}};
        const Failure unknown{
            "qvl_SystemException", c.message, {"Caught a CORBA::Exception exception in the " + location}};
        EXPECT_EQ(c.badArguments ? refused : unknown, failureOf(c.call));
    }
    control_->clearInjections();
    // None of the failed conversions touched the values.
    EXPECT_EQ((std::vector<double>{1000.0, -999.25, 1500.0}), valuesOf(values));
    // Comparing with a nil grid throws. Only the message and the first trace line are checked.
    const Failure compared = failureOf([&] { (void)(grid == qvl_HorizonGrid2d()); });
    EXPECT_EQ("Could not compare this HorizonGrid2d with given HorizonGrid2d. ", compared.message);
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_HorizonGrid2d::operator== method. ",
              compared.trace.at(0));
}

} // namespace
