// Attribute queries: the query manager, the queries it makes, data
// sources, tables, table metadata and the result sets that tables hand out.
//
// Kind "QueryManager": an EpQuery::QueryManager.
//   queries: [ { "text", "tableName", "selectColumns": [...], "type"
//                ("QT_SELECT"...), "isCount", "isDistinct", "whereClause",
//                "orderBy": [ { "columnName", "ascending" } ], "lockMode"
//                ("LT_SHARED"...), "parameters": how many values the text
//                takes (missing: any number) } ]
//   createQuery knows these texts only; any other is an InvalidQuery.
//
// Kind "DataSource": an EpQuery::DataSource.
//   server: a data server; tables: [ { "name", "object" } ];
//   accessibleProjects: [...]; services: [ { "repositoryId", "objects" } ]
//
// Kind "Table": an EpQuery::Table.
//   tableName, source, metadata; columns: [ { "name", "type" } ];
//   batches: the rows execute answers, batch by batch (see below);
//   count: what the result set reports (missing: the rows of the batches);
//   unsupported: [ query texts that execute refuses as unsupported ]
//
// Kind "TableMetadata": an EpQuery::TableMetadata.
//   tableName, canInsert, canUpdate, canDelete, canLock;
//   columns: [ { "columnName", "colType", "requiredForInsert",
//                "isReadOnly", "storeManaged", "constraints": [...] } ]
//   A constraint: { "type": "CT_STRING_MIN_LENGTH" | "CT_STRING_MAX_LENGTH"
//   | "CT_DATE_STRING", "value": n }, { "type": "CT_STRING_PATTERN",
//   "pattern", "description" }, { "type": "CT_STRING_LIST", "values" },
//   { "type": "CT_SEQUENCE_LENGTH" | "CT_INTEGER_RANGE" | "CT_REAL_RANGE",
//   "min", "max" }, { "type": "CT_RVS", "qvlAuthority", "qvlSetName",
//   "storeAuthority", "storeSetName" }.
//
// A batch is an array with one array of values per column (JSON booleans,
// numbers, strings, [x, y, z] points, or arrays of these for the sequence
// kinds; null for a column of CT_TYPE_NULL), or { "columns": [...],
// "rows": n } where no column says how many rows there are, or
// { "error": reason }, which getData raises as QueryProcessingException.
// A batch object may add "reportRows": n, the row count getData reports
// whatever values the batch holds (a server that miscounts).
// After the scripted batches every getData answers 0 rows.
//
// Queries and result sets are unnamed objects (ServantSupport.h) from their
// creation until destroy or close: the journal shows them under an empty
// target, with the argument "query" or "resultSet" giving their label
// ("<manager>/query/<n>", "<table>/resultSet/<n>"), which the request that
// made them records too.
#include "ServantSupport.h"

#include <EpQueryDefaults.hh>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

// ---- Fixture values ----

// An enumerator by its IDL name.
template <class Enum, std::size_t N>
Enum enumerator(const FixtureContext &context, const Json &entry, const char *field, const char *const (&names)[N],
                Enum fallback)
{
    // Matches the field's text against `names` and casts the matching index to Enum, so each name
    // array must list its enumerators in the enum's own order. An empty text returns `fallback`,
    // and a name found nowhere is reported against the entry. For example, "QT_UPDATE" is at index
    // 3 of queryTypeNames and yields value 3.
    const std::string name = context.text(entry, field);
    if (name.empty())
        return fallback;
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return static_cast<Enum>(i);
    }
    context.fail(entry, std::string("'") + field + "' has no enumerator '" + name + "'");
}

// A field holding an enumerator by its IDL name; missing, null or empty,
// it leaves the member as it is.
template <class Values, class Enum, std::size_t N>
Field<Values> enumeratorField(const char *name, Enum Values::*member, const char *const (&names)[N])
{
    // The member's current value is passed as the fallback, so a missing name keeps the struct's
    // default, such as QT_SELECT or LT_SHARED. `names` is captured by reference, which holds
    // because the name arrays below are namespace-level arrays that live for the whole program.
    return Field<Values>(
        [name, member, &names](const Json &, const Json &holder, FixtureContext &context, Values &values) {
            values.*member = enumerator(context, holder, name, names, values.*member);
        },
        [](const Values &) { return true; });
}

// Fifteen names indexed by ColumnType value. Error messages and typesOf look names up by that
// value, which is why typesOf accepts only indexes below 15.
const char *const columnTypeNames[] = {
    "CT_TYPE_BOOLEAN",  "CT_TYPE_DOUBLE",    "CT_TYPE_FLOAT",       "CT_TYPE_LONG",       "CT_TYPE_POINT",
    "CT_TYPE_STRING",   "CT_TYPE_ULONG",     "CT_TYPE_BOOLEAN_SEQ", "CT_TYPE_DOUBLE_SEQ", "CT_TYPE_FLOAT_SEQ",
    "CT_TYPE_LONG_SEQ", "CT_TYPE_POINT_SEQ", "CT_TYPE_STRING_SEQ",  "CT_TYPE_ULONG_SEQ",  "CT_TYPE_NULL"};
// Indexed by QueryType value through enumerator.
const char *const queryTypeNames[] = {"QT_SELECT", "QT_INSERT", "QT_UPDATE", "QT_DELETE", "QT_LOCK", "QT_UNLOCK"};
// Indexed by LockMode value through enumerator.
const char *const lockModeNames[] = {"LT_SHARED", "LT_WRITE", "LT_EXCLUSIVE"};
// Indexed by ConstraintType value through enumerator; readConstraint switches on the result.
const char *const constraintTypeNames[] = {"CT_STRING_MIN_LENGTH", "CT_STRING_MAX_LENGTH", "CT_STRING_PATTERN",
                                           "CT_STRING_LIST",       "CT_DATE_STRING",       "CT_SEQUENCE_LENGTH",
                                           "CT_INTEGER_RANGE",     "CT_REAL_RANGE",        "CT_RVS"};

// ---- Column values ----

