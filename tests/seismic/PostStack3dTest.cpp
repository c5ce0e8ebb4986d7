// 3-D volumes end to end: their layout read from seismic_fixture.json's
// volumes on the survey "Troll 3D" (21 inlines from 1000, 31 crosslines
// from 2000 by 2), and new volumes created through the data server's
// factories, whose limits for trace storage are 12 characters and a
// decimation of 2 (40 and 8 for slice storage).
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_PostStack3d.h>

#include <EpiSeismic.hh>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace qvl_test {
namespace {

using Arguments = std::vector<std::pair<std::string, std::string>>;

// Fixture for the qvl_PostStack3d and qvl_BrickVolume tests. It wraps the fixture's named objects
// and rebuilds the argument lists the testbed received. It also offers one creator per storage
// kind, so each test varies only the Lines it passes.
class PostStack3dTest : public SeismicTest {
protected:
    // Wraps the fixture's EpiSeismic::PostStack3d of the given name, such as "volFloat" or
    // "brick", as a qvl_PostStack3d.
    static qvl_PostStack3d volume(const char *name)
    {
        return fixtureObject<qvl_PostStack3d, EpiSeismic::PostStack3d>(name);
    }
    // The survey every fixture volume sits on and the geometry each creator below passes. Its bin
    // transform turns the Lines corners into the indices the factories receive.
    static qvl_SeismicGeometry3d survey()
    {
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey");
    }

    /// The arguments of every request of `operation` that `target` received.
    std::vector<Arguments> argumentLists(const char *target, const char *operation)
    {
        // Builds one Arguments per received request, in the order the testbed returns them. Within
        // a request the name/value pairs keep their sent order, which is why tests below can check
        // a pair by position, such as index 5 for "order".
        std::vector<Arguments> lists;
        for (const QvlTestbed::Request &request : received(target, operation)) {
            Arguments arguments;
            for (CORBA::ULong i = 0; i < request.arguments.length(); ++i)
                arguments.emplace_back(request.arguments[i].name.in(), request.arguments[i].value.in());
            lists.push_back(arguments);
        }
        return lists;
    }

    /// The lines of a creation: inlines first to last by step, crosslines
    /// likewise.
    struct Lines {
        // (1010 - 1002) / 2 + 1 = 5 inlines, the first at bin 1002 - 1000 = 2, stepping 2 bins.
        float firstInline = 1002, lastInline = 1010, deltaInline = 2;
        // (2020 - 2004) / 4 + 1 = 5 crosslines, the first at bin (2004 - 2000) / 2 = 2. A step of
        // 4 is 2 bins, exactly the trace decimation limit.
        float firstXline = 2004, lastXline = 2020, deltaXline = 4;
    };

    // Float samples at 32 bits over z 0 to 196 by 4 in ms, with a compression factor of 2.5. The
    // factory sees FLOAT_TYPE for both storage and precision. The ten-character default name fits
    // the 12-character trace limit.
    qvl_PostStack3d trace(const Lines &l, const char *name = "New volume", unsigned short bits = 32)
    {
        return qvl_PostStack3d::createTraceVolume(session(), survey(), name, "Amplitude", qvl_Unit::getUnit("unitless"),
                                                  true, DATA_TYPE_FLOAT, bits, l.firstInline, l.lastInline,
                                                  l.deltaInline, l.firstXline, l.lastXline, l.deltaXline, 0, 196, 4,
                                                  qvl_Unit::getUnit("ms"), 2.5f);
    }
    // Short samples at 16 bits with a compression factor of 1. The nil sample unit reaches the
    // factory as "nil". The default name fits, but a 13-character name is refused, because the
    // trace limits are applied here too.
    qvl_PostStack3d slice(const Lines &l, const char *name = "New volume")
    {
        return qvl_PostStack3d::createSliceVolume(
            session(), survey(), name, "Amplitude", qvl_Unit(), false, DATA_TYPE_SHORT, 16, l.firstInline, l.lastInline,
            l.deltaInline, l.firstXline, l.lastXline, l.deltaXline, 0, 196, 4, qvl_Unit::getUnit("ms"), 1);
    }
    // Integer samples at 32 bits, sent as LONG_TYPE. The brick sizes go out as brickInlines
    // (inlinesPerBrick, 8 by default), brickCrosslines 16 and brickSamples 32.
    qvl_BrickVolume brick(const Lines &l, unsigned int inlinesPerBrick = 8)
    {
        return qvl_BrickVolume::createBrickVolume(session(), survey(), "New bricks", "Amplitude", qvl_Unit(),
                                                  DATA_TYPE_INT, 32, l.firstInline, l.lastInline, l.deltaInline,
                                                  l.firstXline, l.lastXline, l.deltaXline, 0, 196, 4,
                                                  qvl_Unit::getUnit("ms"), inlinesPerBrick, 16, 32, 4);
    }

