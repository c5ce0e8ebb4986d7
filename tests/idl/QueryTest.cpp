// Attribute queries through the stubs: the query manager and its queries,
// data sources, tables, their metadata, and result sets read batch by
// batch until a batch of no rows; the EpQuery unions, which have no
// default branch, for every case including the null column type; the
// declared and undeclared exceptions of the module.
#include "ProjectQueryTest.h"

#include <EpEventService.hh>
#include <EpProject.hh>
#include <EpQuery.hh>
#include <EpSession.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace query_test {

// Its where clause holds one named parameter, so createQuery wants exactly one value for this
// text: the refusal test expects 0 and 2 values to fail with reasons that give both counts. The
// text is also compared verbatim with queryString and with what the createQuery and execute
// entries recorded.
const char *const wellsQuery = "SELECT name, depth FROM Wells WHERE depth > :minimum ORDER BY name";
// The tests create this query with no parameter values and also with one value of each union
// branch, and expect both to be accepted; the AllTypes and Flaky tables are executed with it.
const char *const allTypesQuery = "SELECT * FROM AllTypes";
// An update: the form test expects QT_UPDATE with LT_WRITE, and execute on the Wells table refuses
// it with UnsupportedQueryException.
const char *const updateQuery = "UPDATE Wells SET depth = :depth";

// ---- Values ----

