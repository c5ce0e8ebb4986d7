#include "foundation/Orb.h"

#include <qvl/cppUtil/Exception.h>

#include "foundation/Failure.h"

#include <EpTypes.hh>

// Read only to learn whether some ORB_init already set the code sets up.
#include <omniORB4/internal/orbParameters.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace qvl_util {

namespace {

// How long a one-way clean-up may take unless the arguments say otherwise.
// 2 s: a connect within reach of the server takes a round trip, and one
// lost handshake packet is sent again after 1 s; a clean-up is told nothing
// of what happens to it, so waiting longer only delays the failure it
// follows.
const CORBA::ULong kDefaultCleanUpTimeOut = 2000;

struct OrbState {
    qvl_cppUtil::Mutex mutex;
    qvl_cppUtil_Array<qvl_cppUtil::String> args;
    bool argsStored = false;
    CORBA::ORB_var orb;
    PortableServer::POA_var rootPoa;
    // Every cache of ORB references; guarded by its own lock, since caches
    // register while the connection mutex may be held.
    std::mutex cachesMutex;
    std::vector<OrbBoundCache *> caches;
    // Read by clean-ups on any thread; set when an ORB is made.
    std::atomic<CORBA::ULong> cleanUpTimeOut{kDefaultCleanUpTimeOut};
    // Resets of module state for tests; registered during static
    // initialisation, read only by resetProcessState.
    std::mutex resetsMutex;
    std::vector<void (*)()> resets;
};

OrbState &state()
{
    static OrbState *s = new OrbState; // outlives every static that may still call in at exit
    return *s;
}

// Settings the library needs unless the application gives its own: bulk
// transfers of several MiB must fit in one message, IDL char carries bytes
// 0 to 255, and no call waits for ever on a server that stopped answering
// (60 s: far beyond a sound request, bulk transfers and server-side queries
// included, and as long as the library waits for its own mutexes).
const char *const kDefaultSettings[][2] = {
    {"-ORBgiopMaxMsgSize", "67108864"},
    {"-ORBnativeCharCodeSet", "ISO-8859-1"},
    {"-ORBclientCallTimeOutPeriod", "60000"},
    // Lets a call made under a shared lock carry a deadline of its own, so
    // that the threads waiting for that lock never wait past their limit.
    {"-ORBsupportPerThreadTimeOut", "1"},
};

// The library's own setting among the ORB arguments, which ORB_init leaves
// alone (it takes only those that begin with "-ORB"): how long the one-way
// clean-up after a failed transfer may take, its connect included.
const char kCleanUpOption[] = "-qvlCleanUpTimeOutPeriod";

// The clean-up time-out the arguments give (the last one, as for the ORB's
// options), or the default; CORBA::INITIALIZE, as ORB_init raises for an
// option of its own, for a value that is not a count of ms of 32 bits.
CORBA::ULong cleanUpTimeOutOf(const qvl_cppUtil_Array<qvl_cppUtil::String> &args)
{
    CORBA::ULong ms = kDefaultCleanUpTimeOut;
    for (unsigned i = 0; i < args.size(); ++i) {
        if (args[i] != kCleanUpOption)
            continue;
        const char *text = i + 1 < args.size() ? args[i + 1].value() : "";
        const std::size_t digits = std::strspn(text, "0123456789");
        errno = 0;
        const unsigned long long value = std::strtoull(text, nullptr, 10);
        if (digits == 0 || text[digits] != '\0' || errno == ERANGE || value > std::numeric_limits<CORBA::ULong>::max())
            OMNIORB_THROW(INITIALIZE, omni::INITIALIZE_InvalidORBInitArgs, CORBA::COMPLETED_NO);
        ms = static_cast<CORBA::ULong>(value);
        ++i;
    }
    return ms;
}

bool given(const qvl_cppUtil_Array<qvl_cppUtil::String> &args, const char *option)
{
    for (unsigned i = 0; i < args.size(); ++i)
        if (args[i] == option)
            return true;
    return false;
}

// Locks the global mutex; a lock failure becomes the internal layer's
// exception with the mutex's message.
qvl_cppUtil::MutexLock lockState()
{
    try {
        return qvl_cppUtil::MutexLock(state().mutex);
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw EpTypes::FailedOperationException(e.message.value());
    }
}

} // namespace

void setConnectionArgs(const qvl_cppUtil_Array<qvl_cppUtil::String> &args)
{
    OrbState &s = state();
    if (&args != &s.args)
        s.args = args;
    s.argsStored = true;
}