    // Expected failure when createTraceVolume refuses its input. The top message is fixed, and the
    // trace names the exception kind, repeats the top message and ends with the detail. One helper
    // therefore covers every corner, step and name refusal.
    static Failure traceRefusal(const std::string &detail, const char *kind = "qvl_UserException")
    {
        const std::string kindName = kind;
        return Failure{kind,
                       "Could not create new PostStack3d. ",
                       {"Caught an " + kindName + " exception in the qvl_PostStack3d::createTraceVolume method. ",
                        "Could not create new PostStack3d. ", detail}};
    }
};

// Storage order and organization are read from the server for each fixture volume, not derived
// from its name. volLong is the one volume with a single inline, and every volume reports the same
// survey.
TEST_F(PostStack3dTest, LayoutsAreTheServers)
{
    const struct {
        const char *name;
        qvl_VolumeStorageOrder order;
        qvl_VolumeStorageType organization;
        unsigned int inlines, xlines;
    } cases[] = {{"volFloat", qvl_IJK, qvl_TRACE_STORAGE, 21, 31},
                 {"volShort", qvl_KJI, qvl_SLICE_STORAGE, 21, 31},
                 {"volLong", qvl_IJK, qvl_TRACE_STORAGE, 1, 31},
                 {"volDouble", qvl_JIK, qvl_TRACE_STORAGE, 21, 31},
                 {"brick", qvl_IJK, qvl_BRICK_STORAGE, 21, 31}};
    for (const auto &c : cases) {
        const qvl_PostStack3d v = volume(c.name);
        EXPECT_EQ(v.getStorageOrder(), c.order) << c.name;
        EXPECT_EQ(v.getStorageOrganization(), c.organization) << c.name;
        EXPECT_EQ(v.getNumInlines(), c.inlines) << c.name;
        EXPECT_EQ(v.getNumXlines(), c.xlines) << c.name;
        EXPECT_STREQ(v.getSeismicGeometry3d().getName().value(), "Troll 3D") << c.name;
    }
}

// A volume's own bin grid is the one of its domain; the ranges read the
// extent's corners 0 and 1 (inlines), 0 and 2 (crosslines).
TEST_F(PostStack3dTest, ExtentsAndAnnotationRanges)
{
    // Given a nil coordinate system, the extent comes back in the volume's own bin grid. Corner 3
    // holds the last inline and the last crossline, (1020, 2060).
    const qvl_CoordinateArray extent = volume("volFloat").getExtent(qvl_CoordSystem());
    EXPECT_STREQ(extent.cs.getKey().value(), "bingrid:troll:time");
    ASSERT_EQ(extent.points.size(), 4u);
    EXPECT_TRUE(extent.points[3] == qvl_CoordPoint(1020, 2060, 0));
    // volDouble is a depth volume: its actual extent uses the depth bin grid, and the request it
    // sent names the system "surveyDepth".
    EXPECT_STREQ(volume("volDouble").getActualExtent(qvl_CoordSystem()).cs.getKey().value(), "bingrid:troll:depth");
    EXPECT_EQ(argumentsOf("volDouble", "getActualExtent", "cs"), (std::vector<std::string>{"surveyDepth"}));

    // volShort runs backward, so its inline range starts at 1020 and steps by -1. volLong's inline
    // start and end are equal.
    const struct {
        const char *name;
        float inlineStart, inlineEnd, inlineStep, xlineStart, xlineEnd, xlineStep;
    } ranges[] = {
        {"volFloat", 1000, 1020, 1, 2000, 2060, 2},
        {"volShort", 1020, 1000, -1, 2000, 2060, 2},
        // A single inline steps by 1, not by 0 / 0.
        {"volLong", 1005, 1005, 1, 2000, 2060, 2},
    };
    for (const auto &r : ranges) {
        const qvl_NumericRange inlines = volume(r.name).getInlineRange();
        const qvl_NumericRange xlines = volume(r.name).getXlineRange();
        EXPECT_EQ(inlines.start, r.inlineStart) << r.name;
        EXPECT_EQ(inlines.end, r.inlineEnd) << r.name;
        EXPECT_EQ(inlines.increment, r.inlineStep) << r.name;
        EXPECT_EQ(xlines.start, r.xlineStart) << r.name;
        EXPECT_EQ(xlines.end, r.xlineEnd) << r.name;
        EXPECT_EQ(xlines.increment, r.xlineStep) << r.name;
    }
}

TEST_F(PostStack3dTest, ShortAnswersFailWithTheMembersMessage)
{
    // A one-point extent lacks corner 1, which getInlineRange reads. That shortfall surfaces as an
    // unknown exception rather than a worded one.
    const qvl_PostStack3d v = volume("volFloat");
    EpTypes::PointSeq one(1);
    one.length(1);
    control_->injectReply("volFloat", "getExtent", held(one), 1);
    EXPECT_EQ(failureOf([&] { v.getInlineRange(); }),
              (Failure{"qvl_SystemException",
                       "Could not getInlineRange of qvl_PostStack3d. ",
                       {"Caught an Unknown Exception in the qvl_PostStack3d::getInlineRange method. "}}));
    // getNumIJK answers with a single count, 21. getNumXlines needs the second count, so it fails
    // with the "too few counts" message instead of reading past the sequence.
    DosTypes::LongSeq counts(1);
    counts.length(1);
    counts[0] = 21;
    control_->injectReply("volFloat", "getNumIJK", held(counts), 1);
    EXPECT_EQ(failureOf([&] { v.getNumXlines(); }),
              (Failure{"qvl_SystemException",
                       "Could not getNumXlines of qvl_PostStack3d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack3d::getNumXlines method. ",
                        "The server answered too few counts. "}}));
    // The brick fixture is 8 by 8 by 16. The same one-count reply then starves getNumZPerBrick,
    // which needs the third dimension.
    const qvl_BrickVolume b = fixtureObject<qvl_BrickVolume, EpiSeismic::BrickVolume>("brick");
    EXPECT_EQ(b.getNumInlinesPerBrick(), 8u);
    EXPECT_EQ(b.getNumXlinesPerBrick(), 8u);
    EXPECT_EQ(b.getNumZPerBrick(), 16u);
    control_->injectReply("brick", "getBrickDimensionsIJK", held(counts), 1);
    EXPECT_EQ(failureOf([&] { b.getNumZPerBrick(); }),
              (Failure{"qvl_SystemException",
                       "Could not getNumZPerBrick of qvl_BrickVolume. ",
                       {"Caught an qvl_SystemException exception in the qvl_BrickVolume::getNumZPerBrick method. ",
                        "The server answered too few counts. "}}));
    // A plain volume has no bricks.
    const qvl_BrickVolume plain = fixtureObject<qvl_BrickVolume, EpiSeismic::PostStack3d>("volFloat");
    EXPECT_EQ(plain.getNumInlinesPerBrick(), 0u);
}

