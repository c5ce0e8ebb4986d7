// 3-D surveys end to end: "Troll 3D" of seismic_fixture.json (21 inlines,
// 31 crosslines, its two bin grids and map systems, its datasets), and new
// surveys made by the data server's factory (names of at most 16).
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <EpiSeismic.hh>

#include <functional>

namespace qvl_test {
namespace {

// Checks the client wrapper for 3-D seismic surveys against a scripted data server. Each test
// reads or creates surveys through the qvl classes, then compares the values returned, the
// exceptions thrown and the requests the server journal recorded. Fixture helpers supply the
// shared survey and its time bin grid, a creation call with fixed counts, and the three-line trace
// that several creation refusals share. Faults are staged by injecting a reply or an exception for
// a named server object and operation before the read that should meet it.
class SeismicGeometryTest : public SeismicTest {
protected:
    static qvl_SeismicGeometry3d survey()
    {
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey");
    }
    static qvl_SeismicBinGridSystem timeGrid()
    {
        return fixtureObject<qvl_SeismicBinGridSystem, EpCoordinateService::SeismicBinGridSystem>("surveyTime");
    }
    // Only the name and project vary between calls; the counts 11 and 12 and the time grid stay
    // fixed, so the argument check in NewSurveysAreCheckedAndSentInOrder can expect "11", "12" and
    // "surveyTime".
    qvl_SeismicGeometry3d create(const char *name, const qvl_Project &project)
    {
        return qvl_SeismicGeometry3d::createNewSeismicGeometry3d(session(), project, name, 11, 12, timeGrid());
    }
    // The kind becomes both the failure's kind and part of the first trace line, the fixed message
    // repeats as the second trace line, and the case-specific detail comes last.
    static Failure refusal(const char *kind, const std::string &detail)
    {
        // The copy into std::string is what lets the literal pieces of the first trace line be
        // joined with "+".
        const std::string k = kind;
        return Failure{kind,
                       "Could not create new SeismicGeometry3d . ",
                       {"Caught an " + k + " exception in the SeismicGeometry3d::createNewSeismicGeometry3d method. ",
                        "Could not create new SeismicGeometry3d . ", detail}};
    }
};

TEST_F(SeismicGeometryTest, ASurveyReadsAsTheServerAnswers)
{
    const qvl_SeismicGeometry3d s = survey();
    EXPECT_STREQ(s.getName().value(), "Troll 3D");
    EXPECT_STREQ(s.getProject().getName().value(), "Troll");
    EXPECT_STREQ(s.getComments().value(), "Acquired 1990 Reprocessed 2005 ");
    EXPECT_STREQ(s.getMapTimeCoordinateSystem().getKey().value(), "map:ED50/UTM31N");
    EXPECT_STREQ(s.getMapDepthCoordinateSystem().getKey().value(), "map:ED50/UTM31N");
    EXPECT_STREQ(s.getSeismicBinGridTimeCS().getKey().value(), "bingrid:troll:time");
    EXPECT_STREQ(s.getSeismicBinGridDepthCS().getKey().value(), "bingrid:troll:depth");
    EXPECT_EQ(s.getNumInlines(), 21u);
    EXPECT_EQ(s.getNumXlines(), 31u);
    const qvl_Array<qvl_SeismicDataset> datasets = s.getSeismicDatasets();
    ASSERT_EQ(datasets.size(), 7u);
    EXPECT_STREQ(datasets[0].getDatasetName().value(), "Troll byte");
    EXPECT_STREQ(datasets[6].getDatasetName().value(), "Troll bricks");

    // A nil system answers in the survey's time bin grid, and says so.
    const qvl_CoordinateArray corners = s.getExtent(qvl_CoordSystem());
    // The returned array names the system it was answered in, so this key proves the nil fallback;
    // the journal check below proves the request itself named the survey's own time grid.
    EXPECT_STREQ(corners.cs.getKey().value(), "bingrid:troll:time");
    ASSERT_EQ(corners.points.size(), 4u);
    EXPECT_TRUE(corners.points[0] == qvl_CoordPoint(1000, 2000, 0));
    EXPECT_TRUE(corners.points[3] == qvl_CoordPoint(1020, 2060, 0));
    EXPECT_EQ(argumentsOf("survey", "getExtent", "cs"), (std::vector<std::string>{"surveyTime"}));

    const Failure noTransform =
        failureOf([&] { s.getExtent(fixtureObject<qvl_CoordSystem, EpCoordinateService::System>("ed50")); });
    EXPECT_EQ(noTransform.kind, "qvl_SystemException");
    EXPECT_EQ(noTransform.message, "Could not getExtent of this SeismicGeometry3d object.");
    ASSERT_EQ(noTransform.trace.size(), 1u);
    const std::string opening = "Caught a EpCoordinateService::NoKnownTransformException exception in the "
                                "SeismicGeometry3d::getExtent method. ";
    // Only the opening is compared, because the trace line goes on with text carried by the
    // server's exception.
    EXPECT_EQ(noTransform.trace[0].substr(0, opening.size()), opening);
}

TEST_F(SeismicGeometryTest, ANilSurveyAnswersNothingWithoutARequest)
{
    const qvl_SeismicGeometry3d nil;
    EXPECT_EQ(nil.getNumInlines(), 0u);
    EXPECT_EQ(nil.getNumXlines(), 0u);
    EXPECT_TRUE(nil.getSeismicBinGridTimeCS().isNil());
    EXPECT_TRUE(nil.getSeismicBinGridDepthCS().isNil());
    EXPECT_EQ(nil.getExtent(qvl_CoordSystem()).points.size(), 0u);
    // An empty journal shows that the counts, the bin grids and the extent of a nil survey are
    // answered without any server request, whereas getProject and getComments throw because a nil
    // survey cannot be narrowed.
    EXPECT_EQ(journal(), std::vector<std::string>());
    EXPECT_EQ(failureOf([&] { nil.getProject(); }),
              (Failure{"qvl_SystemException",
                       "Could not return the project which this SeismicGeometry belongs to. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicGeometry::getProject method. ",
                        "Could not narrow to EpiSeismic::SeismicGeometry. "}}));
    EXPECT_EQ(failureOf([&] { nil.getComments(); }),
              (Failure{"qvl_SystemException",
                       "getComments call failed. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicGeometry::getComments method. ",
                        "Could not narrow to EpiSeismic::SeismicGeometry. "}}));
}

