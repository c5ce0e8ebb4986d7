/*
 * Presents several qvl_DSResultSet parts as one row stream. next walks the parts in order and
 * advances _currentPart when a part runs dry, and each typed getter reads from the part at
 * _currentPart. Column names, types and count are taken only from the first part added, so later
 * parts add rows, not columns. The public methods number columns from 1 and pass them 0-based to
 * the part. close closes every part, and after it next always returns false.
 */
#include <qvl/qvl_ResultSet.h>

#include "core/objects/ResultSetAccess.h"
#include "foundation/Failure.h"

#include <qvl/qvl_Exception.h>

// Starts open with no current row and no columns, so every getter throws until a part is added and
// next succeeds.
qvl_ResultSet::qvl_ResultSet() : _closed(false), _noCurrentRow(true), _currentPart(0), _numColumns(0) {}

qvl_ResultSet::qvl_ResultSet(const qvl_ResultSet &other) = default;

qvl_ResultSet &qvl_ResultSet::operator=(const qvl_ResultSet &other)
{
    // Runs the member-wise copy under qvl_failure::run with this site's failure text.
    return qvl_failure::run(QVL_SITE(qvl_ResultSet, operator=, "Could not copy the provided ResultSet object. "),
                            [&]() -> qvl_ResultSet & {
                                if (this == &other)
                                    return *this;
                                _columnTypes = other._columnTypes;
                                _columnNames = other._columnNames;
                                _parts = other._parts;
                                _closed = other._closed;
                                _noCurrentRow = other._noCurrentRow;
                                _currentPart = other._currentPart;
                                _numColumns = other._numColumns;
                                return *this;
                            });
}

qvl_ResultSet::~qvl_ResultSet() = default;

bool qvl_ResultSet::isClosed() const
{
    return _closed;
}

void qvl_ResultSet::addDSResultSet(const qvl_DSResultSet &part)
{
    qvl_failure::run(QVL_SITE(qvl_ResultSet, addDSResultSet, "Could not add ResultSet. "), [&] {
        _parts.addElement(part);
        // Only the first part resets the cursor and sets the column metadata. Later parts are only
        // appended.
        if (_parts.size() == 1) {
            // The parts are shared, never detached: the element is the very
            // object every copy of this set moves.
            qvl_DSResultSet &first = const_cast<qvl_DSResultSet &>(_parts.get(0));
            _currentPart = 0;
            _columnNames = first.getColumnNames();
            _columnTypes = first.getColumnTypes();
            _numColumns = first.getNumColumns();
        }
    });
}

bool qvl_ResultSet::next()
{
    // A closed set returns false without touching its parts.
    if (_closed)
        return false;
    // For parts A with 2 rows, B with none and C with 1, the first two calls return rows of A. The
    // third call finds A spent, moves past A and B, and returns C's row. The fourth call returns
    // false with _currentPart at 3. nextInBatch is tried before part.next().
    while (_currentPart < _parts.size()) {
        // Shared with every copy (see addDSResultSet).
        qvl_DSResultSet &part = const_cast<qvl_DSResultSet &>(_parts.get(_currentPart));
        // The part's rows within the batch at hand need no lock: only
        // this set's copies move it, and their users serialise them.
        if (qvl_util::ResultSetAccess::nextInBatch(part) || part.next()) {
            _noCurrentRow = false;
            return true;
        }
        ++_currentPart;
    }
    // Here _currentPart equals the part count, so currentPart throws "There is no current record."
    _noCurrentRow = true;
    return false;
}

void qvl_ResultSet::close()
{
    // A second close does nothing.
    if (_closed)
        return;
    for (unsigned i = 0; i < _parts.size(); ++i)
        const_cast<qvl_DSResultSet &>(_parts.get(i)).close();
    _closed = true;
}

unsigned long qvl_ResultSet::getCount() const
{
    // Adds up every part's count, whatever the cursor position.
    return qvl_failure::run(QVL_SITE(qvl_ResultSet, getCount, "Could not return the count of this ResultSet. "), [&] {
        unsigned long count = 0;
        for (unsigned i = 0; i < _parts.size(); ++i)
            count += _parts.get(i).getCount();
        return count;
    });
}

unsigned qvl_ResultSet::getNumColumns() const
{
    // Taken from the first part, and zero until a part is added.
    return _numColumns;
}

qvl_Array<qvl_cppUtil::String> qvl_ResultSet::getColumnNames()
{
    return _columnNames;
}

qvl_Array<qvl_ColumnType> qvl_ResultSet::getColumnTypes()
{
    return _columnTypes;
}

