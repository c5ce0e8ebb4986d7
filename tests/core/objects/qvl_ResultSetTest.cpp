// Result sets end to end: remote results of the testbed's tables
// (result_set_fixture.json) read batch by batch through qvl_DSResultSet and
// combined through qvl_ResultSet; batches of the wrong shape are refused.
#include "tests/support/PublicFailure.h"
#include "tests/support/IdlTest.h"

#include "TestbedClient.h"
#include "core/objects/ResultSetAccess.h"

#include <qvl/qvl_DSResultSet.h>
#include <qvl/qvl_ResultSet.h>

#include <EpQuery.hh>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace result_set_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_util::ResultSetAccess;
using CT = qvl_ColumnType;

// The message each failed next() carries in these tests; what went wrong is in the failure's
// trace, so each expectation pairs this text with one trace line.
const char *const kNext = "Can't proceed to the next record";

// The remote answer of the table named `table` (a fixture name).
EpQuery::ResultSet_ptr executeOn(const char *table)
{
    // Every table gets the same query text, built with no parameter values and a nil user profile;
    // which rows come back is decided by the table object looked up by its fixture name. The
    // returned reference belongs to the caller, which is why callers keep it in a ResultSet_var.
    EpQuery::QueryManager_var manager = qvl_testbed_client::object<EpQuery::QueryManager>("queryManager");
    const EpQuery::DataValueSeq none;
    EpQuery::Query_var query = manager->createQuery("SELECT * FROM Wells", none, EpUser::UserProfile::_nil());
    EpQuery::Table_var target = qvl_testbed_client::object<EpQuery::Table>(table);
    const EpQuery::StringSeq projects;
    return target->execute(query.in(), projects);
}

// A data-store result set over the table's answer, described as the
// attribute query describes it.
qvl_DSResultSet resultOf(const char *table)
{
    EpQuery::ResultSet_var remote = executeOn(table);
    qvl_DSResultSet set = ResultSetAccess::fromRemote(remote.in());
    // Describing here means column names and types are known before any test reads a row; tests
    // that expect describing to fail build their set with fromRemote directly instead of through
    // this helper.
    set.getResultSetInfo();
    return set;
}

// How many requests of `operation` the result sets (unnamed objects) got.
unsigned long resultSetRequests(const char *operation)
{
    // The empty name selects the unnamed result-set objects. Tests read this count before and
    // after the work under test and compare the two, because the journal also holds requests made
    // by earlier steps.
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    return control->requestCount("", operation);
}

// Consumes the set: it advances until next() returns false and collects column 0 of each row as
// text, so afterwards the set is past its last row.
std::vector<std::string> namesOf(qvl_DSResultSet &set)
{
    std::vector<std::string> names;
    while (set.next())
        names.push_back(set.getString(0u).value());
    return names;
}

// The wellsTable fixture answers in three batches of three, two and no rows. The count of five is
// known before any row is read, and reading all five takes exactly one getData request per batch,
// the empty one being what ends the result.
TEST(DSResultSetTest, BatchesOfThreeTwoAndNoneGiveFiveRows)
{
    qvl_DSResultSet set = resultOf("wellsTable");
    const unsigned long before = resultSetRequests("getData");
    EXPECT_EQ(5ul, set.getCount());
    EXPECT_EQ(4u, set.getNumColumns());
    EXPECT_EQ((std::vector<std::string>{"A-1", "A-2", "A-3", "B-1", "B-2"}), namesOf(set));
    EXPECT_FALSE(set.next());
    // 3 requests: the batch of three, the batch of two and the empty batch; the extra next() after
    // the end sends nothing more.
    EXPECT_EQ(3ul, resultSetRequests("getData") - before);
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    // The journal keeps each request's arguments by name, so the last getData sent to the unnamed
    // result sets can be checked for its start argument.
    const auto calls = qvl_idl_test::journalOf(control.in(), "", "getData");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("0", qvl_idl_test::argument(calls.back(), "start"));
}

