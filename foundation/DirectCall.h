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
// the caller as CORBA::NO_MEMORY, as it does from the stubs, and bytes the
// ORB's own decoding asserts on as CORBA::MARSHAL (readReply).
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

/// `read(in)`, reading values that came from outside (a reply, an any's
/// bytes), so that nothing but CORBA system exceptions leaves it: a failed
/// allocation becomes CORBA::NO_MEMORY, as the ORB raises for one, and an
/// assertion the ORB's own decoding fails on bytes it should have refused
/// (a fixed-point value of no digits in an any) CORBA::MARSHAL, as for any
/// bytes that do not decode.
template <class Read>
void readReply(Read &&read, cdrStream &in)
{
    try {
        read(in);
    } catch (const std::bad_alloc &) {
        OMNIORB_THROW(NO_MEMORY, 0, static_cast<CORBA::CompletionStatus>(in.completion()));
    } catch (const omniORB::fatalException &) {
        OMNIORB_THROW(MARSHAL, 0, static_cast<CORBA::CompletionStatus>(in.completion()));
    }
}

namespace detail {

template <class Raised, class Write, class Read>
class Call final : public omniCallDescriptor {
public:
    // No local-call function: the ORB serves a target in this process from
    // this descriptor's own writing and reading, through a stream in memory
    // (the servant's skeleton reads the arguments from it and writes its
    // reply there), as it serves requests it cannot hand to a servant
    // directly.
    Call(const char *operation, Write &write, Read &read)
        : omniCallDescriptor(nullptr, operation, std::strlen(operation) + 1, 0, Raised::repoIds(), Raised::count, 0),
          _write(write), _read(read)
    {
    }

    void marshalArguments(cdrStream &out) override { _write(out); }
    void unmarshalReturnedValues(cdrStream &in) override { qvl_direct::readReply(_read, in); }
    void userException(cdrStream &in, _OMNI_NS(IOP_C) * client, const char *repoId) override
    {
        Raised::raise(in, client, repoId);
    }

private:
    Write &_write;
    Read &_read;
};

} // namespace detail

/// One request of `operation` on `target`: `write(cdrStream &)` writes its
/// arguments, `read(cdrStream &)` reads its reply, whether the target is
/// remote or in this process. Exceptions as the stub's; `Raised` is a
/// Raises<...> of the operation's user exceptions.
template <class Raised, class Write, class Read>
void invoke(CORBA::Object_ptr target, const char *operation, Write write, Read read)
{
    if (CORBA::is_nil(target))
        OMNIORB_THROW(INV_OBJREF, omni::INV_OBJREF_InvokeOnNilObjRef, CORBA::COMPLETED_NO);
    detail::Call<Raised, Write, Read> call(operation, write, read);
    target->_PR_getobj()->_invoke(call);
}

/// `operation`, an operation without arguments, sent to `target` without
/// waiting for a reply: the clean-up after a failed transfer (an accessor's
/// or an iterator's destroy), which must not wait out a time-out of its own
/// on a server that stopped answering. The server runs it as any request
/// and sends no reply. Connecting and sending take at most the clean-up
/// time-out (qvl_util::cleanUpTimeOut). `target` is left as it is, so other
/// threads may use it meanwhile. Never throws (what fails is only noted by
/// the ORB); a nil target is skipped.
void sendOneWay(CORBA::Object_ptr target, const char *operation) noexcept;

} // namespace qvl_direct

#endif
