// The testbed's state: the objects it serves, the journal of the requests
// they receive and the answers injected in place of theirs.
#ifndef QVL_TESTBED_TESTBED_H
#define QVL_TESTBED_TESTBED_H

#include <QvlTestbed.hh>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {

// An answer given in place of a servant's.
struct Injection {
    enum class Kind { Exception, Reply };
    Kind kind = Kind::Reply;
    CORBA::Any value;
    CORBA::ULong remaining = 0; // 0: every request until cleared
    CORBA::ULong skip = 0;      // requests that still reach the servant first
};

class Testbed {
public:
    // Objects are served on a POA of their own under the root POA, or under
    // a plain object key on omniINSPOA (what corbaloc addresses name).
    Testbed(CORBA::ORB_ptr orb, PortableServer::POA_ptr root);
    ~Testbed();
    Testbed(const Testbed &) = delete;
    Testbed &operator=(const Testbed &) = delete;

    // The testbed of this process; the request interceptor reaches it here.
    // Null before construction and after destruction.
    static Testbed *current();

    CORBA::ORB_ptr orb() const { return orb_.in(); }

    // Activates `servant` (adopting the caller's reference) as the object
    // `name`; with a non-empty `insKey`, under that plain object key.
    void serve(const std::string &name, PortableServer::ServantBase *servant,
               const std::string &insKey = std::string());
    bool has(const std::string &name) const;
    // A new reference to the named object; throws QvlTestbed::UnknownObject.
    CORBA::Object_ptr reference(const std::string &name) const;
    template <class Interface>
    typename Interface::_ptr_type referenceAs(const std::string &name) const
    {
        CORBA::Object_var object = reference(name);
        return Interface::_narrow(object.in());
    }
    std::vector<std::string> names() const;
    // The name the servant is served under, or empty.
    std::string nameOf(const PortableServer::ServantBase &servant) const;

    void kill(const std::string &name);
    void restart(const std::string &name);
    // Kills the object and activates its servant under a new object id:
    // what a server restarted in a new process would hand out.
    void restartAnew(const std::string &name);

    // What serves the fixture's objects (loadFixture with the fixture's
    // path). reload() deactivates every object and serves them afresh
    // through it, under the same object ids, so references stay valid.
    using Loader = std::function<void(Testbed &)>;
    void setLoader(Loader loader);
    void reload();
    // Registers what empties one kind's own tables (units by acronym,
    // coordinate systems...) before reload() serves the fixture again; call
    // from a namespace-scope static of the kind's source file.
    static bool onReload(void (*clear)());

    // Objects that send events register what to do with a pushed one.
    using EventSink = std::function<void(const CORBA::Any &event)>;
    void setEventSink(const std::string &name, EventSink sink);
    // Throws QvlTestbed::UnknownObject for an unknown object and
    // CORBA::NO_IMPLEMENT for one that sends no events.
    void pushEvent(const std::string &name, const CORBA::Any &event);

    // Journal. record() opens the entry of the request being dispatched on
    // this thread; note() adds an argument to it.
    void record(const std::string &target, const char *operation);
    void note(const std::string &name, const std::string &value);
    QvlTestbed::RequestSeq *journal() const;
    void clearJournal();
    CORBA::ULong count(const std::string &target, const std::string &operation) const;

    void inject(const std::string &target, const std::string &operation, const Injection &injection);
    // Likewise for objects without a name of their own: `target` names a
    // group of them, whose servants take what is injected themselves.
    void injectGroup(const std::string &target, const std::string &operation, const Injection &injection);
    // Consumes one use of the injection for this request, if there is one.
    bool take(const std::string &target, const std::string &operation, Injection &injection);
    void clearInjections();

private:
    struct Object {
        PortableServer::ServantBase_var servant;
        PortableServer::POA_var poa;
        PortableServer::ObjectId_var id;
        CORBA::Object_var reference;
        bool active = false;
        EventSink eventSink;
    };
    struct Entry {
        CORBA::ULong number;
        std::string target;
        std::string operation;
        std::vector<std::pair<std::string, std::string>> arguments;
    };

    const Object &find(const std::string &name) const;
    Object &find(const std::string &name);

    CORBA::ORB_var orb_;
    Loader loader_;
    PortableServer::POA_var objectPoa_;
    PortableServer::POA_var insPoa_;

    mutable std::mutex mutex_;
    std::map<std::string, Object> objects_;
    std::map<const PortableServer::ServantBase *, std::string> names_;
    std::vector<Entry> journal_;
    CORBA::ULong nextNumber_ = 1;
    std::map<std::pair<std::string, std::string>, Injection> injections_;
};

// Records a key argument of the request being served on this thread.
void note(const std::string &name, const std::string &value);

// While it lives, what this thread notes goes to no entry: for a servant
// that calls another object of the testbed in-process (such a call opens no
// entry of its own), so that the caller's entry shows its own arguments only.
class NotesAside {
public:
    NotesAside();
    ~NotesAside();
    NotesAside(const NotesAside &) = delete;
    NotesAside &operator=(const NotesAside &) = delete;

private:
    CORBA::ULong saved_;
};

} // namespace qvl_testbed

#endif
