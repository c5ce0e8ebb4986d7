// Feature representations end to end: their values, the origins they read
// back, the horizon-grid factory's property types, and every failure text.
#include "tests/support/InterpretationTest.h"

#include <qvl/qvl_SeismicGeometry.h>

#include <EpDataStore.hh>
#include <EpiSeismic.hh>

#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Every test uses the inherited helpers to wrap fixture objects by name, inject replies or
// exceptions into the testbed, and read its request journal.
class RepresentationTest : public qvl_test::InterpretationTest {};

TEST_F(RepresentationTest, ReadsItsDomainModelAndFeature)
{
    EXPECT_EQ(QVL_DEPTH_INTERP_DOMAIN, representation("HG").getPrimaryDomain());
    EXPECT_EQ(QVL_TIME_INTERP_DOMAIN, representation("FPS").getPrimaryDomain());
    // One representation for each domain value, the unspecified one included.
    EXPECT_EQ(QVL_UNSPECIFIED_INTERP_DOMAIN, representation("FPS2").getPrimaryDomain());

    const qvl_FeatureRepresentation sticks = representation("FPS");
    EXPECT_TRUE(sticks.getEarthModel() == earthModel("EM"));
    const qvl_Feature represented = sticks.getFeature();
    EXPECT_TRUE(represented == feature("F1"));
    // The feature comes back through the representation's own wrapper and still narrows to a
    // geologic fault.
    EXPECT_FALSE(qvl_GeologicFault::narrow(represented, false).isNil());

    // Without them, nil wrappers.
    EXPECT_TRUE(representation("bareSet").getEarthModel().isNil());
    // The same nil result comes from both attributes of a representation whose model and feature
    // are absent.
    EXPECT_TRUE(representation("bareSet").getFeature().isNil());
    // The representation reports the same types, in the same order, that the horizon-grid factory
    // gives below.
    EXPECT_EQ((std::vector<std::string>{"Depth", "Amplitude"}),
              textsOf(representation("HG").supportedShapePropertyTypes()));
}

TEST_F(RepresentationTest, GridsAndPolylineSetsAreRepresentations)
{
    // Narrowing with false gives nil on a mismatch, as H1 shows; with true, as for EM, it raises a
    // system exception that carries the nil text.
    EXPECT_FALSE(qvl_FeatureRepresentation::narrow(entity("HG"), false).isNil());
    EXPECT_FALSE(qvl_FeatureRepresentation::narrow(entity("FPS"), false).isNil());
    EXPECT_TRUE(qvl_FeatureRepresentation::narrow(entity("H1"), false).isNil());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a FeatureRepresentation object. ",
                       {"Caught an qvl_SystemException exception in the qvl_FeatureRepresentation::narrow method. ",
                        "The EpiInterpretation::FeatureRepresentation came back NULL. "}}),
              failureOf([] { qvl_FeatureRepresentation::narrow(entity("EM"), true); }));
    // Narrowing an entity that is a representation gives a wrapper equal to the one built
    // directly.
    EXPECT_TRUE(representation("FPS") == qvl_FeatureRepresentation::narrow(entity("FPS"), true));
    EXPECT_TRUE(representation("FPS") < representation("FPS2"));
}

TEST_F(RepresentationTest, OriginsReadBackGeometriesByKeyAndValuesAsText)
{
    // The grid was picked on the survey and the line, along "Inline" at
    // 20250614: the index reads back in its exact digits.
    EXPECT_EQ((Pairs{{"SeismicGeometry", kSurveyKey},
                     {"SeismicGeometry", kLineKey},
                     {"AxisName", "Inline"},
                     {"AxisIndex", "20250614"}}),
              pairsOf(representation("HG").getOrigins()));
    // The set was picked on the survey alone, and FPS2 on nothing, so its pairs are empty.
    EXPECT_EQ((Pairs{{"SeismicGeometry", kSurveyKey}}), pairsOf(representation("FPS").getOrigins()));
    EXPECT_EQ(Pairs{}, pairsOf(representation("FPS2").getOrigins()));
}

