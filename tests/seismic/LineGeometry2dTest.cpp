// 2-D lines, line sets and line datasets end to end: the line "T-101" of
// seismic_fixture.json (six positions from x 430000, y 6520000 by 25 and
// 10), its set "Troll 2D" and dataset "T-101 amplitude" (positions 0 to
// 5), and new ones made by the data server's factories (names of at most
// 20 for lines, 24 for sets, 10 for datasets).
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_LineGeometry2d.h>
#include <qvl/qvl_PostStack2d.h>

#include <EpiSeismic.hh>

#include <cstring>
#include <functional>

namespace qvl_test {
namespace {

// Fixture objects are fetched by their keys, and the same keys name them in the request journal
// that received and argumentsOf read.
class LineGeometry2dTest : public SeismicTest {
protected:
    static qvl_LineGeometry2d line() { return fixtureObject<qvl_LineGeometry2d, EpiSeismic::LineGeometry2d>("line1"); }
    static qvl_LineGeometry2dSet lineSet()
    {
        return fixtureObject<qvl_LineGeometry2dSet, EpiSeismic::LineGeometry2dSet>("lineSet");
    }
    static qvl_MapSystem map() { return fixtureObject<qvl_MapSystem, EpCoordinateService::MapSystem>("utm31"); }

    // Flattens the extent's points into x, y, z triples, in point order, so a whole corner list
    // can be checked with one comparison.
    static std::vector<double> flat(const qvl_CoordinateArray &extent)
    {
        std::vector<double> values;
        for (unsigned int i = 0; i < extent.points.size(); ++i) {
            values.push_back(extent.points[i].x);
            values.push_back(extent.points[i].y);
            values.push_back(extent.points[i].z);
        }
        return values;
    }

    // Two annotations: trace 7 with coordinates, cdp and shot point, and trace 9 with only a shot
    // point. The test checks they are sent in this order. The given coordinate system is passed
    // through, so a non-map system can be used to make creation fail.
    static qvl_Line2dAnnotationCoordinates twoPositions(const qvl_CoordSystem &system)
    {
        qvl_Line2dAnnotation first, second;
        first.traceIndex = 7;
        first.x = 1.5;
        first.y = 2.5;
        first.cdp = 3;
        first.shotPoint = "SP-1";
        second.traceIndex = 9;
        second.shotPoint = "SP-2";
        qvl_Array<qvl_Line2dAnnotation> annotations;
        annotations.addElement(first);
        annotations.addElement(second);
        return qvl_Line2dAnnotationCoordinates(annotations, system);
    }

