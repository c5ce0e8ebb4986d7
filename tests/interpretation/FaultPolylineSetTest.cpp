// Fault polyline sets end to end: creation for a model and a fault,
// listing, segments read whole, by id and by origin, added on a survey and
// moved to another set, the polyline set behind them, and every failure
// text; fault segments' comparison.
#include "tests/support/InterpretationTest.h"

#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <EpDataStore.hh>
#include <EpiSeismic.hh>

#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

using Vertices = std::vector<std::vector<double>>;

// Plain comparable copy of a fault segment: its polyline id, its vertices as rows of numbers, and
// its origin as key/value pairs.
struct Segment {
    std::string id;
    Vertices vertices;
    std::vector<std::pair<std::string, std::string>> origin;

    bool operator==(const Segment &other) const
    {
        // Member-wise equality, so EXPECT_EQ can compare whole segment lists.
        return id == other.id && vertices == other.vertices && origin == other.origin;
    }
};

// Google Test calls this to print a Segment in failure messages; it shows the id and counts
// instead of raw bytes.
void PrintTo(const Segment &segment, std::ostream *os)
{
    *os << segment.id << " (" << segment.vertices.size() << " vertices, " << segment.origin.size() << " pairs)";
}

class FaultPolylineSetTest : public qvl_test::InterpretationTest {
protected:
    static qvl_FaultPolylineSet faultSet(const char *name)
    {
        // Wraps the named fixture object as a fault polyline set.
        return fixtureObject<qvl_FaultPolylineSet, EpiInterpretation::FaultPolylineSet>(name);
    }
    static qvl_SeismicGeometry3d survey()
    {
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey");
    }

    // Converts each returned segment through the shared verticesOf and pairsOf helpers, keeping
    // the array's order; an empty array gives an empty vector.
    static std::vector<Segment> read(const qvl_Array<qvl_FaultSegment> &segments)
    {
        std::vector<Segment> result;
        for (unsigned int i = 0; i < segments.size(); ++i) {
            result.push_back(Segment{segments[i].polyline.id.value(), verticesOf(segments[i].polyline.vertices),
                                     pairsOf(segments[i].origin)});
        }
        return result;
    }

    // Builds an id array in the order the texts are given; the tests rely on that order when
    // checking what was sent.
    static qvl_Array<qvl_cppUtil::String> ids(std::initializer_list<const char *> texts)
    {
        qvl_Array<qvl_cppUtil::String> result;
        for (const char *text : texts)
            result.addElement(text);
        return result;
    }

    // The fixture's segments as stored in "FPS"; each lookup below must return these exact ids,
    // vertices and origin pairs.
    const Segment seg1{"seg-1",
                       {{0, 0, 1000}, {0, 10, 1100}},
                       {{"SeismicGeometry", kSurveyKey}, {"AxisName", "Inline"}, {"AxisIndex", "1010"}}};
    const Segment seg2{"seg-2",
                       {{5, 0, 1000}, {5, 10, 1200}, {5, 20, 1300}},
                       {{"SeismicGeometry", kSurveyKey}, {"AxisName", "Crossline"}, {"AxisIndex", "2020"}}};
    // Its geometry is a nil reference: an empty value.
    const Segment seg3{"seg-3", {{9, 9, 900}}, {{"SeismicGeometry", ""}}};
};

TEST_F(FaultPolylineSetTest, ASetIsCreatedForAModelAndAFault)
{
    // The fixture's factory hands back FPS2, so the created set compares equal to it.
    const qvl_FaultPolylineSet created = qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("EM"), fault("F1"));
    EXPECT_TRUE(created == faultSet("FPS2"));
    EXPECT_EQ("EM", sent("faultSetFactory", "createFaultPolylineSet", "model"));
    EXPECT_EQ("F1", sent("faultSetFactory", "createFaultPolylineSet", "fault"));
    // Once created, FPS2 is listed in the project beside FPS.
    EXPECT_EQ(idsOf({"FPS", "FPS2"}), idsOf(qvl_FaultPolylineSet::getFaultPolylineSetsInProject(domainProject())));
}