// Each case injects a hand-built reply with a single AxisIndex property and checks the text the
// wrapper makes of its value.
TEST_F(RepresentationTest, OriginValuesOfOtherTypesReadAsTheirTexts)
{
    struct Case {
        const char *name;
        std::function<void(CORBA::Any &)> put;
        std::string text;
    };
    // Doubles are written as OriginTextTest's numberText shows: 1.0 / 3.0 is cut to six
    // significant digits, giving "0.333333".
    const Case cases[] = {
        {"a string", [](CORBA::Any &value) { value <<= "Crossline"; }, "Crossline"},
        {"an integral double", [](CORBA::Any &value) { value <<= 12.0; }, "12"},
        {"a negative integral double", [](CORBA::Any &value) { value <<= -3.0; }, "-3"},
        {"a fraction", [](CORBA::Any &value) { value <<= 12.5; }, "12.5"},
        {"a long fraction", [](CORBA::Any &value) { value <<= 1.0 / 3.0; }, "0.333333"},
        {"a huge double", [](CORBA::Any &value) { value <<= 1e300; }, "1e+300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CosPropertyService::Properties properties(1);
        properties.length(1);
        properties[0].property_name = "AxisIndex";
        c.put(properties[0].property_value);
        CORBA::Any reply;
        reply <<= properties;
        // Clearing first leaves only this case's reply in place for the getOrigins call.
        control_->clearInjections();
        control_->injectReply("FPS", "getOrigins", reply, 1);
        EXPECT_EQ((Pairs{{"AxisIndex", c.text}}), pairsOf(representation("FPS").getOrigins()));
    }

    // A value that is neither a geometry, a number nor a text fails the call.
    CosPropertyService::Properties properties(1);
    properties.length(1);
    properties[0].property_name = "AxisIndex";
    // A CORBA::Long is not among the accepted kinds, even though it is a number, so the conversion
    // to text fails.
    properties[0].property_value <<= static_cast<CORBA::Long>(7);
    CORBA::Any reply;
    reply <<= properties;
    control_->injectReply("FPS", "getOrigins", reply, 1);
    const Failure failure = failureOf([] { representation("FPS").getOrigins(); });
    EXPECT_EQ("Could not getOrigins from FeatureRepresentation. ", failure.message);
    // Only the first two trace entries are checked, and this guard keeps trace[1] in range.
    ASSERT_LE(2U, failure.trace.size());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_FeatureRepresentation::getOrigins method. ",
              failure.trace[0]);
    EXPECT_EQ("Could not convert given any to a qvl_String. ", failure.trace[1]);
}

