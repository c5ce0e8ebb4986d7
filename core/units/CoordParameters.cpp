/*
 * Converts coordinate-system parameters between qvl_CoordSystemParameter and the service's
 * Parameter, whose value is a union with long, double and string branches. toIdl builds a whole
 * sequence to send. fromIdl converts one received entry at a time and reports a branch it does not
 * know by returning false.
 */
#include "core/units/CoordParameters.h"

namespace qvl_coord {

EpCoordinateService::ParameterSeq *toIdl(const qvl_Array<qvl_CoordSystemParameter> &parameters)
{
    const unsigned int n = parameters.size();
    // Held in a _var, so an exception while filling frees the sequence. _retn passes ownership to
    // the caller only at the end.
    EpCoordinateService::ParameterSeq_var sequence = new EpCoordinateService::ParameterSeq;
    sequence->length(n);
    for (unsigned int i = 0; i < n; ++i) {
        const qvl_CoordSystemParameter &parameter = parameters[i];
        EpCoordinateService::Parameter &entry = sequence[i];
        entry.name = parameter.name().value();
        switch (parameter.dataType()) {
        case qvl_CoordSystemParameter::CS_DOUBLE_TYPE:
            entry.value.doubleValue(parameter.doubleValue());
            break;
        case qvl_CoordSystemParameter::CS_INT_TYPE:
            // The library int is narrowed to CORBA::Long, the service's integer member.
            entry.value.longValue(static_cast<CORBA::Long>(parameter.intValue()));
            break;
        case qvl_CoordSystemParameter::CS_STRING_TYPE:
        // Any data type without its own case falls to the string branch, so every parameter is
        // sent.
        default:
            entry.value.stringValue(parameter.stringValue().value());
            break;
        }
    }
    return sequence._retn();
}

bool fromIdl(const EpCoordinateService::Parameter &entry, qvl_CoordSystemParameter &parameter)
{
    const char *name = entry.name.in();
    // The union discriminator chooses which member may be read. The service's
    // LONG/DOUBLE/STRING_TYPE tags map onto the library's int, double and string constructors.
    switch (entry.value._d()) {
    case EpCoordinateService::LONG_TYPE:
        parameter = qvl_CoordSystemParameter(name, static_cast<int>(entry.value.longValue()));
        return true;
    case EpCoordinateService::DOUBLE_TYPE:
        parameter = qvl_CoordSystemParameter(name, static_cast<double>(entry.value.doubleValue()));
        return true;
    case EpCoordinateService::STRING_TYPE:
        parameter = qvl_CoordSystemParameter(name, qvl_cppUtil::String(entry.value.stringValue()));
        return true;
    default:
        return false;
    }
}

} // namespace qvl_coord