EpQuery::Point point(double x, double y, double z)
{
    // Each coordinate is set, so no member of the returned point is left uninitialised for the
    // exact comparisons in samePoint.
    EpQuery::Point p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

bool samePoint(const EpTypes::Point &a, const EpTypes::Point &b)
{
    // Exact comparison on purpose: values only pass through marshalling, which keeps doubles bit
    // for bit, so any difference is a fault. -0.0 and 0.0 still compare equal under ==.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compares any two sequences with length() and operator[] using `equal` on each pair of elements;
// the one-argument overload, sameStrings and samePoints are all built on it.
template <class Sequence, class Equal>
bool sameSequence(const Sequence &a, const Sequence &b, Equal equal)
{
    // The length check comes first, so the loop never indexes past the shorter sequence. Two empty
    // sequences pass as equal.
    if (a.length() != b.length())
        return false;
    for (CORBA::ULong i = 0; i < a.length(); ++i) {
        if (!equal(a[i], b[i]))
            return false;
    }
    return true;
}

template <class Sequence>
bool sameSequence(const Sequence &a, const Sequence &b)
{
    // Element types with a meaningful == (booleans, numbers) use this form. The `nested` comparer
    // in the column `same` also calls it, so a row that is itself a sequence is compared element
    // by element.
    return sameSequence(a, b, [](const auto &x, const auto &y) { return x == y; });
}

bool sameStrings(const DosTypes::StringSeq &a, const DosTypes::StringSeq &b)
{
    // The elements are string managers. `x.in()` gives a const char*, and == on two raw pointers
    // would compare addresses, so the first side becomes a std::string and the text is compared.
    return sameSequence(a, b, [](const auto &x, const auto &y) { return std::string(x.in()) == y.in(); });
}

bool samePoints(const EpTypes::PointSeq &a, const EpTypes::PointSeq &b)
{
    return sameSequence(a, b, samePoint);
}

// The discriminators are compared first because only the active member of a union may be read.
// After that, only the one member the shared discriminator selects is compared.
bool same(const EpQuery::DataValue &a, const EpQuery::DataValue &b)
{
    if (a._d() != b._d())
        return false;
    // Fourteen labelled cases, one per value branch; the null discriminator falls to the default.
    switch (a._d()) {
    case EpQuery::CT_TYPE_BOOLEAN:
        return a.booleanValue() == b.booleanValue();
    case EpQuery::CT_TYPE_DOUBLE:
        return a.doubleValue() == b.doubleValue();
    case EpQuery::CT_TYPE_FLOAT:
        return a.floatValue() == b.floatValue();
    case EpQuery::CT_TYPE_LONG:
        return a.longValue() == b.longValue();
    case EpQuery::CT_TYPE_POINT:
        return samePoint(a.pointValue(), b.pointValue());
    case EpQuery::CT_TYPE_STRING:
        return std::string(a.stringValue()) == b.stringValue();
    case EpQuery::CT_TYPE_ULONG:
        return a.ulongValue() == b.ulongValue();
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        return sameSequence(a.booleanSeqValue(), b.booleanSeqValue());
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        return sameSequence(a.doubleSeqValue(), b.doubleSeqValue());
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        return sameSequence(a.floatSeqValue(), b.floatSeqValue());
    case EpQuery::CT_TYPE_LONG_SEQ:
        return sameSequence(a.longSeqValue(), b.longSeqValue());
    case EpQuery::CT_TYPE_POINT_SEQ:
        return samePoints(a.pointSeqValue(), b.pointSeqValue());
    case EpQuery::CT_TYPE_STRING_SEQ:
        return sameStrings(a.stringSeqValue(), b.stringSeqValue());
    case EpQuery::CT_TYPE_ULONG_SEQ:
        return sameSequence(a.ulongSeqValue(), b.ulongSeqValue());
    default:
        return true; // the null value holds nothing
    }
}

// The rows of a column, whatever its kind; 0 for the null column.
CORBA::ULong rowsOf(const EpQuery::ColumnValues &column)
{
    // drain and the end-of-data checks use this to match every column against the batch's row
    // count. Every branch returns the length of its outer sequence, which is one element per row
    // even when each row is itself a sequence.
    switch (column._d()) {
    case EpQuery::CT_TYPE_BOOLEAN:
        return column.booleanValues().length();
    case EpQuery::CT_TYPE_DOUBLE:
        return column.doubleValues().length();
    case EpQuery::CT_TYPE_FLOAT:
        return column.floatValues().length();
    case EpQuery::CT_TYPE_LONG:
        return column.longValues().length();
    case EpQuery::CT_TYPE_POINT:
        return column.pointValues().length();
    case EpQuery::CT_TYPE_STRING:
        return column.stringValues().length();
    case EpQuery::CT_TYPE_ULONG:
        return column.ulongValues().length();
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        return column.booleanSeqValues().length();
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        return column.doubleSeqValues().length();
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        return column.floatSeqValues().length();
    case EpQuery::CT_TYPE_LONG_SEQ:
        return column.longSeqValues().length();
    case EpQuery::CT_TYPE_POINT_SEQ:
        return column.pointSeqValues().length();
    case EpQuery::CT_TYPE_STRING_SEQ:
        return column.stringSeqValues().length();
    case EpQuery::CT_TYPE_ULONG_SEQ:
        return column.ulongSeqValues().length();
    default:
        return 0;
    }
}

// Each branch holds a whole column, one element per row. For the seven *_SEQ kinds each row is
// itself a sequence, so rows are compared with a nested comparer: plain == inside, samePoints for
// points, sameStrings for strings.
bool same(const EpQuery::ColumnValues &a, const EpQuery::ColumnValues &b)
{
    if (a._d() != b._d())
        return false;
    // A generic lambda. Through the two-argument sameSequence it lets any sequence-of-sequence
    // column compare each row by its elements.
    const auto nested = [](const auto &x, const auto &y) { return sameSequence(x, y); };
    switch (a._d()) {
    case EpQuery::CT_TYPE_BOOLEAN:
        return sameSequence(a.booleanValues(), b.booleanValues());
    case EpQuery::CT_TYPE_DOUBLE:
        return sameSequence(a.doubleValues(), b.doubleValues());
    case EpQuery::CT_TYPE_FLOAT:
        return sameSequence(a.floatValues(), b.floatValues());
    case EpQuery::CT_TYPE_LONG:
        return sameSequence(a.longValues(), b.longValues());
    case EpQuery::CT_TYPE_POINT:
        return sameSequence(a.pointValues(), b.pointValues(), samePoint);
    case EpQuery::CT_TYPE_STRING:
        // Strings are compared by text, as in sameStrings, and not by pointer.
        return sameSequence(a.stringValues(), b.stringValues(),
                            [](const auto &x, const auto &y) { return std::string(x.in()) == y.in(); });
    case EpQuery::CT_TYPE_ULONG:
        return sameSequence(a.ulongValues(), b.ulongValues());
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        return sameSequence(a.booleanSeqValues(), b.booleanSeqValues(), nested);
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        return sameSequence(a.doubleSeqValues(), b.doubleSeqValues(), nested);
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        return sameSequence(a.floatSeqValues(), b.floatSeqValues(), nested);
    case EpQuery::CT_TYPE_LONG_SEQ:
        return sameSequence(a.longSeqValues(), b.longSeqValues(), nested);
    case EpQuery::CT_TYPE_POINT_SEQ:
        return sameSequence(a.pointSeqValues(), b.pointSeqValues(), samePoints);
    case EpQuery::CT_TYPE_STRING_SEQ:
        return sameSequence(a.stringSeqValues(), b.stringSeqValues(), sameStrings);
    case EpQuery::CT_TYPE_ULONG_SEQ:
        return sameSequence(a.ulongSeqValues(), b.ulongSeqValues(), nested);
    default:
        // Only the null column is left, and it carries no member, so two null columns are the
        // same.
        return true;
    }
}

// One parameter of QueryDataValueTest: the name becomes the test's suffix, and the value is sent
// through every path the test checks.
struct ValueCase {
    const char *name;
    EpQuery::DataValue value;
};

// Lets googletest print a failing parameter by its name instead of dumping the union's bytes.
std::ostream &operator<<(std::ostream &out, const ValueCase &c)
{
    return out << c.name;
}

// Value is deduced only from the setter's parameter type. std::decay_t<Value> is a non-deduced
// context, so the third argument merely converts to it: for the point setter, Value is `const
// EpQuery::Point &` and the argument binds as `const EpQuery::Point &`. The casts in valueCases
// pick the setter among the accessor overloads.
template <class Value>
ValueCase valueCase(const char *name, void (EpQuery::DataValue::*set)(Value), const std::decay_t<Value> &value)
{
    // The union starts default-constructed, and calling the member setter through the pointer sets
    // both the discriminator and the value.
    ValueCase c{name, {}};
    (c.value.*set)(value);
    return c;
}

// One value of every branch, empty sequences, and the null value.
std::vector<ValueCase> valueCases()
{
    using V = EpQuery::DataValue;
    // Assigning no member is not enough for the null case. The union has no default branch, so it
    // is made null explicitly below.
    ValueCase null{"Null", {}};
    // Under the CORBA C++ mapping for a union without a default branch, _default() sets a
    // discriminator that no case label uses. That is the null type, which the table of names in
    // the round-trip test places last.
    null.value._default();
    // Boundary values are chosen on purpose: the most negative Long, the largest ULong, a tiny
    // negative double, -0.0 and 1e308, a sequence holding an empty string, and two empty
    // sequences. They check that marshalling keeps sign, range and emptiness.
    return {
        valueCase("Boolean", static_cast<void (V::*)(CORBA::Boolean)>(&V::booleanValue), CORBA::Boolean(true)),
        valueCase("Double", static_cast<void (V::*)(CORBA::Double)>(&V::doubleValue), -1.0e-300),
        valueCase("Float", static_cast<void (V::*)(CORBA::Float)>(&V::floatValue), 3.25f),
        valueCase("Long", static_cast<void (V::*)(CORBA::Long)>(&V::longValue),
                  std::numeric_limits<CORBA::Long>::min()),
        valueCase("Point", static_cast<void (V::*)(const EpQuery::Point &)>(&V::pointValue), point(1.5, -2.5, 1.0e6)),
        valueCase("String", static_cast<void (V::*)(const char *)>(&V::stringValue), "Troll \xc6"),
        valueCase("ULong", static_cast<void (V::*)(CORBA::ULong)>(&V::ulongValue),
                  std::numeric_limits<CORBA::ULong>::max()),
        valueCase("BooleanSeq", &V::booleanSeqValue,
                  sequenceOf<EpQuery::BooleanSeq, CORBA::Boolean>({true, false, true})),
        valueCase("DoubleSeq", &V::doubleSeqValue, sequenceOf<EpQuery::DoubleSeq, CORBA::Double>({0.5, -0.0, 1e308})),
        valueCase("FloatSeq", &V::floatSeqValue, sequenceOf<EpQuery::FloatSeq, CORBA::Float>({1.5f})),
        valueCase("LongSeq", &V::longSeqValue, sequenceOf<EpQuery::LongSeq, CORBA::Long>({-1, 0, 1})),
        valueCase("PointSeq", &V::pointSeqValue,
                  sequenceOf<EpQuery::PointSeq, EpQuery::Point>({point(0, 0, 0), point(1, 2, 3)})),
        valueCase("StringSeq", &V::stringSeqValue, sequenceOf<EpQuery::StringSeq, const char *>({"a", "", "c"})),
        valueCase("ULongSeq", &V::ulongSeqValue, sequenceOf<EpQuery::ULongSeq, CORBA::ULong>({7u, 0u})),
        valueCase("DoubleSeqEmpty", &V::doubleSeqValue, EpQuery::DoubleSeq()),
        valueCase("StringSeqEmpty", &V::stringSeqValue, EpQuery::StringSeq()),
        null,
    };
}

// One column of every kind (two rows each) and the null column.
std::vector<EpQuery::ColumnValues> columnCases()
{
    // Fifteen columns, and column i gets the i-th kind in the order used everywhere in this file
    // (boolean to ulong, then the seven sequences, then null). Each has two rows. The sequence
    // kinds mix empty and non-empty rows, so an empty inner sequence is carried as well.
    std::vector<EpQuery::ColumnValues> columns(15);
    columns[0].booleanValues(sequenceOf<EpQuery::BooleanColumn, CORBA::Boolean>({true, false}));
    columns[1].doubleValues(sequenceOf<EpQuery::DoubleColumn, CORBA::Double>({1.0, -2.0}));
    columns[2].floatValues(sequenceOf<EpQuery::FloatColumn, CORBA::Float>({0.5f, 8.0f}));
    columns[3].longValues(sequenceOf<EpQuery::LongColumn, CORBA::Long>({-7, 7}));
    columns[4].pointValues(sequenceOf<EpQuery::PointColumn, EpQuery::Point>({point(1, 2, 3), point(4, 5, 6)}));
    columns[5].stringValues(sequenceOf<EpQuery::StringColumn, const char *>({"x", "y"}));
    columns[6].ulongValues(sequenceOf<EpQuery::ULongColumn, CORBA::ULong>({0u, 1u}));
    columns[7].booleanSeqValues(sequenceOf<EpQuery::BooleanSeqColumn, EpQuery::BooleanSeq>(
        {sequenceOf<EpQuery::BooleanSeq, CORBA::Boolean>({true}), EpQuery::BooleanSeq()}));
    columns[8].doubleSeqValues(sequenceOf<EpQuery::DoubleSeqColumn, EpQuery::DoubleSeq>(
        {sequenceOf<EpQuery::DoubleSeq, CORBA::Double>({1.0, 2.0}), EpQuery::DoubleSeq()}));
    columns[9].floatSeqValues(sequenceOf<EpQuery::FloatSeqColumn, EpQuery::FloatSeq>(
        {EpQuery::FloatSeq(), sequenceOf<EpQuery::FloatSeq, CORBA::Float>({2.5f})}));
    columns[10].longSeqValues(sequenceOf<EpQuery::LongSeqColumn, EpQuery::LongSeq>(
        {sequenceOf<EpQuery::LongSeq, CORBA::Long>({1, 2}), sequenceOf<EpQuery::LongSeq, CORBA::Long>({3})}));
    columns[11].pointSeqValues(sequenceOf<EpQuery::PointSeqColumn, EpQuery::PointSeq>(
        {sequenceOf<EpQuery::PointSeq, EpQuery::Point>({point(9, 8, 7)}), EpQuery::PointSeq()}));
    columns[12].stringSeqValues(sequenceOf<EpQuery::StringSeqColumn, EpQuery::StringSeq>(
        {sequenceOf<EpQuery::StringSeq, const char *>({"p", "q"}), EpQuery::StringSeq()}));
    columns[13].ulongSeqValues(sequenceOf<EpQuery::ULongSeqColumn, EpQuery::ULongSeq>(
        {EpQuery::ULongSeq(), sequenceOf<EpQuery::ULongSeq, CORBA::ULong>({5u})}));
    // The last column is null through _default(), with no rows to carry.
    columns[14]._default();
    return columns;
}

// ---- Fixture ----

class QueryTest : public ProjectQueryTest {
protected:
    // Looks up the two entry objects every test uses: the query manager and the north data source.
    void SetUp() override
    {
        ProjectQueryTest::SetUp();
        // A fatal failure in the base setup leaves the fixture incomplete, so the lookups below
        // are skipped. googletest then does not run the test body either.
        if (HasFatalFailure())
            return;
        manager_ = object<EpQuery::QueryManager>("queryManager");
        source_ = object<EpQuery::DataSource>("northSource");
        // Asserting here ends SetUp on a nil reference before any test calls through it.
        ASSERT_FALSE(CORBA::is_nil(manager_.in()));
        ASSERT_FALSE(CORBA::is_nil(source_.in()));
    }

    // Returns a new reference that the caller owns. Callers keep it in a Query_var, which releases
    // the reference, and call destroy() themselves to end the query on the server.
    EpQuery::Query_ptr query(const char *text, const EpQuery::DataValueSeq &values = {})
    {
        return manager_->createQuery(text, values, alice_.in());
    }

    // Gives the one double that the :minimum parameter of wellsQuery needs. For example,
    // wellsQueryFrom(1000.0) gives a query whose parameters() hold a single CT_TYPE_DOUBLE of
    // 1000.0.
    EpQuery::Query_ptr wellsQueryFrom(double minimum)
    {
        EpQuery::DataValueSeq values;
        values.length(1);
        values[0].doubleValue(minimum);
        return query(wellsQuery, values);
    }

    // Returns an owned reference. The callers that chain `->execute` on the result use it straight
    // away.
    EpQuery::Table_ptr table(const char *name) { return source_->getTable(name); }

    // Reads batches until one of no rows (at most `limit`), giving the row
    // count of each, the last 0 included.
    std::vector<CORBA::ULong> drain(EpQuery::ResultSet_ptr results, unsigned limit = 20)
    {
        std::vector<CORBA::ULong> batches;
        for (unsigned i = 0; i < limit; ++i) {
            // A sentinel that no batch here reaches, so if the call never wrote the count, it
            // could not pass for the 0 that ends the loop.
            CORBA::ULong rows = 12345;
            // The _var owns the returned columns and frees them on the next pass of the loop.
            EpQuery::ColumnValuesSeq_var columns = results->getData(0, rows);
            batches.push_back(rows);
            for (CORBA::ULong c = 0; c < columns->length(); ++c) {
                // Null columns are skipped because rowsOf always gives 0 for them, whatever the
                // batch's row count.
                if (columns[c]._d() != EpQuery::CT_TYPE_NULL) {
                    EXPECT_EQ(rows, rowsOf(columns[c])) << "column " << c;
                }
            }
            // The empty batch is pushed before the loop stops, so a finished drain ends in 0.
            // `limit` bounds the loop if a result set never returns an empty batch; the vector
            // then has `limit` entries with no 0 at the end.
            if (rows == 0)
                break;
        }
        return batches;
    }

    // Both set in SetUp and released by their _var when the fixture is destroyed.
    EpQuery::QueryManager_var manager_;
    EpQuery::DataSource_var source_;
};

// ---- Finding the entry objects ----

TEST_F(QueryTest, TheEntryObjectsAreFoundByRepositoryIdThroughTheServersFinders)
{
    // Asks the server's local factory finder for factories under a key built from the repository
    // id, and expects exactly one. The found reference is duplicated because Factories_var
    // releases its elements when the lambda returns, and the caller's Object_var takes over the
    // duplicate.
    const auto find = [](EpServer::Server_ptr server, const char *repositoryId) {
        CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
        CosLifeCycle::Factories_var factories =
            finder->find_factories(factoryKey({{repositoryId, "factory interface"}}));
        EXPECT_EQ(1u, factories->length());
        return CORBA::Object::_duplicate(factories[0].in());
    };
    EpServer::Server_var userServer = object<EpServer::Server>("userServer");
    // The repository id comes from the stub's type code, so the key uses the same id that _narrow
    // checks against just after.
    CORBA::Object_var found = find(userServer.in(), EpQuery::_tc_QueryManager->id());
    EpQuery::QueryManager_var manager = EpQuery::QueryManager::_narrow(found.in());
    ASSERT_FALSE(CORBA::is_nil(manager.in()));
    // _is_equivalent compares the object references themselves; pointer comparison of two
    // separately obtained proxies would not show they are the same object.
    EXPECT_TRUE(manager->_is_equivalent(manager_.in()));

    EpServer::DataServer_var dataServer = object<EpServer::DataServer>("northServer");
    // The same finder path on a data server yields the data source found in SetUp.
    found = find(dataServer.in(), EpQuery::_tc_DataSource->id());
    EpQuery::DataSource_var source = EpQuery::DataSource::_narrow(found.in());
    ASSERT_FALSE(CORBA::is_nil(source.in()));
    EXPECT_TRUE(source->_is_equivalent(source_.in()));
}

// ---- Queries ----

TEST_F(QueryTest, CreateQueryAnswersAQueryDescribedByItsText)
{
    EpQuery::Query_var q = wellsQueryFrom(1000.0);
    ASSERT_FALSE(CORBA::is_nil(q.in()));

    CORBA::String_var text = q->queryString();
    EXPECT_STREQ(wellsQuery, text.in());
    CORBA::String_var tableName = q->tableName();
    EXPECT_STREQ("Wells", tableName.in());
    EpQuery::StringSeq_var columns = q->selectColumns();
    // Columns are compared by text and in order: name first, then depth.
    EXPECT_TRUE(sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"name", "depth"}), columns.in()));
    EXPECT_EQ(EpQuery::QT_SELECT, q->type());
    EXPECT_FALSE(q->isCount());
    EXPECT_FALSE(q->isDistinct());
    CORBA::String_var where = q->whereClause();
    EXPECT_STREQ("depth > :minimum", where.in());
    EpQuery::SortOrderSeq_var order = q->orderByClause();
    ASSERT_EQ(1u, order->length());
    EXPECT_STREQ("name", order[0].columnName.in());
    EXPECT_TRUE(order[0].ascending);
    // A plain SELECT uses the shared lock mode; the form test checks DISTINCT, COUNT and UPDATE
    // against their own modes.
    EXPECT_EQ(EpQuery::LT_SHARED, q->theLockMode());
    EpQuery::DataValueSeq_var parameters = q->parameters();
    ASSERT_EQ(1u, parameters->length());
    EXPECT_EQ(EpQuery::CT_TYPE_DOUBLE, parameters[0]._d());
    EXPECT_EQ(1000.0, parameters[0].doubleValue());
    // A select carries no new values. Only the parameter values are kept.
    EpQuery::DataValueSeq_var newValues = q->newValues();
    EXPECT_EQ(0u, newValues->length());
    EpUser::UserProfile_var user = q->user();
    EXPECT_TRUE(user->_is_equivalent(alice_.in()));

    // Exactly one entry is expected: the query made above. Its "types" argument names each
    // parameter value's discriminator, here the single CT_TYPE_DOUBLE.
    const auto created = journalOf(control_.in(), "queryManager", "createQuery");
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(wellsQuery, argument(created[0], "text"));
    EXPECT_EQ("CT_TYPE_DOUBLE", argument(created[0], "types"));
    EXPECT_EQ("alice", argument(created[0], "user"));
    // destroy ends the server-side query. The _var only releases the local reference.
    q->destroy();
}

