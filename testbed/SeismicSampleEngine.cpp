/*
 * Serves synthetic seismic samples for a cube. Each (i, j, k) gets a fixed value from formula,
 * narrowed to the cube's stored sample type, unless put has recorded an override in an overlay
 * keyed by flat index. The file also maps sample type names to enum values and byte sizes, applies
 * value conversions, snaps positions to axis nodes and counts region points. at, put and written
 * lock the cube's mutex, while stored expects the caller to hold it.
 */
#include "SeismicSampleEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace qvl_testbed {
namespace seismic {

namespace {

// Position t here is read as static_cast<SampleType>(t), so this order must follow the enum.
const char *const typeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};

double saturated(double value, double lowest, double highest)
{
    // NaN becomes 0, since rounding and clamping would pass it through unchanged.
    if (std::isnan(value))
        return 0;
    return std::min(std::max(std::round(value), lowest), highest);
}

} // namespace

bool sampleTypeNamed(const std::string &name, SampleType &type)
{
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
    return 8;
}

double formula(std::uint64_t i, std::uint64_t j, std::uint64_t k)
{
    // For example, (1, 0, 1) gives (37 + 3) % 256 = 40, then 40 - 128 + 0.5 = -87.5. Odd k adds a
    // half, which integer types then round away from zero.
    return static_cast<double>((37 * i + 11 * j + 3 * k) % 256) - 128.0 + 0.5 * static_cast<double>(k % 2);
}

double inType(SampleType type, double value)
{
    switch (type) {
    case SampleType::Byte:
        return saturated(value, -128, 127);
    case SampleType::UByte:
        return saturated(value, 0, 255);
    case SampleType::Short:
        return saturated(value, -32768, 32767);
    case SampleType::Long:
        return saturated(value, -2147483648.0, 2147483647.0);
    case SampleType::Float:
        // NaN is kept, and clamping to ±FLT_MAX stops large doubles from becoming infinity as
        // floats.
        if (std::isnan(value))
            return value;
        return static_cast<float>(
            std::min(std::max(value, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
    case SampleType::Double:
        break;
    }
    return value;
}

double Conversion::apply(double value) const
{
    switch (kind) {
    case Kind::Scaling:
        return value * factor + addend;
    case Kind::ClipShiftScale:
        return (std::min(std::max(value, minClip), maxClip) + shift) * scale;
    case Kind::None:
        break;
    }
    return value;
}

bool Axis::node(double position, std::uint32_t &n) const
{
    // With first 100 and step 4, position 109 gives 2.25, which rounds to node 2.
    const double at = std::round((position - first) / step);
    // The negated test also rejects NaN, as well as negatives and positions past the last node.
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
    // Walks inclusively from a toward b, descending when from maps above to. It tests for b before
    // stepping, so the index never goes below 0.
    for (std::uint32_t n = a;; n = a < b ? n + 1 : n - 1) {
        result.push_back(n);
        if (n == b)
            break;
    }
    return true;
}

std::uint64_t Region::size() const
{
    // A listed region counts its explicit points. Otherwise it is the product of node counts, so
    // any empty direction gives 0.
    if (listed)
        return points.size();
    std::uint64_t total = 1;
    for (const Direction &direction : directions)
        total *= direction.nodes.size();
    return total;
}

SampleCube::SampleCube(std::uint32_t ni, std::uint32_t nj, std::uint32_t nk, SampleType stored)
    : extent_{{ni, nj, nk}}, stored_(stored)
{
}

double SampleCube::stored(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
{
    // Skips the hash lookup while nothing has been written.
    if (!overlay_.empty()) {
        auto found = overlay_.find(flat(i, j, k));
        if (found != overlay_.end())
            return found->second;
    }
    return inType(stored_, formula(i, j, k));
}

double SampleCube::at(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stored(i, j, k);
}

void SampleCube::put(std::uint32_t i, std::uint32_t j, std::uint32_t k, double value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Narrowed like the generated values, so reads return what the stored type can hold.
    overlay_[flat(i, j, k)] = inType(stored_, value);
}

std::size_t SampleCube::written() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return overlay_.size();
}

} // namespace seismic
} // namespace qvl_testbed
