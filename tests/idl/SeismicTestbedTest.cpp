// The EpiSeismic stubs against the testbed's seismic geometries, their
// stores and the seismic factories (seismic_fixture.json): narrowing by
// table, a geometry in an any, how exceptions arrive, the survey with its
// bin-grid, index and map systems and the transform between them, lines
// and their annotations, the stores and opening factories over the same
// objects, the creating factories found through the data server or the
// session with each data store's capabilities, and what a creating call
// records and lists.
#include <CosQuery.hh>
#include <EpBase.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpServer.hh>
#include <EpSession.hh>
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
namespace seismic_testbed_test {

namespace es = EpiSeismic;

// The largest CORBA::ULong (2^32 − 1). It is passed as the last position to ask for annotations up
// to a line's end, and the journal records it as "4294967295".
constexpr CORBA::ULong lastPosition = 4294967295u;

// Builds an EpiSeismic repository id: "BinGridPlanarAccessorFactory" gives
// "IDL:qvl.org/EpiSeismic/BinGridPlanarAccessorFactory:1.0". The same form serves as the accessor
// type asked of a volume and as the key under which factories are found.
std::string repositoryId(const char *interface)
{
    return std::string("IDL:qvl.org/EpiSeismic/") + interface + ":1.0";
}

// True only when the reference is non-nil and equivalent to the object the testbed control knows
// by that name. The nil test comes first, so a nil answer yields false without a call on it.
bool same(CORBA::Object_ptr reference, const char *name)
{
    CORBA::Object_var expected = qvl_testbed_client::control()->objectNamed(name);
    return !CORBA::is_nil(reference) && reference->_is_equivalent(expected.in());
}

// Every key built here addresses the "seis" store (factory type "SeisStore", key "seis" in an
// any). Only the datum's factory type and key vary. For example, dataKey("survey",
// "SeismicGeometry3d") reaches the survey through surveyStore.
EpDataStore::DataKey dataKey(const char *key, const char *factoryType)
{
    EpDataStore::DataKey result;
    result.store.name = "seis";
    result.store.factoryType = "SeisStore";
    result.store.key <<= "seis";
    result.factoryType = factoryType;
    result.key <<= key;
    return result;
}

EpDataStore::StoreKey storeKey()
{
    // Only the store part is kept, so the empty datum key and type passed here never travel.
    return dataKey("", "").store;
}

// ---- Narrowing ----

struct Narrowing {
    // Printed by operator<< and handed to caseName, so it becomes the test's name; it must be
    // unique in the table.
    const char *name;
    // Name of the testbed object that the control looks up.
    const char *object;
    // Narrows the object to one interface and reports whether the result is non-nil.
    std::function<bool(CORBA::Object_ptr)> narrows;
    bool expected;
};

// Prints just the case name, so gtest's failure messages identify the row and not a dump of its
// fields.
std::ostream &operator<<(std::ostream &out, const Narrowing &c)
{
    return out << c.name;
}

// The generated _narrow decides through the interface hierarchy. The _var releases the narrowed
// reference on return, so only the yes or no answer leaves.
template <class Interface>
bool narrowsTo(CORBA::Object_ptr object)
{
    typename Interface::_var_type narrowed = Interface::_narrow(object);
    return !CORBA::is_nil(narrowed.in());
}

// Each row pairs a testbed object with one interface. A true row is an interface the object's type
// derives from. A false row is a sibling or more derived interface, for example line1 narrowing to
// SeismicGeometry and LineGeometry2d but not to SeismicGeometry3d or LineGeometry2dSet.
const Narrowing narrowings[] = {
    {"BrickVolumeToPostStack3d", "brickVolume", narrowsTo<es::PostStack3d>, true},
    {"BrickVolumeToSeismicDataset", "brickVolume", narrowsTo<es::SeismicDataset>, true},
    {"BrickVolumeNotToPostStack2d", "brickVolume", narrowsTo<es::PostStack2d>, false},
    {"SurveyToSeismicGeometry3d", "survey", narrowsTo<es::SeismicGeometry3d>, true},
    {"SurveyToSeismicGeometry", "survey", narrowsTo<es::SeismicGeometry>, true},
    {"LineToSeismicGeometry", "line1", narrowsTo<es::SeismicGeometry>, true},
    {"LineToLineGeometry2d", "line1", narrowsTo<es::LineGeometry2d>, true},
    {"LineNotToSeismicGeometry3d", "line1", narrowsTo<es::SeismicGeometry3d>, false},
    {"LineNotToLineGeometry2dSet", "line1", narrowsTo<es::LineGeometry2dSet>, false},
    {"SetNotToSeismicGeometry", "lineSet", narrowsTo<es::SeismicGeometry>, false},
    {"SetNotToLineGeometry2d", "lineSet", narrowsTo<es::LineGeometry2d>, false},
    {"PostStack2dAccessorFactoryNotToAccessor2dFactory", "postStack2dAccessorFactory", narrowsTo<es::Accessor2dFactory>,
     false},
    {"PostStack2dAccessorFactoryToAccessorFactory", "postStack2dAccessorFactory", narrowsTo<es::AccessorFactory>, true},
    {"PlanarFactoryToVolumeAccessorFactory", "planarAccessorFactory", narrowsTo<es::VolumeAccessorFactory>, true},
    {"PlanarFactoryNotToSubVolumeFactory", "planarAccessorFactory", narrowsTo<es::BinGridSubVolumeAccessorFactory>,
     false},
    {"SurveyStoreToSeismicGeometryStore", "surveyStore", narrowsTo<es::SeismicGeometryStore>, true},
    {"LineStoreNotToSeismicGeometry3dStore", "lineStore", narrowsTo<es::SeismicGeometry3dStore>, false},
};

// Parameterised over the narrowings table, one test per row.
class SeismicNarrowingTest : public IdlTest, public testing::WithParamInterface<Narrowing> {};

TEST_P(SeismicNarrowingTest, NarrowsAsTheInterfacesDerive)
{
    // The _var keeps ownership, and narrows receives only the borrowed in() pointer.
    CORBA::Object_var object = control_->objectNamed(GetParam().object);
    EXPECT_EQ(GetParam().expected, GetParam().narrows(object.in()));
}

INSTANTIATE_TEST_SUITE_P(Table, SeismicNarrowingTest, testing::ValuesIn(narrowings), caseName<Narrowing>);

TEST_F(IdlTest, NilNarrowsToNilWithoutARequest)
{
    // The journal is cleared first, so the count at the end covers only the two narrowings.
    // Narrowing nil must give nil and, as the zero count expects, send no request at all.
    control_->clearJournal();
    EXPECT_TRUE(CORBA::is_nil(es::SeismicGeometry::_narrow(CORBA::Object::_nil())));
    EXPECT_TRUE(CORBA::is_nil(es::BrickVolume::_narrow(CORBA::Object::_nil())));
    EXPECT_EQ(0u, requests("", ""));
}

// ---- A geometry in an any ----

TEST_F(IdlTest, AGeometryGoesIntoAnAnyAndOutAndNilComesOutNil)
{
    // The survey is taken as the base SeismicGeometry, so the any carries the base interface's
    // type code.
    es::SeismicGeometry_var survey = object<es::SeismicGeometry>("survey");
    CORBA::Any any;
    // The copying insertion of an object reference leaves survey's own reference intact.
    any <<= survey.in();
    // The round trip through the control marshals the reference out and back, so what comes back
    // is a reference unmarshalled from the wire.
    CORBA::Any_var echoed = control_->echoAny(any);
    // A plain pointer suffices because an any keeps ownership of an object reference extracted
    // from it.
    es::SeismicGeometry_ptr held = es::SeismicGeometry::_nil();
    ASSERT_TRUE(echoed.in() >>= held);
    // The name "North 3D" shows that the echoed reference still reaches the survey.
    CORBA::String_var name = held->getName();
    EXPECT_STREQ("North 3D", name.in());

    // A nil geometry travels under the geometry's type code; omniORB refuses
    // to extract it, which reads as nil.
    CORBA::Any nilAny;
    nilAny <<= es::SeismicGeometry::_nil();
    CORBA::Any_var nilEchoed = control_->echoAny(nilAny);
    CORBA::TypeCode_var type = nilEchoed->type();
    // The type code must survive the round trip even though the reference inside is nil.
    EXPECT_TRUE(type->equivalent(es::_tc_SeismicGeometry));
    es::SeismicGeometry_ptr none = es::SeismicGeometry::_nil();
    const bool extracted = nilEchoed.in() >>= none;
    // Either outcome passes: extraction refused, or a nil reference extracted.
    EXPECT_TRUE(!extracted || CORBA::is_nil(none));
}

// ---- Exceptions ----

std::vector<ExceptionCase> dispatch()
{
    // Each row names the serving object and operation, an optional exception to inject (nullptr
    // lets the testbed's own failure arise), the client call, and how the exception must arrive.
    // Paired rows show the split. The same BadArgumentsException injected into getSubVolume
    // arrives as CORBA::UNKNOWN, while from getSubVolumeWithRanges it arrives typed with its
    // reason.
    return {
        {"BadAxisTypedFromTheGeometry", "survey", "getAnnotationTags", nullptr,
         [] {
             // Nothing is injected. The survey itself refuses K_AXIS, and the expected reason is
             // the testbed's own text.
             es::AnnotationTagSeq_var tags = served<es::SeismicGeometry>("survey")->getAnnotationTags(EpTypes::K_AXIS);
         },
         reason<es::BadAxisException>("The geometry carries no annotations along the axis.")},
        {"StoreFailureOfTheGeometryAsUnknown", "survey", "getAnnotationTags", holding([] {
             // The lambda builds a fresh StoreException each time it is asked. Raised by the
             // geometry's getAnnotationTags, it must arrive only as CORBA::UNKNOWN.
             return EpDataStore::StoreException("down", "disk", EpDataStore::Store::_nil(), EpDataStore::DataKey());
         }),
         [] {
             es::AnnotationTagSeq_var tags = served<es::SeismicGeometry>("survey")->getAnnotationTags(EpTypes::I_AXIS);
         },
         is<CORBA::UNKNOWN>()},
        {"StoreFailureTypedFromTheStore", "surveyStore", "getAnnotationTags", nullptr,
         [] {
             // The store's form of the same K_AXIS request turns the geometry's refusal into a
             // StoreException. Its reason is the geometry's text and its detail names the store.
             es::AnnotationTagSeq_var tags =
                 served<es::SeismicGeometryStore>("surveyStore")
                     ->getAnnotationTags(dataKey("survey", "SeismicGeometry3d"), EpTypes::K_AXIS);
         },
         is<EpDataStore::StoreException>([](const EpDataStore::StoreException &e) {
             EXPECT_STREQ("The geometry carries no annotations along the axis.", e.reason.in());
             EXPECT_STREQ("surveyStore", e.detail.in());
         })},
        {"BadTagTypedFromTheGeometry", "survey", "getAxisAnnotation", nullptr,
         [] {
             // The J axis carries only "cdp" and "crossline" (see the survey test), so "shot" is
             // refused with the tag quoted in the reason.
             es::AnnotationCoordinates_var values =
                 served<es::SeismicGeometry>("survey")->getAxisAnnotation(EpTypes::J_AXIS, "shot");
         },
         reason<es::BadAnnotationTagException>("The geometry has no annotation 'shot' along the axis.")},
        {"BadArgumentsOfGetSubVolumeAsUnknown", "subVolumeAccessor", "getSubVolume",
         holding([] { return EpTypes::BadArgumentsException("no box"); }),
         [] {
             EpTypes::DataSequence_var values;
             // The out() form lets the stub fill values; nothing is filled because the injected
             // exception arrives instead.
             served<es::BinGridSubVolumeAccessor>("subVolumeAccessor")->getSubVolume(values.out());
         },
         is<CORBA::UNKNOWN>()},
        {"BadArgumentsTypedFromGetSubVolumeWithRanges", "subVolumeAccessor", "getSubVolumeWithRanges",
         holding([] { return EpTypes::BadArgumentsException("no box"); }),
         [] {
             EpTypes::DataSequence_var values;
             // These ranges lie inside the survey's grid (inlines 1000–1020, crosslines
             // 2000–2060), so the exception that arrives is the injected one.
             const EpiTypes::BinGridAxisRange u{EpiTypes::INLINE, 1000, 1001};
             const EpiTypes::BinGridAxisRange v{EpiTypes::CROSSLINE, 2000, 2002};
             const EpiTypes::BinGridAxisRange w{EpiTypes::SAMPLES, 0, 8};
             served<es::BinGridSubVolumeAccessor>("subVolumeAccessor")->getSubVolumeWithRanges(u, v, w, values.out());
         },
         reason<EpTypes::BadArgumentsException>("no box")},
        {"BadArgumentsOfCreateDefaultAsUnknown", "postStack2dAccessorFactory", "createDefault",
         holding([] { return EpTypes::BadArgumentsException("no default"); }),
         [] {
             es::PostStack2dAccessor_var accessor =
                 served<es::PostStack2dAccessorFactory>("postStack2dAccessorFactory")->createDefault();
         },
         is<CORBA::UNKNOWN>()},
        {"BadArgumentsTypedFromCreateType", "postStack2dAccessorFactory", "createType",
         holding([] { return EpTypes::BadArgumentsException("no such type"); }),
         [] {
             es::PostStack2dAccessor_var accessor =
                 served<es::PostStack2dAccessorFactory>("postStack2dAccessorFactory")->createType(EpTypes::FLOAT_TYPE);
         },
         reason<EpTypes::BadArgumentsException>("no such type")},
        {"GeometryDoesNotExistAsUnknown", "survey", "getName",
         holding([] { return es::SeismicGeometryDoesNotExistsException(); }),
         [] { CORBA::String_var name = served<es::SeismicGeometry>("survey")->getName(); }, is<CORBA::UNKNOWN>()},
        {"UnknownAccessorType", "surveyVolume", "getVolumeAccessorFactory",
         holding([] { return es::UnknownAccessorTypeException("IDL:qvl.org/EpiSeismic/Nothing:1.0"); }),
         [] {
             // The exception carries the requested repository id, and reason<> compares against
             // that text.
             es::VolumeAccessorFactory_var factory =
                 served<es::PostStack3d>("surveyVolume")
                     ->getVolumeAccessorFactory("IDL:qvl.org/EpiSeismic/Nothing:1.0");
         },
         reason<es::UnknownAccessorTypeException>("IDL:qvl.org/EpiSeismic/Nothing:1.0")},
        {"NoTransformOfTheLineExtent", "line1", "getExtent", nullptr,
         [] {
             // Without injection, the line has no transform into the survey's time bin-grid
             // system, so the line itself raises NoKnownTransformException.
             EpTypes::PointSeq_var points =
                 served<es::LineGeometry2d>("line1")->getExtent(served<EpCoordinateService::System>("surveyTime"));
         },
         reason<EpCoordinateService::NoKnownTransformException>(
             "No transform into the requested coordinate system is known.")},
        {"FirstPositionBeyondTheLine", "line1", "getAnnotations", nullptr,
         [] {
             // line1 has six traces at positions 0–5, so a first position of 6 is past the end. A
             // last position of lastPosition does not rescue it.
             es::Line2dAnnotationSeq_var annotations = served<es::LineGeometry2d>("line1")->getAnnotations(
                 EpCoordinateService::System::_nil(), 6, lastPosition, 0.0f, EpUnitOfMeasureService::Linear::_nil());
         },
         reason<EpTypes::BadArgumentsException>("The first position lies beyond the line.")},
        {"UnknownKeyOfTheStore", "lineStore", "getExtent", nullptr,
         [] {
             // "line9" is not a key the line store holds, so the store answers with a
             // StoreException and not a nil or empty reply.
             EpTypes::PointSeq_var points =
                 served<es::LineGeometry2dStore>("lineStore")
                     ->getExtent(dataKey("line9", "LineGeometry2d"), EpCoordinateService::System::_nil());
         },
         reason<EpDataStore::StoreException>("The data key names no datum of this store.")},
    };
}

using SeismicExceptionTest = ExceptionCaseTest<>;

TEST_P(SeismicExceptionTest, ArrivesAsDeclared)
{
    // Runs the row's call and checks the exception against its expectation.
    expectArrival();
}

// dispatch() is called once here, while the suite is instantiated, to build the rows.
INSTANTIATE_TEST_SUITE_P(Table, SeismicExceptionTest, testing::ValuesIn(dispatch()), caseName<ExceptionCase>);

// ---- Shaped replies ----

TEST_F(IdlTest, InjectedRepliesShapeOneAnswerEach)
{
    es::SeismicGeometry3d_var survey = object<es::SeismicGeometry3d>("survey");
    CORBA::Any shorter;
    // A one-element count sequence, in place of the survey's two counts.
    shorter <<= sequenceOf<DosTypes::LongSeq>({CORBA::Long(21)});
    // The final 1 limits the injection to one reply. The first getNumIJ gets the one element, and
    // the second falls back to the survey's own pair (21, 31).
    control_->injectReply("survey", "getNumIJ", shorter, 1);
    DosTypes::LongSeq_var counts = survey->getNumIJ();
    EXPECT_EQ(1u, counts->length());
    counts = survey->getNumIJ();
    EXPECT_EQ(2u, counts->length());

    CORBA::Any nilFactory;
    // A nil factory reference is injected, so the client receives nil and no exception.
    nilFactory <<= es::VolumeAccessorFactory::_nil();
    control_->injectReply("surveyVolume", "getVolumeAccessorFactory", nilFactory, 1);
    es::VolumeAccessorFactory_var factory =
        object<es::PostStack3d>("surveyVolume")
            ->getVolumeAccessorFactory(repositoryId("BinGridPlanarAccessorFactory").c_str());
    EXPECT_TRUE(CORBA::is_nil(factory.in()));

    CORBA::Any none;
    // An empty annotation sequence, answered even though the call asks for the whole line.
    none <<= es::Line2dAnnotationSeq();
    control_->injectReply("line1", "getAnnotations", none, 1);
    es::Line2dAnnotationSeq_var annotations = object<es::LineGeometry2d>("line1")->getAnnotations(
        EpCoordinateService::System::_nil(), 0, lastPosition, 0.0f, EpUnitOfMeasureService::Linear::_nil());
    EXPECT_EQ(0u, annotations->length());
}

// ---- The survey ----

class SurveyTest : public IdlTest {
protected:
    // The base SetUp runs first so that object<> can reach the testbed. A fatal failure here makes
    // gtest skip the test body.
    void SetUp() override
    {
        IdlTest::SetUp();
        survey_ = object<es::SeismicGeometry3d>("survey");
        ASSERT_FALSE(CORBA::is_nil(survey_.in()));
    }