TEST_F(QueryTest, OtherQueryFormsCarryTheirFlagsAndLockModes)
{
    // Each form gives the flags and lock mode its query must report. None has ORDER BY, so every
    // sort order must be empty.
    const struct {
        const char *text;
        EpQuery::QueryType type;
        bool isCount, isDistinct;
        EpQuery::LockMode lockMode;
    } forms[] = {
        {"SELECT DISTINCT name FROM Wells", EpQuery::QT_SELECT, false, true, EpQuery::LT_SHARED},
        {"SELECT COUNT(name) FROM Wells", EpQuery::QT_SELECT, true, false, EpQuery::LT_EXCLUSIVE},
        {updateQuery, EpQuery::QT_UPDATE, false, false, EpQuery::LT_WRITE},
    };
    for (const auto &form : forms) {
        // Labels any failure inside the loop with the query text, telling the three forms apart.
        SCOPED_TRACE(form.text);
        EpQuery::Query_var q = query(form.text);
        EXPECT_EQ(form.type, q->type());
        EXPECT_EQ(form.isCount, q->isCount());
        EXPECT_EQ(form.isDistinct, q->isDistinct());
        EXPECT_EQ(form.lockMode, q->theLockMode());
        EpQuery::SortOrderSeq_var order = q->orderByClause();
        EXPECT_EQ(0u, order->length());
        q->destroy();
    }
}