class ColumnReader {
public:
    // Turns the JSON values of one table entry into CORBA columns. It keeps references, so it must
    // not outlive the context and entry it was made with. Every failure is reported against the
    // whole table entry, not against the batch.
    ColumnReader(const FixtureContext &context, const Json &entry) : context_(context), entry_(entry) {}

    // One column of a batch; `rows` is its length (unchanged for a null one).
    EpQuery::ColumnValues column(EpQuery::ColumnType type, const Json &values, std::size_t &rows) const
    {
        // The column type picks which union branch is filled and which reader parses each value.
        // `rows` is written only for typed columns, so the caller can seed it and read back the
        // row count of this column.
        EpQuery::ColumnValues column;
        if (type == EpQuery::CT_TYPE_NULL) {
            if (!values.is_null())
                fail("a column of CT_TYPE_NULL holds null");
            // A null column carries no values, so the union is set to its default branch. `rows`
            // is left as the caller seeded it.
            column._default();
            return column;
        }
        if (!values.is_array())
            fail(std::string("a column of ") + columnTypeNames[type] + " must be an array");
        // The row count is the JSON array's size. For example, [1, 2, 3] in a CT_TYPE_LONG column
        // gives 3.
        rows = values.size();
        switch (type) {
        case EpQuery::CT_TYPE_BOOLEAN:
            column.booleanValues(rowsOf<EpQuery::BooleanColumn>(values, &ColumnReader::boolean));
            break;
        case EpQuery::CT_TYPE_DOUBLE:
            column.doubleValues(rowsOf<EpQuery::DoubleColumn>(values, &ColumnReader::real));
            break;
        case EpQuery::CT_TYPE_FLOAT:
            column.floatValues(rowsOf<EpQuery::FloatColumn>(values, &ColumnReader::single));
            break;
        case EpQuery::CT_TYPE_LONG:
            column.longValues(rowsOf<EpQuery::LongColumn>(values, &ColumnReader::longValue));
            break;
        case EpQuery::CT_TYPE_POINT:
            column.pointValues(rowsOf<EpQuery::PointColumn>(values, &ColumnReader::point));
            break;
        case EpQuery::CT_TYPE_STRING:
            column.stringValues(rowsOf<EpQuery::StringColumn>(values, &ColumnReader::text));
            break;
        case EpQuery::CT_TYPE_ULONG:
            column.ulongValues(rowsOf<EpQuery::ULongColumn>(values, &ColumnReader::ulongValue));
            break;
        case EpQuery::CT_TYPE_BOOLEAN_SEQ:
            column.booleanSeqValues(sequencesOf<EpQuery::BooleanSeqColumn>(values, &ColumnReader::boolean));
            break;
        case EpQuery::CT_TYPE_DOUBLE_SEQ:
            column.doubleSeqValues(sequencesOf<EpQuery::DoubleSeqColumn>(values, &ColumnReader::real));
            break;
        case EpQuery::CT_TYPE_FLOAT_SEQ:
            column.floatSeqValues(sequencesOf<EpQuery::FloatSeqColumn>(values, &ColumnReader::single));
            break;
        case EpQuery::CT_TYPE_LONG_SEQ:
            column.longSeqValues(sequencesOf<EpQuery::LongSeqColumn>(values, &ColumnReader::longValue));
            break;
        case EpQuery::CT_TYPE_POINT_SEQ:
            column.pointSeqValues(sequencesOf<EpQuery::PointSeqColumn>(values, &ColumnReader::point));
            break;
        case EpQuery::CT_TYPE_STRING_SEQ:
            column.stringSeqValues(sequencesOf<EpQuery::StringSeqColumn>(values, &ColumnReader::text));
            break;
        case EpQuery::CT_TYPE_ULONG_SEQ:
            column.ulongSeqValues(sequencesOf<EpQuery::ULongSeqColumn>(values, &ColumnReader::ulongValue));
            break;
        // Reached only by a type value outside the fourteen cases and CT_TYPE_NULL, which
        // enumerator cannot produce from columnTypeNames.
        default:
            fail("unknown column type");
        }
        return column;
    }

private:
    // Marked [[noreturn]], so the value readers below can go straight on to `get` after a failed
    // check.
    [[noreturn]] void fail(const std::string &what) const { context_.fail(entry_, what); }

    // A pointer to one of the const value readers below, which parse a single JSON value.
    template <class Value>
    using Read = Value (ColumnReader::*)(const Json &) const;

    // A column whose rows are values, each read by `read`.
    template <class Column, class Value>
    Column rowsOf(const Json &values, Read<Value> read) const
    {
        // A bounded constructor reserves space, but the sequence's length stays zero, so length(n)
        // must follow before elements can be indexed.
        const auto n = static_cast<CORBA::ULong>(values.size());
        Column column(n);
        column.length(n);
        for (CORBA::ULong i = 0; i < n; ++i)
            column[i] = (this->*read)(values[i]);
        return column;
    }

    // A column whose rows are sequences of values, each read by `read`.
    template <class Column, class Value>
    Column sequencesOf(const Json &values, Read<Value> read) const
    {
        // Every row must itself be an array, and each row gets its own length. For example,
        // [[true, false], []] gives two rows of lengths 2 and 0.
        const auto n = static_cast<CORBA::ULong>(values.size());
        Column column(n);
        column.length(n);
        for (CORBA::ULong i = 0; i < n; ++i) {
            if (!values[i].is_array())
                fail("a row of a sequence column must be an array");
            column[i].length(static_cast<CORBA::ULong>(values[i].size()));
            for (CORBA::ULong j = 0; j < column[i].length(); ++j)
                column[i][j] = (this->*read)(values[i][j]);
        }
        return column;
    }

