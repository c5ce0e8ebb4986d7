/*
 * Builds an attribute query on the client side. Its text, numbered parameters, qualifiers, units,
 * coordinate system and project scope are kept locally, while a reference-counted holder of the
 * remote query is shared between copies until a new text gives a query a holder of its own.
 * Parameter setters convert each value to its wire form first, refusing long values that queryLong
 * or queryULong reject, and then store it at a position counted from 1, growing the list as
 * needed. setQueryString resets the result, the parameters and the sent-flags, so the next execute
 * sends units and coordinate system again. Remote flags are read through the holder, and results
 * can be read only after a successful execute.
 */
#include <qvl/qvl_AttributeQuery.h>

#include "core/objects/AttributeQueryParameters.h"
#include "core/wire/QueryQualifierValue.h"
#include "core/objects/qvl_AttributeQueryObject.h"
#include "foundation/Failure.h"
#include "core/wire/Sequences.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/HashMap.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>

#include <string>
#include <vector>

namespace qvl_util {

namespace {

// Worded as a query qualifier words the same refusal.
qvl_cppUtil::String outOfRange(const char *type, const std::string &value)
{
    // For type "long" and value "5000000000" the text reads "The parameter cannot take the value
    // 5000000000: a long value travels in 32 bits.".
    return qvl_cppUtil::String(
        ("The parameter cannot take the value " + value + ": a " + type + " value travels in 32 bits.").c_str());
}

} // namespace

// Range check first, cast after: the narrowing cast only ever sees values fitsQueryLong accepts,
// and a refused value becomes a qvl_UserException whose text carries the decimal value.
CORBA::Long queryLong(long value)
{
    if (!fitsQueryLong(value))
        throw qvl_UserException(outOfRange("long", std::to_string(value)));
    return static_cast<CORBA::Long>(value);
}

// Same rule for unsigned values, checked by fitsQueryULong before the cast to CORBA::ULong.
CORBA::ULong queryULong(unsigned long value)
{
    if (!fitsQueryULong(value))
        throw qvl_UserException(outOfRange("unsigned long", std::to_string(value)));
    return static_cast<CORBA::ULong>(value);
}

// Chooses the text by the union's discriminator: scalars go through queryValueText, numeric and
// point sequences are bracketed, and string sequences are joined.
qvl_cppUtil::String parameterText(const EpQuery::DataValue &value)
{
    std::string text;
    switch (value._d()) {
    case EpQuery::CT_TYPE_BOOLEAN:
        text = queryValueText(value.booleanValue());
        break;
    case EpQuery::CT_TYPE_DOUBLE:
        text = queryValueText(value.doubleValue());
        break;
    case EpQuery::CT_TYPE_FLOAT:
        text = queryValueText(value.floatValue());
        break;
    case EpQuery::CT_TYPE_LONG:
        text = queryValueText(value.longValue());
        break;
    case EpQuery::CT_TYPE_POINT:
        text = queryValueText(value.pointValue());
        break;
    case EpQuery::CT_TYPE_STRING:
        // A string goes back as it is, without queryValueText's formatting.
        return qvl_cppUtil::String(value.stringValue());
    case EpQuery::CT_TYPE_ULONG:
        text = queryValueText(value.ulongValue());
        break;
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        text = bracketedQueryValueText(value.booleanSeqValue());
        break;
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        text = bracketedQueryValueText(value.doubleSeqValue());
        break;
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        text = bracketedQueryValueText(value.floatSeqValue());
        break;
    case EpQuery::CT_TYPE_LONG_SEQ:
        text = bracketedQueryValueText(value.longSeqValue());
        break;
    case EpQuery::CT_TYPE_ULONG_SEQ:
        text = bracketedQueryValueText(value.ulongSeqValue());
        break;
    case EpQuery::CT_TYPE_POINT_SEQ:
        text = bracketedQueryValueText(value.pointSeqValue());
        break;
    case EpQuery::CT_TYPE_STRING_SEQ:
        text = joinedQueryValueText(value.stringSeqValue());
        break;
    // Kinds without a case here read as "Not supported" instead of failing.
    default:
        text = "Not supported";
        break;
    }
    return qvl_cppUtil::String(text.c_str());
}

} // namespace qvl_util

