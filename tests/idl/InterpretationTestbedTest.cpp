// The EpiInterpretation stubs against the testbed's earth model, features,
// horizon grid, fault polyline sets and factories
// (interpretation_fixture.json): one round trip per operation, narrowing,
// how exceptions arrive, what each request carries and what the replies
// hold, and where omniORB is stricter than the old ORB.
#include <CosLifeCycle.hh>
#include <CosQuery.hh>
#include <CosPropertyService.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpServer.hh>
#include <EpSession.hh>
#include <EpShape.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiInterpretation.hh>
#include <EpiProject.hh>
#include <EpiSeismic.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace interpretation_testbed_test {

namespace ei = EpiInterpretation;

// The coordinate system handed to the segment operations. The default is what addSegments journals
// as "own". "otherCs" is refused by the servant with NoKnownTransformException, as one of the
// exception cases shows.
EpCoordinateService::System_var system(const char *name = "localDepth")
{
    return served<EpCoordinateService::System>(name);
}

// An origin as the wrappers send one: any of the three properties.
CosPropertyService::Properties origin(const char *geometry, const char *axisName = nullptr, double axisIndex = -1.0)
{
    // Properties are appended in a fixed order: the geometry, then the axis name, then the axis
    // index. The journal text and the propertyNames checks depend on that order.
    CosPropertyService::Properties result;
    // Grows the list by one and fills the new last slot, so each call keeps the earlier entries in
    // place.
    const auto add = [&](const char *name, const CORBA::Any &value) {
        const CORBA::ULong at = result.length();
        result.length(at + 1);
        result[at].property_name = name;
        result[at].property_value = value;
    };
    // A null geometry omits the property. origin(nullptr, "Crossline") therefore builds a
    // one-property list holding only AxisName.
    if (geometry) {
        CORBA::Any value;
        // The geometry travels as an object reference inside the any.
        value <<= served<EpiSeismic::SeismicGeometry>(geometry)._retn();
        add("SeismicGeometry", value);
    }
    if (axisName) {
        CORBA::Any value;
        // The axis name is inserted as a string.
        value <<= axisName;
        add("AxisName", value);
    }
    // A negative index means "absent", which is why the default is -1.0. An index of 0.0 is still
    // sent. Example: origin("G3", "Inline", 120.0) gives all three properties.
    if (axisIndex >= 0.0) {
        CORBA::Any value;
        // The index is inserted as a double. The testbed journals 121.0 as "121".
        value <<= axisIndex;
        add("AxisIndex", value);
    }
    return result;
}

// The names of a property list, in order.
Names propertyNames(const CosPropertyService::Properties &properties)
{
    // Returns an empty Names for an empty list.
    Names names;
    for (CORBA::ULong i = 0; i < properties.length(); ++i)
        names.emplace_back(properties[i].property_name.in());
    return names;
}

template <class Sequence>
Names idsOf(const Sequence &segments)
{
    // Works for any sequence whose elements have a polyline.id, which here means FaultSegmentSeq.
    Names ids;
    for (CORBA::ULong i = 0; i < segments.length(); ++i)
        ids.emplace_back(segments[i].polyline.id.in());
    return ids;
}

// Builds a shape property with the given name and type "Depth". "Depth" is also the first of the
// types HG answers for supportedShapePropertyTypes.
EpShape::ShapeProperty shapeProperty(const char *name)
{
    EpShape::ShapeProperty property;
    property.name = name;
    property.type = "Depth";
    // Setting the union's double branch also sets its discriminator to that branch.
    property.nullValue.doubleValue(-999.25);
    property.color = EpTypes::Color{1, 2, 3};
    return property;
}

// Creates a grid on gridFactory from EM, H1, a "depth2" property and G3. created.out() releases
// whatever the _var held before the call starts, and the reply then fills it. The out-parameter
// test depends on exactly this.
ei::HorizonGrid2d_ptr createGrid(EpShape::ShapeProperty_var &created)
{
    return served<ei::NewHorizonGrid2dFactory>("gridFactory")
        ->createOnSeismicGeometry3d(served<ei::EarthModel>("EM"), served<ei::Horizon>("H1"), shapeProperty("depth2"),
                                    served<EpiSeismic::SeismicGeometry3d>("G3"), created.out());
}

// ---- One round trip per operation ----

template <class Sequence>
CORBA::ULong lengthOf(Sequence *sequence)
{
    // Takes ownership of a sequence a stub returned, reads its length and deletes it. A round-trip
    // lambda can then check a count in one expression without holding a _var.
    const CORBA::ULong length = sequence->length();
    delete sequence;
    return length;
}