    CORBA::Boolean boolean(const Json &value) const
    {
        // Only JSON true or false is accepted; 0 and 1 are refused.
        if (!value.is_boolean())
            fail("a boolean value must be true or false");
        return value.get<bool>();
    }
    CORBA::Double real(const Json &value) const
    {
        // is_number accepts integers too, so 3 reads as 3.0.
        if (!value.is_number())
            fail("a real value must be a number");
        return value.get<double>();
    }
    CORBA::Float single(const Json &value) const
    {
        // A finite double whose magnitude exceeds the largest float is refused. For example, 1e39
        // fails, while 1e38 narrows to a float. Non-finite values pass through the cast unchanged.
        const double v = real(value);
        if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
            fail("a float value is out of range");
        return static_cast<CORBA::Float>(v);
    }
    CORBA::Long longValue(const Json &value) const
    {
        // The unsigned test comes first so that a large unsigned value is refused before get<long
        // long> could misread it. For example, 3000000000 fails on the second test, -5 passes, and
        // 2.0 fails because it is not an integer.
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() && value.get<unsigned long long>() > 2147483647ull) ||
            value.get<long long>() < -2147483648ll || value.get<long long>() > 2147483647ll)
            fail("a long value must be an integer from -2147483648 to 2147483647");
        return static_cast<CORBA::Long>(value.get<long long>());
    }
    CORBA::ULong ulongValue(const Json &value) const
    {
        // nlohmann stores non-negative parsed integers as unsigned, so -1 fails the first test and
        // 4294967296 fails the second.
        if (!value.is_number_unsigned() || value.get<unsigned long long>() > 4294967295ull)
            fail("an unsigned long value must be an integer from 0 to 4294967295");
        return static_cast<CORBA::ULong>(value.get<unsigned long long>());
    }
    EpQuery::Point point(const Json &value) const
    {
        // Exactly three numbers are needed, read as x, y and z. For example, [1, 2] or [1, 2, 3,
        // 4] is refused.
        if (!value.is_array() || value.size() != 3)
            fail("a point must be [x, y, z]");
        EpQuery::Point p;
        p.x = real(value[0]);
        p.y = real(value[1]);
        p.z = real(value[2]);
        return p;
    }
    // A new string, which the sequence element it is assigned to adopts.
    char *text(const Json &value) const
    {
        if (!value.is_string())
            fail("a string value must be a string");
        return CORBA::string_dup(value.get<std::string>().c_str());
    }

    // Both are references, so a ColumnReader is only used inside readResult while the entry is
    // alive.
    const FixtureContext &context_;
    const Json &entry_;
};

// ---- The rows of a result ----

struct Batch {
    // Holds one column sequence per table column, in the table's column order.
    EpQuery::ColumnValuesSeq columns;
    // The count getData reports. It is normally the number of values per typed column, but
    // "reportRows" can replace it.
    CORBA::ULong rows = 0;
    std::string error; // raised instead when not empty
};

// Built once per table and then only read. Table and its result sets share it as shared_ptr<const
// Result>, and a merge builds a fresh one.
struct Result {
    std::vector<std::string> columnNames;
    std::vector<EpQuery::ColumnType> columnTypes;
    std::vector<Batch> batches;
    // What ResultSet::count reports. Unless "count" is given, it is the sum of the rows the
    // batches hold.
    CORBA::ULong count = 0;
    // Columns of the types without rows: what every batch after the
    // scripted ones carries.
    EpQuery::ColumnValuesSeq lastBatch;
};

// Reads the columns first, because the final empty batch and the parsing of every scripted batch
// depend on their types. Then it reads the batches in order, summing their held rows. For example,
// batches of 3 and 2 rows with no "count" give count 5.
Result readResult(const FixtureContext &context, const Json &entry)
{
    Result result;
    // Each column needs a name. A missing or empty type falls back to CT_TYPE_NULL.
    for (const Json &column : array(entry, "columns", context)) {
        if (!column.is_object())
            context.fail(entry, "every column must be a JSON object");
        result.columnNames.push_back(context.text(column, "name"));
        result.columnTypes.push_back(enumerator(context, column, "type", columnTypeNames, EpQuery::CT_TYPE_NULL));
    }
    const ColumnReader reader(context, entry);
    result.lastBatch.length(static_cast<CORBA::ULong>(result.columnTypes.size()));
    for (CORBA::ULong i = 0; i < result.lastBatch.length(); ++i) {
        const EpQuery::ColumnType type = result.columnTypes[i];
        std::size_t none = 0;
        // An empty JSON array gives a zero-length column of the right type, and JSON null is
        // passed for a null column because column() demands it. The row count written into `none`
        // is not used.
        result.lastBatch[i] = reader.column(type, type == EpQuery::CT_TYPE_NULL ? Json() : Json::array(), none);
    }
    unsigned long long rows = 0;
    for (const Json &script : array(entry, "batches", context)) {
        Batch batch;
        // A batch written as a bare array is its own column list. An object holds the list under
        // "columns".
        const Json *columns = &script;
        bool rowsGiven = false;
        if (script.is_object()) {
            // An error batch holds no values and adds nothing to the row sum. It is the only kind
            // of batch that skips the checks below.
            if (script.contains("error")) {
                batch.error = context.text(script, "error");
                result.batches.push_back(std::move(batch));
                continue;
            }
            // Without "columns" it has no values: refused below.
            static const Json none;
            auto given = script.find("columns");
            columns = given == script.end() ? &none : &*given;
            // An explicit row count lets a batch whose columns are all CT_TYPE_NULL have rows.
            // When it is given, every typed column must match it.
            if (script.contains("rows")) {
                batch.rows = static_cast<CORBA::ULong>(context.integer(script, "rows", 0, 0, 1000000));
                rowsGiven = true;
            }
        }
        // There must be one entry per table column. For example, a table with two columns needs
        // [[...], [...]].
        if (!columns->is_array() || columns->size() != result.columnTypes.size())
            context.fail(entry, "every batch needs one array of values per column");
        batch.columns.length(static_cast<CORBA::ULong>(result.columnTypes.size()));
        for (CORBA::ULong i = 0; i < batch.columns.length(); ++i) {
            // Seeded with the batch's row count so that a null column reports that count back. The
            // first typed column fixes the count when none was given, and every later typed column
            // must match it. For example, LONG [1, 2, 3] beside STRING ["a", "b"] fails.
            std::size_t length = batch.rows;
            batch.columns[i] = reader.column(result.columnTypes[i], (*columns)[i], length);
            if (result.columnTypes[i] == EpQuery::CT_TYPE_NULL)
                continue;
            if (!rowsGiven) {
                batch.rows = static_cast<CORBA::ULong>(length);
                rowsGiven = true;
            } else if (length != batch.rows) {
                context.fail(entry, "the columns of a batch must have as many values as it has rows");
            }
        }
        // An empty scripted batch would look the same as the 0-row answers getData gives once the
        // script runs out, so it is refused.
        if (batch.rows == 0)
            context.fail(entry, "a scripted batch has rows; the empty last batch comes by itself");
        // The sum uses the rows the batch actually holds, before "reportRows" replaces them. For
        // example, 3 values with "reportRows": 5 add 3 to the default count, while getData reports
        // 5.
        rows += batch.rows;
        // A server that miscounts: getData reports this many rows for the
        // values the batch holds.
        if (script.is_object() && script.contains("reportRows"))
            batch.rows = static_cast<CORBA::ULong>(context.integer(script, "reportRows", 0, 0, 1000000));
        result.batches.push_back(std::move(batch));
    }
    // Defaults to the summed rows and is bounded to the CORBA::ULong range.
    result.count =
        static_cast<CORBA::ULong>(context.integer(entry, "count", static_cast<long long>(rows), 0, 4294967295ll));
    return result;
}

