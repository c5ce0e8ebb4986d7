// qvl_SeismicMetadata: what a project's data store allows for new seismic
// data.
#ifndef QVL_SEISMICMETADATA_H
#define QVL_SEISMICMETADATA_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_SeismicEnums.h>
#include <qvl/qvl_Unit.h>

/// Questions to the store of one project, each asked of the store's
/// factory for new seismic data: found on the project's data server, or
/// for the geometry and line-set name lengths through the project's
/// session. Every call finds its factory afresh and asks it once.
///
/// A nil project throws qvl_UserException with the member's message
/// ("Could not get postStack2dMaxNameLength. ") and the single trace entry
/// "qvl_Project input parameter is nil. ", before any request. Every other
/// failure throws qvl_UserException or qvl_SystemException with the
/// member's message, its cause chained or named in the trace: a store
/// without the factory ("Could not find the NewVolumeFactory. "...), an
/// answer the library cannot convert, a remote failure.
class QVL_API qvl_SeismicMetadata {
public:
    /// The longest name of a volume of `type`. Lengths beyond 65535 answer
    /// 65535.
    static unsigned short postStack3dMaxNameLength(const qvl_Project &project, qvl_VolumeStorageType type);
    static float postStack3dMaxCompressionFactor(const qvl_Project &project, qvl_VolumeStorageType type);
    /// Whether volumes of `type` may be decimated (a maximum factor above 1).
    static bool postStack3dDecimation(const qvl_Project &project, qvl_VolumeStorageType type);
    static qvl_Array<qvl_VolumeStorageType> postStack3dStorageTypes(const qvl_Project &project);
    /// An order the library does not know fails with "Error: invalid input
    /// in epVSO2qvlVSO()" chained.
    static qvl_Array<qvl_VolumeStorageOrder> postStack3dStorageOrders(const qvl_Project &project,
                                                                      qvl_VolumeStorageType type);
    /// The storage data types of `type` and, element for element, their
    /// precisions in bits. A precision list shorter than the types fails
    /// before either array changes; a type the library cannot convert
    /// fails after both were resized, leaving them partly filled.
    static void postStack3dStorageDataTypes(const qvl_Project &project, qvl_VolumeStorageType type,
                                            qvl_Array<DataType> &dataTypes, qvl_Array<unsigned short> &bits);

    static unsigned short postStack2dMaxNameLength(const qvl_Project &project);
    static float postStack2dMaxCompressionFactor(const qvl_Project &project);
    static bool postStack2dDecimation(const qvl_Project &project);
    static void postStack2dStorageDataTypes(const qvl_Project &project, qvl_Array<DataType> &dataTypes,
                                            qvl_Array<unsigned short> &bits);

    static qvl_Array<qvl_cppUtil::String> seismicDatasetSampleKinds(const qvl_Project &project);
    /// The units as the server specifies them.
    static qvl_Array<qvl_Unit> seismicDatasetUnits(const qvl_Project &project);

    /// The longest names of 3-D geometries and of line-geometry sets, asked
    /// of the factories the project's session offers.
    static unsigned short seismicGeometryMaxNameLength(const qvl_Project &project);
    static unsigned short lineGeometry2dSetMaxNameLength(const qvl_Project &project);
};

#endif
