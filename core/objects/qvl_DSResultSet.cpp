/*
 * Reads the rows of a remote query result. Copies of a qvl_DSResultSet share one reference-counted
 * qvl_ResultSetObject holding the remote EpQuery::ResultSet, which is closed when the last copy
 * lets go. The columns are first described (getResultSetInfo, or ResultSetAccess::describe); next
 * then steps through the rows of the current batch and, when it is used up, fetches another batch
 * through takeBatch, which checks its shape against that description. The getters read the current
 * row of one column, by index or by name, and insist on the column's exact type.
 */
#include <qvl/qvl_DSResultSet.h>

#include "core/wire/QueryQualifierValue.h"
#include "core/objects/ResultSetAccess.h"
#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Exception.h>

#include <string>
#include <vector>

template class qvl_Array<qvl_DSResultSet>;

using qvl_util::ResultBatch;

namespace {

// The message shared by every failure of next; the trace tells them apart.
const char *const nextFailure = "Can't proceed to the next record";

// Takes `mutex`; a lock that cannot be had becomes a system exception with
// the lock failure's texts.
qvl_cppUtil::MutexLock locked(qvl_cppUtil::Mutex &mutex)
{
    try {
        // The lock is handed back to the caller, who holds the mutex for as long as it keeps it.
        return mutex.getMutexLock();
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    }
}

// The number of values a column holds: the length of its active member; 0
// for a column without values.
CORBA::ULong valueCount(const EpQuery::ColumnValues &column)
{
    // The discriminator names the active member, and only that member may be read; each case reads
    // the member its type names. Any other discriminator, such as CT_TYPE_NULL, counts as holding
    // no values.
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

} // namespace

// ---- The shared holder ----

/// The remote result shared by the copies of one qvl_DSResultSet, closed
/// once when the last of them lets go.
class qvl_ResultSetObject {
private:
    friend class qvl_DSResultSet;
    friend class qvl_util::ResultSetAccess;

    // The holder duplicates the reference, so the caller keeps its own; the count starts at 1 for
    // the set that makes the holder.
    explicit qvl_ResultSetObject(EpQuery::ResultSet_ptr remote)
        : _count(1), _remote(EpQuery::ResultSet::_duplicate(remote)), _closed(false)
    {
    }
    // One holder per remote result: sets share it through the count, never by copying it.
    qvl_ResultSetObject(const qvl_ResultSetObject &) = delete;
    qvl_ResultSetObject &operator=(const qvl_ResultSetObject &) = delete;

    ~qvl_ResultSetObject()
    {
        // A failure of the remote close is no failure of the caller.
        try {
            close();
        } catch (...) {
        }
    }

    // Counting under the mutex lets sets in different threads share one holder.
    void Reference()
    {
        qvl_cppUtil::MutexLock lock = locked(_mutex);
        ++_count;
    }

    void DeReference()
    {
        bool last;
        {
            qvl_cppUtil::MutexLock lock = locked(_mutex);
            // The decision comes from the value this decrement produced, and the delete waits
            // until the lock is gone, since deleting the holder destroys the mutex the lock holds.
            last = --_count == 0;
        }
        if (last)
            delete this;
    }

    unsigned getRefCount() const { return _count; }

    void setRefCount(unsigned count)
    {
        qvl_cppUtil::MutexLock lock = locked(_mutex);
        _count = count;
    }

    EpQuery::ResultSet_ptr getResultSetObject() const { return _remote.in(); }

    // Holds the mutex, so two closing sets cannot both reach the remote close; _closed is set even
    // when the remote close threw, so it is never tried twice.
    void close()
    {
        qvl_cppUtil::MutexLock lock = locked(_mutex);
        if (_closed || CORBA::is_nil(_remote.in()))
            return;
        try {
            _remote->close();
        } catch (...) {
        }
        _closed = true;
    }

