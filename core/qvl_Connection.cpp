/*
 * Exposes the process's CORBA ORB and root object adapter as untyped pointers, so callers need not
 * include the ORB headers. A failure from the internal layer is rewritten into a
 * qvl_SystemException whose text joins the reason to the location.
 */
#include <qvl/qvl_Connection.h>

#include "foundation/Failure.h"
#include "util/Orb.h"

#include <EpTypes.hh>

namespace {

// The internal layer's failure becomes the location text: its reason, ":"
// and the location name.
qvl_cppUtil::String reasonAtLocation(const EpTypes::FailedOperationException &e, const qvl_failure::Site &site)
{
    // For a reason "no ORB" at site location "qvl_Connection::getOrb method. ", the text becomes
    // "no ORB:qvl_Connection::getOrb method. ".
    qvl_cppUtil::String text(e.reason.in());
    text += ":";
    text += site.location;
    return text;
}

} // namespace

void *qvl_Connection::getOrb()
{
    // Callers must cast the result back to the ORB type; the cast to void * drops all type
    // information.
    return qvl_failure::run(
        {"Could not get a CORBA Orb connection. ", "qvl_Connection::getOrb method. "},
        [] { return static_cast<void *>(qvl_util::getOrb()); },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException, reasonAtLocation));
}

void *qvl_Connection::getOa()
{
    // The root POA is returned the same way as getOrb returns the ORB, under its own failure text.
    return qvl_failure::run(
        {"Could not get a CORBA Object Adapter connection. ", "qvl_Connection::getOa method. "},
        [] { return static_cast<void *>(qvl_util::getRootPoa()); },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException, reasonAtLocation));
}
