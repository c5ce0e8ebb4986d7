// Faults forced on the shapes through the public API (grid_fixture.json):
// every split grid read and write failing at the k-th step of the k-th
// chunk (the subset accessor's creation, the exchange's look at the grid's
// order, the values themselves), which must end the transfer as a failure
// and leave no subset accessor alive on the server; and a sample of
// polyline-set members with each exception they catch by name, one their
// operation does not declare and a system exception.
#include "tests/support/GridTest.h"

#include "tests/support/InjectionTest.h"
#include "tests/support/InjectionTable.h"
#include "tests/support/StoreRefusal.h"

#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpTypes.hh>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace shape_fault_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::holding;
using qvl_test::kStoreRefusalTexts;
using qvl_test::noBody;
using qvl_test::storeRefusal;

const char *const kSystem = "qvl_SystemException";

class ShapeFaultTest : public qvl_test::GridTest {
protected:
    // One split transfer of a grid: its public method (as its traces name
    // it), its message, the operation each chunk's subset accessor is asked,
    // the bulk size that splits it, and the transfer.
    struct Split {
        const char *name;
        const char *grid;
        const char *method;
        const char *message;
        const char *operation;
        unsigned long bulk;
        std::function<void()> transfer;
    };

    static std::vector<Split> splits()
    {
        // smallGrid and smallColumnGrid are 11 x 7; at 30 values a request,
        // 4 rows (or 2 columns) go in each chunk; a subset read takes one
        // line more.
        const auto ones = [](unsigned int rows, unsigned int columns) {
            return qvl_Grid2dValues(
                doubles(rows, columns, DATA_STORAGE_ORDER_2D_12, [](unsigned, unsigned) { return 1.0; }));
        };
        return {
            {"rows read", "smallGrid", "getValues", "Could not getValues from Grid2dShape. ", "getValues", 30,
             [] { grid("smallGrid").getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); }},
            {"columns read", "smallColumnGrid", "getValues", "Could not getValues from Grid2dShape. ", "getValues", 30,
             [] { grid("smallColumnGrid").getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); }},
            {"subset read", "smallGrid", "getValuesGridSubset", "Could not getValuesGridSubset from Grid2dShape. ",
             "getValues", 30,
             [] { grid("smallGrid").getValuesGridSubset("z", 0, 10, 0, 6, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE); }},
            {"rows write", "smallGrid", "setValues", "Could not setValues of Grid2dShape. ", "setValues", 30,
             [=] { grid("smallGrid").setValues("z", ones(11, 7), qvl_Unit()); }},
            {"columns write", "smallColumnGrid", "setValues", "Could not setValues of Grid2dShape. ", "setValues", 30,
             [=] { grid("smallColumnGrid").setValues("z", ones(11, 7), qvl_Unit()); }},
            {"subset write", "smallGrid", "setValuesGridSubset", "Could not setValuesGridSubset of Grid2dShape. ",
             "setValues", 30, [=] { grid("smallGrid").setValuesGridSubset("z", ones(10, 7), 0, 9, 0, 6, qvl_Unit()); }},
        };
    }

    // The failure of a CORBA exception caught by `split`'s own catch.
    static Failure caught(const Split &split)
    {
        return Failure{
            kSystem,
            split.message,
            {std::string("Caught a CORBA::Exception exception in the qvl_Grid2dShape::") + split.method + " method. "}};
    }
};