TEST_F(QueryTest, CreateQueryRefusesUnknownTextsAndWrongValueCounts)
{
    // Two values for a text that takes one. The reason text must give both counts.
    EpQuery::DataValueSeq two;
    two.length(2);
    const struct {
        const char *text;
        const EpQuery::DataValueSeq *values;
        const char *reason;
    } cases[] = {
        {"SELECT nothing FROM Nowhere", nullptr, "The query text is not understood."},
        {"", nullptr, "The query text is not understood."},
        {wellsQuery, nullptr, "The query takes 1 parameter values, not 0."},
        {wellsQuery, &two, "The query takes 1 parameter values, not 2."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // A null `values` means the query is created with an empty sequence. That is how the
            // one-parameter wells text gets its "not 0" refusal.
            EpQuery::Query_var q = query(c.text, c.values ? *c.values : EpQuery::DataValueSeq());
            ADD_FAILURE() << "the query was made";
            // Runs only if creation wrongly succeeded, so the unwanted query does not outlive the
            // test on the server.
            q->destroy();
        } catch (const EpQuery::InvalidQueryException &e) {
            EXPECT_STREQ(c.reason, e.reason.in());
        }
    }
}

// Runs the whole QueryTest setup for each ValueCase.
class QueryDataValueTest : public QueryTest, public testing::WithParamInterface<ValueCase> {};

// Sends one value of a single branch along four paths in turn: as a createQuery parameter, through
// setParameters, as a qualifier, and inside an echoed any. It then checks the discriminator the
// setParameters entry recorded.
TEST_P(QueryDataValueTest, RoundTripsAsParameterAndQualifier)
{
    const EpQuery::DataValue &value = GetParam().value;
    EpQuery::DataValueSeq values;
    values.length(1);
    // Assigning a union copies its active member and discriminator, so `values` holds its own copy
    // of the case's value.
    values[0] = value;

    EpQuery::Query_var q = query(allTypesQuery, values);
    EpQuery::DataValueSeq_var back = q->parameters();
    ASSERT_EQ(1u, back->length());
    EXPECT_TRUE(same(value, back[0])) << "after createQuery";

    // This is the only setParameters call in the test. createQuery above does not count, which is
    // why exactly one entry is expected below.
    q->setParameters(values);
    back = q->parameters();
    ASSERT_EQ(1u, back->length());
    EXPECT_TRUE(same(value, back[0])) << "after setParameters";

    EpQuery::QueryQualifierSeq qualifiers;
    qualifiers.length(1);
    qualifiers[0].name = "limit";
    qualifiers[0].value = value;
    q->qualifiers(qualifiers);
    EpQuery::QueryQualifierSeq_var kept = q->qualifiers();
    ASSERT_EQ(1u, kept->length());
    EXPECT_STREQ("limit", kept[0].name.in());
    EXPECT_TRUE(same(value, kept[0].value)) << "as a qualifier";

    CORBA::Any held;
    // Copying insertion: the any holds its own value, and the case's value stays with the test.
    held <<= value;
    CORBA::Any_var echoed = echo(held);
    const EpQuery::DataValue *out = nullptr;
    // Extraction to a const pointer leaves ownership with the any. `out` stays valid only while
    // `echoed` lives, which covers the comparison just after.
    ASSERT_TRUE(echoed.in() >>= out);
    EXPECT_TRUE(same(value, *out)) << "inside an any";

    // The servant saw the discriminator the client sent.
    const auto set = journalOf(control_.in(), "", "setParameters");
    ASSERT_EQ(1u, set.size());
    // The names follow the discriminator order, so indexing by _d() maps a case to its name. For
    // example, the Point case has index 4 and gives "CT_TYPE_POINT", and the null case has index
    // 14 and gives "CT_TYPE_NULL".
    const char *const names[] = {"CT_TYPE_BOOLEAN",    "CT_TYPE_DOUBLE",    "CT_TYPE_FLOAT",    "CT_TYPE_LONG",
                                 "CT_TYPE_POINT",      "CT_TYPE_STRING",    "CT_TYPE_ULONG",    "CT_TYPE_BOOLEAN_SEQ",
                                 "CT_TYPE_DOUBLE_SEQ", "CT_TYPE_FLOAT_SEQ", "CT_TYPE_LONG_SEQ", "CT_TYPE_POINT_SEQ",
                                 "CT_TYPE_STRING_SEQ", "CT_TYPE_ULONG_SEQ", "CT_TYPE_NULL"};
    EXPECT_EQ(names[value._d()], argument(set[0], "types"));
    q->destroy();
}

// valueCases() is called once at registration. Each element becomes one test named by caseName.
INSTANTIATE_TEST_SUITE_P(EveryBranch, QueryDataValueTest, testing::ValuesIn(valueCases()), caseName<ValueCase>);

TEST_F(QueryTest, SetQueryStringReplacesTextAndParametersOnTheSameQuery)
{
    EpQuery::Query_var q = wellsQueryFrom(10.0);
    // The new text takes no parameters, so the old double must not survive: the parameters below
    // must be empty.
    q->setQueryString("SELECT DISTINCT name FROM Wells", EpQuery::DataValueSeq());
    CORBA::String_var text = q->queryString();
    EXPECT_STREQ("SELECT DISTINCT name FROM Wells", text.in());
    EXPECT_TRUE(q->isDistinct());
    EpQuery::DataValueSeq_var parameters = q->parameters();
    EXPECT_EQ(0u, parameters->length());

    // A refused text leaves the query as it was.
    EXPECT_THROW(q->setQueryString("DROP TABLE Wells", EpQuery::DataValueSeq()), EpQuery::InvalidQueryException);
    // After the refusal, the text set just before must still be reported.
    text = q->queryString();
    EXPECT_STREQ("SELECT DISTINCT name FROM Wells", text.in());

    EpQuery::DataValueSeq one;
    one.length(1);
    one[0].longValue(1);
    try {
        q->setParameters(one);
        ADD_FAILURE() << "a value too many was taken";
    } catch (const EpQuery::InvalidQueryException &e) {
        // The counts come from the current text: it takes 0 values, and 1 was given.
        EXPECT_STREQ("The query takes 0 parameter values, not 1.", e.reason.in());
    }
    q->destroy();
}

TEST_F(QueryTest, WrittenAttributesAreKeptAndJournaled)
{
    EpQuery::Query_var q = wellsQueryFrom(0.0);
    EpCoordinateService::System_var map = object<EpCoordinateService::System>("mapSystem");
    // Setting an attribute records an entry under "_set_" plus the attribute name; those entries
    // are checked at the end.
    q->coordinateSystem(map.in());
    EpCoordinateService::System_var system = q->coordinateSystem();
    EXPECT_TRUE(system->_is_equivalent(map.in()));

    // An empty measurement system is sent as an empty sequence.
    q->measurementSystem(EpUnitOfMeasureService::UnitMeasureSeq());
    EpUnitOfMeasureService::UnitMeasureSeq_var measures = q->measurementSystem();
    EXPECT_EQ(0u, measures->length());

    // Two domains in order, so the recorded list can show both their order and the comma between
    // them.
    EpUnitOfMeasureService::UnitMeasureSeq two;
    two.length(2);
    two[0].measurementDomain = "length";
    two[0].measurementUnit = object<EpUnitOfMeasureService::Unit>("metre");
    two[1].measurementDomain = "time";
    two[1].measurementUnit = object<EpUnitOfMeasureService::Unit>("millisecond");
    q->measurementSystem(two);
    measures = q->measurementSystem();
    ASSERT_EQ(2u, measures->length());
    EXPECT_STREQ("time", measures[1].measurementDomain.in());
    EXPECT_TRUE(measures[1].measurementUnit->_is_equivalent(two[1].measurementUnit.in()));

    EpUnitOfMeasureService::UnitPreferences units;
    // Only the angle unit is set. The other preferences keep the nil reference a
    // default-constructed _var holds, so timeUnit must read back as nil.
    units.angleUnit = object<EpUnitOfMeasureService::Unit>("degree");
    q->units(units);
    EpUnitOfMeasureService::UnitPreferences_var kept = q->units();
    EXPECT_TRUE(kept->angleUnit->_is_equivalent(units.angleUnit.in()));
    EXPECT_TRUE(CORBA::is_nil(kept->timeUnit.in()));

    const auto systems = journalOf(control_.in(), "", "_set_coordinateSystem");
    ASSERT_EQ(1u, systems.size());
    EXPECT_EQ("mapSystem", argument(systems[0], "coordinateSystem"));
    const auto domains = journalOf(control_.in(), "", "_set_measurementSystem");
    ASSERT_EQ(2u, domains.size());
    // The first of the two measurement-system entries is the empty sequence, recorded as an empty
    // string. The second joins both domains with a comma.
    EXPECT_EQ("", argument(domains[0], "domains"));
    EXPECT_EQ("length,time", argument(domains[1], "domains"));
    q->destroy();
}