namespace {

// Shared by slot, the setters and getParameterStringValue, so every bad index reports the same
// text.
const char *const kIndexOutOfBound = "Parameter index out of bound.";

// The element of parameter `index` (from 1), the sequence grown to it; new
// positions hold the union's null value until a setter fills them.
EpQuery::DataValue &slot(qvl_util::AttributeQueryParameters *parameters, unsigned int index)
{
    // Positions count from 1; index 0 is refused before anything grows.
    if (index == 0)
        throw qvl_UserException(kIndexOutOfBound);
    if (parameters == nullptr)
        throw qvl_UserException("No parameter");
    EpQuery::DataValueSeq &values = parameters->values;
    const CORBA::ULong had = values.length();
    // Example: with length 1 and index 4 the list grows to 4, 0-based positions 1 to 3 are
    // defaulted, and position 3 is returned; an index within the length grows nothing.
    if (had < index) {
        values.length(index);
        for (CORBA::ULong i = had; i < index; ++i)
            values[i]._default();
    }
    return values[index - 1];
}

using qvl_idl::sequenceOf;

// Copies the three coordinates field by field into the wire point.
EpTypes::Point idlPoint(const qvl_CoordPoint &point)
{
    EpTypes::Point p;
    p.x = point.x;
    p.y = point.y;
    p.z = point.z;
    return p;
}

// Runs `body` (which asks the project for something through `getter`),
// with the failures of the two project qualifiers.
template <class Body>
void projectQualifier(const char *getter, Body body)
{
    // A qvl_UserException keeps only its trace under the new system failure, a qvl_SystemException
    // is nested whole, and anything else loses its details; each message names `getter`.
    try {
        body();
    } catch (const qvl_UserException &e) {
        throw qvl_SystemException(qvl_cppUtil::String("Caught qvl_UserException in ") + getter, e.trace);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(qvl_cppUtil::String("Caught qvl_SystemException in ") + getter, e);
    } catch (...) {
        throw qvl_SystemException(qvl_cppUtil::String("Caught unknown in ") + getter);
    }
}

const char *const kQueryNotAvailable = "Query not available";

// The remote query, or the failure `message` without one.
EpQuery::Query_ptr availableQuery(EpQuery::Query_ptr query, const char *message)
{
    // Every remote flag read goes through here, so a missing holder and a holder without a query
    // fail alike, with the caller's message and kQueryNotAvailable as the cause.
    if (CORBA::is_nil(query))
        throw qvl_SystemException(message, kQueryNotAvailable);
    return query;
}

} // namespace

// ---- Construction ----

qvl_AttributeQuery::qvl_AttributeQuery()
    : _parameters(new qvl_util::AttributeQueryParameters), _resultAvailable(false), _unitsSent(true),
      _coordinateSystemSent(true), _queryObject(new qvl_AttributeQueryObject)
{
}

// The holder starts null so copyFrom has nothing of its own to let go; copyFrom then overwrites
// every field set here.
qvl_AttributeQuery::qvl_AttributeQuery(const qvl_AttributeQuery &other)
    : qvl_Query(other), _resultAvailable(false), _unitsSent(true), _coordinateSystemSent(true), _queryObject(nullptr)
{
    copyFrom(other);
}

qvl_AttributeQuery &qvl_AttributeQuery::operator=(const qvl_AttributeQuery &other)
{
    // Self-assignment returns at once, leaving the holder's count untouched.
    if (this == &other)
        return *this;
    qvl_Query::operator=(other);
    copyFrom(other);
    return *this;
}