// Each row holds a case name, the fixture name of the target, the operation as the servant sees
// it, and a lambda making one call. Attribute reads appear as _get_ plus the attribute's name. The
// same rows drive the exception test near the end, which injects into each target/operation pair.
// A wrong operation name would therefore leave the injection unused.
const RoundTrip roundTrips[] = {
    {"EarthModelGetDescription", "EM", "getDescription",
     [] {
         EXPECT_STREQ("Depth model of the northern block",
                      CORBA::String_var(served<ei::EarthModel>("EM")->getDescription()).in());
     }},
    {"EarthModelGetName", "EM", "getName",
     [] { EXPECT_STREQ("North sea model", CORBA::String_var(served<ei::EarthModel>("EM")->getName()).in()); }},
    {"EarthModelGetProjectName", "EM", "getProjectName",
     [] { EXPECT_STREQ("P", CORBA::String_var(served<ei::EarthModel>("EM")->getProjectName()).in()); }},
    {"EarthModelGetProject", "EM", "getProject",
     [] {
         EpiProject::Project_var project = served<ei::EarthModel>("EM")->getProject();
         EXPECT_TRUE(project->_is_equivalent(served<EpiProject::Project>("P").in()));
     }},
    {"EarthModelGetPrimaryDomain", "EM", "getPrimaryDomain",
     [] { EXPECT_EQ(ei::DEPTH_INTERP_DOMAIN, served<ei::EarthModel>("EM")->getPrimaryDomain()); }},
    {"EarthModelGetFeatures", "EM", "getFeatures",
     [] { EXPECT_EQ(2u, lengthOf(served<ei::EarthModel>("EM")->getFeatures("Horizon"))); }},
    {"EarthModelGetFeatureRepresentations", "EM", "getFeatureRepresentations",
     [] { EXPECT_EQ(1u, lengthOf(served<ei::EarthModel>("EM")->getFeatureRepresentations("GeologicFault"))); }},
    {"EarthModelGetRepresentationsByFeature", "EM", "getRepresentationsByFeature",
     [] {
         EXPECT_EQ(1u, lengthOf(served<ei::EarthModel>("EM")->getRepresentationsByFeature(served<ei::Feature>("H1"))));
     }},
    {"EarthModelGetAllRepresentations", "EM", "getAllRepresentations",
     [] { EXPECT_EQ(2u, lengthOf(served<ei::EarthModel>("EM")->getAllRepresentations())); }},
    {"EarthModelGetRepresentationsByOrigin", "EM", "getRepresentationsByOrigin",
     [] {
         // A geometry-only origin matches both of EM's representations picked on G3.
         EXPECT_EQ(2u, lengthOf(served<ei::EarthModel>("EM")->getRepresentationsByOrigin("Feature", origin("G3"))));
     }},
    {"FeatureKind", "plainFeature", "_get_kind",
     [] { EXPECT_STREQ("Feature", CORBA::String_var(served<ei::Feature>("plainFeature")->kind()).in()); }},
    {"FeatureGetName", "plainFeature", "getName",
     [] { EXPECT_STREQ("Marker", CORBA::String_var(served<ei::Feature>("plainFeature")->getName()).in()); }},
    {"FeatureSetName", "plainFeature", "setName", [] { served<ei::Feature>("plainFeature")->setName("Marker 2"); }},
    {"FeatureGetColor", "F1", "getColor", [] { EXPECT_EQ(200, served<ei::Feature>("F1")->getColor().red); }},
    {"FeatureSetColor", "F1", "setColor",
     [] {
         served<ei::Feature>("F1")->setColor(EpTypes::Color{1, 2, 3});
     }},
    {"FeatureGetProjectName", "F1", "getProjectName",
     [] { EXPECT_STREQ("P", CORBA::String_var(served<ei::Feature>("F1")->getProjectName()).in()); }},
    {"FeatureGetProject", "F1", "getProject",
     [] { EXPECT_FALSE(CORBA::is_nil(EpiProject::Project_var(served<ei::Feature>("F1")->getProject()).in())); }},
    {"GeologicFeatureGetClassification", "GF", "getClassification",
     [] { EXPECT_STREQ("", CORBA::String_var(served<ei::GeologicFeature>("GF")->getClassification()).in()); }},
    {"GeologicFeatureSetClassification", "GF", "setClassification",
     [] { served<ei::GeologicFeature>("GF")->setClassification("Evaporite"); }},
    {"GeologicFeatureGetGeologicalAge", "GF", "getGeologicalAge",
     [] {
         // Preset to -1 so the check proves the reply overwrote the out value with GF's stored 0.
         CORBA::Float age = -1.0f;
         EpUnitOfMeasureService::Unit_var unit;
         // unit.out() hands over an empty holder. A nil reference comes back because GF has no
         // unit stored.
         served<ei::GeologicFeature>("GF")->getGeologicalAge(age, unit.out());
         EXPECT_EQ(0.0f, age);
         EXPECT_TRUE(CORBA::is_nil(unit.in()));
     }},
    {"GeologicFeatureSetGeologicalAge", "GF", "setGeologicalAge",
     [] {
         served<ei::GeologicFeature>("GF")->setGeologicalAge(250.0f, served<EpUnitOfMeasureService::Unit>("megaannum"));
     }},
    {"RepresentationTheFeature", "HG", "_get_theFeature",
     [] {
         ei::Feature_var feature = served<ei::FeatureRepresentation>("HG")->theFeature();
         EXPECT_TRUE(feature->_is_equivalent(served<ei::Feature>("H1").in()));
     }},
    {"RepresentationTheModel", "FPS", "_get_theModel",
     [] {
         ei::EarthModel_var model = served<ei::FeatureRepresentation>("FPS")->theModel();
         EXPECT_TRUE(model->_is_equivalent(served<ei::EarthModel>("EM").in()));
     }},
    {"RepresentationGetPrimaryDomain", "FPS", "getPrimaryDomain",
     [] { EXPECT_EQ(ei::TIME_INTERP_DOMAIN, served<ei::FeatureRepresentation>("FPS")->getPrimaryDomain()); }},
    {"RepresentationGetOrigins", "HG", "getOrigins",
     [] {
         // HG's origin list holds just the geometry it was picked on.
         CosPropertyService::Properties_var origins = served<ei::FeatureRepresentation>("HG")->getOrigins();
         EXPECT_EQ(Names{"SeismicGeometry"}, propertyNames(origins.in()));
     }},
    {"RepresentationGetRepresentationProperties", "HG", "getRepresentationProperties",
     [] {
         EpShape::ShapePropertySeq_var properties =
             served<ei::FeatureRepresentation>("HG")->getRepresentationProperties();
         // ASSERT stops the lambda before the index, so an empty reply cannot be read out of
         // range.
         ASSERT_EQ(1u, properties->length());
         EXPECT_STREQ("depth", properties[0].name.in());
     }},
    {"RepresentationSupportedShapePropertyTypes", "HG", "supportedShapePropertyTypes",
     [] {
         DosTypes::StringSeq_var types = served<ei::FeatureRepresentation>("HG")->supportedShapePropertyTypes();
         // texts turns the string sequence into Names so the whole list is compared in order.
         EXPECT_EQ((Names{"Depth", "Amplitude"}), texts(types.in()));
     }},
    {"HorizonGridGetPickReference", "HG", "getPickReference",
     [] { EXPECT_EQ(ei::PEAK_PICK_REF, served<ei::HorizonGrid2d>("HG")->getPickReference("depth")); }},
    {"HorizonGridSetPickReference", "HG", "setPickReference",
     [] { served<ei::HorizonGrid2d>("HG")->setPickReference("depth", ei::TROUGH_PICK_REF); }},
    {"HorizonGridGetPatchName", "HG", "getPatchName",
     [] { EXPECT_STREQ("main", CORBA::String_var(served<ei::HorizonGrid2d>("HG")->getPatchName()).in()); }},
    {"HorizonGridSetPatchName", "HG", "setPatchName", [] { served<ei::HorizonGrid2d>("HG")->setPatchName("east"); }},
    {"FaultSetGetSegmentOrigins", "FPS", "getSegmentOrigins",
     [] { EXPECT_EQ(2u, lengthOf(served<ei::FaultPolylineSet>("FPS")->getSegmentOrigins())); }},
    {"FaultSetGetSegmentOriginsByIds", "FPS", "getSegmentOriginsByIds",
     [] {
         // Asking for one id yields one origin list, whereas getSegmentOrigins answers both
         // segments.
         EXPECT_EQ(1u, lengthOf(served<ei::FaultPolylineSet>("FPS")->getSegmentOriginsByIds(
                           sequenceOf<EpShape::PolylineIdSeq>({"seg-2"}))));
     }},
    {"FaultSetGetSegments", "FPS", "getSegments",
     [] { EXPECT_EQ(2u, lengthOf(served<ei::FaultPolylineSet>("FPS")->getSegments(system()))); }},
    {"FaultSetGetSegmentsByIds", "FPS", "getSegmentsByIds",
     [] {
         EXPECT_EQ(1u, lengthOf(served<ei::FaultPolylineSet>("FPS")->getSegmentsByIds(
                           sequenceOf<EpShape::PolylineIdSeq>({"seg-1"}), system())));
     }},
    {"FaultSetGetSegmentsByOrigin", "FPS", "getSegmentsByOrigin",
     [] {
         // Matching on the axis name alone finds the one Crossline segment.
         EXPECT_EQ(1u, lengthOf(served<ei::FaultPolylineSet>("FPS")->getSegmentsByOrigin(origin(nullptr, "Crossline"),
                                                                                         system())));
     }},
    {"FaultSetAddSegments", "FPS", "addSegments",
     [] {
         // One polyline of two points with one empty origin. The reply carries one id per polyline
         // sent.
         EpTypes::PointSeqSeq vertices;
         vertices.length(1);
         vertices[0] = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{1, 1, 1}, EpTypes::Point{1, 2, 2}});
         ei::FaultSegmentOriginSeq origins;
         origins.length(1);
         EXPECT_EQ(1u, lengthOf(served<ei::FaultPolylineSet>("FPS")->addSegments(vertices, origins, system())));
     }},
    {"FaultSetUpdateSegments", "FPS", "updateSegments",
     [] {
         ei::FaultSegmentSeq segments;
         segments.length(1);
         // Only the id is filled. It is enough for the servant to find seg-1.
         segments[0].polyline.id = "seg-1";
         served<ei::FaultPolylineSet>("FPS")->updateSegments(segments, system());
     }},
    {"FaultSetReassignSegments", "FPS", "reassignSegments",
     [] {
         // Moving one id into FPS2 answers one id, the new one in FPS2.
         EXPECT_EQ(1u, lengthOf(served<ei::FaultPolylineSet>("FPS")->reassignSegments(
                           sequenceOf<EpShape::PolylineIdSeq>({"seg-2"}), served<ei::FaultPolylineSet>("FPS2"))));
     }},
    {"NewHorizonFactory", "horizonFactory", "createHorizon",
     [] {
         ei::Horizon_var horizon = served<ei::NewHorizonFactory>("horizonFactory")
                                       ->createHorizon("Base chalk", served<EpSession::Session>("session"));
         // For this name the factory answers the fixture's existing H2, which the equivalence
         // check confirms.
         EXPECT_TRUE(horizon->_is_equivalent(served<ei::Horizon>("H2").in()));
     }},
    {"NewGeologicFaultFactory", "faultFactory", "createGeologicFault",
     [] {
         ei::GeologicFault_var fault = served<ei::NewGeologicFaultFactory>("faultFactory")
                                           ->createGeologicFault("Main fault", served<EpSession::Session>("session"));
         EXPECT_FALSE(CORBA::is_nil(fault.in()));
     }},
    {"NewHorizonGrid2dFactoryCreate", "gridFactory", "createOnSeismicGeometry3d",
     [] {
         EpShape::ShapeProperty_var created;
         ei::HorizonGrid2d_var grid = createGrid(created);
         EXPECT_FALSE(CORBA::is_nil(grid.in()));
     }},
    {"NewHorizonGrid2dFactoryTypes", "gridFactory", "supportedShapePropertyTypes",
     [] {
         // The grid factory answers an empty list, unlike HG's two types.
         EXPECT_EQ(0u, lengthOf(served<ei::NewHorizonGrid2dFactory>("gridFactory")->supportedShapePropertyTypes()));
     }},
    {"NewFaultPolylineSetFactory", "faultSetFactory", "createFaultPolylineSet",
     [] {
         ei::FaultPolylineSet_var set =
             served<ei::NewFaultPolylineSetFactory>("faultSetFactory")
                 ->createFaultPolylineSet(served<ei::EarthModel>("EM"), served<ei::GeologicFault>("F1"));
         EXPECT_TRUE(set->_is_equivalent(served<ei::FaultPolylineSet>("FPS2").in()));
     }},
};

