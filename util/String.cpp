// qvl_util::String.
#include "util/String.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace qvl_util {

namespace {

/// Length + extra as a capacity, checked against the 32-bit capacity field.
unsigned capacityFor(std::size_t length, std::size_t extra)
{
    // Summed in 64 bits so it cannot wrap: a length of 4294967295 plus 1 exceeds the unsigned
    // maximum and throws std::length_error.
    const std::uint64_t n = static_cast<std::uint64_t>(length) + extra;
    if (n > std::numeric_limits<unsigned>::max())
        throw std::length_error("qvl_util::String: text too long");
    return static_cast<unsigned>(n);
}

} // namespace

String::String(const char *s)
{
    if (s)
        assign(s);
}

String::String(unsigned n)
{
    // Room for n characters plus the terminator.
    if (n > 0)
        setCapacity(capacityFor(n, 1));
}

String::String(const String &other)
{
    assign(other.c_str());
}

String &String::operator=(const String &other)
{
    if (this != &other)
        assign(other.c_str());
    return *this;
}

String::~String()
{
    clear();
}

void String::clear()
{
    delete[] _text;
    _text = nullptr;
    _capacity = 0;
}

void String::setCapacity(unsigned n)
{
    if (n == _capacity)
        return;
    if (n == 0) {
        clear();
        return;
    }
    // Allocation comes first, so a bad_alloc leaves the old text and capacity untouched.
    std::unique_ptr<char[]> buffer(new char[n]);
    std::size_t keep = 0;
    if (_text) {
        keep = std::strlen(_text);
        // Truncation keeps room for the terminator: "hello" with n = 3 keeps "he".
        if (keep > n - 1)
            keep = n - 1;
        std::memcpy(buffer.get(), _text, keep);
    }
    buffer[keep] = '\0';
    delete[] _text;
    _text = buffer.release();
    _capacity = n;
}

void String::assign(const char *s)
{
    const std::size_t n = s ? std::strlen(s) : 0;
    const unsigned wanted = capacityFor(n, 1);
    // Equal capacity means equal length, so the text is rewritten in place and memmove copes with
    // s lying inside the buffer.
    if (wanted == _capacity) {
        // Same buffer: `s` (possibly a part of it) is moved to the front.
        std::memmove(_text, s ? s : "", n + 1);
        return;
    }
    // The new buffer is filled before the old one is freed.
    std::unique_ptr<char[]> buffer(new char[wanted]);
    if (n > 0)
        std::memcpy(buffer.get(), s, n);
    buffer[n] = '\0';
    // The old buffer is freed only after s was copied, which keeps a pointer into it valid for the
    // copy.
    delete[] _text;
    _text = buffer.release();
    _capacity = wanted;
}

void String::append(const char *s)
{
    if (!s || !*s)
        return;
    const std::size_t have = length();
    const std::size_t add = std::strlen(s);
    const unsigned wanted = capacityFor(have + add, 1);
    if (wanted == _capacity) {
        // Room is already exactly right; `s` can only overlap the old text,
        // whose terminator is the first byte written.
        std::memmove(_text + have, s, add + 1);
        return;
    }
    std::unique_ptr<char[]> buffer(new char[wanted]);
    if (have > 0)
        std::memcpy(buffer.get(), _text, have);
    // s is copied before the old buffer is freed, so an s inside it is still readable.
    std::memcpy(buffer.get() + have, s, add);
    buffer[have + add] = '\0';
    delete[] _text;
    _text = buffer.release();
    _capacity = wanted;
}

void String::append(char c)
{
    const std::size_t have = length();
    // Room for one more byte and the terminator; setCapacity carries the old text over.
    setCapacity(capacityFor(have, 2));
    _text[have] = c;
    _text[have + 1] = '\0';
}

const char *String::c_str() const
{
    return _text ? _text : "";
}

unsigned String::length() const
{
    // Counted with strlen on every call, so the cost grows with the text.
    return _text ? static_cast<unsigned>(std::strlen(_text)) : 0U;
}

int String::hash() const
{
    std::uint32_t r = 0;
    if (!_text)
        return 0;
    for (std::uint32_t i = 0; _text[i] != '\0'; ++i) {
        // Bytes are sign-extended: 0xFF becomes -1, all 32 bits set, before the shift.
        const std::uint32_t c =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(_text[i])));
        // Indexes 0 to 3 shift by 0, 8, 16 and 24; index 4 shifts by 1, index 5 by 9, and so on.
        const std::uint32_t shift = (i / 4 + 8 * (i % 4)) % 32;
        r ^= c << shift;
    }
    return static_cast<int>(r);
}

const char *String::find(const char *s) const
{
    if (!s || !*s || !_text || !*_text)
        return nullptr;
    // An empty s gives null here, whereas strstr alone would return the text's start.
    return std::strstr(_text, s);
}

} // namespace qvl_util