// Shares the holder with one more reference but deep-copies the parameter list, so setters on one
// copy never change the other's parameters.
void qvl_AttributeQuery::copyFrom(const qvl_AttributeQuery &other)
{
    // The other's holder is taken before this one's is let go: they may be
    // the same holder.
    if (other._queryObject != nullptr)
        other._queryObject->Reference();
    releaseHolder();
    _queryObject = other._queryObject;
    // A null source list stays null here; setQueryString later creates one.
    _parameters.reset(other._parameters ? new qvl_util::AttributeQueryParameters(*other._parameters) : nullptr);
    _resultAvailable = other._resultAvailable;
    _unitsSent = other._unitsSent;
    _coordinateSystemSent = other._coordinateSystemSent;
    _resultSet = other._resultSet;
    _queryString = other._queryString;
    _units = other._units;
    _coordinateSystem = other._coordinateSystem;
    _queryScope = other._queryScope;
    _qualifiers = other._qualifiers;
}

// Lets go of this copy's holder reference and its parameter list.
qvl_AttributeQuery::~qvl_AttributeQuery()
{
    destroy();
}

void qvl_AttributeQuery::releaseHolder() noexcept
{
    // The field is cleared before DeReference runs, so even when that call throws, this object no
    // longer points at the holder and a second release does nothing.
    qvl_AttributeQueryObject *holder = _queryObject;
    _queryObject = nullptr;
    if (holder == nullptr)
        return;
    try {
        holder->DeReference();
    } catch (...) {
        // A lock that timed out: the holder stays with its other sharers.
        qvl_Debug("qvl_AttributeQuery", true).print("Could not let go of the remote query.");
    }
}

// Leaves the object without holder and parameters: execute then refuses with "Could not create the
// query or set the query string" until setQueryString gives it new ones.
void qvl_AttributeQuery::destroy()
{
    releaseHolder();
    _parameters.reset();
}

// ---- Text and parameters ----

void qvl_AttributeQuery::setQueryString(const qvl_cppUtil::String &text)
{
    static const char *const kMessage = "Exception in method qvl_AttributeQuery::setQueryString";
    try {
        // The lock is held for the whole reset below.
        qvl_cppUtil::MutexLock lock(_queryStringMutex);
        _resultAvailable = false;
        _queryString = text;
        _resultSet = qvl_ResultSet();
        // Both set false so the next execute sends units and coordinate system to the new remote
        // query, even if they reached the old one.
        _unitsSent = false;
        _coordinateSystemSent = false;
        // A new text starts with no parameters; a null list, as after destroy, is created anew.
        if (_parameters)
            _parameters->values.length(0);
        else
            _parameters.reset(new qvl_util::AttributeQueryParameters);
        // A new text starts a remote query of its own: copies made before
        // keep theirs.
        auto *fresh = new qvl_AttributeQueryObject;
        releaseHolder();
        _queryObject = fresh;
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        // Lock failures keep their message and reason; anything else becomes a plain system
        // failure with kMessage.
        throw qvl_SystemException(e.message, e.reason);
    } catch (const EpQuery::InvalidQueryException &e) {
        throw qvl_UserException(kMessage, qvl_cppUtil::String("EpQuery::InvalidQueryException: ") + e.reason.in());
    } catch (...) {
        throw qvl_SystemException(kMessage);
    }
}

qvl_cppUtil::String qvl_AttributeQuery::getQueryString() const
{
    try {
        // After a successful execute the remote query's own text is returned; before one, or
        // without a remote query, the text last set.
        if (_resultAvailable && _queryObject != nullptr && !CORBA::is_nil(_queryObject->getQueryObject())) {
            CORBA::String_var text = _queryObject->getQueryObject()->queryString();
            return qvl_cppUtil::String(text.in());
        }
        return _queryString;
    } catch (...) {
        throw qvl_SystemException("Exception in method qvl_AttributeQuery::getQueryString");
    }
}