TEST_F(FaultPolylineSetTest, CreationRefusesWhatIsMissing)
{
    // Each row is a bad creation call and the full failure it must produce.
    const struct {
        const char *name;
        std::function<void()> create;
        Failure expected;
    } cases[] = {
        {"nil model, nil fault",
         [] { qvl_FaultPolylineSet::createFaultPolylineSet(qvl_EarthModel(), qvl_GeologicFault()); },
         {"qvl_UserException", "Could not createFaultPolylineSet. ", {"qvl_EarthModel input parameter is nil. "}}},
        {"nil fault",
         [] { qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("EM"), qvl_GeologicFault()); },
         {"qvl_UserException", "Could not createFaultPolylineSet. ", {"qvl_GeologicFault input parameter is nil. "}}},
        {"a model wrapper over no model",
         [] {
             // A model wrapper over a Horizon fails narrowing and is reported as a nil model
             // inside a rethrown qvl_SystemException.
             qvl_FaultPolylineSet::createFaultPolylineSet(
                 fixtureObject<qvl_EarthModel, EpiInterpretation::Horizon>("H1"), fault("F1"));
         },
         {"qvl_SystemException",
          "Could not createFaultPolylineSet. ",
          {"Caught an qvl_SystemException exception in the qvl_FaultPolylineSet::createFaultPolylineSet method. ",
           "Could not createFaultPolylineSet. ",
           "Input parameter qvl_EarthModel is nil in the qvl_FaultPolylineSet::createFaultPolylineSet method. "}}},
        {"a factory of another kind",
         [] { qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("westModel"), fault("F1")); },
         {"qvl_SystemException",
          "Could not createFaultPolylineSet. ",
          {"Caught an qvl_SystemException exception in the qvl_FaultPolylineSet::createFaultPolylineSet method. ",
           "Could not createFaultPolylineSet. ",
           "couldn't get the NewFaultPolylineSet factory in the qvl_FaultPolylineSet::createFaultPolylineSet "
           "method. "}}},
        {"no factory",
         [] { qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("southModel"), fault("F1")); },
         {"qvl_SystemException",
          "Could not createFaultPolylineSet. ",
          {"Caught a CosLifeCycle::NoFactory exception in qvl_FaultPolylineSet::createFaultPolylineSet method. "}}},
    };
    // When both arguments are nil, only the model is reported, so the model is checked first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, failureOf(c.create));
    }
    // None of the refused creations reached the factory's create operation.
    EXPECT_EQ(0U, requests("faultSetFactory", "createFaultPolylineSet"));
    // Listing the sets of a nil project is refused with a one-entry trace.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Couldn't return any FaultPolylineSet objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_FaultPolylineSet::getFaultPolylineSetsInProject(qvl_Project()); }));
}

TEST_F(FaultPolylineSetTest, SegmentsReadWithTheirOrigins)
{
    const qvl_FaultPolylineSet set = faultSet("FPS");
    // A preferred time system is set, yet getSegments below is given a nil system.
    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    control_->clearJournal();
    // The whole set comes back in stored order.
    EXPECT_EQ((std::vector<Segment>{seg1, seg2, seg3}), read(set.getSegments(qvl_CoordSystem())));
    // For a nil system the server receives "own".
    EXPECT_EQ("own", sent("FPS", "getSegments", "cs")) << "a nil system: the default one";
    // Segments by id come back in the order asked, and the ids are sent comma-joined.
    EXPECT_EQ((std::vector<Segment>{seg3, seg1}),
              read(set.getSegmentsByIds(ids({"seg-3", "seg-1"}), qvl_CoordSystem())));
    EXPECT_EQ("seg-3,seg-1", sent("FPS", "getSegmentsByIds", "ids"));

    // One origin per segment, in the same order as getSegments.
    const qvl_Array<qvl_Array<qvl_StringPair>> origins = set.getSegmentOrigins();
    ASSERT_EQ(3U, origins.size());
    EXPECT_EQ(seg1.origin, pairsOf(origins[0]));
    EXPECT_EQ(seg2.origin, pairsOf(origins[1]));
    EXPECT_EQ(seg3.origin, pairsOf(origins[2]));
    // Origins by id return only the segments asked for.
    const qvl_Array<qvl_Array<qvl_StringPair>> some = set.getSegmentOriginsByIds(ids({"seg-2"}));
    ASSERT_EQ(1U, some.size());
    EXPECT_EQ(seg2.origin, pairsOf(some[0]));
}

TEST_F(FaultPolylineSetTest, SegmentsAreFoundByTheirOrigin)
{
    const qvl_FaultPolylineSet set = faultSet("FPS");
    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    EXPECT_EQ((std::vector<Segment>{seg2}),
              read(set.getSegmentsByOrigin(origin({{"SeismicGeometry", kSurveyKey}, {"AxisName", "Crossline"}}),
                                           qvl_CoordSystem())));
    // The survey key is sent by the geometry's id, "survey".
    EXPECT_EQ("SeismicGeometry=survey;AxisName=Crossline", sent("FPS", "getSegmentsByOrigin", "origin"));
    // Cleared so the next check sees only the second request.
    control_->clearJournal();
    EXPECT_EQ((std::vector<Segment>{seg1}),
              read(set.getSegmentsByOrigin(origin({{"AxisIndex", "1010.9"}, {"Other", "x"}}), qvl_CoordSystem())));
    // "1010.9" is cut to 1010 and the unknown "Other" key is dropped.
    EXPECT_EQ("AxisIndex=1010", sent("FPS", "getSegmentsByOrigin", "origin"));
}