// Rows three and four straddle the batch boundary. After three next() calls the cursor is on the
// last row of the first batch (depth 3.5). The fourth call fetches the second batch and lands on
// its first row (depth 4.5).
TEST(DSResultSetTest, RowsComeFromTheirBatch)
{
    qvl_DSResultSet set = resultOf("wellsTable");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(set.next());
    EXPECT_EQ(3.5, set.getDouble(1u));
    EXPECT_EQ(3, set.getLong("COUNT"));
    ASSERT_TRUE(set.next());
    EXPECT_EQ(4.5, set.getDouble("depth"));
    EXPECT_TRUE(set.getBooleanSeq(3u) == qvl_Array<bool>(1)); // [false]
    // getStringValue renders any column as text: a boolean sequence as its elements in brackets,
    // each as TRUE or FALSE, the same form the all-types test checks for every column type.
    EXPECT_EQ(std::string("[FALSE]"), set.getStringValue(3u).value());
}

// allTypesTable has one row, with one column of each of the fourteen library column types at
// indices 0 to 13, in the order the texts table below lists them. Each column is read through its
// own typed getter, by index or by name.
TEST(DSResultSetTest, EveryTypeIsReadByIndexAndByName)
{
    qvl_DSResultSet set = resultOf("allTypesTable");
    ASSERT_TRUE(set.next());
    EXPECT_TRUE(set.getBoolean(0u));
    EXPECT_EQ(1.25, set.getDouble(1u));
    EXPECT_EQ(0.5f, set.getFloat(2u));
    EXPECT_EQ(-7, set.getLong(3u));
    EXPECT_TRUE(set.getPoint(4u) == qvl_CoordPoint(1, 2, 3));
    EXPECT_EQ(std::string("x"), set.getString("NAME").value());
    // 4000000000 lies above the signed 32-bit range, so this checks the column is read unsigned;
    // 4294967295 below is the largest 32-bit unsigned value.
    EXPECT_EQ(4000000000ul, set.getULong("id"));
    const qvl_Array<bool> flags = set.getBooleanSeq("flags");
    ASSERT_EQ(2u, flags.size());
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_EQ(2u, set.getDoubleSeq(8u).size());
    EXPECT_EQ(0.25f, set.getFloatSeq(9u)[0]);
    EXPECT_EQ(-1, set.getLongSeq(10u)[0]);
    EXPECT_TRUE(set.getPointSeq(11u)[1] == qvl_CoordPoint(4, 5, 6));
    EXPECT_EQ(std::string("b"), set.getStringSeq(12u)[1].value());
    EXPECT_EQ(4294967295ul, set.getULongSeq(13u)[1]);
    // The description getters index the same way as the value getters: index 8 is the double
    // sequence. getColumnTypes and getColumnNames return arrays from 0, so [5] is the string
    // column and [2] the float column.
    EXPECT_EQ(CT::CT_TYPE_DOUBLE_SEQ, set.getColumnType(8u));
    EXPECT_EQ(std::string("CT_TYPE_ULONG_SEQ"), set.getColumnTypeName("ids").value());
    EXPECT_EQ(CT::CT_TYPE_STRING, set.getColumnTypes()[5].getColumnType());
    EXPECT_EQ(std::string("amplitude"), set.getColumnNames()[2].value());

    // Expected text for each column: doubles and floats with six decimals, points as their three
    // labelled coordinates in brackets, sequences as their elements in brackets separated by a
    // comma and a space.
    const std::vector<std::pair<unsigned, std::string>> texts = {
        {0, "TRUE"},
        {1, "1.250000"},
        {2, "0.500000"},
        {3, "-7"},
        {4, "[x = 1.000000, y = 2.000000, z = 3.000000]"},
        {5, "x"},
        {6, "4000000000"},
        {7, "[TRUE, FALSE]"},
        {8, "[1.500000, -2.000000]"},
        {9, "[0.250000]"},
        {10, "[-1, 2]"},
        {11, "[[x = 1.000000, y = 2.000000, z = 3.000000], [x = 4.000000, y = 5.000000, z = 6.000000]]"},
        {12, "[a, b]"},
        {13, "[7, 4294967295]"},
    };
    // Streaming the column index into each expectation names the column whose text differs when
    // one fails.
    for (const auto &[column, text] : texts)
        EXPECT_EQ(text, set.getStringValue(column).value()) << column;
    // The single row is the whole result.
    EXPECT_FALSE(set.next());
}

