/*
 * Converts between colours given as red, green and blue components and the colour names bound in
 * the framework's reference-value map. Each binding in that map carries a source name of the form
 * "red:green:blue" and a target name. getColor scans every binding for a matching target name and
 * parses its source name. getColorName first asks the map for the exact source name, otherwise
 * picks the binding nearest in squared RGB distance, and keeps the name it found on the colour.
 * The qvl_colour helpers parse, print and measure source names without any request.
 */
#include <qvl/qvl_Color.h>

#include "core/units/ColourText.h"
#include "foundation/Failure.h"
#include "util/ReferenceValues.h"
#include "util/ServiceLookup.h"

#include <EpReferenceValueService.hh>
#include <EpTypes.hh>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace RV = EpReferenceValueService;

namespace qvl_colour {

namespace {

// One field of a source name, [begin, end): an optional '-' and digits.
std::optional<std::int32_t> number(const char *begin, const char *end)
{
    // An empty range is not negative and falls to the empty check below, so both "" and a lone "-"
    // give no number.
    const bool negative = begin != end && *begin == '-';
    const char *digit = negative ? begin + 1 : begin;
    if (digit == end)
        return std::nullopt;
    std::int64_t value = 0;
    for (; digit != end; ++digit) {
        if (*digit < '0' || *digit > '9')
            return std::nullopt;
        value = value * 10 + (*digit - '0');
        // The bound lets INT32_MAX + 1 through so that "-2147483648" can be negated into range;
        // "2147483648" gets past here too and is refused only by the range check after the sign.
        // Stopping at the first larger value keeps a long run of digits from overflowing the
        // 64-bit accumulator.
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

// Splits the text on ':' into three int32 fields: "12:-3:255:x" gives {12, -3, 255} and ignores
// what follows the third field, while "12:3" fails because its second field is not followed by a
// colon. A null text gives no components.
std::optional<Components> parseSourceName(const char *text)
{
    if (text == nullptr)
        return std::nullopt;
    std::int32_t fields[3];
    const char *begin = text;
    for (int i = 0; i < 3; ++i) {
        const char *end = begin;
        while (*end != '\0' && *end != ':')
            ++end;
        // The third field may end the text or be followed by more fields;
        // the first two must be followed by a colon.
        if (i < 2 && *end != ':')
            return std::nullopt;
        const std::optional<std::int32_t> field = number(begin, end);
        if (!field)
            return std::nullopt;
        fields[i] = *field;
        begin = end + 1;
    }
    return Components{fields[0], fields[1], fields[2]};
}

// The inverse of parseSourceName for components in range: (255, 128, 0) gives "255:128:0", the key
// that getColorName asks the map for.
std::string sourceName(unsigned red, unsigned green, unsigned blue)
{
    return std::to_string(red) + ":" + std::to_string(green) + ":" + std::to_string(blue);
}

// Squared Euclidean distance in RGB space, computed in 64 bits: (10, 20, 30) against {13, 16, 30}
// gives 9 + 16 + 0 = 25. The other colour's components come unchecked from the map, so they may be
// negative or beyond 255.
std::uint64_t squaredDistance(unsigned red, unsigned green, unsigned blue, const Components &other)
{
    // Each difference is below 2^32 in size, each square below 2^64 / 3.
    const auto square = [](unsigned own, std::int32_t theirs) {
        const std::int64_t difference = std::int64_t(own) - theirs;
        const std::uint64_t size = static_cast<std::uint64_t>(difference < 0 ? -difference : difference);
        return size * size;
    };
    return square(red, other.red) + square(green, other.green) + square(blue, other.blue);
}

} // namespace qvl_colour

namespace {

const char *const kColourSet = "RGBColors";
const char *const kColourMap = "Color";

// The framework's colour map: the service, its colour set, the set's map.
RV::ReferenceValueMap_ptr colourMap()
{
    RV::ReferenceValueService_var service = qvl_util::getReferenceValueService();
    RV::ReferenceValueSet_var set = qvl_failure::nonNil(service->getSet(qvl_util::quorvelIdentification(kColourSet)),
                                                        "EpReferenceValueService::ReferenceValueSet came back NULL");
    return qvl_failure::nonNil(set->getMap(qvl_util::quorvelIdentification(kColourMap)),
                               "EpReferenceValueService::ReferenceValueMap came back NULL");
}

using Bindings = std::vector<RV::ReferenceValueBinding>;

// A malformed source name becomes a qvl_SystemException that quotes it, so one bad binding fails
// any lookup that reaches it.
qvl_colour::Components componentsOf(const RV::ReferenceValueBinding &binding)
{
    const std::optional<qvl_colour::Components> components = qvl_colour::parseSourceName(binding.sourceName.in());
    if (!components) {
        qvl_cppUtil::String text("EpReferenceValueService::ReferenceValueBinding has a source name that is not "
                                 "three colon-separated integers: ");
        text += binding.sourceName.in();
        throw qvl_SystemException(text);
    }
    return *components;
}

// Caps a component at 255: 300 gives 255 and 17 stays 17.
unsigned clamped(unsigned component)
{
    return component < 256 ? component : 255;
}

} // namespace

// The default colour is white and carries the name "UNKNOWN", which getColorName returns as it is,
// without a request.
qvl_Color::qvl_Color() : name("UNKNOWN"), red(255), green(255), blue(255) {}

// The name is left to its own default construction; getColorName asks the map only while the name
// is empty.
qvl_Color::qvl_Color(unsigned r, unsigned g, unsigned b) : red(clamped(r)), green(clamped(g)), blue(clamped(b)) {}

// Takes the low 24 bits as 0xRRGGBB: 0x123456 gives red 18, green 52 and blue 86, and any higher
// bits are dropped.
qvl_Color::qvl_Color(unsigned packed) : red((packed >> 16) & 0xff), green((packed >> 8) & 0xff), blue(packed & 0xff) {}

qvl_Color::qvl_Color(const qvl_Color &other) = default;

qvl_Color::~qvl_Color() = default;

qvl_Color &qvl_Color::operator=(const qvl_Color &other)
{
    if (this != &other) {
        name = other.name;
        red = other.red;
        green = other.green;
        blue = other.blue;
    }
    return *this;
}

// Names take part in equality, so once getColorName has stored a name on a colour, that colour no
// longer equals an unnamed colour with the same components.
bool qvl_Color::operator==(const qvl_Color &other) const
{
    return red == other.red && green == other.green && blue == other.blue && name == other.name.value();
}

bool qvl_Color::operator<(const qvl_Color &other) const
{
    return red < other.red && green < other.green && blue < other.blue && name < other.name.value();
}

unsigned qvl_Color::getRed() const
{
    return red;
}

unsigned qvl_Color::getGreen() const
{
    return green;
}

unsigned qvl_Color::getBlue() const
{
    return blue;
}

// The inverse of the packed constructor: (255, 128, 0) gives 0xFF8000, which is 16744448.
// Components are at most 255, so their bits never overlap.
unsigned qvl_Color::getRGB() const
{
    return (red << 16) | (green << 8) | blue;
}

// The first binding whose target name equals colorName gives the components. A name with no
// binding is not a failure: it yields white carrying colorName, which getColorName then returns
// without a request.
qvl_Color qvl_Color::getColor(const qvl_cppUtil::String &colorName)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Color, getColor, "Could not create a color object from given colorName. "),
        [&] {
            RV::ReferenceValueMap_var map = colourMap();
            for (const RV::ReferenceValueBinding &binding : qvl_util::allBindings(map.in())) {
                if (colorName == binding.targetName.in()) {
                    const qvl_colour::Components c = componentsOf(binding);
                    // Numbers beyond a component are clamped as the
                    // constructor clamps them (a negative one to 255).
                    return qvl_Color(static_cast<unsigned>(c.red), static_cast<unsigned>(c.green),
                                     static_cast<unsigned>(c.blue));
                }
            }
            qvl_Color unnamed(255, 255, 255);
            unnamed.name = colorName;
            return unnamed;
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException), QVL_AS_SYSTEM(EpReferenceValueService::NotFoundException));
}

