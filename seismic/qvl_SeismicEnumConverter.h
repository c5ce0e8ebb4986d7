// The seismic enumerations between their IDL and library forms, and the
// storage precision of a sample type in bits. No state, no remote calls.
#ifndef QVL_SEISMIC_SEISMICENUMCONVERTER_H
#define QVL_SEISMIC_SEISMICENUMCONVERTER_H

#include <qvl/cppUtil/DataType.h>
#include <qvl/qvl_SeismicEnums.h>

#include <EpTypes.hh>
#include <EpiSeismic.hh>

/// Each conversion throws qvl_SystemException carrying only its message
/// ("Error: invalid input in epiVST2qvlVST()"...) for a value it does not
/// map.
class qvl_SeismicEnumConverter {
public:
    static qvl_VolumeStorageType epiVST2qvlVST(EpiSeismic::VolumeStorageType type);
    static EpiSeismic::VolumeStorageType qvlVST2epiVST(qvl_VolumeStorageType type);
    /// UNKNOWN has no library order and fails.
    static qvl_VolumeStorageOrder epVSO2qvlVSO(EpTypes::Grid3dOrder order);

    /// The storage type of `bits` for samples of `type`: 8 BYTE_TYPE, 16
    /// SHORT_TYPE, 32 FLOAT_TYPE for float samples and LONG_TYPE for the
    /// others. `type` is checked first, with
    /// qvl_EnumConverter::makeEpDataType's message.
    static EpTypes::DataType makeEpDataTypePrecision(DataType type, unsigned short bits);
    /// The bits of storage `precision` for samples of `type`: integer
    /// samples (0, 1, 2) take BYTE, SHORT, LONG and FLOAT precisions, float
    /// samples BYTE, SHORT and FLOAT; everything else fails.
    static unsigned short makeNumBitsPrecision(DataType type, EpTypes::DataType precision);
};

#endif
