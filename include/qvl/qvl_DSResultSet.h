// qvl_DSResultSet: the cursor over one data server's answer to an attribute
// query.
#ifndef QVL_DSRESULTSET_H
#define QVL_DSRESULTSET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_ColumnType.h>
#include <qvl/qvl_CoordPoint.h>

#include <memory>

class qvl_ResultSetObject;
namespace qvl_util {
class ResultBatch;
class ResultSetAccess;
} // namespace qvl_util

/// The rows of one remote result, fetched from the server in batches as the
/// cursor moves; columns are numbered from 0. Attribute queries make these
/// (and hand them out inside a qvl_ResultSet).
///
/// Copies share the remote result and with it one server-side cursor: a
/// copy that fetches the next batch takes rows the other copies do not see.
/// Each copy keeps its own position in the batch it was given. The remote
/// result is closed once, when the last copy is closed or destroyed.
///
/// Every batch is checked when it arrives: one column per described column,
/// each of the described type (or without values), each with one value per
/// row; a batch of another shape makes next fail.
///
/// next and close lock this object; the getters do not, so a thread that
/// reads while another moves the same object must be serialised by the
/// caller.
class QVL_API qvl_DSResultSet {
public:
    /// No remote result: next fails, the getters report no data.
    qvl_DSResultSet();
    /// Over a remote result: `remote` points at the caller's variable that
    /// holds an EpQuery::ResultSet reference (an EpQuery::ResultSet_ptr).
    /// The result set takes a duplicate of its own; the caller keeps, and
    /// later releases, its reference. A nil reference, or a null `remote`,
    /// gives a result set whose next fails as a failed fetch does
    /// (qvl_SystemException "Can't proceed to the next record", trace
    /// "Caught an Unknown Exception: getData failed") and whose getCount and
    /// getResultSetInfo fail with their messages; closing it calls nothing.
    /// Throws qvl_SystemException when its lock cannot be had.
    explicit qvl_DSResultSet(void *remote);
    /// Shares the other's remote result, position and batch.
    qvl_DSResultSet(const qvl_DSResultSet &other);
    /// Lets go of its own remote result, then shares the other's. Throws
    /// qvl_SystemException "Could not copy the provided ResultSet object. ".
    qvl_DSResultSet &operator=(const qvl_DSResultSet &other);
    /// Closes (see close).
    ~qvl_DSResultSet();

    /// Both share the same remote result (two without one are equal).
    bool operator==(const qvl_DSResultSet &other) const;

    /// Loads the column count, names and types from the server. Throws
    /// qvl_SystemException "Could not get info on this ResultSet. " (also
    /// without a remote result, and for a column type the library has no
    /// name for).
    void getResultSetInfo();
    /// What getResultSetInfo loaded (0 and empty before).
    unsigned getNumColumns() const;
    qvl_Array<qvl_cppUtil::String> getColumnNames();
    qvl_Array<qvl_ColumnType> getColumnTypes();

    /// The server's row count, asked on every call. Throws
    /// qvl_SystemException "Could not return the count of this ResultSet. ".
    unsigned long getCount() const;

    /// 0-based index of the first column whose name equals `name` ignoring
    /// case. Throws qvl_UserException "Could not get column index.".
    unsigned findColumn(qvl_cppUtil::String name) const;

    /// Makes the next row current, fetching a batch when the current one is
    /// used up; false at the end and after close. Throws qvl_SystemException
    /// "Can't proceed to the next record" when the fetch fails or the batch
    /// has the wrong shape; the cursor then stays where it was.
    bool next();

    /// Ends this object's use of the remote result; a second close does
    /// nothing.
    void close();

    /// The current row's value of a column, by 0-based index or by name.
    /// Throw qvl_SystemException with the trace "There is no data." when no
    /// row is current, qvl_UserException with the trace "Column index out of
    /// bound." or naming the type when the column is not there or not of
    /// the getter's type. Texts and sequences are copies.
    bool getBoolean(unsigned column) const;
    bool getBoolean(const qvl_cppUtil::String &name) const;
    float getFloat(unsigned column) const;
    float getFloat(const qvl_cppUtil::String &name) const;
    double getDouble(unsigned column) const;
    double getDouble(const qvl_cppUtil::String &name) const;
    long getLong(unsigned column) const;
    long getLong(const qvl_cppUtil::String &name) const;
    unsigned long getULong(unsigned column) const;
    unsigned long getULong(const qvl_cppUtil::String &name) const;
    qvl_cppUtil::String getString(unsigned column);
    qvl_cppUtil::String getString(const qvl_cppUtil::String &name);
    qvl_CoordPoint getPoint(unsigned column);
    qvl_CoordPoint getPoint(const qvl_cppUtil::String &name);
    qvl_Array<bool> getBooleanSeq(unsigned column);
    qvl_Array<bool> getBooleanSeq(const qvl_cppUtil::String &name);
    qvl_Array<float> getFloatSeq(unsigned column);
    qvl_Array<float> getFloatSeq(const qvl_cppUtil::String &name);
    qvl_Array<double> getDoubleSeq(unsigned column);
    qvl_Array<double> getDoubleSeq(const qvl_cppUtil::String &name);
    qvl_Array<long> getLongSeq(unsigned column);
    qvl_Array<long> getLongSeq(const qvl_cppUtil::String &name);
    qvl_Array<unsigned long> getULongSeq(unsigned column);
    qvl_Array<unsigned long> getULongSeq(const qvl_cppUtil::String &name);
    qvl_Array<qvl_cppUtil::String> getStringSeq(unsigned column);
    qvl_Array<qvl_cppUtil::String> getStringSeq(const qvl_cppUtil::String &name);
    qvl_Array<qvl_CoordPoint> getPointSeq(unsigned column);
    qvl_Array<qvl_CoordPoint> getPointSeq(const qvl_cppUtil::String &name);

    /// The type of the column in the current batch (a column without values
    /// has no type the library names: qvl_SystemException).
    qvl_ColumnType::ColumnType getColumnType(unsigned column);
    qvl_ColumnType::ColumnType getColumnType(const qvl_cppUtil::String &name);
    qvl_cppUtil::String getColumnTypeName(unsigned column);
    qvl_cppUtil::String getColumnTypeName(const qvl_cppUtil::String &name);
    /// The current row's value as text ("TRUE", "1.500000", "[1, 2]", "Not
    /// supported" for a column without values).
    qvl_cppUtil::String getStringValue(unsigned column);
    qvl_cppUtil::String getStringValue(const qvl_cppUtil::String &name);

protected:
    bool isClosed() const;

private:
    friend class qvl_util::ResultSetAccess;

    void addRef();
    void removeRef();
    /// The batch of the current row when it has column `column`; otherwise
    /// the getter's failure with the message `failure`.
    const qvl_util::ResultBatch &currentBatch(unsigned column, const char *failure) const;
    /// next without the conversion of what it throws.
    bool fetchNext();

    mutable qvl_cppUtil::Mutex _mutex;
    qvl_ResultSetObject *_holder;
    // Shared by copies, freed with the last of them.
    std::shared_ptr<const qvl_util::ResultBatch> _batch;
    bool _closed;
    bool _more;
    unsigned _row;
    unsigned _rows;
    unsigned _numColumns;
    qvl_Array<qvl_ColumnType> _columnTypes;
    qvl_Array<qvl_cppUtil::String> _columnNames;
};

extern template class QVL_API qvl_Array<qvl_DSResultSet>;

#endif