    qvl_cppUtil::Mutex _mutex;
    unsigned _count;
    EpQuery::ResultSet_var _remote;
    bool _closed;
};

// ---- Column types ----

qvl_ColumnType::ColumnType qvl_ResultSetUtilities::makeQvlColumnType(EpQuery::ColumnType type)
{
    return qvl_failure::run(QVL_SITE(qvl_ResultSetUtilities, makeQvlColumnType,
                                     "Couldn't convert the EpQuery::ColumnType to qvl_ColumnType::ColumnType. "),
                            [&] {
                                const long number = static_cast<long>(type);
                                // Maps by number, so both enumerations must share the numbers 0 to
                                // CT_TYPE_ULONG_SEQ. A value outside that range fails with its
                                // number appended, e.g. -1 gives "The column type couldn't be
                                // mapped. -1".
                                if (number < 0 || number > qvl_ColumnType::CT_TYPE_ULONG_SEQ) {
                                    qvl_cppUtil::String text("The column type couldn't be mapped. ");
                                    text << number;
                                    throw qvl_SystemException(text);
                                }
                                return static_cast<qvl_ColumnType::ColumnType>(number);
                            });
}

// ---- Life ----

qvl_DSResultSet::qvl_DSResultSet() : _holder(nullptr), _closed(false), _more(true), _row(0), _rows(0), _numColumns(0) {}

// `remote` points at an EpQuery::ResultSet_ptr, as fromRemote passes it, and null gives a nil
// reference. The holder takes its own duplicate, so the pointed-at reference need only live
// through this call.
qvl_DSResultSet::qvl_DSResultSet(void *remote) : qvl_DSResultSet()
{
    const EpQuery::ResultSet_ptr reference =
        remote != nullptr ? *static_cast<const EpQuery::ResultSet_ptr *>(remote) : EpQuery::ResultSet::_nil();
    qvl_cppUtil::MutexLock lock = locked(_mutex);
    _holder = new qvl_ResultSetObject(reference);
}

// The copy shares the holder and the current batch and starts at the same row, but then moves
// through the rows on its own.
qvl_DSResultSet::qvl_DSResultSet(const qvl_DSResultSet &other)
    : _holder(nullptr), _batch(other._batch), _closed(other._closed), _more(other._more), _row(other._row),
      _rows(other._rows), _numColumns(other._numColumns), _columnTypes(other._columnTypes),
      _columnNames(other._columnNames)
{
    qvl_cppUtil::MutexLock lock = locked(_mutex);
    _holder = other._holder;
    addRef();
}

qvl_DSResultSet &qvl_DSResultSet::operator=(const qvl_DSResultSet &other)
{
    return qvl_failure::run(QVL_SITE(qvl_DSResultSet, operator=, "Could not copy the provided ResultSet object. "),
                            [&]() -> qvl_DSResultSet & {
                                if (this == &other)
                                    return *this;
                                qvl_cppUtil::MutexLock lock = locked(_mutex);
                                // Dropping the old holder first is harmless when both sets share
                                // it: the other set's reference keeps the count above zero until
                                // addRef restores it.
                                removeRef();
                                _holder = other._holder;
                                addRef();
                                _batch = other._batch;
                                _closed = other._closed;
                                _more = other._more;
                                _row = other._row;
                                _rows = other._rows;
                                _numColumns = other._numColumns;
                                _columnTypes = other._columnTypes;
                                _columnNames = other._columnNames;
                                return *this;
                            });
}

qvl_DSResultSet::~qvl_DSResultSet()
{
    try {
        close();
    } catch (...) {
    }
}

bool qvl_DSResultSet::operator==(const qvl_DSResultSet &other) const
{
    // Equal means the same holder: copies compare equal, while two sets made separately from the
    // same remote result do not.
    return qvl_failure::run(
        QVL_SITE(qvl_DSResultSet, operator==, "Could not compare this result set with given result set. "),
        [&] { return _holder == other._holder; });
}

void qvl_DSResultSet::addRef()
{
    if (_holder != nullptr)
        _holder->Reference();
}

void qvl_DSResultSet::removeRef()
{
    if (_holder != nullptr) {
        // _holder is cleared before the count drops, so this set never points at a holder the call
        // may have freed.
        qvl_ResultSetObject *holder = _holder;
        _holder = nullptr;
        holder->DeReference();
    }
}

bool qvl_DSResultSet::isClosed() const
{
    return _closed;
}

void qvl_DSResultSet::close()
{
    // Closing drops only this set's share; the remote result is closed when the last share goes.
    // Afterwards next returns false and every value getter finds no data.
    qvl_cppUtil::MutexLock lock = locked(_mutex);
    if (_closed)
        return;
    removeRef();
    // Only this set's hold on the batch goes; a copy made earlier keeps reading it.
    _batch.reset();
    _row = 0;
    _rows = 0;
    _closed = true;
}

// ---- The description ----

void qvl_DSResultSet::getResultSetInfo()
{
    qvl_failure::run(QVL_SITE(qvl_DSResultSet, getResultSetInfo, "Could not get info on this ResultSet. "), [&] {
        if (_holder == nullptr)
            throw qvl_SystemException("The result set object is null.");
        EpQuery::ResultSet_ptr remote =
            qvl_failure::nonNil(_holder->getResultSetObject(), "The result set object is null.");
        const CORBA::ULong columns = remote->numColumns();
        EpQuery::StringSeq_var names = remote->columnNames();
        EpQuery::ColumnTypeSeq_var types = remote->columnTypes();
        // All three counts must agree; e.g. 3 columns with 3 names and 2 types fails with "The
        // result set has 3 columns but 3 names and 2 types."
        if (names->length() != columns || types->length() != columns) {
            qvl_cppUtil::String text("The result set has ");
            text << static_cast<unsigned int>(columns);
            text += " columns but ";
            text << static_cast<unsigned int>(names->length());
            text += " names and ";
            text << static_cast<unsigned int>(types->length());
            text += " types.";
            throw qvl_SystemException(text);
        }
        qvl_util::FreshArray<qvl_ColumnType> typeArray(columns);
        for (CORBA::ULong i = 0; i < columns; ++i)
            typeArray.elements()[i] = qvl_ResultSetUtilities::makeQvlColumnType(types[i]);
        qvl_Array<qvl_cppUtil::String> nameArray = qvl_util::arrayFromQuerySequence<qvl_cppUtil::String>(names.in());
        // Assigned only after every type and name converted, so a failure above leaves the earlier
        // description in place.
        _numColumns = columns;
        _columnNames = nameArray;
        _columnTypes = typeArray;
    });
}

unsigned qvl_DSResultSet::getNumColumns() const
{
    return _numColumns;
}

qvl_Array<qvl_cppUtil::String> qvl_DSResultSet::getColumnNames()
{
    return _columnNames;
}

qvl_Array<qvl_ColumnType> qvl_DSResultSet::getColumnTypes()
{
    return _columnTypes;
}

unsigned long qvl_DSResultSet::getCount() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DSResultSet, getCount, "Could not return the count of this ResultSet. "), [&]() -> unsigned long {
            if (_holder == nullptr)
                throw qvl_SystemException("The result set object is null.");
            // Asks the server on every call; nothing is kept.
            return qvl_failure::nonNil(_holder->getResultSetObject(), "The result set object is null.")->count();
        });
}

