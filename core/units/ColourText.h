// The colour map's source names: "red:green:blue" in decimal. The names
// come from the reference-value service, so they are read as outside text.
#ifndef QVL_CORE_COLOURTEXT_H
#define QVL_CORE_COLOURTEXT_H

#include <cstdint>
#include <optional>
#include <string>

namespace qvl_colour {

/// The three numbers of a source name, as written: a peer may bind numbers
/// outside 0 to 255, which the colour constructor then clamps.
struct Components {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

/// The first three colon-separated fields of `text`, each an optional '-'
/// followed by decimal digits within the range of a 32-bit signed integer;
/// fields after the third are not read. Nothing for a null text, fewer than
/// three fields, an empty field, any other character in the first three, or
/// a number out of range.
std::optional<Components> parseSourceName(const char *text);

/// The source name of the components: "%d:%d:%d".
std::string sourceName(unsigned red, unsigned green, unsigned blue);

/// The squared distance between a colour's components and a binding's,
/// computed without overflow for any numbers a source name can hold.
std::uint64_t squaredDistance(unsigned red, unsigned green, unsigned blue, const Components &other);

} // namespace qvl_colour

#endif
