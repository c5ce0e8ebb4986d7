// The enumerations of the seismic classes. Their numbers travel to the
// servers as the IDL enumerators of the same meaning (see the converters of
// each member that takes or returns one), so they never change.
#ifndef QVL_SEISMICENUMS_H
#define QVL_SEISMICENUMS_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
// qvl_VerticalDomainType (qvl_TIME, qvl_DEPTH): the coordinate systems'
// enumeration, which the seismic classes share.
#include <qvl/qvl_CoordSystem.h>

/// How a data store lays a 3-D volume out: trace by trace, slice by slice
/// or in bricks.
enum qvl_VolumeStorageType { qvl_TRACE_STORAGE = 0, qvl_SLICE_STORAGE = 1, qvl_BRICK_STORAGE = 2 };

/// The order of the inline (I), crossline (J) and sample (K) axes in a
/// volume's storage, the outermost first.
enum qvl_VolumeStorageOrder { qvl_IJK = 0, qvl_JIK = 1, qvl_KIJ = 2, qvl_KJI = 3, qvl_IKJ = 4, qvl_JKI = 5 };

/// An axis of a 3-D bin grid.
enum qvl_BinGridAxis { qvl_INLINE = 0, qvl_CROSSLINE = 1, qvl_SAMPLES = 2 };

extern template class QVL_API qvl_Array<qvl_VolumeStorageType>;
extern template class QVL_API qvl_Array<qvl_VolumeStorageOrder>;

#endif