// Each setter runs inside qvl_failure::run with a site message naming its kind. Example:
// setLong(2, 7) on an empty list converts 7 through queryLong, grows the list to 2 with the first
// position defaulted, and stores 7 at the second.
#define QVL_PARAMETER_SETTER(method, kind, Type, store)                                                                \
    void qvl_AttributeQuery::method(unsigned int index, Type value)                                                    \
    {                                                                                                                  \
        qvl_failure::run(                                                                                              \
            QVL_SITE(qvl_AttributeQuery, method, "Could not set the " kind " parameter of the attribute query. "),     \
            [&] {                                                                                                      \
                /* Converted before the list grows: a refused value leaves it as it was. */                            \
                if (index == 0)                                                                                        \
                    throw qvl_UserException(kIndexOutOfBound);                                                         \
                EpQuery::DataValue element;                                                                            \
                store;                                                                                                 \
                slot(_parameters.get(), index) = element;                                                              \
            });                                                                                                        \
    }

// Null strings travel as empty text; in the long sequences each element passes queryLong or
// queryULong, so one element out of range refuses the whole sequence and leaves the list as it
// was.
QVL_PARAMETER_SETTER(setBoolean, "Boolean", bool, element.booleanValue(value))
QVL_PARAMETER_SETTER(setDouble, "Double", double, element.doubleValue(value))
QVL_PARAMETER_SETTER(setFloat, "Float", float, element.floatValue(value))
QVL_PARAMETER_SETTER(setLong, "Long", long, element.longValue(qvl_util::queryLong(value)))
QVL_PARAMETER_SETTER(setULong, "ULong", unsigned long, element.ulongValue(qvl_util::queryULong(value)))
QVL_PARAMETER_SETTER(setPoint, "Point", const qvl_CoordPoint &, element.pointValue(idlPoint(value)))
QVL_PARAMETER_SETTER(setString, "String", const qvl_cppUtil::String &,
                     element.stringValue(value.value() != nullptr ? value.value() : ""))
QVL_PARAMETER_SETTER(setBooleanSeq, "BooleanSeq", const qvl_Array<bool> &,
                     element.booleanSeqValue(sequenceOf<EpQuery::BooleanSeq>(value,
                                                                             [](bool b) { return CORBA::Boolean(b); })))
QVL_PARAMETER_SETTER(setFloatSeq, "FloatSeq", const qvl_Array<float> &,
                     element.floatSeqValue(sequenceOf<EpQuery::FloatSeq>(value, [](float f) { return f; })))
QVL_PARAMETER_SETTER(setDoubleSeq, "DoubleSeq", const qvl_Array<double> &,
                     element.doubleSeqValue(sequenceOf<EpQuery::DoubleSeq>(value, [](double d) { return d; })))
QVL_PARAMETER_SETTER(setLongSeq, "LongSeq", const qvl_Array<long> &,
                     element.longSeqValue(sequenceOf<EpQuery::LongSeq>(value, qvl_util::queryLong)))
QVL_PARAMETER_SETTER(setULongSeq, "ULongSeq", const qvl_Array<unsigned long> &,
                     element.ulongSeqValue(sequenceOf<EpQuery::ULongSeq>(value, qvl_util::queryULong)))
QVL_PARAMETER_SETTER(setStringSeq, "StringSeq", const qvl_Array<qvl_cppUtil::String> &,
                     element.stringSeqValue(sequenceOf<EpQuery::StringSeq>(value, [](const qvl_cppUtil::String &s) {
                         // string_dup gives the sequence its own copy of each text.
                         return CORBA::string_dup(s.value() != nullptr ? s.value() : "");
                     })))
QVL_PARAMETER_SETTER(setPointSeq, "PointSeq", const qvl_Array<qvl_CoordPoint> &,
                     element.pointSeqValue(sequenceOf<EpQuery::PointSeq>(value, idlPoint)))

#undef QVL_PARAMETER_SETTER

qvl_Array<qvl_cppUtil::String> qvl_AttributeQuery::getParameters() const
{
    // One text per parameter in order; a missing list yields an empty array, not a failure.
    qvl_Array<qvl_cppUtil::String> texts;
    if (!_parameters)
        return texts;
    // Runs from 1 to match getParameterStringValue's numbering.
    for (CORBA::ULong i = 1; i <= _parameters->values.length(); ++i)
        texts.addElement(getParameterStringValue(i));
    return texts;
}