// Two kinds of failure are checked. Before a row is current, and again after the last one, a
// getter raises a system exception with the trace "There is no data.". On a row, a bad index, a
// wrong type or an unknown name raises a user exception whose one trace line says which.
TEST(DSResultSetTest, GettersReportTheirFailures)
{
    qvl_DSResultSet set = resultOf("allTypesTable");
    // Builds an expected user failure: the kind, the getter's message and one trace line; noData
    // below does the same for the no-row case.
    const auto user = [](const char *message, const char *trace) {
        return Failure{"qvl_UserException", message, {trace}};
    };
    const auto noData = [](const char *message) {
        return Failure{"qvl_SystemException", message, {"There is no data."}};
    };
    // Before the first next() no row is current, so even a valid index is refused as no data.
    EXPECT_EQ(noData("Could not get boolean result."), failureOf([&] { set.getBoolean(0u); }));
    EXPECT_EQ(noData("Could not get String value."), failureOf([&] { set.getStringValue(0u); }));
    // Indices 14 and 99 are past the last column, 13. Column 1 is a double, so getFloat refuses
    // it: the float getter does not read a double column.
    ASSERT_TRUE(set.next());
    // Column 13 is an unsigned long sequence, 0 a boolean: every getter of
    // another type refuses it.
    const std::vector<std::pair<std::function<void()>, Failure>> table = {
        {[&] { set.getBoolean(14u); }, user("Could not get boolean result.", "Column index out of bound.")},
        {[&] { set.getColumnType(14u); }, user("Could not get the column type.", "Column index out of bound.")},
        {[&] { set.getStringValue(99u); }, user("Could not get String value.", "Column index out of bound.")},
        {[&] { set.getFloat(1u); }, user("Could not get float result.", "Column is not of type float.")},
        {[&] { set.getBoolean(13u); }, user("Could not get boolean result.", "Column is not of type boolean.")},
        {[&] { set.getDouble(0u); }, user("Could not get double result.", "Column is not of type double.")},
        {[&] { set.getLong(0u); }, user("Could not get long result.", "Column is not of type long.")},
        {[&] { set.getULong(0u); },
         user("Could not get unsigned long result.", "Column is not of type unsigned long.")},
        {[&] { set.getString(0u); }, user("Could not get String result.", "Column is not of String type.")},
        {[&] { set.getPoint(0u); }, user("Could not get Point result.", "Column is not of type Point.")},
        {[&] { set.getBooleanSeq(0u); },
         user("Could not get Boolean sequence result.", "Column is not of type Boolean sequence.")},
        {[&] { set.getFloatSeq(0u); },
         user("Could not get Float sequence result.", "Column is not of type Float sequence.")},
        {[&] { set.getDoubleSeq(0u); },
         user("Could not get Double sequence result.", "Column is not of type Double sequence.")},
        {[&] { set.getLongSeq(0u); },
         user("Could not get Long sequence result.", "Column is not of type Long sequence.")},
        {[&] { set.getULongSeq(0u); },
         user("Could not get ULong sequence result.", "Column is not of type ULong sequence.")},
        {[&] { set.getStringSeq(0u); },
         user("Could not get String sequence result.", "Column is not of type String sequence.")},
        {[&] { set.getPointSeq(0u); },
         user("Could not get Point sequence result.", "Column is not of type Point sequence.")},
        {[&] { set.getDouble("nowhere"); }, user("Could not get column index.", "Column not found.")},
    };
    // Each action runs alone through failureOf, so one unexpected success or wrong text shows as a
    // single failed expectation and the loop goes on.
    for (const auto &[action, failure] : table)
        EXPECT_EQ(failure, failureOf(action));
    // Past the last row the getters fail as they did before the first, with the no-data system
    // exception.
    EXPECT_FALSE(set.next());
    EXPECT_EQ(noData("Could not get Point sequence result."), failureOf([&] { set.getPointSeq(11u); }));
}

