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

double formula(std::uint64_t i, std::uint64_t j, std::uint64_t k);
// The value as the type holds it (see above).
double inType(SampleType type, double value);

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
class SampleCube {
public:
    SampleCube(std::uint32_t ni, std::uint32_t nj, std::uint32_t nk, SampleType stored);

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

    // How many nodes were written since the cube was made.
    std::size_t written() const;

private:
    std::uint64_t flat(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
    {
        return (static_cast<std::uint64_t>(i) * extent_[1] + j) * extent_[2] + k;
    }
    double stored(std::uint32_t i, std::uint32_t j, std::uint32_t k) const; // under the lock

    const std::array<std::uint32_t, 3> extent_;
    const SampleType stored_;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, double> overlay_;
};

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
    region.forEach(
        [&](std::uint32_t i, std::uint32_t j, std::uint32_t k) { overlay_[flat(i, j, k)] = inType(stored_, give()); });
}

} // namespace seismic
} // namespace qvl_testbed

#endif
