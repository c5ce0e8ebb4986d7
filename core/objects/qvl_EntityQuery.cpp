/*
 * Builds and runs an entity query: the text is "SELECT type" or "SELECT COUNT(type)" plus an
 * optional WHERE clause, and request parameters live in a QueryParameters table guarded by _mutex.
 * execute holds _executeMutex for the whole run. It checks the type and session, snapshots the
 * parameters, and asks the project's data-server query manager first and the project set's
 * QueryEvaluator otherwise. The answer is stored as a count or an entity array and read back
 * through getCount or getEntityResult, which refuse until a run has succeeded. The where, type and
 * count setters clear the result flag, so results never outlive a changed query.
 */
#include <qvl/qvl_EntityQuery.h>

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/QueryParameters.h"
#include "util/ServiceLookup.h"
#include "foundation/UnderLock.h"

#include <qvl/cppUtil/Exception.h>

#include <CosLifeCycle.hh>
#include <CosPropertyService.hh>
#include <CosQuery.hh>
#include <EpBase.hh>
#include <EpEntity.hh>
#include <EpProject.hh>
#include <EpServer.hh>
#include <EpSession.hh>

#include <cstring>
#include <memory>

namespace {

// A parameter set as every constructor makes it.
std::unique_ptr<qvl_util::QueryParameters> newParameters()
{
    // Each constructor starts from a table holding only the default result type.
    auto parameters = std::make_unique<qvl_util::QueryParameters>();
    parameters->setDefaultResultType();
    return parameters;
}

// A copy of `from`'s parameters, or a new set when it holds none.
std::unique_ptr<qvl_util::QueryParameters> copiedParameters(const qvl_util::QueryParameters &from)
{
    // An empty source gives a fresh set with the default result type; otherwise the new table is
    // built from the property buffer.
    CosPropertyService::Properties_var list = from.toProperties();
    if (list->length() == 0)
        return newParameters();
    return std::make_unique<qvl_util::QueryParameters>(list->get_buffer(), list->length());
}

using qvl_util::underLock;

// Entity types go into the query text as they are: only names may.
bool isEntityTypeName(const qvl_cppUtil::String &type)
{
    // An empty type is rejected here as well as earlier in execute.
    if (type.length() == 0)
        return false;
    for (const char *c = type.value(); *c != '\0'; ++c) {
        // "Part::Item_2" passes. A space, quote or parenthesis fails, since such a character would
        // change the text built by getQueryString instead of naming a type.
        const bool allowed =
            (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

// The parameter list of a request: the property list element by element
// (the same two members, name and value, under other member names).
CosQuery::ParameterList parameterList(const CosPropertyService::Properties &properties)
{
    CosQuery::ParameterList list;
    list.length(properties.length());
    for (CORBA::ULong i = 0; i < properties.length(); ++i) {
        // The conversion is one to one in table order, with the same count in and out.
        list[i].name = properties[i].property_name;
        list[i].value = properties[i].property_value;
    }
    return list;
}

// The answer of the query manager of `project`'s data server; null when the
// server offers none (no server, no local factory finder, no factory, or a
// first factory that is no query manager), so the project set answers.
CORBA::Any *evaluateOnDataServer(const qvl_Project &project, const char *text,
                                 const CosQuery::ParameterList &parameters)
{
    // A failure of server(), getLocalFactoryFinder() or evaluate() is not turned into nullptr and
    // propagates to execute's rules.
    EpBase::BaseObject_ptr base = qvl_RemoteAccess::reference<EpBase::BaseObject>(project);
    EpServer::Server_var server = base->server();
    if (CORBA::is_nil(server.in()))
        return nullptr;
    CosLifeCycle::FactoryFinder_var finder = server->getLocalFactoryFinder();
    if (CORBA::is_nil(finder.in()))
        return nullptr;
    // Only factories registered for the QueryManager repository id are asked for.
    CosLifeCycle::Key_var key = qvl_util::makeFactoryKey("", "", CosQuery::_tc_QueryManager->id());
    CosLifeCycle::Factories_var factories;
    try {
        factories = finder->find_factories(key.in());
    } catch (const CosLifeCycle::NoFactory &) {
        return nullptr;
    }
    if (factories->length() == 0)
        return nullptr;
    // Only the first factory is tried; later ones are never looked at.
    CosQuery::QueryManager_var manager = CosQuery::QueryManager::_narrow(factories[0].in());
    if (CORBA::is_nil(manager.in()))
        return nullptr;
    // The caller owns the returned Any and must release it; execute does this with an Any_var.
    return manager->evaluate(text, CORBA::InterfaceDef::_nil(), parameters);
}

// The texts of the query service's exceptions.
const auto why = [](const auto &e) { return qvl_cppUtil::String(e.why.in()); };

} // namespace

// ---- Construction ----

qvl_EntityQuery::qvl_EntityQuery()
    : _parameters(newParameters()), _resultAvailable(false), _countQueryFlag(false), _countResult(0)
{
}

// A nil session gives a nil project set, which execute later replaces with the session's set or
// refuses.
qvl_EntityQuery::qvl_EntityQuery(const qvl_Session &session, const qvl_cppUtil::String &type)
    : qvl_Query(session.isNil() ? qvl_ProjectSet() : session.getProjectSet()), _parameters(newParameters()),
      _resultAvailable(false), _entityType(type), _countQueryFlag(false), _countResult(0), _session(session)
{
}

qvl_EntityQuery::qvl_EntityQuery(const qvl_Session &session, const qvl_ProjectSet &set, const qvl_cppUtil::String &type)
    : qvl_Query(set), _parameters(newParameters()), _resultAvailable(false), _entityType(type), _countQueryFlag(false),
      _countResult(0), _session(session)
{
}

qvl_EntityQuery::qvl_EntityQuery(const qvl_Project &project, const qvl_cppUtil::String &type)
    : _parameters(newParameters()), _resultAvailable(false), _entityType(type), _countQueryFlag(false), _countResult(0),
      _project(project)
{
    // Each step depends on the one before: a nil project leaves the session nil, and then the
    // project set stays nil.
    if (!project.isNil())
        _session = project.getSession();
    if (!_session.isNil())
        _projectSet = _session.getProjectSet();
}

qvl_EntityQuery::qvl_EntityQuery(const qvl_EntityQuery &other) : qvl_Query(other)
{
    // The base part is copied first, and copyFrom then fills the fields of this class; the mutexes
    // are not copied, so each query keeps its own.
    copyFrom(other);
}

qvl_EntityQuery &qvl_EntityQuery::operator=(const qvl_EntityQuery &other)
{
    // Self-assignment is skipped so that copyFrom never locks and reads the table it is replacing.
    if (&other != this) {
        qvl_Query::operator=(other);
        copyFrom(other);
    }
    return *this;
}

void qvl_EntityQuery::copyFrom(const qvl_EntityQuery &other)
{
    // Reading the parameter table walks its one iterator: under the other
    // query's parameter mutex, like its execute and its parameter setters,
    // so that copies made on several threads at once, or while another
    // thread sets a parameter, each get every parameter.
    _parameters = underLock(other._mutex, [&] { return copiedParameters(*other._parameters); });
    // The result fields are copied along with the query, so a copy of an executed query can answer
    // getCount and getEntityResult without running.
    _countQueryFlag = other._countQueryFlag;
    _resultAvailable = other._resultAvailable;
    _countResult = other._countResult;
    _entityType = other._entityType;
    _session = other._session;
    _whereClause = other._whereClause;
    _entityResult = other._entityResult;
    _project = other._project;
}

qvl_EntityQuery::~qvl_EntityQuery() = default;

// ---- The query ----

void qvl_EntityQuery::setWhereClause(const qvl_cppUtil::String &clause)
{
    _whereClause = clause;
    _resultAvailable = false;
}

void qvl_EntityQuery::setEntityType(const qvl_cppUtil::String &type)
{
    if (type == _entityType)
        return;
    _resultAvailable = false;
    _entityType = type;
}

qvl_cppUtil::String qvl_EntityQuery::getEntityType() const
{
    return _entityType;
}

void qvl_EntityQuery::setSession(const qvl_Session &session)
{
    // The parameter table is changed under _mutex, and _session is set only after the lock is
    // released.
    underLock(_mutex, [&] {
        if (!session.isNil()) {
            // A non-nil session always overwrites any stored session reference.
            _parameters->setSession(qvl_RemoteAccess::reference<EpSession::Session>(session));
            return;
        }
        // A stored "Session" becomes nil; none stays none.
        CosPropertyService::Properties_var list = _parameters->toProperties();
        for (CORBA::ULong i = 0; i < list->length(); ++i) {
            // Only an existing "Session" entry is set to nil; without one the table gains no
            // entry.
            if (std::strcmp(list[i].property_name.in(), "Session") == 0) {
                _parameters->setSession(EpSession::Session::_nil());
                return;
            }
        }
    });
    _session = session;
}

qvl_Session qvl_EntityQuery::getSession() const
{
    return _session;
}

bool qvl_EntityQuery::isCountQueryFlag() const
{
    return _countQueryFlag;
}

void qvl_EntityQuery::setCountQueryFlag(bool flag)
{
    if (!_countQueryFlag)
        _resultAvailable = false;
    _countQueryFlag = flag;
}

bool qvl_EntityQuery::isResultAvailable() const
{
    return _resultAvailable;
}

unsigned qvl_EntityQuery::getLimit() const
{
    // The stored limit is read under the lock and cast to unsigned.
    return underLock(_mutex, [&] { return static_cast<unsigned>(_parameters->getLimit()); });
}

void qvl_EntityQuery::setLimit(unsigned limit)
{
    qvl_failure::run(QVL_SITE(qvl_Query, setLimit, "Couldn't set a query limit to this Query object. "), [&] {
        // The lock is taken inside the body, so it is released before qvl_failure::run handles a
        // failure.
        qvl_cppUtil::MutexLock lock(_mutex);
        _parameters->setLimit(limit);
    });
}

void qvl_EntityQuery::addParameter(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value)
{
    qvl_failure::run(QVL_SITE(qvl_Query, addParameter, "Couldn't add parameter to this Query object. "), [&] {
        qvl_cppUtil::MutexLock lock(_mutex);
        _parameters->setString(name.value(), value.value());
    });
}

void qvl_EntityQuery::addParameter(const qvl_cppUtil::String &name, const qvl_StringPair &pair)
{
    qvl_failure::run(QVL_SITE(qvl_Query, addParameter, "Couldn't add parameter to this Query object. "), [&] {
        // The pair is packed as a Property inside an Any before the lock is taken, so the lock
        // covers only the table write.
        CosPropertyService::Property property;
        property.property_name = pair.getKey().value();
        property.property_value <<= pair.getValue().value();
        CORBA::Any value;
        value <<= property;
        qvl_cppUtil::MutexLock lock(_mutex);
        _parameters->set(name.value(), value);
    });
}

qvl_cppUtil::String qvl_EntityQuery::getQueryString() const
{
    qvl_cppUtil::String text;
    // With type "Part" and clause "x = 1" the count text is "SELECT COUNT(Part) WHERE x = 1"; with
    // an empty clause it is "SELECT Part " with a trailing space.
    if (_countQueryFlag) {
        text = "SELECT COUNT(";
        text += _entityType;
        text += ") ";
    } else {
        text = "SELECT ";
        text += _entityType;
        text += " ";
    }
    if (_whereClause.length() != 0) {
        text += "WHERE ";
        text += _whereClause;
    }
    return text;
}

void qvl_EntityQuery::execute()
{
    qvl_failure::run(
        QVL_SITE(qvl_EntityQuery, execute, "Could not execute the entity query. "),
        [&] {
            // Runs are serialized; the flag is cleared first, so a run that fails leaves no
            // earlier result marked available.
            qvl_cppUtil::MutexLock running(_executeMutex);
            _resultAvailable = false;
            // The checks run in a fixed order, so an empty type is reported before a missing
            // session or a bad name.
            if (_entityType.length() == 0)
                throw qvl_UserException("No entity type has been set. ");
            if (_session.isNil())
                throw qvl_UserException("No session has been set. ");
            if (!isEntityTypeName(_entityType))
                throw qvl_UserException("The entity type may hold only letters, digits, '_' and ':'. ");

            // The parameters as they stand now: other threads may change
            // them while the request is under way.
            const CosQuery::ParameterList parameters = underLock(_mutex, [&] {
                // A missing stored session is filled from _session and stays in the table for
                // later runs and copies.
                EpSession::Session_var stored = _parameters->getSession();
                if (CORBA::is_nil(stored.in()))
                    _parameters->setSession(qvl_RemoteAccess::reference<EpSession::Session>(_session));
                CosPropertyService::Properties_var list = _parameters->toProperties();
                return parameterList(list.in());
            });

            // A project set passed to a constructor wins over the session's set.
            qvl_ProjectSet set = _projectSet;
            if (set.isNil())
                set = _session.getProjectSet();
            if (set.isNil())
                throw qvl_UserException("No projectSet has been set and the session has no associated projectSet. ");

            const qvl_cppUtil::String text = getQueryString();
            CORBA::Any *answered = nullptr;
            // The data server is asked only when a project was given; a nullptr answer falls back
            // to the project set's evaluator.
            if (!_project.isNil())
                answered = evaluateOnDataServer(_project, text.value(), parameters);
            if (answered == nullptr)
                answered = qvl_RemoteAccess::reference<CosQuery::QueryEvaluator>(set)->evaluate(
                    text.value(), CORBA::InterfaceDef::_nil(), parameters);
            // From here on the answer is owned by the Any_var and released on every exit,
            // including the throws below.
            const CORBA::Any_var answer(answered);

            if (_countQueryFlag) {
                // A count answer must hold a CORBA::Long; any other content is refused as a system
                // failure.
                CORBA::Long count = 0;
                if (!(answer.in() >>= count))
                    throw qvl_SystemException("The query answer holds no count. ");
                _countResult = count;
                _resultAvailable = true;
                return;
            }
            // In entity mode the count field is set to -1, and getCount then answers from the
            // array size instead.
            _countResult = -1;
            const EpEntity::EntitySeq *entities = nullptr;
            // The extracted sequence stays owned by the Any, so the pointer is valid only while
            // answer lives.
            if (!(answer.in() >>= entities))
                throw qvl_SystemException("The query answer holds no entity sequence. ");
            qvl_Array<qvl_Entity> result(entities->length());
            for (CORBA::ULong i = 0; i < entities->length(); ++i) {
                // The elements are typed already: narrowing them asks nothing.
                EpEntity::Entity_ptr entity =
                    qvl_failure::nonNil((*entities)[i].in(), "An EpEntity::Entity came back NULL. ");
                result.set(i, qvl_Entity(qvl_RemoteAccess::stubOf(entity), true));
            }
            // A fresh array: one that getEntityResult handed out earlier
            // keeps its entities.
            _entityResult = result;
            _resultAvailable = true;
        },
        // The query service's refusals: the entry is the message, and
        // nothing follows it.
        QVL_RAISE(CosQuery::QueryInvalid, User, qvl_failure::caught("CosQuery::QueryInvalid", why),
                  qvl_failure::noTrace),
        QVL_RAISE(CosQuery::QueryTypeInvalid, System,
                  qvl_failure::caught("CosQuery::QueryTypeInvalid",
                                      qvl_failure::text(". The type of query language is not supported. ")),
                  qvl_failure::noTrace),
        QVL_RAISE(CosQuery::QueryProcessingError, User, qvl_failure::caught("CosQuery::QueryProcessingError", why),
                  qvl_failure::noTrace));
}

long qvl_EntityQuery::getCount() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_EntityQuery, getCount, "Could not return the count result of the entity query. "), [&] {
            // Before any successful run, or after a setter has cleared the flag, the member
            // refuses.
            if (!_resultAvailable)
                throw qvl_UserException("Result is not available. ");
            if (_countQueryFlag)
                return _countResult;
            // In entity mode the count is the number of entities kept by the last run.
            return static_cast<long>(_entityResult.size());
        });
}

qvl_Array<qvl_Entity> qvl_EntityQuery::getEntityResult() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_EntityQuery, getEntityResult, "Could not return the entity array result of the entity query. "),
        [&] {
            if (!_resultAvailable)
                throw qvl_UserException("Result is not available. ");
            // A count run stores no fresh entity array, so this member refuses instead of handing
            // back an old one.
            if (_countQueryFlag)
                throw qvl_UserException("Only count result is available. ");
            return _entityResult;
        });
}
