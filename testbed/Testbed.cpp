/*
 * Keeps the one testbed of the process: it activates named servants on its own user-id POA or on
 * omniINSPOA, journals the requests they receive, and hands out injected answers in place of
 * theirs. qvl_defaults::intercept ties the parts together: it maps the servant to its name with
 * nameOf(), then opens a journal entry with record(). record() sets this thread's current request,
 * so later note() calls land in that entry, and intercept then asks take() for an injection. One
 * mutex guards objects, names, journal and injections. restartAnew and pushEvent release it before
 * steps that wait or call out.
 */
#include "Testbed.h"

#include "Answer.h"
#include "QvlDefaults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qvl_testbed {
namespace {

// Set by the constructor and cleared by the destructor; current() reads it from any dispatching
// thread without taking a lock, hence atomic.
std::atomic<Testbed *> theTestbed{nullptr};

// The journal entry of the request this thread is dispatching.
thread_local CORBA::ULong currentRequest = 0;

// Builds the exception that find() throws for a name that is not served.
QvlTestbed::UnknownObject unknown(const std::string &name)
{
    return QvlTestbed::UnknownObject(name.c_str());
}

} // namespace

Testbed::Testbed(CORBA::ORB_ptr orb, PortableServer::POA_ptr root) : orb_(CORBA::ORB::_duplicate(orb))
{
    PortableServer::POAManager_var manager = root->the_POAManager();
    CORBA::PolicyList policies;
    policies.length(1);
    // USER_ID lets serve() choose the object id itself: the name, so references follow from names
    // and stay valid when reload() serves under the same ids.
    policies[0] = root->create_id_assignment_policy(PortableServer::USER_ID);
    objectPoa_ = root->create_POA("qvlTestbed", manager.in(), policies);
    // create_POA has already taken the policy, so the policy object can be destroyed at once.
    policies[0]->destroy();

    // omniORB's POA whose object ids are the plain keys that corbaloc addresses name.
    CORBA::Object_var ins = orb->resolve_initial_references("omniINSPOA");
    insPoa_ = PortableServer::POA::_narrow(ins.in());

    if (theTestbed)
        throw std::logic_error("only one testbed per process");
    theTestbed = this;
}

Testbed::~Testbed()
{
    theTestbed = nullptr;
}

Testbed *Testbed::current()
{
    return theTestbed;
}

void Testbed::serve(const std::string &name, PortableServer::ServantBase *servant, const std::string &insKey)
{
    // The Object takes the caller's servant reference before the checks, so its _var releases that
    // reference if either check throws.
    Object object;
    object.servant = servant;
    if (name.empty())
        throw std::invalid_argument("an object needs a name");

    // Under the lock, a request that arrives as soon as the object is active
    // waits in the interceptor until the object has its name.
    std::lock_guard<std::mutex> lock(mutex_);
    if (objects_.count(name) != 0)
        throw std::invalid_argument("object '" + name + "' is served twice");
    // With an empty insKey, serve("units", s) uses id "units" on qvlTestbed; serve("units", s,
    // "Units") uses id "Units" on omniINSPOA.
    object.poa = PortableServer::POA::_duplicate(insKey.empty() ? objectPoa_.in() : insPoa_.in());
    object.id = PortableServer::string_to_ObjectId(insKey.empty() ? name.c_str() : insKey.c_str());
    object.poa->activate_object_with_id(object.id.in(), servant);
    object.active = true;
    object.reference = object.poa->id_to_reference(object.id.in());
    // Keyed by servant address so intercept can name the target; a servant served under two names
    // maps to the later one.
    names_[servant] = name;
    objects_.emplace(name, std::move(object));
}

bool Testbed::has(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.count(name) != 0;
}

// The caller must hold mutex_; throws QvlTestbed::UnknownObject for a name that is not served.
const Testbed::Object &Testbed::find(const std::string &name) const
{
    auto found = objects_.find(name);
    if (found == objects_.end())
        throw unknown(name);
    return found->second;
}

Testbed::Object &Testbed::find(const std::string &name)
{
    auto found = objects_.find(name);
    if (found == objects_.end())
        throw unknown(name);
    return found->second;
}

