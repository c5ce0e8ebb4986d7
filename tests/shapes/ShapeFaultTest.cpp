// Faults forced on the shapes through the public API (grid_fixture.json):
// every split grid read and write failing at the k-th step of the k-th
// chunk (the subset accessor's creation, the exchange's look at the grid's
// order, the values themselves), which must end the transfer as a failure
// and leave no subset accessor alive on the server; hostile replies of a
// grid's dimensions and values, each refused in bounded memory with the
// next read whole; a server falling silent in the middle of a chunked read,
// which must fail within one call time-out and still have its accessor
// destroyed; and a sample of polyline-set members with each exception they
// catch by name, one their operation does not declare and a system
// exception; and polyline replies of millions of empty polylines, or of a
// count of polylines that do not come, read in no more memory than their
// result and their bytes take.
#include "tests/support/GridTest.h"

#include "tests/support/InjectionTest.h"
#include "tests/support/InjectionTable.h"
#include "tests/support/NestedReplyTable.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ReplyBody.h"
#include "tests/support/StoreRefusal.h"

#include <qvl/qvl_PolylineSetShape.h>

#include <EpDataStore.hh>
#include <EpTypes.hh>

#include <omniORB4/anyStream.h>
#include <omniORB4/omniInterceptors.h>

#include <atomic>
#include <chrono>
#include <cstdint>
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
using qvl_test::residentBytes;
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

    // Every value of smallGrid, as the fixture holds them.
    static void expectSmallGrid(const qvl_Grid2dValues &values)
    {
        ASSERT_EQ(11U, values.values.numAxis1());
        ASSERT_EQ(7U, values.values.numAxis2());
        for (unsigned int r = 0; r < 11; ++r)
            for (unsigned int c = 0; c < 7; ++c)
                ASSERT_EQ(r == 2 && c == 3 ? -999.25 : 100.0 * r + c, at(values.values, r, c)) << r << ", " << c;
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

// ---- Hostile replies ----

// A getValues answer: `count` samples of `type` (1.5 each) for rows x
// columns nodes in `order`.
EpShape::Grid2dValues gridValues(EpShape::Grid2dDataOrder order, CORBA::ULong rows, CORBA::ULong columns,
                                 EpTypes::DataType type, CORBA::ULong count)
{
    EpShape::Grid2dValues values;
    values.order = order;
    values.numRows = rows;
    values.numColumns = columns;
    if (type == EpTypes::FLOAT_TYPE) {
        values.data.floatValues(DosTypes::FloatSeq());
        values.data.floatValues().length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            values.data.floatValues()[i] = 1.5f;
    } else {
        values.data.doubleValues(DosTypes::DoubleSeq());
        values.data.doubleValues().length(count);
        for (CORBA::ULong i = 0; i < count; ++i)
            values.data.doubleValues()[i] = 1.5;
    }
    values.nullValue.floatValue(-999.25f);
    return values;
}

// A getValues answer that begins as rows x columns floats in `order` and
// claims `claimed` of them, then ends: a length the reply cannot hold.
std::function<CORBA::Any()> claiming(CORBA::ULong order, CORBA::ULong rows, CORBA::ULong columns, CORBA::ULong claimed)
{
    return [=] {
        return qvl_test::replyBody({qvl_test::held(order), qvl_test::held(rows), qvl_test::held(columns),
                                    qvl_test::held(EpTypes::FLOAT_TYPE), qvl_test::held(claimed)});
    };
}

// getDimension's answer: rows, then columns.
std::function<CORBA::Any()> dimensions(CORBA::ULong rows, CORBA::ULong columns)
{
    return [=] { return qvl_test::replyBody({qvl_test::held(rows), qvl_test::held(columns)}); };
}

TEST_F(ShapeFaultTest, HostileGridRepliesAreRefusedInBoundedMemoryAndTheNextReadIsWhole)
{
    enum class Read { Whole, Subset, EveryNode };
    const auto read = [](Read what) {
        const qvl_Grid2dShape small = grid("smallGrid");
        switch (what) {
        case Read::Whole:
            return small.getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE);
        case Read::Subset:
            return small.getValuesGridSubset("z", 0, 10, 0, 6, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
        case Read::EveryNode:
            break;
        }
        // Every node the grid claims to have.
        return small.getValuesGridSubset("z", 0, 4294967294u, 0, 4294967294u, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
    };
    const std::string whole = "qvl_Grid2dShape::getValues method. ";
    const std::string subset = "qvl_Grid2dShape::getValuesGridSubset method. ";
    const std::string wholeMessage = "Could not getValues from Grid2dShape. ";
    const std::string subsetMessage = "Could not getValuesGridSubset from Grid2dShape. ";
    const auto refused = [&](bool isSubset, const std::string &why) {
        return Failure{kSystem,
                       isSubset ? subsetMessage : wholeMessage,
                       {"Caught an qvl_SystemException exception in the " + (isSubset ? subset : whole), why}};
    };
    const auto row = EpShape::ROW_COLUMN, column = EpShape::COLUMN_ROW;
    const auto doubles = EpTypes::DOUBLE_TYPE, floats = EpTypes::FLOAT_TYPE;
    // 30 values a request: smallGrid's 11 x 7 in chunks of rows 0..3, 4..7,
    // 8..10; its subset in chunks of rows 0..4, 5..9, 10..10.
    const struct {
        const char *name;
        unsigned long bulk;
        Read read;
        const char *target;
        const char *operation;
        CORBA::ULong at; // the request answered so; 0: every one
        std::function<CORBA::Any()> reply;
        Failure failure;
    } hostile[] = {
        {"a grid of 4294967295 x 4294967295 nodes", kBulkAtLoad, Read::Whole, "smallGrid", "getDimension", 0,
         dimensions(4294967295u, 4294967295u),
         refused(false, "A grid of 4294967295 x 4294967295 values is more than one data array holds. ")},
        {"every node of a grid of 4294967295 x 4294967295", kBulkAtLoad, Read::EveryNode, "smallGrid", "getDimension",
         0, dimensions(4294967295u, 4294967295u),
         refused(true, "A grid of 4294967295 x 4294967295 values is more than one data array holds. ")},
        {"a row of 4294967295 nodes, which the server then refuses", kBulkAtLoad, Read::Whole, "smallGrid",
         "getDimension", 0, dimensions(1, 4294967295u),
         Failure{"qvl_UserException",
                 wholeMessage,
                 {"Caught a EpTypes::BadArgumentsException exception in " + whole +
                  "The column range 0..4294967294 goes beyond the grid's 7 columns."}}},
        {"the values in another order", kBulkAtLoad, Read::Whole, "smallGrid", "getValues", 1,
         holding(gridValues(column, 11, 7, doubles, 77)),
         refused(false, "The grid answered its values in another order than asked. ")},
        {"an order of no kind", kBulkAtLoad, Read::Whole, "smallGrid", "getValues", 1, claiming(7, 11, 7, 77),
         corbaFailure(wholeMessage, "qvl_Grid2dShape::getValues")},
        {"a row more than asked", kBulkAtLoad, Read::Whole, "smallGrid", "getValues", 1,
         holding(gridValues(row, 12, 7, doubles, 84)),
         refused(false, "The grid answered 12 x 7 values where 11 x 7 were asked. ")},
        {"a value short", kBulkAtLoad, Read::Whole, "smallGrid", "getValues", 1,
         holding(gridValues(row, 11, 7, doubles, 76)),
         refused(false, "The grid answered 76 values for 11 x 7 nodes. ")},
        {"4294967295 values claimed and not sent", kBulkAtLoad, Read::Whole, "smallGrid", "getValues", 1,
         claiming(0, 11, 7, 4294967295u), corbaFailure(wholeMessage, "qvl_Grid2dShape::getValues")},
        {"a first chunk a value short", 30, Read::Whole, "smallGrid/accessor", "getValues", 1,
         holding(gridValues(row, 4, 7, doubles, 27)), refused(false, "The grid answered 27 values for 4 x 7 nodes. ")},
        {"a second chunk in another data type", 30, Read::Whole, "smallGrid/accessor", "getValues", 2,
         holding(gridValues(row, 4, 7, floats, 28)),
         refused(false, "The grid answered a chunk in another data type than its first. ")},
        {"a second chunk in another order", 30, Read::Whole, "smallGrid/accessor", "getValues", 2,
         holding(gridValues(column, 4, 7, doubles, 28)),
         refused(false, "The grid answered its values in another order than asked. ")},
        {"a last chunk claiming 4294967295 values", 30, Read::Whole, "smallGrid/accessor", "getValues", 3,
         claiming(0, 3, 7, 4294967295u), corbaFailure(wholeMessage, "qvl_Grid2dShape::getValues")},
        {"a last subset chunk of two rows for one", 30, Read::Subset, "smallGrid/accessor", "getValues", 3,
         holding(gridValues(row, 2, 7, doubles, 14)),
         refused(true, "The grid answered 2 x 7 values where 1 x 7 were asked. ")},
        {"a subset chunk of the values of another", 30, Read::Subset, "smallGrid/accessor", "getValues", 2,
         holding(gridValues(row, 4, 7, doubles, 28)),
         refused(true, "The grid answered 4 x 7 values where 5 x 7 were asked. ")},
    };

    // What reading the grids costs when every answer is as asked.
    for (const unsigned long bulk : {kBulkAtLoad, 30UL}) {
        qvl_Grid2dShape::setBulkRequestSize(bulk);
        read(Read::Whole);
        read(Read::Subset);
    }
    const std::uint64_t before = residentBytes();
    for (const auto &c : hostile) {
        SCOPED_TRACE(c.name);
        qvl_Grid2dShape::setBulkRequestSize(c.bulk);
        control_->clearInjections();
        control_->clearJournal();
        if (c.at == 0)
            control_->injectReply(c.target, c.operation, c.reply(), 0);
        else
            control_->injectReplyAt(c.target, c.operation, c.reply(), c.at);
        EXPECT_EQ(c.failure, failureOf([&] { read(c.read); }));
        EXPECT_LT(residentBytes(), before + (std::uint64_t{64} << 20)) << "resident memory stays bounded";
        EXPECT_EQ(0U, aliveAccessors("smallGrid"));
        // A refused chunk is the read's last: accessors' requests show in
        // the journal without a target.
        const bool ofAccessors = std::string(c.target) == "smallGrid/accessor";
        if (c.at != 0) {
            EXPECT_EQ(c.at, received(ofAccessors ? "" : "smallGrid", "getValues").size());
        }
        control_->clearInjections();
        const bool asSubset = c.read != Read::Whole;
        expectSmallGrid(read(asSubset ? Read::Subset : Read::Whole));
    }
}

// ---- A server that falls silent ----

// Pauses the program's testbed just before the `nth` request of `operation`
// leaves this process, so that the server falls silent at a chosen step of
// a transfer; the testbed runs again when this goes.
class SilentFrom {
public:
    SilentFrom(const char *operation, CORBA::ULong nth) : _operation(operation), _nth(nth)
    {
        current = this;
        omniORB::getInterceptors()->clientSendRequest.add(&SilentFrom::beforeSending);
    }
    SilentFrom(const SilentFrom &) = delete;
    SilentFrom &operator=(const SilentFrom &) = delete;
    ~SilentFrom()
    {
        omniORB::getInterceptors()->clientSendRequest.remove(&SilentFrom::beforeSending);
        current = nullptr;
        if (_paused)
            qvl_test::testbed("resume");
    }

    bool paused() const { return _paused; }
    /// When the testbed stopped answering.
    std::chrono::steady_clock::time_point since() const { return _since; }

private:
    static CORBA::Boolean beforeSending(omni::omniInterceptors::clientSendRequest_T::info_T &info)
    {
        SilentFrom *silent = current;
        if (silent != nullptr && !silent->_paused && silent->_operation == info.operation() &&
            ++silent->_seen == silent->_nth) {
            qvl_test::testbed("pause");
            silent->_since = std::chrono::steady_clock::now();
            silent->_paused = true;
        }
        return true;
    }

    static inline std::atomic<SilentFrom *> current{nullptr};
    const std::string _operation;
    const CORBA::ULong _nth;
    CORBA::ULong _seen = 0;
    bool _paused = false;
    std::chrono::steady_clock::time_point _since;
};

constexpr std::chrono::milliseconds kCallTimeOut(1000);

class GridSilenceTest : public ShapeFaultTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        ShapeFaultTest::SetUp();
    }
};

