// qvl_cppUtil::String.
#include <qvl/cppUtil/String.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace qvl_cppUtil {

namespace {

/// The exception object of every bad index: the character string itself.
const char *const kOutOfBounds = "String index out of bounds.";

/// A new heap copy (array `new`) of the first `n` bytes of `s`, terminated.
char *copyOf(const char *s, std::size_t n)
{
    std::unique_ptr<char[]> text(new char[n + 1]);
    if (n > 0)
        std::memcpy(text.get(), s, n);
    text[n] = '\0';
    return text.release();
}

/// A new heap copy of `s` (null gives the empty text).
char *copyOf(const char *s)
{
    return s ? copyOf(s, std::strlen(s)) : copyOf("", 0);
}

/// A new heap text made of `a` (length `na`) followed by `b` (length `nb`).
char *joined(const char *a, std::size_t na, const char *b, std::size_t nb)
{
    std::unique_ptr<char[]> text(new char[na + nb + 1]);
    if (na > 0)
        std::memcpy(text.get(), a, na);
    if (nb > 0)
        std::memcpy(text.get() + na, b, nb);
    text[na + nb] = '\0';
    return text.release();
}

/// Appends what a default-configured output stream writes for `v`.
template <typename N>
void appendNumber(String &s, N v)
{
    std::ostringstream os;
    os << v;
    const std::string text = os.str();
    s += text.c_str();
}

} // namespace

// Every access to the cached hash is relaxed: the hash is a function of the
// text alone, so any value a reader sees is either 0 or the right hash, and
// no other memory is published through it.
static_assert(sizeof(std::atomic<unsigned>) == sizeof(unsigned) && std::atomic<unsigned>::is_always_lock_free,
              "the cached hash must stay a plain word");

void String::adopt(char *text)
{
    delete[] _text;
    _text = text;
    _hash.store(0, std::memory_order_relaxed);
}

String::String() : _text(copyOf("", 0)), _hash(0) {}

String::String(const char *s) : _text(copyOf(s)), _hash(0) {}

String::String(const String &other)
    : _text(other._text ? copyOf(other._text) : nullptr), _hash(other._hash.load(std::memory_order_relaxed))
{
}

String::~String()
{
    delete[] _text;
}

