/*
 * Translates seismic enums between the EpiSeismic or EpTypes forms and the qvl forms, and maps a
 * data type with a bit count to and from an EpTypes precision. Every function throws
 * qvl_SystemException for a value it has no mapping for, instead of returning a default.
 */
#include "seismic/qvl_SeismicEnumConverter.h"

#include "core/wire/qvl_EnumConverter.h"

#include <qvl/qvl_Exception.h>

// Explicit instantiations of the arrays of storage types and storage orders.
template class qvl_Array<qvl_VolumeStorageType>;
template class qvl_Array<qvl_VolumeStorageOrder>;

qvl_VolumeStorageType qvl_SeismicEnumConverter::epiVST2qvlVST(EpiSeismic::VolumeStorageType type)
{
    // The switch has no default, so a value outside the three storage types falls through to the
    // throw.
    switch (type) {
    case EpiSeismic::TRACE_STORAGE:
        return qvl_TRACE_STORAGE;
    case EpiSeismic::SLICE_STORAGE:
        return qvl_SLICE_STORAGE;
    case EpiSeismic::BRICK_STORAGE:
        return qvl_BRICK_STORAGE;
    }
    throw qvl_SystemException("Error: invalid input in epiVST2qvlVST()");
}

EpiSeismic::VolumeStorageType qvl_SeismicEnumConverter::qvlVST2epiVST(qvl_VolumeStorageType type)
{
    switch (type) {
    case qvl_TRACE_STORAGE:
        return EpiSeismic::TRACE_STORAGE;
    case qvl_SLICE_STORAGE:
        return EpiSeismic::SLICE_STORAGE;
    case qvl_BRICK_STORAGE:
        return EpiSeismic::BRICK_STORAGE;
    }
    throw qvl_SystemException("Error: invalid input in qvlVST2epiVST()");
}

qvl_VolumeStorageOrder qvl_SeismicEnumConverter::epVSO2qvlVSO(EpTypes::Grid3dOrder order)
{
    // Any value outside the six orders reaches the throw after the switch.
    switch (order) {
    case EpTypes::IJK:
        return qvl_IJK;
    case EpTypes::IKJ:
        return qvl_IKJ;
    case EpTypes::JIK:
        return qvl_JIK;
    case EpTypes::JKI:
        return qvl_JKI;
    case EpTypes::KIJ:
        return qvl_KIJ;
    case EpTypes::KJI:
        return qvl_KJI;
    default:
        break;
    }
    throw qvl_SystemException("Error: invalid input in epVSO2qvlVSO()");
}

EpTypes::DataType qvl_SeismicEnumConverter::makeEpDataTypePrecision(DataType type, unsigned short bits)
{
    qvl_EnumConverter::makeEpDataType(type);
    // The bit count picks the precision, and the type matters only at 32. For example,
    // DATA_TYPE_FLOAT with 32 gives FLOAT_TYPE, DATA_TYPE_INT with 32 gives LONG_TYPE, any type
    // with 8 gives BYTE_TYPE, and 24 throws.
    switch (bits) {
    case 8:
        return EpTypes::BYTE_TYPE;
    case 16:
        return EpTypes::SHORT_TYPE;
    case 32:
        return type == DATA_TYPE_FLOAT ? EpTypes::FLOAT_TYPE : EpTypes::LONG_TYPE;
    default:
        break;
    }
    throw qvl_SystemException("Invalid input in qvl_SeismicEnumConverter::makeEpDataTypePrecision");
}

unsigned short qvl_SeismicEnumConverter::makeNumBitsPrecision(DataType type, EpTypes::DataType precision)
{
    // Only signed char, short, int and float are accepted. LONG_TYPE gives 32 only for the
    // integral types, so float with LONG_TYPE throws, while int with FLOAT_TYPE gives 32.
    const bool integral = type == DATA_TYPE_SIGNED_CHAR || type == DATA_TYPE_SHORT || type == DATA_TYPE_INT;
    if (integral || type == DATA_TYPE_FLOAT) {
        switch (precision) {
        case EpTypes::BYTE_TYPE:
            return 8;
        case EpTypes::SHORT_TYPE:
            return 16;
        case EpTypes::LONG_TYPE:
            if (integral)
                return 32;
            break;
        case EpTypes::FLOAT_TYPE:
            return 32;
        default:
            break;
        }
    }
    throw qvl_SystemException("Invalid input in qvl_SeismicEnumConverter::makeNumBitsPrecision");
}
