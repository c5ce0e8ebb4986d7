// What the library itself does with result sets: build them over remote
// results, add parts to a combined result set, and check and take a batch
// (also without a network, for the fuzz target).
#ifndef QVL_CORE_RESULTSETACCESS_H
#define QVL_CORE_RESULTSETACCESS_H

#include <qvl/qvl_DSResultSet.h>
#include <qvl/qvl_ResultSet.h>

#include <EpQuery.hh>

#include <string>

/// Maps the servers' column types to the library's.
class qvl_ResultSetUtilities {
public:
    /// The type of the same number, 0 to 13. Throws qvl_SystemException
    /// "Couldn't convert the EpQuery::ColumnType to qvl_ColumnType::
    /// ColumnType. " for any other (CT_TYPE_NULL included).
    static qvl_ColumnType::ColumnType makeQvlColumnType(EpQuery::ColumnType type);
};

namespace qvl_util {

/// One batch of rows as the server sent it, once it has passed the shape
/// check.
class ResultBatch {
public:
    EpQuery::ColumnValuesSeq_var columns;
    CORBA::ULong rows = 0;
};

class ResultSetAccess {
public:
    /// A data-store result set over `remote` (its own duplicate; the caller
    /// keeps and releases its reference). A nil `remote` gives a result set
    /// whose next fails like a failed fetch.
    static qvl_DSResultSet fromRemote(EpQuery::ResultSet_ptr remote);

    /// Appends a part to a combined result set (as the attribute query does).
    static void addPart(qvl_ResultSet &set, const qvl_DSResultSet &part) { set.addDSResultSet(part); }

    /// Sets the column description as getResultSetInfo would, without a
    /// remote call.
    static void describe(qvl_DSResultSet &set, const EpQuery::StringSeq &names, const EpQuery::ColumnTypeSeq &types);

    /// Empty when `batch` fits a result of `columns` described columns of
    /// `types` (none described: `columns` 0, the count is then not checked)
    /// with `rows` rows, otherwise the reason it does not.
    static std::string shapeProblem(const EpQuery::ColumnValuesSeq &batch, CORBA::ULong rows,
                                    const qvl_Array<qvl_ColumnType> &types, unsigned columns);

    /// What next does with a batch `getData` answered: checks it (throwing
    /// next's qvl_SystemException, the cursor unchanged), then makes its
    /// first row current (true) or, for no rows, ends the result (false).
    /// Takes ownership of `batch`.
    static bool takeBatch(qvl_DSResultSet &set, EpQuery::ColumnValuesSeq *batch, CORBA::ULong rows);

    /// Makes the next row of the part's current batch current (true)
    /// without taking the part's lock; false, changing nothing, when the
    /// part is closed or its batch used up (its next then fetches under the
    /// lock). Only for a part that a combined result set alone moves: the
    /// users of that set serialise their calls, so the lock would only cost
    /// a lock and an unlock per row.
    static bool nextInBatch(qvl_DSResultSet &part);
};

} // namespace qvl_util

#endif