String &String::operator=(const String &other)
{
    if (this == &other)
        return *this;
    adopt(other._text ? copyOf(other._text) : nullptr);
    _hash.store(other._hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

String &String::operator=(const char *s)
{
    // Assigning the own text does nothing. A null `s` always gives the empty
    // text, also on a string without text (whose pointer is null too).
    if (s != nullptr && s == _text)
        return *this;
    adopt(copyOf(s)); // copied before the old text is freed: `s` may point into it
    return *this;
}

String &String::operator=(char c)
{
    adopt(c ? copyOf(&c, 1) : copyOf("", 0));
    return *this;
}

unsigned String::length() const
{
    return _text ? static_cast<unsigned>(std::strlen(_text)) : 0U;
}

const char *String::value() const
{
    return _text ? _text : "";
}

char String::charAt(unsigned i) const
{
    if (i >= length())
        throw kOutOfBounds;
    return _text[i];
}

unsigned String::hashCode() const
{
    const unsigned cached = _hash.load(std::memory_order_relaxed);
    if (cached != 0)
        return cached;
    if (!_text)
        return 0;
    unsigned h = 0;
    for (const char *p = _text; *p; ++p) {
        // The byte as a signed char (0x80..0xFF add -128..-1), then modulo 2^32.
        h = 31U * h + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
    }
    _hash.store(h, std::memory_order_relaxed);
    return h;
}

int String::indexOf(char c) const
{
    if (!_text || !*_text)
        return -1;
    const char *p = std::strchr(_text, c); // NUL finds the terminator
    return p ? static_cast<int>(p - _text) : -1;
}

int String::indexOf(const char *s) const
{
    if (!_text || !*_text || !s || !*s)
        return -1;
    const char *p = std::strstr(_text, s);
    return p ? static_cast<int>(p - _text) : -1;
}

int String::lastIndexOf(char c) const
{
    if (!_text || !*_text)
        return -1;
    const char *p = std::strrchr(_text, c); // NUL finds the terminator
    return p ? static_cast<int>(p - _text) : -1;
}

int String::lastIndexOf(const char *s) const
{
    if (!_text || !*_text || !s || !*s)
        return -1;
    const std::size_t n = std::strlen(_text);
    const std::size_t m = std::strlen(s);
    if (m > n)
        return -1;
    for (std::size_t i = n - m + 1; i-- > 0;) {
        if (std::memcmp(_text + i, s, m) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool String::operator==(const char *s) const
{
    return std::strcmp(value(), s ? s : "") == 0;
}

bool String::operator!=(const char *s) const
{
    return !(*this == s);
}

bool String::operator<(const char *s) const
{
    if (!s || !_text)
        return false;
    return std::strcmp(_text, s) < 0; // strcmp compares bytes as unsigned char
}

bool String::equalsIgnoreCase(const char *s) const
{
    if (!s || !_text)
        return !s && !_text;
    const std::size_t n = std::strlen(_text);
    if (std::strlen(s) != n)
        return false;
    // From the last byte to the first. The Part widens each byte as a signed
    // char before tolower; tolower is defined only for unsigned-char values
    // (and EOF), so the byte is passed as unsigned char: the comparison gives
    // the same answer, without undefined behaviour for bytes 0x80..0xFF.
    for (std::size_t i = n; i-- > 0;) {
        const int a = std::tolower(static_cast<unsigned char>(_text[i]));
        const int b = std::tolower(static_cast<unsigned char>(s[i]));
        if (a != b)
            return false;
    }
    return true;
}

bool String::startsWith(const char *prefix) const
{
    if (!prefix || !_text)
        return !prefix && !_text;
    const std::size_t n = std::strlen(_text);
    const std::size_t m = std::strlen(prefix);
    return m <= n && std::memcmp(_text, prefix, m) == 0;
}

bool String::endsWith(const char *suffix) const
{
    if (!suffix || !_text)
        return !suffix && !_text;
    const std::size_t n = std::strlen(_text);
    const std::size_t m = std::strlen(suffix);
    return m <= n && std::memcmp(_text + (n - m), suffix, m) == 0;
}

String &String::operator+=(const char *s)
{
    if (!s || !*s)
        return *this;
    if (!_text) {
        adopt(copyOf(s));
        return *this;
    }
    // The new buffer is complete before the old one is freed, so `s` may be
    // (a part of) this string's own text.
    adopt(joined(_text, std::strlen(_text), s, std::strlen(s)));
    return *this;
}

String &String::operator+=(char c)
{
    if (c == '\0')
        return *this;
    if (!_text)
        adopt(copyOf(&c, 1));
    else
        adopt(joined(_text, std::strlen(_text), &c, 1));
    return *this;
}

String &String::operator+=(const String &other)
{
    if (!other._text)
        return *this;
    return *this += other._text;
}

String &String::operator<<(unsigned int n)
{
    appendNumber(*this, n);
    return *this;
}

String &String::operator<<(int n)
{
    appendNumber(*this, n);
    return *this;
}

String &String::operator<<(long n)
{
    appendNumber(*this, n);
    return *this;
}

String &String::operator<<(double d)
{
    appendNumber(*this, d);
    return *this;
}

String &String::operator<<(float f)
{
    appendNumber(*this, static_cast<double>(f));
    return *this;
}

String &String::trim(const char *set)
{
    if (!_text || !*_text || !set || !*set)
        return *this;
    _hash.store(0, std::memory_order_relaxed);
    // Backwards from the last byte; the first byte is never removed here.
    std::size_t n = std::strlen(_text);
    while (n > 1 && std::strchr(set, _text[n - 1]) != nullptr) {
        _text[n - 1] = '\0';
        --n;
    }
    const std::size_t lead = std::strspn(_text, set);
    if (lead > 0)
        std::memmove(_text, _text + lead, n - lead + 1); // terminator included
    return *this;
}

String String::operator+(const String &other) const
{
    String result(*this);
    result += other;
    return result;
}

String String::operator+(const char *s) const
{
    String result(*this);
    result += s;
    return result;
}

String String::operator+(char c) const
{
    String result(*this);
    result += c;
    return result;
}

String String::substring(unsigned from) const
{
    if (from >= length())
        throw kOutOfBounds;
    return String(_text + from);
}

String String::substring(unsigned from, unsigned to) const
{
    if (from >= to || to > length())
        throw kOutOfBounds;
    String result;
    result.adopt(copyOf(_text + from, to - from));
    return result;
}

String String::toLowerCase() const
{
    String result(value());
    for (char *p = result._text; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return result;
}

String String::toUpperCase() const
{
    String result(value());
    for (char *p = result._text; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return result;
}

String operator+(const char *s, const String &t)
{
    String result(s);
    result += t;
    return result;
}

std::ostream &operator<<(std::ostream &os, const String &s)
{
    return os << s.value();
}

} // namespace qvl_cppUtil