// The servant of an object that this process serves on the root POA, with
// a reference of its own; null for any other reference.
template <class Servant>
PortableServer::Servant_var<Servant> localServant(Testbed &testbed, CORBA::Object_ptr object)
{
    // Gives an empty result for a nil reference, for a reference this POA does not serve, and for
    // a servant of another class.
    PortableServer::Servant_var<Servant> result;
    if (CORBA::is_nil(object))
        return result;
    PortableServer::POA_var poa = rootPoa(testbed);
    try {
        // reference_to_servant hands back a servant with a reference added. On a successful cast
        // the Servant_var adopts that reference; otherwise the reference is given back here.
        PortableServer::ServantBase *servant = poa->reference_to_servant(object);
        result = dynamic_cast<Servant *>(servant);
        if (!result.in())
            servant->_remove_ref();
    } catch (const PortableServer::POA::WrongAdapter &) {
    } catch (const PortableServer::POA::ObjectNotActive &) {
    } catch (const PortableServer::POA::WrongPolicy &) {
    }
    return result;
}

// ---- Queries ----

struct QueryForm {
    // One scripted query, identified by its exact text. Query objects point into the shared vector
    // of these, never into copies.
    std::string text;
    std::string tableName;
    std::vector<std::string> selectColumns;
    EpQuery::QueryType type = EpQuery::QT_SELECT;
    bool isCount = false;
    bool isDistinct = false;
    std::string whereClause;
    EpQuery::SortOrderSeq orderBy;
    EpQuery::LockMode lockMode = EpQuery::LT_SHARED;
    // A negative value means any number of parameter values is accepted. formOf and setParameters
    // compare counts only when it is 0 or more.
    long long parameters = -1; // any number
};

using QueryForms = std::vector<QueryForm>;

// [ { "columnName", "ascending" (default true) } ]
EpQuery::SortOrderSeq readSortOrder(const Json &query, const char *field, FixtureContext &context)
{
    // The reader for the "orderBy" field. Each element needs "columnName", and "ascending"
    // defaults to true.
    const Json &orderBy = array(query, field, context);
    EpQuery::SortOrderSeq result;
    result.length(static_cast<CORBA::ULong>(orderBy.size()));
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        result[i].columnName = context.text(orderBy[i], "columnName").c_str();
        result[i].ascending = flag(orderBy[i], "ascending", true, context);
    }
    return result;
}

// Builds a journal string from each value's union discriminator, read as a ColumnType. For
// example, a long and a string give "CT_TYPE_LONG,CT_TYPE_STRING", and a discriminator of 15 or
// more gives "?".
std::string typesOf(const EpQuery::DataValueSeq &values)
{
    std::string types;
    for (CORBA::ULong i = 0; i < values.length(); ++i) {
        if (i != 0)
            types += ",";
        const auto d = static_cast<std::size_t>(values[i]._d());
        types += d < 15 ? columnTypeNames[d] : "?";
    }
    return types;
}

// The form of a text, or an InvalidQueryException.
const QueryForm &formOf(const QueryForms &forms, const char *text, const EpQuery::DataValueSeq &values)
{
    // The first form with exactly this text decides the outcome. If its parameter count does not
    // match, InvalidQueryException is thrown, and later forms with the same text are never tried.
    for (const QueryForm &form : forms) {
        if (form.text != text)
            continue;
        if (form.parameters >= 0 && values.length() != form.parameters)
            throw EpQuery::InvalidQueryException(("The query takes " + std::to_string(form.parameters) +
                                                  " parameter values, not " + std::to_string(values.length()) + ".")
                                                     .c_str());
        return form;
    }
    throw EpQuery::InvalidQueryException("The query text is not understood.");
}

// The mutex guards every mutable member. form_ points into *forms_, and the shared_ptr keeps that
// vector alive for as long as the query lives, even after the manager is gone.
class Query : public qvl_defaults::EpQuery_Query, public TransientObject {
public:
    Query(std::string label, std::shared_ptr<const QueryForms> forms, const QueryForm &form,
          const EpQuery::DataValueSeq &values, EpUser::UserProfile_ptr user)
        : TransientObject("query", std::move(label)), forms_(std::move(forms)), form_(&form), parameters_(values),
          user_(EpUser::UserProfile::_duplicate(user))
    {
    }