unsigned qvl_DSResultSet::findColumn(qvl_cppUtil::String name) const
{
    // Names match ignoring case and the first match wins, so of two columns differing only in case
    // the lower index is found; no match throws a user exception.
    for (unsigned i = 0; i < _columnNames.size(); ++i) {
        if (_columnNames[i].equalsIgnoreCase(name.value()))
            return i;
    }
    throw qvl_UserException("Could not get column index.", "Column not found.");
}

// ---- Moving ----

bool qvl_DSResultSet::next()
{
    // Every failure leaves as a qvl_SystemException: a user exception keeps its message and trace,
    // others get nextFailure with a trace naming their kind.
    try {
        return fetchNext();
    } catch (const qvl_SystemException &) {
        throw;
    } catch (const qvl_UserException &e) {
        throw qvl_SystemException(e.message, e.trace);
    } catch (const CORBA::Exception &) {
        throw qvl_SystemException(nextFailure,
                                  "Caught a CORBA::Exception exception in the qvl_DSResultSet::next method. ");
    } catch (...) {
        throw qvl_SystemException(nextFailure, "Caught an Unknown Exception in the qvl_DSResultSet::next method. ");
    }
}

bool qvl_DSResultSet::fetchNext()
{
    // Holds the set's mutex throughout, so calls of next on one set do not interleave.
    qvl_cppUtil::MutexLock lock = locked(_mutex);
    if (_closed)
        return false;
    // _row counts from 1 within the batch, 0 meaning before its first row; while rows remain, next
    // only moves along, without a server call.
    if (_row < _rows) {
        ++_row;
        return true;
    }
    // _more becomes false once the server has sent an empty batch, so the end is not asked for
    // again.
    if (!_more)
        return false;
    if (_holder == nullptr)
        throw qvl_SystemException(nextFailure, "The result set object is null.");
    EpQuery::ColumnValuesSeq_var batch;
    CORBA::ULong rows = 0;
    try {
        // The holder's reference is not duplicated; it lives as long as this set's share.
        EpQuery::ResultSet_ptr remote = _holder->getResultSetObject();
        if (CORBA::is_nil(remote))
            throw qvl_SystemException("The result set object is nil.");
        // rows receives the number of rows in the returned batch.
        batch = remote->getData(0, rows);
    } catch (const EpQuery::QueryProcessingException &e) {
        qvl_cppUtil::String text("Query Processing Exception: ");
        text += e.reason.in();
        throw qvl_SystemException(nextFailure, text);
    } catch (...) {
        throw qvl_SystemException(nextFailure, "Caught an Unknown Exception: getData failed");
    }
    // takeBatch takes ownership of the batch, checks its shape and makes its first row current.
    return qvl_util::ResultSetAccess::takeBatch(*this, batch._retn(), rows);
}