TEST_F(FaultPolylineSetTest, SegmentsAddedOnASurveyReadBackWithItsKey)
{
    qvl_FaultPolylineSet set = faultSet("FPS");
    // An array sized to two slots, both filled by set.
    qvl_Array<qvl_PolylineData> picked(2);
    picked.set(0, polyline("mine", {{1, 2, 3}, {4, 5, 6}}));
    picked.set(1, polyline("mine too", {{7, 8, 9}}));
    const qvl_SeismicGeometry geometry = survey();
    EXPECT_EQ((std::vector<std::string>{"seg-4", "seg-5"}),
              textsOf(set.addSegments(picked, geometry, qvl_CoordSystem())));
    // Vertex counts per polyline are sent, 2 and 1, rather than the polylines themselves.
    EXPECT_EQ("2,1", sent("FPS", "addSegments", "vertices"));
    // Every new segment gets the same origin naming the survey; the origins are joined with '|'.
    EXPECT_EQ("SeismicGeometry=survey|SeismicGeometry=survey", sent("FPS", "addSegments", "origins"));
    // Unlike getSegments, a nil system is passed on as "nil".
    EXPECT_EQ("nil", sent("FPS", "addSegments", "cs")) << "no default system looked up";

    const Pairs onSurvey{{"SeismicGeometry", kSurveyKey}};
    EXPECT_EQ((std::vector<Segment>{{"seg-4", {{1, 2, 3}, {4, 5, 6}}, onSurvey}, {"seg-5", {{7, 8, 9}}, onSurvey}}),
              read(set.getSegmentsByIds(ids({"seg-4", "seg-5"}), system("bingrid:troll:time"))));
    // Found by that origin, beside the fixture's segments picked on it.
    const std::vector<Segment> found = read(set.getSegmentsByOrigin(origin(onSurvey), system("bingrid:troll:time")));
    // The set then holds seg-1 and seg-2 on the survey plus the two new segments appended after
    // them; seg-3, with an empty geometry, is not matched.
    ASSERT_EQ(4U, found.size());
    EXPECT_EQ("seg-4", found[2].id);
    EXPECT_EQ("seg-5", found[3].id);

    // No segments: two empty lists.
    control_->clearJournal();
    // An empty array still sends the request, with two empty lists, and returns no ids.
    EXPECT_EQ(0U, set.addSegments(qvl_Array<qvl_PolylineData>(), geometry, qvl_CoordSystem()).size());
    EXPECT_EQ("", sent("FPS", "addSegments", "vertices"));
    EXPECT_EQ("", sent("FPS", "addSegments", "origins"));
}

TEST_F(FaultPolylineSetTest, SegmentsMoveToAnotherSet)
{
    qvl_FaultPolylineSet set = faultSet("FPS");
    const qvl_FaultPolylineSet other = faultSet("FPS2");
    // Reassignment returns the new ids in the order the old ids were given.
    EXPECT_EQ((std::vector<std::string>{"other-1", "other-2"}),
              textsOf(set.reassignSegments(ids({"seg-2", "seg-1"}), other)));
    EXPECT_EQ("seg-2,seg-1", sent("FPS", "reassignSegments", "ids"));
    EXPECT_EQ("FPS2", sent("FPS", "reassignSegments", "target"));
    const qvl_CoordSystem time = system("bingrid:troll:time");
    // Only seg-3 stays in the source set.
    EXPECT_EQ((std::vector<Segment>{seg3}), read(set.getSegments(time)));
    // The target holds copies under new ids with their vertices and origins kept, in request
    // order.
    EXPECT_EQ((std::vector<Segment>{{"other-1", seg2.vertices, seg2.origin}, {"other-2", seg1.vertices, seg1.origin}}),
              read(other.getSegments(time)));
}

