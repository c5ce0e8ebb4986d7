#include "seismic/qvl_Accessor.h"

#include "foundation/DirectCall.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <EpiSeismic.hh>

namespace {

const qvl_Debug &holderDebug()
{
    static const qvl_Debug channel("qvl_Accessor", true);
    return channel;
}

// The accessor itself; a nil one is refused before the holder takes it.
const qvl_RemoteStub &checked(const qvl_RemoteStub &stub, const qvl_Accessor::Kind &kind)
{
    return qvl_RemoteAccess::nonNull(stub, kind.nullText);
}

} // namespace

qvl_Accessor::qvl_Accessor(CORBA::Object_ptr accessor, const Kind &kind)
    : qvl_RemoteObject(checked(stubOrNull(accessor), kind), qvl_RemoteAccess::internal()), className_(kind.className)
{
    qvl_RemoteAccess::duplicate(*this);
}

namespace {

// The server keeps an accessor until it is told to let it go.
void destroyOneWay(EpiSeismic::Accessor_ptr accessor)
{
    qvl_direct::sendOneWay(accessor, "destroy");
}

} // namespace

qvl_Accessor::~qvl_Accessor()
{
    if (isNil() || gone_)
        return;
    if (unanswered_) {
        destroyOneWay(as<EpiSeismic::Accessor>());
        return;
    }
    // A failure here leaves the accessor there, and the caller can do
    // nothing about it.
    try {
        as<EpiSeismic::Accessor>()->destroy();
    } catch (const CORBA::Exception &e) {
        holderDebug().printf("%s: destroy failed: %s\n", className_, e._name());
    } catch (...) {
        holderDebug().printf("%s: destroy failed\n", className_);
    }
}

void qvl_Accessor::destroyNow()
{
    if (isNil() || gone_)
        return;
    gone_ = true; // asked once, whatever comes of it
    if (unanswered_) {
        destroyOneWay(as<EpiSeismic::Accessor>());
        return;
    }
    try {
        as<EpiSeismic::Accessor>()->destroy();
    } catch (const CORBA::SystemException &e) {
        if (qvl_seismic::unanswered(e))
            throw;
        holderDebug().printf("%s: destroy failed: %s\n", className_, e._name());
    } catch (const CORBA::Exception &e) {
        holderDebug().printf("%s: destroy failed: %s\n", className_, e._name());
    }
}

void *qvl_Accessor::getBaseObject() const
{
    return qvl_RemoteAccess::object(*this);
}

qvl_cppUtil::String qvl_Accessor::getClassName() const
{
    return className_;
}

namespace qvl_seismic {

bool unanswered(const CORBA::SystemException &e)
{
    // The ORB's own minor codes: what it raises itself, not what a server
    // sent back.
    const bool raisedHere = (e.minor() & 0xfffff000u) == 0x41540000u;
    if (dynamic_cast<const CORBA::TIMEOUT *>(&e) != nullptr)
        return true;
    if (dynamic_cast<const CORBA::COMM_FAILURE *>(&e) != nullptr)
        return raisedHere;
    if (dynamic_cast<const CORBA::TRANSIENT *>(&e) != nullptr)
        return e.minor() == omni::TRANSIENT_CallTimedout || e.minor() == omni::TRANSIENT_ConnectFailed ||
               e.minor() == omni::TRANSIENT_ConnectionClosed;
    return false;
}

} // namespace qvl_seismic