CORBA::ORB_ptr getOrb()
{
    OrbState &s = state();
    if (!s.argsStored)
        throw EpTypes::FailedOperationException("A connection to Quorvel has not been established yet.");
    qvl_cppUtil::MutexLock lock = lockState();
    if (CORBA::is_nil(s.orb)) {
        s.cleanUpTimeOut.store(cleanUpTimeOutOf(s.args), std::memory_order_relaxed);
        std::vector<std::string> texts;
        for (unsigned i = 0; i < s.args.size(); ++i)
            texts.emplace_back(s.args[i].value());
        for (const auto &setting : kDefaultSettings) {
            if (!given(s.args, setting[0])) {
                texts.emplace_back(setting[0]);
                texts.emplace_back(setting[1]);
            }
        }
        std::vector<char *> argv;
        for (std::string &t : texts)
            argv.push_back(&t[0]);
        argv.push_back(nullptr);
        int argc = static_cast<int>(texts.size());
        s.orb = CORBA::ORB_init(argc, argv.data(), "");
    }
    return s.orb.in();
}

CORBA::ULong cleanUpTimeOut() noexcept
{
    return state().cleanUpTimeOut.load(std::memory_order_relaxed);
}

CORBA::ORB_ptr connectionOrb()
{
    return qvl_failure::run(
        {"Could not get a CORBA Orb connection. ", "qvl_Connection::getOrb method. "}, [] { return getOrb(); },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException, qvl_failure::reasonAtLocation));
}

PortableServer::POA_ptr getRootPoa()
{
    OrbState &s = state();
    qvl_cppUtil::MutexLock lock = lockState();
    if (CORBA::is_nil(s.rootPoa)) {
        CORBA::Object_var poa = getOrb()->resolve_initial_references("RootPOA");
        s.rootPoa = PortableServer::POA::_narrow(poa.in());
        if (CORBA::is_nil(s.rootPoa))
            throw EpTypes::FailedOperationException("Cannot find root POA !");
    }
    return s.rootPoa.in();
}

OrbBoundCache::OrbBoundCache()
{
    OrbState &s = state();
    std::lock_guard<std::mutex> lock(s.cachesMutex);
    s.caches.push_back(this);
}

void shutdownOrb()
{
    OrbState &s = state();
    try {
        qvl_cppUtil::MutexLock lock(s.mutex);
        // References of the ORB being destroyed must not outlive it in a
        // cache: a later lookup would hand out a proxy of a dead ORB.
        std::vector<OrbBoundCache *> caches;
        {
            std::lock_guard<std::mutex> cachesLock(s.cachesMutex);
            caches = s.caches;
        }
        for (OrbBoundCache *cache : caches)
            cache->clear();
        // The root POA belongs to the ORB being destroyed: a new ORB resolves
        // its own.
        s.rootPoa = PortableServer::POA::_nil();
        if (!CORBA::is_nil(s.orb)) {
            CORBA::ORB_var orb = s.orb._retn();
            orb->destroy();
        }
    } catch (...) {
    }
}

int putEnv(const char *name, const char *value)
{
    if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr)
        return -1;
    if (value == nullptr || *value == '\0')
        return unsetenv(name);
    return setenv(name, value, 1);
}

qvl_cppUtil::Mutex &connectionMutex()
{
    return state().mutex;
}

bool registerProcessStateReset(void (*reset)())
{
    OrbState &s = state();
    std::lock_guard<std::mutex> lock(s.resetsMutex);
    s.resets.push_back(reset);
    return true;
}

void prepareAnyCopies()
{
    static std::atomic<bool> ready{false};
    if (ready.load(std::memory_order_acquire))
        return;
    // Under the connection mutex no ORB of the library is created or
    // destroyed meanwhile, so the throwaway ORB below is never the one a
    // connection holds.
    qvl_cppUtil::MutexLock lock(connectionMutex());
    if (ready.load(std::memory_order_relaxed))
        return;
    try {
        getOrb();
    } catch (const EpTypes::FailedOperationException &) {
        // No connection arguments yet. ORB_init would hand out an ORB the
        // application made itself, so only when no ORB was ever made here.
        if (omni::orbParameters::nativeCharCodeSet == nullptr || omni::orbParameters::anyCharCodeSet == nullptr) {
            int argc = 0;
            char *argv[] = {nullptr};
            CORBA::ORB_var orb = CORBA::ORB_init(argc, argv, "");
            orb->destroy();
        }
    }
    ready.store(true, std::memory_order_release);
}

} // namespace qvl_util

void qvl_testing::resetProcessState() noexcept
{
    using namespace qvl_util;
    shutdownOrb();
    OrbState &s = state();
    try {
        qvl_cppUtil::MutexLock lock(s.mutex);
        s.args = qvl_cppUtil_Array<qvl_cppUtil::String>();
        s.argsStored = false;
    } catch (...) {
    }
    std::vector<void (*)()> resets;
    {
        std::lock_guard<std::mutex> lock(s.resetsMutex);
        resets = s.resets;
    }
    for (void (*reset)() : resets) {
        try {
            reset();
        } catch (...) {
        }
    }
}