qvl_cppUtil::String qvl_Color::getColorName() const
{
    if (name.length() != 0)
        return name;
    return qvl_failure::run(
        QVL_SITE(qvl_Color, getColorName, "Could not find a color name matching this color. "),
        [&] {
            RV::ReferenceValueMap_var map = colourMap();
            // Only this one lookup has its exceptions translated here. NotFound falls through to
            // the nearest-colour search, and any other failure becomes a system failure of its own
            // text.
            RV::ReferenceValueBinding_var exact;
            bool bound = false;
            try {
                exact = map->getBinding(qvl_colour::sourceName(red, green, blue).c_str());
                bound = true;
            } catch (const RV::NotFoundException &) {
                // No colour of exactly these components: the nearest below.
            } catch (const CORBA::Exception &) {
                throw qvl_SystemException("Caught a CORBA::Exception. ");
            } catch (...) {
                throw qvl_SystemException("Caught an Unknown Exception. ");
            }
            if (bound)
                return qvl_cppUtil::String(exact->targetName.in());

            const Bindings bindings = qvl_util::allBindings(map.in());
            // A map without bindings has no nearest colour to name.
            if (bindings.empty())
                throw qvl_SystemException("EpReferenceValueService::ReferenceValueMap came back without bindings");
            // The scan keeps the smallest squared distance. A tie keeps the earlier binding,
            // because only a strictly smaller distance replaces it. A distance must also fall
            // below the starting bound to be taken; if none does, the first binding is named.
            std::size_t best = 0;
            std::uint64_t bestDistance = 20000000;
            for (std::size_t i = 0; i < bindings.size(); ++i) {
                const std::uint64_t distance = qvl_colour::squaredDistance(red, green, blue, componentsOf(bindings[i]));
                if (distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            // The name is stored on this colour, so later calls return it without requests and
            // equality then compares it as well.
            name = bindings[best].targetName.in();
            return name;
        },
        QVL_AS_SYSTEM(EpTypes::FailedOperationException), QVL_AS_SYSTEM(EpReferenceValueService::NotFoundException));
}