TEST_F(FaultPolylineSetTest, NilArgumentsAreRefusedBeforeAnyRequest)
{
    qvl_FaultPolylineSet set = faultSet("FPS");
    // A nil geometry is refused even when there are no polylines to add.
    EXPECT_EQ(
        (Failure{"qvl_UserException",
                 "Could not addSegments for FaultPolylineSet. ",
                 {"qvl_SeismicGeometry input parameter is nil. "}}),
        failureOf([&] { set.addSegments(qvl_Array<qvl_PolylineData>(), qvl_SeismicGeometry(), qvl_CoordSystem()); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not reassignSegments from FaultPolylineSet. ",
                       {"qvl_FaultPolylineSet input parameter is nil. "}}),
              failureOf([&] { set.reassignSegments(ids({"seg-1"}), qvl_FaultPolylineSet()); }));
    // Neither refusal made a request.
    EXPECT_TRUE(journal().empty());
}

TEST_F(FaultPolylineSetTest, TheSetIsAPolylineSetShapeToo)
{
    // A non-nil set exposes its polyline shape, whose polyline ids are the segment ids.
    const qvl_PolylineSetShape shape = faultSet("FPS").getPolylineSetShape();
    ASSERT_FALSE(shape.isNil());
    EXPECT_EQ((std::vector<std::string>{"seg-1", "seg-2", "seg-3"}), textsOf(shape.getPolylineIds()));
    // A nil set yields a nil shape instead of throwing.
    EXPECT_TRUE(qvl_FaultPolylineSet().getPolylineSetShape().isNil());
    // Narrowing with false succeeds, because the set is also a feature representation.
    EXPECT_FALSE(qvl_FeatureRepresentation::narrow(faultSet("FPS"), false).isNil());
}

TEST_F(FaultPolylineSetTest, EveryMemberFailsWithItsOwnTexts)
{
    qvl_FaultPolylineSet set = faultSet("FPS");
    const qvl_CoordSystem elsewhere = system("map:ED50/UTM31N");
    const std::string transform = "No known transformation into the requested coordinate system.";
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    // Which of the two the operation declares; an undeclared one reaches
    // the library as an unknown CORBA failure.
    const struct {
        const char *operation;
        std::function<void()> call;
        // The message is the outer text of every failure this operation raises.
        const char *message;
        // The two flags tell whether the operation passes each exception type on by name or lets
        // it surface as an unknown CORBA::Exception.
        bool transformDeclared;
        bool badArgumentsDeclared;
    } cases[] = {
        {"getSegmentOrigins", [&] { set.getSegmentOrigins(); }, "Could not getSegmentOrigins from FaultPolylineSet. ",
         false, false},
        {"getSegmentOriginsByIds", [&] { set.getSegmentOriginsByIds(ids({"seg-1"})); },
         "Could not getSegmentOriginsByIds from FaultPolylineSet. ", false, true},
        {"getSegments", [&] { set.getSegments(elsewhere); }, "Could not getSegments from FaultPolylineSet. ", true,
         false},
        {"getSegmentsByIds", [&] { set.getSegmentsByIds(ids({"seg-1"}), elsewhere); },
         "Could not getSegmentsByIds from FaultPolylineSet. ", true, true},
        {"getSegmentsByOrigin", [&] { set.getSegmentsByOrigin(origin({}), elsewhere); },
         "Could not getSegmentsByOrigin from FaultPolylineSet. ", true, false},
        {"addSegments", [&] { set.addSegments(qvl_Array<qvl_PolylineData>(), survey(), elsewhere); },
         "Could not addSegments for FaultPolylineSet. ", true, true},
        {"reassignSegments", [&] { set.reassignSegments(ids({"seg-1"}), faultSet("FPS2")); },
         "Could not reassignSegments from FaultPolylineSet. ", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        // These failures name the location with the qvl_ prefix.
        const std::string location = std::string("qvl_FaultPolylineSet::") + c.operation + " method. ";
        // The trace expected from any exception the operation does not declare.
        const Failure unknown{
            "qvl_SystemException", c.message, {"Caught a CORBA::Exception exception in the " + location}};
        control_->clearInjections();
        injectException("FPS", c.operation, store);
        // Store failures are caught under the short type name StoreException, with the reason and
        // detail appended.
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {"Caught an StoreException exception in the " + location + "Store offline. Try later."}}),
                  failureOf(c.call));
        control_->clearInjections();
        injectException("FPS", c.operation, EpCoordinateService::NoKnownTransformException(transform.c_str()));
        const Failure transformFailure{"qvl_SystemException",
                                       c.message,
                                       {"Caught a NoKnownTransformException exception in the " + location + transform}};
        // A declared transform failure appends its text; an undeclared one gives the generic CORBA
        // trace.
        EXPECT_EQ(c.transformDeclared ? transformFailure : unknown, failureOf(c.call));
        control_->clearInjections();
        injectException("FPS", c.operation, EpTypes::BadArgumentsException("Refused. "));
        const Failure refusal{"qvl_UserException",
                              c.message,
                              {"Caught a EpTypes::BadArgumentsException exception in " + location + "Refused. "}};
        // A declared refusal becomes a qvl_UserException that names no "the" location; an
        // undeclared one stays a qvl_SystemException.
        EXPECT_EQ(c.badArgumentsDeclared ? refusal : unknown, failureOf(c.call));
    }
    // The server's own refusal of an unknown id, and of a system it has no
    // transform into.
    control_->clearInjections();
    // Without injections, the fixture server refuses an unknown id itself; at() throws instead of
    // reading past an empty trace.
    EXPECT_EQ("Caught a EpTypes::BadArgumentsException exception in qvl_FaultPolylineSet::getSegmentsByIds method. "
              "The set has no polyline 'nowhere'.",
              failureOf([&] { set.getSegmentsByIds(ids({"nowhere"}), qvl_CoordSystem()); }).trace.at(0));
    // The fixture server also has no transform into the UTM system, so getSegments fails on its
    // own.
    EXPECT_EQ("Caught a NoKnownTransformException exception in the qvl_FaultPolylineSet::getSegments method. " +
                  transform,
              failureOf([&] { set.getSegments(elsewhere); }).trace.at(0));
    control_->clearInjections();
    injectException("faultSetFactory", "createFaultPolylineSet", store);
    // Creation reports the store failure by its full type name, unlike the set's own operations.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not createFaultPolylineSet. ",
                       {"Caught a EpDataStore::StoreException exception in the "
                        "qvl_FaultPolylineSet::createFaultPolylineSet method. Store offline. Try later."}}),
              failureOf([] { qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("EM"), fault("F1")); }));
    injectException("faultSetFactory", "createFaultPolylineSet", EpTypes::BadArgumentsException("Refused. "));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not createFaultPolylineSet. ",
                       {"Caught a EpTypes::BadArgumentsException exception in "
                        "qvl_FaultPolylineSet::createFaultPolylineSet method. Refused. "}}),
              failureOf([] { qvl_FaultPolylineSet::createFaultPolylineSet(earthModel("EM"), fault("F1")); }));
}