    // Taken under the lock, because setQueryString can switch form_. Table::execute uses this text
    // to check its refusals.
    std::string text() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return form_->text;
    }

    // Returns a new reference that the caller releases. The same pattern holds for
    // coordinateSystem.
    EpUser::UserProfile_ptr user() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return EpUser::UserProfile::_duplicate(user_.in());
    }

    EpCoordinateService::System_ptr coordinateSystem() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return EpCoordinateService::System::_duplicate(coordinateSystem_.in());
    }
    // The journal is written before the lock is taken, so the lock is held only for the
    // assignment.
    void coordinateSystem(EpCoordinateService::System_ptr system) override
    {
        noteLabel();
        note("coordinateSystem", describe(*Testbed::current(), system));
        std::lock_guard<std::mutex> lock(mutex_);
        coordinateSystem_ = EpCoordinateService::System::_duplicate(system);
    }

    EpUnitOfMeasureService::UnitPreferences *units() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpUnitOfMeasureService::UnitPreferences(units_);
    }
    // Only the label is journaled, not the preferences themselves.
    void units(const EpUnitOfMeasureService::UnitPreferences &units) override
    {
        noteLabel();
        std::lock_guard<std::mutex> lock(mutex_);
        units_ = units;
    }

    EpUnitOfMeasureService::UnitMeasureSeq *measurementSystem() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpUnitOfMeasureService::UnitMeasureSeq(measurementSystem_);
    }
    // Journals the measurement domains as a comma-separated list, for example "length,time".
    void measurementSystem(const EpUnitOfMeasureService::UnitMeasureSeq &measures) override
    {
        noteLabel();
        std::string domains;
        for (CORBA::ULong i = 0; i < measures.length(); ++i)
            domains += (i == 0 ? "" : ",") + std::string(measures[i].measurementDomain.in());
        note("domains", domains);
        std::lock_guard<std::mutex> lock(mutex_);
        measurementSystem_ = measures;
    }

    EpQuery::QueryQualifierSeq *qualifiers() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpQuery::QueryQualifierSeq(qualifiers_);
    }
    void qualifiers(const EpQuery::QueryQualifierSeq &qualifiers) override
    {
        noteLabel();
        note("qualifiers", std::to_string(qualifiers.length()));
        std::lock_guard<std::mutex> lock(mutex_);
        qualifiers_ = qualifiers;
    }

    // Each accessor reads a copy of the form taken under the lock, so it stays consistent even
    // while setQueryString switches forms.
    char *queryString() override { return CORBA::string_dup(form().text.c_str()); }
    EpQuery::StringSeq *selectColumns() override { return stringSeq(form().selectColumns); }
    char *tableName() override { return CORBA::string_dup(form().tableName.c_str()); }
    EpQuery::QueryType type() override { return form().type; }
    CORBA::Boolean isCount() override { return form().isCount; }
    CORBA::Boolean isDistinct() override { return form().isDistinct; }
    char *whereClause() override { return CORBA::string_dup(form().whereClause.c_str()); }
    EpQuery::SortOrderSeq *orderByClause() override { return new EpQuery::SortOrderSeq(form().orderBy); }
    EpQuery::LockMode theLockMode() override { return form().lockMode; }

    EpQuery::DataValueSeq *parameters() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new EpQuery::DataValueSeq(parameters_);
    }
    // Updates and inserts are not scripted: no query carries new values.
    EpQuery::DataValueSeq *newValues() override { return new EpQuery::DataValueSeq; }

    // The text and types are journaled before formOf checks them, so a refused text still appears
    // in the journal. On refusal the current form and parameters are kept. forms_ is const, so it
    // is searched without the lock.
    void setQueryString(const char *text, const EpQuery::DataValueSeq &values) override
    {
        noteLabel();
        note("text", text);
        note("types", typesOf(values));
        const QueryForm &form = formOf(*forms_, text, values);
        std::lock_guard<std::mutex> lock(mutex_);
        form_ = &form;
        parameters_ = values;
    }

    // The count is checked against the current form under the lock. For example, a form that takes
    // 2 values refuses 3 with InvalidQueryException and keeps the old values.
    void setParameters(const EpQuery::DataValueSeq &values) override
    {
        noteLabel();
        note("types", typesOf(values));
        std::lock_guard<std::mutex> lock(mutex_);
        if (form_->parameters >= 0 && values.length() != form_->parameters)
            throw EpQuery::InvalidQueryException(("The query takes " + std::to_string(form_->parameters) +
                                                  " parameter values, not " + std::to_string(values.length()) + ".")
                                                     .c_str());
        parameters_ = values;
    }

    void destroy() override { end(); }

private:
    // Returns a copy rather than a reference, so callers never hold a pointer that a later
    // setQueryString could swap.
    QueryForm form() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return *form_;
    }

    mutable std::mutex mutex_;
    const std::shared_ptr<const QueryForms> forms_;
    // Never null: the constructor sets it from a reference, and setQueryString sets it only to a
    // form that formOf found.
    const QueryForm *form_;
    EpQuery::DataValueSeq parameters_;
    EpUser::UserProfile_var user_;
    EpCoordinateService::System_var coordinateSystem_;
    EpUnitOfMeasureService::UnitPreferences units_;
    EpUnitOfMeasureService::UnitMeasureSeq measurementSystem_;
    EpQuery::QueryQualifierSeq qualifiers_;
};

// ---- Result sets ----

class ResultSet : public qvl_defaults::EpQuery_ResultSet, public TransientObject {
public:
    // Shares the Result with its table, or owns a merged one. Its only per-set state is next_, so
    // result sets made from one table read independently.
    ResultSet(std::string label, std::shared_ptr<const Result> result, EpQuery::Query_ptr query)
        : TransientObject("resultSet", std::move(label)), result_(std::move(result)),
          query_(EpQuery::Query::_duplicate(query))
    {
    }