// The suite is parameterised by RoundTrip rows. Every TEST_P of the suite runs for each row,
// including the exception test near the end.
class InterpretationRoundTripTest : public RoundTripTest {};

TEST_P(InterpretationRoundTripTest, ReachesTheServantAndComesBack)
{
    reachesTheServantAndComesBack();
}

// caseName gives each instance a readable name instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(EveryServedOperation, InterpretationRoundTripTest, testing::ValuesIn(roundTrips),
                         caseName<RoundTrip>);

// ---- Values ----

class InterpretationTestbedTest : public IdlTest {
protected:
    // The fixture names of the objects a sequence of references holds.
    template <class Sequence>
    Names namesOf(const Sequence &references)
    {
        // For each reference, asks the control for every candidate and compares. A reference that
        // matches none is reported as "other", so an unexpected object still fails visibly. An
        // empty sequence gives an empty Names.
        Names names;
        for (CORBA::ULong i = 0; i < references.length(); ++i) {
            std::string name = "other";
            // The loop does not break, so the last equivalent candidate wins. The candidates are
            // distinct objects, so at most one matches.
            for (const char *candidate : {"EM", "H1", "H2", "F1", "HG", "FPS", "FPS2"}) {
                CORBA::Object_var object = control_->objectNamed(candidate);
                if (references[i]->_is_equivalent(object.in()))
                    name = candidate;
            }
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(InterpretationTestbedTest, AnEarthModelListsFeaturesAndRepresentationsByKindFeatureAndOrigin)
{
    ei::EarthModel_var model = served<ei::EarthModel>("EM");
    // The kind filter follows the feature hierarchy. Feature, GeologicFeature and FeatureBoundary
    // all yield both horizons and the fault, Horizon yields only the two horizons, and no interval
    // exists.
    const std::pair<const char *, Names> byKind[] = {
        {"Feature", {"H1", "H2", "F1"}},
        {"GeologicFeature", {"H1", "H2", "F1"}},
        {"FeatureBoundary", {"H1", "H2", "F1"}},
        {"Horizon", {"H1", "H2"}},
        {"GeologicFault", {"F1"}},
        {"Interval", {}},
    };
    for (const auto &entry : byKind) {
        ei::FeatureSeq_var features = model->getFeatures(entry.first);
        // The kind is streamed so a failing row is named.
        EXPECT_EQ(entry.second, namesOf(features.in())) << entry.first;
    }
    ei::FeatureRepresentationSeq_var horizons = model->getFeatureRepresentations("Horizon");
    EXPECT_EQ(Names{"HG"}, namesOf(horizons.in()));
    ei::FeatureRepresentationSeq_var ofFault = model->getRepresentationsByFeature(served<ei::Feature>("F1"));
    EXPECT_EQ(Names{"FPS"}, namesOf(ofFault.in()));
    // A segment's origin counts as the set's.
    ei::FeatureRepresentationSeq_var inline120 =
        model->getRepresentationsByOrigin("GeologicFault", origin("G3", "Inline", 120.0));
    // FPS matches through one of its segments' origins, G3 with Inline 120.
    EXPECT_EQ(Names{"FPS"}, namesOf(inline120.in()));
    ei::FeatureRepresentationSeq_var inline121 =
        model->getRepresentationsByOrigin("Feature", origin(nullptr, "Inline", 121.0));
    // With no geometry and index 121, no segment of any representation matches.
    EXPECT_EQ(Names{}, namesOf(inline121.in()));
    // SetUp cleared the journal, so only this test's two calls are in it.
    const auto asked = journalOf(control_.in(), "EM", "getRepresentationsByOrigin");
    ASSERT_EQ(2u, asked.size());
    // back() is the later call. Its origin is journaled as name=value pairs joined by ';', with
    // the absent geometry left out and 121.0 written as "121".
    EXPECT_EQ((ArgumentList{{"kind", "Feature"}, {"origin", "AxisName=Inline;AxisIndex=121"}}),
              argumentList(asked.back()));
}

TEST_F(InterpretationTestbedTest, AFeatureKeepsWhatItIsSent)
{
    ei::Horizon_var horizon = served<ei::Horizon>("H1");
    CORBA::String_var kind = horizon->kind();
    // The stub's kind() accessor answers the same text the generated HORIZON_KIND constant holds.
    EXPECT_STREQ(ei::Horizon::HORIZON_KIND, kind.in());
    horizon->setName("Top chalk (revised)");
    horizon->setColor(EpTypes::Color{10, 20, 30});
    horizon->setClassification("Upper Cretaceous");
    horizon->setGeologicalAge(0.1f, served<EpUnitOfMeasureService::Unit>("metre"));
    EXPECT_STREQ("Top chalk (revised)", CORBA::String_var(horizon->getName()).in());
    EXPECT_EQ(30, horizon->getColor().blue);
    EXPECT_STREQ("Upper Cretaceous", CORBA::String_var(horizon->getClassification()).in());
    CORBA::Float age = 0.0f;
    EpUnitOfMeasureService::Unit_var unit;
    horizon->getGeologicalAge(age, unit.out());
    EXPECT_EQ(0.1f, age); // sent as a float, kept as one
    EXPECT_TRUE(unit->_is_equivalent(served<EpUnitOfMeasureService::Unit>("metre").in()));
    // 0.1f is not exact in single precision. With nine significant digits it reads 0.100000001,
    // which shows the age stayed a float on the wire. The unit is journaled by its fixture name.
    EXPECT_EQ((ArgumentList{{"age", "0.100000001"}, {"unit", "metre"}}), argumentList(only("H1", "setGeologicalAge")));
    // The stored kind is answered, whatever the interface.
    EXPECT_STREQ("SaltBody", CORBA::String_var(served<ei::Feature>("GF")->kind()).in());
}

TEST_F(InterpretationTestbedTest, GetGeologicalAgeFillsTheValueThenTheUnit)
{
    // The out float is set by the reply. Zero here cannot mask the fixture's 66.5.
    CORBA::Float age = 0.0f;
    EpUnitOfMeasureService::Unit_var unit;
    served<ei::GeologicFeature>("H1")->getGeologicalAge(age, unit.out());
    EXPECT_EQ(66.5f, age);
    ASSERT_FALSE(CORBA::is_nil(unit.in()));
    EXPECT_TRUE(unit->_is_equivalent(served<EpUnitOfMeasureService::Unit>("megaannum").in()));
}

// Reading an attribute sends a _get_ request, not a call named after the attribute.
TEST_F(InterpretationTestbedTest, AttributesTravelAsGetRequestsWithoutUserExceptions)
{
    CORBA::String_var kind = served<ei::Feature>("H1")->kind();
    ei::Feature_var feature = served<ei::FeatureRepresentation>("FPS")->theFeature();
    ei::EarthModel_var model = served<ei::FeatureRepresentation>("FPS")->theModel();
    // Each accessor is counted once under its _get_ name. The counts start at zero because SetUp
    // cleared the journal.
    EXPECT_EQ(1u, requests("H1", "_get_kind"));
    EXPECT_EQ(1u, requests("FPS", "_get_theFeature"));
    EXPECT_EQ(1u, requests("FPS", "_get_theModel"));
    EXPECT_TRUE(feature->_is_equivalent(served<ei::Feature>("F1").in()));
    EXPECT_TRUE(model->_is_equivalent(served<ei::EarthModel>("EM").in()));
}

TEST_F(InterpretationTestbedTest, AHorizonGridIsAGridOfItsShapeAndKeepsItsPatchAndPickReference)
{
    ei::HorizonGrid2d_var grid = served<ei::HorizonGrid2d>("HG");
    CORBA::ULong rows = 0;
    CORBA::ULong columns = 0;
    // getDimension comes from the shape grid base and fills both out arguments through the
    // references.
    grid->getDimension(rows, columns);
    // HG is a 2-row, 3-column grid in the fixture.
    EXPECT_EQ(2u, rows);
    EXPECT_EQ(3u, columns);
    grid->setPatchName("east");
    EXPECT_STREQ("east", CORBA::String_var(grid->getPatchName()).in());
    grid->setPickReference("depth", ei::VARYING_PICK_REF);
    EXPECT_EQ(ei::VARYING_PICK_REF, grid->getPickReference("depth"));
    // The enumerator is journaled by its name, not by its position.
    EXPECT_EQ((ArgumentList{{"property", "depth"}, {"pickReference", "VARYING_PICK_REF"}}),
              argumentList(only("HG", "setPickReference")));
    // The representation's origin is the geometry it was picked on.
    CosPropertyService::Properties_var origins = grid->getOrigins();
    ASSERT_EQ(1u, origins->length());
    // Extraction hands back a pointer the any still owns, so nothing here is released.
    EpiSeismic::SeismicGeometry_ptr geometry = EpiSeismic::SeismicGeometry::_nil();
    ASSERT_TRUE(origins[0].property_value >>= geometry); // the any keeps it
    EXPECT_TRUE(geometry->_is_equivalent(served<EpiSeismic::SeismicGeometry>("G3").in()));
}

TEST_F(InterpretationTestbedTest, SegmentOriginsAreAGeometryAnAxisNameAndAnAxisIndex)
{
    // FPS starts with two segments, each with an origin.
    ei::FaultSegmentOriginSeq_var origins = served<ei::FaultPolylineSet>("FPS")->getSegmentOrigins();
    ASSERT_EQ(2u, origins->length());
    // The first origin holds all three properties, in the order origin() also builds.
    EXPECT_EQ((Names{"SeismicGeometry", "AxisName", "AxisIndex"}), propertyNames(origins[0]));
    const char *axis = nullptr;
    // String extraction yields a pointer into the any's storage. It stays valid while origins
    // lives.
    ASSERT_TRUE(origins[1][1].property_value >>= axis);
    EXPECT_STREQ("Crossline", axis);
    CORBA::Double index = 0.0;
    // The index comes back as the double it was sent as.
    ASSERT_TRUE(origins[1][2].property_value >>= index);
    EXPECT_EQ(45.0, index);
}

TEST_F(InterpretationTestbedTest, AddSegmentsSendsVerticesOriginsAndSystemAndAnswersTheServersIds)
{
    ei::FaultPolylineSet_var set = served<ei::FaultPolylineSet>("FPS");
    EpTypes::PointSeqSeq vertices;
    // Two polylines, of two and one vertices.
    vertices.length(2);
    vertices[0] = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{1, 1, 1}, EpTypes::Point{1, 2, 2}});
    vertices[1] = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{2, 1, 1}});
    ei::FaultSegmentOriginSeq origins;
    // The second origin is left as an empty property list.
    origins.length(2);
    origins[0] = origin("G3", "Inline", 130.0);
    EpShape::PolylineIdSeq_var ids = set->addSegments(vertices, origins, system());
    // The servant numbers new segments after the fixture's seg-1 and seg-2.
    EXPECT_EQ((Names{"seg-3", "seg-4"}), texts(ids.in()));
    // Vertices are journaled as per-polyline counts, "2,1". Origins are joined by '|', so the
    // empty second origin leaves only a trailing separator.
    EXPECT_EQ((ArgumentList{{"vertices", "2,1"},
                            {"origins", "SeismicGeometry=G3;AxisName=Inline;AxisIndex=130|"},
                            {"cs", "own"},
                            {"ids", "seg-3,seg-4"}}),
              argumentList(only("FPS", "addSegments")));

    // The new segments come back with their origins, an empty one empty.
    ei::FaultSegmentSeq_var added = set->getSegmentsByIds(ids.in(), system());
    // The ids come back in the order they were asked for.
    EXPECT_EQ((Names{"seg-3", "seg-4"}), idsOf(added.in()));
    // The first new segment keeps its three origin properties, and the second its one vertex.
    EXPECT_EQ(3u, added[0].origin.length());
    EXPECT_EQ(0u, added[1].origin.length());
    EXPECT_EQ(1u, added[1].polyline.vertices.length());
}