    // Holds the survey for the whole test and releases it when the fixture is destroyed.
    es::SeismicGeometry3d_var survey_;
};

TEST_F(SurveyTest, AnswersItsNameProjectCountsAndSystems)
{
    CORBA::String_var name = survey_->getName();
    EXPECT_STREQ("North 3D", name.in());
    CORBA::String_var projectName = survey_->getProjectName();
    EXPECT_STREQ("Troll", projectName.in());
    EpiProject::Project_var project = survey_->getProject();
    // getProject must reach the testbed's "project" object; the name "Troll" alone would not show
    // that.
    EXPECT_TRUE(same(project.in(), "project"));
    DosTypes::LongSeq_var counts = survey_->getNumIJ();
    ASSERT_EQ(2u, counts->length());
    // 21 inlines and 31 crosslines. They match the extent test: inline 1000 to 1020 in steps of 1,
    // and crossline 2000 to 2060 in steps of 2.
    EXPECT_EQ(21, counts[0]);
    EXPECT_EQ(31, counts[1]);
    EXPECT_TRUE(survey_->iAxisIsLine());

    // Each getter is paired with the testbed name it must answer. Both map systems are the same
    // utm31 object, while time and depth get separate annotation and index systems.
    const std::pair<std::function<CORBA::Object_ptr()>, const char *> systems[] = {
        {[&] { return survey_->getMapTimeCoordinateSystem(); }, "utm31"},
        {[&] { return survey_->getMapDepthCoordinateSystem(); }, "utm31"},
        {[&] { return survey_->getAnnotationTimeCoordinateSystem(); }, "surveyTime"},
        {[&] { return survey_->getAnnotationDepthCoordinateSystem(); }, "surveyDepth"},
        {[&] { return survey_->getIndexTimeCoordinateSystem(); }, "surveyTimeIndex"},
        {[&] { return survey_->getIndexDepthCoordinateSystem(); }, "surveyDepthIndex"},
    };
    for (const auto &system : systems) {
        // The typed reference the getter returns widens to Object_ptr, and the Object_var takes
        // ownership of it.
        CORBA::Object_var answer = system.first();
        EXPECT_TRUE(same(answer.in(), system.second)) << system.second;
    }
    es::SeismicDatasetSeq_var datasets = survey_->getSeismicDatasets();
    ASSERT_EQ(1u, datasets->length());
    EXPECT_TRUE(same(datasets[0].in(), "surveyVolume"));
    EpSampledData::Shape_var shape = survey_->getShape();
    EXPECT_TRUE(same(shape.in(), "surveyShape"));
}

TEST_F(SurveyTest, CommentsAreReplacedAndAnnotationsReadByAxisAndTag)
{
    DosTypes::StringSeq_var comments = survey_->getComments();
    EXPECT_EQ((Names{"Shot 2004", "Reprocessed 2006"}), texts(comments.in()));
    // setComments replaces the whole list instead of appending: after it, only "Merged 2007"
    // remains.
    survey_->setComments(stringSeq({"Merged 2007"}));
    comments = survey_->getComments();
    EXPECT_EQ(Names{"Merged 2007"}, texts(comments.in()));
    // An empty sequence clears the comments, and getComments then answers zero lines.
    survey_->setComments(DosTypes::StringSeq());
    comments = survey_->getComments();
    EXPECT_EQ(0u, comments->length());
    // Only the two setComments calls are journalled under this operation. The first records its
    // single comment, and the second records "0" as its line count.
    const auto set = journalOf(control_.in(), "survey", "setComments");
    ASSERT_EQ(2u, set.size());
    EXPECT_EQ("Merged 2007", argument(set[0], "comments"));
    EXPECT_EQ("0", argument(set[1], "lines"));

    es::AnnotationTagSeq_var tags = survey_->getAnnotationTags(EpTypes::J_AXIS);
    EXPECT_EQ((Names{"cdp", "crossline"}), texts(tags.in()));
    es::AnnotationCoordinates_var values = survey_->getAxisAnnotation(EpTypes::I_AXIS, "inline");
    ASSERT_EQ(3u, values->length());
    // The second of the three inline annotations is 1010, one step of 10 after the first given by
    // that spacing.
    EXPECT_EQ(1010.0, values[1]);
    // The journal records the axis enumerator by its name, "I_AXIS", not by its ordinal.
    EXPECT_EQ("I_AXIS", argument(journalOf(control_.in(), "survey", "getAxisAnnotation").at(0), "axis"));
}

TEST_F(SurveyTest, TheExtentIsTheGridCornersInTheBinGridAndIndexSystems)
{
    struct Case {
        const char *system; // null: nil, which is the bin-grid time system
        std::vector<std::pair<double, double>> corners;
    };
    // Corners run (first i, first j), (last i, first j), (first i, last j), (last i, last j). The
    // utm31 corners span 500 = 20 × 25 metres east and 375 = 30 × 12.5 north from (431000,
    // 6521000), matching deltaX and deltaY of the bin grid below.
    const Case cases[] = {
        {nullptr, {{1000, 2000}, {1020, 2000}, {1000, 2060}, {1020, 2060}}},
        {"surveyDepth", {{1000, 2000}, {1020, 2000}, {1000, 2060}, {1020, 2060}}},
        {"surveyTimeIndex", {{0, 0}, {20, 0}, {0, 30}, {20, 30}}},
        {"utm31", {{431000, 6521000}, {431500, 6521000}, {431000, 6521375}, {431500, 6521375}}},
    };
    for (const Case &c : cases) {
        // _retn moves the served reference into system. The nil row leaves system nil, which the
        // survey answers in bin-grid time coordinates.
        EpCoordinateService::System_var system =
            c.system ? served<EpCoordinateService::System>(c.system)._retn() : EpCoordinateService::System::_nil();
        EpTypes::PointSeq_var points = survey_->getExtent(system.in());
        // The system's name, or "nil", labels which case failed.
        ASSERT_EQ(c.corners.size(), points->length()) << (c.system ? c.system : "nil");
        for (CORBA::ULong i = 0; i < points->length(); ++i) {
            EXPECT_EQ(c.corners[i].first, points[i].x);
            EXPECT_EQ(c.corners[i].second, points[i].y);
        }
    }
    // One entry per case, in call order. A nil system is journalled as "nil", and a system as its
    // testbed name.
    const auto asked = journalOf(control_.in(), "survey", "getExtent");
    ASSERT_EQ(4u, asked.size());
    EXPECT_EQ("nil", argument(asked[0], "cs"));
    EXPECT_EQ("surveyTimeIndex", argument(asked[2], "cs"));
    // ed50 has no transform from the survey, so the survey itself raises
    // NoKnownTransformException.
    EXPECT_THROW(survey_->getExtent(served<EpCoordinateService::System>("ed50")),
                 EpCoordinateService::NoKnownTransformException);
}

TEST_F(SurveyTest, TheBinGridSystemsAnswerEveryAttributeAndTheFinderMapsAnnotationsToIndices)
{
    EpCoordinateService::SeismicBinGridSystem_var time = survey_->getAnnotationTimeCoordinateSystem();
    // Each pair holds a remote attribute read and the value the testbed gives the survey's time
    // bin-grid system. Each lambda makes its own request when called in the loop.
    const std::pair<std::function<double()>, double> values[] = {
        {[&] { return time->firstX(); }, 1000}, {[&] { return time->firstY(); }, 2000},
        {[&] { return time->incX(); }, 1},      {[&] { return time->incY(); }, 2},
        {[&] { return time->est0(); }, 431000}, {[&] { return time->nrt0(); }, 6521000},
        {[&] { return time->hgt0(); }, 15},     {[&] { return time->azimuth(); }, 30},
        {[&] { return time->deltaX(); }, 25},   {[&] { return time->deltaY(); }, 12.5},
    };
    for (const auto &value : values)
        EXPECT_EQ(value.second, value.first());
    // The time system's z does not point up, while the depth system's z does.
    EXPECT_FALSE(time->zPositiveUp());
    EpCoordinateService::SeismicBinGridSystem_var depth = survey_->getAnnotationDepthCoordinateSystem();
    EXPECT_TRUE(depth->zPositiveUp());
    EpCoordinateService::MapSystem_var reference = time->reference();
    EXPECT_TRUE(same(reference.in(), "utm31"));
    EpUnitOfMeasureService::Unit_var vertical = time->verticalUnit();
    EpUnitOfMeasureService::Unit_var horizontal = time->horizontalUnit();
    EXPECT_TRUE(same(vertical.in(), "millisecond"));
    EXPECT_TRUE(same(horizontal.in(), "metre"));

    // What the volume creators ask: the transform from the annotation
    // system to the index system.
    EpCoordinateService::Finder_var finder = object<EpCoordinateService::Finder>("coordinateFinder");
    EpCoordinateService::IJKSystem_var index = survey_->getIndexTimeCoordinateSystem();
    // The finder supplies the transform from annotation (inline, crossline, time) to index
    // coordinates.
    EpCoordinateService::Transform_var transform = finder->get(time.in(), index.in());
    EpTypes::Point indices;
    // The inline index is (1010 − 1000) / 1 = 10, and the crossline index is (2030 − 2000) / 2 =
    // 15, from firstX, incX, firstY and incY above. The time of 400 must map to sample index 100.
    EXPECT_EQ(EpCoordinateService::noErrors, transform->applyToPoint(EpTypes::Point{1010, 2030, 400}, indices));
    EXPECT_EQ(10, indices.x);
    EXPECT_EQ(15, indices.y);
    EXPECT_EQ(100, indices.z);

    EpCoordinateService::Factory_var factory = object<EpCoordinateService::Factory>("coordinateFactory");
    // The key string must resolve to the very object the survey gives as its annotation time
    // system.
    EpCoordinateService::System_var byKey = factory->getSystem("bingrid:north:time");
    EXPECT_TRUE(same(byKey.in(), "surveyTime"));
}

TEST_F(SurveyTest, TheCoordinateFactoryMakesABinGridOnTheSurveysMapSystem)
{
    EpCoordinateService::Factory_var factory = object<EpCoordinateService::Factory>("coordinateFactory");
    EpCoordinateService::MapSystem_var map = survey_->getMapTimeCoordinateSystem();
    // The arguments give deltaX 25, deltaY 12.5, first 3000/4000, increments 1/2, origin and
    // height, azimuth 30, a millisecond unit, z not positive up, the survey's map system and a
    // name. firstX and incY are read back to check the order in which they arrive.
    EpCoordinateService::SeismicBinGridSystem_var made = factory->newSeismicBinGridSystem(
        25, 12.5, 3000, 4000, 1, 2, 431000, 6521000, 15, 30, served<EpUnitOfMeasureService::Unit>("millisecond"), false,
        map.in(), "South survey");
    ASSERT_FALSE(CORBA::is_nil(made.in()));
    EXPECT_EQ(3000, made->firstX());
    EXPECT_EQ(2, made->incY());
    EpCoordinateService::MapSystem_var reference = made->reference();
    EXPECT_TRUE(same(reference.in(), "utm31"));
    // The key of a newly made system must lead the factory back to an equivalent reference.
    CORBA::String_var key = made->key();
    EpCoordinateService::System_var found = factory->getSystem(key.in());
    EXPECT_TRUE(found->_is_equivalent(made.in()));
}

// ---- Lines and sets ----

TEST_F(IdlTest, ALineAnnotatesItsPositionsAndClampsALastPositionPastItsEnd)
{
    es::LineGeometry2d_var line = object<es::LineGeometry2d>("line1");
    // Six traces, so valid positions are 0 to 5.
    EXPECT_EQ(6u, line->getNumTraces());
    struct Case {
        CORBA::ULong first;
        CORBA::ULong last;
        std::vector<CORBA::ULong> traces;
    };
    // The rows give the full line via lastPosition, the exact end 5, an inner range, a single
    // trace, and a last position of 99 cut to the final trace, so 4..99 yields traces 4 and 5.
    const Case cases[] = {
        {0, lastPosition, {0, 1, 2, 3, 4, 5}}, {0, 5, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 3}}, {5, 5, {5}}, {4, 99, {4, 5}},
    };
    for (const Case &c : cases) {
        es::Line2dAnnotationSeq_var annotations = line->getAnnotations(
            EpCoordinateService::System::_nil(), c.first, c.last, 0.0f, EpUnitOfMeasureService::Linear::_nil());
        // The first..last range labels the failing case.
        ASSERT_EQ(c.traces.size(), annotations->length()) << c.first << ".." << c.last;
        for (CORBA::ULong i = 0; i < annotations->length(); ++i)
            EXPECT_EQ(c.traces[i], annotations[i].traceIndex);
    }
    // In utm31 the last trace (index 5) lies at (430125, 6520050) with cdp 106 and shot point
    // "SP-110".
    es::Line2dAnnotationSeq_var all = line->getAnnotations(served<EpCoordinateService::System>("utm31"), 0,
                                                           lastPosition, 0.0f, EpUnitOfMeasureService::Linear::_nil());
    EXPECT_EQ(430125.0, all[5].x);
    EXPECT_EQ(6520050.0, all[5].y);
    EXPECT_EQ(106.0f, all[5].cdp);
    EXPECT_STREQ("SP-110", all[5].shotPoint.in());
    // A first position after the last one is refused with BadArgumentsException, not answered
    // empty.
    EXPECT_THROW(
        line->getAnnotations(EpCoordinateService::System::_nil(), 3, 1, 0.0f, EpUnitOfMeasureService::Linear::_nil()),
        EpTypes::BadArgumentsException);