// ---- Fault segments ----

TEST(FaultSegmentTest, SegmentsCompareByIdVerticesAndOrigin)
{
    // A segment with one vertex and one origin pair; the copy made next is the reference all
    // changes are checked against.
    qvl_FaultSegment segment;
    segment.polyline.id = "seg-1";
    segment.polyline.vertices = qvl_Array<qvl_CoordPoint>(1);
    segment.polyline.vertices.set(0, qvl_CoordPoint(1, 2, 3));
    segment.origin.addElement(qvl_StringPair("AxisName", "Inline"));
    const qvl_FaultSegment same = segment;
    EXPECT_TRUE(segment == segment);
    EXPECT_TRUE(same == segment);
    // Two default segments compare equal.
    EXPECT_TRUE(qvl_FaultSegment() == qvl_FaultSegment());

    const struct {
        const char *name;
        std::function<void(qvl_FaultSegment &)> change;
    } changes[] = {
        {"id", [](qvl_FaultSegment &s) { s.polyline.id = "seg-2"; }},
        {"vertex", [](qvl_FaultSegment &s) { s.polyline.vertices.set(0, qvl_CoordPoint(1, 2, 4)); }},
        {"vertex count", [](qvl_FaultSegment &s) { s.polyline.vertices.addElement(qvl_CoordPoint()); }},
        {"origin value", [](qvl_FaultSegment &s) { s.origin.set(0, qvl_StringPair("AxisName", "Crossline")); }},
        {"origin length", [](qvl_FaultSegment &s) { s.origin.addElement(qvl_StringPair("AxisIndex", "3")); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        // Each change is made on a fresh copy, so the changes never add up across rows.
        qvl_FaultSegment changed = segment;
        c.change(changed);
        EXPECT_FALSE(changed == segment);
        EXPECT_TRUE(same == segment) << "the copy shares nothing it changes";
    }
    // Found in an array.
    qvl_Array<qvl_FaultSegment> segments(2);
    segments.set(1, segment);
    EXPECT_TRUE(segments[1] == same);
    // The two constants are the origin keys the fixtures use.
    EXPECT_STREQ("AxisName", qvl_FaultSegment::AXIS_NAME_KIND.value());
    EXPECT_STREQ("AxisIndex", qvl_FaultSegment::AXIS_INDEX_KIND.value());
}

} // namespace
