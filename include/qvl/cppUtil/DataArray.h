// The typed data arrays: one, two and three dimensions, their typed views,
// their memory buffers and DataType.
#ifndef QVL_CPPUTIL_DATAARRAY_H
#define QVL_CPPUTIL_DATAARRAY_H

#include <qvl/cppUtil/AbstractDataArray.h>
#include <qvl/cppUtil/DataArray1d.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>

#endif