TEST_F(SeismicGeometryTest, ShortOrFailedAnswersFailWithTheMembersMessage)
{
    // A reply sequence holding only one count, 21, which leaves getNumXlines nothing to read as
    // its second count.
    DosTypes::LongSeq one(1);
    one.length(1);
    one[0] = 21;
    control_->injectReply("survey", "getNumIJ", held(one), 1);
    EXPECT_EQ(failureOf([] { survey().getNumXlines(); }),
              (Failure{"qvl_SystemException",
                       "Could not getNumXlines of qvl_SeismicGeometry3d. ",
                       {"Caught an qvl_SystemException exception in the SeismicGeometry3d::getNumXlines method. ",
                        "The server answered fewer than two counts. "}}));
    // The exception's reason and detail are appended to the caught-line, which is why every
    // expected trace below ends in "Gone. Deleted.".
    EpDataStore::StoreException store;
    store.reason = "Gone. ";
    store.detail = "Deleted.";
    // Each case pairs the server operation to break with the public member that calls it, for
    // example getSeismicBinGridDepthCS reads getAnnotationDepthCoordinateSystem; the expected
    // texts differ from member to member in article and class prefix, so each case spells out its
    // own.
    const struct {
        const char *operation;
        std::function<void()> read;
        Failure failure;
    } cases[] = {
        {"getName", [] { survey().getName(); },
         Failure{"qvl_SystemException",
                 "getName call failed. ",
                 {"Caught an EpDataStore::StoreException exception in the qvl_SeismicGeometry::getName method. Gone. "
                  "Deleted."}}},
        {"getNumIJ", [] { survey().getNumInlines(); },
         Failure{"qvl_SystemException",
                 "Could not getNumInlines of qvl_SeismicGeometry3d. ",
                 {"Caught an EpDataStore::StoreException exception in the qvl_SeismicGeometry3d::getNumInlines "
                  "method. Gone. Deleted."}}},
        {"getAnnotationDepthCoordinateSystem", [] { survey().getSeismicBinGridDepthCS(); },
         Failure{"qvl_SystemException",
                 "Could not get SeismicBinGridDepthCS of qvl_SeismicBinGridSystem.",
                 {"Caught a EpDataStore::StoreException exception in the SeismicGeometry3d::getSeismicBinGridDepthCS "
                  "method. Gone. Deleted."}}},
    };
    for (const auto &c : cases) {
        // The exception is injected again before each read, so every case meets it on its own
        // call.
        injectException("survey", c.operation, store);
        // The operation name labels the failing expectation in the test output.
        EXPECT_EQ(failureOf(c.read), c.failure) << c.operation;
    }
}