    const auto asked = journalOf(control_.in(), "line1", "getAnnotations");
    // Seven entries: the five range cases, the utm31 call, and the refused call, which is
    // journalled as well.
    ASSERT_EQ(7u, asked.size());
    EXPECT_EQ((ArgumentList{{"cs", "nil"}, {"first", "0"}, {"last", "4294967295"}, {"value", "0"}, {"unit", "nil"}}),
              argumentList(asked[0]));

    // A line's extent is its two end points. With a nil system they are answered in the same map
    // values as the utm31 annotations, so the end point's y equals all[5].y.
    EpTypes::PointSeq_var extent = line->getExtent(EpCoordinateService::System::_nil());
    ASSERT_EQ(2u, extent->length());
    EXPECT_EQ(430000.0, extent[0].x);
    EXPECT_EQ(6520050.0, extent[1].y);
}

TEST_F(IdlTest, ASetListsItsLinesAndALineNamesItsSet)
{
    es::LineGeometry2dSet_var set = object<es::LineGeometry2dSet>("lineSet");
    CORBA::String_var name = set->getName();
    EXPECT_STREQ("North 2D", name.in());
    es::LineGeometry2dSeq_var lines = set->getLineGeometry2ds();
    ASSERT_EQ(2u, lines->length());
    // Lines come back in the set's order, line1 then line2.
    EXPECT_TRUE(same(lines[0].in(), "line1"));
    EXPECT_TRUE(same(lines[1].in(), "line2"));
    CORBA::String_var lineName = lines[1]->getName();
    EXPECT_STREQ("L-102", lineName.in());
    // The back reference from a line must reach the set that listed it.
    es::LineGeometry2dSet_var back = lines[0]->getLineGeometry2dSet();
    EXPECT_TRUE(same(back.in(), "lineSet"));
    // A single empty comment is kept as one empty line, not dropped.
    set->setComments(stringSeq({""}));
    DosTypes::StringSeq_var comments = set->getComments();
    EXPECT_EQ(Names{""}, texts(comments.in()));
}