TEST_F(PostStack3dTest, ANilVolumeIsNeutralButHasNoStorage)
{
    // A default-constructed volume answers the count, geometry, extent and range getters with
    // zeros or nil and sends nothing, as the empty journal confirms. The storage getters fail
    // instead, because they must first narrow to EpiSeismic::PostStack3d.
    const qvl_PostStack3d nil;
    EXPECT_EQ(nil.getNumInlines(), 0u);
    EXPECT_EQ(nil.getNumXlines(), 0u);
    EXPECT_TRUE(nil.getSeismicGeometry3d().isNil());
    EXPECT_EQ(nil.getExtent(qvl_CoordSystem()).points.size(), 0u);
    EXPECT_EQ(nil.getInlineRange().increment, 0.0f);
    EXPECT_EQ(qvl_BrickVolume().getNumZPerBrick(), 0u);
    EXPECT_EQ(journal(), std::vector<std::string>());
    EXPECT_EQ(failureOf([&] { nil.getStorageOrder(); }),
              (Failure{"qvl_SystemException",
                       "Could not getStorageOrder of qvl_PostStack3d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack3d::getStorageOrder method. ",
                        "Could not narrow to EpiSeismic::PostStack3d. "}}));
    EXPECT_EQ(failureOf([&] { nil.getStorageOrganization(); }),
              (Failure{"qvl_SystemException",
                       "Could not getStorageOrganization of qvl_PostStack3d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack3d::getStorageOrganization "
                        "method. ",
                        "Could not narrow to EpiSeismic::PostStack3d. "}}));
}