TEST_F(SeismicGeometryTest, ListingsAndNarrowing)
{
    const qvl_Array<qvl_SeismicGeometry> all = qvl_SeismicGeometry::getSeismicGeometrysInProject(domainProject());
    std::vector<std::string> names;
    for (unsigned int i = 0; i < all.size(); ++i)
        names.emplace_back(all[i].getName().value());
    // The general listing returns both geometries in the project, while the 3-D listing below
    // keeps only the one that is a 3-D survey.
    EXPECT_EQ(names, (std::vector<std::string>{"T-101", "Troll 3D"}));
    const qvl_Array<qvl_SeismicGeometry3d> surveys =
        qvl_SeismicGeometry3d::getSeismicGeometry3dsInProject(domainProject());
    ASSERT_EQ(surveys.size(), 1u);
    EXPECT_TRUE(surveys[0] == survey());
    qvl_Array<qvl_Entity> entities;
    for (unsigned int i = 0; i < all.size(); ++i)
        entities.addElement(all[i]);
    // With false, the entity that is not a 3-D survey is dropped instead of raising an error, so
    // two entities narrow to one.
    EXPECT_EQ(qvl_SeismicGeometry3d::narrow(entities, false).size(), 1u);
    EXPECT_EQ(qvl_SeismicGeometry3d::getSeismicGeometry3dsInProject(emptyProject()).size(), 0u);
    // With true, a nil entity raises the narrowing error rather than yielding an empty result.
    EXPECT_EQ(failureOf([] { qvl_SeismicGeometry3d::narrow(qvl_Entity(), true); }),
              (Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a SeismicGeometry object. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicGeometry3d::narrow method. ",
                        "The EpiSeismic::SeismicGeometry3d came back NULL. "}}));
}

