// Polyline sets end to end: counting, listing and deleting polylines, and
// the polyline set behind an entity.
#include "tests/support/InterpretationTest.h"

#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpShape.hh>

#include <functional>
#include <utility>
#include <vector>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Tests of the polyline-set wrapper against the fixture's "sticks" set, with helpers that turn the
// wrapper's results into plain vectors so that a whole result compares in one EXPECT_EQ.
class PolylineSetShapeTest : public qvl_test::InterpretationTest {
protected:
    // Pairs each polyline's id text with its vertices in the order the array holds them, so order
    // is compared as well as contents; an empty array gives an empty vector.
    static std::vector<std::pair<std::string, Vertices>> read(const qvl_Array<qvl_PolylineData> &polylines)
    {
        std::vector<std::pair<std::string, Vertices>> result;
        for (unsigned int i = 0; i < polylines.size(); ++i)
            result.emplace_back(polylines[i].id.value(), verticesOf(polylines[i].vertices));
        return result;
    }

    // Builds a new wrapper on the fixture's "sticks" on each call; the tests below take it to hold
    // pl-1, pl-2 and pl-3.
    static qvl_PolylineSetShape sticks() { return fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks"); }
};

TEST_F(PolylineSetShapeTest, CountsListsAndDeletesItsPolylines)
{
    qvl_PolylineSetShape set = sticks();
    EXPECT_EQ(3U, set.getNumPolylines());
    EXPECT_EQ((std::vector<std::string>{"pl-1", "pl-2", "pl-3"}), textsOf(set.getPolylineIds()));
    qvl_Array<qvl_cppUtil::String> ids(2);
    ids.set(0, "pl-3");
    ids.set(1, "pl-1");
    // The ids reach the server in the order given, not sorted, so the journal reads "pl-3,pl-1"
    // and only pl-2 remains.
    set.deletePolylines(ids);
    EXPECT_EQ("pl-3,pl-1", sent("sticks", "deletePolylines", "ids"));
    EXPECT_EQ((std::vector<std::string>{"pl-2"}), textsOf(set.getPolylineIds()));
    EXPECT_EQ(1U, set.getNumPolylines());
}

TEST_F(PolylineSetShapeTest, ReadsPolylinesInTheGivenOrDefaultSystem)
{
    const qvl_PolylineSetShape set = sticks();
    const std::vector<std::pair<std::string, Vertices>> all{
        {"pl-1", {{0, 0, 1000}, {0, 10, 1100}}}, {"pl-2", {}}, {"pl-3", {{5, 0, 1000}, {5, 20, 1300}}}};
    // With a preferred time system set and the journal cleared, a nil system given to getPolylines
    // goes out as "own", while getPolylinesByIds sends it as "nil" (checked below).
    qvl_CoordSystem::setPreferredTimeSystem(system("bingrid:troll:time"));
    control_->clearJournal();
    EXPECT_EQ(all, read(set.getPolylines(qvl_CoordSystem())));
    EXPECT_EQ("own", sent("sticks", "getPolylines", "cs"));

    qvl_Array<qvl_cppUtil::String> ids(2);
    ids.set(0, "pl-3");
    ids.set(1, "pl-2");
    // The result follows the order of the ids asked, pl-3 then pl-2, and pl-2's empty vertex list
    // comes back empty.
    EXPECT_EQ((std::vector<std::pair<std::string, Vertices>>{all[2], all[1]}),
              read(set.getPolylinesByIds(ids, qvl_CoordSystem())));
    EXPECT_EQ("nil", sent("sticks", "getPolylinesByIds", "cs")) << "by ids, a nil system is sent as nil";

    // A box without a system is in the default one; one with a system in
    // its own, whatever the system of the answer.
    qvl_SpatialExtent3d box;
    // The box spans x 4..6, y -1..1 and z 900..1100, so it holds pl-3's vertex (5,0,1000); pl-1
    // lies at x 0 and pl-2 has no vertices, so only pl-3 is returned.
    box.min = qvl_CoordPoint(4, -1, 900);
    box.max = qvl_CoordPoint(6, 1, 1100);
    EXPECT_EQ((std::vector<std::pair<std::string, Vertices>>{all[2]}),
              read(set.getPolylinesByIntersection(box, qvl_CoordSystem())));
    EXPECT_EQ("own", sent("sticks", "getPolylinesByIntersection", "boxCs"));
    EXPECT_EQ("(4.000000,-1.000000,900.000000) (6.000000,1.000000,1100.000000)",
              sent("sticks", "getPolylinesByIntersection", "box"));
    // Once the box carries a map system and the answer is asked in a time system, the call fails,
    // and only the failure's message is checked.
    box.cs = system("map:ED50/UTM31N");
    EXPECT_EQ("Could not getPolylinesByIntersection from PolylineSetShape. ",
              failureOf([&] { set.getPolylinesByIntersection(box, system("bingrid:troll:time")); }).message);
}

TEST_F(PolylineSetShapeTest, AddedPolylinesSendTheirVerticesOnlyAndTakeTheServersIds)
{
    qvl_PolylineSetShape set = sticks();
    qvl_Array<qvl_PolylineData> added(2);
    added.set(0, polyline("mine-1", {{1, 1, 1}, {2, 2, 2}}));
    added.set(1, polyline("mine-2", {}));
    // The caller's ids "mine-1" and "mine-2" are not used: the server hands out the next free ids,
    // pl-4 and pl-5. The journal records only the count "2" and a nil system.
    EXPECT_EQ((std::vector<std::string>{"pl-4", "pl-5"}), textsOf(set.addPolylines(added, qvl_CoordSystem())));
    EXPECT_EQ("2", sent("sticks", "addPolylines", "polylines"));
    EXPECT_EQ("nil", sent("sticks", "addPolylines", "cs"));
    qvl_Array<qvl_cppUtil::String> ids(2);
    ids.set(0, "pl-4");
    ids.set(1, "pl-5");
    EXPECT_EQ((std::vector<std::pair<std::string, Vertices>>{{"pl-4", {{1, 1, 1}, {2, 2, 2}}}, {"pl-5", {}}}),
              read(set.getPolylinesByIds(ids, qvl_CoordSystem())));

    control_->clearJournal();
    // An empty array still makes a request, journalled as "0" polylines, and it returns no ids.
    EXPECT_EQ(0U, set.addPolylines(qvl_Array<qvl_PolylineData>(), qvl_CoordSystem()).size());
    EXPECT_EQ("0", sent("sticks", "addPolylines", "polylines"));

    qvl_Array<qvl_PolylineData> changed(1);
    changed.set(0, polyline("pl-1", {{7, 7, 7}}));
    // The update is keyed by the given polyline's id; pl-1's two vertices are replaced by the
    // single (7,7,7).
    set.updatePolylines(changed, qvl_CoordSystem());
    EXPECT_EQ("pl-1", sent("sticks", "updatePolylines", "ids"));
    ids.set(0, "pl-1");
    // Overwrites the first slot, then shrinks the array to one element, so only pl-1 is read back.
    ids.setSize(1);
    EXPECT_EQ((std::vector<std::pair<std::string, Vertices>>{{"pl-1", {{7, 7, 7}}}}),
              read(set.getPolylinesByIds(ids, qvl_CoordSystem())));
}

TEST_F(PolylineSetShapeTest, ATransformTheServerLacksIsNamedPerOperation)
{
    qvl_PolylineSetShape set = sticks();
    const qvl_CoordSystem elsewhere = system("map:ED50/UTM31N");
    const std::string reason = "No known transformation into the requested coordinate system.";
    qvl_Array<qvl_cppUtil::String> ids(1);
    ids.set(0, "pl-1");
    // Each case holds the operation for the trace, the call, the top message and the start of the
    // detail text; these texts differ per member ("from" or "of", "in " or "in the "), and each
    // expectation mirrors its own member's wording.
    const struct {
        const char *operation;
        std::function<void()> call;
        const char *message;
        const char *prefix;
    } cases[] = {
        {"addPolylines", [&] { set.addPolylines(qvl_Array<qvl_PolylineData>(), elsewhere); },
         "Could not addPolylines from PolylineSetShape. ",
         "Caught a EpCoordinateService::NoKnownTransformException exception in "},
        {"updatePolylines", [&] { set.updatePolylines(qvl_Array<qvl_PolylineData>(), elsewhere); },
         "Could not updatePolylines from PolylineSetShape. ",
         "Caught a EpCoordinateService::NoKnownTransformException exception in "},
        {"getPolylines", [&] { set.getPolylines(elsewhere); }, "Could not getPolylines from PolylineSetShape. ",
         "Caught a EpCoordinateService::NoKnownTransformException exception in the "},
        {"getPolylinesByIds", [&] { set.getPolylinesByIds(ids, elsewhere); },
         "Could not getPolylinesByIds of PolylineSetShape. ",
         "Caught a EpCoordinateService::NoKnownTransformException exception in the "},
    };
    // The detail is the prefix, then "qvl_PolylineSetShape::", the operation and " method. ", then
    // the reason. For getPolylines this gives "...exception in the
    // qvl_PolylineSetShape::getPolylines method. No known transformation into the requested
    // coordinate system."
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ((Failure{"qvl_SystemException",
                           c.message,
                           {std::string(c.prefix) + "qvl_PolylineSetShape::" + c.operation + " method. " + reason}}),
                  failureOf(c.call));
    }
}