qvl_cppUtil::String qvl_AttributeQuery::getParameterStringValue(unsigned int index) const
{
    static const char *const kMessage = "Could not get parameter string value.";
    if (!_parameters)
        throw qvl_UserException(kMessage, "No parameter");
    // Example: with three parameters, indices 1 to 3 read positions 0 to 2, while 0 and 4 are
    // refused.
    if (index == 0 || index > _parameters->values.length())
        throw qvl_UserException(kMessage, kIndexOutOfBound);
    return qvl_util::parameterText(_parameters->values[index - 1]);
}

// ---- Qualifiers ----

void qvl_AttributeQuery::setQualifiers(const qvl_Array<qvl_QueryQualifier> &qualifiers)
{
    // Replaces all qualifiers, including those the two project setters appended.
    _qualifiers = qualifiers;
}

qvl_Array<qvl_QueryQualifier> qvl_AttributeQuery::getQualifiers() const
{
    return _qualifiers;
}

void qvl_AttributeQuery::setPreferredInterpreter(const qvl_Project &project)
{
    // Appends unconditionally, so calling it twice for one project adds two qualifiers of the same
    // name.
    projectQualifier("getPreferredInterpreter", [&] {
        const qvl_cppUtil::String interpreter = project.getPreferredInterpreter();
        // An empty interpreter adds no qualifier.
        if (interpreter.length() == 0)
            return;
        // Example: interpreter "x", store installation "S" and project "P" add a qualifier
        // "interpreter.S.P" holding "x".
        const qvl_cppUtil::String name =
            qvl_cppUtil::String("interpreter.") + project.getStoreInstallationName() + "." + project.getName();
        qvl_QueryQualifier qualifier(name.value());
        qualifier.setString(interpreter);
        _qualifiers.addElement(qualifier);
    });
}

void qvl_AttributeQuery::setSourcePriority(const qvl_Project &project)
{
    projectQualifier("getSourcePriority", [&] {
        const qvl_Array<qvl_cppUtil::String> priority = project.getSourcePriority();
        // An empty priority list adds nothing; otherwise the whole list goes into one
        // string-sequence qualifier named sourcepriority.<installation>.<project>.
        if (priority.size() == 0)
            return;
        const qvl_cppUtil::String name =
            qvl_cppUtil::String("sourcepriority.") + project.getStoreInstallationName() + "." + project.getName();
        qvl_QueryQualifier qualifier(name.value());
        qualifier.setStringSeq(priority);
        _qualifiers.addElement(qualifier);
    });
}

// ---- Units and coordinate system ----

void qvl_AttributeQuery::setUnits(const qvl_UnitMeasureSet &units)
{
    // Marked unsent so the next execute passes the units to the remote query; after that they are
    // not sent again until setUnits or setQueryString marks them unsent.
    _units = units;
    _unitsSent = false;
}

qvl_UnitMeasureSet qvl_AttributeQuery::getUnits() const
{
    return _units;
}

void qvl_AttributeQuery::setCoordinateSystem(const qvl_CoordSystem &system)
{
    // Same send-once rule as setUnits.
    _coordinateSystem = system;
    _coordinateSystemSent = false;
}

qvl_CoordSystem qvl_AttributeQuery::getCoordinateSystem() const
{
    return _coordinateSystem;
}

// ---- Scope ----

void qvl_AttributeQuery::setQueryScope(const qvl_Array<qvl_ProjectIdentifier> &scope)
{
    // The assignment runs inside the failure wrapper, so a failing copy reports this method's
    // message.
    qvl_failure::run(QVL_SITE(qvl_AttributeQuery, setQueryScope, "Could not set the scope of the attribute query. "),
                     [&] { _queryScope = scope; });
}

