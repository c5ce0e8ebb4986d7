// qvl_cppUtil::String.
#include <qvl/cppUtil/String.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>

namespace qvl_cppUtil {

namespace {

/// The exception object of every bad index: the character string itself.
const char *const kOutOfBounds = "String index out of bounds.";

/// The longest text the unsigned length and capacity can describe.
constexpr std::size_t kMaxLength = std::numeric_limits<unsigned>::max() - 1U;

/// The smallest buffer an append grows to: short texts built piece by piece
/// do not reallocate on every byte.
constexpr std::size_t kMinGrownCapacity = 16;

/// `n` as a text length; a longer text cannot be held, which is reported as
/// the failed allocation it would be.
unsigned checkedLength(std::size_t n)
{
    if (n > kMaxLength)
        throw std::bad_alloc();
    return static_cast<unsigned>(n);
}

/// A new heap buffer (array `new`) of `capacity` bytes holding the first `n`
/// bytes of `a`, then the `m` bytes of `b`, then a terminator.
char *joined(std::size_t capacity, const char *a, std::size_t n, const char *b = nullptr, std::size_t m = 0)
{
    std::unique_ptr<char[]> text(new char[capacity]);
    if (n > 0)
        std::memcpy(text.get(), a, n);
    if (m > 0)
        std::memcpy(text.get() + n, b, m);
    text[n + m] = '\0';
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

void String::adopt(char *text, unsigned length, unsigned capacity)
{
    delete[] _text;
    _text = text;
    _length = length;
    _capacity = capacity;
    _hash.store(0, std::memory_order_relaxed);
}

void String::adopt(char *text)
{
    const unsigned n = text ? checkedLength(std::strlen(text)) : 0U;
    adopt(text, n, text ? n + 1U : 0U);
}

void String::append(const char *s, std::size_t n)
{
    const std::size_t length = checkedLength(_length + n);
    if (length < _capacity) {
        // In place. `s` may lie in the own text, but only before its
        // terminator, so it does not overlap the bytes written here.
        std::memcpy(_text + _length, s, n);
        _text[length] = '\0';
        _length = static_cast<unsigned>(length);
        _hash.store(0, std::memory_order_relaxed);
        return;
    }
    // Doubling keeps the bytes copied by all growths below twice the final
    // length. The new buffer is complete before the old one (which `s` may
    // point into) is freed.
    std::size_t capacity = std::max<std::size_t>(2 * std::size_t{_capacity}, kMinGrownCapacity);
    capacity = std::min(std::max(capacity, length + 1), kMaxLength + 1);
    adopt(joined(capacity, _text, _length, s, n), static_cast<unsigned>(length), static_cast<unsigned>(capacity));
}

String::String() : _text(joined(1, "", 0)), _length(0), _capacity(1), _hash(0) {}

String::String(const char *s) : _text(nullptr), _length(0), _capacity(0), _hash(0)
{
    const unsigned n = s ? checkedLength(std::strlen(s)) : 0U;
    _text = joined(std::size_t{n} + 1, s, n);
    _length = n;
    _capacity = n + 1U;
}

String::String(char *text, unsigned length) noexcept : _text(text), _length(length), _capacity(length + 1U), _hash(0) {}

String::String(const String &other)
    : _text(other._text ? joined(std::size_t{other._length} + 1, other._text, other._length) : nullptr),
      _length(other._length), _capacity(other._text ? other._length + 1U : 0U),
      _hash(other._hash.load(std::memory_order_relaxed))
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
    if (other._text)
        adopt(joined(std::size_t{other._length} + 1, other._text, other._length), other._length, other._length + 1U);
    else
        adopt(nullptr, 0, 0);
    _hash.store(other._hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

String &String::operator=(const char *s)
{
    // Assigning the own text does nothing. A null `s` always gives the empty
    // text, also on a string without text (whose pointer is null too).
    if (s != nullptr && s == _text)
        return *this;
    // Copied before the old text is freed: `s` may point into it.
    const unsigned n = s ? checkedLength(std::strlen(s)) : 0U;
    adopt(joined(std::size_t{n} + 1, s, n), n, n + 1U);
    return *this;
}

String &String::operator=(char c)
{
    const unsigned n = c ? 1U : 0U;
    adopt(joined(n + 1U, &c, n), n, n + 1U);
    return *this;
}

const char *String::value() const
{
    return _text ? _text : "";
}

char String::charAt(unsigned i) const
{
    if (i >= _length)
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
    // h = 31·h + byte over the text, each byte read as a signed char
    // (0x80..0xFF add -128..-1), modulo 2^32; four bytes a step with the
    // powers of 31, which gives the same value with a shorter chain.
    auto byte = [](char c) { return static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))); };
    const char *p = _text;
    const unsigned n = _length;
    unsigned h = 0;
    unsigned i = 0;
    for (; i + 4U <= n; i += 4U)
        h = h * 923521U + byte(p[i]) * 29791U + byte(p[i + 1]) * 961U + byte(p[i + 2]) * 31U + byte(p[i + 3]);
    for (; i < n; ++i)
        h = 31U * h + byte(p[i]);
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
    if (_length == 0 || !s || !*s)
        return -1;
    const std::size_t n = _length;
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
    const std::size_t n = _length;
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
    const std::size_t n = _length;
    const std::size_t m = std::strlen(prefix);
    return m <= n && std::memcmp(_text, prefix, m) == 0;
}

bool String::endsWith(const char *suffix) const
{
    if (!suffix || !_text)
        return !suffix && !_text;
    const std::size_t n = _length;
    const std::size_t m = std::strlen(suffix);
    return m <= n && std::memcmp(_text + (n - m), suffix, m) == 0;
}

String &String::operator+=(const char *s)
{
    if (!s || !*s)
        return *this;
    append(s, std::strlen(s)); // a string without text grows from nothing
    return *this;
}

String &String::appendGrowing(char c)
{
    if (c != '\0')
        append(&c, 1);
    return *this;
}

String &String::operator+=(const String &other)
{
    if (other._length == 0)
        return *this;
    append(other._text, other._length); // `other` may be this string
    return *this;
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
    std::size_t n = _length;
    while (n > 1 && std::strchr(set, _text[n - 1]) != nullptr) {
        _text[n - 1] = '\0';
        --n;
    }
    const std::size_t lead = std::strspn(_text, set);
    if (lead > 0)
        std::memmove(_text, _text + lead, n - lead + 1); // terminator included
    _length = static_cast<unsigned>(n - lead);
    return *this;
}

String String::operator+(const String &other) const
{
    return *this + other._text;
}

String String::operator+(const char *s) const
{
    // Nothing appended: the copy keeps the text, or its absence, and the hash.
    if (!s || !*s)
        return *this;
    // One exact buffer for the whole result.
    const std::size_t m = std::strlen(s);
    const unsigned n = checkedLength(_length + m);
    return String(joined(std::size_t{n} + 1, _text, _length, s, m), n);
}

String String::operator+(char c) const
{
    const char text[2] = {c, '\0'};
    return *this + text;
}

String String::substring(unsigned from) const
{
    if (from >= _length)
        throw kOutOfBounds;
    return substring(from, _length);
}

String String::substring(unsigned from, unsigned to) const
{
    if (from >= to || to > _length)
        throw kOutOfBounds;
    return String(joined(std::size_t{to - from} + 1, _text + from, to - from), to - from);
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
    return String(s) + t;
}

std::ostream &operator<<(std::ostream &os, const String &s)
{
    return os << s.value();
}

} // namespace qvl_cppUtil