TEST_F(InterpretationTestbedTest, ReassignedSegmentsMoveWithTheirOriginsAndGetTheOtherSetsIds)
{
    ei::FaultPolylineSet_var set = served<ei::FaultPolylineSet>("FPS");
    // A moved segment takes an id of the receiving set, here other-1, rather than keeping seg-1.
    EpShape::PolylineIdSeq_var moved =
        set->reassignSegments(sequenceOf<EpShape::PolylineIdSeq>({"seg-1"}), served<ei::FaultPolylineSet>("FPS2"));
    EXPECT_EQ(Names{"other-1"}, texts(moved.in()));
    // FPS is left with only seg-2.
    ei::FaultSegmentSeq_var left = set->getSegments(system());
    EXPECT_EQ(Names{"seg-2"}, idsOf(left.in()));
    ei::FaultSegmentSeq_var arrived =
        served<ei::FaultPolylineSet>("FPS2")->getSegmentsByOrigin(origin(nullptr, "Inline", 120.0), system());
    EXPECT_EQ(Names{"other-1"}, idsOf(arrived.in()));
    // seg-1 is no longer in FPS, so a second move of it is refused with the servant's message.
    expectThrown(
        [&] {
            EpShape::PolylineIdSeq_var none = set->reassignSegments(sequenceOf<EpShape::PolylineIdSeq>({"seg-1"}),
                                                                    served<ei::FaultPolylineSet>("FPS2"));
        },
        reason<EpTypes::BadArgumentsException>("The set has no polyline 'seg-1'."));
}