TEST_F(GridSilenceTest, AChunkedReadFailsWithinOneCallTimeOutAndItsAccessorIsDestroyedAfterwards)
{
    const auto wholeRead = [] { return grid("smallGrid").getValues("z", qvl_Unit(), DATA_TYPE_DOUBLE); };
    const auto subsetRead = [] {
        return grid("smallGrid").getValuesGridSubset("z", 0, 10, 0, 6, 1, 1, qvl_Unit(), DATA_TYPE_DOUBLE);
    };
    const std::string whole = "qvl_Grid2dShape::getValues";
    const std::string wholeMessage = "Could not getValues from Grid2dShape. ";
    // 30 values a request: three chunks, each its own accessor.
    const struct {
        const char *name;
        std::function<qvl_Grid2dValues()> read;
        const char *operation;
        CORBA::ULong nth;
        Failure failure;
    } cases[] = {
        {"silent for the values of the second chunk", wholeRead, "getValues", 2, corbaFailure(wholeMessage, whole)},
        {"silent for the order the second chunk checks", wholeRead, "getGridOrder", 3,
         Failure{kSystem,
                 wholeMessage,
                 {"Caught an qvl_SystemException exception in the " + whole + " method. ",
                  "getGridOrder() call failed. ",
                  "Caught a CORBA::Exception exception in the qvl_Grid2dShape::getGridOrder method. "}}},
        {"silent for the destroy of the first chunk", wholeRead, "destroy", 1, corbaFailure(wholeMessage, whole)},
        {"silent for the values of a subset's first chunk", subsetRead, "getValues", 1,
         corbaFailure("Could not getValuesGridSubset from Grid2dShape. ", "qvl_Grid2dShape::getValuesGridSubset")},
    };
    qvl_Grid2dShape::setBulkRequestSize(30);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->reloadFixture();
        control_->clearJournal();
        {
            SilentFrom silent(c.operation, c.nth);
            EXPECT_EQ(c.failure, failureOf(c.read));
            const auto waited = std::chrono::steady_clock::now() - silent.since();
            ASSERT_TRUE(silent.paused());
            EXPECT_LT(waited, kCallTimeOut * 18 / 10) << "one call time-out, not two";
        }
        // Back: every accessor the read made got its one destroy.
        EXPECT_EQ(0U, aliveAccessors("smallGrid"));
        std::vector<std::string> made, destroyed;
        for (const QvlTestbed::Request &request : received("smallGrid", "createSubsetGridAccessor"))
            made.push_back(qvl_idl_test::argument(request, "accessor"));
        for (const QvlTestbed::Request &request : received("", "destroy"))
            destroyed.push_back(qvl_idl_test::argument(request, "accessor"));
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(made, destroyed);
        expectSmallGrid(c.read());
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

// Under the library's default call time-out: millions of polylines take
// longer to come and be read than the second the silent-server cases give.
class PolylineReplyTest : public ShapeFaultTest {
protected:
    void SetUp() override
    {
        qvl_test::makeOrbWithCallTimeOut(std::chrono::minutes(1));
        ShapeFaultTest::SetUp();
    }
};

// A polyline set's polylines are made as their bytes are read: millions of
// empty ones take the memory of the result and the reply's bytes, and a
// count of polylines that do not come plans nothing for them; the reply is
// refused when its bytes end. Each time the next read is whole.
TEST_F(PolylineReplyTest, PolylinesAreReadInTheMemoryOfTheirResultAndBytesAndTheNextReadIsWhole)
{
    const qvl_PolylineSetShape sticks = fixtureObject<qvl_PolylineSetShape, EpShape::PolylineSet>("sticks");
    const qvl_CoordSystem cs = system("bingrid:troll:time");
    // A polyline takes eight bytes at least: an id and a count of vertices.
    for (const CORBA::ULong n : {CORBA::ULong{1} << 19, CORBA::ULong{1} << 21}) {
        qvl_test::expectNestedReplies<qvl_PolylineData>(
            control_.in(), "sticks", "getPolylines", qvl_test::nestedReplies<EpShape::PolylineDataSeq>(n, 1, 8),
            [&] { return sticks.getPolylines(cs); },
            [](const qvl_PolylineData &polyline) { return polyline.id == "" && polyline.vertices.size() == 0; },
            corbaFailure("Could not getPolylines from PolylineSetShape. ", "qvl_PolylineSetShape::getPolylines"));
    }
}

} // namespace shape_fault_test
} // namespace
