// Requests whose replies the library reads itself, straight into the memory
// their values belong in. The generated stub of an operation unmarshals a
// reply into sequences of its own making, fresh memory every call, and a
// bulk read would then copy every value once more into its result. A direct
// call sends the request the stub sends (the same operation, its arguments
// written in the same order and encoding) and hands the reply's stream to
// a reader of the caller's, which takes the values where they are to stay:
// the ORB receives large arrays from the socket straight into the place it
// is given. Timeouts, retries, user and system exceptions are the ORB's, as
// for the stub.
//
// A reader must read the reply as the operation's IDL lays it out, never
// throw anything but CORBA system exceptions (a value it cannot place goes
// where the caller checks it after the call, so the stream stays in step),
// and check every count against the stream before planning memory for it
// (cdrStream::checkInputOverrun). A failed allocation in a reader reaches
// the caller as CORBA::NO_MEMORY, as it does from the stubs.
// Internal: not installed, not exported.
#ifndef QVL_FOUNDATION_DIRECTCALL_H
#define QVL_FOUNDATION_DIRECTCALL_H

#include <omniORB4/CORBA.h>
#include <omniORB4/IOP_C.h>
#include <omniORB4/callDescriptor.h>

#include <cstring>
#include <new>

namespace qvl_direct {

/// The user exceptions an operation declares, in any order: a reply that
/// raises one of them throws it decoded, as the stub does; any other is
/// CORBA::UNKNOWN.
template <class... Exceptions>
struct Raises {
    static const char *const *repoIds()
    {
        static const char *const ids[] = {Exceptions::_PD_repoId..., nullptr};
        return ids;
    }
    static constexpr int count = sizeof...(Exceptions);

    static void raise(cdrStream &in, _OMNI_NS(IOP_C) * client, const char *repoId)
    {
        (raiseIf<Exceptions>(in, client, repoId), ...);
        if (client != nullptr)
            client->RequestCompleted(1);
        OMNIORB_THROW(UNKNOWN, omni::UNKNOWN_UserException, static_cast<CORBA::CompletionStatus>(in.completion()));
    }

private:
    template <class Exception>
    static void raiseIf(cdrStream &in, _OMNI_NS(IOP_C) * client, const char *repoId)
    {
        if (!omni::strMatch(repoId, Exception::_PD_repoId))
            return;
        Exception raised;
        raised <<= in;
        if (client != nullptr)
            client->RequestCompleted();
        throw raised;
    }
};

namespace detail {

// `read(in)`, a failed allocation turned into the system exception the
// ORB raises for one: nothing but CORBA exceptions leaves a reply's reading.
template <class Read>
void readReply(Read &read, cdrStream &in)
{
    try {
        read(in);
    } catch (const std::bad_alloc &) {
        OMNIORB_THROW(NO_MEMORY, 0, static_cast<CORBA::CompletionStatus>(in.completion()));
    }
}

template <class Raised, class Write, class Read, class Local>
class Call final : public omniCallDescriptor {
public:
    Call(const char *operation, Write &write, Read &read, Local &local)
        : omniCallDescriptor(&Call::callLocally, operation, std::strlen(operation) + 1, 0, Raised::repoIds(),
                             Raised::count, 0),
          _write(write), _read(read), _local(local)
    {
    }

    void marshalArguments(cdrStream &out) override { _write(out); }
    void unmarshalReturnedValues(cdrStream &in) override { readReply(_read, in); }
    void userException(cdrStream &in, _OMNI_NS(IOP_C) * client, const char *repoId) override
    {
        Raised::raise(in, client, repoId);
    }

private:
    // A target in this process: the stub's own call, its reply written to
    // a stream in memory and read from there as a remote reply is.
    static void callLocally(omniCallDescriptor *descriptor, omniServant *)
    {
        Call *call = static_cast<Call *>(descriptor);
        cdrMemoryStream reply;
        call->_local(static_cast<cdrStream &>(reply));
        reply.rewindInputPtr();
        readReply(call->_read, static_cast<cdrStream &>(reply));
    }

    Write &_write;
    Read &_read;
    Local &_local;
};

} // namespace detail

/// One request of `operation` on `target`: `write(cdrStream &)` writes its
/// arguments, `read(cdrStream &)` reads its reply. `local(cdrStream &)`
/// serves a target in this process: it makes the same call through the
/// generated stub and writes the reply's values to the stream (`value >>=
/// stream`), for `read` to read. Exceptions as the stub's; `Raised` is a
/// Raises<...> of the operation's user exceptions.
template <class Raised, class Write, class Read, class Local>
void invoke(CORBA::Object_ptr target, const char *operation, Write write, Read read, Local local)
{
    if (CORBA::is_nil(target))
        OMNIORB_THROW(INV_OBJREF, omni::INV_OBJREF_InvokeOnNilObjRef, CORBA::COMPLETED_NO);
    detail::Call<Raised, Write, Read, Local> call(operation, write, read, local);
    target->_PR_getobj()->_invoke(call);
}

namespace detail {

template <class Local>
class OneWay final : public omniCallDescriptor {
public:
    OneWay(const char *operation, Local &local)
        : omniCallDescriptor(&OneWay::callLocally, operation, std::strlen(operation) + 1, 1, nullptr, 0, 0),
          _local(local)
    {
    }

private:
    static void callLocally(omniCallDescriptor *descriptor, omniServant *)
    {
        static_cast<OneWay *>(descriptor)->_local();
    }

    Local &_local;
};

} // namespace detail

/// `operation`, an operation without arguments, sent to `target` without
/// waiting for a reply: the clean-up after a failed transfer (an accessor's
/// or an iterator's destroy), which must not wait out a time-out of its own
/// on a server that stopped answering. The server runs it as any request
/// and sends no reply. `local()` serves a target in this process: the stub's
/// own call. Never throws (what fails is only noted by the ORB); a nil
/// target is skipped.
template <class Local>
void sendOneWay(CORBA::Object_ptr target, const char *operation, Local local) noexcept
{
    if (CORBA::is_nil(target))
        return;
    try {
        // A reference not used yet would first be looked up with a two-way
        // LocateRequest, which waits out the very time-out this call is
        // there to spare: the reference is taken as it is.
        target->_PR_getobj()->_noExistentCheck();
        detail::OneWay<Local> call(operation, local);
        target->_PR_getobj()->_invoke(call);
    } catch (...) {
        // Nothing waits for the answer, and nothing can be done without it.
    }
}

} // namespace qvl_direct

#endif
