#include "wells/ListChange.h"

#include "foundation/RemoteAccess.h"

#include <EpiWell.hh>
#include <omniORB4/proxyFactory.h>

namespace qvl_wells {

namespace {

// Whether `bore` is a bore by the type its reference carries. A reference
// names its object's interface; one this process knows that is no bore
// (nor derived from one) is another kind of object sent where a bore
// belongs. A reference that names no type, or one unknown here, is taken
// as the bore it was sent as: asking its object would cost a request for
// every event.
bool boreTyped(EpiWell::WellBore_ptr bore)
{
    const char *type = bore->_PR_getobj()->_mostDerivedRepoId();
    if (type == nullptr || *type == '\0')
        return true;
    const omni::proxyObjectFactory *known = omni::proxyObjectFactory::lookup(type);
    return known == nullptr || known->is_a(EpiWell::WellBore::_PD_repoId);
}

} // namespace

bool readListChange(const CORBA::Any &value, qvl_WellBoreList::WellBoreListChange &change)
{
    // The extracted change stays the any's: nothing here is released. An
    // any read off the wire is decoded as it is extracted, so bytes that are
    // no change fail here.
    const EpiWell::WellBoreList::WellBoreListChange *held = nullptr;
    try {
        if (!(value >>= held))
            return false;
    } catch (const CORBA::MARSHAL &) {
        return false;
    }
    if (!CORBA::is_nil(held->bore.in()) && !boreTyped(held->bore.in()))
        return false;
    change.changeType = held->changeType;
    change.bore =
        CORBA::is_nil(held->bore.in()) ? qvl_WellBore() : qvl_WellBore(qvl_RemoteAccess::stubOf(held->bore.in()), true);
    return true;
}

} // namespace qvl_wells
