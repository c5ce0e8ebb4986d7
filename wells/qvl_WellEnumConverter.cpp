/*
 * Converts each well enum handled here between its EpiWell and qvl forms, in one direction or
 * both. Every conversion goes through mapped, which checks the number against a range and an
 * optional refused value and then casts it, so a value keeps its number and each pair of enums
 * must be numbered alike. Each EpiWell-to-qvl function casts its enum to CORBA::ULong and forwards
 * it to an overload taking that number, so raw numbers and enum values share one check. A number
 * that fails leaves as a system exception that carries the phrase and the number, raised through
 * the converting method's own site.
 */
#include "wells/qvl_WellEnumConverter.h"

#include "foundation/Failure.h"

#include <string>

namespace {

/// `number` as `Target` when it lies within `first` to `last` and is not
/// `refused`; otherwise the refusal of the number, leaving through `site`.
template <class Target>
Target mapped(const qvl_failure::Site &site, const char *phrase, long long number, long long last,
              long long refused = -1, long long first = 0)
{
    // The check runs inside qvl_failure::run with the caller's site, so the exception below is
    // reported against the converting method. Example: with a last of 4 and the defaults, 0 to 4
    // pass and 5 throws the phrase followed by "5"; the default refused of -1 lies below the
    // default first of 0, so by default only the range counts.
    return qvl_failure::run(site, [&] {
        // number is long long, so values from an unsigned CORBA::ULong and from a signed enum both
        // compare without wrapping.
        if (number < first || number > last || number == refused)
            throw qvl_SystemException(qvl_cppUtil::String(phrase) + std::to_string(number).c_str());
        // Reached only for a number inside first to last that is not the refused one.
        return static_cast<Target>(number);
    });
}

// Phrases shared by both directions of one conversion; conversions that use a phrase once spell it
// inline.
const char *const kDatumPhrase = "The wellDepthDatum couldn't be mapped. ";
const char *const kTotalDepthPhrase = "The totalDepthReference couldn't be mapped. ";
const char *const kIndexKindPhrase = "The indexKind couldn't be mapped. ";
const char *const kProcessPhrase = "The traceProcessState couldn't be mapped. ";
const char *const kPickReferencePhrase = "The pickReference couldn't be mapped. ";
const char *const kVelocityTypePhrase = "The velocityType couldn't be mapped. ";
const char *const kTimeTypePhrase = "The timeType couldn't be mapped. ";

} // namespace

// ---- Well depth datum ----

qvl_WellBore::WellDepthDatum qvl_WellEnumConverter::makeQvlWellDepthDatum(EpiWell::WellBore::WellDepthDatum datum)
{
    // Casting to CORBA::ULong selects the numeric overload below instead of calling this one
    // again.
    return makeQvlWellDepthDatum(static_cast<CORBA::ULong>(datum));
}

// This overload also takes a raw number; any number past the qvl enum's UNKNOWN_WELL_DEPTH_DATUM
// throws instead of being cast into a value the enum lacks.
qvl_WellBore::WellDepthDatum qvl_WellEnumConverter::makeQvlWellDepthDatum(CORBA::ULong datum)
{
    return mapped<qvl_WellBore::WellDepthDatum>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlWellDepthDatum,
                 "Couldn't convert the EpiWell::WellBore::WellDepthDatum to qvl_WellBore::WellDepthDatum. "),
        kDatumPhrase, datum, qvl_WellBore::UNKNOWN_WELL_DEPTH_DATUM);
}

EpiWell::WellBore::WellDepthDatum qvl_WellEnumConverter::makeEpiWellDepthDatum(qvl_WellBore::WellDepthDatum datum)
{
    // The reverse direction is bounded by the EpiWell enum's own UNKNOWN value, with first left at
    // 0.
    return mapped<EpiWell::WellBore::WellDepthDatum>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiWellDepthDatum,
                 "Couldn't convert the qvl_WellBore::WellDepthDatum to EpiWell::WellBore::WellDepthDatum. "),
        kDatumPhrase, datum, EpiWell::WellBore::UNKNOWN_WELL_DEPTH_DATUM);
}

// ---- Calculation method ----

qvl_WellBore::CalculationMethod
qvl_WellEnumConverter::makeQvlCalculationMethod(EpiWell::WellBore::CalculationMethod method)
{
    return makeQvlCalculationMethod(static_cast<CORBA::ULong>(method));
}

qvl_WellBore::CalculationMethod qvl_WellEnumConverter::makeQvlCalculationMethod(CORBA::ULong method)
{
    // BALANCED_TANGENTIAL is passed as the refused value, so it fails even though it lies inside
    // the range up to UNKNOWN_CALCULATION_METHOD; first stays 0.
    return mapped<qvl_WellBore::CalculationMethod>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlCalculationMethod,
                 "Couldn't convert the EpiWell::WellBore::CalculationMethod to qvl_WellBore::CalculationMethod. "),
        "The calculationMethod couldn't be mapped. ", method, qvl_WellBore::UNKNOWN_CALCULATION_METHOD,
        EpiWell::WellBore::BALANCED_TANGENTIAL);
}