TEST_F(PostStack3dTest, ListingsAndNarrowing)
{
    // The project lists seven post-stack volumes and one brick volume, "Troll bricks". Every query
    // the listings evaluated was bound to the project name "Troll".
    const qvl_Array<qvl_PostStack3d> volumes = qvl_PostStack3d::getPostStack3dsInProject(domainProject());
    EXPECT_EQ(volumes.size(), 7u);
    const qvl_Array<qvl_BrickVolume> bricks = qvl_BrickVolume::getBrickVolumesInProject(domainProject());
    ASSERT_EQ(bricks.size(), 1u);
    EXPECT_STREQ(bricks[0].getDatasetName().value(), "Troll bricks");
    for (const auto &evaluated : received("northQueries", "evaluate"))
        EXPECT_EQ(qvl_idl_test::argument(evaluated, ":prjname"), "Troll");
    qvl_Array<qvl_Entity> entities;
    entities.addElement(fixtureObject<qvl_Entity, EpEntity::Entity>("volFloat"));
    entities.addElement(fixtureObject<qvl_Entity, EpEntity::Entity>("brick"));
    // Of the plain volume and the brick, only the brick narrows to a BrickVolume, while both
    // narrow to PostStack3d.
    EXPECT_EQ(qvl_BrickVolume::narrow(entities, false).size(), 1u);
    EXPECT_EQ(qvl_PostStack3d::narrow(entities, true).size(), 2u);
    // Narrowing a nil entity with true throws, with the detail that the narrowed reference came
    // back NULL.
    EXPECT_EQ(failureOf([] { qvl_BrickVolume::narrow(qvl_Entity(), true); }),
              (Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a BrickVolume object. ",
                       {"Caught an qvl_SystemException exception in the qvl_BrickVolume::narrow method. ",
                        "The EpiSeismic::BrickVolume came back NULL. "}}));
}