TEST_F(RepresentationTest, TheSurveysAmongItsOriginsLeaveOtherGeometriesOut)
{
    // The grid was picked on the survey and on a 2-D line.
    const qvl_Array<qvl_SeismicGeometry3d> surveys =
        qvl_InterpretationTypes::getSeismicGeometry3dOrigins(representation("HG"));
    // Of the grid's two geometry origins only the survey is kept, yet both keys are resolved
    // through the domain session, one lookup each.
    ASSERT_EQ(1U, surveys.size());
    EXPECT_TRUE((surveys[0] == fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey")));
    EXPECT_EQ(2U, requests("domainSession", "dataKeyToObject"));

    // A set whose segments name the survey, but not its own origin, has it
    // once.
    EXPECT_EQ(1U, qvl_InterpretationTypes::getSeismicGeometry3dOrigins(representation("FPS")).size());
    // A set with no origins gives no surveys.
    EXPECT_EQ(0U, qvl_InterpretationTypes::getSeismicGeometry3dOrigins(representation("FPS2")).size());

    // The journal is cleared so that any request made by the nil representation would show. None
    // is made, and the result is empty.
    control_->clearJournal();
    EXPECT_EQ(0U, qvl_InterpretationTypes::getSeismicGeometry3dOrigins(qvl_FeatureRepresentation()).size());
    EXPECT_TRUE(journal().empty());
}

TEST_F(RepresentationTest, ItsPropertiesAreItsShapesProperties)
{
    // The one property is the grid shape's own: its name, type, unit acronym, data type and null
    // value all come from the shape.
    const qvl_Array<qvl_ShapeProperty> properties = representation("HG").getRepresentationProperties();
    ASSERT_EQ(1U, properties.size());
    EXPECT_STREQ("depth", properties[0].name.value());
    EXPECT_STREQ("Depth", properties[0].type.value());
    EXPECT_STREQ("m", properties[0].dataUnit.getAcronym().value());
    EXPECT_EQ(DATA_TYPE_DOUBLE, properties[0].dataType);
    EXPECT_EQ(-999.25, properties[0].nullValue);
    // A set with no shape properties gives an empty array, not a failure.
    EXPECT_EQ(0U, representation("FPS2").getRepresentationProperties().size());
}

TEST_F(RepresentationTest, TheHorizonGridFactorysPropertyTypes)
{
    EXPECT_EQ((std::vector<std::string>{"Depth", "Amplitude"}),
              textsOf(qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(domainProject())));
    // One request to the project's grid factory; a factory of another kind yields no types rather
    // than a failure.
    EXPECT_EQ(1U, requests("gridFactory", "supportedShapePropertyTypes"));
    // A factory of another kind: none.
    EXPECT_EQ(0U, qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(project("westProject")).size());
}

TEST_F(RepresentationTest, TheHorizonGridFactorysFailures)
{
    // The exception's reason and detail end up together in the trace entry as "Store offline. Try
    // later.". It is injected once, before the cases.
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    injectException("gridFactory", "supportedShapePropertyTypes", store);
    struct Case {
        const char *name;
        std::function<void()> call;
        Failure expected;
    };
    // Every case shares the message and differs in kind and trace. A nil project is a user error
    // with no catch entry, a missing factory surfaces as a CORBA::Exception, and a store refusal
    // appends its reason and detail.
    const Case cases[] = {
        {"nil project",
         [] { qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(qvl_Project()); },
         {"qvl_UserException",
          "Could not get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. ",
          {"qvl_Project input parameter is nil. "}}},
        {"no factory",
         [this] { qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(emptyProject()); },
         {"qvl_SystemException",
          "Could not get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. ",
          {"Caught a CORBA::Exception exception in the "
           "qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes. "}}},
        {"store failure",
         [this] { qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(domainProject()); },
         {"qvl_SystemException",
          "Could not get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. ",
          {"Caught an EpDataStore::StoreException exception in the "
           "qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes. Store offline. Try later."}}},
        {"a project wrapper over no project",
         [] {
             // An earth-model reference wrapped as a project holds no Project reference. It is
             // refused with the repository id in the text.
             qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(
                 fixtureObject<qvl_Project, EpiInterpretation::EarthModel>("EM"));
         },
         {"qvl_SystemException",
          "Could not get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. ",
          {"Caught an qvl_SystemException exception in the "
           "qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes. ",
           "qvl_Project holds no IDL:qvl.org/EpiProject/Project:1.0 reference."}}},
    };
    // Each case names its trace so that a mismatch shows which failure differs.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }
}

TEST_F(RepresentationTest, EveryMemberFailsWithItsOwnTexts)
{
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    const qvl_FeatureRepresentation grid = representation("HG");
    struct Case {
        const char *operation;
        std::function<void()> call;
        const char *message;
        const char *method;
        // The field records whether the operation declares the store exception, which decides the
        // text of the trace entry.
        bool declared;
    };
    const Case cases[] = {
        {"getPrimaryDomain", [&] { grid.getPrimaryDomain(); },
         "Could not getPrimaryDomain from FeatureRepresentation. ", "getPrimaryDomain", true},
        {"getOrigins", [&] { grid.getOrigins(); }, "Could not getOrigins from FeatureRepresentation. ", "getOrigins",
         true},
        {"supportedShapePropertyTypes", [&] { grid.supportedShapePropertyTypes(); },
         "Could not supportedShapePropertyTypes from FeatureRepresentation. ", "supportedShapePropertyTypes", true},
        {"getRepresentationProperties", [&] { grid.getRepresentationProperties(); },
         "Could not getRepresentationProperties from FeatureRepresentation. ", "getRepresentationProperties", true},
        // The attributes declare no exception: the ORB reports it unknown.
        {"_get_theModel", [&] { grid.getEarthModel(); }, "Could not getEarthModel from FeatureRepresentation. ",
         "getEarthModel", false},
        {"_get_theFeature", [&] { grid.getFeature(); }, "Could not getFeature from FeatureRepresentation. ",
         "getFeature", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // Clearing first means only this operation raises, and the previous case's injection does
        // not carry over.
        control_->clearInjections();
        injectException("HG", c.operation, store);
        // Two examples. For getOrigins the entry is "Caught an EpDataStore::StoreException
        // exception in the qvl_FeatureRepresentation::getOrigins method. Store offline. Try
        // later.". For getEarthModel it is "Caught a CORBA::Exception exception in the
        // qvl_FeatureRepresentation::getEarthModel method. ", with no detail. The injection names
        // the IDL attribute, _get_theModel, while the text names the wrapper's method.
        const std::string location = std::string("qvl_FeatureRepresentation::") + c.method + " method. ";
        const std::string entry = c.declared ? "Caught an EpDataStore::StoreException exception in the " + location +
                                                   "Store offline. Try later."
                                             : "Caught a CORBA::Exception exception in the " + location;
        EXPECT_EQ((Failure{"qvl_SystemException", c.message, {entry}}), failureOf(c.call));
    }
}

} // namespace