CORBA::Object_ptr Testbed::reference(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Duplicated, so the caller owns the returned reference.
    return CORBA::Object::_duplicate(find(name).reference.in());
}

std::vector<std::string> Testbed::names() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> result;
    for (const auto &object : objects_)
        result.push_back(object.first);
    return result;
}

std::string Testbed::nameOf(const PortableServer::ServantBase &servant) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = names_.find(&servant);
    // Empty for servants served under no name, such as members of an injectGroup group.
    return found == names_.end() ? std::string() : found->second;
}

// Deactivates the object but keeps its entry, so restart() can activate the same servant under the
// same id; a second kill does nothing.
void Testbed::kill(const std::string &name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Object &object = find(name);
    if (!object.active)
        return;
    object.poa->deactivate_object(object.id.in());
    object.active = false;
}

void Testbed::restart(const std::string &name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Object &object = find(name);
    if (object.active)
        return;
    object.poa->activate_object_with_id(object.id.in(), object.servant.in());
    object.active = true;
}

// Appends "~" to the id each time: "units" becomes "units~", then "units~~", so earlier references
// name an id that no servant holds.
void Testbed::restartAnew(const std::string &name)
{
    PortableServer::POA_var poa;
    PortableServer::ServantBase_var servant;
    PortableServer::ObjectId_var id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Object &object = find(name);
        if (object.active)
            object.poa->deactivate_object(object.id.in());
        object.active = false;
        poa = PortableServer::POA::_duplicate(object.poa.in());
        servant = object.servant;
        CORBA::String_var text = PortableServer::ObjectId_to_string(object.id.in());
        id = PortableServer::string_to_ObjectId((std::string(text.in()) + "~").c_str());
    }
    // The servant stays active under its old id until the calls it was
    // serving have ended (the one that just answered the client among
    // them).
    for (int waited = 0;; ++waited) {
        // Retries every 1 ms; after 5000 retries, about five seconds, the client gets TRANSIENT.
        // The lock is not held here, so calls still running can take mutex_ in note() and finish.
        try {
            poa->activate_object_with_id(id.in(), servant.in());
            break;
        } catch (const PortableServer::POA::ServantAlreadyActive &) {
            if (waited == 5000)
                throw CORBA::TRANSIENT(0, CORBA::COMPLETED_NO);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The entry is looked up again because the lock was released meanwhile; find() throws if the
    // name is gone.
    std::lock_guard<std::mutex> lock(mutex_);
    Object &object = find(name);
    // _retn hands the new id to the entry, which releases the old one.
    object.id = id._retn();
    object.active = true;
    object.reference = object.poa->id_to_reference(object.id.in());
}

void Testbed::setLoader(Loader loader)
{
    loader_ = std::move(loader);
}

namespace {

std::vector<void (*)()> &reloadClears()
{
    // A function-local static is constructed on first use, so onReload calls made from other
    // files' static initialisers find it ready whatever order those files initialise in.
    static std::vector<void (*)()> clears;
    return clears;
}

} // namespace

bool Testbed::onReload(void (*clear)())
{
    reloadClears().push_back(clear);
    // Returns true only so that the call can initialise a namespace-scope bool.
    return true;
}

void Testbed::reload()
{
    std::map<std::string, Object> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto &entry : objects_) {
            if (entry.second.active)
                entry.second.poa->deactivate_object(entry.second.id.in());
        }
        // Leaves objects_ empty, so the loader can serve the same names again without the "served
        // twice" error.
        old.swap(objects_);
        names_.clear();
    }
    // The old servants go before the new ones come, so that nothing they
    // unregister on their way out is taken for a new servant's.
    old.clear();
    for (void (*clear)() : reloadClears())
        clear();
    // Runs after the registered clears; if setLoader was never called, the empty std::function
    // throws std::bad_function_call.
    loader_(*this);
}

void Testbed::setEventSink(const std::string &name, EventSink sink)
{
    std::lock_guard<std::mutex> lock(mutex_);
    find(name).eventSink = std::move(sink);
}

void Testbed::pushEvent(const std::string &name, const CORBA::Any &event)
{
    EventSink sink;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The sink is copied out so that it runs without the lock and may call back into the
        // testbed.
        sink = find(name).eventSink;
    }
    if (!sink)
        throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO);
    sink(event);
}

