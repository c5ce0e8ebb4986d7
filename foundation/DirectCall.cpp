#include "foundation/DirectCall.h"

#include "foundation/Orb.h"

#include <omniORB4/omniORB.h>

#include <cstring>

namespace qvl_direct {

namespace {

// A request without arguments whose reply nobody waits for; a target in
// this process is served from this descriptor as a remote one is (no
// local-call function: see detail::Call).
class OneWay final : public omniCallDescriptor {
public:
    explicit OneWay(const char *operation)
        : omniCallDescriptor(nullptr, operation, std::strlen(operation) + 1, 1, nullptr, 0, 0)
    {
    }
};

// A reference of this sender's own to the object `target` names, with the
// same address and key: what the clean-up sets on it (its own call
// time-out) no other thread reads, and the connections it uses are the
// ones `target` shares with every reference to that server.
CORBA::Object_ptr ownReference(CORBA::Object_ptr target)
{
    cdrMemoryStream stream;
    CORBA::Object::_marshalObjRef(target, stream);
    return CORBA::Object::_unmarshalObjRef(stream);
}

} // namespace

void sendOneWay(CORBA::Object_ptr target, const char *operation) noexcept
{
    if (CORBA::is_nil(target))
        return;
    try {
        CORBA::Object_var own = ownReference(target);
        // The call's deadline bounds the connect too when the ORB has no
        // connect time-out of its own: after a call timed out the ORB drops
        // that connection, and a new one to a host that has gone or drops
        // packets would otherwise wait out the whole call time-out again.
        const CORBA::ULong timeOut = qvl_util::cleanUpTimeOut();
        if (timeOut != 0)
            omniORB::setClientCallTimeout(own.in(), timeOut);
        OneWay call(operation);
        // Without the check that a reference not used yet first makes (a
        // two-way LocateRequest, which would wait for the very server this
        // call is there not to wait for).
        own->_PR_getobj()->_invoke(call, false);
    } catch (...) {
        // Nothing waits for the answer, and nothing can be done without it.
    }
}

} // namespace qvl_direct