TEST_F(InterpretationTestbedTest, CreatorsSendTheNameThenTheSession)
{
    ei::Horizon_var horizon = served<ei::NewHorizonFactory>("horizonFactory")
                                  ->createHorizon("Base chalk", served<EpSession::Session>("session"));
    // A nil session is sent as a nil reference and journaled as "nil".
    ei::GeologicFault_var fault = served<ei::NewGeologicFaultFactory>("faultFactory")
                                      ->createGeologicFault("Main fault", EpSession::Session::_nil());
    // Each creator's journal entry lists the name before the session.
    EXPECT_EQ((ArgumentList{{"name", "Base chalk"}, {"session", "session"}}),
              argumentList(only("horizonFactory", "createHorizon")));
    EXPECT_EQ((ArgumentList{{"name", "Main fault"}, {"session", "nil"}}),
              argumentList(only("faultFactory", "createGeologicFault")));
}

TEST_F(InterpretationTestbedTest, CreateOnSeismicGeometry3dFillsItsOutPropertyOnlyWhenItSucceeds)
{
    // Preloads the holder with a heap value so the test can see whether the out argument drops it.
    EpShape::ShapeProperty_var created = new EpShape::ShapeProperty(shapeProperty("stale"));
    ei::HorizonGrid2d_var grid = createGrid(created);
    // _retn takes the pointer out of the _var, so it can be checked for null without the _var
    // releasing it.
    EpShape::ShapeProperty *held = created._retn();
    ASSERT_NE(nullptr, held);
    // Handing the pointer back to a _var makes it released at the end of the test.
    EpShape::ShapeProperty_var handedBack = held;
    EXPECT_STREQ("depth2", handedBack->name.in());
    // The returned property's shape is the grid just created.
    EXPECT_TRUE(handedBack->shape->_is_equivalent(grid.in()));
    EXPECT_EQ((ArgumentList{{"model", "EM"}, {"horizon", "H1"}, {"property", "depth2"}, {"geometry", "G3"}}),
              argumentList(only("gridFactory", "createOnSeismicGeometry3d")));

    // The injected exception applies to one call of that operation. The last argument is 1, and
    // later calls are answered normally again.
    control_->injectException("gridFactory", "createOnSeismicGeometry3d",
                              anyOf(EpTypes::BadArgumentsException("no room")), 1);
    // Reloads a fresh "stale" value, because the _retn above left the holder empty.
    created = new EpShape::ShapeProperty(shapeProperty("stale"));
    // Reset so that the check below shows the throwing call never assigned grid.
    grid = ei::HorizonGrid2d::_nil();
    expectThrown([&] { grid = createGrid(created); }, reason<EpTypes::BadArgumentsException>("no room"));
    // The out holder let go of what it held when the call began.
    held = created._retn();
    // Null proves the holder released the stale value when the call began, and the failed reply
    // left nothing in it.
    EXPECT_EQ(nullptr, held);
    // Deleting a null pointer does nothing. The line only keeps ownership explicit.
    delete held;
    // grid stays nil because the assignment never ran once the call threw.
    EXPECT_TRUE(CORBA::is_nil(grid.in()));
}

// SetUp restarts every object, so FPS2 holds no segments here even after another test moved one
// into it.
TEST_F(InterpretationTestbedTest, EmptySequencesArriveEmpty)
{
    ei::EarthModel_var empty = served<ei::EarthModel>("emptyModel");
    ei::FeatureSeq_var features = empty->getFeatures("Horizon");
    ei::FeatureRepresentationSeq_var representations = empty->getAllRepresentations();
    ei::FaultSegmentSeq_var segments = served<ei::FaultPolylineSet>("FPS2")->getSegments(system());
    EXPECT_EQ(0u, features->length());
    EXPECT_EQ(0u, representations->length());
    EXPECT_EQ(0u, segments->length());
}

