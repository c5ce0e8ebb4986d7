#include "core/events/qvl_EventHelper.h"

#include <qvl/cppUtil/Exception.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_User.h>

#include "foundation/Failure.h"
#include "foundation/Orb.h"

#include <unistd.h>

#include <atomic>

namespace {

// One identity text, filled once. The flag is what a reader without the lock
// looks at, so it never reads the text while the filling thread writes it.
struct CachedText {
    std::atomic<bool> filled{false};
    qvl_cppUtil::String text;
};

qvl_cppUtil::Mutex &identityMutex()
{
    static qvl_cppUtil::Mutex mutex;
    return mutex;
}

CachedText userId, userName, hostName, hostType;

// Returns the cached text, filling it under the shared lock when it is still
// empty. `fill` gives the new text; an empty one is not kept.
template <class Fill>
qvl_cppUtil::String cached(CachedText &cache, Fill fill)
{
    if (cache.filled.load(std::memory_order_acquire))
        return cache.text;
    qvl_cppUtil::MutexLock lock(identityMutex());
    if (!cache.filled.load(std::memory_order_relaxed)) {
        qvl_cppUtil::String text = fill();
        if (text.length() == 0)
            return text;
        cache.text = text;
        cache.filled.store(true, std::memory_order_release);
    }
    return cache.text;
}

qvl_User localUser()
{
    qvl_User user(qvl_User::getUser());
    if (user.isNil())
        throw qvl_SystemException("The EpUser::UserProfile reference came back NULL. ");
    return user;
}

// A test that loads another fixture sees another user.
void forgetIdentity()
{
    for (CachedText *cache : {&userId, &userName, &hostName, &hostType}) {
        cache->filled.store(false, std::memory_order_relaxed);
        cache->text = "";
    }
}
const bool identityResetRegistered = qvl_util::registerProcessStateReset(&forgetIdentity);

} // namespace

qvl_cppUtil::String qvl_EventHelper::getUserID()
{
    return qvl_failure::run(QVL_SITE(qvl_EventHelper, getUserID, "Could not return the user ID. "), [&] {
        return cached(userId, [] {
            qvl_cppUtil::String text;
            text << localUser().getID();
            return text;
        });
    });
}

qvl_cppUtil::String qvl_EventHelper::getUserName()
{
    return qvl_failure::run(QVL_SITE(qvl_EventHelper, getUserName, "Could not return the user name. "),
                            [&] { return cached(userName, [] { return localUser().getUserName(); }); });
}

qvl_cppUtil::String qvl_EventHelper::getHostName()
{
    try {
        return cached(hostName, [] {
            char name[1024] = {};
            if (gethostname(name, sizeof name - 1) != 0)
                name[0] = '\0';
            return qvl_cppUtil::String(name);
        });
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    }
}

qvl_cppUtil::String qvl_EventHelper::getHostType()
{
    try {
        return cached(hostType, [] { return qvl_cppUtil::String("UNIX"); });
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    }
}