// ---- Stores and opening factories ----

TEST_F(IdlTest, StoresAnswerOverTheSameObjectsByKey)
{
    es::SeismicGeometry3dStore_var surveys = object<es::SeismicGeometry3dStore>("surveyStore");
    // The store answers for the survey through this key alone, with no reference to the survey
    // object.
    const EpDataStore::DataKey surveyKey = dataKey("survey", "SeismicGeometry3d");
    es::SeismicDatasetSeq_var datasets = surveys->getSeismicDatasets(surveyKey);
    ASSERT_EQ(1u, datasets->length());
    EXPECT_TRUE(same(datasets[0].in(), "surveyVolume"));
    EpTypes::PointSeq_var extent = surveys->getExtent(surveyKey, EpCoordinateService::System::_nil());
    ASSERT_EQ(4u, extent->length());
    EXPECT_EQ(1020.0, extent[3].x);
    es::AnnotationCoordinates_var cdp = surveys->getAxisAnnotation(surveyKey, EpTypes::J_AXIS, "cdp");
    EXPECT_EQ(3u, cdp->length());
    EpTypes::NameSeq_var names;
    // 3 is passed as the second argument. The names come back through the out parameter, one per
    // measure, and each name's first component id is "surveyMeasure".
    EpSampledData::GridMeasureSeq_var measures = surveys->getGridMeasures(surveyKey, 3, names.out());
    ASSERT_EQ(1u, measures->length());
    ASSERT_EQ(1u, names->length());
    EXPECT_STREQ("surveyMeasure", names[0][0].id.in());
    // The journal records a DataKey by its datum key, "survey".
    EXPECT_EQ("survey", argument(journalOf(control_.in(), "surveyStore", "getExtent").at(0), "key"));
    // None of the store calls above appears as a request to the survey object itself.
    EXPECT_EQ(0u, requests("survey", ""));

    es::LineGeometry2dStore_var lines = object<es::LineGeometry2dStore>("lineStore");
    // line2 carries three annotations. A store call asks for them with the same range arguments as
    // the line's own getAnnotations.
    es::Line2dAnnotationSeq_var annotations =
        lines->getAnnotations(dataKey("line2", "LineGeometry2d"), EpCoordinateService::System::_nil(), 0, lastPosition,
                              0.0f, EpUnitOfMeasureService::Linear::_nil());
    EXPECT_EQ(3u, annotations->length());
    es::LineGeometry2dSetStore_var sets = object<es::LineGeometry2dSetStore>("lineSetStore");
    es::LineGeometry2dSeq_var members = sets->getLineGeometry2ds(dataKey("lineSet", "LineGeometry2dSet"));
    EXPECT_EQ(2u, members->length());
}