TEST_F(QueryTest, DestroyEndsTheQueryOnTheServer)
{
    EpQuery::Query_var q = wellsQueryFrom(0.0);
    const auto created = journalOf(control_.in(), "queryManager", "createQuery");
    ASSERT_EQ(1u, created.size());
    // The label the creation entry gave this query. The destroy entry must carry the same one,
    // which ties the two calls to one server object.
    const std::string label = argument(created[0], "query");

    q->destroy();
    const auto destroyed = journalOf(control_.in(), "", "destroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ(label, argument(destroyed[0], "query"));
    // OBJECT_NOT_EXIST is the standard system exception for a call on an object that no longer
    // exists. The result goes into a String_var so a wrongly returned string would still be freed.
    EXPECT_THROW(CORBA::String_var text = q->queryString(), CORBA::OBJECT_NOT_EXIST);
}

// ---- Data sources ----

TEST_F(QueryTest, ADataSourceListsItsTablesAndFindsThemByName)
{
    EpQuery::StringSeq_var names = source_->tableNames();
    // Order matters: the loop below pairs each name with the table at the same index and with the
    // served object of that position.
    EXPECT_TRUE(sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"Wells", "AllTypes", "Flaky"}), names.in()));
    EpQuery::TableSeq_var tables = source_->tables();
    ASSERT_EQ(3u, tables->length());
    const char *const objects[] = {"wellsTable", "allTypesTable", "flakyTable"};
    for (CORBA::ULong i = 0; i < 3; ++i) {
        EpQuery::Table_var served = object<EpQuery::Table>(objects[i]);
        EXPECT_TRUE(tables[i]->_is_equivalent(served.in())) << objects[i];
        // Looking each table up by its listed name must give the same object as the list and as
        // the named fixture object.
        EpQuery::Table_var byName = table(names[i]);
        EXPECT_TRUE(byName->_is_equivalent(served.in())) << objects[i];
    }

    EpServer::DataServer_var server = source_->server();
    EpServer::DataServer_var north = object<EpServer::DataServer>("northServer");
    EXPECT_TRUE(server->_is_equivalent(north.in()));

    EpQuery::StringSeq_var projects = source_->accessibleProjects(alice_.in());
    EXPECT_TRUE(sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"Troll", "Gullfaks"}), projects.in()));
    // accessibleProjects records the user it was asked for, by name.
    const auto asked = journalOf(control_.in(), "northSource", "accessibleProjects");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("alice", argument(asked[0], "user"));
}

TEST_F(QueryTest, AnUnknownTableIsRefusedWithBadArguments)
{
    // The table is held in a _var so that, if it were wrongly returned, it would be released
    // before the failure is reported.
    try {
        EpQuery::Table_var missing = table("Nope");
        ADD_FAILURE() << "a table was found";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("No table 'Nope' in this data source.", e.reason.in());
    }
}

TEST_F(QueryTest, GetServicesAnswersKnownServicesAndNamesTheMissingOnes)
{
    EpQuery::ServicePropertySeq wanted;
    // An empty property list with the query manager's repository id must return exactly that
    // manager.
    DosTypes::ObjectSeq_var services = source_->getServices(EpQuery::_tc_QueryManager->id(), wanted);
    ASSERT_EQ(1u, services->length());
    EXPECT_TRUE(services[0]->_is_equivalent(manager_.in()));

    wanted.length(2);
    wanted[0].name = "store";
    wanted[0].value = "north";
    wanted[1].name = "mode";
    // An empty value is sent on purpose. The exception must give back both properties in order,
    // the empty one included.
    wanted[1].value = "";
    try {
        services = source_->getServices("IDL:qvl.org/EpQuery/Nothing:1.0", wanted);
        ADD_FAILURE() << "a service was found";
    } catch (const EpQuery::ServiceNotFoundException &e) {
        EXPECT_STREQ("IDL:qvl.org/EpQuery/Nothing:1.0", e.serviceRepId.in());
        ASSERT_EQ(2u, e.properties.length());
        EXPECT_STREQ("store", e.properties[0].name.in());
        EXPECT_STREQ("north", e.properties[0].value.in());
        EXPECT_STREQ("mode", e.properties[1].name.in());
        EXPECT_STREQ("", e.properties[1].value.in());
    }
}

// ---- Tables and result sets ----

TEST_F(QueryTest, ATableDescribesItself)
{
    // Name, column names and types, owning source and metadata must all agree with the fixture
    // objects found elsewhere.
    EpQuery::Table_var wells = table("Wells");
    CORBA::String_var name = wells->name();
    EXPECT_STREQ("Wells", name.in());
    EpQuery::StringSeq_var columns = wells->columnNames();
    EXPECT_TRUE(sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"name", "depth"}), columns.in()));
    EpQuery::ColumnTypeSeq_var types = wells->columnTypes();
    ASSERT_EQ(2u, types->length());
    EXPECT_EQ(EpQuery::CT_TYPE_STRING, types[0]);
    EXPECT_EQ(EpQuery::CT_TYPE_DOUBLE, types[1]);
    EpQuery::DataSource_var source = wells->source();
    EXPECT_TRUE(source->_is_equivalent(source_.in()));
    EpQuery::TableMetadata_var metadata = wells->metadata();
    EpQuery::TableMetadata_var served = object<EpQuery::TableMetadata>("wellsMetadata");
    EXPECT_TRUE(metadata->_is_equivalent(served.in()));
}

TEST_F(QueryTest, AResultSetDeliversItsBatchesThenABatchOfNoRows)
{
    EpQuery::Query_var q = wellsQueryFrom(1000.0);
    EpQuery::StringSeq projects = sequenceOf<EpQuery::StringSeq, const char *>({"Troll", "Gullfaks"});
    // The projects are recorded joined with a comma; the check after reading the batches expects
    // them in the order given.
    EpQuery::ResultSet_var results = table("Wells")->execute(q.in(), projects);
    ASSERT_FALSE(CORBA::is_nil(results.in()));

    EXPECT_EQ(2u, results->numColumns());
    EpQuery::StringSeq_var names = results->columnNames();
    EXPECT_TRUE(sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"name", "depth"}), names.in()));
    EpQuery::ColumnTypeSeq_var types = results->columnTypes();
    ASSERT_EQ(2u, types->length());
    EXPECT_EQ(EpQuery::CT_TYPE_STRING, types[0]);
    EXPECT_EQ(EpQuery::CT_TYPE_DOUBLE, types[1]);
    // count() is the total over all batches: 2 in the first plus 1 in the second makes 3.
    EXPECT_EQ(3u, results->count());
    EpQuery::Query_var theQuery = results->theQuery();
    EXPECT_TRUE(theQuery->_is_equivalent(q.in()));

    CORBA::ULong rows = 0;
    // Every read passes 0 as the first argument, and the recorded requests all show start "0".
    // Each call still gives the next batch, so here the position moves on without that argument.
    EpQuery::ColumnValuesSeq_var batch = results->getData(0, rows);
    ASSERT_EQ(2u, rows);
    ASSERT_EQ(2u, batch->length());
    ASSERT_EQ(EpQuery::CT_TYPE_STRING, batch[0]._d());
    ASSERT_EQ(2u, batch[0].stringValues().length());
    EXPECT_STREQ("A-1", batch[0].stringValues()[0].in());
    EXPECT_STREQ("A-2", batch[0].stringValues()[1].in());
    ASSERT_EQ(EpQuery::CT_TYPE_DOUBLE, batch[1]._d());
    EXPECT_TRUE(
        sameSequence(sequenceOf<EpQuery::DoubleColumn, CORBA::Double>({1200.5, 1830.0}), batch[1].doubleValues()));

    // The second call gives the one remaining row. Only the first entry of each column is read,
    // since ASSERT above on the row count guards nothing here; the batch holds a single row.
    batch = results->getData(0, rows);
    ASSERT_EQ(1u, rows);
    EXPECT_STREQ("B-7", batch[0].stringValues()[0].in());
    EXPECT_EQ(2210.25, batch[1].doubleValues()[0]);

    // The end, and it stays the end; each column keeps its kind.
    for (int i = 0; i < 2; ++i) {
        rows = 99;
        batch = results->getData(0, rows);
        EXPECT_EQ(0u, rows);
        ASSERT_EQ(2u, batch->length());
        EXPECT_EQ(EpQuery::CT_TYPE_STRING, batch[0]._d());
        EXPECT_EQ(0u, batch[0].stringValues().length());
        EXPECT_EQ(EpQuery::CT_TYPE_DOUBLE, batch[1]._d());
        EXPECT_EQ(0u, batch[1].doubleValues().length());
    }

    const auto executed = journalOf(control_.in(), "wellsTable", "execute");
    ASSERT_EQ(1u, executed.size());
    EXPECT_EQ("Troll,Gullfaks", argument(executed[0], "projects"));
    EXPECT_EQ(wellsQuery, argument(executed[0], "text"));
    const std::string label = argument(executed[0], "resultSet");
    const auto fetched = journalOf(control_.in(), "", "getData");
    // Four reads in all: two batches and the two empty reads. Each was against this result set's
    // label.
    ASSERT_EQ(4u, fetched.size());
    for (const auto &request : fetched) {
        EXPECT_EQ(label, argument(request, "resultSet"));
        EXPECT_EQ("0", argument(request, "start"));
    }

    results->close();
    const auto closed = journalOf(control_.in(), "", "close");
    ASSERT_EQ(1u, closed.size());
    EXPECT_EQ(label, argument(closed[0], "resultSet"));
    // After close the result set is gone, so any further read must raise OBJECT_NOT_EXIST.
    EXPECT_THROW(results->getData(0, rows), CORBA::OBJECT_NOT_EXIST);
    q->destroy();
}