// The failure for a column of the null type. Its message and trace are reused below in three
// places: directly, nested inside the failure of describing a result, and from getColumnType on a
// batch column with no values.
const Failure kNullType{"qvl_SystemException",
                        "Couldn't convert the EpQuery::ColumnType to qvl_ColumnType::ColumnType. ",
                        {"Caught an qvl_SystemException exception in the qvl_ResultSetUtilities::makeQvlColumnType "
                         "method. ",
                         "The column type couldn't be mapped. 14"}};

TEST(DSResultSetTest, TheNullTypeHasNoLibraryType)
{
    // Mapping is checked both ways: the null type is refused, while a defined type, here the
    // unsigned long sequence, maps to the library's value of the same name.
    EXPECT_EQ(kNullType, failureOf([] { qvl_ResultSetUtilities::makeQvlColumnType(EpQuery::CT_TYPE_NULL); }));
    EXPECT_EQ(CT::CT_TYPE_ULONG_SEQ, qvl_ResultSetUtilities::makeQvlColumnType(EpQuery::CT_TYPE_ULONG_SEQ));

    // A result that describes a null column cannot be described.
    EpQuery::ResultSet_var remote = executeOn("nullTable");
    qvl_DSResultSet set = ResultSetAccess::fromRemote(remote.in());
    // A nested failure is flattened in this order: the outer message, the outer trace line, then
    // the inner failure's message and its trace lines.
    Failure expected{"qvl_SystemException",
                     "Could not get info on this ResultSet. ",
                     {"Caught an qvl_SystemException exception in the qvl_DSResultSet::getResultSetInfo method. "}};
    expected.trace.push_back(kNullType.message);
    expected.trace.insert(expected.trace.end(), kNullType.trace.begin(), kNullType.trace.end());
    EXPECT_EQ(expected, failureOf([&] { set.getResultSetInfo(); }));
    // After the failed describe the set reports no columns at all, not the ones that came before
    // the null column.
    EXPECT_EQ(0u, set.getNumColumns());
}

// A batch as a server may send it, built here: a string column and a
// column whose union holds nothing (the null value) for `rows` rows.
EpQuery::ColumnValuesSeq *stringAndNull(const std::vector<const char *> &texts)
{
    // The batch is built on the heap and handed on by pointer; every caller passes it to
    // takeBatch, the doubles case after first changing column 1.
    auto batch = new EpQuery::ColumnValuesSeq;
    batch->length(2);
    EpQuery::StringColumn strings;
    // Length is set before the elements are assigned. The string column has one value per text.
    // Column 1, left in the union's default state, carries no values.
    strings.length(static_cast<CORBA::ULong>(texts.size()));
    for (CORBA::ULong i = 0; i < strings.length(); ++i)
        strings[i] = texts[i];
    (*batch)[0].stringValues(strings);
    (*batch)[1]._default();
    return batch;
}

// Builds a set with no remote result and gives it a description by hand. Every column is a string,
// the first named "name" and the rest "comment", so batches made here can be fed through takeBatch
// without a server.
qvl_DSResultSet describedStrings(unsigned columns)
{
    qvl_DSResultSet set = ResultSetAccess::fromRemote(EpQuery::ResultSet::_nil());
    EpQuery::StringSeq names;
    EpQuery::ColumnTypeSeq types;
    names.length(columns);
    types.length(columns);
    for (CORBA::ULong i = 0; i < columns; ++i) {
        names[i] = i == 0 ? "name" : "comment";
        types[i] = EpQuery::CT_TYPE_STRING;
    }
    ResultSetAccess::describe(set, names, types);
    return set;
}

