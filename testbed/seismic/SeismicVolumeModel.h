// What the seismic dataset servants and their accessors share: one
// dataset's samples (SeismicSampleEngine.h) with the bin-grid axes that
// place them, and the conversions between its values and the data
// sequences that carry them.
#ifndef QVL_TESTBED_SEISMICVOLUMEMODEL_H
#define QVL_TESTBED_SEISMICVOLUMEMODEL_H

#include "SeismicSampleEngine.h"
#include "Testbed.h"

#include <EpTypes.hh>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace seismic {

// A three-dimensional volume, or a two-dimensional dataset as a cube of one
// inline whose crossline axis counts its trace positions.
struct DatasetModel {
    std::string name;  // the dataset's fixture name
    std::string zUnit; // the fixture name of the unit of Z positions
    SampleType type = SampleType::Float;
    std::array<Axis, 3> axes; // inline, crossline (or trace position), Z
    std::shared_ptr<SampleCube> cube;
    bool twoDimensional = false;

    // The accessor factories the dataset handed out, by repository ID:
    // one object of each kind serves every request for it.
    std::mutex mutex;
    std::map<std::string, CORBA::Object_var> factories;
};

SampleType sampleType(EpTypes::DataType type);
EpTypes::DataType dataType(SampleType type);

// Lines of one direction, each at its own node of the other axes: the
// lines and traces the line-set and trace-list accessors move. One region
// serves them all, so a line costs no copy of its nodes.
struct LineSet {
    Region::Direction along;
    std::vector<std::array<std::uint32_t, 3>> at;

    std::size_t size() const { return at.size(); }
    // The region of every line in turn, the same object moved along.
    template <class Visit>
    void forEachLine(Visit visit) const
    {
        Region line;
        line.directions = {along};
        for (std::size_t n = 0; n < at.size(); ++n) {
            line.fixed = at[n];
            visit(n, static_cast<const Region &>(line));
        }
    }
};

// The stored values of the region's nodes, converted, in `type`.
EpTypes::DataSequence *deliver(const DatasetModel &model, const Region &region, SampleType type,
                               const Conversion &conversion);
// The same for each line.
EpTypes::DataSequenceSeq *deliverEach(const DatasetModel &model, const LineSet &lines, SampleType type,
                                      const Conversion &conversion);

// The values a write brings, as numbers: EpTypes::BadArgumentsException
// unless the sequence carries `type` and `count` values.
std::vector<double> received(const EpTypes::DataSequence &values, SampleType type, std::uint64_t count);
// Writes them to the region's nodes, in the region's order.
void store(DatasetModel &model, const Region &region, const std::vector<double> &values);
// One sequence of `type` per line, each as many values as its line holds,
// written only when all fit (else EpTypes::BadArgumentsException).
void storeEach(DatasetModel &model, const LineSet &lines, const std::vector<const EpTypes::DataSequence *> &values,
               SampleType type);
// One sequence for the region.
void storeOne(DatasetModel &model, const Region &region, const EpTypes::DataSequence &values, SampleType type);

// The number of values and bytes a sequence carries, for the journal.
std::string sizeText(const EpTypes::DataSequence &values);

} // namespace seismic
} // namespace qvl_testbed

#endif