// ---- Total depth reference ----

qvl_WellBore::TotalDepthReference
qvl_WellEnumConverter::makeQvlTotalDepthReference(EpiWell::WellBore::TotalDepthReference reference)
{
    return makeQvlTotalDepthReference(static_cast<CORBA::ULong>(reference));
}

qvl_WellBore::TotalDepthReference qvl_WellEnumConverter::makeQvlTotalDepthReference(CORBA::ULong reference)
{
    return mapped<qvl_WellBore::TotalDepthReference>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlTotalDepthReference,
                 "Couldn't convert the EpiWell::WellBore::TotalDepthReference to "
                 "qvl_WellBore::TotalDepthReference. "),
        kTotalDepthPhrase, reference, qvl_WellBore::UNKNOWN_TOTAL_DEPTH_REFERENCE);
}

EpiWell::WellBore::TotalDepthReference
qvl_WellEnumConverter::makeEpiTotalDepthReference(qvl_WellBore::TotalDepthReference reference)
{
    return mapped<EpiWell::WellBore::TotalDepthReference>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiTotalDepthReference,
                 "Couldn't convert the qvl_WellBore::TotalDepthReference to "
                 "EpiWell::WellBore::TotalDepthReference. "),
        kTotalDepthPhrase, reference, EpiWell::WellBore::UNKNOWN_TOTAL_DEPTH_REFERENCE);
}

// ---- Depth type ----

qvl_WellTypes::DepthType qvl_WellEnumConverter::makeQvlDepthType(EpiWell::DepthType type)
{
    return makeQvlDepthType(static_cast<CORBA::ULong>(type));
}

qvl_WellTypes::DepthType qvl_WellEnumConverter::makeQvlDepthType(CORBA::ULong type)
{
    return mapped<qvl_WellTypes::DepthType>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlDepthType,
                 "Couldn't convert the EpiWell::DepthType to qvl_WellTypes::DepthType. "),
        "The depthType couldn't be mapped. ", type, qvl_WellTypes::UNKNOWN_DEPTH);
}

// The qvl value converts straight to long long here; anything past EpiWell::UNKNOWN_DEPTH throws
// with this direction's own phrase.
EpiWell::DepthType qvl_WellEnumConverter::makeEpiWellDepthType(qvl_WellTypes::DepthType type)
{
    return mapped<EpiWell::DepthType>(QVL_SITE(qvl_WellEnumConverter, makeEpiWellDepthType,
                                               "Couldn't convert the qvl_WellTypes::DepthType to EpiWell::DepthType. "),
                                      "The given DepthType couldn't be mapped. ", type, EpiWell::UNKNOWN_DEPTH);
}

// ---- Index kind ----

qvl_WellLogTrace::IndexKind qvl_WellEnumConverter::makeQvlIndexKind(EpiWell::WellLogTrace::IndexKind kind)
{
    return makeQvlIndexKind(static_cast<CORBA::ULong>(kind));
}

qvl_WellLogTrace::IndexKind qvl_WellEnumConverter::makeQvlIndexKind(CORBA::ULong kind)
{
    // For index kind the range ends at ZTWT, in both directions, rather than at an UNKNOWN value.
    return mapped<qvl_WellLogTrace::IndexKind>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlIndexKind,
                 "Couldn't convert the EpiWell::WellLogTrace::IndexKind to qvl_WellLogTrace::IndexKind. "),
        kIndexKindPhrase, kind, qvl_WellLogTrace::ZTWT);
}

EpiWell::WellLogTrace::IndexKind qvl_WellEnumConverter::makeEpiIndexKind(qvl_WellLogTrace::IndexKind kind)
{
    return mapped<EpiWell::WellLogTrace::IndexKind>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiIndexKind,
                 "Couldn't convert the qvl_WellLogTrace::IndexKind to EpiWell::WellLogTrace::IndexKind. "),
        kIndexKindPhrase, kind, EpiWell::WellLogTrace::ZTWT);
}

// ---- Trace process state ----

qvl_WellLogTrace::TraceProcessState
qvl_WellEnumConverter::makeQvlTraceProcessState(EpiWell::WellLogTrace::TraceProcessState state)
{
    return makeQvlTraceProcessState(static_cast<CORBA::ULong>(state));
}

qvl_WellLogTrace::TraceProcessState qvl_WellEnumConverter::makeQvlTraceProcessState(CORBA::ULong state)
{
    // Trace process state ends its range at OTHER_TRACE_PROCESS, in both directions.
    return mapped<qvl_WellLogTrace::TraceProcessState>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlTraceProcessState,
                 "Couldn't convert the EpiWell::WellLogTrace::TraceProcessState to "
                 "qvl_WellLogTrace::TraceProcessState. "),
        kProcessPhrase, state, qvl_WellLogTrace::OTHER_TRACE_PROCESS);
}