TEST_F(IdlTest, StoreFactoriesAndOpeningFactoriesAnswerTheFixtureObjects)
{
    EpSession::Session_var session = object<EpSession::Session>("session");
    // Each row makes one factory call and names the testbed object it must return. The store
    // factories take only the store key and session. The opening factories take a DataKey, or a
    // "store:key" string for the line set.
    const std::pair<std::function<CORBA::Object_ptr()>, const char *> stores[] = {
        {[&] {
             return object<es::SeismicGeometry3dStoreFactory>("seismicGeometry3dStoreFactory")
                 ->createSeismicGeometry3dStore(storeKey(), session.in());
         },
         "surveyStore"},
        {[&] {
             return object<es::LineGeometry2dStoreFactory>("lineGeometry2dStoreFactory")
                 ->createLineGeometry2dStore(storeKey(), session.in());
         },
         "lineStore"},
        {[&] {
             return object<es::LineGeometry2dSetStoreFactory>("lineGeometry2dSetStoreFactory")
                 ->createLineGeometry2dSetStore(storeKey(), session.in());
         },
         "lineSetStore"},
        {[&] {
             return object<es::BrickVolumeStoreFactory>("brickVolumeStoreFactory")
                 ->createBrickVolumeStore(storeKey(), session.in());
         },
         "brickStore"},
        {[&] {
             return object<es::PostStack2dStoreFactory>("postStack2dStoreFactory")
                 ->createPostStack2dStore(storeKey(), session.in());
         },
         "postStack2dStore"},
        {[&] {
             return object<es::ExistingSeismicGeometry3dFactory>("existingSurveys")
                 ->createSeismicGeometry3d(dataKey("survey", "SeismicGeometry3d"), session.in());
         },
         "survey"},
        {[&] {
             return object<es::ExistingLineGeometry2dFactory>("existingLines")
                 ->createLineGeometry2d(dataKey("line2", "LineGeometry2d"), session.in());
         },
         "line2"},
        {[&] {
             return object<es::ExistingLineGeometry2dSetFactory>("existingLineSets")
                 ->createFromKeyString("seis:lineSet", session.in());
         },
         "lineSet"},
    };
    for (const auto &store : stores) {
        // The factory's typed result widens to Object_ptr, and the _var owns it.
        CORBA::Object_var answer = store.first();
        EXPECT_TRUE(same(answer.in(), store.second)) << store.second;
    }
    // The store key is journalled by its key "seis", and the session by its testbed name.
    EXPECT_EQ((ArgumentList{{"storeKey", "seis"}, {"session", "session"}}),
              argumentList(journalOf(control_.in(), "brickVolumeStoreFactory", "createBrickVolumeStore").at(0)));
    // Opening an unknown key raises StoreException instead of returning nil.
    EXPECT_THROW(object<es::ExistingLineGeometry2dFactory>("existingLines")
                     ->createLineGeometry2d(dataKey("line9", "LineGeometry2d"), session.in()),
                 EpDataStore::StoreException);
}