    // The batches not yet read and their count, for a merge.
    void remaining(Result &merged) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = next_; i < result_->batches.size(); ++i)
            merged.batches.push_back(result_->batches[i]);
        merged.count += result_->count;
    }
    // Read without the lock, because the Result is const after construction.
    const Result &result() const { return *result_; }

    EpQuery::Query_ptr theQuery() override { return EpQuery::Query::_duplicate(query_.in()); }
    CORBA::ULong count() override { return result_->count; }
    CORBA::ULong numColumns() override { return static_cast<CORBA::ULong>(result_->columnNames.size()); }
    EpQuery::StringSeq *columnNames() override { return stringSeq(result_->columnNames); }
    EpQuery::ColumnTypeSeq *columnTypes() override { return sequenceOf<EpQuery::ColumnTypeSeq>(result_->columnTypes); }

    // `start` is only journaled: batches are handed out strictly in order, one per call. Once they
    // run out, every call answers 0 rows with the empty columns of lastBatch.
    EpQuery::ColumnValuesSeq *getData(CORBA::ULong start, CORBA::ULong &numRows) override
    {
        noteLabel();
        note("start", std::to_string(start));
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ >= result_->batches.size()) {
            numRows = 0;
            return new EpQuery::ColumnValuesSeq(result_->lastBatch);
        }
        // next_ is advanced before an error is raised, so the error batch is consumed and the next
        // call moves on to the following batch.
        const Batch &batch = result_->batches[next_++];
        if (!batch.error.empty())
            throw EpQuery::QueryProcessingException(batch.error.c_str());
        // This can be the "reportRows" value, which may differ from the number of values returned.
        numRows = batch.rows;
        return new EpQuery::ColumnValuesSeq(batch.columns);
    }

    void close() override { end(); }

private:
    mutable std::mutex mutex_;
    const std::shared_ptr<const Result> result_;
    const EpQuery::Query_var query_;
    // The index of the next batch getData hands out. It only grows.
    std::size_t next_ = 0;
};

// ---- The query manager ----

class QueryManager : public qvl_defaults::EpQuery_QueryManager {
public:
    QueryManager(const Json &entry, FixtureContext &context)
        : testbed_(context.testbed()), name_(context.text(entry, "name"))
    {
        // readFields fills a struct, so the query list is wrapped in one and then moved into a
        // const shared vector that every Query made here shares.
        struct Forms {
            QueryForms forms;
        };
        const Fields<Forms> fields = {
            records("queries", &Forms::forms, "every query must be a JSON object",
                    Fields<QueryForm>{
                        field("text", &QueryForm::text),
                        field("tableName", &QueryForm::tableName),
                        field("selectColumns", &QueryForm::selectColumns),
                        enumeratorField("type", &QueryForm::type, queryTypeNames),
                        field("isCount", &QueryForm::isCount),
                        field("isDistinct", &QueryForm::isDistinct),
                        field("whereClause", &QueryForm::whereClause),
                        field("orderBy", &QueryForm::orderBy, readSortOrder),
                        enumeratorField("lockMode", &QueryForm::lockMode, lockModeNames),
                        integer("parameters", &QueryForm::parameters, -1, 1000),
                    }),
        };
        forms_ = std::make_shared<const QueryForms>(readFields(entry, context, fields).forms);
    }

    // Journals the text, the types and the user before checking the text, so a refused request
    // still appears in the journal. Each new query gets a fresh label under this manager's name,
    // and the journal records that label.
    EpQuery::Query_ptr createQuery(const char *text, const EpQuery::DataValueSeq &values,
                                   EpUser::UserProfile_ptr requester) override
    {
        note("text", text);
        note("types", typesOf(values));
        note("user", describe(testbed_, requester));
        const QueryForm &form = formOf(*forms_, text, values);
        const std::string label = transientLabel(name_, "query");
        note("query", label);
        return activateTransient<EpQuery::Query>(new Query(label, forms_, form, values, requester));
    }

    // Needs at least one result set, and each must be a ResultSet servant of this process with the
    // same column names and types as the first. The merged set holds their unread batches in
    // argument order, the sum of their full counts, and the first set's empty final batch.
    EpQuery::ResultSet_ptr mergeResultSets(EpQuery::Query_ptr request, const EpQuery::ResultSetSeq &results) override
    {
        note("resultSets", std::to_string(results.length()));
        if (results.length() == 0)
            throw EpTypes::BadArgumentsException("There are no result sets to merge.");
        auto merged = std::make_shared<Result>();
        for (CORBA::ULong i = 0; i < results.length(); ++i) {
            // The Servant_var gives the servant reference back at the end of each iteration.
            PortableServer::Servant_var<ResultSet> part = localServant<ResultSet>(testbed_, results[i]);
            if (!part.in())
                throw EpTypes::BadArgumentsException("A result set to merge is not one of this server's.");
            note("resultSet", part->label());
            if (i == 0) {
                merged->columnNames = part->result().columnNames;
                merged->columnTypes = part->result().columnTypes;
                merged->lastBatch = part->result().lastBatch;
            } else if (part->result().columnNames != merged->columnNames ||
                       part->result().columnTypes != merged->columnTypes) {
                throw EpTypes::BadArgumentsException("The result sets to merge differ in their columns.");
            }
            part->remaining(*merged);
        }
        const std::string label = transientLabel(name_, "resultSet");
        note("merged", label);
        return activateTransient<EpQuery::ResultSet>(new ResultSet(label, std::move(merged), request));
    }

private:
    Testbed &testbed_;
    const std::string name_;
    std::shared_ptr<const QueryForms> forms_;
};

// ---- Data sources and tables ----

class DataSource : public qvl_defaults::EpQuery_DataSource {
public:
    // Fills the members below from the entry through the static field table.
    DataSource(const Json &entry, FixtureContext &context) : testbed_(context.testbed())
    {
        readFields(entry, entry, context, fields(), *this);
    }

    EpServer::DataServer_ptr server() override { return served<EpServer::DataServer>(testbed_, server_); }

    EpQuery::StringSeq *tableNames() override
    {
        std::vector<std::string> names;
        for (const auto &table : tables_)
            names.push_back(table.name);
        return stringSeq(names);
    }

