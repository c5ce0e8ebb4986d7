// qvl_ResultSet: what an attribute query answers, the rows of every data
// server that answered it.
#ifndef QVL_RESULTSET_H
#define QVL_RESULTSET_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_ColumnType.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_DSResultSet.h>

class qvl_AttributeQuery;
namespace qvl_util {
class ResultSetAccess;
}

/// One cursor over the data-store result sets of an attribute query, walked
/// one after another in the order they were added; columns are numbered
/// from 1. The column description is the first data-store result set's.
///
/// Copies share the data-store result sets and so their cursors: moving
/// one copy moves the shared part for all. Each copy keeps its own closed
/// flag and position among the parts. Nothing is locked here; copies used
/// by several threads must be serialised by the application.
class QVL_API qvl_ResultSet {
public:
    /// No parts: next answers false.
    qvl_ResultSet();
    qvl_ResultSet(const qvl_ResultSet &other);
    /// Throws qvl_SystemException "Could not copy the provided ResultSet
    /// object. ".
    qvl_ResultSet &operator=(const qvl_ResultSet &other);
    /// The parts close their remote results when the last copy goes.
    virtual ~qvl_ResultSet();

    /// Makes the next row current, moving on to the next part when one is
    /// used up; false at the end and after close. Passes on a part's
    /// qvl_SystemException "Can't proceed to the next record".
    bool next();
    /// Closes every part once; a second close does nothing.
    void close();

    /// The rows of all parts (one remote call per part). Throws
    /// qvl_SystemException "Could not return the count of this ResultSet. ".
    unsigned long getCount() const;

    unsigned getNumColumns() const;
    qvl_Array<qvl_cppUtil::String> getColumnNames();
    qvl_Array<qvl_ColumnType> getColumnTypes();

    /// By 1-based column number; qvl_UserException with the trace "Column
    /// index out of bound." outside 1 to getNumColumns().
    qvl_cppUtil::String getColumnName(unsigned column);
    qvl_ColumnType::ColumnType getColumnType(unsigned column);
    /// The column whose name is `name`, case included (the only lookup that
    /// respects case): qvl_UserException "Could not get column type."
    qvl_ColumnType::ColumnType getColumnType(const qvl_cppUtil::String &name);
    qvl_cppUtil::String getColumnTypeName(unsigned column);
    qvl_cppUtil::String getColumnTypeName(const qvl_cppUtil::String &name);

    /// 1-based number of the first column whose name equals `name` ignoring
    /// case. Throws qvl_UserException "Could not get column index.".
    unsigned findColumn(const qvl_cppUtil::String &name) const;

    /// The current row's value, by 1-based column number or by name.
    /// Throw qvl_SystemException with the trace "There is no current
    /// record." when no row is current, qvl_UserException with the trace
    /// "Column index out of bound." for a number outside the columns, and
    /// pass on the failures of the part's getter (see qvl_DSResultSet).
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
    qvl_cppUtil::String getStringValue(unsigned column);
    qvl_cppUtil::String getStringValue(const qvl_cppUtil::String &name);

protected:
    bool isClosed() const;
    /// Appends a part; the first one gives the column description. Throws
    /// qvl_SystemException "Could not add ResultSet. ".
    void addDSResultSet(const qvl_DSResultSet &part);

private:
    friend class qvl_AttributeQuery;
    friend class qvl_util::ResultSetAccess;

    /// The part holding the current row, after the checks every getter
    /// makes; `failure` is the getter's message.
    qvl_DSResultSet &currentPart(unsigned column, const char *failure) const;

    qvl_Array<qvl_ColumnType> _columnTypes;
    qvl_Array<qvl_cppUtil::String> _columnNames;
    qvl_Array<qvl_DSResultSet> _parts;
    bool _closed;
    bool _noCurrentRow;
    unsigned _currentPart;
    unsigned _numColumns;
};

#endif
