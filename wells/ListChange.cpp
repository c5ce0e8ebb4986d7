#include "wells/ListChange.h"

#include "core/events/EventKinds.h"
#include "foundation/RemoteAccess.h"

#include <EpiWell.hh>

namespace qvl_wells {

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
    // A bore reference that names another kind of object is no bore.
    if (!qvl_eventkinds::mayBeOf(held->bore.in(), EpiWell::WellBore::_PD_repoId))
        return false;
    change.changeType = held->changeType;
    change.bore =
        CORBA::is_nil(held->bore.in()) ? qvl_WellBore() : qvl_WellBore(qvl_RemoteAccess::stubOf(held->bore.in()), true);
    return true;
}

} // namespace qvl_wells