// ---- Reading the current row ----

const ResultBatch &qvl_DSResultSet::currentBatch(unsigned column, const char *failure) const
{
    const ResultBatch *batch = _batch.get();
    // A row is current only after next returned true: _row 0, or no batch after close or the end,
    // means there is no data.
    if (batch == nullptr || _row == 0 || _row > batch->rows)
        throw qvl_SystemException(failure, "There is no data.");
    // The index must fit both the description and the batch; with no description _numColumns is 0
    // and every index is out of bound.
    if (column >= _numColumns || column >= batch->columns.in().length())
        throw qvl_UserException(failure, "Column index out of bound.");
    return *batch;
}

namespace {

// The getters' table: the failure message, the type they read and the
// trace of a column of another type.
struct Getter {
    const char *failure;
    EpQuery::ColumnType type;
    const char *mismatch;
};

// One entry per getter; its type must be the discriminator of the columns that getter reads.
const Getter booleanGetter{"Could not get boolean result.", EpQuery::CT_TYPE_BOOLEAN, "Column is not of type boolean."};
const Getter floatGetter{"Could not get float result.", EpQuery::CT_TYPE_FLOAT, "Column is not of type float."};
const Getter doubleGetter{"Could not get double result.", EpQuery::CT_TYPE_DOUBLE, "Column is not of type double."};
const Getter longGetter{"Could not get long result.", EpQuery::CT_TYPE_LONG, "Column is not of type long."};
const Getter ulongGetter{"Could not get unsigned long result.", EpQuery::CT_TYPE_ULONG,
                         "Column is not of type unsigned long."};
const Getter stringGetter{"Could not get String result.", EpQuery::CT_TYPE_STRING, "Column is not of String type."};
const Getter pointGetter{"Could not get Point result.", EpQuery::CT_TYPE_POINT, "Column is not of type Point."};
const Getter booleanSeqGetter{"Could not get Boolean sequence result.", EpQuery::CT_TYPE_BOOLEAN_SEQ,
                              "Column is not of type Boolean sequence."};
const Getter floatSeqGetter{"Could not get Float sequence result.", EpQuery::CT_TYPE_FLOAT_SEQ,
                            "Column is not of type Float sequence."};
const Getter doubleSeqGetter{"Could not get Double sequence result.", EpQuery::CT_TYPE_DOUBLE_SEQ,
                             "Column is not of type Double sequence."};
const Getter longSeqGetter{"Could not get Long sequence result.", EpQuery::CT_TYPE_LONG_SEQ,
                           "Column is not of type Long sequence."};
const Getter ulongSeqGetter{"Could not get ULong sequence result.", EpQuery::CT_TYPE_ULONG_SEQ,
                            "Column is not of type ULong sequence."};
const Getter stringSeqGetter{"Could not get String sequence result.", EpQuery::CT_TYPE_STRING_SEQ,
                             "Column is not of type String sequence."};
const Getter pointSeqGetter{"Could not get Point sequence result.", EpQuery::CT_TYPE_POINT_SEQ,
                            "Column is not of type Point sequence."};

const EpQuery::ColumnValues &typedColumn(const ResultBatch &batch, unsigned column, const Getter &getter)
{
    const EpQuery::ColumnValues &values = batch.columns.in()[column];
    // The column's type must match exactly: no conversion is made, so getDouble on a float column
    // fails with the mismatch text.
    if (values._d() != getter.type)
        throw qvl_UserException(getter.failure, getter.mismatch);
    return values;
}

} // namespace