// The corners become bin indices through the survey's transform: inline i
// is at i - 1000, crossline j at (j - 2000) / 2.
TEST_F(PostStack3dTest, CreatorsAskTraceLimitsAndSendThePartsArguments)
{
    // A creation first asks the trace factory for its name limit and its decimation limit, then
    // creates. The journal check below pins that order.
    trace(Lines());
    EXPECT_EQ(argumentsOf("newTraceVolumes", "getMaxNameLength", "organization"),
              (std::vector<std::string>{"TRACE_STORAGE"}));
    EXPECT_EQ(argumentsOf("newTraceVolumes", "getMaxDecimationFactor", "organization"),
              (std::vector<std::string>{"TRACE_STORAGE"}));
    // Worked from the default Lines: numInlines and numCrosslines are 5, firstInline is 2 and
    // firstCrossline is 2. inlineStep is 2 / 1 = 2 and crosslineStep is 4 / 2 = 2. "ms" goes out
    // as "millisecond".
    EXPECT_EQ(argumentLists("newTraceVolumes", "createPostStack3d"),
              (std::vector<Arguments>{{{"session", "domainSession"},
                                       {"geometry", "survey"},
                                       {"name", "New volume"},
                                       {"sampleKind", "Amplitude"},
                                       {"sampleUnit", "unitless"},
                                       {"order", "IJK"},
                                       {"storageDataType", "FLOAT_TYPE"},
                                       {"precision", "FLOAT_TYPE"},
                                       {"numInlines", "5"},
                                       {"numCrosslines", "5"},
                                       {"firstInline", "2"},
                                       {"firstCrossline", "2"},
                                       {"minZ", "0"},
                                       {"maxZ", "196"},
                                       {"sampleRate", "4"},
                                       {"zUnit", "millisecond"},
                                       {"inlineStep", "2"},
                                       {"crosslineStep", "2"},
                                       {"compressionFactor", "2.5"}}}));
    std::vector<std::string> operations;
    // rfind from position 0 matches only at the start, keeping the journal entries that begin with
    // "newTraceVolumes.".
    for (const std::string &request : journal())
        if (request.rfind("newTraceVolumes.", 0) == 0)
            operations.push_back(request);
    EXPECT_EQ(operations,
              (std::vector<std::string>{"newTraceVolumes.getMaxNameLength", "newTraceVolumes.getMaxDecimationFactor",
                                        "newTraceVolumes.createPostStack3d"}));

    // Slices ask the trace limits too: 40 characters would pass for slices.
    control_->clearJournal();
    // "Thirteen char" is 13 characters, one over the trace limit of 12, so it is refused even
    // though slice storage would allow 40.
    EXPECT_EQ(failureOf([&] { slice(Lines(), "Thirteen char"); }).trace.back(), "Input PostStack3d name is too long. ");
    EXPECT_EQ(argumentsOf("newSliceVolumes", "getMaxNameLength", "organization"),
              (std::vector<std::string>{"TRACE_STORAGE"}));
    // "Twelve chars" is exactly 12 characters and passes.
    slice(Lines(), "Twelve chars");
    const auto sliced = argumentLists("newSliceVolumes", "createPostStack3d");
    ASSERT_EQ(sliced.size(), 1u);
    // Slice volumes are created in JIK order, where trace volumes use IJK.
    EXPECT_EQ(sliced[0][5], (std::pair<std::string, std::string>{"order", "JIK"}));
    EXPECT_EQ(sliced[0][6], (std::pair<std::string, std::string>{"storageDataType", "SHORT_TYPE"}));
    EXPECT_EQ(sliced[0][4], (std::pair<std::string, std::string>{"sampleUnit", "nil"}));

    // DATA_TYPE_INT at 32 bits goes out as LONG_TYPE for both storage and precision.
    brick(Lines());
    const auto bricked = argumentLists("newBrickVolumes", "createBrickVolume");
    ASSERT_EQ(bricked.size(), 1u);
    EXPECT_EQ(bricked[0][5], (std::pair<std::string, std::string>{"storageDataType", "LONG_TYPE"}));
    EXPECT_EQ(bricked[0][6], (std::pair<std::string, std::string>{"precision", "LONG_TYPE"}));
    EXPECT_EQ(bricked[0][17], (std::pair<std::string, std::string>{"brickInlines", "8"}));
    EXPECT_EQ(bricked[0][18], (std::pair<std::string, std::string>{"brickCrosslines", "16"}));
    EXPECT_EQ(bricked[0][19], (std::pair<std::string, std::string>{"brickSamples", "32"}));
}

TEST_F(PostStack3dTest, CornersInEitherOrderGiveTheSameVolume)
{
    // Corners are swapped on both axes. The inline step turns negative while the crossline step
    // stays +4, so the creator must accept either corner order and either sign and still send
    // identical arguments.
    Lines backward;
    std::swap(backward.firstInline, backward.lastInline);
    std::swap(backward.firstXline, backward.lastXline);
    backward.deltaInline = -2;
    trace(Lines());
    trace(backward);
    const auto created = argumentLists("newTraceVolumes", "createPostStack3d");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0], created[1]);
}

