// The samples of the testbed's seismic datasets, without any ORB type, so
// that its arithmetic can be tested on its own.
//
// Samples. A dataset is a cube of ni × nj × nk nodes (I across inlines, J
// across crosslines, K along the trace; a two-dimensional dataset has one
// inline and one node along J per trace). A node nobody wrote holds
//
//   f(i, j, k) = ((37·i + 11·j + 3·k) mod 256) − 128 + 0.5·(k mod 2)
//
// stored in the dataset's own sample type (below), with i, j, k the node
// indices counted from 0 from the first node of each axis. f runs from
// −128 to 127.5, so every type but the unsigned byte holds it (rounded in
// the integer types) and each axis changes it from node to node. Writes go
// to a sparse overlay: a large cube costs memory only for what was written.
//
// Types. A value goes into a sample type thus: double as it is; float to
// the nearest float, beyond the float range the largest float of its sign;
// the four integer types rounded half away from zero, then saturated to the
// type's range (byte −128..127, unsigned byte 0..255, short −32768..32767,
// long −2147483648..2147483647); NaN gives 0 in the integer types.
//
// Conversions an accessor applies to the stored value v before it is
// delivered in the accessor's type (writes store what they receive, in the
// dataset's type, with no conversion applied back):
//   scaling (a, b):                       v·a + b
//   clip, shift and scale (lo, hi, s, c): (min(max(v, lo), hi) + s)·c
//
// Positions. A bin-grid axis has nodes at first + n·step, n from 0 to
// count − 1 (a negative step runs the positions downward, as an inline range
// that the volume lists backward). A position takes the nearest node; one
// more than half a step beyond either end has none. A range of positions
// covers the nodes from the first position's node to the last's, both
// included, backward when the last node comes before the first.
#ifndef QVL_TESTBED_SEISMICSAMPLEENGINE_H
#define QVL_TESTBED_SEISMICSAMPLEENGINE_H

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qvl_testbed {
namespace seismic {

// In the order of EpTypes::DataType.
enum class SampleType { Byte, Short, Long, Float, Double, UByte };

// "BYTE_TYPE" ... "UBYTE_TYPE"; false for another text.
bool sampleTypeNamed(const std::string &name, SampleType &type);
const char *sampleTypeName(SampleType type);
// Bytes per value on the wire.
std::size_t sampleSize(SampleType type);

// Inline: a bulk read computes one per sample.
inline double formula(std::uint64_t i, std::uint64_t j, std::uint64_t k)
{
    return static_cast<double>((37 * i + 11 * j + 3 * k) % 256) - 128.0 + 0.5 * static_cast<double>(k % 2);
}
// The value as the type holds it (see above).
inline double inType(SampleType type, double value);

// What an accessor does to a stored value before it delivers it.
struct Conversion {
    enum class Kind { None, Scaling, ClipShiftScale };
    Kind kind = Kind::None;
    double factor = 1, addend = 0;                         // scaling
    double minClip = 0, maxClip = 0, shift = 0, scale = 1; // clip, shift and scale

    double apply(double value) const;
};

// One bin-grid axis of a dataset.
struct Axis {
    double first = 0;
    double step = 1; // never 0
    std::uint32_t count = 1;

    // The nearest node of a position; false when there is none.
    bool node(double position, std::uint32_t &n) const;
    double position(std::uint32_t n) const { return first + step * n; }
    // The nodes of a range of positions, in range order; false when either
    // end has no node.
    bool nodes(double from, double to, std::vector<std::uint32_t> &result) const;
};

// A set of nodes visited in a given order: up to three directions, each a
// list of node indices on one grid axis (0 I, 1 J, 2 K), the first
// outermost; the axes no direction covers stay at `fixed`. Or, when
// `listed`, the nodes of `points` in their order.
struct Region {
    struct Direction {
        int axis = 0;
        std::vector<std::uint32_t> nodes;
        // Whether the nodes run along K one by one upward (a run of samples
        // in a dense cube); worked out once.
        bool upwardAlongK() const
        {
            if (upward_ < 0) {
                bool upward = axis == 2 && !nodes.empty();
                for (std::size_t n = 1; upward && n < nodes.size(); ++n)
                    upward = nodes[n] == nodes[n - 1] + 1;
                upward_ = upward ? 1 : 0;
            }
            return upward_ == 1;
        }
        mutable signed char upward_ = -1;
    };
    std::vector<Direction> directions; // outermost first
    std::array<std::uint32_t, 3> fixed{{0, 0, 0}};
    bool listed = false;
    std::vector<std::array<std::uint32_t, 3>> points;

    std::uint64_t size() const;
    // Calls visit(i, j, k) for every node, the last direction fastest.
    template <class Visit>
    void forEach(Visit visit) const;
};

// The samples of one dataset: the formula and what was written over it.
//
// A dense cube instead holds every sample in one flat buffer (I slowest, K
// fastest), in its stored type, filled from the formula when made: a
// benchmark's dataset, whose reads and writes copy runs of samples along K
// as they lie, so the server costs about what moving the bytes does.
class SampleCube {
public:
    SampleCube(std::uint32_t ni, std::uint32_t nj, std::uint32_t nk, SampleType stored, bool dense = false);

    std::uint32_t count(int axis) const { return extent_[static_cast<std::size_t>(axis)]; }
    SampleType storedType() const { return stored_; }

    // The stored value of a node (inside the cube).
    double at(std::uint32_t i, std::uint32_t j, std::uint32_t k) const;
    void put(std::uint32_t i, std::uint32_t j, std::uint32_t k, double value);

    // Every node of the region in order: read calls take(value), write
    // stores give() at each node. One lock for the whole transfer.
    template <class Take>
    void read(const Region &region, Take take) const;
    template <class Give>
    void write(const Region &region, Give give);

    // How many nodes were written since the cube was made (a dense cube
    // counts no writes).
    std::size_t written() const;

    bool dense() const { return !dense_.empty(); }
    // Dense cubes: the region's samples as stored bytes, in region order,
    // into `to` (sampleSize(storedType()) bytes each), and written from
    // `from`. Runs along K are copied whole.
    void readStored(const Region &region, unsigned char *to) const;
    void writeStored(const Region &region, const unsigned char *from);
    // Dense cubes: the stored bytes of the region when its samples lie in
    // one run, in region order (a reply may lend them instead of copying);
    // else null. Valid as long as the cube; writes may change them.
    const unsigned char *contiguous(const Region &region) const;

private:
    std::uint64_t flat(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
    {
        return (static_cast<std::uint64_t>(i) * extent_[1] + j) * extent_[2] + k;
    }
    // Under the lock.
    double stored(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
    {
        if (!dense_.empty())
            return denseAt(flat(i, j, k));
        if (!overlay_.empty()) {
            auto found = overlay_.find(flat(i, j, k));
            if (found != overlay_.end())
                return found->second;
        }
        return inType(stored_, formula(i, j, k));
    }
    double denseAt(std::uint64_t n) const;
    void putDense(std::uint64_t n, double value);
    // Calls run(first flat index, count) for the region's samples in
    // order: a whole run along K where the region goes along it upward,
    // else one sample at a time.
    template <class Run>
    void forEachRun(const Region &region, Run run) const;

    const std::array<std::uint32_t, 3> extent_;
    const SampleType stored_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, double> overlay_;
    std::vector<unsigned char> dense_;
};

namespace detail {

inline double saturated(double value, double lowest, double highest)
{
    if (value != value)
        return 0;
    const double rounded = std::round(value);
    return rounded < lowest ? lowest : rounded > highest ? highest : rounded;
}

} // namespace detail

inline double inType(SampleType type, double value)
{
    switch (type) {
    case SampleType::Byte:
        return detail::saturated(value, -128, 127);
    case SampleType::UByte:
        return detail::saturated(value, 0, 255);
    case SampleType::Short:
        return detail::saturated(value, -32768, 32767);
    case SampleType::Long:
        return detail::saturated(value, -2147483648.0, 2147483647.0);
    case SampleType::Float:
        if (value != value)
            return value;
        return static_cast<float>(value < -static_cast<double>(FLT_MAX)  ? -static_cast<double>(FLT_MAX)
                                  : value > static_cast<double>(FLT_MAX) ? static_cast<double>(FLT_MAX)
                                                                         : value);
    case SampleType::Double:
        break;
    }
    return value;
}

template <class Visit>
void Region::forEach(Visit visit) const
{
    if (listed) {
        for (const std::array<std::uint32_t, 3> &point : points)
            visit(point[0], point[1], point[2]);
        return;
    }
    std::array<std::uint32_t, 3> at = fixed;
    const std::size_t depth = directions.size();
    if (depth == 0) {
        visit(at[0], at[1], at[2]);
        return;
    }
    for (const Direction &direction : directions) {
        if (direction.nodes.empty())
            return;
    }
    std::vector<std::size_t> index(depth, 0);
    for (std::size_t d = 0; d < depth; ++d)
        at[static_cast<std::size_t>(directions[d].axis)] = directions[d].nodes[0];
    // The innermost direction in a tight loop, the others as an odometer.
    const Direction &innermost = directions[depth - 1];
    std::uint32_t &fastest = at[static_cast<std::size_t>(innermost.axis)];
    for (;;) {
        for (std::uint32_t node : innermost.nodes) {
            fastest = node;
            visit(at[0], at[1], at[2]);
        }
        fastest = innermost.nodes[0];
        if (depth == 1)
            return;
        std::size_t d = depth - 1;
        while (d-- > 0) {
            const Direction &direction = directions[d];
            if (++index[d] < direction.nodes.size()) {
                at[static_cast<std::size_t>(direction.axis)] = direction.nodes[index[d]];
                break;
            }
            index[d] = 0;
            at[static_cast<std::size_t>(direction.axis)] = direction.nodes[0];
            if (d == 0)
                return;
        }
    }
}

template <class Run>
void SampleCube::forEachRun(const Region &region, Run run) const
{
    if (!region.listed && !region.directions.empty()) {
        const Region::Direction &innermost = region.directions.back();
        if (innermost.upwardAlongK()) {
            Region outer;
            outer.directions.assign(region.directions.begin(), region.directions.end() - 1);
            outer.fixed = region.fixed;
            outer.fixed[2] = innermost.nodes[0];
            const std::uint64_t length = innermost.nodes.size();
            outer.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { run(flat(i, j, k), length); });
            return;
        }
    }
    region.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { run(flat(i, j, k), 1); });
}

template <class Take>
void SampleCube::read(const Region &region, Take take) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    region.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { take(stored(i, j, k)); });
}

template <class Give>
void SampleCube::write(const Region &region, Give give)
{
    std::lock_guard<std::mutex> lock(mutex_);
    region.forEach([&](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        if (!dense_.empty())
            putDense(flat(i, j, k), give());
        else
            overlay_[flat(i, j, k)] = inType(stored_, give());
    });
}

} // namespace seismic
} // namespace qvl_testbed

#endif