// The value of the current row in column `column` of the getter's type,
// read from member `member` of the column and converted.
#define QVL_READ(getter, member)                                                                                       \
    const ResultBatch &batch = currentBatch(column, getter.failure);                                                   \
    return qvl_util::fromQueryElement(typedColumn(batch, column, getter).member()[_row - 1])
// Rows are 1-based in _row, so the value of row r is element r - 1 of the column; a sequence cell
// becomes a qvl_Array of T.
#define QVL_READ_SEQ(T, getter, member)                                                                                \
    const ResultBatch &batch = currentBatch(column, getter.failure);                                                   \
    return qvl_util::arrayFromQuerySequence<T>(typedColumn(batch, column, getter).member()[_row - 1])

bool qvl_DSResultSet::getBoolean(unsigned column) const
{
    QVL_READ(booleanGetter, booleanValues);
}
float qvl_DSResultSet::getFloat(unsigned column) const
{
    QVL_READ(floatGetter, floatValues);
}
double qvl_DSResultSet::getDouble(unsigned column) const
{
    QVL_READ(doubleGetter, doubleValues);
}
long qvl_DSResultSet::getLong(unsigned column) const
{
    QVL_READ(longGetter, longValues);
}
unsigned long qvl_DSResultSet::getULong(unsigned column) const
{
    QVL_READ(ulongGetter, ulongValues);
}
qvl_cppUtil::String qvl_DSResultSet::getString(unsigned column)
{
    QVL_READ(stringGetter, stringValues);
}
qvl_CoordPoint qvl_DSResultSet::getPoint(unsigned column)
{
    QVL_READ(pointGetter, pointValues);
}
qvl_Array<bool> qvl_DSResultSet::getBooleanSeq(unsigned column)
{
    QVL_READ_SEQ(bool, booleanSeqGetter, booleanSeqValues);
}
qvl_Array<float> qvl_DSResultSet::getFloatSeq(unsigned column)
{
    QVL_READ_SEQ(float, floatSeqGetter, floatSeqValues);
}
qvl_Array<double> qvl_DSResultSet::getDoubleSeq(unsigned column)
{
    QVL_READ_SEQ(double, doubleSeqGetter, doubleSeqValues);
}
qvl_Array<long> qvl_DSResultSet::getLongSeq(unsigned column)
{
    QVL_READ_SEQ(long, longSeqGetter, longSeqValues);
}
qvl_Array<unsigned long> qvl_DSResultSet::getULongSeq(unsigned column)
{
    QVL_READ_SEQ(unsigned long, ulongSeqGetter, ulongSeqValues);
}
qvl_Array<qvl_cppUtil::String> qvl_DSResultSet::getStringSeq(unsigned column)
{
    QVL_READ_SEQ(qvl_cppUtil::String, stringSeqGetter, stringSeqValues);
}
qvl_Array<qvl_CoordPoint> qvl_DSResultSet::getPointSeq(unsigned column)
{
    QVL_READ_SEQ(qvl_CoordPoint, pointSeqGetter, pointSeqValues);
}

#undef QVL_READ
#undef QVL_READ_SEQ