TEST_F(InterpretationTestbedTest, ASegmentAndAChangeRecordRoundTripInAnAny)
{
    // A default segment has an empty id and empty sequences. The check is that these survive a
    // round trip inside an any.
    ei::FaultSegment segment;
    CORBA::Any sent;
    sent <<= segment;
    CORBA::Any_var back = control_->echoAny(sent);
    const ei::FaultSegment *held = nullptr;
    // Extracting a struct through a const pointer leaves it owned by the any, which the Any_var
    // releases.
    ASSERT_TRUE(back.in() >>= held);
    EXPECT_STREQ("", held->polyline.id.in());
    EXPECT_EQ(0u, held->polyline.vertices.length());
    EXPECT_EQ(0u, held->origin.length());

    ei::Grid2dRepresentation::ChangeData change;
    change.propertyName = "depth";
    // Only the points are set. The extent's coordinate system stays nil and must come back nil.
    change.extentOfChange.points = sequenceOf<EpTypes::PointSeq>({EpTypes::Point{1, 2, 3}});
    CORBA::Any sentChange;
    sentChange <<= change;
    CORBA::Any_var backChange = control_->echoAny(sentChange);
    const ei::Grid2dRepresentation::ChangeData *heldChange = nullptr;
    ASSERT_TRUE(backChange.in() >>= heldChange);
    EXPECT_STREQ("depth", heldChange->propertyName.in());
    EXPECT_TRUE(CORBA::is_nil(heldChange->extentOfChange.cs.in()));
    EXPECT_EQ(3.0, heldChange->extentOfChange.points[0].z);

    ei::PolylineSetRepresentation::ChangeData polylines;
    polylines.typeOfChange = EpEventService::DELETE_CTYPE;
    // Filling typeOfChange and ids covers the remaining kinds of member: an enum and a string
    // sequence.
    polylines.ids = sequenceOf<EpShape::PolylineIdSeq>({"seg-1"});
    CORBA::Any sentPolylines;
    sentPolylines <<= polylines;
    CORBA::Any_var backPolylines = control_->echoAny(sentPolylines);
    const ei::PolylineSetRepresentation::ChangeData *heldPolylines = nullptr;
    ASSERT_TRUE(backPolylines.in() >>= heldPolylines);
    EXPECT_EQ(EpEventService::DELETE_CTYPE, heldPolylines->typeOfChange);
    EXPECT_TRUE(CORBA::is_nil(heldPolylines->extentOfChange.cs.in()));
    EXPECT_EQ(Names{"seg-1"}, texts(heldPolylines->ids));
}

TEST_F(InterpretationTestbedTest, TheSixFactoriesAreFoundByInterfaceThroughTheProjectsServer)
{
    // The finder is reached through the project's server, not through the control.
    EpServer::Server_var server = served<EpiProject::Project>("P")->server();
    CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
    const std::pair<CORBA::TypeCode_ptr, const char *> factories[] = {
        {ei::_tc_NewHorizonFactory, "horizonFactory"},          {ei::_tc_NewGeologicFaultFactory, "faultFactory"},
        {ei::_tc_NewIntervalFactory, "intervalFactory"},        {ei::_tc_NewHorizonGrid2dFactory, "gridFactory"},
        {ei::_tc_NewHorizonGrid2dPatchFactory, "patchFactory"}, {ei::_tc_NewFaultPolylineSetFactory, "faultSetFactory"},
    };
    for (const auto &entry : factories) {
        // The key carries the interface's repository ID under the kind "factory interface".
        CosLifeCycle::Factories_var found =
            finder->find_factories(factoryKey({{entry.first->id(), "factory interface"}}));
        // Exactly one factory per interface. The row's fixture name is streamed on failure.
        ASSERT_EQ(1u, found->length()) << entry.second;
        CORBA::Object_var expected = control_->objectNamed(entry.second);
        EXPECT_TRUE(found[0]->_is_equivalent(expected.in())) << entry.second;
        // _is_a with the type code's ID checks that the found object supports that interface, in
        // addition to being the named fixture object.
        EXPECT_TRUE(found[0]->_is_a(entry.first->id())) << entry.second;
    }
}

TEST_F(InterpretationTestbedTest, EntityQueriesFindTheInterpretationObjectsOfAProject)
{
    CosQuery::QueryManager_var queries = object<CosQuery::QueryManager>("queries");
    CosQuery::ParameterList parameters;
    parameters.length(1);
    // The query text names :prjname, and this parameter binds it to the project named P.
    parameters[0].name = ":prjname";
    parameters[0].value <<= "P";
    const std::pair<const char *, Names> types[] = {
        {"EpiInterpretation_EarthModel", {"EM"}},        {"EpiInterpretation_Horizon", {"H1", "H2"}},
        {"EpiInterpretation_GeologicFault", {"F1"}},     {"EpiInterpretation_HorizonGrid2d", {"HG"}},
        {"EpiInterpretation_FaultPolylineSet", {"FPS"}}, {"EpiInterpretation_Interval", {}},
    };
    for (const auto &type : types) {
        // Example: for EpiInterpretation_Horizon this builds "SELECT EpiInterpretation_Horizon
        // WHERE EpiInterpretation_Horizon.projectName = :prjname".
        const std::string text =
            std::string("SELECT ") + type.first + " WHERE " + type.first + ".projectName = :prjname";
        // No interface definition is passed, only the text and its parameters.
        CORBA::Any_var result = queries->evaluate(text.c_str(), CORBA::InterfaceDef::_nil(), parameters);
        const EpEntity::EntitySeq *entities = nullptr;
        // The result must hold an entity sequence. The any keeps ownership of what the pointer
        // shows.
        ASSERT_TRUE(result.in() >>= entities) << type.first;
        EXPECT_EQ(type.second, namesOf(*entities)) << type.first;
    }
}

// ---- Narrowing ----

TEST_F(InterpretationTestbedTest, NarrowingNilGivesNilWithoutARequest)
{
    // The count for empty target and operation is read before and after. Narrowing a nil reference
    // must leave it unchanged.
    const CORBA::ULong before = requests("", "");
    // Narrowing nil yields nil, and the _var takes care of releasing it.
    EXPECT_TRUE(CORBA::is_nil(ei::HorizonGrid2d_var(ei::HorizonGrid2d::_narrow(CORBA::Object::_nil())).in()));
    EXPECT_TRUE(CORBA::is_nil(ei::Feature_var(ei::Feature::_narrow(CORBA::Object::_nil())).in()));
    EXPECT_EQ(before, requests("", ""));
}

