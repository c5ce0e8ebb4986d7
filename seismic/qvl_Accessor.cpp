#include "seismic/qvl_Accessor.h"

#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <EpiSeismic.hh>

namespace {

const qvl_Debug &debug()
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

qvl_Accessor::~qvl_Accessor()
{
    if (isNil() || gone_)
        return;
    // The server keeps an accessor until it is told to let it go; a failure
    // here leaves it there, and the caller can do nothing about it.
    try {
        as<EpiSeismic::Accessor>()->destroy();
    } catch (const CORBA::Exception &e) {
        debug().printf("%s: destroy failed: %s\n", className_, e._name());
    } catch (...) {
        debug().printf("%s: destroy failed\n", className_);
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
