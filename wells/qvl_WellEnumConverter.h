// The well enumerations between their IDL and library forms. The library's
// enumerators carry the servers' numbers, so every conversion is the
// identity on the numbers the target knows and a refusal of the others.
#ifndef QVL_WELLS_WELLENUMCONVERTER_H
#define QVL_WELLS_WELLENUMCONVERTER_H

#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellTypes.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpiWell.hh>

/// Every member returns the enumerator of the same number. A number the
/// target does not know throws qvl_SystemException with the member's
/// message, its location ("Caught an qvl_SystemException exception in the
/// qvl_WellEnumConverter::<member> method. ") and, chained, the member's
/// phrase followed by the number ("The calculationMethod couldn't be
/// mapped. 2"). The members from the IDL also take the wire number: an IDL
/// enumeration cannot hold a number beyond its enumerators, so a stray
/// number is checked as a number.
class qvl_WellEnumConverter {
public:
    static qvl_WellBore::WellDepthDatum makeQvlWellDepthDatum(EpiWell::WellBore::WellDepthDatum datum);
    static qvl_WellBore::WellDepthDatum makeQvlWellDepthDatum(CORBA::ULong datum);
    static EpiWell::WellBore::WellDepthDatum makeEpiWellDepthDatum(qvl_WellBore::WellDepthDatum datum);

    /// Refuses the servers' balanced tangential method (2), which the
    /// library's enumeration lacks.
    static qvl_WellBore::CalculationMethod makeQvlCalculationMethod(EpiWell::WellBore::CalculationMethod method);
    static qvl_WellBore::CalculationMethod makeQvlCalculationMethod(CORBA::ULong method);

    static qvl_WellBore::TotalDepthReference
    makeQvlTotalDepthReference(EpiWell::WellBore::TotalDepthReference reference);
    static qvl_WellBore::TotalDepthReference makeQvlTotalDepthReference(CORBA::ULong reference);
    static EpiWell::WellBore::TotalDepthReference
    makeEpiTotalDepthReference(qvl_WellBore::TotalDepthReference reference);

    static qvl_WellTypes::DepthType makeQvlDepthType(EpiWell::DepthType type);
    static qvl_WellTypes::DepthType makeQvlDepthType(CORBA::ULong type);
    static EpiWell::DepthType makeEpiWellDepthType(qvl_WellTypes::DepthType type);

    static qvl_WellLogTrace::IndexKind makeQvlIndexKind(EpiWell::WellLogTrace::IndexKind kind);
    static qvl_WellLogTrace::IndexKind makeQvlIndexKind(CORBA::ULong kind);
    static EpiWell::WellLogTrace::IndexKind makeEpiIndexKind(qvl_WellLogTrace::IndexKind kind);

    static qvl_WellLogTrace::TraceProcessState makeQvlTraceProcessState(EpiWell::WellLogTrace::TraceProcessState state);
    static qvl_WellLogTrace::TraceProcessState makeQvlTraceProcessState(CORBA::ULong state);
    static EpiWell::WellLogTrace::TraceProcessState makeEpiTraceProcessState(qvl_WellLogTrace::TraceProcessState state);

    static qvl_WellPick::PickReference makeQvlPickReference(EpiWell::WellPick::PickReference reference);
    static qvl_WellPick::PickReference makeQvlPickReference(CORBA::ULong reference);
    static EpiWell::WellPick::PickReference makeEpiPickReference(qvl_WellPick::PickReference reference);

    static qvl_WellVelocity::VelocityType makeQvlVelocityType(EpiWell::WellVelocity::VelocityType type);
    static qvl_WellVelocity::VelocityType makeQvlVelocityType(CORBA::ULong type);
    static EpiWell::WellVelocity::VelocityType makeEpiVelocityType(qvl_WellVelocity::VelocityType type);

    /// Takes VI, VE and UNKNOWN_OTHER (3 to 5) only: what the pairs a
    /// caller writes may hold besides their times. Nothing reads this kind
    /// back from a server.
    static EpiWell::WellVelocity::VelocityOtherType makeEpiVelocityOtherType(qvl_WellVelocity::VelocityOtherType type);

    static qvl_WellTypes::TimeType makeQvlTimeType(EpiWell::TimeType type);
    static qvl_WellTypes::TimeType makeQvlTimeType(CORBA::ULong type);
    static EpiWell::TimeType makeEpiWellTimeType(qvl_WellTypes::TimeType type);
};

#endif