TEST_F(QueryTest, EveryColumnKindArrivesTypedIncludingTheNullColumn)
{
    EpQuery::Query_var q = query(allTypesQuery);
    EpQuery::ResultSet_var results = table("AllTypes")->execute(q.in(), EpQuery::StringSeq());
    EpQuery::ColumnTypeSeq_var types = results->columnTypes();
    // The AllTypes table has one column per kind. Column i must have the i-th type, so the null
    // type is last at index 14.
    ASSERT_EQ(15u, types->length());
    for (CORBA::ULong i = 0; i < 15; ++i)
        EXPECT_EQ(static_cast<EpQuery::ColumnType>(i), types[i]);

    CORBA::ULong rows = 0;
    EpQuery::ColumnValuesSeq_var batch = results->getData(0, rows);
    ASSERT_EQ(2u, rows);
    ASSERT_EQ(15u, batch->length());
    for (CORBA::ULong i = 0; i < 15; ++i)
        EXPECT_EQ(static_cast<EpQuery::ColumnType>(i), batch[i]._d()) << "column " << i;

    // A plain reference to the owned batch, so the checks below index into it directly.
    const EpQuery::ColumnValuesSeq &c = batch.in();
    EXPECT_TRUE(c[0].booleanValues()[0]);
    EXPECT_FALSE(c[0].booleanValues()[1]);
    EXPECT_EQ(1e300, c[1].doubleValues()[1]);
    EXPECT_EQ(-3.5f, c[2].floatValues()[1]);
    EXPECT_EQ(std::numeric_limits<CORBA::Long>::min(), c[3].longValues()[0]);
    EXPECT_EQ(std::numeric_limits<CORBA::Long>::max(), c[3].longValues()[1]);
    EXPECT_TRUE(samePoint(point(-4.5, 0.0, 6.25), c[4].pointValues()[1]));
    EXPECT_STREQ("\xc3\x86r\xc3\xb8y", c[5].stringValues()[1].in());
    EXPECT_EQ(std::numeric_limits<CORBA::ULong>::max(), c[6].ulongValues()[1]);
    EXPECT_EQ(1u, c[7].booleanSeqValues()[0].length());
    EXPECT_EQ(0u, c[7].booleanSeqValues()[1].length());
    EXPECT_TRUE(sameSequence(sequenceOf<EpQuery::DoubleSeq, CORBA::Double>({1.0, 2.0}), c[8].doubleSeqValues()[0]));
    EXPECT_EQ(2.5f, c[9].floatSeqValues()[1][1]);
    EXPECT_EQ(-1, c[10].longSeqValues()[0][1]);
    EXPECT_TRUE(samePoint(point(1, 1, 1), c[11].pointSeqValues()[0][1]));
    EXPECT_STREQ("z", c[12].stringSeqValues()[1][0].in());
    EXPECT_EQ(4u, c[13].ulongSeqValues()[1][0]);

    // The next read ends the data. Every column, the null one included, keeps its kind and has
    // zero rows.
    batch = results->getData(0, rows);
    EXPECT_EQ(0u, rows);
    ASSERT_EQ(15u, batch->length());
    for (CORBA::ULong i = 0; i < 15; ++i) {
        EXPECT_EQ(static_cast<EpQuery::ColumnType>(i), batch[i]._d()) << "column " << i;
        EXPECT_EQ(0u, rowsOf(batch[i])) << "column " << i;
    }
    results->close();
    q->destroy();
}

TEST_F(QueryTest, AFailingBatchArrivesAsQueryProcessingException)
{
    EpQuery::Query_var q = query(allTypesQuery);
    // The Flaky table's first batch has one row, the second read fails, and a later read still
    // works.
    EpQuery::ResultSet_var results = table("Flaky")->execute(q.in(), EpQuery::StringSeq());
    CORBA::ULong rows = 0;
    EpQuery::ColumnValuesSeq_var batch = results->getData(0, rows);
    EXPECT_EQ(1u, rows);
    try {
        batch = results->getData(0, rows);
        ADD_FAILURE() << "the failing batch was delivered";
    } catch (const EpQuery::QueryProcessingException &e) {
        EXPECT_STREQ("The data store closed the cursor.", e.reason.in());
    }
    // A failed batch does not close the result set. The next read gives the usual empty end, and
    // close still has to be called.
    batch = results->getData(0, rows);
    EXPECT_EQ(0u, rows);
    results->close();
    q->destroy();
}

TEST_F(QueryTest, ExecuteRefusesUnsupportedQueriesAndUnknownOnes)
{
    // An update is a valid query that a table cannot run, hence UnsupportedQueryException and not
    // InvalidQueryException.
    EpQuery::Query_var update = query(updateQuery);
    try {
        EpQuery::ResultSet_var results = table("Wells")->execute(update.in(), EpQuery::StringSeq());
        ADD_FAILURE() << "the update was executed";
        results->close();
    } catch (const EpQuery::UnsupportedQueryException &e) {
        EXPECT_STREQ("Table 'Wells' cannot answer this query.", e.reason.in());
    }
    update->destroy();

    try {
        // A nil query reference is refused as not belonging to this server, with
        // QueryProcessingException.
        EpQuery::ResultSet_var results = table("Wells")->execute(EpQuery::Query::_nil(), EpQuery::StringSeq());
        ADD_FAILURE() << "a nil query was executed";
        results->close();
    } catch (const EpQuery::QueryProcessingException &e) {
        EXPECT_STREQ("The query is not one of this server's.", e.reason.in());
    }
    // Refused requests leave nothing behind to close.
    EXPECT_EQ(0u, requests("", "close"));
}

TEST_F(QueryTest, MergeResultSetsJoinsWhatIsLeftOfEachInOrder)
{
    EpQuery::Query_var q = query("SELECT DISTINCT name FROM Wells");
    EpQuery::Table_var wells = table("Wells");
    // Two result sets over the same three rows. Only `first` is read from before the merge.
    EpQuery::ResultSet_var first = wells->execute(q.in(), EpQuery::StringSeq());
    EpQuery::ResultSet_var second = wells->execute(q.in(), EpQuery::StringSeq());
    CORBA::ULong rows = 0;
    EpQuery::ColumnValuesSeq_var read = first->getData(0, rows);
    // Reading the first batch of `first` leaves 1 of its 3 rows.
    ASSERT_EQ(2u, rows);

    EpQuery::ResultSetSeq parts;
    parts.length(2);
    // Each element of the sequence takes over the reference assigned to it, while `first` and
    // `second` keep their own, so both are duplicated.
    parts[0] = EpQuery::ResultSet::_duplicate(first.in());
    parts[1] = EpQuery::ResultSet::_duplicate(second.in());
    EpQuery::ResultSet_var merged = manager_->mergeResultSets(q.in(), parts);
    // count() is the total of both parts, 3 + 3 = 6, although 2 rows of `first` were already read.
    EXPECT_EQ(6u, merged->count());
    EXPECT_EQ(2u, merged->numColumns());
    // What is left, in part order: the 1 remaining row of `first`, then the 2-row and 1-row
    // batches of `second`, then the end.
    EXPECT_EQ((std::vector<CORBA::ULong>{1, 2, 1, 0}), drain(merged.in()));
    // The parts are untouched by the merge.
    EXPECT_EQ((std::vector<CORBA::ULong>{1, 0}), drain(first.in()));

    const auto merges = journalOf(control_.in(), "queryManager", "mergeResultSets");
    ASSERT_EQ(1u, merges.size());
    EXPECT_EQ("2", argument(merges[0], "resultSets"));
    merged->close();
    first->close();
    second->close();
    // Three closes are recorded: the merged set and both parts.
    EXPECT_EQ(3u, requests("", "close"));
    q->destroy();
}

