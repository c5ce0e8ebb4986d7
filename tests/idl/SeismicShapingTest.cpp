// What the wrappers' checks need of the seismic testbed beyond the samples
// (tests/idl/seismic_fixture.json): answers shaped for the accessors and
// accessor factories a dataset hands out, which are reached through the
// targets "<dataset>/accessor" and "<dataset>/factory" before they exist;
// a failing destroy and the count of live accessors; the extents, grid
// system and shape a dataset takes from its geometry; and entity queries
// for a base type.
#include <CosQuery.hh>
#include <EpGeometry.hh>
#include <EpiSeismic.hh>

#include "tests/support/IdlTest.h"
#include "tests/support/ReplyBody.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace seismic_shaping_test {

namespace es = EpiSeismic;

// Builds one axis range for createType, where first and last are node numbers on that axis;
// range(INLINE, 1004, 1006) is the inline range that the accessor below reports as numU 3.
EpiTypes::BinGridAxisRange range(EpiTypes::BinGridAxis axis, double first, double last)
{
    EpiTypes::BinGridAxisRange result;
    result.axis = axis;
    result.firstNode = first;
    result.lastNode = last;
    return result;
}

// Fills the float branch of a DataSequence with 0, 1, ..., count - 1, so floats(8) holds eight
// values; the checks read only the branch and the length, never the values. A count of zero still
// selects the float branch, with an empty sequence.
EpTypes::DataSequence floats(CORBA::ULong count)
{
    DosTypes::FloatSeq values;
    values.length(count);
    for (CORBA::ULong i = 0; i < count; ++i)
        values[i] = static_cast<CORBA::Float>(i);
    EpTypes::DataSequence result;
    result.floatValues(values);
    return result;
}

using qvl_test::held;

// Wraps a BadArgumentsException in an Any through held, which is the form injectExceptionAt takes
// for the exception a shaped call raises.
CORBA::Any badArguments()
{
    return held(EpTypes::BadArgumentsException("Shaped."));
}

// Flattens points into x, y pairs and drops any other coordinate. Four corners become eight
// doubles that compare directly with a case's corner list, and an empty sequence gives an empty
// vector.
std::vector<double> xy(const EpTypes::PointSeq &points)
{
    std::vector<double> result;
    for (CORBA::ULong i = 0; i < points.length(); ++i) {
        result.push_back(points[i].x);
        result.push_back(points[i].y);
    }
    return result;
}

// Reaches named fixture objects through object<T>(name) and the testbed's control interface
// through control_, both from IdlTest; its helpers create and count accessors on the served
// datasets.
class SeismicShapingTest : public IdlTest {
protected:
    // Looks the volume up by name, asks it for a factory by the repository id of
    // BinGridPlanarAccessorFactory and narrows the answer. A nil answer narrows to nil, and
    // plane() then calls createType through that nil reference.
    es::BinGridPlanarAccessorFactory_var planes(const char *volume)
    {
        es::PostStack3d_var dataset = object<es::PostStack3d>(volume);
        es::VolumeAccessorFactory_var found =
            dataset->getVolumeAccessorFactory(es::_tc_BinGridPlanarAccessorFactory->id());
        return es::BinGridPlanarAccessorFactory::_narrow(found.in());
    }

    // Three inlines by three crosslines at one sample.
    es::BinGridPlanarAccessor_var plane(const char *volume = "surveyTraces")
    {
        // The crossline range starts at the first crossline of the volume's extent: 2010 for
        // surveyTraces and 2000 for the others, as the extent cases list. It ends four numbers
        // further on.
        const double firstCrossline = std::string(volume) == "surveyTraces" ? 2010 : 2000;
        return planes(volume)->createType(range(EpiTypes::INLINE, 1004, 1006),
                                          range(EpiTypes::CROSSLINE, firstCrossline, firstCrossline + 4),
                                          EpiTypes::SAMPLES, EpTypes::UV, EpTypes::FLOAT_TYPE, false);
    }

    // Reads the testbed's created, destroyed and alive counts for one dataset's accessors and
    // returns them in that order, so one EXPECT_EQ checks all three; for example {2, 1, 1} after
    // one of two accessors is destroyed.
    std::vector<CORBA::ULong> accessors(const char *dataset)
    {
        CORBA::ULong created = 0, destroyed = 0, alive = 0;
        control_->shapeAccessors(dataset, created, destroyed, alive);
        return {created, destroyed, alive};
    }
};