void Testbed::record(const std::string &target, const char *operation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbers start at 1, so 0 marks a thread with no open entry; NotesAside relies on this.
    currentRequest = nextNumber_++;
    journal_.push_back(Entry{currentRequest, target, operation, {}});
}

void Testbed::note(const std::string &name, const std::string &value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The entry is near the end unless the journal was cleared meanwhile.
    for (auto entry = journal_.rbegin(); entry != journal_.rend(); ++entry) {
        if (entry->number == currentRequest) {
            entry->arguments.emplace_back(name, value);
            return;
        }
    }
}

QvlTestbed::RequestSeq *Testbed::journal() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The caller owns the returned sequence; each string member copies the text it is assigned.
    auto result = new QvlTestbed::RequestSeq;
    result->length(static_cast<CORBA::ULong>(journal_.size()));
    CORBA::ULong i = 0;
    for (const Entry &entry : journal_) {
        QvlTestbed::Request &request = (*result)[i++];
        request.number = entry.number;
        request.target = entry.target.c_str();
        request.operation = entry.operation.c_str();
        request.arguments.length(static_cast<CORBA::ULong>(entry.arguments.size()));
        CORBA::ULong j = 0;
        for (const auto &argument : entry.arguments) {
            request.arguments[j].name = argument.first.c_str();
            request.arguments[j].value = argument.second.c_str();
            ++j;
        }
    }
    return result;
}

void Testbed::clearJournal()
{
    std::lock_guard<std::mutex> lock(mutex_);
    journal_.clear();
}

CORBA::ULong Testbed::count(const std::string &target, const std::string &operation) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<CORBA::ULong>(std::count_if(journal_.begin(), journal_.end(), [&](const Entry &entry) {
        // An empty target or operation matches any value: count("", "") counts every entry.
        return (target.empty() || entry.target == target) && (operation.empty() || entry.operation == operation);
    }));
}

void Testbed::inject(const std::string &target, const std::string &operation, const Injection &injection)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Called only to throw UnknownObject for an unserved name. A later injection for the same pair
    // replaces the earlier one.
    find(target);
    injections_[{target, operation}] = injection;
}

void Testbed::injectGroup(const std::string &target, const std::string &operation, const Injection &injection)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // No name check: group targets are not in objects_.
    injections_[{target, operation}] = injection;
}

bool Testbed::take(const std::string &target, const std::string &operation, Injection &injection)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = injections_.find({target, operation});
    if (found == injections_.end())
        return false;
    // With skip 2 and remaining 1, the first two matching requests reach the servant and the third
    // is answered. remaining then goes from 1 to 0 and the injection is erased. With remaining 0,
    // the injection is never erased.
    if (found->second.skip != 0) {
        --found->second.skip;
        return false;
    }
    injection = found->second;
    if (found->second.remaining != 0 && --found->second.remaining == 0)
        injections_.erase(found);
    return true;
}

void Testbed::clearInjections()
{
    std::lock_guard<std::mutex> lock(mutex_);
    injections_.clear();
}

void note(const std::string &name, const std::string &value)
{
    // Does nothing when no testbed exists.
    if (Testbed *testbed = Testbed::current())
        testbed->note(name, value);
}

// Each instance restores exactly what it saved, so nested instances unwind correctly.
NotesAside::NotesAside() : saved_(currentRequest)
{
    currentRequest = 0;
}

NotesAside::~NotesAside()
{
    currentRequest = saved_;
}

} // namespace qvl_testbed

// Every request to a generated or observed servant passes here first.
bool qvl_defaults::intercept(PortableServer::ServantBase &servant, omniCallHandle &handle, CORBA::Boolean &handled)
{
    using qvl_testbed::Testbed;
    // Returning false lets the servant handle the request itself.
    Testbed *testbed = Testbed::current();
    if (!testbed)
        return false;
    const std::string target = testbed->nameOf(servant);
    const char *operation = handle.operation_name();
    // Recorded before take(), so injected and skipped requests both appear in the journal.
    testbed->record(target, operation);

    qvl_testbed::Injection injection;
    if (!testbed->take(target, operation, injection))
        return false;
    handled = qvl_testbed::answer(handle, injection);
    return handled;
}