TEST_F(QueryTest, MergeResultSetsRefusesNothingToMergeAndForeignParts)
{
    EpQuery::Query_var q = query("SELECT DISTINCT name FROM Wells");
    try {
        EpQuery::ResultSet_var merged = manager_->mergeResultSets(q.in(), EpQuery::ResultSetSeq());
        ADD_FAILURE() << "nothing was merged";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("There are no result sets to merge.", e.reason.in());
    }
    EpQuery::ResultSetSeq parts;
    // One element that is never assigned is a nil reference, and it is refused as not one of this
    // server's.
    parts.length(1);
    try {
        EpQuery::ResultSet_var merged = manager_->mergeResultSets(q.in(), parts);
        ADD_FAILURE() << "a nil result set was merged";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("A result set to merge is not one of this server's.", e.reason.in());
    }
    q->destroy();
}

// ---- Metadata ----

TEST_F(QueryTest, MetadataDescribesTheColumnsWithEveryKindOfConstraint)
{
    EpQuery::TableMetadata_var metadata = object<EpQuery::TableMetadata>("wellsMetadata");
    CORBA::String_var name = metadata->tableName();
    EXPECT_STREQ("Wells", name.in());
    EXPECT_FALSE(metadata->canInsert());
    EXPECT_TRUE(metadata->canUpdate());
    EXPECT_FALSE(metadata->canDelete());
    EXPECT_TRUE(metadata->canLock());

    // The name column carries one constraint of each of the nine kinds, in the order of the
    // union's branches. depth, checked below, carries none.
    EpQuery::ColumnDescriptorSeq_var columns = metadata->columnDescriptors();
    ASSERT_EQ(2u, columns->length());
    const EpQuery::ColumnDescriptor &column = columns[0];
    EXPECT_STREQ("name", column.columnName.in());
    EXPECT_EQ(EpQuery::CT_TYPE_STRING, column.colType);
    EXPECT_TRUE(column.requiredForInsert);
    EXPECT_FALSE(column.isReadOnly);
    EXPECT_FALSE(column.storeManaged);
    const EpQuery::ConstraintSeq &rules = column.constraints;
    ASSERT_EQ(9u, rules.length());
    EXPECT_EQ(EpQuery::CT_STRING_MIN_LENGTH, rules[0]._d());
    EXPECT_EQ(1u, rules[0].minLength());
    EXPECT_EQ(EpQuery::CT_STRING_MAX_LENGTH, rules[1]._d());
    EXPECT_EQ(40u, rules[1].maxLength());
    EXPECT_EQ(EpQuery::CT_STRING_PATTERN, rules[2]._d());
    EXPECT_STREQ("[A-Z]-[0-9]+", rules[2].pattern().pattern.in());
    EXPECT_STREQ("Letter, dash, number", rules[2].pattern().description.in());
    EXPECT_EQ(EpQuery::CT_STRING_LIST, rules[3]._d());
    EXPECT_TRUE(
        sameStrings(sequenceOf<DosTypes::StringSeq, const char *>({"A-1", "A-2", "B-7"}), rules[3].stringList()));
    EXPECT_EQ(EpQuery::CT_DATE_STRING, rules[4]._d());
    EXPECT_EQ(2, rules[4].dateString());
    EXPECT_EQ(EpQuery::CT_SEQUENCE_LENGTH, rules[5]._d());
    EXPECT_EQ(0, rules[5].sequenceLength().min);
    EXPECT_EQ(3, rules[5].sequenceLength().max);
    EXPECT_EQ(EpQuery::CT_INTEGER_RANGE, rules[6]._d());
    EXPECT_EQ(-5, rules[6].integerLimits().min);
    EXPECT_EQ(5, rules[6].integerLimits().max);
    EXPECT_EQ(EpQuery::CT_REAL_RANGE, rules[7]._d());
    EXPECT_EQ(-0.5, rules[7].realLimits().min);
    EXPECT_EQ(12000.75, rules[7].realLimits().max);
    EXPECT_EQ(EpQuery::CT_RVS, rules[8]._d());
    EXPECT_STREQ("Quorvel", rules[8].rvs().qvlAuthority.in());
    EXPECT_STREQ("WellboreStatus", rules[8].rvs().qvlSetName.in());
    EXPECT_STREQ("GeoStore", rules[8].rvs().storeAuthority.in());
    EXPECT_STREQ("WELL_STATUS", rules[8].rvs().storeSetName.in());

    // The descriptor found by name is read-only and managed by the store, unlike the name column.
    EpQuery::ColumnDescriptor_var depth = metadata->getColumnDescriptor("depth");
    EXPECT_EQ(EpQuery::CT_TYPE_DOUBLE, depth->colType);
    EXPECT_TRUE(depth->isReadOnly);
    EXPECT_TRUE(depth->storeManaged);
    EXPECT_EQ(0u, depth->constraints.length());

    try {
        EpQuery::ColumnDescriptor_var missing = metadata->getColumnDescriptor("porosity");
        ADD_FAILURE() << "a column was described";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ("No column 'porosity' in table 'Wells'.", e.reason.in());
    }
}

// ---- Values inside anys ----

TEST_F(QueryTest, ColumnValuesOfEveryKindRoundTripInsideAnAny)
{
    // Every column kind, the null one included, is put into an any, echoed, and extracted again.
    for (const EpQuery::ColumnValues &column : columnCases()) {
        // Labels each failure with the column's discriminator.
        SCOPED_TRACE(column._d());
        CORBA::Any held;
        held <<= column;
        CORBA::Any_var back = echo(held);
        const EpQuery::ColumnValues *out = nullptr;
        // ASSERT stops the whole test at the first column that does not extract, before `out`
        // would be read as null.
        ASSERT_TRUE(back.in() >>= out);
        EXPECT_TRUE(same(column, *out));
        // No other union reads it.
        const EpQuery::DataValue *value = nullptr;
        // Extraction checks the any's type code, which names ColumnValues, so extracting as the
        // other union must fail even though both have the same discriminator type.
        EXPECT_FALSE(back.in() >>= value);
    }
}

TEST_F(QueryTest, ConstraintsOfEveryKindRoundTripInsideAnAny)
{
    EpQuery::TableMetadata_var metadata = object<EpQuery::TableMetadata>("wellsMetadata");
    EpQuery::ColumnDescriptor_var column = metadata->getColumnDescriptor("name");
    CORBA::Any held;
    // The whole constraint sequence travels as one any value.
    held <<= column->constraints;
    CORBA::Any_var back = echo(held);
    const EpQuery::ConstraintSeq *out = nullptr;
    ASSERT_TRUE(back.in() >>= out);
    ASSERT_EQ(9u, out->length());
    for (CORBA::ULong i = 0; i < 9; ++i)
        EXPECT_EQ(column->constraints[i]._d(), (*out)[i]._d());
    EXPECT_EQ(2, (*out)[4].dateString());
    EXPECT_STREQ("B-7", (*out)[3].stringList()[2].in());
    EXPECT_STREQ("WELL_STATUS", (*out)[8].rvs().storeSetName.in());
}