    // Fixed sample kind, float type, Z from 0 to 96 by 4 ms and compression 1.5. Only the
    // positions, the name and the bit count vary between calls.
    qvl_PostStack2d createDataset(unsigned int start, unsigned int end, const char *name = "T-101 new",
                                  unsigned short bits = 32)
    {
        return qvl_PostStack2d::createPostStack2d(session(), line(), name, "Amplitude", qvl_Unit(), DATA_TYPE_FLOAT,
                                                  bits, start, end, 0, 96, 4, qvl_Unit::getUnit("ms"), 1.5f);
    }
    // The expected failure when creation throws the given kind. The detail chain is the catch
    // text, the repeated message, then the given detail. kind is copied to a std::string so it can
    // be concatenated.
    static Failure datasetRefusal(const char *kind, const std::string &detail)
    {
        const std::string k = kind;
        return Failure{kind,
                       "Could not create new PostStack2d. ",
                       {"Caught an " + k + " exception in the qvl_PostStack2d::createPostStack2d method. ",
                        "Could not create new PostStack2d. ", detail}};
    }
};

TEST_F(LineGeometry2dTest, AnnotationValuesAndConstants)
{
    // A default annotation is all zero and empty. Equality below ignores traceIndex but does
    // compare cdp.
    const qvl_Line2dAnnotation empty;
    EXPECT_EQ(empty.traceIndex, 0u);
    EXPECT_EQ(empty.x, 0.0);
    EXPECT_EQ(empty.y, 0.0);
    EXPECT_EQ(empty.cdp, 0.0f);
    EXPECT_EQ(empty.shotPoint.length(), 0u);
    qvl_Line2dAnnotation a = empty, b = empty;
    a.traceIndex = 1;
    b.traceIndex = 2;
    EXPECT_TRUE(a == b) << "the trace index is not compared";
    b.cdp = 1;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(qvl_LineGeometry2d::LAST_POSITION, 0xFFFFFFFFu);
    std::uint32_t bits = 0;
    // NULL_FLOAT is compared by its bit pattern through memcpy, so the check is exact rather than
    // a float comparison.
    std::memcpy(&bits, &qvl_LineGeometry2d::NULL_FLOAT, sizeof bits);
    EXPECT_EQ(bits, 0xFCF0BDC2u);
    EXPECT_EQ(qvl_LineGeometry2d::NULL_DOUBLE, -1e37);
    // A default coordinates object has no annotations and a nil coordinate system.
    const qvl_Line2dAnnotationCoordinates none;
    EXPECT_EQ(none.annotations.size(), 0u);
    EXPECT_TRUE(none.coordSystem.isNil());
}

TEST_F(LineGeometry2dTest, ALineReadsAsTheServerAnswers)
{
    const qvl_LineGeometry2d l = line();
    EXPECT_EQ(l.getNumPositions(), 6u);
    EXPECT_STREQ(l.getLineGeometry2dSet().getName().value(), "Troll 2D");
    EXPECT_STREQ(l.getName().value(), "T-101");
    // Positions 0 to 5 are all six. Position 5 has x 430125, which is 430000 + 5*25.
    const qvl_Line2dAnnotationCoordinates all = l.getAnnotations(qvl_CoordSystem(), 0, 5, 0, qvl_Unit());
    ASSERT_EQ(all.annotations.size(), 6u);
    EXPECT_TRUE(all.coordSystem.isNil());
    EXPECT_EQ(all.annotations[5].traceIndex, 5u);
    EXPECT_EQ(all.annotations[5].x, 430125.0);
    EXPECT_EQ(all.annotations[5].cdp, 106.0f);
    EXPECT_STREQ(all.annotations[5].shotPoint.value(), "SP-110");
    // Exactly one getAnnotations request went out, and its coordinate system argument was sent as
    // nil.
    const auto asked = received("line1", "getAnnotations");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(qvl_idl_test::argument(asked[0], "cs"), "nil");
}

TEST_F(LineGeometry2dTest, ExtentsAreTheServersOrTheAnnotationsBox)
{
    const qvl_LineGeometry2d l = line();
    const struct {
        unsigned int first, last;
        bool fromServer;
        std::vector<double> corners;
    } cases[] = {
        {0, qvl_LineGeometry2d::LAST_POSITION, true, {}},
        {0, 5, true, {}},
        {0, 4, false, {430000, 6520000, 0, 430100, 6520000, 0, 430100, 6520040, 0, 430000, 6520040, 0}},
        // A last position past the end is the last when the first is not 0.
        {2,
         qvl_LineGeometry2d::LAST_POSITION,
         false,
         {430050, 6520020, 0, 430125, 6520020, 0, 430125, 6520050, 0, 430050, 6520050, 0}},
    };
    for (const auto &c : cases) {
        // Clearing the journal per case makes the getExtent count reflect that case alone.
        control_->clearJournal();
        const qvl_CoordinateArray extent = l.getExtent(map(), c.first, c.last);
        EXPECT_STREQ(extent.cs.getKey().value(), "map:ED50/UTM31N");
        EXPECT_EQ(received("line1", "getExtent").size(), c.fromServer ? 1u : 0u) << c.first << "-" << c.last;
        if (!c.fromServer) {
            EXPECT_EQ(flat(extent), c.corners) << c.first << "-" << c.last;
        }
    }
    // Only the last case's requests survive the per-case clearing. That case asked for annotations
    // up to 5, so LAST_POSITION was replaced by the real last position before the request.
    EXPECT_EQ(argumentsOf("line1", "getAnnotations", "last"), (std::vector<std::string>{"5"}));

    // The next getAnnotations reply is an empty sequence. Boxing the range 1 to 2 then fails as an
    // unknown exception wrapped in a system exception.
    control_->injectReply("line1", "getAnnotations", held(EpiSeismic::Line2dAnnotationSeq()), 1);
    EXPECT_EQ(failureOf([&] { l.getExtent(map(), 1, 2); }),
              (Failure{"qvl_SystemException",
                       "Could not get the Extent of this LineGeometry2d object. ",
                       {"Caught an Unknown Exception in the qvl_LineGeometry2d::getExtent method. "}}));
}

TEST_F(LineGeometry2dTest, ANilLineAnswersNothingWithoutARequest)
{
    const qvl_LineGeometry2d nil;
    EXPECT_EQ(nil.getNumPositions(), 0u);
    EXPECT_TRUE(nil.getLineGeometry2dSet().isNil());
    EXPECT_EQ(nil.getAnnotations(map(), 0, 1, 0, qvl_Unit()).annotations.size(), 0u);
    EXPECT_EQ(nil.getExtent(map(), 0, 1).points.size(), 0u);
    // An empty journal shows that none of the nil line's answers sent a request.
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(LineGeometry2dTest, NewLinesAreCheckedAndSentInOrder)
{
    const qvl_LineGeometry2d made =
        qvl_LineGeometry2d::createLineGeometry2d(session(), lineSet(), "T-102", twoPositions(map()));
    EXPECT_FALSE(made.isNil());
    const auto created = received("newLines", "createLineGeometry2d");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(qvl_idl_test::argument(created[0], "lineSet"), "lineSet");
    EXPECT_EQ(qvl_idl_test::argument(created[0], "annotations"), "2");
    EXPECT_EQ(qvl_idl_test::argument(created[0], "mapSystem"), "utm31");
    EXPECT_EQ(qvl_idl_test::argument(created[0], "session"), "domainSession");
    std::vector<std::string> annotations;
    // Collects every argument named "annotation" in sent order. rfind(x, 0) == 0 is a prefix test,
    // so the first must start with 7 and the second with 9.
    for (CORBA::ULong i = 0; i < created[0].arguments.length(); ++i)
        if (std::string(created[0].arguments[i].name.in()) == "annotation")
            annotations.emplace_back(created[0].arguments[i].value.in());
    ASSERT_EQ(annotations.size(), 2u);
    EXPECT_EQ(annotations[0].rfind("7", 0), 0u) << annotations[0];
    EXPECT_EQ(annotations[1].rfind("9", 0), 0u) << annotations[1];

    const auto refused = [](const std::string &detail) {
        return Failure{
            "qvl_UserException",
            "Could not create new LineGeometry2d . ",
            {"Caught an qvl_UserException exception in the qvl_LineGeometry2d::createLineGeometry2d method. ",
             "Could not create new LineGeometry2d . ", detail}};
    };
    // failureAndOutputOf returns the failure together with the captured output. An empty name
    // prints its message and is refused as null.
    const auto [empty, emptyOutput] = failureAndOutputOf(
        [&] { qvl_LineGeometry2d::createLineGeometry2d(session(), lineSet(), "", twoPositions(map())); });
    EXPECT_EQ(emptyOutput, "The name of the new line is invalid, \n");
    EXPECT_EQ(empty, refused("Input line name is null. "));
    // "Twenty-one characters" is 21 characters, one over the maximum of 20.
    const auto [tooLong, tooLongOutput] = failureAndOutputOf([&] {
        qvl_LineGeometry2d::createLineGeometry2d(session(), lineSet(), "Twenty-one characters", twoPositions(map()));
    });
    EXPECT_EQ(tooLongOutput, "line name is invalid, the maximum length is: 20\n");
    EXPECT_EQ(tooLong, refused("Input line name is too long. "));
    // "Twenty characters ok" is exactly 20, so it passes the name check. It then fails because the
    // fixture system "surveyTime" yields no map system.
    const qvl_CoordSystem grid = fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("surveyTime");
    EXPECT_EQ(failureOf([&] {
                  qvl_LineGeometry2d::createLineGeometry2d(session(), lineSet(), "Twenty characters ok",
                                                           twoPositions(grid));
              }),
              refused("Could not get the MapSystem. "));

    // The server's BadArgumentsException is logged to stderr and rethrown as a user exception that
    // carries the server's text.
    injectException("newLines", "createLineGeometry2d", EpTypes::BadArgumentsException("Crossing lines."));
    testing::internal::CaptureStderr();
    const Failure badArguments = failureOf(
        [&] { qvl_LineGeometry2d::createLineGeometry2d(session(), lineSet(), "T-103", twoPositions(map())); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caught BadArgumentsException: Crossing lines.\n");
    EXPECT_EQ(badArguments, (Failure{"qvl_UserException",
                                     "Could not create new LineGeometry2d . ",
                                     {"Caught a EpTypes::BadArgumentsException exception in "
                                      "qvl_LineGeometry2d::createLineGeometry2d method. Crossing lines."}}));

    // A nil set is refused with no request sent, as the empty journal afterwards shows.
    control_->clearJournal();
    EXPECT_EQ(failureOf([&] {
                  qvl_LineGeometry2d::createLineGeometry2d(session(), qvl_LineGeometry2dSet(), "T",
                                                           twoPositions(map()));
              }),
              (Failure{"qvl_UserException",
                       "Could not create new LineGeometry2d . ",
                       {"qvl_LineGeometry2dSet input parameter is nil. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(LineGeometry2dTest, SetsListTheirLinesAndTakeComments)
{
    qvl_LineGeometry2dSet set = lineSet();
    EXPECT_STREQ(set.getName().value(), "Troll 2D");
    EXPECT_STREQ(set.getProject().getName().value(), "Troll");
    // Comments read back with a trailing space, both the stored ones and those just set.
    EXPECT_STREQ(set.getComments().value(), "Regional lines ");
    set.setComments("Reprocessed");
    EXPECT_STREQ(set.getComments().value(), "Reprocessed ");
    const qvl_Array<qvl_LineGeometry2d> lines = set.getLineGeometry2ds();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == line());
    // The project holds one set and one line, both the fixture's.
    const qvl_Array<qvl_LineGeometry2dSet> sets =
        qvl_LineGeometry2dSet::getLineGeometry2dSetsInProject(domainProject());
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0] == set);
    EXPECT_EQ(qvl_LineGeometry2d::getLineGeometry2dsInProject(domainProject()).size(), 1u);
    // Asking a nil set for its lines throws a system exception.
    EXPECT_EQ(failureOf([] { qvl_LineGeometry2dSet().getLineGeometry2ds(); }),
              (Failure{"qvl_SystemException",
                       "Couldn't return any LineGeometry2dSet objects for given project. ",
                       {"Caught an qvl_SystemException exception in the qvl_LineGeometry2dSet::getLineGeometry2ds "
                        "method. ",
                        "Couldn't return any LineGeometry2dSet objects for given project. "}}));
    // A nil line among the server's is no line.
    EpiSeismic::LineGeometry2dSeq withNil(1);
    // A one-element sequence whose element is left default is the reply for one call. That list
    // makes getLineGeometry2ds fail.
    withNil.length(1);
    control_->injectReply("lineSet", "getLineGeometry2ds", held(withNil), 1);
    EXPECT_EQ(failureOf([&] { set.getLineGeometry2ds(); }).message,
              "Couldn't return any LineGeometry2dSet objects for given project. ");
}

TEST_F(LineGeometry2dTest, NewSetsAreCheckedAgainstTheFactorysMaximum)
{
    // "Twenty-four characters!!" is exactly 24 characters, the maximum, and is accepted.
    EXPECT_FALSE(
        qvl_LineGeometry2dSet::createNewLineGeometry2dSet(session(), domainProject(), "Twenty-four characters!!")
            .isNil());
    const auto [tooLong, output] = failureAndOutputOf([&] {
        qvl_LineGeometry2dSet::createNewLineGeometry2dSet(session(), domainProject(), "Twenty-five characters!!!");
    });
    EXPECT_EQ(output, "Survey name is invalid, the maximum length is: 24\n");
    EXPECT_EQ(tooLong, (Failure{"qvl_UserException",
                                "Could not create new LineGeometry2dSet . ",
                                {"Caught an qvl_UserException exception in the "
                                 "qvl_LineGeometry2dSet::createNewLineGeometry2dSet method. ",
                                 "Could not create new LineGeometry2dSet . ", "Input Survey name is too long. "}}));
    // Only the accepted name reached the factory, so the 25-character name was refused before any
    // request.
    EXPECT_EQ(argumentsOf("newLineSets", "createLineGeometry2dSet", "name"),
              (std::vector<std::string>{"Twenty-four characters!!"}));
}

TEST_F(LineGeometry2dTest, ALineDatasetReadsItsLineAndPositions)
{
    const qvl_PostStack2d d = fixtureObject<qvl_PostStack2d, EpiSeismic::PostStack2d>("line1Amp");
    EXPECT_TRUE(d.getLineGeometry2d() == line());
    EXPECT_EQ(d.getMinTracePosition(), 0u);
    EXPECT_EQ(d.getMaxTracePosition(), 5u);
    // A nil dataset answers 0 and a nil line.
    EXPECT_EQ(qvl_PostStack2d().getMaxTracePosition(), 0u);
    EXPECT_TRUE(qvl_PostStack2d().getLineGeometry2d().isNil());
    // A line dataset whose geometry is a survey has no line.
    control_->injectReply("line1Amp", "getSeismicGeometry",
                          held(qvl_testbed_client::object<EpiSeismic::SeismicGeometry>("survey")), 1);
    EXPECT_TRUE(d.getLineGeometry2d().isNil());
    DosTypes::ULongSeq one(1);
    one.length(1);
    // A one-element trace index range reply makes getMaxTracePosition fail, since it needs two
    // values.
    control_->injectReply("line1Amp", "getTraceIndexRange", held(one), 1);
    EXPECT_EQ(failureOf([&] { d.getMaxTracePosition(); }),
              (Failure{"qvl_SystemException",
                       "Could not getMaxTracePosition of qvl_PostStack2d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack2d::getMaxTracePosition method. ",
                        "The server answered fewer than two trace positions. "}}));
    const qvl_Array<qvl_PostStack2d> found = qvl_PostStack2d::getPostStack2dsInProject(domainProject());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0] == d);
}

// Positions count from 0: the line's last is 5 of 6.
TEST_F(LineGeometry2dTest, NewLineDatasetsKeepWithinTheLine)
{
    EXPECT_FALSE(createDataset(0, 5).isNil());
    const auto created = received("newPostStack2ds", "createPostStack2d");
    ASSERT_EQ(created.size(), 1u);
    // All 15 arguments in sent order. The bit count 32 is sent as precision FLOAT_TYPE, qvl_Unit()
    // as a nil sample unit, and the trace step is always 1.
    const char *const order[][2] = {{"session", "domainSession"},
                                    {"line", "line1"},
                                    {"name", "T-101 new"},
                                    {"sampleKind", "Amplitude"},
                                    {"sampleUnit", "nil"},
                                    {"storageDataType", "FLOAT_TYPE"},
                                    {"precision", "FLOAT_TYPE"},
                                    {"first", "0"},
                                    {"last", "5"},
                                    {"minZ", "0"},
                                    {"maxZ", "96"},
                                    {"sampleRate", "4"},
                                    {"zUnit", "millisecond"},
                                    {"traceStep", "1"},
                                    {"compressionFactor", "1.5"}};
    ASSERT_EQ(created[0].arguments.length(), 15u);
    for (CORBA::ULong i = 0; i < 15; ++i) {
        EXPECT_STREQ(created[0].arguments[i].name.in(), order[i][0]);
        EXPECT_STREQ(created[0].arguments[i].value.in(), order[i][1]) << order[i][0];
    }

    // End position 6 is past the last position, 5. For 10 to 9 the start is the one reported.
    EXPECT_EQ(failureOf([&] { createDataset(0, 6); }),
              datasetRefusal("qvl_UserException", "Invalid endPosition input parameter. "));
    EXPECT_EQ(failureOf([&] { createDataset(10, 9); }),
              datasetRefusal("qvl_UserException", "Invalid startPosition input parameter. "));
    const auto [empty, emptyOutput] = failureAndOutputOf([&] { createDataset(0, 5, ""); });
    EXPECT_EQ(emptyOutput, "PostStack2d name is invalid, \n");
    EXPECT_EQ(empty, datasetRefusal("qvl_UserException", "Input PostStack2d name is Null. "));
    // "Eleven char" is 11 characters, one over the maximum of 10.
    const auto [tooLong, tooLongOutput] = failureAndOutputOf([&] { createDataset(0, 5, "Eleven char"); });
    EXPECT_EQ(tooLongOutput, "PostStack2d name is invalid, the maximum length is: 10\n");
    EXPECT_EQ(tooLong, datasetRefusal("qvl_UserException", "Input PostStack2d name is too long. "));
    // "Ten chars!" is exactly 10, so it passes the name check. The 12-bit precision is then
    // refused by the enum converter as a system exception.
    EXPECT_EQ(failureOf([&] { createDataset(0, 5, "Ten chars!", 12); }),
              (Failure{"qvl_SystemException",
                       "Could not create new PostStack2d. ",
                       {"Caught an qvl_SystemException exception in the qvl_PostStack2d::createPostStack2d method. ",
                        "Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision"}}));
    // When find_factories throws NoFactory, creation fails as a system exception.
    injectException("northFinder", "find_factories", CosLifeCycle::NoFactory());
    EXPECT_EQ(failureOf([&] { createDataset(0, 5); }),
              (Failure{"qvl_SystemException",
                       "Could not create new PostStack2d. ",
                       {"Caught a CosLifeCycle::NoFactory exception in PostStack2d::createPostStack2d method. "
                        "Not possible to create PostStack2d datasets for this vendor store. "}}));
    // Still one createPostStack2d request, so none of the refused calls since the first reached
    // the factory.
    EXPECT_EQ(received("newPostStack2ds", "createPostStack2d").size(), 1u);

    control_->clearJournal();
    // A nil Z unit is refused before any request, as the empty journal afterwards shows.
    EXPECT_EQ(failureOf([&] {
                  qvl_PostStack2d::createPostStack2d(session(), line(), "T", "", qvl_Unit(), DATA_TYPE_FLOAT, 32, 0, 1,
                                                     0, 1, 1, qvl_Unit(), 1);
              }),
              (Failure{"qvl_UserException",
                       "Could not create new PostStack2d. ",
                       {"qvl_Unit for Z units input parameter is nil. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

} // namespace
} // namespace qvl_test