TEST(DSResultSetTest, AColumnWithoutValuesIsReadAsNull)
{
    qvl_DSResultSet set = describedStrings(2);
    // takeBatch with a batch of one row returns true and leaves that row current, so the getters
    // work without calling next().
    ASSERT_TRUE(ResultSetAccess::takeBatch(set, stringAndNull({"x"}), 1));
    EXPECT_EQ(std::string("x"), set.getString(0u).value());
    // The value-less column reads as the text "Not supported" and is refused by the string getter,
    // although it was described as a string. getColumnType then fails with the null-type failure,
    // so the type getters here follow the batch's content, not the description.
    EXPECT_EQ(std::string("Not supported"), set.getStringValue(1u).value());
    EXPECT_EQ((Failure{"qvl_UserException", "Could not get String result.", {"Column is not of String type."}}),
              failureOf([&] { set.getString(1u); }));
    EXPECT_EQ(kNullType, failureOf([&] { set.getColumnType(1u); }));
}

// The first batch from miscountTable claims four rows but holds one value per column. next()
// refuses it and no row becomes current. The following next() fetches the next batch as if the
// refused one had not come.
TEST(DSResultSetTest, ABatchOfTheWrongShapeIsRefusedAndTheCursorStays)
{
    // Told by the server: 4 rows, one value per column.
    qvl_DSResultSet set = resultOf("miscountTable");
    EXPECT_EQ((Failure{"qvl_SystemException", kNext, {"The server sent 1 values in column 0 for 4 rows."}}),
              failureOf([&] { set.next(); }));
    EXPECT_EQ((Failure{"qvl_SystemException", "Could not get String result.", {"There is no data."}}),
              failureOf([&] { set.getString(0u); }));
    ASSERT_TRUE(set.next()); // the next batch
    EXPECT_EQ(std::string("A-2"), set.getString(0u).value());
    EXPECT_FALSE(set.next());

    // Tampered batches: too few columns, a column of another type.
    qvl_DSResultSet three = describedStrings(3);
    EXPECT_EQ((Failure{"qvl_SystemException", kNext, {"The server sent 2 columns for a result of 3 columns."}}),
              failureOf([&] { ResultSetAccess::takeBatch(three, stringAndNull({"x"}), 1); }));
    qvl_DSResultSet two = describedStrings(2);
    // Column 1 is switched from no values to a double column, so it disagrees with the string type
    // in the description.
    EpQuery::ColumnValuesSeq *doubles = stringAndNull({"x"});
    EpQuery::DoubleColumn values;
    values.length(1);
    values[0] = 1.0;
    (*doubles)[1].doubleValues(values);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       kNext,
                       {"The server sent column 1 as CT_TYPE_DOUBLE for a column of CT_TYPE_STRING."}}),
              failureOf([&] { ResultSetAccess::takeBatch(two, doubles, 1); }));
    EXPECT_EQ((Failure{"qvl_SystemException", kNext, {"The server sent 2 values in column 0 for 1 rows."}}),
              failureOf([&] {
                  ResultSetAccess::takeBatch(two, stringAndNull({"x", "y"}), 1);
              }));
    // The end needs no values: an empty batch of any shape ends the result.
    EXPECT_FALSE(ResultSetAccess::takeBatch(two, new EpQuery::ColumnValuesSeq, 0));
    EXPECT_FALSE(two.next());
}