    // Tables are returned in fixture order, one served reference for each.
    EpQuery::TableSeq *tables() override
    {
        auto result = new EpQuery::TableSeq;
        result->length(static_cast<CORBA::ULong>(tables_.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = served<EpQuery::Table>(testbed_, tables_[i].object);
        return result;
    }

    // Finds the first table whose name matches exactly; case counts.
    EpQuery::Table_ptr getTable(const char *tableName) override
    {
        note("tableName", tableName);
        for (const auto &table : tables_) {
            if (table.name == tableName)
                return served<EpQuery::Table>(testbed_, table.object);
        }
        throw EpTypes::BadArgumentsException(
            ("No table '" + std::string(tableName) + "' in this data source.").c_str());
    }

    EpQuery::StringSeq *accessibleProjects(EpUser::UserProfile_ptr requester) override
    {
        note("user", describe(testbed_, requester));
        return stringSeq(accessibleProjects_);
    }

    // Only the first service with this exact repository id is used. `wanted` is never matched
    // against anything and is only passed back in ServiceNotFoundException.
    DosTypes::ObjectSeq *getServices(const char *serviceRepId, const EpQuery::ServicePropertySeq &wanted) override
    {
        note("repositoryId", serviceRepId);
        for (const auto &service : services_) {
            if (service.repositoryId != serviceRepId)
                continue;
            auto objects = new DosTypes::ObjectSeq;
            objects->length(static_cast<CORBA::ULong>(service.objects.size()));
            for (CORBA::ULong i = 0; i < objects->length(); ++i)
                (*objects)[i] = testbed_.reference(service.objects[i]);
            return objects;
        }
        throw EpQuery::ServiceNotFoundException(serviceRepId, wanted);
    }

private:
    // The fixture's fields, read into the members below.
    static const Fields<DataSource> &fields();

    struct NamedTable {
        std::string name;
        std::string object;
    };
    struct Service {
        std::string repositoryId;
        std::vector<std::string> objects;
    };

    Testbed &testbed_;
    std::string server_;
    std::vector<std::string> accessibleProjects_;
    std::vector<NamedTable> tables_;
    std::vector<Service> services_;
};

// The table is built on the first call and reused by every DataSource.
const Fields<DataSource> &DataSource::fields()
{
    static const Fields<DataSource> table = {
        objectName("server", &DataSource::server_),
        field("accessibleProjects", &DataSource::accessibleProjects_),
        records("tables", &DataSource::tables_, nullptr,
                Fields<NamedTable>{field("name", &NamedTable::name), objectName("object", &NamedTable::object)}),
        records(
            "services", &DataSource::services_, nullptr,
            Fields<Service>{field("repositoryId", &Service::repositoryId), objectNames("objects", &Service::objects)}),
    };
    return table;
}

class Table : public qvl_defaults::EpQuery_Table {
public:
    Table(const Json &entry, FixtureContext &context) : testbed_(context.testbed())
    {
        readFields(entry, entry, context, fields(), *this);
    }

    EpQuery::DataSource_ptr source() override { return served<EpQuery::DataSource>(testbed_, source_); }
    char *name() override { return CORBA::string_dup(tableName_.c_str()); }
    EpQuery::StringSeq *columnNames() override { return stringSeq(result_->columnNames); }
    EpQuery::ColumnTypeSeq *columnTypes() override { return sequenceOf<EpQuery::ColumnTypeSeq>(result_->columnTypes); }
    EpQuery::TableMetadata_ptr metadata() override { return served<EpQuery::TableMetadata>(testbed_, metadata_); }

    // projectNames are only journaled. The query must be a Query servant of this process, and its
    // current text is checked against `unsupported`. Each call makes a new result set that starts
    // at the first batch and shares this table's Result.
    EpQuery::ResultSet_ptr execute(EpQuery::Query_ptr request, const EpQuery::StringSeq &projectNames) override
    {
        note("projects", joined(projectNames));
        PortableServer::Servant_var<Query> query = localServant<Query>(testbed_, request);
        if (!query.in())
            throw EpQuery::QueryProcessingException("The query is not one of this server's.");
        const std::string text = query->text();
        note("query", query->label());
        note("text", text);
        // Compared with the text the query holds now, so a query switched by setQueryString is
        // judged by its new text.
        for (const std::string &refused : unsupported_) {
            if (refused == text)
                throw EpQuery::UnsupportedQueryException(
                    ("Table '" + tableName_ + "' cannot answer this query.").c_str());
        }
        const std::string label = transientLabel(name_, "resultSet");
        note("resultSet", label);
        return activateTransient<EpQuery::ResultSet>(new ResultSet(label, result_, request));
    }

private:
    // The fixture's fields, read into the members below.
    static const Fields<Table> &fields();

    Testbed &testbed_;
    std::string name_;
    std::string tableName_;
    std::string source_;
    std::string metadata_;
    std::shared_ptr<const Result> result_;
    std::vector<std::string> unsupported_;
};

// Reads "columns", "batches" and "count" together through readResult, because the batches can only
// be parsed once the column types are known.
const Fields<Table> &Table::fields()
{
    static const Fields<Table> table = {
        field("name", &Table::name_),
        field("tableName", &Table::tableName_),
        objectName("source", &Table::source_),
        objectName("metadata", &Table::metadata_),
        // "columns", "batches" and "count"
        compound<Table>([](const Json &entry, FixtureContext &context, Table &loaded) {
            loaded.result_ = std::make_shared<const Result>(readResult(context, entry));
        }),
        field("unsupported", &Table::unsupported_),
    };
    return table;
}

// A missing or empty type falls back to CT_STRING_MIN_LENGTH. Integer bounds default to 0 within
// the CORBA::Long range. Real bounds have no default, so a missing or non-numeric "min" or "max"
// fails.
EpQuery::Constraint readConstraint(const FixtureContext &context, const Json &entry)
{
    EpQuery::Constraint constraint;
    const auto type = enumerator(context, entry, "type", constraintTypeNames, EpQuery::CT_STRING_MIN_LENGTH);
    const auto bound = [&](const char *field) {
        return static_cast<CORBA::Long>(context.integer(entry, field, 0, -2147483648ll, 2147483647ll));
    };
    const auto real = [&](const char *field) {
        auto value = entry.find(field);
        if (value == entry.end() || !value->is_number())
            context.fail(entry, std::string("'") + field + "' must be a number");
        return value->get<double>();
    };
    switch (type) {
    case EpQuery::CT_STRING_MIN_LENGTH:
        // "value" defaults to 0 and must fit a CORBA::ULong. The max-length case below reads it
        // the same way.
        constraint.minLength(static_cast<CORBA::ULong>(context.integer(entry, "value", 0, 0, 4294967295ll)));
        break;
    case EpQuery::CT_STRING_MAX_LENGTH:
        constraint.maxLength(static_cast<CORBA::ULong>(context.integer(entry, "value", 0, 0, 4294967295ll)));
        break;
    case EpQuery::CT_STRING_PATTERN: {
        EpQuery::PatternConstraint pattern;
        pattern.pattern = context.text(entry, "pattern").c_str();
        pattern.description = context.text(entry, "description").c_str();
        constraint.pattern(pattern);
        break;
    }
    case EpQuery::CT_STRING_LIST: {
        // The _var releases its own sequence when it goes out of scope; the union branch is set
        // from the const reference.
        DosTypes::StringSeq_var values = stringSeq(texts(entry, "values", context));
        constraint.stringList(values.in());
        break;
    }
    case EpQuery::CT_DATE_STRING:
        // This case reads "value" into a CORBA::Short, bounded from -32768 to 32767.
        constraint.dateString(static_cast<CORBA::Short>(context.integer(entry, "value", 0, -32768, 32767)));
        break;
    case EpQuery::CT_SEQUENCE_LENGTH:
    // Both kinds read "min" and "max" the same way; only the union branch differs. The order of
    // min and max is not checked.
    case EpQuery::CT_INTEGER_RANGE: {
        EpQuery::IntegerRange range;
        range.min = bound("min");
        range.max = bound("max");
        if (type == EpQuery::CT_SEQUENCE_LENGTH)
            constraint.sequenceLength(range);
        else
            constraint.integerLimits(range);
        break;
    }
    case EpQuery::CT_REAL_RANGE: {
        EpQuery::RealRange range;
        range.min = real("min");
        range.max = real("max");
        constraint.realLimits(range);
        break;
    }
    case EpQuery::CT_RVS: {
        EpQuery::RVSConstraint rvs;
        rvs.qvlAuthority = context.text(entry, "qvlAuthority").c_str();
        rvs.qvlSetName = context.text(entry, "qvlSetName").c_str();
        rvs.storeAuthority = context.text(entry, "storeAuthority").c_str();
        rvs.storeSetName = context.text(entry, "storeSetName").c_str();
        constraint.rvs(rvs);
        break;
    }
    }
    return constraint;
}

class TableMetadata : public qvl_defaults::EpQuery_TableMetadata {
public:
    // Each capability flag defaults to false.
    TableMetadata(const Json &entry, FixtureContext &context)
        : tableName_(context.text(entry, "tableName")), canInsert_(flag(entry, "canInsert", false, context)),
          canUpdate_(flag(entry, "canUpdate", false, context)), canDelete_(flag(entry, "canDelete", false, context)),
          canLock_(flag(entry, "canLock", false, context))
    {
        const Json &columns = array(entry, "columns", context);
        columns_.length(static_cast<CORBA::ULong>(columns.size()));
        for (CORBA::ULong i = 0; i < columns_.length(); ++i) {
            const Json &column = columns[i];
            EpQuery::ColumnDescriptor &descriptor = columns_[i];
            descriptor.columnName = context.text(column, "columnName").c_str();
            // Each column's name is required. A missing colType gives CT_TYPE_NULL, and each flag
            // defaults to false.
            descriptor.colType = enumerator(context, column, "colType", columnTypeNames, EpQuery::CT_TYPE_NULL);
            descriptor.requiredForInsert = flag(column, "requiredForInsert", false, context);
            descriptor.isReadOnly = flag(column, "isReadOnly", false, context);
            descriptor.storeManaged = flag(column, "storeManaged", false, context);
            const Json &constraints = array(column, "constraints", context);
            descriptor.constraints.length(static_cast<CORBA::ULong>(constraints.size()));
            for (CORBA::ULong j = 0; j < descriptor.constraints.length(); ++j)
                descriptor.constraints[j] = readConstraint(context, constraints[j]);
        }
    }

    char *tableName() override { return CORBA::string_dup(tableName_.c_str()); }
    CORBA::Boolean canInsert() override { return canInsert_; }
    CORBA::Boolean canUpdate() override { return canUpdate_; }
    CORBA::Boolean canDelete() override { return canDelete_; }
    CORBA::Boolean canLock() override { return canLock_; }
    EpQuery::ColumnDescriptorSeq *columnDescriptors() override { return new EpQuery::ColumnDescriptorSeq(columns_); }

    // Compares names exactly and returns a copy of the first match.
    EpQuery::ColumnDescriptor *getColumnDescriptor(const char *columnName) override
    {
        note("columnName", columnName);
        for (CORBA::ULong i = 0; i < columns_.length(); ++i) {
            if (std::string(columns_[i].columnName.in()) == columnName)
                return new EpQuery::ColumnDescriptor(columns_[i]);
        }
        throw EpTypes::BadArgumentsException(
            ("No column '" + std::string(columnName) + "' in table '" + tableName_ + "'.").c_str());
    }

private:
    const std::string tableName_;
    const bool canInsert_, canUpdate_, canDelete_, canLock_;
    EpQuery::ColumnDescriptorSeq columns_;
};

// Registration runs during static initialization; the && chain stops at the first registration
// that returns false.
const bool queryServantsRegistered = registerKind<QueryManager>("QueryManager") &&
                                     registerKind<DataSource>("DataSource") && registerKind<Table>("Table") &&
                                     registerKind<TableMetadata>("TableMetadata");

} // namespace
} // namespace qvl_testbed