TEST_F(SeismicShapingTest, AnAccessorsAnswersAreShapedPerOperation)
{
    // Each case names the operation to shape, the reply to inject and a check that calls that
    // operation. Attribute reads go by their _get_ operation names, such as _get_numU.
    struct Case {
        const char *name;
        const char *operation;
        CORBA::Any reply;
        std::function<void(es::BinGridPlanarAccessor_ptr)> check;
    };
    // An empty short sequence, so the reply changes the union's branch and its length at once.
    EpTypes::DataSequence shorts;
    shorts.shortValues(DosTypes::ShortSeq());
    const Case cases[] = {
        {"a shorter sequence", "getPlane", held(floats(8)),
         [](es::BinGridPlanarAccessor_ptr accessor) {
             EpTypes::DataSequence_var values;
             accessor->getPlane(0, values.out());
             EXPECT_EQ(values->floatValues().length(), 8u);
         }},
        {"another union branch", "getPlane", held(shorts),
         [](es::BinGridPlanarAccessor_ptr accessor) {
             EpTypes::DataSequence_var values;
             accessor->getPlane(0, values.out());
             EXPECT_EQ(values->_d(), EpTypes::SHORT_TYPE);
             EXPECT_EQ(values->shortValues().length(), 0u);
         }},
        {"another count", "_get_numU", held(CORBA::ULong(7)),
         [](es::BinGridPlanarAccessor_ptr accessor) { EXPECT_EQ(accessor->numU(), 7u); }},
        {"the order VU", "_get_order", held(EpTypes::VU),
         [](es::BinGridPlanarAccessor_ptr accessor) { EXPECT_EQ(accessor->order(), EpTypes::VU); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh accessor, made before the injection, shows that a reply reaches an accessor that
        // already exists. It is destroyed at the end of the loop so that no case leaves one alive.
        es::BinGridPlanarAccessor_var accessor = plane();
        // A count of 1 spends the reply on the first matching call, which the check makes.
        control_->injectReply("surveyTraces/accessor", c.operation, c.reply, 1);
        c.check(accessor.in());
        // Once only: then the accessor answers for itself.
        EXPECT_EQ(accessor->numU(), 3u);
        EXPECT_EQ(accessor->order(), EpTypes::UV);
        EpTypes::DataSequence_var values;
        accessor->getPlane(0, values.out());
        // Nine values: three inlines by three crosslines at one sample.
        EXPECT_EQ(values->floatValues().length(), 9u);
        accessor->destroy();
    }
}

TEST_F(SeismicShapingTest, AnInjectionReachesEveryAccessorOfItsDatasetOnly)
{
    es::BinGridPlanarAccessor_var before = plane();
    // A count of 0 keeps the reply for every call until clearInjections. It reaches the accessor
    // made before the injection as well as the one made after it.
    control_->injectReply("surveyTraces/accessor", "_get_numU", held(CORBA::ULong(11)), 0);
    es::BinGridPlanarAccessor_var after = plane();
    // The surveyDepths accessor lies outside the surveyTraces/accessor group and keeps its own
    // answer of 3.
    es::BinGridPlanarAccessor_var elsewhere = plane("surveyDepths");
    EXPECT_EQ(before->numU(), 11u);
    EXPECT_EQ(after->numU(), 11u);
    EXPECT_EQ(elsewhere->numU(), 3u);
    // The shaped request is journaled as an unnamed accessor's, with its label.
    EXPECT_EQ(requests("", "_get_numU"), 3u);
    EXPECT_EQ(argumentsOf("_get_numU").at(0).count("accessor"), 1u);

    // Clearing removes the count-0 reply, so before answers its own 3 again.
    control_->clearInjections();
    EXPECT_EQ(before->numU(), 3u);
    for (es::BinGridPlanarAccessor_ptr accessor : {before.in(), after.in(), elsewhere.in()})
        accessor->destroy();
}

TEST_F(SeismicShapingTest, TheKthCallOfAnAccessorOperationRaises)
{
    es::BinGridPlanarAccessor_var accessor = plane();
    // The count 2 arms only the second getPlane call: the first and third calls return data, and
    // only the middle one raises.
    control_->injectExceptionAt("surveyTraces/accessor", "getPlane", badArguments(), 2);
    EpTypes::DataSequence_var values;
    EXPECT_NO_THROW(accessor->getPlane(0, values.out()));
    EXPECT_THROW(accessor->getPlane(0, values.out()), EpTypes::BadArgumentsException);
    EXPECT_NO_THROW(accessor->getPlane(0, values.out()));
    accessor->destroy();
}

TEST_F(SeismicShapingTest, AFactoryAnswersANilAccessorAndAVolumeANilFactory)
{
    es::BinGridPlanarAccessorFactory_var factory = planes("surveyTraces");
    // A nil reply to the factory's createType reaches plane() as a nil accessor.
    control_->injectReply("surveyTraces/factory", "createType", held(es::BinGridPlanarAccessor::_nil()), 1);
    es::BinGridPlanarAccessor_var nil = plane();
    EXPECT_TRUE(CORBA::is_nil(nil.in()));
    // All counts stay at zero because the nil answer created no accessor.
    EXPECT_EQ(accessors("surveyTraces"), (std::vector<CORBA::ULong>{0, 0, 0}));

    // An exception injected on createType reaches the caller of plane() with its own type.
    control_->injectExceptionAt("surveyTraces/factory", "createType", badArguments(), 1);
    EXPECT_THROW(plane(), EpTypes::BadArgumentsException);

    // Shaping the dataset itself uses the bare dataset name as its target, and the next
    // getVolumeAccessorFactory call returns a nil factory.
    control_->injectReply("surveyTraces", "getVolumeAccessorFactory", held(es::VolumeAccessorFactory::_nil()), 1);
    es::PostStack3d_var volume = object<es::PostStack3d>("surveyTraces");
    es::VolumeAccessorFactory_var none = volume->getVolumeAccessorFactory(es::_tc_BinGridPlanarAccessorFactory->id());
    EXPECT_TRUE(CORBA::is_nil(none.in()));
}

TEST_F(SeismicShapingTest, ATwoDimensionalAccessorReportsAnotherSampleCount)
{
    // Both out values of getTraceRange in one reply body.
    const CORBA::Any body = qvl_test::replyBody({held(floats(6)), held(CORBA::ULong(4))});

    es::PostStack2d_var dataset = object<es::PostStack2d>("line1Traces");
    // The 2d factory comes from get2dAccessorFactory, and its accessors answer to the
    // line1Traces/accessor group.
    es::PostStack2dAccessorFactory_var factory = dataset->get2dAccessorFactory();
    es::PostStack2dAccessor_var accessor = factory->createType(EpTypes::FLOAT_TYPE);
    control_->injectReply("line1Traces/accessor", "getTraceRange", body, 1);
    es::ZRange window;
    window.minZ = 0;
    window.maxZ = 36;
    EpTypes::DataSequence_var got;
    CORBA::ULong samples = 0;
    // The first call takes both out values from the shaped body: six floats and a sample count of
    // 4, which need not agree with each other.
    accessor->getTraceRange(1, 3, window, got.out(), samples);
    EXPECT_EQ(samples, 4u);
    EXPECT_EQ(got->floatValues().length(), 6u);
    // With the reply spent, the accessor answers for itself: traces 1 to 3 at ten samples each
    // give 30 floats.
    accessor->getTraceRange(1, 3, window, got.out(), samples);
    EXPECT_EQ(samples, 10u);
    EXPECT_EQ(got->floatValues().length(), 30u);
    accessor->destroy();
}

TEST_F(SeismicShapingTest, AFailedDestroyLeavesTheAccessorAlive)
{
    es::BinGridPlanarAccessor_var first = plane();
    es::BinGridPlanarAccessor_var second = plane();
    // Two accessors created, none destroyed, two alive.
    EXPECT_EQ(accessors("surveyTraces"), (std::vector<CORBA::ULong>{2, 0, 2}));

    // The NO_RESOURCES reply is spent on the first destroy, which raises and leaves both the
    // counts and the accessor as they were.
    control_->injectExceptionAt("surveyTraces/accessor", "destroy", held(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)),
                                1);
    EXPECT_THROW(first->destroy(), CORBA::NO_RESOURCES);
    EXPECT_EQ(accessors("surveyTraces"), (std::vector<CORBA::ULong>{2, 0, 2}));
    EXPECT_EQ(first->numU(), 3u);

    // The second destroy is not shaped and succeeds. Destroyed goes to 1 and alive to 1, and a
    // later numU on the same reference raises OBJECT_NOT_EXIST.
    first->destroy();
    EXPECT_EQ(accessors("surveyTraces"), (std::vector<CORBA::ULong>{2, 1, 1}));
    EXPECT_THROW(first->numU(), CORBA::OBJECT_NOT_EXIST);
    second->destroy();
    EXPECT_EQ(accessors("surveyTraces"), (std::vector<CORBA::ULong>{2, 2, 0}));
}

TEST_F(SeismicShapingTest, OnlyTheGroupsOfAServedDatasetTakeInjections)
{
    // An unknown dataset and a group name other than accessor or factory are each refused with
    // UnknownObject when the injection is placed.
    for (const char *target : {"nowhere/accessor", "nowhere/factory", "surveyTraces/accessors"})
        EXPECT_THROW(control_->injectReply(target, "_get_numU", held(CORBA::ULong(1)), 1), QvlTestbed::UnknownObject)
            << target;
}

TEST_F(SeismicShapingTest, AVolumesExtentIsItsCornersInItsSurveysSystems)
{
    struct Case {
        const char *volume;
        const char *system; // "" sends nil
        std::vector<double> corners;
    };
    // In nil and surveyDepth the corners are inline and crossline numbers. In an index system they
    // become indices, so the first surveyTraces corner, 1004, 2010, becomes 4, 5 in
    // surveyTimeIndex.
    const Case cases[] = {
        {"surveyTraces", "", {1004, 2010, 1010, 2010, 1004, 2020, 1010, 2020}},
        {"surveyTraces", "surveyDepth", {1004, 2010, 1010, 2010, 1004, 2020, 1010, 2020}},
        {"surveyTraces", "surveyTimeIndex", {4, 5, 10, 5, 4, 10, 10, 10}},
        {"surveyDepths", "", {1000, 2000, 1020, 2000, 1000, 2060, 1020, 2060}},
        {"surveyDepths", "surveyDepthIndex", {0, 0, 20, 0, 0, 30, 20, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.volume) + " in " + c.system);
        es::PostStack3d_var volume = object<es::PostStack3d>(c.volume);
        EpCoordinateService::System_var system;
        // An empty system name leaves the _var nil, and the call sends that nil reference.
        if (*c.system)
            system = object<EpCoordinateService::System>(c.system);
        EpTypes::PointSeq_var extent = volume->getExtent(system.in());
        EXPECT_EQ(xy(extent.in()), c.corners);
        // The actual extent must equal the extent in every case.
        EpTypes::PointSeq_var actual = volume->getActualExtent(system.in());
        EXPECT_EQ(xy(actual.in()), c.corners);
    }
    // The journal records the nil system argument under cs as the text nil.
    EXPECT_EQ(argumentsOf("getExtent").at(0).at("cs"), "nil");

    // A map system with no transform from the survey makes both extent calls raise
    // NoKnownTransformException.
    es::PostStack3d_var volume = object<es::PostStack3d>("surveyTraces");
    EpCoordinateService::System_var map = object<EpCoordinateService::System>("utm31");
    EXPECT_THROW(volume->getExtent(map.in()), EpCoordinateService::NoKnownTransformException);
    EXPECT_THROW(volume->getActualExtent(map.in()), EpCoordinateService::NoKnownTransformException);
}

TEST_F(SeismicShapingTest, AVolumesGridSystemAndShapeAreItsSurveys)
{
    // Each volume maps to the index system of its own domain, while both share the one shape
    // object, surveyShape.
    for (const auto &expected :
         {std::make_pair("surveyTraces", "surveyTimeIndex"), std::make_pair("surveyDepths", "surveyDepthIndex")}) {
        es::PostStack3d_var volume = object<es::PostStack3d>(expected.first);
        EpCoordinateService::IJKSystem_var system = volume->getGridSystem();
        EpCoordinateService::IJKSystem_var wanted = object<EpCoordinateService::IJKSystem>(expected.second);
        // _is_equivalent compares references, not contents, so the volume must hand out the very
        // object the fixture names.
        EXPECT_TRUE(system->_is_equivalent(wanted.in())) << expected.first;
        EpSampledData::Shape_var shape = volume->getGrid3dShape();
        EpSampledData::Shape_var surveyShape = object<EpSampledData::Shape>("surveyShape");
        EXPECT_TRUE(shape->_is_equivalent(surveyShape.in())) << expected.first;
    }
}

TEST_F(SeismicShapingTest, ALineDatasetsExtentIsTheBoxOfItsTraces)
{
    es::PostStack2d_var dataset = object<es::PostStack2d>("line1Traces");
    EpCoordinateService::System_var map = object<EpCoordinateService::System>("utm31");
    // Two points, lower-left and then upper-right corner of the box around the line's traces, as
    // x, y pairs.
    const std::vector<double> box = {430025, 6520010, 430075, 6520030};
    // The same box comes back with a nil system and with the utm31 map system.
    for (EpCoordinateService::System_ptr system : {EpCoordinateService::System::_nil(), map.in()}) {
        EpTypes::PointSeq_var extent = dataset->getExtent(system);
        EXPECT_EQ(xy(extent.in()), box);
        EpTypes::PointSeq_var actual = dataset->getActualExtent(system);
        EXPECT_EQ(xy(actual.in()), box);
    }
    EpCoordinateService::System_var bins = object<EpCoordinateService::System>("surveyTime");
    // The survey's time system has no transform from the line, so getExtent raises.
    EXPECT_THROW(dataset->getExtent(bins.in()), EpCoordinateService::NoKnownTransformException);
}

TEST_F(SeismicShapingTest, EntityQueriesFindDatasetsAndGeometriesUnderTheirBaseTypes)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char *type;
        const char *projectName;
        Names found; // fixture names, in their order
    };
    // A query on a base type also returns objects of its derived types. SeismicDataset finds the
    // 2d line and both volumes, PostStack3d finds both volumes, and BrickVolume finds only
    // surveyDepths; the project name filters geometries the same way.
    const Case cases[] = {
        {"EpiSeismic_SeismicDataset", "Shaping", {"line1Traces", "surveyDepths", "surveyTraces"}},
        {"EpiSeismic_PostStack3d", "Shaping", {"surveyDepths", "surveyTraces"}},
        {"EpiSeismic_BrickVolume", "Shaping", {"surveyDepths"}},
        {"EpiSeismic_PostStack2d", "Shaping", {"line1Traces"}},
        {"EpiSeismic_SeismicGeometry", "Troll", {"line1", "line2", "survey"}},
        {"EpiSeismic_SeismicGeometry", "Small", {"otherProjectLine"}},
        {"EpiSeismic_SeismicGeometry3d", "Troll", {"survey"}},
    };
    CosQuery::QueryManager_var queries = object<CosQuery::QueryManager>("queries");
    // Names of all testbed objects, read once and used to map each returned entity back to a name.
    DosTypes::StringSeq_var objects = control_->objectNames();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " in " + c.projectName);
        CosQuery::ParameterList parameters;
        parameters.length(1);
        // One bound parameter holds the project name as a string, and the query text refers to it
        // by the same :prjname.
        parameters[0].name = ":prjname";
        parameters[0].value <<= c.projectName;
        const std::string text = std::string("SELECT ") + c.type + " WHERE " + c.type + ".projectName = :prjname";
        // No result interface is given, and the Any must hold an EntitySeq.
        CORBA::Any_var result = queries->evaluate(text.c_str(), CORBA::InterfaceDef::_nil(), parameters);
        const EpEntity::EntitySeq *entities = nullptr;
        // Extraction through a const pointer leaves the sequence owned by result. ASSERT ends the
        // whole test when the Any holds anything else.
        ASSERT_TRUE(result.in() >>= entities);
        Names names;
        // Names follow the order in which the query returns entities, and an entity equivalent to
        // several names would add each of them.
        for (CORBA::ULong i = 0; i < entities->length(); ++i) {
            for (CORBA::ULong j = 0; j < objects->length(); ++j) {
                CORBA::Object_var named = object<CORBA::Object>(objects[j].in());
                if ((*entities)[i]->_is_equivalent(named.in()))
                    names.emplace_back(objects[j].in());
            }
        }
        EXPECT_EQ(names, c.found);
    }
}

} // namespace seismic_shaping_test
} // namespace
} // namespace qvl_idl_test
