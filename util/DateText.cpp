// qvl_util::parseDateText.
#include "util/DateText.h"

#include <cstring>

namespace qvl_util {

namespace {

// "YYYY-MM-DD hh:mm:ss": where the numbers stand and what separates them.
constexpr std::size_t kStampLength = 19;
constexpr const char *kNullStamp = "0000-00-00 00:00:00";
constexpr std::size_t kLongestText = kStampLength + 1 + maxDateZoneLength;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Printable ASCII without the blank: what a zone word is made of.
bool isZoneCharacter(char c)
{
    return c > ' ' && c <= '~';
}

// The `width` characters at `text` are all digits; their value.
bool number(const char *text, std::size_t width, unsigned &value)
{
    unsigned v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        if (!isDigit(text[i]))
            return false;
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
    }
    value = v;
    return true;
}

} // namespace

std::optional<qvl_Date> parseDateText(const char *text)
{
    if (text == nullptr)
        return std::nullopt;
    // Bounded: one character past the longest valid text is enough to
    // know the text is too long.
    const std::size_t length = strnlen(text, kLongestText + 1);
    if (length == 0 || (length == kStampLength && std::memcmp(text, kNullStamp, kStampLength) == 0))
        return qvl_Date::fromString(qvl_Date::String());
    if (length < kStampLength + 2 || length > kLongestText)
        return std::nullopt;

    // Field offsets and widths, then the separator that follows each field.
    static const struct {
        std::size_t offset;
        std::size_t width;
        char separator;
    } fields[6] = {{0, 4, '-'}, {5, 2, '-'}, {8, 2, ' '}, {11, 2, ':'}, {14, 2, ':'}, {17, 2, ' '}};
    unsigned values[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        if (!number(text + fields[i].offset, fields[i].width, values[i]))
            return std::nullopt;
        if (text[fields[i].offset + fields[i].width] != fields[i].separator)
            return std::nullopt;
    }
    const char *zone = text + kStampLength + 1;
    for (const char *c = zone; c != text + length; ++c) {
        if (!isZoneCharacter(*c))
            return std::nullopt;
    }

    const unsigned year = values[0], month = values[1], day = values[2];
    const unsigned hour = values[3], minute = values[4], second = values[5];
    // The ranges of a valid qvl_Date, checked here so that a refused text
    // costs no exception.
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return qvl_Date(year, month, day, hour, minute, second, qvl_Date::String(zone));
}

std::optional<qvl_Date> parseDateText(const std::string &text)
{
    // A text with an embedded NUL is none of the forms above.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    return parseDateText(text.c_str());
}

} // namespace qvl_util
