/*
 * Produces the text forms of query values that the header declares. Each numeric form goes through
 * one printf-style helper that measures its output before writing it, so a text of any length is
 * kept whole.
 */
#include "core/wire/QueryQualifierValue.h"

#include <qvl/qvl_Debug.h>

#include <cstdarg>
#include <cstdio>

namespace qvl_util {
namespace {

// printf-style text of one value; the formats are the queries' own.
std::string formatted(const char *format, ...) QVL_PRINTF_FORMAT(1, 2);
std::string formatted(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // A null buffer with size 0 only measures the text, and doing so consumes args, which is why
    // the copy again serves the second pass; a negative answer (an encoding error) leaves the text
    // empty.
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0u, '\0');
    if (n > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

} // namespace

std::string queryValueText(CORBA::Boolean value)
{
    return value ? "TRUE" : "FALSE";
}

std::string queryValueText(CORBA::Double value)
{
    return formatted("%lf", value);
}

std::string queryValueText(CORBA::Float value)
{
    // The float is widened explicitly to match %f, so 1.5f becomes "1.500000".
    return formatted("%f", static_cast<double>(value));
}

std::string queryValueText(CORBA::Long value)
{
    // The cast makes the argument match %ld on any platform where CORBA::Long and long differ.
    return formatted("%ld", static_cast<long>(value));
}

std::string queryValueText(CORBA::ULong value)
{
    return formatted("%lu", static_cast<unsigned long>(value));
}

std::string queryValueText(const EpTypes::Point &value)
{
    return formatted("[x = %lf, y = %lf, z = %lf]", value.x, value.y, value.z);
}

} // namespace qvl_util