TEST_F(ShapeFaultTest, AGridTransferFailingAtAnyStepOfAChunkFailsAndLeavesNoSubsetAccessorAlive)
{
    for (const Split &split : splits()) {
        SCOPED_TRACE(split.name);
        qvl_Grid2dShape::setBulkRequestSize(split.bulk);
        control_->clearJournal();
        split.transfer();
        const auto chunks = static_cast<CORBA::ULong>(exchanges(split.grid).size());
        ASSERT_GE(chunks, 3u);
        // The wrapper asks the grid's order once before the exchanges, then
        // each exchange asks it again.
        const CORBA::ULong orderBefore =
            static_cast<CORBA::ULong>(received(split.grid, "getGridOrder").size()) - chunks;
        for (const CORBA::ULong at : {CORBA::ULong{2}, chunks}) {
            const std::string stage = " at chunk " + std::to_string(at);
            const struct {
                std::string name;
                std::function<void()> inject;
                Failure failure;
                const char *operation; // what stops at `at` requests
            } faults[] = {
                {"no accessor made" + stage,
                 [&] {
                     control_->injectExceptionAt(split.grid, "createSubsetGridAccessor",
                                                 qvl_idl_test::anyOf(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), at);
                 },
                 caught(split), "createSubsetGridAccessor"},
                {"a nil accessor" + stage,
                 [&] {
                     CORBA::Any nil;
                     nil <<= EpShape::SubsetGrid2dAccessor::_nil();
                     control_->injectReplyAt(split.grid, "createSubsetGridAccessor", nil, at);
                 },
                 Failure{kSystem,
                         split.message,
                         {std::string("Caught an qvl_SystemException exception in the qvl_Grid2dShape::") +
                              split.method + " method. ",
                          "The EpShape::SubsetGrid2dAccessor came back NULL. "}},
                 "createSubsetGridAccessor"},
                {"the order unreadable" + stage,
                 [&] {
                     control_->injectExceptionAt(split.grid, "getGridOrder",
                                                 qvl_idl_test::anyOf(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)),
                                                 orderBefore + at);
                 },
                 Failure{kSystem,
                         split.message,
                         {std::string("Caught an qvl_SystemException exception in the qvl_Grid2dShape::") +
                              split.method + " method. ",
                          "getGridOrder() call failed. ",
                          "Caught a CORBA::Exception exception in the qvl_Grid2dShape::getGridOrder method. "}},
                 "createSubsetGridAccessor"},
                {"the values refused by the store" + stage,
                 [&] {
                     control_->tamperGrid(split.grid, split.operation, "fail", at, qvl_idl_test::anyOf(storeRefusal()));
                 },
                 Failure{kSystem,
                         split.message,
                         {std::string("Caught a EpDataStore::StoreException exception in the qvl_Grid2dShape::") +
                          split.method + " method. Store closed. Try later."}},
                 "createSubsetGridAccessor"},
                {"the values lost on the way" + stage,
                 [&] {
                     control_->tamperGrid(split.grid, split.operation, "fail", at,
                                          qvl_idl_test::anyOf(CORBA::COMM_FAILURE(0, CORBA::COMPLETED_MAYBE)));
                 },
                 caught(split), "createSubsetGridAccessor"},
            };
            for (const auto &fault : faults) {
                SCOPED_TRACE(fault.name);
                control_->reloadFixture();
                control_->clearInjections();
                control_->clearJournal();
                fault.inject();
                EXPECT_EQ(fault.failure, failureOf(split.transfer));
                EXPECT_EQ(at, received(split.grid, fault.operation).size()) << "no chunk after the failed one";
                EXPECT_EQ(0U, aliveAccessors(split.grid));
                control_->clearInjections();
            }
        }
    }
}

TEST_F(ShapeFaultTest, PolylineSetMembersFailWithTheirCatchListsTexts)
{
    const auto count = [] { fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks").getNumPolylines(); };
    const auto ids = [] { fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks").getPolylineIds(); };
    const auto polylines = [] {
        fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks").getPolylines(system("bingrid:troll:time"));
    };
    const std::string countMessage = "The getNumPolylines() call failed. ";
    const std::string idsMessage = "Could not getPolylineIds from PolylineSetShape. ";
    const std::string polylinesMessage = "Could not getPolylines from PolylineSetShape. ";
    const std::string at = "qvl_PolylineSetShape::";
    const std::string store = "Caught a EpDataStore::StoreException exception in the qvl_PolylineSetShape::";
    qvl_test::runInjections(
        control_.in(),
        {
            {"getNumPolylines, store refusal", "sticks", "getNumPolylines", Answer::Raise, holding(storeRefusal()),
             count, Failure{kSystem, countMessage, {store + "getNumPolylines method. Store closed. Try later."}}},
            {"getNumPolylines, undeclared", "sticks", "getNumPolylines", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not here.")), count,
             corbaFailure(countMessage, at + "getNumPolylines")},
            {"getNumPolylines, system", "sticks", "getNumPolylines", Answer::Raise,
             holding(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), count,
             corbaFailure(countMessage, at + "getNumPolylines")},
            {"getPolylineIds, store refusal", "sticks", "getPolylineIds", Answer::Raise, holding(storeRefusal()), ids,
             Failure{kSystem, idsMessage, {store + "getPolylineIds method. Store closed. Try later."}}},
            {"getPolylineIds, undeclared", "sticks", "getPolylineIds", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not here.")), ids,
             corbaFailure(idsMessage, at + "getPolylineIds")},
            {"getPolylineIds, no reply body", "sticks", "getPolylineIds", Answer::Reply, noBody(), ids,
             corbaFailure(idsMessage, at + "getPolylineIds")},
            {"getPolylines, store refusal", "sticks", "getPolylines", Answer::Raise, holding(storeRefusal()), polylines,
             Failure{kSystem, polylinesMessage, {store + "getPolylines method. Store closed. Try later."}}},
            {"getPolylines, no transform", "sticks", "getPolylines", Answer::Raise,
             holding(EpCoordinateService::NoKnownTransformException("No way there. ")), polylines,
             Failure{kSystem,
                     polylinesMessage,
                     {"Caught a EpCoordinateService::NoKnownTransformException exception in the "
                      "qvl_PolylineSetShape::getPolylines method. No way there. "}}},
            {"getPolylines, undeclared", "sticks", "getPolylines", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not here.")), polylines,
             corbaFailure(polylinesMessage, at + "getPolylines")},
            {"getPolylines, system", "sticks", "getPolylines", Answer::Raise,
             holding(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), polylines,
             corbaFailure(polylinesMessage, at + "getPolylines")},
        });
}

} // namespace shape_fault_test
} // namespace
