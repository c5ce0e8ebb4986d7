// Arrays of remote wrappers compare through their elements' own equality:
// each compared pair costs one request on each side, a size difference
// none at all, and the element types without an equality of their own
// (shapes, data-store types) make any two arrays of one size equal. Fault
// segments read from the server compare by their contents.
#include "tests/support/PublicFailure.h"
#include "tests/support/DomainTest.h"

#include <qvl/qvl_BaseShape.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_GeologicFault.h>
#include <qvl/qvl_GeologicFeature.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_HorizonGrid2d.h>
#include <qvl/qvl_LineGeometry2d.h>
#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_User.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpCoordinateService.hh>
#include <EpProject.hh>
#include <EpSession.hh>
#include <EpShape.hh>
#include <EpUser.hh>
#include <EpiInterpretation.hh>
#include <EpiProject.hh>
#include <EpiSeismic.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace wrapper_array_test {

template <class T>
qvl_Array<T> arrayOf(std::initializer_list<T> elements)
{
    qvl_Array<T> array(static_cast<unsigned int>(elements.size()));
    unsigned int i = 0;
    for (const T &element : elements)
        array.set(i++, element);
    return array;
}

class WrapperArrayTest : public qvl_test::DomainTest {
protected:
    /// Every request any served object received since the journal was last
    /// emptied.
    unsigned long requests() { return control_->requestCount("", ""); }

    /// What the arrays of one wrapper type report, and the requests each
    /// comparison cost, for two different objects `a` and `b` of it.
    template <class W>
    void expectComparisons(const char *which, const W &a, const W &b, unsigned long perPair)
    {
        SCOPED_TRACE(which);
        const qvl_Array<W> one = arrayOf<W>({a});
        const qvl_Array<W> ab = arrayOf<W>({a, b});
        const qvl_Array<W> abAgain = arrayOf<W>({a, b});
        const qvl_Array<W> ba = arrayOf<W>({b, a});
        const qvl_Array<W> empty;
        control_->clearJournal();

        // Sizes decide before any element is looked at.
        EXPECT_FALSE(one == ab);
        EXPECT_FALSE(ab == one);
        EXPECT_FALSE(empty == one);
        EXPECT_TRUE(one < ab);
        EXPECT_FALSE(ab < ba);
        EXPECT_TRUE(empty == qvl_Array<W>());
        EXPECT_EQ(0UL, requests()) << "arrays of different sizes asked a server";

        // Equal arrays compare every pair; the first unequal pair ends it.
        EXPECT_TRUE(ab == abAgain);
        EXPECT_EQ(2 * perPair, requests());
        control_->clearJournal();
        EXPECT_FALSE(ab == ba);
        EXPECT_EQ(perPair, requests());
        control_->clearJournal();

        // Both searches compare from the first element on.
        qvl_Array<W> searched = ab;
        W wanted = b;
        EXPECT_EQ(1, searched.findElement(wanted));
        EXPECT_EQ(2 * perPair, requests());
        control_->clearJournal();
        EXPECT_EQ(0, searched.findElement(static_cast<const W &>(a)));
        EXPECT_EQ(perPair, requests());
        control_->clearJournal();
        qvl_Array<W> none;
        EXPECT_EQ(-1, none.findElement(static_cast<const W &>(a)));
        EXPECT_EQ(0UL, requests());
    }

    /// The same for the fixture's objects `a` and `b`, served as `I`.
    template <class W, class I>
    void expectObjects(const char *a, const char *b)
    {
        const std::string which = std::string(a) + " and " + b;
        expectComparisons(which.c_str(), fixtureObject<W, I>(a), fixtureObject<W, I>(b), 2);
    }
};

// Each compared pair asks each side once for what identifies it; a unit
// compares the acronym it holds and asks nothing.
TEST_F(WrapperArrayTest, ElementsCompareByWhatIdentifiesThem)
{
    using namespace EpiWell;
    using namespace EpiInterpretation;
    expectObjects<qvl_Well, Well>("wellA", "wellB");
    expectObjects<qvl_WellBore, WellBore>("boreA1", "boreA2");
    expectObjects<qvl_WellBoreList, WellBoreList>("producers", "unfinishedList");
    expectObjects<qvl_Entity, EpEntity::Entity>("wellA", "boreA1");
    expectObjects<qvl_Project, EpiProject::Project>("domainProject", "emptyProject");
    expectObjects<qvl_LineGeometry2d, EpiSeismic::LineGeometry2d>("line", "line2");
    expectObjects<qvl_SeismicGeometry, EpiSeismic::SeismicGeometry>("survey", "line");
    expectObjects<qvl_EarthModel, EarthModel>("EM", "shallowModel");
    expectObjects<qvl_Horizon, Horizon>("H1", "H2");
    expectObjects<qvl_Feature, Feature>("GF", "F1");
    expectObjects<qvl_GeologicFeature, GeologicFeature>("F1", "H1");
    expectObjects<qvl_FaultPolylineSet, FaultPolylineSet>("FPS", "FPS2");
    expectObjects<qvl_FeatureRepresentation, FeatureRepresentation>("HG", "FPS");
    expectObjects<qvl_CoordSystem, EpCoordinateService::System>("utm31", "ed50");
    expectObjects<qvl_ProjectSet, EpProject::ProjectSet>("domainSet", "otherSet");
    expectComparisons("units m and ft", qvl_Unit::getUnit("m"), qvl_Unit::getUnit("ft"), 0);
}

