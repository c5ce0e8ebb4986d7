#include "core/objects/qvl_AttributeQueryObject.h"

#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "util/ProbedCache.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"
#include "foundation/UnderLock.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/qvl_Debug.h>

#include <CosLifeCycle.hh>
#include <EpServer.hh>
#include <EpUser.hh>

#include <mutex>

namespace {

// The query manager every attribute query of the process is made by. It
// belongs to the ORB: shutting the ORB down empties it, so a new connection
// looks the manager up again; so does a call that finds it gone. Made once
// and never deleted (see OrbBoundCache).
qvl_util::ReferenceCache<EpQuery::QueryManager> &queryManagerCache()
{
    static auto *cache = new qvl_util::ReferenceCache<EpQuery::QueryManager>();
    return *cache;
}

// Held while the manager is looked up and stored, so that threads making
// the first queries of the process at once share one look-up.
std::mutex &queryManagerLookup()
{
    static auto *mutex = new std::mutex();
    return *mutex;
}

const auto noFactory = QVL_NAMED_AS_SYSTEM_WITH(CosLifeCycle::NoFactory, "",
                                                [](const CosLifeCycle::NoFactory &) { return qvl_cppUtil::String(); });
const auto invalidQuery = QVL_NAMED_AS_USER(EpQuery::InvalidQueryException);

using qvl_util::underLock;

} // namespace

qvl_AttributeQueryObject::qvl_AttributeQueryObject() : _refCount(1), _destroyed(false) {}

qvl_AttributeQueryObject::qvl_AttributeQueryObject(const qvl_AttributeQueryObject &other)
    : _refCount(other._refCount), _queryObject(EpQuery::Query::_duplicate(other._queryObject.in())),
      _destroyed(other._destroyed)
{
}

qvl_AttributeQueryObject &qvl_AttributeQueryObject::operator=(const qvl_AttributeQueryObject &other)
{
    _refCount = other._refCount;
    _destroyed = other._destroyed;
    if (this != &other)
        _queryObject = EpQuery::Query::_duplicate(other._queryObject.in());
    return *this;
}

qvl_AttributeQueryObject::~qvl_AttributeQueryObject()
{
    try {
        destroy();
    } catch (const CORBA::Exception &e) {
        qvl_Debug("qvl_AttributeQuery", true).print("Could not destroy the remote query: %s", e._name());
    } catch (...) {
        qvl_Debug("qvl_AttributeQuery", true).print("Could not destroy the remote query.");
    }
}

void qvl_AttributeQueryObject::Reference()
{
    underLock(_mutex, [&] { ++_refCount; });
}

void qvl_AttributeQueryObject::DeReference()
{
    // The decision is taken from the value this very decrement produced.
    const unsigned int left = underLock(_mutex, [&] { return _refCount == 0 ? 0u : --_refCount; });
    if (left == 0)
        delete this;
}

void qvl_AttributeQueryObject::setRefCount(unsigned int count)
{
    underLock(_mutex, [&] { _refCount = count; });
}

unsigned int qvl_AttributeQueryObject::getRefCount() const
{
    return underLock(_mutex, [&] { return _refCount; });
}

EpQuery::Query_ptr qvl_AttributeQueryObject::getQueryObject()
{
    return _queryObject.in();
}

void qvl_AttributeQueryObject::destroy()
{
    if (_destroyed || CORBA::is_nil(_queryObject.in()))
        return;
    // Marked first: a remote failure must not make a second attempt.
    _destroyed = true;
    _queryObject->destroy();
}

EpQuery::QueryManager_ptr qvl_AttributeQueryObject::getQueryManager()
{
    return qvl_failure::runMethod(
        QVL_METHOD_SITE(qvl_AttributeQueryObject, getQueryManager),
        [&] {
            EpQuery::QueryManager_var manager = queryManagerCache().get();
            if (!CORBA::is_nil(manager.in()))
                return manager._retn();
            EpUser::UserProfile_var profile =
                qvl_failure::nonNil(qvl_util::getUserProfile(), "The EpUser::UserProfile came back nil...");
            EpServer::Server_var server =
                qvl_failure::nonNil(profile->theServer(), "The EpServer::Server came back nil...");
            // A finder without factories, or none at all, is a manager
            // that is not registered: NoFactory.
            CORBA::Object_var factory = qvl_util::findFactory(server.in(), EpQuery::_tc_QueryManager->id());
            manager = EpQuery::QueryManager::_narrow(factory.in());
            return qvl_failure::nonNil(manager._retn(), "The EpQuery::QueryManager came back nil...");
        },
        noFactory);
}

void qvl_AttributeQueryObject::onQueryManager(bool keep, const std::function<void(EpQuery::QueryManager_ptr)> &call)
{
    const auto lookUp = [keep] {
        if (!keep)
            return getQueryManager();
        std::lock_guard<std::mutex> lookup(queryManagerLookup());
        EpQuery::QueryManager_var manager = getQueryManager(); // the cache again, or a look-up
        queryManagerCache().set(manager.in());
        return manager._retn();
    };
    // A manager whose server went away (killed, restarted elsewhere) is
    // found gone; a restarted server hands out a new one.
    qvl_util::onKept(
        EpQuery::QueryManager_var(queryManagerCache().get()),
        [](EpQuery::QueryManager_ptr gone) { queryManagerCache().drop(gone); }, lookUp, call);
}

void qvl_AttributeQueryObject::createQuery(const qvl_cppUtil::String &text, const EpQuery::DataValueSeq *parameters)
{
    qvl_failure::runMethod(
        QVL_METHOD_SITE(qvl_AttributeQueryObject, createQuery),
        [&] {
            EpUser::UserProfile_var profile;
            onQueryManager(true, [&](EpQuery::QueryManager_ptr manager) {
                if (CORBA::is_nil(profile.in()))
                    profile =
                        qvl_failure::nonNil(qvl_util::getUserProfile(), "The EpUser::UserProfile came back nil...");
                const EpQuery::DataValueSeq none;
                _queryObject = manager->createQuery(text.value(), parameters ? *parameters : none, profile.in());
            });
            _destroyed = false;
        },
        invalidQuery);
}

void qvl_AttributeQueryObject::setQueryString(const qvl_cppUtil::String &text, const EpQuery::DataValueSeq *parameters)
{
    underLock(_mutex, [&] {
        qvl_failure::runMethod(
            QVL_METHOD_SITE(qvl_AttributeQueryObject, setQueryString),
            [&] {
                if (CORBA::is_nil(_queryObject.in())) {
                    createQuery(text, parameters);
                    return;
                }
                const EpQuery::DataValueSeq none;
                _queryObject->setQueryString(text.value(), parameters ? *parameters : none);
            },
            invalidQuery);
    });
}

void qvl_AttributeQueryObject::setParameters(const EpQuery::DataValueSeq *parameters)
{
    underLock(_mutex, [&] {
        qvl_failure::runMethod(
            QVL_METHOD_SITE(qvl_AttributeQueryObject, setParameters),
            [&] {
                if (CORBA::is_nil(_queryObject.in()))
                    throw qvl_UserException("The query string has not been set...");
                const EpQuery::DataValueSeq none;
                _queryObject->setParameters(parameters ? *parameters : none);
            },
            invalidQuery);
    });
}
