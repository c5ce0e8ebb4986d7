// The interpretation module's values as the library's: domains, pick
// references and lists of representations.
// Internal: not installed, not exported.
#ifndef QVL_INTERPRETATION_INTERPRETATIONVALUES_H
#define QVL_INTERPRETATION_INTERPRETATIONVALUES_H

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_InterpretationTypes.h>

#include <EpiInterpretation.hh>

namespace qvl_interpretation {

/// Time and depth as themselves, anything else as unspecified.
inline qvl_InterpretationDomain domainOf(EpiInterpretation::InterpretationDomain domain)
{
    switch (domain) {
    case EpiInterpretation::TIME_INTERP_DOMAIN:
        return QVL_TIME_INTERP_DOMAIN;
    case EpiInterpretation::DEPTH_INTERP_DOMAIN:
        return QVL_DEPTH_INTERP_DOMAIN;
    default:
        return QVL_UNSPECIFIED_INTERP_DOMAIN;
    }
}

/// The pick reference of the same number, 0 to 5; any other number is the
/// unknown reference. The one mapping serves both directions.
inline unsigned pickReferenceNumber(unsigned number)
{
    return number <= QVL_VARYING_PICK_REF ? number : static_cast<unsigned>(QVL_UNKNOWN_PICK_REF);
}

/// The object of `wrapper`, an argument of a creation, as `Interface`,
/// owned by the caller; an object of another type throws
/// qvl_SystemException `failure` with the single trace entry `inner`.
template <class Interface>
typename Interface::_ptr_type argumentAs(const qvl_RemoteObject &wrapper, const char *failure,
                                         const qvl_cppUtil::String &inner)
{
    typename Interface::_var_type typed = Interface::_narrow(qvl_RemoteAccess::object(wrapper));
    if (CORBA::is_nil(typed.in()))
        throw qvl_SystemException(failure, inner);
    return typed._retn();
}

/// The representations a server listed, in its order; a nil one fails the
/// call.
inline qvl_Array<qvl_FeatureRepresentation>
representationsOf(const EpiInterpretation::FeatureRepresentationSeq &representations)
{
    return wrapAll<qvl_FeatureRepresentation>(representations, "A representation the server listed is nil. ");
}

} // namespace qvl_interpretation

#endif