qvl_ColumnType::ColumnType qvl_DSResultSet::getColumnType(unsigned column)
{
    // Taken from the batch's own column, not the description, so it needs a current row and can
    // differ from getColumnTypes.
    const ResultBatch &batch = currentBatch(column, "Could not get the column type.");
    return qvl_ResultSetUtilities::makeQvlColumnType(batch.columns.in()[column]._d());
}

qvl_cppUtil::String qvl_DSResultSet::getColumnTypeName(unsigned column)
{
    return qvl_ColumnType::getColumnTypeName(getColumnType(column));
}

qvl_cppUtil::String qvl_DSResultSet::getStringValue(unsigned column)
{
    const ResultBatch &batch = currentBatch(column, "Could not get String value.");
    const EpQuery::ColumnValues &values = batch.columns.in()[column];
    const CORBA::ULong row = _row - 1;
    // Any type is turned into text, sequences through the bracketed form; a column of any other
    // type, such as CT_TYPE_NULL, reads "Not supported".
    switch (values._d()) {
    case EpQuery::CT_TYPE_BOOLEAN:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.booleanValues()[row]).c_str());
    case EpQuery::CT_TYPE_DOUBLE:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.doubleValues()[row]).c_str());
    case EpQuery::CT_TYPE_FLOAT:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.floatValues()[row]).c_str());
    case EpQuery::CT_TYPE_LONG:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.longValues()[row]).c_str());
    case EpQuery::CT_TYPE_POINT:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.pointValues()[row]).c_str());
    case EpQuery::CT_TYPE_STRING:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.stringValues()[row]).c_str());
    case EpQuery::CT_TYPE_ULONG:
        return qvl_cppUtil::String(qvl_util::queryValueText(values.ulongValues()[row]).c_str());
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.booleanSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.doubleSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.floatSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_LONG_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.longSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_POINT_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.pointSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_STRING_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.stringSeqValues()[row]).c_str());
    case EpQuery::CT_TYPE_ULONG_SEQ:
        return qvl_cppUtil::String(qvl_util::bracketedQueryValueText(values.ulongSeqValues()[row]).c_str());
    default:
        return qvl_cppUtil::String("Not supported");
    }
}

// ---- By name ----

#define QVL_BY_NAME(Result, method, qualifier)                                                                         \
    Result qvl_DSResultSet::method(const qvl_cppUtil::String &name) qualifier                                          \
    {                                                                                                                  \
        return method(findColumn(name));                                                                               \
    }

// Each by-name getter finds the index with findColumn, so an unknown name throws there, and then
// calls the index version.
QVL_BY_NAME(bool, getBoolean, const)
QVL_BY_NAME(float, getFloat, const)
QVL_BY_NAME(double, getDouble, const)
QVL_BY_NAME(long, getLong, const)
QVL_BY_NAME(unsigned long, getULong, const)
QVL_BY_NAME(qvl_cppUtil::String, getString, )
QVL_BY_NAME(qvl_CoordPoint, getPoint, )
QVL_BY_NAME(qvl_Array<bool>, getBooleanSeq, )
QVL_BY_NAME(qvl_Array<float>, getFloatSeq, )
QVL_BY_NAME(qvl_Array<double>, getDoubleSeq, )
QVL_BY_NAME(qvl_Array<long>, getLongSeq, )
QVL_BY_NAME(qvl_Array<unsigned long>, getULongSeq, )
QVL_BY_NAME(qvl_Array<qvl_cppUtil::String>, getStringSeq, )
QVL_BY_NAME(qvl_Array<qvl_CoordPoint>, getPointSeq, )
QVL_BY_NAME(qvl_ColumnType::ColumnType, getColumnType, )
QVL_BY_NAME(qvl_cppUtil::String, getColumnTypeName, )
QVL_BY_NAME(qvl_cppUtil::String, getStringValue, )

#undef QVL_BY_NAME

// ---- The library's access ----