// failingTable delivers one row, then its next fetch fails. The failure leaves the earlier batch
// and its row current, and the next call asks again and gets the second batch.
TEST(DSResultSetTest, AFailedFetchIsReportedAndTriedAgain)
{
    qvl_DSResultSet set = resultOf("failingTable");
    ASSERT_TRUE(set.next());
    EXPECT_EQ(
        (Failure{"qvl_SystemException", kNext, {"Query Processing Exception: The data store closed the cursor."}}),
        failureOf([&] { set.next(); }));
    EXPECT_EQ(std::string("A-1"), set.getString(0u).value()); // the old batch stays
    ASSERT_TRUE(set.next());
    EXPECT_EQ(std::string("A-2"), set.getString(0u).value());
    EXPECT_FALSE(set.next());

    // A set over a nil remote result fails inside the fetch, while a default-constructed set has
    // no result object at all and says so; both report through the same next() message.
    qvl_DSResultSet nil = ResultSetAccess::fromRemote(EpQuery::ResultSet::_nil());
    EXPECT_EQ((Failure{"qvl_SystemException", kNext, {"Caught an Unknown Exception: getData failed"}}),
              failureOf([&] { nil.next(); }));
    qvl_DSResultSet none;
    EXPECT_EQ((Failure{"qvl_SystemException", kNext, {"The result set object is null."}}),
              failureOf([&] { none.next(); }));
    EXPECT_EQ(std::string("Could not return the count of this ResultSet. "),
              failureOf([&] { none.getCount(); }).message);
}

// An application wraps a remote result it holds itself, through the public
// constructor: the result set reads it and closes it, the application's
// reference stays its own.
TEST(DSResultSetTest, AnApplicationWrapsARemoteResultItHolds)
{
    // The public constructor takes the address of the application's reference, untyped. The set is
    // scoped so that it is destroyed before the close requests are counted.
    const unsigned long closedBefore = resultSetRequests("close");
    EpQuery::ResultSet_var remote = executeOn("wellsTable");
    {
        // held is a plain pointer copy that adds no reference of its own; the _var keeps the
        // application's reference.
        EpQuery::ResultSet_ptr held = remote.in();
        qvl_DSResultSet set(&held);
        set.getResultSetInfo();
        EXPECT_EQ(5ul, set.getCount());
        EXPECT_EQ(std::string("name"), set.getColumnNames()[0].value());
        EXPECT_EQ((std::vector<std::string>{"A-1", "A-2", "A-3", "B-1", "B-2"}), namesOf(set));
    }
    // Closed once; the application's reference is still its own to release.
    EXPECT_EQ(1ul, resultSetRequests("close") - closedBefore);
}

// Over a nil reference, or no reference at all, a result set fails as a
// failed fetch does, and has nothing to close.
TEST(DSResultSetTest, OneOverANilRemoteResultFailsAsAFailedFetch)
{
    // Both forms of no result go through the same steps; SCOPED_TRACE labels any failing
    // expectation with the form that failed.
    const unsigned long closedBefore = resultSetRequests("close");
    EpQuery::ResultSet_ptr nilReference = EpQuery::ResultSet::_nil();
    for (void *remote : {static_cast<void *>(&nilReference), static_cast<void *>(nullptr)}) {
        SCOPED_TRACE(remote == nullptr ? "null pointer" : "nil reference");
        qvl_DSResultSet set(remote);
        const Failure fetch{"qvl_SystemException", kNext, {"Caught an Unknown Exception: getData failed"}};
        EXPECT_EQ(fetch, failureOf([&] { set.next(); }));
        // A failed fetch is not remembered: the second next() asks again and fails the same way.
        EXPECT_EQ(fetch, failureOf([&] { set.next(); })); // tried again
        EXPECT_EQ((Failure{"qvl_SystemException", "Could not get String result.", {"There is no data."}}),
                  failureOf([&] { set.getString(0u); }));
        const Failure count = failureOf([&] { set.getCount(); });
        EXPECT_EQ("qvl_SystemException", count.kind);
        EXPECT_EQ("Could not return the count of this ResultSet. ", count.message);
        const Failure info = failureOf([&] { set.getResultSetInfo(); });
        EXPECT_EQ("qvl_SystemException", info.kind);
        EXPECT_EQ("Could not get info on this ResultSet. ", info.message);
        EXPECT_EQ(0u, set.getNumColumns());
        // A copy equals the set it was made from, yet a set built over nothing is not equal to a
        // default-constructed one.
        const qvl_DSResultSet copy(set);
        EXPECT_TRUE(copy == set);
        EXPECT_FALSE(set == qvl_DSResultSet());
        // close() on a set with nothing to close sends no request, and afterwards next() returns
        // false instead of failing.
        set.close();
        EXPECT_FALSE(set.next());
    }
    // Neither pass sent a close request.
    EXPECT_EQ(closedBefore, resultSetRequests("close"));
}

