// qvl_cppUtil::String driven by outside bytes, operation by operation,
// against a std::string model of the same text.
#include "FuzzCheck.h"

#include <qvl/cppUtil/String.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

using qvl_cppUtil::String;

namespace {

// Out-of-range reads throw this text as a const char*, and the checks compare it with strcmp, so
// it has to match byte for byte.
const char *const kOutOfBounds = "String index out of bounds.";

// A text as a C string carries it: up to its first NUL.
std::string text(FuzzedDataProvider &in)
{
    // Up to 48 bytes, cut at the first NUL, because a String built from c_str() would stop there
    // anyway; an input that starts with NUL gives an empty text.
    std::string s = in.ConsumeRandomLengthString(48);
    return s.substr(0, s.find('\0'));
}

// Models s << double with default ostream formatting; case 9 widens a float to double first, so
// both kinds use the same model.
template <class N>
std::string streamed(N n)
{
    std::ostringstream os;
    os << n;
    return os.str();
}

// h = 31*h + byte, with each byte read as signed char, so bytes 0x80 to 0xff add a negative amount
// that wraps modulo 2^32. For example, "ab" gives 31*97 + 98 = 3105.
unsigned modelHash(const std::string &s)
{
    unsigned h = 0;
    for (char c : s)
        h = 31U * h + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c)));
    return h;
}

std::string lowered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string uppered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Turns npos into -1, the value String's searches return when nothing is found.
int found(std::size_t at)
{
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The whole observable state agrees with the model.
void agree(const String &s, const std::string &model)
{
    FUZZ_CHECK(s.length() == model.size());
    FUZZ_CHECK(std::strlen(s.value()) == model.size());
    // Comparing size + 1 bytes also checks the terminating NUL of value().
    FUZZ_CHECK(std::memcmp(s.value(), model.c_str(), model.size() + 1) == 0);
    FUZZ_CHECK(s.hashCode() == modelHash(model));
}

} // namespace