TEST_F(InterpretationTestbedTest, AHorizonGridNarrowsToEachOfItsBasesAndEachReachesTheOneServant)
{
    ei::HorizonGrid2d_var grid = served<ei::HorizonGrid2d>("HG");
    // Each of the four base interfaces must narrow from the one grid reference.
    ei::FeatureRepresentation_var representation = ei::FeatureRepresentation::_narrow(grid.in());
    ei::Grid2dRepresentation_var gridRepresentation = ei::Grid2dRepresentation::_narrow(grid.in());
    EpEntity::Entity_var entity = EpEntity::Entity::_narrow(grid.in());
    EpShape::Grid2d_var shape = EpShape::Grid2d::_narrow(grid.in());
    ASSERT_FALSE(CORBA::is_nil(representation.in()));
    ASSERT_FALSE(CORBA::is_nil(gridRepresentation.in()));
    ASSERT_FALSE(CORBA::is_nil(entity.in()));
    ASSERT_FALSE(CORBA::is_nil(shape.in()));

    EXPECT_EQ(ei::DEPTH_INTERP_DOMAIN, representation->getPrimaryDomain());
    EXPECT_STREQ("depth", CORBA::String_var(gridRepresentation->getPrimaryZPropertyName()).in());
    DosTypes::UUID_var id = entity->id();
    // Only the id's first byte is compared, against the value the fixture gives HG.
    EXPECT_EQ(0xe2, id[0]);
    CORBA::ULong rows = 0;
    CORBA::ULong columns = 0;
    shape->getDimension(rows, columns);
    EXPECT_EQ(3u, columns);
    // Each operation is counted exactly once on HG. That shows all four narrowed references
    // reached the same servant.
    for (const char *operation : {"getPrimaryDomain", "getPrimaryZPropertyName", "_get_id", "getDimension"})
        EXPECT_EQ(1u, requests("HG", operation)) << operation;
}

TEST_F(InterpretationTestbedTest, AHorizonNarrowsToItsFeatureChainButNotToAFault)
{
    // The reference comes from the control as a plain Object, so each narrow below has to find out
    // the interface.
    CORBA::Object_var plain = control_->objectNamed("H1");
    ei::Feature_var feature = ei::Feature::_narrow(plain.in());
    ei::GeologicFeature_var geologic = ei::GeologicFeature::_narrow(plain.in());
    ei::FeatureBoundary_var boundary = ei::FeatureBoundary::_narrow(plain.in());
    ASSERT_FALSE(CORBA::is_nil(feature.in()));
    ASSERT_FALSE(CORBA::is_nil(geologic.in()));
    ASSERT_FALSE(CORBA::is_nil(boundary.in()));
    // Narrowing to the sibling interface yields nil instead of failing.
    EXPECT_TRUE(CORBA::is_nil(ei::GeologicFault_var(ei::GeologicFault::_narrow(plain.in())).in()));
    EXPECT_STREQ("Top chalk", CORBA::String_var(feature->getName()).in());
    EXPECT_STREQ("Cretaceous", CORBA::String_var(geologic->getClassification()).in());
    EXPECT_STREQ("Horizon", CORBA::String_var(boundary->kind()).in());
}

// ---- Where omniORB is stricter ----

TEST_F(InterpretationTestbedTest, AnEnumeratorBeyondTheLastFailsTheReply)
{
    CORBA::Any beyond;
    // 3 is one past the last InterpretationDomain enumerator.
    beyond <<= CORBA::ULong(3);
    // The injected value replaces EM's next getPrimaryDomain reply, for one call.
    control_->injectReply("EM", "getPrimaryDomain", beyond, 1);
    // The stub decodes the reply and raises MARSHAL rather than handing back an out-of-range
    // enumerator.
    EXPECT_THROW(served<ei::EarthModel>("EM")->getPrimaryDomain(), CORBA::MARSHAL);
    CORBA::Any beyondPick;
    // 7 is one past the last HorizonPickReference enumerator.
    beyondPick <<= CORBA::ULong(7);
    control_->injectReply("HG", "getPickReference", beyondPick, 1);
    EXPECT_THROW(served<ei::HorizonGrid2d>("HG")->getPickReference("depth"), CORBA::MARSHAL);
    // The next replies are sound again.
    EXPECT_EQ(ei::DEPTH_INTERP_DOMAIN, served<ei::EarthModel>("EM")->getPrimaryDomain());
}

TEST_F(InterpretationTestbedTest, AReferenceOfAnotherInterfaceInAFeatureSequenceFailsOnlyItsFirstCall)
{
    // omniORB takes the references of a reply as they come, where the old
    // ORB asked each one whether it is a feature and failed the whole
    // reply.
    CORBA::Object_var stranger = control_->objectNamed("session");
    ei::FeatureSeq features;
    features.length(2);
    // _unchecked_narrow wraps the session reference as a Feature without asking the object.
    features[0] = ei::Feature::_unchecked_narrow(stranger.in());
    features[1] = served<ei::Feature>("H1")._retn();
    CORBA::Any reply;
    reply <<= features;
    control_->injectReply("EM", "getFeatures", reply, 1);

    // The whole reply is accepted, including the reference of another interface.
    ei::FeatureSeq_var received = served<ei::EarthModel>("EM")->getFeatures("Feature");
    ASSERT_EQ(2u, received->length());
    // omniORB asks the object on its first call, and refuses it.
    EXPECT_THROW(CORBA::String_var(received[0]->kind()), CORBA::INV_OBJREF);
    // The sound element still answers, so only calls on the foreign reference fail.
    EXPECT_STREQ("Horizon", CORBA::String_var(received[1]->kind()).in());
}

TEST_F(InterpretationTestbedTest, AKilledServantGivesTheSystemExceptionUnchanged)
{
    // While killed, FPS answers requests with OBJECT_NOT_EXIST, and the stub passes that on as it
    // is.
    control_->killObject("FPS");
    EXPECT_THROW({ ei::FaultSegmentSeq_var segments = served<ei::FaultPolylineSet>("FPS")->getSegments(system()); },
                 CORBA::OBJECT_NOT_EXIST);
    // A restart brings back the fixture state, and with it the two segments.
    control_->restartObject("FPS");
    ei::FaultSegmentSeq_var segments = served<ei::FaultPolylineSet>("FPS")->getSegments(system());
    EXPECT_EQ(2u, segments->length());
}

// ---- Exceptions of a reply ----

// A user exception the operation does not declare.
void isUnknown(const CORBA::Exception &caught)
{
    // ASSERT_NE returns from this void function on failure. The exception's name is streamed to
    // show what arrived instead.
    ASSERT_NE(nullptr, dynamic_cast<const CORBA::UNKNOWN *>(&caught)) << caught._name();
}

// A store failure with both fields set, so the check can see that each one arrived.
EpDataStore::StoreException storeFailure()
{
    EpDataStore::StoreException error;
    error.reason = "store down";
    error.detail = "no connection";
    return error;
}

Check isStoreFailure()
{
    // Passes only if the caught exception is a StoreException whose reason and detail both match.
    return is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
        EXPECT_STREQ("store down", e.reason.in());
        EXPECT_STREQ("no connection", e.detail.in());
    });
}

EpCoordinateService::NoKnownTransformException noTransform()
{
    return EpCoordinateService::NoKnownTransformException("far away");
}

EpTypes::BadArgumentsException badArguments()
{
    return EpTypes::BadArgumentsException("wrong");
}

// These wrappers hold each reply in a _var so that a call which succeeds releases its result. The
// exception cases use them as their calls.
void getFeatures()
{
    ei::FeatureSeq_var features = served<ei::EarthModel>("EM")->getFeatures("Horizon");
}

void getSegments()
{
    ei::FaultSegmentSeq_var segments = served<ei::FaultPolylineSet>("FPS")->getSegments(system());
}

void getSegmentOrigins()
{
    ei::FaultSegmentOriginSeq_var origins = served<ei::FaultPolylineSet>("FPS")->getSegmentOrigins();
}