TEST_F(QueryTest, AQueryTypeRoundTripsInsideAnAnyAndNothingElseReadsAsOne)
{
    // The six query types, taken as the enum's first six values.
    for (CORBA::ULong i = 0; i < 6; ++i) {
        const auto type = static_cast<EpQuery::QueryType>(i);
        CORBA::Any held;
        held <<= type;
        CORBA::Any_var back = echo(held);
        // `out` starts at a value other than the one expected: QT_UNLOCK, or QT_SELECT when
        // QT_UNLOCK is the one sent. Equality afterwards therefore proves the extraction wrote it.
        EpQuery::QueryType out = EpQuery::QT_UNLOCK;
        if (type == EpQuery::QT_UNLOCK)
            out = EpQuery::QT_SELECT;
        ASSERT_TRUE(back.in() >>= out);
        EXPECT_EQ(type, out);
    }

    CORBA::Any lockMode;
    lockMode <<= EpQuery::LT_WRITE;
    CORBA::Any number;
    number <<= CORBA::ULong(2);
    // A lock mode and a ULong both hold plain numbers, but their type codes differ from
    // QueryType's, so extraction must fail and leave `out` at QT_LOCK.
    for (const CORBA::Any *other : {&lockMode, &number}) {
        CORBA::Any_var back = echo(*other);
        EpQuery::QueryType out = EpQuery::QT_LOCK;
        EXPECT_FALSE(back.in() >>= out);
        EXPECT_EQ(EpQuery::QT_LOCK, out);
    }
}

TEST_F(QueryTest, MouseButtonsRoundTripInsideAnAny)
{
    EpEventService::MouseButtonPressed buttons;
    buttons.isButton1 = true;
    buttons.isButton2 = false;
    buttons.isButton3 = true;
    buttons.isControlDown = false;
    buttons.isShiftDown = true;
    // Each flag is set to the opposite of its neighbour, so a swapped or shifted field would show
    // after the echo.
    CORBA::Any held;
    held <<= buttons;
    CORBA::Any_var back = echo(held);
    const EpEventService::MouseButtonPressed *out = nullptr;
    ASSERT_TRUE(back.in() >>= out);
    EXPECT_TRUE(out->isButton1);
    EXPECT_FALSE(out->isButton2);
    EXPECT_TRUE(out->isButton3);
    EXPECT_FALSE(out->isControlDown);
    EXPECT_TRUE(out->isShiftDown);

    // A default-constructed any holds no value, so extracting the struct from it must fail.
    CORBA::Any_var other = echo(CORBA::Any());
    EXPECT_FALSE(other.in() >>= out);
}

// ---- Exceptions injected into the module's operations ----

const ExceptionCase injectedCases[] = {
    {"CreateQueryInvalid", "queryManager", "createQuery", holding([] { return EpQuery::InvalidQueryException("bad"); }),
     [] {
         // An empty value sequence and a nil user are enough here. The outcome checked is the
         // exception, which the expectation tells apart by its reason "bad".
         EpQuery::Query_var q = served<EpQuery::QueryManager>("queryManager")
                                    ->createQuery(wellsQuery, EpQuery::DataValueSeq(), EpUser::UserProfile::_nil());
     },
     is<EpQuery::InvalidQueryException>(
         [](const EpQuery::InvalidQueryException &e) { EXPECT_STREQ("bad", e.reason.in()); })},
    {"ExecuteUnsupportedListedFirst", "wellsTable", "execute",
     holding([] { return EpQuery::UnsupportedQueryException("no joins"); }),
     [] {
         // Without an injected exception this nil query is refused with the
         // QueryProcessingException shown earlier. The reason text checked in the expectation is
         // what tells the injected exception apart.
         EpQuery::ResultSet_var r =
             served<EpQuery::Table>("wellsTable")->execute(EpQuery::Query::_nil(), EpQuery::StringSeq());
     },
     is<EpQuery::UnsupportedQueryException>(
         [](const EpQuery::UnsupportedQueryException &e) { EXPECT_STREQ("no joins", e.reason.in()); })},
    {"ExecuteProcessingListedSecond", "wellsTable", "execute",
     holding([] { return EpQuery::QueryProcessingException("disk full"); }),
     [] {
         // The same call and operation as the case before, with the other declared exception.
         // "disk full" separates it from the usual nil-query refusal.
         EpQuery::ResultSet_var r =
             served<EpQuery::Table>("wellsTable")->execute(EpQuery::Query::_nil(), EpQuery::StringSeq());
     },
     is<EpQuery::QueryProcessingException>(
         [](const EpQuery::QueryProcessingException &e) { EXPECT_STREQ("disk full", e.reason.in()); })},
    {"ServiceNotFoundWithProperties", "northSource", "getServices", holding([] {
         // One property is given so the check can tell the exception's list apart from the empty
         // list the call itself sends.
         EpQuery::ServicePropertySeq properties;
         properties.length(1);
         properties[0].name = "n";
         properties[0].value = "v";
         return EpQuery::ServiceNotFoundException("IDL:x:1.0", properties);
     }),
     [] {
         // This call's own arguments match the injected repository id. Only the property list
         // shows the exception came from the injection.
         DosTypes::ObjectSeq_var s =
             served<EpQuery::DataSource>("northSource")->getServices("IDL:x:1.0", EpQuery::ServicePropertySeq());
     },
     is<EpQuery::ServiceNotFoundException>([](const EpQuery::ServiceNotFoundException &e) {
         EXPECT_STREQ("IDL:x:1.0", e.serviceRepId.in());
         ASSERT_EQ(1u, e.properties.length());
         EXPECT_STREQ("v", e.properties[0].value.in());
     })},
    {"MergeBadArguments", "queryManager", "mergeResultSets",
     holding([] { return EpTypes::BadArgumentsException("mixed"); }),
     [] {
         // An empty sequence would normally be refused with "There are no result sets to merge.";
         // the reason "mixed" shows the injected exception arrived instead.
         EpQuery::ResultSet_var r = served<EpQuery::QueryManager>("queryManager")
                                        ->mergeResultSets(EpQuery::Query::_nil(), EpQuery::ResultSetSeq());
     },
     is<EpTypes::BadArgumentsException>(
         [](const EpTypes::BadArgumentsException &e) { EXPECT_STREQ("mixed", e.reason.in()); })},
    // Not declared by the operation.
    {"CreateQueryProcessingUndeclared", "queryManager", "createQuery",
     holding([] { return EpQuery::QueryProcessingException("x"); }),
     [] {
         // createQuery does not declare QueryProcessingException. When a servant raises an
         // undeclared user exception, a CORBA client receives the system exception UNKNOWN, which
         // is what the expectation requires.
         EpQuery::Query_var q = served<EpQuery::QueryManager>("queryManager")
                                    ->createQuery(wellsQuery, EpQuery::DataValueSeq(), EpUser::UserProfile::_nil());
     },
     is<CORBA::UNKNOWN>()},
    {"ExecuteBadArgumentsUndeclared", "wellsTable", "execute",
     holding([] { return EpTypes::BadArgumentsException("x"); }),
     [] {
         // execute does not declare BadArgumentsException, so it too must arrive as UNKNOWN.
         EpQuery::ResultSet_var r =
             served<EpQuery::Table>("wellsTable")->execute(EpQuery::Query::_nil(), EpQuery::StringSeq());
     },
     is<CORBA::UNKNOWN>()},
    {"GetTableInvalidQueryUndeclared", "northSource", "getTable",
     holding([] { return EpQuery::InvalidQueryException("x"); }),
     [] { EpQuery::Table_var t = served<EpQuery::DataSource>("northSource")->getTable("Wells"); },
     is<CORBA::UNKNOWN>()},
    {"AttributeReadUndeclared", "northSource", "_get_tableNames",
     holding([] { return EpTypes::BadArgumentsException("x"); }),
     [] { EpQuery::StringSeq_var n = served<EpQuery::DataSource>("northSource")->tableNames(); }, is<CORBA::UNKNOWN>()},
    {"MetadataUnsupportedUndeclared", "wellsMetadata", "getColumnDescriptor",
     holding([] { return EpQuery::UnsupportedQueryException("x"); }),
     [] {
         // getColumnDescriptor does not declare UnsupportedQueryException, so the client must see
         // UNKNOWN.
         EpQuery::ColumnDescriptor_var d = served<EpQuery::TableMetadata>("wellsMetadata")->getColumnDescriptor("name");
     },
     is<CORBA::UNKNOWN>()},
};

// The template's default arguments are used, and the test's parameter is one entry of
// injectedCases.
class InjectedQueryTest : public ExceptionCaseTest<> {};

TEST_P(InjectedQueryTest, ArrivesAsDeclared)
{
    expectArrival();
}

// One test per entry of injectedCases, each named by caseName.
INSTANTIATE_TEST_SUITE_P(Injected, InjectedQueryTest, testing::ValuesIn(injectedCases), caseName<ExceptionCase>);

} // namespace query_test
} // namespace
} // namespace qvl_idl_test
