// The change a bore list announces, read from the "ChangedData" of its
// event: a value from outside, read only when it is what it says.
#ifndef QVL_WELLS_LISTCHANGE_H
#define QVL_WELLS_LISTCHANGE_H

#include <qvl/qvl_WellBoreList.h>

#include <omniORB4/CORBA.h>

namespace qvl_wells {

/// The change `value` holds, its bore with a count of its own; false,
/// leaving `change` alone, when `value` holds no
/// EpiWell::WellBoreList::WellBoreListChange, bytes that do not decode as
/// one, or a change whose bore reference names an interface known here
/// that is no bore. No request is made, and nothing is lost to a value that
/// does not decode.
bool readListChange(const CORBA::Any &value, qvl_WellBoreList::WellBoreListChange &change);

} // namespace qvl_wells

#endif