// s and model start from the same text. Up to 64 operations chosen by the input bytes are then
// applied to both, and they must agree after each one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    std::string model = text(in);
    String s(model.c_str());
    agree(s, model);

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        // Appending a text to itself doubles it: keep texts small enough
        // that every step stays quick.
        if (model.size() > 4096) {
            model.clear();
            s = "";
        }
        const int op = in.ConsumeIntegralInRange<int>(0, 25);
        switch (op) {
        case 0: { // assignment from a C string, also from the own text
            if (in.ConsumeBool()) {
                // Assigns s from its own buffer; the text does not change, so model is left as it
                // is.
                s = s.value();
            } else {
                model = text(in);
                s = model.c_str();
            }
            break;
        }
        case 1: { // one byte
            const char c = in.ConsumeIntegral<char>();
            s = c;
            // Assigning the byte '\0' gives the empty text, not a one-byte one.
            model = c == '\0' ? std::string() : std::string(1, c);
            break;
        }
        case 2: { // append a C string, possibly a part of the own text
            if (!model.empty() && in.ConsumeBool()) {
                const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, model.size() - 1);
                const std::string part = model.substr(from);
                // Appends the tail of s's own buffer, which overlaps the text being grown. part
                // was copied earlier so the model is not affected.
                s += s.value() + from;
                model += part;
            } else {
                const std::string t = text(in);
                s += t.c_str();
                model += t;
            }
            break;
        }
        case 3: {
            const char c = in.ConsumeIntegral<char>();
            s += c;
            // Appending '\0' leaves the text unchanged.
            if (c != '\0')
                model += c;
            break;
        }
        case 4: { // append a String, also itself
            if (in.ConsumeBool()) {
                // Appends s to itself; the length doubles, so "ab" becomes "abab".
                s += s;
                model += model;
            } else {
                const std::string t = text(in);
                s += String(t.c_str());
                model += t;
            }
            break;
        }
        case 5: {
            const unsigned n = in.ConsumeIntegral<unsigned>();
            s << n;
            model += std::to_string(n);
            break;
        }
        case 6: {
            const int n = in.ConsumeIntegral<int>();
            s << n;
            model += std::to_string(n);
            break;
        }
        case 7: {
            const long n = in.ConsumeIntegral<long>();
            s << n;
            model += std::to_string(n);
            break;
        }
        case 8: {
            const double d = in.ConsumeFloatingPoint<double>();
            s << d;
            model += streamed(d);
            break;
        }
        case 9: {
            const float f = in.ConsumeFloatingPoint<float>();
            s << f;
            model += streamed(static_cast<double>(f));
            break;
        }
        case 10: { // trim by a set of bytes
            const std::string set = text(in);
            // An empty set is expected to change nothing. For a non-empty one, bytes from the set
            // come off both ends: "xxabx" with set "x" gives first 2 and last 3, so "ab".
            s.trim(set.c_str());
            if (!set.empty()) {
                const std::size_t first = model.find_first_not_of(set);
                if (first == std::string::npos)
                    model.clear();
                else
                    model = model.substr(first, model.find_last_not_of(set) - first + 1);
            }
            break;
        }
        case 11: { // charAt
            // The range reaches size + 2, so out-of-range indexes are drawn as well.
            const unsigned i = in.ConsumeIntegralInRange<unsigned>(0, static_cast<unsigned>(model.size()) + 2);
            try {
                const char c = s.charAt(i);
                FUZZ_CHECK(i < model.size() && c == model[i]);
            } catch (const char *e) {
                FUZZ_CHECK(std::strcmp(e, kOutOfBounds) == 0 && i >= model.size());
            }
            break;
        }
        case 12: { // substring(from)
            const unsigned from = in.ConsumeIntegralInRange<unsigned>(0, static_cast<unsigned>(model.size()) + 2);
            try {
                const String part = s.substring(from);
                // from must be strictly less than the length, so asking for the empty tail (from 3
                // of "abc") throws.
                FUZZ_CHECK(from < model.size());
                agree(part, model.substr(from));
            } catch (const char *e) {
                FUZZ_CHECK(std::strcmp(e, kOutOfBounds) == 0 && from >= model.size());
            }
            break;
        }
        case 13: { // substring(from, to)
            const unsigned from = in.ConsumeIntegralInRange<unsigned>(0, static_cast<unsigned>(model.size()) + 2);
            const unsigned to = in.ConsumeIntegralInRange<unsigned>(0, static_cast<unsigned>(model.size()) + 2);
            try {
                const String part = s.substring(from, to);
                // An empty range (from == to) throws too; only from < to <= length is accepted.
                FUZZ_CHECK(from < to && to <= model.size());
                agree(part, model.substr(from, to - from));
            } catch (const char *e) {
                FUZZ_CHECK(std::strcmp(e, kOutOfBounds) == 0 && (from >= to || to > model.size()));
            }
            break;
        }
        case 14: { // indexOf / lastIndexOf of a byte
            const char c = in.ConsumeIntegral<char>();
            if (model.empty()) {
                FUZZ_CHECK(s.indexOf(c) == -1 && s.lastIndexOf(c) == -1);
            } else if (c == '\0') {
                // In a non-empty text a search for '\0' finds the terminator at the length: for
                // "ab", both indexOf and lastIndexOf give 2. In an empty text both give -1.
                FUZZ_CHECK(s.indexOf(c) == static_cast<int>(model.size()));
                FUZZ_CHECK(s.lastIndexOf(c) == static_cast<int>(model.size()));
            } else {
                FUZZ_CHECK(s.indexOf(c) == found(model.find(c)));
                FUZZ_CHECK(s.lastIndexOf(c) == found(model.rfind(c)));
            }
            break;
        }
        case 15: { // indexOf / lastIndexOf of a text, often a piece of the own
            std::string t = text(in);
            if (!model.empty() && in.ConsumeBool()) {
                const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, model.size() - 1);
                // A piece of the text of length 1 to the rest of the text, so the search always
                // succeeds.
                t = model.substr(from, in.ConsumeIntegralInRange<std::size_t>(1, model.size() - from));
            }
            if (model.empty() || t.empty()) {
                // An empty needle or an empty text reports -1, not position 0.
                FUZZ_CHECK(s.indexOf(t.c_str()) == -1 && s.lastIndexOf(t.c_str()) == -1);
            } else {
                FUZZ_CHECK(s.indexOf(t.c_str()) == found(model.find(t)));
                FUZZ_CHECK(s.lastIndexOf(t.c_str()) == found(model.rfind(t)));
            }
            break;
        }
        case 16: { // comparisons
            std::string t = in.ConsumeBool() ? model : text(in);
            if (in.ConsumeBool())
                t = uppered(t);
            FUZZ_CHECK((s == t.c_str()) == (model == t));
            FUZZ_CHECK((s != t.c_str()) == (model != t));
            // Expected to match std::string::compare, which orders bytes as unsigned char.
            FUZZ_CHECK((s < t.c_str()) == (model.compare(t) < 0));
            FUZZ_CHECK(s.equalsIgnoreCase(t.c_str()) == (lowered(model) == lowered(t)));
            FUZZ_CHECK(s.startsWith(t.c_str()) == (model.compare(0, t.size(), t) == 0 && t.size() <= model.size()));
            FUZZ_CHECK(s.endsWith(t.c_str()) ==
                       (t.size() <= model.size() && model.compare(model.size() - t.size(), t.size(), t) == 0));
            // A null pointer equals only the empty text, and s is never less than it.
            FUZZ_CHECK(!(s == static_cast<const char *>(nullptr)) == !model.empty());
            FUZZ_CHECK(!(s < static_cast<const char *>(nullptr)));
            break;
        }
        case 17:
            agree(s.toLowerCase(), lowered(model));
            break;
        case 18:
            agree(s.toUpperCase(), uppered(model));
            break;
        case 19: { // the joining operators leave their operands alone
            const std::string t = text(in);
            const String joined = s + String(t.c_str());
            agree(joined, model + t);
            agree(s + t.c_str(), model + t);
            agree(t.c_str() + s, t + model);
            const char c = in.ConsumeIntegral<char>();
            // Joining with '\0' leaves the text as it is. The agree after the switch checks that s
            // was not changed by any of these joins.
            agree(s + c, c == '\0' ? model : model + c);
            break;
        }
        case 20: { // copies are independent, hash included
            const unsigned hash = s.hashCode();
            String copy(s);
            FUZZ_CHECK(copy.hashCode() == hash);
            // Appending to the copy must not reach s; the agree at the end of the step checks
            // that.
            copy += "x";
            agree(copy, model + "x");
            String assigned;
            assigned = s;
            agree(assigned, model);
            const String &same = assigned;
            assigned = same; // self-assignment keeps the text
            agree(assigned, model);
            break;
        }
        case 21:
            // Assigning null gives the empty text.
            s = static_cast<const char *>(nullptr);
            model.clear();
            break;
        case 22:
            // A null set leaves the text alone; model is not changed, and the agree after the
            // switch confirms it.
            s.trim(nullptr);
            break;
        case 23:
            // Appending null also leaves the text unchanged.
            s += static_cast<const char *>(nullptr);
            break;
        case 24: { // the hash caches; a later change resets it
            const unsigned before = s.hashCode();
            // getHash must give the value hashCode has just returned. Later steps recompute the
            // hash through agree and compare it with modelHash.
            FUZZ_CHECK(s.getHash() == before);
            break;
        }
        default: { // reading through the conversion
            // Reads through the implicit const char* conversion, which must show the same bytes as
            // value().
            const char *p = s;
            FUZZ_CHECK(std::strcmp(p, model.c_str()) == 0);
            break;
        }
        }
        // Runs after every operation, read-only ones included, so a query that changed the text is
        // caught.
        agree(s, model);
    }
    return 0;
}