void qvl_AttributeQuery::setQueryScope(const qvl_Array<qvl_cppUtil::String> &keys)
{
    // One key and one parser are reused for every entry; the map keys identifiers by store and
    // project.
    qvl_cppUtil::Key key(1, "", "");
    qvl_cppUtil::KeyParser parser;
    qvl_cppUtil_HashMap<qvl_cppUtil::String, qvl_ProjectIdentifier> projects(10);
    for (unsigned int i = 0; i < keys.size(); ++i) {
        const char *text = keys[i].value();
        // Null or unparsable keys are skipped without failing.
        if (text == nullptr || !parser.parseKey(text, key))
            continue;
        const qvl_cppUtil::String where = key.store() + ":" + key.project();
        // The first key for a store and project wins, and later ones are dropped even when their
        // type differs. Example: two keys naming project P in store S give one identifier.
        if (projects.contains(where))
            continue;
        projects.put(where, qvl_ProjectIdentifier(key.type(), key.store(), key.project()));
    }
    // The scope follows the map's iteration order.
    qvl_Array<qvl_ProjectIdentifier> scope(projects.size());
    auto it = projects.getIterator();
    for (unsigned int i = 0; it.next(); ++i)
        scope.set(i, it.getValue());
    // The final assignment goes through the wrapped identifier overload.
    setQueryScope(scope);
}

void qvl_AttributeQuery::setQueryScope(const qvl_Array<qvl_Project> &projects)
{
    // Data keys are taken from each project and parsed by the key overload, so a project whose key
    // does not parse is left out of the scope.
    qvl_failure::run(QVL_SITE(qvl_AttributeQuery, setQueryScope, "Could not set the scope of the attribute query. "),
                     [&] {
                         qvl_Array<qvl_cppUtil::String> keys(projects.size());
                         for (unsigned int i = 0; i < projects.size(); ++i)
                             keys.set(i, projects[i].getDataKey());
                         setQueryScope(keys);
                     });
}

qvl_Array<qvl_ProjectIdentifier> qvl_AttributeQuery::getQueryScope() const
{
    // Returns an element-wise copy, so the caller cannot change the stored scope.
    qvl_Array<qvl_ProjectIdentifier> copy(_queryScope.size());
    for (unsigned int i = 0; i < _queryScope.size(); ++i)
        copy.set(i, _queryScope[i]);
    return copy;
}

// ---- What the remote query says ----

namespace {

EpQuery::Query_ptr remoteQuery(qvl_AttributeQueryObject *holder)
{
    // No holder counts as no remote query, so availableQuery reports both alike.
    return holder == nullptr ? EpQuery::Query::_nil() : holder->getQueryObject();
}

} // namespace

bool qvl_AttributeQuery::isCount() const
{
    // Each of these flags asks the remote query anew; execute calls isDistinct and isOrdered after
    // every run.
    return availableQuery(remoteQuery(_queryObject), "Exception in method qvl_AttributeQuery::isCount")->isCount();
}

bool qvl_AttributeQuery::isDistinct() const
{
    return availableQuery(remoteQuery(_queryObject), "Exception in method qvl_AttributeQuery::isDistinct")
        ->isDistinct();
}

bool qvl_AttributeQuery::isOrdered() const
{
    EpQuery::SortOrderSeq_var order =
        availableQuery(remoteQuery(_queryObject), "Exception in method qvl_AttributeQuery::isOrdered")->orderByClause();
    // Ordered means the remote order-by clause has at least one entry.
    return order->length() > 0;
}

// ---- Results ----

bool qvl_AttributeQuery::isResultAvailable() const
{
    return _resultAvailable;
}

qvl_ResultSet qvl_AttributeQuery::getResultSet() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_AttributeQuery, getResultSet, "Could not return the result set of the attribute query. "), [&] {
            // Before execute, after a failed run or after setQueryString, the result is refused
            // instead of being returned empty.
            if (!_resultAvailable)
                throw qvl_UserException("Result is not available. ");
            return _resultSet;
        });
}

long qvl_AttributeQuery::getCount() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_AttributeQuery, getCount, "Could not return the count result of the attribute query. "), [&] {
            if (!_resultAvailable)
                throw qvl_UserException("Result is not available. ");
            // The result set's count, widened to long.
            return static_cast<long>(_resultSet.getCount());
        });
}