// ---- Creating factories ----

class FactoryTest : public IdlTest {
protected:
    // The first factory of `interface` that the data server of `owner` (a
    // project, set, line or survey) offers: the lookup of the creating
    // wrappers.
    CORBA::Object_ptr factoryOf(const char *owner, const char *interface)
    {
        // The owner is reached as a BaseObject, so any project, set, line or survey works.
        EpBase::BaseObject_var scope = object<EpBase::BaseObject>(owner);
        // Each call asks the owner for its server anew. The factory tests count these _get_server
        // requests.
        EpServer::Server_var server = scope->server();
        CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
        CosLifeCycle::Factories_var found =
            finder->find_factories(factoryKey({{repositoryId(interface).c_str(), "factory interface"}}));
        // found owns its elements and frees them on return, so the first match is duplicated for
        // the caller, who must release it. Nil means no factory was found.
        return found->length() == 0 ? CORBA::Object::_nil() : CORBA::Object::_duplicate(found[0].in());
    }

    template <class Interface>
    typename Interface::_var_type factory(const char *owner, const char *interface)
    {
        // The untyped reference is released once narrowed, and a failed narrowing returns a nil
        // _var.
        CORBA::Object_var found = factoryOf(owner, interface);
        return Interface::_narrow(found.in());
    }