// Shapes and data-store types have no equality of their own: any two of
// them are equal, so arrays of one size are equal whatever they hold and
// a search stops at the first element. Nothing is asked of any server.
TEST_F(WrapperArrayTest, ShapesAndDataStoreTypesAreAllAlike)
{
    const qvl_BaseShape grid = fixtureObject<qvl_BaseShape, EpShape::BaseShape>("grid");
    qvl_BaseShape sticks = fixtureObject<qvl_BaseShape, EpShape::BaseShape>("sticks");
    const qvl_Array<qvl_DataStoreType> types = qvl_DataStoreType::getDataStoreTypes();
    ASSERT_EQ(2U, types.size());
    ASSERT_EQ(std::string("GeoStore"), types[0].getType().value());
    ASSERT_EQ(std::string("SeisStore"), types[1].getType().value());
    qvl_DataStoreType seismic = types[1];
    control_->clearJournal();

    EXPECT_TRUE(arrayOf({grid, grid}) == arrayOf({sticks, grid}));
    EXPECT_TRUE(arrayOf({grid}) == arrayOf({qvl_BaseShape()}));
    EXPECT_FALSE(arrayOf({grid}) == arrayOf({grid, sticks}));
    qvl_Array<qvl_BaseShape> shapes = arrayOf({grid, sticks});
    EXPECT_EQ(0, shapes.findElement(sticks));
    EXPECT_EQ(0, shapes.findElement(static_cast<const qvl_BaseShape &>(sticks)));
    EXPECT_EQ(-1, qvl_Array<qvl_BaseShape>().findElement(sticks));

    qvl_Array<qvl_DataStoreType> reversed = arrayOf({types[1], types[0]});
    EXPECT_TRUE(types == reversed);
    EXPECT_TRUE(arrayOf({types[0]}) == arrayOf({qvl_DataStoreType()}));
    EXPECT_FALSE(types == arrayOf({types[0]}));
    EXPECT_EQ(0, reversed.findElement(seismic));
    EXPECT_EQ(0, reversed.findElement(static_cast<const qvl_DataStoreType &>(types[0])));
    EXPECT_EQ(-1, qvl_Array<qvl_DataStoreType>().findElement(seismic));
    EXPECT_EQ(0UL, requests());
}

// A failing comparison ends the array's operation with the element type's
// own failure, and the array's lock is free again afterwards.
TEST_F(WrapperArrayTest, AFailedElementComparisonEndsTheOperation)
{
    qvl_Array<qvl_Horizon> horizons = arrayOf({fixtureObject<qvl_Horizon, EpiInterpretation::Horizon>("H1")});
    const qvl_Horizon wanted = fixtureObject<qvl_Horizon, EpiInterpretation::Horizon>("H2");
    injectException("H1", "_get_id", CORBA::COMM_FAILURE());
    const qvl_test::Failure expected{"qvl_SystemException",
                                     "Could not compare this Horizon with given Horizon. ",
                                     {"Caught an qvl_SystemException exception in the qvl_Horizon::operator== method. ",
                                      "Could not return the entity's UUID identification. ",
                                      "Caught a CORBA::Exception exception in the qvl_Entity::getId method. "}};
    EXPECT_EQ(expected, qvl_test::failureOf([&] { horizons.findElement(wanted); }));
    EXPECT_EQ(-1, horizons.findElement(wanted)) << "the search after the failure";
}

// Fault segments compare by their contents: two reads of one set give equal
// arrays, and a segment is found by an equal one.
TEST_F(WrapperArrayTest, FaultSegmentsCompareByTheirContents)
{
    const qvl_FaultPolylineSet set = fixtureObject<qvl_FaultPolylineSet, EpiInterpretation::FaultPolylineSet>("FPS");
    const qvl_Array<qvl_FaultSegment> first = set.getSegments(qvl_CoordSystem());
    qvl_Array<qvl_FaultSegment> second = set.getSegments(qvl_CoordSystem());
    ASSERT_EQ(3U, first.size());
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == first);
    EXPECT_EQ(1, second.findElement(first[1]));

    qvl_FaultSegment moved = first[1];
    moved.origin = qvl_Array<qvl_StringPair>();
    EXPECT_EQ(-1, second.findElement(moved));
    second.set(1, moved);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(1, second.findElement(moved));
}

} // namespace wrapper_array_test
} // namespace
