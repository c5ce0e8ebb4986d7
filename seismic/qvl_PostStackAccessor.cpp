/*
 * Holds the state shared by the post-stack accessors: the dataset, the requested and stored sample
 * types, the Z range and its unit, the clip-shift-scale attributes, and the held server accessor
 * with its accessorOutdated flag. Each setter that changes what a server accessor delivers sets
 * accessorOutdated, so a subclass's createAccessor rebuilds on next use. Copies and assignments
 * never take over another object's server accessor. A single atomic request size, readable and
 * settable from any thread, governs how the subclasses split transfers.
 */
#include <qvl/qvl_PostStackAccessor.h>

#include "seismic/SeismicTransfer.h"
#include "seismic/SeismicUnits.h"
#include "seismic/qvl_Accessor.h"

#include <qvl/qvl_Exception.h>

#include <atomic>

namespace {

// Read and changed from any thread: a change is seen by the transfers that
// start after it.
std::atomic<unsigned long> bulkRequestSize{1048576};

// Used in the constructor's initializer list, so a nil dataset throws before any member reads from
// it.
const qvl_SeismicDataset &refusedWhenNil(const qvl_SeismicDataset &dataset)
{
    if (dataset.isNil())
        throw qvl_UserException("Cannot create the PostStack accessor. ",
                                "qvl_SeismicDataset input parameter is nil. ");
    return dataset;
}

} // namespace

unsigned long qvl_PostStackAccessor::getBulkRequestSize()
{
    // Relaxed ordering is enough because only this value is published, and no other data depends
    // on it.
    return bulkRequestSize.load(std::memory_order_relaxed);
}

void qvl_PostStackAccessor::setBulkRequestSize(unsigned long size)
{
    bulkRequestSize.store(size, std::memory_order_relaxed);
}

qvl_PostStackAccessor::qvl_PostStackAccessor(const qvl_SeismicDataset &given)
    : dataset(refusedWhenNil(given)), dataType(dataset.getSampleDataType()),
      storageDataType(dataset.getStorageDataType()), unitsZ(dataset.getZUnit()), clipShiftScaleSet(false),
      accessorOutdated(true), datasetUnitsZ(unitsZ)
{
    zRange = dataset.getZRange(qvl_Unit());
}

// A copy makes its own server-side accessor: two accessors never destroy
// one.
qvl_PostStackAccessor::qvl_PostStackAccessor(const qvl_PostStackAccessor &other)
    : dataset(other.dataset), dataType(other.dataType), storageDataType(other.storageDataType), zRange(other.zRange),
      unitsZ(other.unitsZ), clipShiftScaleAttributes(other.clipShiftScaleAttributes),
      clipShiftScaleSet(other.clipShiftScaleSet), accessorOutdated(true), datasetUnitsZ(other.datasetUnitsZ)
{
}

qvl_PostStackAccessor &qvl_PostStackAccessor::operator=(const qvl_PostStackAccessor &other)
{
    if (this == &other)
        return *this;
    // The held server accessor is dropped before the other object's state is taken, and
    // accessorOutdated forces a new one on next use.
    destroyAccessor();
    dataset = other.dataset;
    dataType = other.dataType;
    storageDataType = other.storageDataType;
    zRange = other.zRange;
    unitsZ = other.unitsZ;
    clipShiftScaleAttributes = other.clipShiftScaleAttributes;
    clipShiftScaleSet = other.clipShiftScaleSet;
    accessorOutdated = true;
    datasetUnitsZ = other.datasetUnitsZ;
    return *this;
}

qvl_PostStackAccessor::~qvl_PostStackAccessor()
{
    destroyAccessor();
}

void qvl_PostStackAccessor::setDataType(const DataType &type)
{
    dataType = type;
    accessorOutdated = true;
}

DataType qvl_PostStackAccessor::getDataType() const
{
    return dataType;
}

DataType qvl_PostStackAccessor::getStorageDataType() const
{
    return storageDataType;
}

const qvl_Unit &qvl_PostStackAccessor::getUnitsZ() const
{
    return unitsZ;
}

void qvl_PostStackAccessor::setUnitsZ(const qvl_Unit &unit)
{
    // Start, end and increment are converted from the old unit before unitsZ changes, so the range
    // keeps the same extent in the new unit.
    const qvl_NumericRange converted(unit.transform(zRange.start, unitsZ), unit.transform(zRange.end, unitsZ),
                                     qvl_seismic::stepIn(unit, zRange.increment, unitsZ));
    zRange = converted;
    unitsZ = unit;
    accessorOutdated = true;
}

void qvl_PostStackAccessor::setClipShiftScaleAttributes(const qvl_ClipShiftScaleAttributes &attributes)
{
    clipShiftScaleAttributes = attributes;
    clipShiftScaleSet = true;
    accessorOutdated = true;
}

qvl_ClipShiftScaleAttributes qvl_PostStackAccessor::getClipShiftScaleAttributes() const
{
    return clipShiftScaleAttributes;
}

void qvl_PostStackAccessor::destroyAccessor() const
{
    accessor.reset();
}

bool qvl_PostStackAccessor::holdsUsableAccessor() const
{
    // Reusable only while an accessor is held and it does not report itself gone.
    return accessor && !accessor->isGone();
}

int qvl_PostStackAccessor::convertZ2SampleIndex(float z, const qvl_Unit &unit) const
{
    // The dataset's own Z range is taken in the caller's unit, so the index does not depend on
    // this accessor's zRange.
    const qvl_NumericRange range = dataset.getZRange(unit);
    return qvl_seismic::sampleIndex(z, range.start, range.increment);
}
