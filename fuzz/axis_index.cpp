// Axis indexes of origins from outside: read against a model of C's atoi
// in wide arithmetic, refused exactly where the value leaves 32 bits, and
// the number of an accepted index written back and read again.
#include "FuzzCheck.h"

#include "interpretation/Origins.h"

#include <qvl/qvl_Exception.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Leading white space, an optional sign, then digits up to the first other
// character; none gives 0. Empty when the value leaves 32 bits.
std::optional<std::int32_t> model(const std::string &text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long double value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > 1e12L)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string text = input.substr(0, input.find('\0'));
    const std::optional<std::int32_t> expected = model(text);
    std::optional<std::int32_t> read;
    try {
        read = qvl_interpretation::axisIndex(text.c_str());
    } catch (const qvl_UserException &) {
    }
    FUZZ_CHECK(read.has_value() == expected.has_value());
    if (!read)
        return 0;
    FUZZ_CHECK(*read == *expected);
    // Sent as a double, read back as its exact digits, and read again.
    const qvl_cppUtil::String written = qvl_interpretation::numberText(static_cast<double>(*read));
    FUZZ_CHECK(qvl_interpretation::axisIndex(written) == *read);
    FUZZ_CHECK(std::to_string(*read) == written.value());
    return 0;
}
