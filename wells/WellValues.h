// What the well wrappers convert alike: quantities into the unit a caller
// asks for, dates as texts, and name-value pairs as properties.
#ifndef QVL_WELLS_WELLVALUES_H
#define QVL_WELLS_WELLVALUES_H

#include "foundation/Failure.h"

#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_StringPair.h>
#include <qvl/qvl_Unit.h>

#include <CosPropertyService.hh>
#include <EpEntity.hh>
#include <EpiTypes.hh>

namespace qvl_wells {

/// A value the store refuses: the validation's reason under the member's
/// message, a user exception.
inline auto refused()
{
    return QVL_AS_USER(EpEntity::ValidationException);
}

/// `quantity` (as a server gave it) in `unit`: unchanged when it has no
/// unit of its own, when the acronyms are equal (no request) or when
/// `unit` is nil; otherwise converted here with the cached unit factors.
qvl_FloatQuantity inUnit(const qvl_FloatQuantity &quantity, const qvl_Unit &unit);
/// The quantity a remote call returned (the caller owns it; it is freed)
/// in `unit`, as inUnit.
qvl_FloatQuantity inUnit(EpiTypes::DataQuantity *returned, const qvl_Unit &unit);

/// The vertical distance unit of the default units (asked anew each time,
/// so a change of the default units takes effect at once).
qvl_Unit defaultDepthUnit();

/// The date a server's text gives; the empty text and "0000-00-00
/// 00:00:00" give the null date.
qvl_Date dateOf(const char *text);
/// The text a server takes: the empty text for the null date.
qvl_cppUtil::String dateText(const qvl_Date &date);

/// A property named by the pair's key whose any holds its value as a
/// string. Makes sure anys holding strings can be built, so it may run
/// before any connection.
CosPropertyService::Property propertyOf(const qvl_StringPair &pair);
/// One property per pair, in order (see propertyOf).
CosPropertyService::Properties propertiesOf(const qvl_Array<qvl_StringPair> &pairs);
/// The property's name and its value as text.
qvl_StringPair pairOf(const CosPropertyService::Property &property);
/// One pair per property, in order.
qvl_Array<qvl_StringPair> pairsOf(const CosPropertyService::Properties &properties);

} // namespace qvl_wells

/// What a creation through a well factory may meet beyond the public
/// exceptions: the store's failure, the factory lookup's failure (no
/// factory among them), a factory that refuses the search.
#define QVL_WELL_CREATION_RULES                                                                                        \
    QVL_STORE_FAILURE, QVL_AS_SYSTEM(EpTypes::FailedOperationException),                                               \
        QVL_AS_SYSTEM_WITH(CosLifeCycle::NoFactory, ::qvl_failure::NoDetail())

#endif
