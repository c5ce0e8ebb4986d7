#include "wells/ListChange.h"

#include "core/events/EventKinds.h"
#include "foundation/RemoteAccess.h"

#include <EpiWell.hh>
#include <omniORB4/cdrStream.h>

namespace qvl_wells {

bool readListChange(const CORBA::Any &value, qvl_WellBoreList::WellBoreListChange &change)
{
    CORBA::TypeCode_var type = value.type();
    if (!type->equivalent(EpiWell::WellBoreList::_tc_WellBoreListChange))
        return false;
    // Decoded into a change of our own: the ORB's extraction loses what it
    // made when bytes from outside then fail to decode, once per such
    // event.
    EpiWell::WellBoreList::WellBoreListChange held;
    try {
        cdrMemoryStream bytes;
        value.NP_marshalDataOnly(bytes);
        held <<= bytes;
    } catch (const CORBA::MARSHAL &) {
        return false;
    }
    // A bore reference that names another kind of object is no bore.
    if (!qvl_eventkinds::mayBeOf(held.bore.in(), EpiWell::WellBore::_PD_repoId))
        return false;
    change.changeType = held.changeType;
    change.bore =
        CORBA::is_nil(held.bore.in()) ? qvl_WellBore() : qvl_WellBore(qvl_RemoteAccess::stubOf(held.bore.in()), true);
    return true;
}

} // namespace qvl_wells