// Bin indices count from 0: the last inline is 20 of 21, the last
// crossline 30 of 31. A name of exactly the maximum passes.
TEST_F(PostStack3dTest, TheLastBinAndTheLongestNamePass)
{
    // Spans the whole survey: (1020 - 1000) / 1 + 1 = 21 inlines and (2060 - 2000) / 2 + 1 = 31
    // crosslines, reaching bins 20 and 30.
    Lines edge;
    edge.firstInline = 1000;
    edge.lastInline = 1020;
    edge.firstXline = 2000;
    edge.lastXline = 2060;
    edge.deltaInline = 1;
    edge.deltaXline = 2;
    EXPECT_FALSE(trace(edge, "Twelve chars").isNil());
    const auto created = argumentLists("newTraceVolumes", "createPostStack3d");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0][8], (std::pair<std::string, std::string>{"numInlines", "21"}));
    EXPECT_EQ(created[0][9], (std::pair<std::string, std::string>{"numCrosslines", "31"}));
}

TEST_F(PostStack3dTest, CornerAndStepRefusals)
{
    // Two detail texts: one for corners off the survey's bin grid, NaN or too large, and one for
    // steps that are zero, not finite or smaller than one bin.
    const std::string corners = "Invalid Inline/Xline input parameters. PostStack3d::createTraceVolume method. ";
    const std::string steps = "Invalid deltaInline/deltaXline input parameter. PostStack3d::createTraceVolume method. ";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Worked cases: lastInline 1021 is bin 21, past the last bin 20. lastXline 2062 is bin (2062 -
    // 2000) / 2 = 31, past 30. firstInline 998 is bin -2. A crossline step of 1 is half a bin. An
    // inline step of 3 is 3 bins, above the decimation limit of 2.
    const struct {
        const char *what;
        std::function<void(Lines &)> change;
        std::string detail;
    } cases[] = {
        {"an inline one past the last", [](Lines &l) { l.lastInline = 1021; }, corners},
        {"a crossline one past the last", [](Lines &l) { l.lastXline = 2062; }, corners},
        {"an inline before the first", [](Lines &l) { l.firstInline = 998; }, corners},
        {"a NaN corner", [&](Lines &l) { l.firstXline = nan; }, corners},
        {"a corner beyond 32 bits", [](Lines &l) { l.lastInline = 1e10f; }, corners},
        {"a zero step", [](Lines &l) { l.deltaInline = 0; }, steps},
        {"a step below one bin", [](Lines &l) { l.deltaXline = 1; }, steps},
        {"a negative step below one bin", [](Lines &l) { l.deltaInline = -0.5f; }, steps},
        {"a NaN step", [&](Lines &l) { l.deltaInline = nan; }, steps},
        {"an infinite step", [&](Lines &l) { l.deltaXline = inf; }, steps},
        {"a decimation above the trace limit", [](Lines &l) { l.deltaInline = 3; },
         "Error the deltaInline/deltaXline input parameter bigger than the maximum decimation factor. "
         "PostStack3d::createTraceVolume method. "},
    };
    for (const auto &c : cases) {
        Lines lines;
        c.change(lines);
        EXPECT_EQ(failureOf([&] { trace(lines); }), traceRefusal(c.detail)) << c.what;
    }
    // Every refusal happens before the factory's create call, so none of these cases reached
    // createPostStack3d.
    EXPECT_EQ(received("newTraceVolumes", "createPostStack3d").size(), 0u);
}

TEST_F(PostStack3dTest, ArgumentRefusals)
{
    // An empty name is reported as Null.
    EXPECT_EQ(failureOf([&] { trace(Lines(), ""); }), traceRefusal("Input PostStack3d name is Null. "));
    EXPECT_EQ(failureOf([&] { trace(Lines(), "Thirteen char"); }),
              traceRefusal("Input PostStack3d name is too long. "));
    // 12 bits is no precision the converter accepts for float samples. That surfaces as a system
    // exception from the converter, not as a user refusal.
    EXPECT_EQ(failureOf([&] { trace(Lines(), "New volume", 12); }),
              (Failure{"qvl_SystemException",
                       "Could not create new PostStack3d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack3d::createTraceVolume method. ",
                        "Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision"}}));
    // 2147483648 is 2^31, one past the largest signed 32-bit value, and is refused as a brick
    // dimension.
    EXPECT_EQ(failureOf([&] { brick(Lines(), 2147483648u); }),
              (Failure{"qvl_UserException",
                       "Could not create new BrickVolume. ",
                       {"Caught an qvl_UserException exception in the qvl_BrickVolume::createBrickVolume method. ",
                        "Could not create new BrickVolume. ", "Invalid brick dimensions input parameter. "}}));

    control_->clearJournal();
    const qvl_Unit ms = qvl_Unit::getUnit("ms");
    const qvl_SeismicGeometry3d s = survey();
    // Cleared again after the unit and survey are fetched, so the journal holds only what the
    // three nil-argument creations send. The final check expects nothing.
    control_->clearJournal();
    const struct {
        const char *detail;
        std::function<void()> create;
    } nils[] = {
        {"qvl_Session input parameter is nil. ",
         [&] {
             qvl_PostStack3d::createTraceVolume(qvl_Session(), s, "v", "", qvl_Unit(), true, DATA_TYPE_FLOAT, 32, 0, 0,
                                                1, 0, 0, 1, 0, 0, 0, ms, 1);
         }},
        {"qvl_SeismicGeometry3d input parameter is nil. ",
         [&] {
             qvl_PostStack3d::createSliceVolume(session(), qvl_SeismicGeometry3d(), "v", "", qvl_Unit(), true,
                                                DATA_TYPE_FLOAT, 32, 0, 0, 1, 0, 0, 1, 0, 0, 0, ms, 1);
         }},
        {"qvl_Unit for Z units input parameter is nil. ",
         [&] {
             qvl_PostStack3d::createTraceVolume(session(), s, "v", "", qvl_Unit(), true, DATA_TYPE_FLOAT, 32, 0, 0, 1,
                                                0, 0, 1, 0, 0, 0, qvl_Unit(), 1);
         }},
    };
    // These refusals carry only the detail in their trace, without the "Caught an ..." line that
    // traceRefusal expects.
    for (const auto &n : nils)
        EXPECT_EQ(failureOf(n.create),
                  (Failure{"qvl_UserException", "Could not create new PostStack3d. ", {n.detail}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(PostStack3dTest, TheFactorysFailuresAreWordedAtTheCreator)
{
    // With no factory found, the creator reports a system exception saying trace volumes cannot be
    // made for this store.
    injectException("northFinder", "find_factories", CosLifeCycle::NoFactory());
    EXPECT_EQ(failureOf([&] { trace(Lines()); }),
              (Failure{"qvl_SystemException",
                       "Could not create new PostStack3d. ",
                       {"Caught a CosLifeCycle::NoFactory exception in PostStack3d::createTraceVolume method. "
                        "Not possible to create TRACE volumes for this vendor store. "}}));
    // A bad-arguments answer from the factory becomes a user exception carrying the server's own
    // text.
    injectException("newTraceVolumes", "createPostStack3d", EpTypes::BadArgumentsException("No room."));
    EXPECT_EQ(failureOf([&] { trace(Lines()); }),
              (Failure{"qvl_UserException",
                       "Could not create new PostStack3d. ",
                       {"Caught a EpTypes::BadArgumentsException exception in PostStack3d::createTraceVolume method. "
                        "No room."}}));
    // The store exception's reason and detail are joined as given: "Full. " then "Disk.".
    EpDataStore::StoreException store;
    store.reason = "Full. ";
    store.detail = "Disk.";
    injectException("newBrickVolumes", "createBrickVolume", store);
    EXPECT_EQ(failureOf([&] { brick(Lines()); }),
              (Failure{"qvl_SystemException",
                       "Could not create new BrickVolume. ",
                       {"Caught a EpDataStore::StoreException exception in the BrickVolume::createBrickVolume method. "
                        "Full. Disk."}}));
    // A transport failure is reported only as a CORBA::Exception. The 12-character name passes the
    // limit, so the failure comes from the create call itself.
    injectException("newSliceVolumes", "createPostStack3d", CORBA::TRANSIENT());
    EXPECT_EQ(failureOf([&] { slice(Lines(), "Twelve chars"); }),
              (Failure{"qvl_SystemException",
                       "Could not create new PostStack3d. ",
                       {"Caught a CORBA::Exception exception in the PostStack3d::createSliceVolume method. "}}));
}

} // namespace
} // namespace qvl_test
