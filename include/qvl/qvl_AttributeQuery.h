// qvl_AttributeQuery: a query text with positional parameters, run over a
// scope of projects that may lie in several data stores; the rows of every
// data server come back in one qvl_ResultSet.
#ifndef QVL_ATTRIBUTEQUERY_H
#define QVL_ATTRIBUTEQUERY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_QueryQualifier.h>
#include <qvl/qvl_Query.h>
#include <qvl/qvl_ResultSet.h>
#include <qvl/qvl_UnitMeasureSet.h>

#include <memory>

class qvl_AttributeQueryObject;
namespace qvl_util {
class AttributeQueryParameters;
}

/// An attribute query.
///
/// Copies share one remote query (and so one server-side state) until one
/// of them gets a new text with setQueryString, which starts a remote query
/// of its own; the remote query is destroyed when its last sharer lets go.
/// Each copy holds its own parameters, units, coordinate system, scope,
/// qualifiers and result set handle (result sets share their cursor).
///
/// One thread at a time uses a query; copies may live on other threads.
class QVL_API qvl_AttributeQuery : public qvl_Query {
public:
    /// Empty text, scope, qualifiers, parameters and result; no remote query.
    qvl_AttributeQuery();
    qvl_AttributeQuery(const qvl_AttributeQuery &other);
    qvl_AttributeQuery &operator=(const qvl_AttributeQuery &other);
    ~qvl_AttributeQuery() override;

    /// Lets go of the remote query (destroyed when this was its last
    /// sharer) and of the parameters. Afterwards getParameters answers an
    /// empty array and getParameterStringValue fails with "No parameter".
    void destroy();

    // ---- Text and parameters ----

    /// Stores the text and starts afresh: no result, no parameters, a new
    /// remote query at the next execute, units and coordinate system sent
    /// again. Sends nothing.
    void setQueryString(const qvl_cppUtil::String &text);
    /// After a completed execute the remote query's text, before it the
    /// stored one. Throws qvl_SystemException "Exception in method
    /// qvl_AttributeQuery::getQueryString".
    qvl_cppUtil::String getQueryString() const override;

    /// Parameter `index` (from 1; the list grows to it) takes the value.
    /// Throws qvl_UserException "Could not set the <Kind> parameter of the
    /// attribute query. " for index 0 ("Parameter index out of bound.") and
    /// for a long or unsigned long that does not fit the 32 bits it travels
    /// in; never truncates.
    void setBoolean(unsigned int index, bool value);
    void setDouble(unsigned int index, double value);
    void setFloat(unsigned int index, float value);
    void setLong(unsigned int index, long value);
    void setULong(unsigned int index, unsigned long value);
    void setPoint(unsigned int index, const qvl_CoordPoint &value);
    void setString(unsigned int index, const qvl_cppUtil::String &value);
    void setBooleanSeq(unsigned int index, const qvl_Array<bool> &values);
    void setFloatSeq(unsigned int index, const qvl_Array<float> &values);
    void setDoubleSeq(unsigned int index, const qvl_Array<double> &values);
    void setLongSeq(unsigned int index, const qvl_Array<long> &values);
    void setULongSeq(unsigned int index, const qvl_Array<unsigned long> &values);
    void setStringSeq(unsigned int index, const qvl_Array<qvl_cppUtil::String> &values);
    void setPointSeq(unsigned int index, const qvl_Array<qvl_CoordPoint> &values);

    /// The text form of every parameter, parameter 1 first.
    qvl_Array<qvl_cppUtil::String> getParameters() const;
    /// The text form of one parameter ("TRUE", "1.500000", "[1, 2]", "a,
    /// b", "[x = 1.000000, y = 2.000000, z = 3.000000]"; "Not supported" for
    /// a position no setter filled). Throws qvl_UserException "Could not get
    /// parameter string value." with "Parameter index out of bound." or "No
    /// parameter".
    qvl_cppUtil::String getParameterStringValue(unsigned int index) const;

    // ---- Qualifiers ----

    void setQualifiers(const qvl_Array<qvl_QueryQualifier> &qualifiers);
    qvl_Array<qvl_QueryQualifier> getQualifiers() const;
    /// Appends "interpreter.<installation>.<project>" with the project's
    /// preferred interpreter, when it has one. Throws qvl_SystemException
    /// "Caught ... in getPreferredInterpreter".
    void setPreferredInterpreter(const qvl_Project &project);
    /// Appends "sourcepriority.<installation>.<project>" with the project's
    /// source priority list, when it has elements. Throws
    /// qvl_SystemException "Caught ... in getSourcePriority".
    void setSourcePriority(const qvl_Project &project);

    // ---- Units and coordinate system ----

    void setUnits(const qvl_UnitMeasureSet &units);
    qvl_UnitMeasureSet getUnits() const;
    void setCoordinateSystem(const qvl_CoordSystem &system);
    qvl_CoordSystem getCoordinateSystem() const;

    // ---- Scope ----

    void setQueryScope(const qvl_Array<qvl_ProjectIdentifier> &scope);
    /// The scope from project key texts: unreadable texts are left out, and
    /// of several texts of one installation and project the first wins.
    void setQueryScope(const qvl_Array<qvl_cppUtil::String> &keys);
    /// The scope from the projects' data keys.
    void setQueryScope(const qvl_Array<qvl_Project> &projects);
    qvl_Array<qvl_ProjectIdentifier> getQueryScope() const;

    // ---- What the remote query says ----

    /// Throw qvl_SystemException "Exception in method
    /// qvl_AttributeQuery::isCount" (isDistinct, isOrdered) with "Query not
    /// available" before the first execute.
    bool isCount() const;
    bool isDistinct() const;
    bool isOrdered() const;

    // ---- Running it ----

    /// Runs the query over the scope: one part per data server, or one
    /// merged part for a distinct or ordered query answered by several.
    /// Throws qvl_UserException or qvl_SystemException "Exception in method
    /// qvl_AttributeQuery::execute", the first trace entry naming the cause.
    void execute() override;
    bool isResultAvailable() const override;
    /// Throws "Could not return the result set of the attribute query. "
    /// before a completed execute.
    qvl_ResultSet getResultSet() const;
    /// Throws "Could not return the count result of the attribute query. "
    /// before a completed execute.
    long getCount() const override;

private:
    void copyFrom(const qvl_AttributeQuery &other);
    void releaseHolder() noexcept;
    void setQualifiersOnQuery();
    void setUnitsOnQuery();
    void setCoordinateSystemOnQuery();

    std::unique_ptr<qvl_util::AttributeQueryParameters> _parameters; // null after destroy
    qvl_UnitMeasureSet _units;
    qvl_CoordSystem _coordinateSystem;
    qvl_Array<qvl_ProjectIdentifier> _queryScope;
    qvl_cppUtil::String _queryString;
    qvl_ResultSet _resultSet;
    qvl_Array<qvl_QueryQualifier> _qualifiers;
    bool _resultAvailable;
    bool _unitsSent;
    bool _coordinateSystemSent;
    qvl_AttributeQueryObject *_queryObject; // shared with copies; null after destroy
    qvl_cppUtil::Mutex _queryStringMutex;
};

#endif