TEST_F(SeismicGeometryTest, NewSurveysAreCheckedAndSentInOrder)
{
    // This name is exactly 16 characters long, the longest one accepted.
    const qvl_SeismicGeometry3d made = create("Sixteen chars ok", domainProject());
    EXPECT_FALSE(made.isNil());
    const auto created = received("newSurveys", "createSeismicGeometry3d");
    ASSERT_EQ(created.size(), 1u);
    // The expected argument order puts session last even though the public call takes it first.
    const char *const order[][2] = {
        {"project", "domainProject"}, {"name", "Sixteen chars ok"}, {"first", "11"}, {"second", "12"},
        {"binGrid", "surveyTime"},    {"session", "domainSession"}};
    ASSERT_EQ(created[0].arguments.length(), 6u);
    for (CORBA::ULong i = 0; i < 6; ++i) {
        EXPECT_STREQ(created[0].arguments[i].name.in(), order[i][0]);
        EXPECT_STREQ(created[0].arguments[i].value.in(), order[i][1]);
    }

    // Seventeen characters is one over the limit: the message printed to output and the thrown
    // user exception both report it.
    const auto [tooLong, tooLongOutput] = failureAndOutputOf([&] { create("Seventeen chars!!", domainProject()); });
    EXPECT_EQ(tooLongOutput, "Survey name is invalid, the maximum length is: 16\n");
    EXPECT_EQ(tooLong, refusal("qvl_UserException", "Input Survey name is too long. "));
    const auto [empty, emptyOutput] = failureAndOutputOf([&] { create("", domainProject()); });
    EXPECT_EQ(emptyOutput, "Survey name is invalid, \n");
    EXPECT_EQ(empty, refusal("qvl_UserException", "Input Survey name is Null. "));
    // The count is still one, so neither refused name ever reached the factory.
    EXPECT_EQ(received("newSurveys", "createSeismicGeometry3d").size(), 1u);

    // A nil bin grid is refused as a user error before anything is created.
    EXPECT_EQ(failureOf([&] {
                  qvl_SeismicGeometry3d::createNewSeismicGeometry3d(session(), domainProject(), "S", 1, 1,
                                                                    qvl_SeismicBinGridSystem());
              }),
              refusal("qvl_UserException", "Invalid qvl_SeismicBinGridSystem input parameter. "));
    // A factory that answers with a nil survey is reported as a system error, not a user error.
    control_->injectReply("newSurveys", "createSeismicGeometry3d", held(EpiSeismic::SeismicGeometry3d::_nil()), 1);
    EXPECT_EQ(failureOf([&] { create("S", domainProject()); }),
              refusal("qvl_SystemException", "SeismicGeometry3d was NOT created"));
    // The factory's bad-arguments text is appended to the message after ": ", and the failure is
    // reported as a user error.
    injectException("newSurveys", "createSeismicGeometry3d", EpTypes::BadArgumentsException("Too many."));
    EXPECT_EQ(
        failureOf([&] { create("S", domainProject()); }),
        (Failure{"qvl_UserException",
                 "Could not create new SeismicGeometry3d . :  Too many.",
                 {"Caught a EpTypes::BadArgumentsException exception in SeismicGeometry3d::createNewSeismicGeometry3d "
                  "method. "}}));
    // "Frigg"'s data server offers no factory at all.
    EXPECT_EQ(failureOf([&] { create("S", emptyProject()); }),
              (Failure{"qvl_SystemException",
                       "Could not create new SeismicGeometry3d . ",
                       {"Caught a CORBA::Exception exception in the SeismicGeometry3d::createNewSeismicGeometry3d "
                        "method. "}}));

    // Clearing the journal means the final check counts only requests made by the two nil-input
    // calls.
    control_->clearJournal();
    EXPECT_EQ(failureOf([&] {
                  qvl_SeismicGeometry3d::createNewSeismicGeometry3d(qvl_Session(), qvl_Project(), "S", 1, 1,
                                                                    timeGrid());
              }),
              (Failure{"qvl_UserException",
                       "Could not create new SeismicGeometry3d . ",
                       {"qvl_Session input parameter is nil. "}}));
    EXPECT_EQ(failureOf([&] {
                  qvl_SeismicGeometry3d::createNewSeismicGeometry3d(session(), qvl_Project(), "S", 1, 1, timeGrid());
              }),
              (Failure{"qvl_UserException",
                       "Could not create new SeismicGeometry3d . ",
                       {"qvl_Project input parameter is nil. "}}));
    // No request for the maximum name length shows that the nil session and the nil project are
    // both rejected before the server is asked for anything.
    EXPECT_EQ(received("newSurveys", "getMaxNameLength").size(), 0u);
}

} // namespace
} // namespace qvl_test