// Copies share the remote result, but each fetches its own batches: the first copy to call next()
// gets the first batch, the other gets the second. A copy made by assignment also shares the
// current batch and row. Closing one copy ends only that copy; the remote result is closed once,
// by the time all copies are gone.
TEST(DSResultSetTest, CopiesShareTheRemoteResultWhichClosesOnce)
{
    const unsigned long closedBefore = resultSetRequests("close");
    {
        qvl_DSResultSet first = resultOf("wellsTable");
        qvl_DSResultSet second(first);
        EXPECT_TRUE(first == second);
        EXPECT_FALSE(first == qvl_DSResultSet());
        EXPECT_TRUE(qvl_DSResultSet() == qvl_DSResultSet());
        ASSERT_TRUE(first.next());
        EXPECT_EQ(std::string("A-1"), first.getString(0u).value());
        // The copy made before the fetch fetches the following batch.
        ASSERT_TRUE(second.next());
        EXPECT_EQ(std::string("B-1"), second.getString(0u).value());
        qvl_DSResultSet third;
        third = first; // shares the batch and the position
        EXPECT_EQ(std::string("A-1"), third.getString(0u).value());
        first.close();
        first.close();
        EXPECT_FALSE(first.next());
        // Two close() calls on the first copy send nothing while other copies still use the
        // result.
        EXPECT_EQ(closedBefore, resultSetRequests("close"));
        ASSERT_TRUE(third.next());
        EXPECT_EQ(std::string("A-2"), third.getString(0u).value());
        // findElement finds third at index 0, where second is stored: copies of one result compare
        // equal even when they sit on different batches.
        qvl_Array<qvl_DSResultSet> parts;
        parts.addElement(second);
        EXPECT_EQ(0, parts.findElement(third));
    }
    EXPECT_EQ(closedBefore + 1, resultSetRequests("close"));
}

// ---- Combined result sets ----

qvl_ResultSet combined(std::initializer_list<const char *> tables)
{
    // Each table becomes a described data-store part, and parts are read in the order given.
    qvl_ResultSet set;
    for (const char *table : tables)
        ResultSetAccess::addPart(set, resultOf(table));
    return set;
}

// wellsTable has five rows and otherTable two, giving seven. The combined set numbers columns from
// one, so column 1 is the name column the data-store tests read as column 0.
TEST(ResultSetTest, PartsAreReadOneAfterAnother)
{
    qvl_ResultSet set = combined({"wellsTable", "otherTable"});
    EXPECT_EQ(7ul, set.getCount());
    std::vector<std::string> names;
    while (set.next())
        names.push_back(set.getString(1u).value());
    EXPECT_EQ((std::vector<std::string>{"A-1", "A-2", "A-3", "B-1", "B-2", "C-1", "C-2"}), names);
    EXPECT_FALSE(set.next());
    // After the last row the combined set reports "There is no current record.", a different text
    // from a data-store part's no-data failure.
    EXPECT_EQ((Failure{"qvl_SystemException", "Could not get String result.", {"There is no current record."}}),
              failureOf([&] { set.getString(1u); }));
    EXPECT_EQ(CT::CT_TYPE_DOUBLE, set.getColumnType(2u)); // also after the last row

    // A part with no rows is passed over: the first next() lands on the first row of the part
    // after it.
    qvl_ResultSet emptyFirst = combined({"emptyTable", "otherTable"});
    ASSERT_TRUE(emptyFirst.next());
    EXPECT_EQ(6.5, emptyFirst.getDouble("Depth"));

    // A combined set with no parts has no rows, and its getters fail with the same
    // no-current-record text.
    qvl_ResultSet none;
    EXPECT_FALSE(none.next());
    EXPECT_EQ((Failure{"qvl_SystemException", "Could not get boolean result.", {"There is no current record."}}),
              failureOf([&] { none.getBoolean(1u); }));
}