TEST_F(PolylineSetShapeTest, AnEntityThatIsAPolylineSetNarrowsToOne)
{
    // Narrowing entity "FPS" with the flag true gives a usable set of three polylines whose type
    // is "PolylineSet".
    const qvl_PolylineSetShape faultSticks = qvl_PolylineSetShape::narrow(entity("FPS"), true);
    ASSERT_FALSE(faultSticks.isNil());
    EXPECT_EQ(3U, faultSticks.getNumPolylines());
    EXPECT_STREQ("PolylineSet", faultSticks.shapeType().value());

    // With the flag false, entity "EM" and a default entity both narrow to nil without failing.
    // With it true, "HG" raises a qvl_SystemException saying the EpShape::PolylineSet came back
    // NULL.
    EXPECT_TRUE(qvl_PolylineSetShape::narrow(entity("EM"), false).isNil());
    EXPECT_TRUE(qvl_PolylineSetShape::narrow(qvl_Entity(), false).isNil());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a qvl_PolylineSetShape object. ",
                       {"Caught an qvl_SystemException exception in the qvl_PolylineSetShape::narrow method. ",
                        "The EpShape::PolylineSet came back NULL. "}}),
              failureOf([] { qvl_PolylineSetShape::narrow(entity("HG"), true); }));
}

