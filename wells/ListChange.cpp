#include "wells/ListChange.h"

#include "foundation/RemoteAccess.h"

#include <EpiWell.hh>

namespace qvl_wells {

bool readListChange(const CORBA::Any &value, qvl_WellBoreList::WellBoreListChange &change)
{
    // The extracted change stays the any's: nothing here is released.
    const EpiWell::WellBoreList::WellBoreListChange *held = nullptr;
    if (!(value >>= held))
        return false;
    change.changeType = held->changeType;
    change.bore = CORBA::is_nil(held->bore.in()) ? qvl_WellBore()
                                                 : qvl_WellBore(qvl_RemoteAccess::stubOf(held->bore.in()), true);
    return true;
}

} // namespace qvl_wells
