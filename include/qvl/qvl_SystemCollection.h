// qvl_SystemCollection: the coordinate systems that a set of parameters
// selects.
#ifndef QVL_SYSTEMCOLLECTION_H
#define QVL_SYSTEMCOLLECTION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_CoordSystemParameter.h>
#include <qvl/qvl_RemoteObject.h>

/// A server-side set of coordinate systems selected by parameters, which
/// can be narrowed further, asked for the distinct values of a parameter
/// and listed.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained.
class QVL_API qvl_SystemCollection : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_SystemCollection)
public:
    /// The collection the coordinate factory selects by `parameters`.
    /// Throws "Unable to refine context.".
    static qvl_SystemCollection getSystemCollection(qvl_Array<qvl_CoordSystemParameter> parameters);

    /// Narrows the collection by `parameters`; the server's answer as it
    /// is. Throws "Unable to refine context.".
    long refineContext(const qvl_Array<qvl_CoordSystemParameter> &parameters) const;
    /// The distinct values of parameter `name`; `count` receives the
    /// server's count. Throws "Unable to get unique values.".
    qvl_Array<qvl_CoordSystemParameter> getUniqueValues(qvl_cppUtil::String name, long &count) const;
    /// The systems, in the server's order, each a plain qvl_CoordSystem.
    /// Throws "Unable to retrieve coordinate systems.".
    qvl_Array<qvl_CoordSystem> getSystems() const;
};

#endif
