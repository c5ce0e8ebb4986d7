/*
 * Reads a bore list's change out of an any in three checks: the type, the decoding and the kind of
 * bore. It copies the change into the library's change only after all three pass.
 */
#include "wells/ListChange.h"

#include "core/events/EventKinds.h"
#include "foundation/RemoteAccess.h"
#include "util/DecodedAny.h"

#include <EpiWell.hh>

namespace qvl_wells {

bool readListChange(const CORBA::Any &value, qvl_WellBoreList::WellBoreListChange &change)
{
    EpiWell::WellBoreList::WellBoreListChange held;
    try {
        if (!qvl_util::decodedAny(value, EpiWell::WellBoreList::_tc_WellBoreListChange, held))
            return false;
    } catch (const CORBA::MARSHAL &) {
        // Bytes that fail to decode give false, the same answer as a wrong type, instead of
        // escaping as an exception.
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