EpiWell::WellLogTrace::TraceProcessState
qvl_WellEnumConverter::makeEpiTraceProcessState(qvl_WellLogTrace::TraceProcessState state)
{
    return mapped<EpiWell::WellLogTrace::TraceProcessState>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiTraceProcessState,
                 "Couldn't convert the qvl_WellLogTrace::TraceProcessState to "
                 "EpiWell::WellLogTrace::TraceProcessState. "),
        kProcessPhrase, state, EpiWell::WellLogTrace::OTHER_TRACE_PROCESS);
}

// ---- Pick reference ----

qvl_WellPick::PickReference qvl_WellEnumConverter::makeQvlPickReference(EpiWell::WellPick::PickReference reference)
{
    return makeQvlPickReference(static_cast<CORBA::ULong>(reference));
}

qvl_WellPick::PickReference qvl_WellEnumConverter::makeQvlPickReference(CORBA::ULong reference)
{
    return mapped<qvl_WellPick::PickReference>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlPickReference,
                 "Couldn't convert the EpiWell::WellPick::PickReference to qvl_WellPick::PickReference. "),
        kPickReferencePhrase, reference, qvl_WellPick::UNKNOWN_PICK_REFERENCE);
}

EpiWell::WellPick::PickReference qvl_WellEnumConverter::makeEpiPickReference(qvl_WellPick::PickReference reference)
{
    return mapped<EpiWell::WellPick::PickReference>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiPickReference,
                 "Couldn't convert the qvl_WellPick::PickReference to EpiWell::WellPick::PickReference. "),
        kPickReferencePhrase, reference, EpiWell::WellPick::UNKNOWN_PICK_REFERENCE);
}

// ---- Velocity type ----

qvl_WellVelocity::VelocityType qvl_WellEnumConverter::makeQvlVelocityType(EpiWell::WellVelocity::VelocityType type)
{
    return makeQvlVelocityType(static_cast<CORBA::ULong>(type));
}

qvl_WellVelocity::VelocityType qvl_WellEnumConverter::makeQvlVelocityType(CORBA::ULong type)
{
    return mapped<qvl_WellVelocity::VelocityType>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlVelocityType,
                 "Couldn't convert the EpiWell::WellVelocity::VelocityType to qvl_WellVelocity::VelocityType. "),
        kVelocityTypePhrase, type, qvl_WellVelocity::UNKNOWN_VELOCITY);
}

EpiWell::WellVelocity::VelocityType qvl_WellEnumConverter::makeEpiVelocityType(qvl_WellVelocity::VelocityType type)
{
    return mapped<EpiWell::WellVelocity::VelocityType>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiVelocityType,
                 "Couldn't convert the qvl_WellVelocity::VelocityType to EpiWell::WellVelocity::VelocityType. "),
        kVelocityTypePhrase, type, EpiWell::WellVelocity::UNKNOWN_VELOCITY);
}

EpiWell::WellVelocity::VelocityOtherType
qvl_WellEnumConverter::makeEpiVelocityOtherType(qvl_WellVelocity::VelocityOtherType type)
{
    // Here the range runs from VI up to UNKNOWN_OTHER instead of starting at 0; refused is given
    // as -1 only because first comes after it in the parameter order.
    return mapped<EpiWell::WellVelocity::VelocityOtherType>(
        QVL_SITE(qvl_WellEnumConverter, makeEpiVelocityOtherType,
                 "Couldn't convert the qvl_WellVelocity::VelocityOtherType to "
                 "EpiWell::WellVelocity::VelocityOtherType. "),
        "The velocityOtherType couldn't be mapped. ", type, EpiWell::WellVelocity::UNKNOWN_OTHER, -1,
        EpiWell::WellVelocity::VI);
}

// ---- Time type ----

qvl_WellTypes::TimeType qvl_WellEnumConverter::makeQvlTimeType(EpiWell::TimeType type)
{
    return makeQvlTimeType(static_cast<CORBA::ULong>(type));
}

qvl_WellTypes::TimeType qvl_WellEnumConverter::makeQvlTimeType(CORBA::ULong type)
{
    return mapped<qvl_WellTypes::TimeType>(
        QVL_SITE(qvl_WellEnumConverter, makeQvlTimeType,
                 "Couldn't convert the EpiWell::TimeType to qvl_WellTypes::TimeType. "),
        kTimeTypePhrase, type, qvl_WellTypes::UNKNOWN_TIME);
}

EpiWell::TimeType qvl_WellEnumConverter::makeEpiWellTimeType(qvl_WellTypes::TimeType type)
{
    // Like the other reverse conversions, time type is bounded by the EpiWell enum's UNKNOWN
    // value.
    return mapped<EpiWell::TimeType>(QVL_SITE(qvl_WellEnumConverter, makeEpiWellTimeType,
                                              "Couldn't convert the qvl_WellTypes::TimeType to EpiWell::TimeType. "),
                                     kTimeTypePhrase, type, EpiWell::UNKNOWN_TIME);
}