void createHorizon()
{
    ei::Horizon_var horizon =
        served<ei::NewHorizonFactory>("horizonFactory")->createHorizon("X", served<EpSession::Session>("session"));
}

void reassign()
{
    EpShape::PolylineIdSeq_var ids = served<ei::FaultPolylineSet>("FPS")->reassignSegments(
        sequenceOf<EpShape::PolylineIdSeq>({"seg-1"}), served<ei::FaultPolylineSet>("FPS2"));
}

// Each row holds a name, target, operation, the exception to inject, the call and the check.
// getFeatures declares StoreException and BadArgumentsException but not NoKnownTransformException,
// which therefore arrives as UNKNOWN. getSegments declares it while getSegmentOrigins does not.
// setPickReference declares BadArgumentsException and setPatchName does not. Attribute reads
// declare nothing, so any user exception arrives as UNKNOWN. A null injection means the servant
// raises the exception itself.
const ExceptionCase interpretationExceptions[] = {
    {"GetFeaturesOutsideItsListIsUnknown", "EM", "getFeatures", holding(noTransform), getFeatures, isUnknown},
    {"GetFeaturesStoreException", "EM", "getFeatures", holding(storeFailure), getFeatures, isStoreFailure()},
    {"GetFeaturesBadArguments", "EM", "getFeatures", holding(badArguments), getFeatures,
     reason<EpTypes::BadArgumentsException>("wrong")},
    {"GetSegmentsNoKnownTransform", "FPS", "getSegments", holding(noTransform), getSegments,
     reason<EpCoordinateService::NoKnownTransformException>("far away")},
    {"GetSegmentOriginsNoKnownTransformIsUnknown", "FPS", "getSegmentOrigins", holding(noTransform), getSegmentOrigins,
     isUnknown},
    {"SetPatchNameBadArgumentsIsUnknown", "HG", "setPatchName", holding(badArguments),
     [] { served<ei::HorizonGrid2d>("HG")->setPatchName("x"); }, isUnknown},
    {"SetPickReferenceBadArguments", "HG", "setPickReference", holding(badArguments),
     [] { served<ei::HorizonGrid2d>("HG")->setPickReference("depth", ei::PEAK_PICK_REF); },
     reason<EpTypes::BadArgumentsException>("wrong")},
    {"CreateHorizonStoreException", "horizonFactory", "createHorizon", holding(storeFailure), createHorizon,
     isStoreFailure()},
    {"CreateHorizonNoKnownTransformIsUnknown", "horizonFactory", "createHorizon", holding(noTransform), createHorizon,
     isUnknown},
    {"ReassignNoKnownTransform", "FPS", "reassignSegments", holding(noTransform), reassign,
     reason<EpCoordinateService::NoKnownTransformException>("far away")},
    {"KindRaisesNoUserException", "H1", "_get_kind", holding(storeFailure),
     [] { CORBA::String_var kind = served<ei::Feature>("H1")->kind(); }, isUnknown},
    {"TheFeatureRaisesNoUserException", "HG", "_get_theFeature", holding(badArguments),
     [] { ei::Feature_var feature = served<ei::FeatureRepresentation>("HG")->theFeature(); }, isUnknown},
    {"GetGeologicalAgeBadArgumentsIsUnknown", "H1", "getGeologicalAge", holding(badArguments),
     [] {
         // Left uninitialised: the call throws before the out value matters.
         CORBA::Float age;
         EpUnitOfMeasureService::Unit_var unit;
         served<ei::GeologicFeature>("H1")->getGeologicalAge(age, unit.out());
     },
     isUnknown},
    {"IntervalGetNumLayersStoreException", "interval", "getNumLayers", holding(storeFailure),
     [] { served<ei::Interval>("interval")->getNumLayers(); }, isStoreFailure()},
    {"CreateIntervalNoKnownTransformIsUnknown", "intervalFactory", "createInterval", holding(noTransform),
     [] {
         ei::Interval_var interval = served<ei::NewIntervalFactory>("intervalFactory")
                                         ->createInterval("a", "b", ei::Feature::_nil(), ei::Feature::_nil());
     },
     isUnknown},
    {"CreatePatchBadArguments", "patchFactory", "createPatchOnHorizonGrid2d", holding(badArguments),
     [] {
         ei::HorizonGrid2d_var patch = served<ei::NewHorizonGrid2dPatchFactory>("patchFactory")
                                           ->createPatchOnHorizonGrid2d(served<ei::HorizonGrid2d>("HG"), "p", "depth");
     },
     reason<EpTypes::BadArgumentsException>("wrong")},
    {"ServantRefusesAnUnknownKind", "EM", "getFeatures", nullptr,
     [] { ei::FeatureSeq_var features = served<ei::EarthModel>("EM")->getFeatures("Reef"); },
     reason<EpTypes::BadArgumentsException>("There is no feature kind 'Reef'.")},
    {"ServantRefusesAnotherSystem", "FPS", "getSegments", nullptr,
     [] { ei::FaultSegmentSeq_var segments = served<ei::FaultPolylineSet>("FPS")->getSegments(system("otherCs")); },
     is<EpCoordinateService::NoKnownTransformException>()},
};

// Every operation of the round trips: StoreException, which every
// operation but the attributes declares, arrives typed; an exception that
// no operation of the module declares arrives as UNKNOWN.
TEST_P(InterpretationRoundTripTest, ADeclaredExceptionArrivesTypedAndAnUndeclaredOneAsUnknown)
{
    const RoundTrip &trip = GetParam();
    // rfind with position 0 is a prefix test, true only for attribute reads named _get_.
    const bool attribute = std::string(trip.operation).rfind("_get_", 0) == 0;
    // The StoreException is injected for one call.
    control_->injectException(trip.target, trip.operation, anyOf(storeFailure()), 1);
    // Check(isUnknown) gives both branches of the conditional the same type. Attributes raise no
    // user exceptions, so StoreException reaches their callers as UNKNOWN.
    expectThrown(trip.call, attribute ? Check(isUnknown) : isStoreFailure());
    // ConversionException is declared by no operation of the module, so it must arrive as UNKNOWN
    // for every row.
    control_->injectException(trip.target, trip.operation,
                              anyOf(EpUnitOfMeasureService::ConversionException("no unit")), 1);
    expectThrown(trip.call, isUnknown);
    // Two requests: each injected call reached the testbed once, and SetUp had cleared the counts.
    EXPECT_EQ(2u, requests(trip.target, trip.operation));
}

using InterpretationExceptionTest = ExceptionCaseTest<>;

TEST_P(InterpretationExceptionTest, ArrivesAsTheOperationDeclaresIt)
{
    expectArrival();
}

// Instantiates every exception case of the table, each named through caseName.
INSTANTIATE_TEST_SUITE_P(EveryInterface, InterpretationExceptionTest, testing::ValuesIn(interpretationExceptions),
                         caseName<ExceptionCase>);

} // namespace interpretation_testbed_test
} // namespace
} // namespace qvl_idl_test