// Valid indices run from 1 to 4 for the four columns, so 0 and 5 are both out of bound. findColumn
// and getColumnName count from one as well, while getColumnNames still returns an array indexed
// from 0.
TEST(ResultSetTest, ColumnsAreNumberedFromOne)
{
    qvl_ResultSet set = combined({"wellsTable"});
    ASSERT_TRUE(set.next());
    const auto user = [](const char *message, const char *trace) {
        return Failure{"qvl_UserException", message, {trace}};
    };
    EXPECT_EQ(user("Could not get boolean result.", "Column index out of bound."),
              failureOf([&] { set.getBoolean(0u); }));
    EXPECT_EQ(user("Could not get String value.", "Column index out of bound."),
              failureOf([&] { set.getStringValue(5u); }));
    EXPECT_EQ(user("Could not get boolean result.", "Column is not of type boolean."),
              failureOf([&] { set.getBoolean(1u); }));
    EXPECT_EQ(std::string("1.500000"), set.getStringValue("DEPTH").value());
    EXPECT_EQ(4u, set.getNumColumns());
    EXPECT_EQ(1u, set.findColumn("name"));
    EXPECT_EQ(2u, set.findColumn("DEPTH"));
    EXPECT_EQ(std::string("count"), set.getColumnName(3u).value());
    EXPECT_EQ(CT::CT_TYPE_DOUBLE, set.getColumnType("depth"));
    EXPECT_EQ(std::string("CT_TYPE_BOOLEAN_SEQ"), set.getColumnTypeName("Flags").value());
    EXPECT_EQ(user("Could not get column type.", "Column not found."), failureOf([&] { set.getColumnType("DEPTH"); }));
    EXPECT_EQ(user("Could not get column index.", "Column not found."), failureOf([&] { set.findColumn("x"); }));
    EXPECT_EQ(user("Could not get the column name.", "Column index out of bound."),
              failureOf([&] { set.getColumnName(0u); }));
    EXPECT_EQ(user("Could not return the column type in this ResultSet.", "Column index out of bound."),
              failureOf([&] { set.getColumnType(5u); }));
    EXPECT_EQ(user("Could not return the column type name in this ResultSet.", "Column index out of bound."),
              failureOf([&] { set.getColumnTypeName(0u); }));
    EXPECT_EQ(std::string("name"), set.getColumnNames()[0].value());
    EXPECT_EQ(4u, set.getColumnTypes().size());
}

// Combined copies share the parts themselves, cursor included, so a next() on either copy moves
// both. Closing one copy closes every part, one close request per remote result, and the other
// copy then finds no data and no rows left.
TEST(ResultSetTest, CopiesShareThePartsAndCloseThemOnce)
{
    const unsigned long closedBefore = resultSetRequests("close");
    {
        qvl_ResultSet first = combined({"wellsTable", "otherTable"});
        qvl_ResultSet second(first);
        ASSERT_TRUE(first.next());
        ASSERT_TRUE(second.next()); // the shared part moves on
        EXPECT_EQ(std::string("A-2"), first.getString(1u).value());
        EXPECT_EQ(std::string("A-2"), second.getString(1u).value());
        // Closing closes the shared parts, and they their remote results.
        second.close();
        second.close();
        // Two parts give two close requests; the second close() adds none.
        EXPECT_EQ(closedBefore + 2, resultSetRequests("close"));
        EXPECT_FALSE(second.next());
        EXPECT_EQ((Failure{"qvl_SystemException", "Could not get String result.", {"There is no data."}}),
                  failureOf([&] { first.getString(1u); }));
        // The closed part had a row left in its batch: the other copy gets
        // no row from it either, nor from the closed part after it.
        EXPECT_FALSE(first.next());
    }
    // Destroying both copies sends no further close.
    EXPECT_EQ(closedBefore + 2, resultSetRequests("close"));
}

} // namespace result_set_test
} // namespace