namespace qvl_util {

qvl_DSResultSet ResultSetAccess::fromRemote(EpQuery::ResultSet_ptr remote)
{
    // The address of the parameter is enough: the constructor duplicates the reference before
    // returning.
    return qvl_DSResultSet(&remote);
}

void ResultSetAccess::describe(qvl_DSResultSet &set, const EpQuery::StringSeq &names,
                               const EpQuery::ColumnTypeSeq &types)
{
    // The shorter of the two lists decides the column count, e.g. 4 names and 3 types give 3
    // columns; all the names are still kept, and a name past the count is rejected by
    // currentBatch.
    const CORBA::ULong columns = names.length() < types.length() ? names.length() : types.length();
    FreshArray<qvl_ColumnType> typeArray(columns);
    for (CORBA::ULong i = 0; i < columns; ++i)
        typeArray.elements()[i] = qvl_ResultSetUtilities::makeQvlColumnType(types[i]);
    set._numColumns = columns;
    set._columnNames = arrayFromQuerySequence<qvl_cppUtil::String>(names);
    set._columnTypes = typeArray;
}

// Returns the first problem found as text, or an empty string when the batch fits.
std::string ResultSetAccess::shapeProblem(const EpQuery::ColumnValuesSeq &batch, CORBA::ULong rows,
                                          const qvl_Array<qvl_ColumnType> &types, unsigned columns)
{
    // A count of 0 means no description, and then any number of columns passes; otherwise, e.g., a
    // batch of 3 columns for 2 fails.
    if (columns != 0 && batch.length() != columns)
        return "The server sent " + std::to_string(batch.length()) + " columns for a result of " +
               std::to_string(columns) + " columns.";
    for (CORBA::ULong i = 0; i < batch.length(); ++i) {
        const EpQuery::ColumnValues &column = batch[i];
        if (column._d() == EpQuery::CT_TYPE_NULL)
            continue; // a column without values: nothing to read past
        // Compared as a number, so a discriminator outside the known types is caught before it is
        // cast.
        const long type = static_cast<long>(column._d());
        if (type < 0 || type > qvl_ColumnType::CT_TYPE_ULONG_SEQ)
            return "The server sent column " + std::to_string(i) + " of an unknown type.";
        // Only described columns are checked against their type; a column past the description
        // needs only a known type.
        if (i < types.size() && types[i].getColumnType() != static_cast<qvl_ColumnType::ColumnType>(type))
            return "The server sent column " + std::to_string(i) + " as " +
                   qvl_ColumnType::getColumnTypeName(static_cast<qvl_ColumnType::ColumnType>(type)).value() +
                   " for a column of " + types[i].toString().value() + ".";
        // Every column must hold one value per row, e.g. 4 values in column 1 for 5 rows fails.
        const CORBA::ULong values = valueCount(column);
        if (values != rows)
            return "The server sent " + std::to_string(values) + " values in column " + std::to_string(i) + " for " +
                   std::to_string(rows) + " rows.";
    }
    return std::string();
}

bool ResultSetAccess::nextInBatch(qvl_DSResultSet &part)
{
    // Moves within the current batch only and never asks the server.
    if (part._closed || part._row >= part._rows)
        return false;
    ++part._row;
    return true;
}

bool ResultSetAccess::takeBatch(qvl_DSResultSet &set, EpQuery::ColumnValuesSeq *batch, CORBA::ULong rows)
{
    // Owns the sequence from here on, so it is freed on every way out, including the shape failure
    // below.
    EpQuery::ColumnValuesSeq_var owned(batch);
    if (rows == 0 || batch == nullptr) {
        // The end; an empty batch holds nothing to read, whatever its shape.
        set._batch.reset();
        set._row = 0;
        set._rows = 0;
        // _more false ends the result: later calls to next return false without a server call.
        set._more = false;
        return false;
    }
    // The shape is checked before the set changes, so a bad batch leaves the current batch and row
    // as they were.
    const std::string problem = shapeProblem(*batch, rows, set._columnTypes, set._numColumns);
    if (!problem.empty())
        throw qvl_SystemException(nextFailure, problem.c_str());
    auto taken = std::make_shared<ResultBatch>();
    // Ownership passes from owned to the batch held by the set and its copies.
    taken->columns = owned._retn();
    taken->rows = rows;
    set._batch = std::move(taken);
    set._rows = rows;
    // The first row of the new batch is current as soon as it is taken.
    set._row = 1;
    return true;
}

} // namespace qvl_util
