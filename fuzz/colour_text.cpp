// The colour map's source names from outside: "red:green:blue" read against
// a plain model of the form, written back and read again, and the distance
// of the nearest-colour search checked in wider arithmetic.
#include "FuzzCheck.h"

#include "core/units/ColourText.h"

#include <qvl/qvl_Color.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A field: an optional '-' and at least one digit, nothing else, within
// the range of a 32-bit signed integer.
std::optional<std::int32_t> modelField(const std::string &field)
{
    std::size_t at = field.size() > 0 && field[0] == '-' ? 1 : 0;
    if (at == field.size())
        return std::nullopt;
    long double value = 0;
    for (; at < field.size(); ++at) {
        if (field[at] < '0' || field[at] > '9')
            return std::nullopt;
        value = value * 10 + (field[at] - '0');
        if (value > 1e12L)
            return std::nullopt;
    }
    if (field[0] == '-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The text up to its first NUL, split at every ':'; the first three fields
// must be numbers, the rest is not read.
std::optional<qvl_colour::Components> model(const std::string &text)
{
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ':')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() < 3)
        return std::nullopt;
    std::int32_t numbers[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::int32_t> n = modelField(fields[i]);
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    return qvl_colour::Components{numbers[0], numbers[1], numbers[2]};
}

unsigned clamped(std::int32_t n)
{
    const unsigned u = static_cast<unsigned>(n);
    return u < 256 ? u : 255;
}

void checkDistance(unsigned red, unsigned green, unsigned blue, const qvl_colour::Components &c)
{
    const auto square = [](unsigned own, std::int32_t theirs) {
        const __int128 d = static_cast<__int128>(own) - theirs;
        return d * d;
    };
    const __int128 wide = square(red, c.red) + square(green, c.green) + square(blue, c.blue);
    FUZZ_CHECK(wide >= 0 && wide <= static_cast<__int128>(UINT64_MAX));
    FUZZ_CHECK(qvl_colour::squaredDistance(red, green, blue, c) == static_cast<std::uint64_t>(wide));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string text = input.substr(0, input.find('\0'));

    const std::optional<qvl_colour::Components> read = qvl_colour::parseSourceName(text.c_str());
    const std::optional<qvl_colour::Components> expected = model(text);
    FUZZ_CHECK(read.has_value() == expected.has_value());
    if (!read)
        return 0;
    FUZZ_CHECK(read->red == expected->red && read->green == expected->green && read->blue == expected->blue);

    // A colour made of them has components 0 to 255, and its source name
    // reads back as those components.
    const qvl_Color colour(static_cast<unsigned>(read->red), static_cast<unsigned>(read->green),
                           static_cast<unsigned>(read->blue));
    FUZZ_CHECK(colour.getRed() == clamped(read->red) && colour.getGreen() == clamped(read->green) &&
               colour.getBlue() == clamped(read->blue));
    const std::string written = qvl_colour::sourceName(colour.getRed(), colour.getGreen(), colour.getBlue());
    const std::optional<qvl_colour::Components> again = qvl_colour::parseSourceName(written.c_str());
    FUZZ_CHECK(again && again->red == static_cast<std::int32_t>(colour.getRed()) &&
               again->green == static_cast<std::int32_t>(colour.getGreen()) &&
               again->blue == static_cast<std::int32_t>(colour.getBlue()));
    FUZZ_CHECK(qvl_colour::squaredDistance(colour.getRed(), colour.getGreen(), colour.getBlue(), *again) == 0);

    checkDistance(colour.getRed(), colour.getGreen(), colour.getBlue(), *read);
    checkDistance(0, 0, 0, *read);
    checkDistance(255, 255, 255, *read);
    return 0;
}
