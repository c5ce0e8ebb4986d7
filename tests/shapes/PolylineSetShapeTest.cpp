// Polyline sets end to end: counting, listing and deleting polylines, and
// the polyline set behind an entity.
#include "tests/interpretation/InterpretationTest.h"

#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpShape.hh>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

class PolylineSetShapeTest : public qvl_test::InterpretationTest {
protected:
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
    set.deletePolylines(ids);
    EXPECT_EQ("pl-3,pl-1", sent("sticks", "deletePolylines", "ids"));
    EXPECT_EQ((std::vector<std::string>{"pl-2"}), textsOf(set.getPolylineIds()));
    EXPECT_EQ(1U, set.getNumPolylines());
}

TEST_F(PolylineSetShapeTest, AnEntityThatIsAPolylineSetNarrowsToOne)
{
    const qvl_PolylineSetShape faultSticks = qvl_PolylineSetShape::narrow(entity("FPS"), true);
    ASSERT_FALSE(faultSticks.isNil());
    EXPECT_EQ(3U, faultSticks.getNumPolylines());
    EXPECT_STREQ("PolylineSet", faultSticks.shapeType().value());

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
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    qvl_PolylineSetShape set = sticks();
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
    EXPECT_STREQ("PolylineSet", qvl_PolylineSetShape::SHAPE_TYPE.value());
}

} // namespace