TEST_F(PolylineSetShapeTest, EveryMemberFailsWithItsOwnTexts)
{
    // The reason and the detail are joined into the detail text: "Store offline. " followed by
    // "Try later.".
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    qvl_PolylineSetShape set = sticks();
    // The single element is never set; nothing is injected for deletePolylines, so the server's
    // own BadArgumentsException for it comes back as a qvl_UserException.
    const qvl_Array<qvl_cppUtil::String> ids(1);
    injectException("sticks", "getNumPolylines", store);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "The getNumPolylines() call failed. ",
                       {"Caught a EpDataStore::StoreException exception in the qvl_PolylineSetShape::getNumPolylines "
                        "method. Store offline. Try later."}}),
              failureOf([&] { set.getNumPolylines(); }));
    injectException("sticks", "getPolylineIds", store);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getPolylineIds from PolylineSetShape. ",
                       {"Caught a EpDataStore::StoreException exception in the qvl_PolylineSetShape::getPolylineIds "
                        "method. Store offline. Try later."}}),
              failureOf([&] { set.getPolylineIds(); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not deletePolylines of PolylineSetShape. ",
                       {"Caught a EpTypes::BadArgumentsException exception in qvl_PolylineSetShape::deletePolylines "
                        "method. The set has no polyline ''."}}),
              failureOf([&] { set.deletePolylines(ids); }));
}

TEST_F(PolylineSetShapeTest, TheShapeTypeOfPolylineSets)
{
    // The static constant matches what shapeType() returned for a narrowed entity.
    EXPECT_STREQ("PolylineSet", qvl_PolylineSetShape::SHAPE_TYPE.value());
}

} // namespace