    // The fixture names of the entities of `type` in the project named.
    Names listed(const char *type, const char *projectName)
    {
        CosQuery::QueryManager_var queries = object<CosQuery::QueryManager>("queries");
        CosQuery::ParameterList parameters;
        parameters.length(1);
        // The parameter name must match the ":prjname" placeholder in the query text.
        parameters[0].name = ":prjname";
        parameters[0].value <<= projectName;
        // For example, type "EpiSeismic_PostStack3d" gives "SELECT EpiSeismic_PostStack3d WHERE
        // EpiSeismic_PostStack3d.projectName = :prjname".
        const std::string text = std::string("SELECT ") + type + " WHERE " + type + ".projectName = :prjname";
        CORBA::Any_var result = queries->evaluate(text.c_str(), CORBA::InterfaceDef::_nil(), parameters);
        const EpEntity::EntitySeq *entities = nullptr;
        Names names;
        // A pointer to the sequence is extracted, so the any keeps ownership. If the result is not
        // an entity sequence, a non-fatal failure is reported and an empty list returned.
        if (!(result.in() >>= entities)) {
            ADD_FAILURE() << "no entity sequence";
            return names;
        }
        DosTypes::StringSeq_var objects = control_->objectNames();
        const Names all = texts(objects.in());
        // Each entity is matched against every object name by equivalence. Names come out in the
        // query's entity order, and a name is added once for each entity it matches.
        for (CORBA::ULong i = 0; i < entities->length(); ++i) {
            for (const std::string &name : all) {
                if (same((*entities)[i].in(), name.c_str()))
                    names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(FactoryTest, TheVolumeCapabilitiesAreTheDataStoresPerOrganization)
{
    es::NewVolumeFactory_var volumes = factory<es::NewVolumeFactory>("project", "NewVolumeFactory");
    ASSERT_FALSE(CORBA::is_nil(volumes.in()));
    // Three organizations, trace storage first and brick storage third. Every limit below is asked
    // per organization.
    es::VolumeStorageTypeSeq_var organizations = volumes->getStorageTypes();
    ASSERT_EQ(3u, organizations->length());
    EXPECT_EQ(es::TRACE_STORAGE, organizations[0]);
    EXPECT_EQ(es::BRICK_STORAGE, organizations[2]);
    EXPECT_EQ(40u, volumes->getMaxNameLength(es::TRACE_STORAGE));
    EXPECT_EQ(20u, volumes->getMaxNameLength(es::BRICK_STORAGE));
    EXPECT_EQ(16.5f, volumes->getMaxCompressionFactor(es::BRICK_STORAGE));
    EXPECT_EQ(4u, volumes->getMaxDecimationFactor(es::TRACE_STORAGE));
    EXPECT_EQ(1u, volumes->getMaxDecimationFactor(es::SLICE_STORAGE));
    EpTypes::Grid3dOrderSeq_var orders = volumes->getGrid3dOrders(es::TRACE_STORAGE);
    ASSERT_EQ(2u, orders->length());
    EXPECT_EQ(EpTypes::JIK, orders[1]);

    EpTypes::DataTypeSeq_var types;
    EpTypes::DataTypeSeq_var precisions;
    // The two out sequences are parallel: precisions[i] is the precision of types[i].
    volumes->getStorageDataTypes(es::BRICK_STORAGE, types.out(), precisions.out());
    ASSERT_EQ(2u, types->length());
    ASSERT_EQ(types->length(), precisions->length());
    // Brick storage keeps SHORT samples at BYTE precision and LONG samples at SHORT precision.
    EXPECT_EQ(EpTypes::SHORT_TYPE, types[0]);
    EXPECT_EQ(EpTypes::BYTE_TYPE, precisions[0]);
    EXPECT_EQ(EpTypes::LONG_TYPE, types[1]);
    EXPECT_EQ(EpTypes::SHORT_TYPE, precisions[1]);
    // The organization is journalled by its enumerator name.
    EXPECT_EQ("BRICK_STORAGE",
              argument(journalOf(control_.in(), "newVolumes", "getStorageDataTypes").at(0), "organization"));

    DosTypes::StringSeq_var kinds = volumes->getSampleKinds();
    EXPECT_EQ((Names{"Amplitude", "Velocity"}), texts(kinds.in()));
    EpUnitOfMeasureService::UnitSeq_var units = volumes->getSampleUnits();
    ASSERT_EQ(2u, units->length());
    EXPECT_TRUE(same(units[1].in(), "metre"));
    EpServer::DataServer_var server = volumes->dataServer();
    // The factory reports the seismic server as its data server.
    EXPECT_TRUE(same(server.in(), "seismicServer"));

    // The 2D factory's limits take no organization argument.
    es::NewPostStack2dFactory_var lines = factory<es::NewPostStack2dFactory>("project", "NewPostStack2dFactory");
    EXPECT_EQ(28u, lines->getMaxNameLength());
    EXPECT_EQ(4.0f, lines->getMaxCompressionFactor());
    EXPECT_EQ(3u, lines->getMaxDecimationFactor());
    // out() releases what the _vars held from the brick query before the new answers fill them.
    lines->getStorageDataTypes(types.out(), precisions.out());
    ASSERT_EQ(2u, types->length());
    EXPECT_EQ(types->length(), precisions->length());
}

TEST_F(FactoryTest, EachCreatorFindsItsFactoryThroughTheServerOfWhatHoldsTheNewObject)
{
    // Each creator is looked up through what will hold the new object. expected lists, in the same
    // order, the factory each lookup must find.
    const std::pair<const char *, const char *> lookups[] = {
        {"project", "NewSeismicGeometry3dFactory"}, {"project", "NewLineGeometry2dSetFactory"},
        {"lineSet", "NewLineGeometry2dFactory"},    {"line1", "NewPostStack2dFactory"},
        {"survey", "NewTraceVolumeFactory"},        {"survey", "NewSliceVolumeFactory"},
        {"survey", "NewBrickVolumeFactory"},        {"project", "NewSeismicDatasetFactory"},
    };
    const char *const expected[] = {"newSurveys",      "newLineSets",     "newLines",        "newPostStack2ds",
                                    "newTraceVolumes", "newSliceVolumes", "newBrickVolumes", "newDatasets"};
    for (std::size_t i = 0; i < sizeof lookups / sizeof lookups[0]; ++i) {
        CORBA::Object_var found = factoryOf(lookups[i].first, lookups[i].second);
        EXPECT_TRUE(same(found.in(), expected[i])) << lookups[i].second;
    }
    // factoryOf asks the owner's server once per lookup, so the lineSet, with one lookup, is asked
    // once. The survey, with three lookups, is asked three times.
    EXPECT_EQ(1u, requests("lineSet", "_get_server"));
    EXPECT_EQ(3u, requests("survey", "_get_server"));
}

TEST_F(FactoryTest, AnotherDataStoreOffersLessOrNoFactory)
{
    // A project on another data store still offers a volume factory but with fewer capabilities.
    es::NewVolumeFactory_var volumes = factory<es::NewVolumeFactory>("limitedProject", "NewVolumeFactory");
    ASSERT_FALSE(CORBA::is_nil(volumes.in()));
    es::VolumeStorageTypeSeq_var organizations = volumes->getStorageTypes();
    ASSERT_EQ(1u, organizations->length());
    EXPECT_EQ(12u, volumes->getMaxNameLength(es::TRACE_STORAGE));
    // An organization this store lacks answers a name length of 0 and empty type lists, not an
    // exception.
    EXPECT_EQ(0u, volumes->getMaxNameLength(es::BRICK_STORAGE));
    EpTypes::DataTypeSeq_var types;
    EpTypes::DataTypeSeq_var precisions;
    volumes->getStorageDataTypes(es::BRICK_STORAGE, types.out(), precisions.out());
    EXPECT_EQ(0u, types->length());
    EXPECT_EQ(0u, precisions->length());

    // None of these four interfaces has a factory on the limited project, so each lookup gives
    // nil.
    for (const char *none :
         {"NewSliceVolumeFactory", "NewBrickVolumeFactory", "NewPostStack2dFactory", "NewLineGeometry2dSetFactory"}) {
        CORBA::Object_var found = factoryOf("limitedProject", none);
        EXPECT_TRUE(CORBA::is_nil(found.in())) << none;
    }
    es::NewSeismicGeometry3dFactory_var surveys =
        factory<es::NewSeismicGeometry3dFactory>("limitedProject", "NewSeismicGeometry3dFactory");
    // The limited store's survey factory allows only 8-character names.
    EXPECT_EQ(8u, surveys->getMaxNameLength());
}

TEST_F(FactoryTest, TheSessionFindsTheTwoNameLengthFactories)
{
    EpSession::Session_var session = object<EpSession::Session>("session");
    const std::pair<const char *, CORBA::ULong> cases[] = {
        {"NewSeismicGeometryFactory", 16},
        {"NewLineGeometry2dSetFactory", 24},
    };
    for (const auto &c : cases) {
        // The session finds factories by the same key form that factoryOf passes to a server's
        // finder.
        CosLifeCycle::Factories_var found =
            session->find_factories(factoryKey({{repositoryId(c.first).c_str(), "factory interface"}}));
        ASSERT_EQ(1u, found->length()) << c.first;
        // The two interfaces are unrelated types, so each needs its own narrowing before
        // getMaxNameLength.
        if (std::string(c.first) == "NewSeismicGeometryFactory") {
            es::NewSeismicGeometryFactory_var narrowed = es::NewSeismicGeometryFactory::_narrow(found[0].in());
            EXPECT_EQ(c.second, narrowed->getMaxNameLength());
        } else {
            es::NewLineGeometry2dSetFactory_var narrowed = es::NewLineGeometry2dSetFactory::_narrow(found[0].in());
            EXPECT_EQ(c.second, narrowed->getMaxNameLength());
        }
    }
    // One request each shows that the session's answers were the newSurveys and newLineSets
    // objects.
    EXPECT_EQ(1u, requests("newSurveys", "getMaxNameLength"));
    EXPECT_EQ(1u, requests("newLineSets", "getMaxNameLength"));
}

TEST_F(FactoryTest, ACreatedVolumeIsRecordedArgumentByArgumentAndListed)
{
    // Before any creation the project lists no post-stack 3D volume, so the later listing shows
    // only what the call made.
    EXPECT_TRUE(listed("EpiSeismic_PostStack3d", "Troll").empty());
    es::NewTraceVolumeFactory_var traces = factory<es::NewTraceVolumeFactory>("project", "NewTraceVolumeFactory");
    ASSERT_FALSE(CORBA::is_nil(traces.in()));
    es::SeismicGeometry3d_var survey = object<es::SeismicGeometry3d>("survey");
    // The volume covers 11 inlines and 16 crosslines from 0, with z from 0 to 2000 at a rate of 4
    // milliseconds, steps of 2, and compression 1.5.
    es::PostStack3d_var volume = traces->createPostStack3d(
        object<EpSession::Session>("session"), survey.in(), "Stack", "Amplitude",
        served<EpUnitOfMeasureService::Unit>("unitless"), EpTypes::IJK, EpTypes::FLOAT_TYPE, EpTypes::FLOAT_TYPE, 11,
        16, 0, 0, 0.0, 2000.0, 4.0, served<EpUnitOfMeasureService::Unit>("millisecond"), 2.0, 2.0, 1.5f);
    EXPECT_TRUE(same(volume.in(), "createdVolume"));
    // Every argument is journalled in declaration order under its name. Enumerators appear by
    // name, references by testbed name, and doubles without trailing zeros ("2000", "1.5").
    EXPECT_EQ((ArgumentList{{"session", "session"},
                            {"geometry", "survey"},
                            {"name", "Stack"},
                            {"sampleKind", "Amplitude"},
                            {"sampleUnit", "unitless"},
                            {"order", "IJK"},
                            {"storageDataType", "FLOAT_TYPE"},
                            {"precision", "FLOAT_TYPE"},
                            {"numInlines", "11"},
                            {"numCrosslines", "16"},
                            {"firstInline", "0"},
                            {"firstCrossline", "0"},
                            {"minZ", "0"},
                            {"maxZ", "2000"},
                            {"sampleRate", "4"},
                            {"zUnit", "millisecond"},
                            {"inlineStep", "2"},
                            {"crosslineStep", "2"},
                            {"compressionFactor", "1.5"}}),
              argumentList(journalOf(control_.in(), "newTraceVolumes", "createPostStack3d").at(0)));
    EXPECT_EQ(Names{"createdVolume"}, listed("EpiSeismic_PostStack3d", "Troll"));
}

TEST_F(FactoryTest, CreatedGeometriesAreRecordedAndListedBesideTheFixtures)
{
    // Listings are per project, so the line in the project "Small" is not listed under "Troll".
    EXPECT_EQ(Names{"survey"}, listed("EpiSeismic_SeismicGeometry3d", "Troll"));
    EXPECT_EQ((Names{"line1", "line2"}), listed("EpiSeismic_LineGeometry2d", "Troll"));
    EXPECT_EQ(Names{"otherProjectLine"}, listed("EpiSeismic_LineGeometry2d", "Small"));

    es::NewSeismicGeometry3dFactory_var surveys =
        factory<es::NewSeismicGeometry3dFactory>("project", "NewSeismicGeometry3dFactory");
    EpiProject::Project_var project = object<EpiProject::Project>("project");
    EpSession::Session_var session = object<EpSession::Session>("session");
    es::SeismicGeometry3d_var created = surveys->createSeismicGeometry3d(
        project.in(), "South 3D", 7, 9, served<EpCoordinateService::SeismicBinGridSystem>("surveyTime"), session.in());
    EXPECT_TRUE(same(created.in(), "createdSurvey"));
    EXPECT_EQ((ArgumentList{{"project", "project"},
                            {"name", "South 3D"},
                            {"first", "7"},
                            {"second", "9"},
                            {"binGrid", "surveyTime"},
                            {"session", "session"}}),
              argumentList(journalOf(control_.in(), "newSurveys", "createSeismicGeometry3d").at(0)));
    // The new survey is listed beside the existing one, in the order the query returns them.
    EXPECT_EQ((Names{"createdSurvey", "survey"}), listed("EpiSeismic_SeismicGeometry3d", "Troll"));

    // Found through the project here, though an earlier lookup finds the same kind of factory
    // through the line set.
    es::NewLineGeometry2dFactory_var lines =
        factory<es::NewLineGeometry2dFactory>("project", "NewLineGeometry2dFactory");
    EXPECT_EQ(20u, lines->getMaxNameLength());
    es::LineGeometry2d_var line =
        lines->createLineGeometry2d(object<es::LineGeometry2dSet>("lineSet"), "L-103", es::Line2dAnnotationSeq(),
                                    served<EpCoordinateService::MapSystem>("utm31"), session.in());
    EXPECT_TRUE(same(line.in(), "createdLine"));
    EXPECT_EQ((ArgumentList{{"lineSet", "lineSet"},
                            {"name", "L-103"},
                            {"annotations", "0"},
                            {"mapSystem", "utm31"},
                            {"session", "session"}}),
              argumentList(journalOf(control_.in(), "newLines", "createLineGeometry2d").at(0)));

    es::NewPostStack2dFactory_var datasets = factory<es::NewPostStack2dFactory>("project", "NewPostStack2dFactory");
    // The new dataset lies on the line just created, with positions 0 to 5, z from 0 to 1000 at 2
    // milliseconds, and SHORT storage and precision.
    es::PostStack2d_var dataset = datasets->createPostStack2d(
        session.in(), line.in(), "L-103 stack", "Amplitude", served<EpUnitOfMeasureService::Unit>("unitless"),
        EpTypes::SHORT_TYPE, EpTypes::SHORT_TYPE, 0, 5, 0.0f, 1000.0f, 2.0f,
        served<EpUnitOfMeasureService::Unit>("millisecond"), 1, 1.0f);
    EXPECT_TRUE(same(dataset.in(), "createdPostStack2d"));
    const auto asked = journalOf(control_.in(), "newPostStack2ds", "createPostStack2d");
    ASSERT_EQ(1u, asked.size());
    // All 15 arguments are journalled. The line appears as the created line's testbed name, and
    // the last position as "5".
    EXPECT_EQ(15u, asked[0].arguments.length());
    EXPECT_EQ("createdLine", argument(asked[0], "line"));
    EXPECT_EQ("5", argument(asked[0], "last"));
    EXPECT_EQ(Names{"createdPostStack2d"}, listed("EpiSeismic_PostStack2d", "Troll"));
}

} // namespace seismic_testbed_test
} // namespace
} // namespace qvl_idl_test
