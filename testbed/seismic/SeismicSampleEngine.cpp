/*
 * Implements the sample engine's plain functions and the SampleCube storage behind them. Type
 * names and sizes follow the order of SampleType, conversions and axis lookups are pure
 * arithmetic, and a region's size matches how many nodes Region::forEach visits. A dense cube
 * keeps typed samples in one byte buffer filled from the formula at construction, while other
 * cubes hold written values in a map keyed by flat index. Every access takes the cube's mutex once
 * per call, and the byte transfers go through forEachRun, which merges upward runs along K into
 * single copies.
 */
#include "SeismicSampleEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qvl_testbed {
namespace seismic {

namespace {

// The position of each name is the enumerator's value, so both sampleTypeNamed and sampleTypeName
// index this table directly.
const char *const typeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};

} // namespace

bool sampleTypeNamed(const std::string &name, SampleType &type)
{
    // Six is the table's length; the match is exact and case-sensitive.
    for (int t = 0; t < 6; ++t) {
        if (name == typeNames[t]) {
            type = static_cast<SampleType>(t);
            return true;
        }
    }
    return false;
}

const char *sampleTypeName(SampleType type)
{
    return typeNames[static_cast<int>(type)];
}

std::size_t sampleSize(SampleType type)
{
    switch (type) {
    case SampleType::Byte:
    case SampleType::UByte:
        return 1;
    case SampleType::Short:
        return 2;
    case SampleType::Long:
    case SampleType::Float:
        return 4;
    case SampleType::Double:
        break;
    }
    // Double leaves the switch and shares this return.
    return 8;
}

double Conversion::apply(double value) const
{
    switch (kind) {
    case Kind::Scaling:
        return value * factor + addend;
    case Kind::ClipShiftScale:
        // Clipping happens before the shift and the scale: with v 300, lo −100, hi 100, s 10 and c
        // 2, the result is (100 + 10)·2 = 220.
        return (std::min(std::max(value, minClip), maxClip) + shift) * scale;
    case Kind::None:
        break;
    }
    return value;
}

bool Axis::node(double position, std::uint32_t &n) const
{
    // With first 100 and step 2, position 103.2 gives 1.6, which rounds to node 2; a negative step
    // works because the division flips the sign.
    const double at = std::round((position - first) / step);
    // The negated test also rejects NaN; with count 5, a rounded value of 5 has no node.
    if (!(at >= 0) || at >= static_cast<double>(count))
        return false;
    n = static_cast<std::uint32_t>(at);
    return true;
}

bool Axis::nodes(double from, double to, std::vector<std::uint32_t> &result) const
{
    std::uint32_t a = 0, b = 0;
    if (!node(from, a) || !node(to, b))
        return false;
    result.clear();
    result.reserve(static_cast<std::size_t>(a > b ? a - b : b - a) + 1);
    // The loop stops once n equals b, before stepping past it, so n − 1 never wraps; a 4, b 1
    // yields 4, 3, 2, 1.
    for (std::uint32_t n = a;; n = a < b ? n + 1 : n - 1) {
        result.push_back(n);
        if (n == b)
            break;
    }
    return true;
}

std::uint64_t Region::size() const
{
    if (listed)
        return points.size();
    // With no directions the product stays 1, the single fixed node that forEach visits.
    std::uint64_t total = 1;
    for (const Direction &direction : directions)
        total *= direction.nodes.size();
    return total;
}

namespace {

// One sample of `type` at `at`, as a number, and back.
template <class Element>
double loaded(const unsigned char *at)
{
    Element element;
    // memcpy reads the bytes without needing the buffer offset to be aligned for Element.
    std::memcpy(&element, at, sizeof element);
    return static_cast<double>(element);
}

template <class Element>
void saved(unsigned char *at, double value)
{
    const Element element = static_cast<Element>(value);
    std::memcpy(at, &element, sizeof element);
}

} // namespace

SampleCube::SampleCube(std::uint32_t ni, std::uint32_t nj, std::uint32_t nk, SampleType stored, bool dense)
    : extent_{{ni, nj, nk}}, stored_(stored)
{
    if (!dense)
        return;
    // The loops run i, j, k outermost to innermost, so n equals flat(i, j, k) at each node.
    dense_.resize(static_cast<std::size_t>(ni) * nj * nk * sampleSize(stored));
    std::uint64_t n = 0;
    for (std::uint32_t i = 0; i < ni; ++i) {
        for (std::uint32_t j = 0; j < nj; ++j) {
            for (std::uint32_t k = 0; k < nk; ++k)
                putDense(n++, formula(i, j, k));
        }
    }
}

double SampleCube::denseAt(std::uint64_t n) const
{
    const unsigned char *at = dense_.data() + n * sampleSize(stored_);
    switch (stored_) {
    case SampleType::Byte:
        return loaded<signed char>(at);
    case SampleType::Short:
        return loaded<std::int16_t>(at);
    case SampleType::Long:
        return loaded<std::int32_t>(at);
    case SampleType::Float:
        return loaded<float>(at);
    case SampleType::Double:
        return loaded<double>(at);
    case SampleType::UByte:
        break;
    }
    return loaded<unsigned char>(at);
}

void SampleCube::putDense(std::uint64_t n, double value)
{
    unsigned char *at = dense_.data() + n * sampleSize(stored_);
    // Saturating first keeps the cast in saved within the element type's range.
    value = inType(stored_, value);
    switch (stored_) {
    case SampleType::Byte:
        return saved<signed char>(at, value);
    case SampleType::Short:
        return saved<std::int16_t>(at, value);
    case SampleType::Long:
        return saved<std::int32_t>(at, value);
    case SampleType::Float:
        return saved<float>(at, value);
    case SampleType::Double:
        return saved<double>(at, value);
    case SampleType::UByte:
        break;
    }
    saved<unsigned char>(at, value);
}

void SampleCube::readStored(const Region &region, unsigned char *to) const
{
    const std::size_t size = sampleSize(stored_);
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer advances by each run, so `to` must hold region.size() samples in region order.
    forEachRun(region, [&](std::uint64_t first, std::uint64_t count) {
        std::memcpy(to, dense_.data() + first * size, count * size);
        to += count * size;
    });
}

const unsigned char *SampleCube::contiguous(const Region &region) const
{
    if (dense_.empty() || region.size() == 0)
        return nullptr;
    std::uint64_t start = 0, next = 0;
    bool first = true, joined = true;
    // The bytes are joined only when every run starts where the previous one ended: runs (10, 5)
    // and (15, 5) give start 10.
    forEachRun(region, [&](std::uint64_t at, std::uint64_t count) {
        if (first)
            start = at;
        else if (at != next)
            joined = false;
        first = false;
        next = at + count;
    });
    return joined ? dense_.data() + start * sampleSize(stored_) : nullptr;
}

void SampleCube::writeStored(const Region &region, const unsigned char *from)
{
    const std::size_t size = sampleSize(stored_);
    std::lock_guard<std::mutex> lock(mutex_);
    forEachRun(region, [&](std::uint64_t first, std::uint64_t count) {
        // The bytes are copied without inType, and the overlay is left untouched, so written()
        // does not count these writes.
        std::memcpy(dense_.data() + first * size, from, count * size);
        from += count * size;
    });
}

double SampleCube::at(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stored(i, j, k);
}

void SampleCube::put(std::uint32_t i, std::uint32_t j, std::uint32_t k, double value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A second put to the same node replaces the first and is counted once by written().
    overlay_[flat(i, j, k)] = inType(stored_, value);
}

std::size_t SampleCube::written() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return overlay_.size();
}

} // namespace seismic
} // namespace qvl_testbed