namespace {

// Valid column numbers run from 1 to columns. With zero columns, every number fails.
void checkNumber(unsigned column, unsigned columns, const char *failure)
{
    if (column == 0 || column > columns)
        throw qvl_UserException(failure, "Column index out of bound.");
}

} // namespace

qvl_cppUtil::String qvl_ResultSet::getColumnName(unsigned column)
{
    checkNumber(column, _numColumns, "Could not get the column name.");
    // Converts the 1-based number to the array's 0-based index.
    return _columnNames.get(column - 1);
}

qvl_ColumnType::ColumnType qvl_ResultSet::getColumnType(unsigned column)
{
    checkNumber(column, _numColumns, "Could not return the column type in this ResultSet.");
    return _columnTypes.get(column - 1).getColumnType();
}

qvl_ColumnType::ColumnType qvl_ResultSet::getColumnType(const qvl_cppUtil::String &name)
{
    // Matches names exactly, whereas findColumn ignores case. The first match wins, and the loop
    // stays within both arrays.
    for (unsigned i = 0; i < _columnNames.size() && i < _columnTypes.size(); ++i) {
        if (_columnNames.get(i) == name)
            return _columnTypes.get(i).getColumnType();
    }
    throw qvl_UserException("Could not get column type.", "Column not found.");
}

qvl_cppUtil::String qvl_ResultSet::getColumnTypeName(unsigned column)
{
    checkNumber(column, _numColumns, "Could not return the column type name in this ResultSet.");
    return qvl_ColumnType::getColumnTypeName(getColumnType(column));
}

qvl_cppUtil::String qvl_ResultSet::getColumnTypeName(const qvl_cppUtil::String &name)
{
    // Finds the column without regard to case, then looks it up by number.
    return getColumnTypeName(findColumn(name));
}

unsigned qvl_ResultSet::findColumn(const qvl_cppUtil::String &name) const
{
    for (unsigned i = 0; i < _columnNames.size(); ++i) {
        // Returns the 1-based number of the first name equal to name when case is ignored.
        if (_columnNames.get(i).equalsIgnoreCase(name.value()))
            return i + 1;
    }
    throw qvl_UserException("Could not get column index.", "Column not found.");
}

qvl_DSResultSet &qvl_ResultSet::currentPart(unsigned column, const char *failure) const
{
    // A missing row is checked before the column number. It is raised as a qvl_SystemException,
    // while a bad column number is a qvl_UserException.
    if (_noCurrentRow || _currentPart >= _parts.size())
        throw qvl_SystemException(failure, "There is no current record.");
    checkNumber(column, _numColumns, failure);
    // Shared with every copy (see addDSResultSet).
    return const_cast<qvl_DSResultSet &>(_parts.get(_currentPart));
}

// Defines each getter twice. The by-number form checks the row and column and then reads column -
// 1 from the current part. The by-name form resolves the name with findColumn and calls the
// by-number form. qualifier is const or empty so that each definition matches its declaration.
#define QVL_GET(Result, method, failure, qualifier)                                                                    \
    Result qvl_ResultSet::method(unsigned column) qualifier                                                            \
    {                                                                                                                  \
        return currentPart(column, failure).method(column - 1);                                                        \
    }                                                                                                                  \
    Result qvl_ResultSet::method(const qvl_cppUtil::String &name) qualifier                                            \
    {                                                                                                                  \
        return method(findColumn(name));                                                                               \
    }

QVL_GET(bool, getBoolean, "Could not get boolean result.", const)
QVL_GET(float, getFloat, "Could not get float result.", const)
QVL_GET(double, getDouble, "Could not get double result.", const)
QVL_GET(long, getLong, "Could not get long result.", const)
QVL_GET(unsigned long, getULong, "Could not get unsigned long result.", const)
QVL_GET(qvl_cppUtil::String, getString, "Could not get String result.", )
QVL_GET(qvl_CoordPoint, getPoint, "Could not get Point result.", )
QVL_GET(qvl_Array<bool>, getBooleanSeq, "Could not get Boolean sequence result.", )
QVL_GET(qvl_Array<float>, getFloatSeq, "Could not get Float sequence result.", )
QVL_GET(qvl_Array<double>, getDoubleSeq, "Could not get Double sequence result.", )
QVL_GET(qvl_Array<long>, getLongSeq, "Could not get Long sequence result.", )
QVL_GET(qvl_Array<unsigned long>, getULongSeq, "Could not get ULong sequence result.", )
QVL_GET(qvl_Array<qvl_cppUtil::String>, getStringSeq, "Could not get String sequence result.", )
QVL_GET(qvl_Array<qvl_CoordPoint>, getPointSeq, "Could not get Point sequence result.", )
QVL_GET(qvl_cppUtil::String, getStringValue, "Could not get String value.", )

#undef QVL_GET
