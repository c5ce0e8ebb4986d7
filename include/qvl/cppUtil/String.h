// qvl_cppUtil::String: the text type of the whole public interface.
#ifndef QVL_CPPUTIL_STRING_H
#define QVL_CPPUTIL_STRING_H

#include <qvl/Export.h>

#include <atomic>
#include <cstddef>
#include <iosfwd>

namespace qvl_cppUtil {

/// An owned, NUL-terminated byte text with a cached hash code.
///
/// Texts are bytes: no encoding is interpreted; lengths and indexes count
/// bytes. Copies duplicate the bytes (no text is ever shared) together with
/// the cached hash. The class does not lock: a string that one thread
/// changes while others use it is guarded by its owner. Only reading is safe
/// from several threads at once, `hashCode` and copying included, although
/// the first `hashCode` stores the hash in the string.
///
/// A string "without text" (null text pointer) arises only as the copy of
/// another one; every operation accepts it and mostly treats it as "".
///
/// `charAt` and `substring` throw the C string "String index out of bounds."
/// (a `const char *`, not an exception class) for an index outside the text.
///
/// The string keeps its length, and its buffer may hold more than the text:
/// appending grows the buffer geometrically, so building a text piece by
/// piece takes time linear in its final length, and `length()` is constant
/// time. Construction, copying, assignment and the derived strings
/// (`substring`, `operator+`, case mapping) allocate exactly the text plus its
/// terminator; a text is limited to 2^32 - 2 bytes (a longer one throws
/// std::bad_alloc, as a failed allocation does).
class QVL_API String {
public:
    /// The empty text.
    String();
    /// A copy of `s`; null gives the empty text.
    String(const char *s);
    /// A copy of the text and of its cached hash.
    String(const String &other);
    ~String();

    /// Self-assignment does nothing; otherwise copies the text and the hash.
    String &operator=(const String &other);
    /// Copies `s` (null gives the empty text) unless `s` is this string's own
    /// text; resets the hash.
    String &operator=(const char *s);
    /// The single byte `c`; NUL gives the empty text.
    String &operator=(char c);

    /// Bytes before the terminator; 0 without text. Constant time.
    unsigned length() const { return _length; }
    /// The text; never null. Valid until the string next changes.
    const char *value() const;
    operator const char *() const { return value(); }
    /// The byte at `i`. Throws "String index out of bounds." when i >= length().
    char charAt(unsigned i) const;
    /// h = 31*h + c over the bytes taken as signed chars, cached once non-zero.
    unsigned hashCode() const;
    unsigned getHash() const { return hashCode(); }

    /// Index of the first `c`, -1 when absent or the text is empty. NUL on a
    /// non-empty text finds the terminator (the length).
    int indexOf(char c) const;
    /// Index where the first `s` begins; -1 when absent or either is null/empty.
    int indexOf(const char *s) const;
    int lastIndexOf(char c) const;
    /// Occurrences may overlap: in "aaa" the last "aa" begins at 1.
    int lastIndexOf(const char *s) const;

    /// Byte equality; null counts as "".
    bool operator==(const char *s) const;
    bool operator!=(const char *s) const;
    /// Byte-wise, unsigned; false when `s` is null or this has no text.
    bool operator<(const char *s) const;
    /// Same length and equal bytes after tolower; null equals only a string
    /// without text (here null and "" differ).
    bool equalsIgnoreCase(const char *s) const;
    bool startsWith(const char *prefix) const;
    bool endsWith(const char *suffix) const;

    /// Appends `s`; null or "" changes nothing (the hash stays). `s` may be
    /// (a part of) this string's own text. Amortised constant time per byte
    /// appended: the text stays in place while the buffer has room, so
    /// `value()` pointers taken before may or may not survive the change.
    String &operator+=(const char *s);
    /// Appends one byte; NUL changes nothing. Amortised constant time. The
    /// byte that fits the buffer is written here, where the caller's loop can
    /// keep the text's length and buffer at hand.
    String &operator+=(char c)
    {
        const unsigned n = _length;
        if (c == '\0' || n + 1U >= _capacity)
            return appendGrowing(c);
        _text[n] = c;
        _text[n + 1] = '\0';
        _length = n + 1;
        // Byte by byte the hash is rarely cached: skip the atomic store then.
        if (_hash.load(std::memory_order_relaxed) != 0)
            _hash.store(0, std::memory_order_relaxed);
        return *this;
    }
    String &operator+=(const String &other);
    /// Appends the number in decimal.
    String &operator<<(unsigned int n);
    String &operator<<(int n);
    String &operator<<(long n);
    /// Appends the number as a default std::ostream writes it (6 significant
    /// digits, general notation).
    String &operator<<(double d);
    String &operator<<(float f);
    /// Removes, in place, leading and trailing bytes that occur in `set`.
    String &trim(const char *set);

    String operator+(const String &other) const;
    String operator+(const char *s) const;
    String operator+(char c) const;

    /// Bytes from `from` to the end; throws when from >= length().
    String substring(unsigned from) const;
    /// Bytes [from, to); throws when from >= to or to > length().
    String substring(unsigned from, unsigned to) const;
    String toLowerCase() const;
    String toUpperCase() const;

private:
    /// Takes ownership of `text`: `length` bytes and a terminator in a buffer
    /// of exactly `length` + 1 bytes from array `new`. Hash 0.
    String(char *text, unsigned length) noexcept;

    /// Frees the current buffer and takes ownership of `text` (allocated with
    /// array `new`, may be null): `length` bytes and a terminator in a buffer
    /// of `capacity` bytes; resets the hash. Every change that moves the text
    /// goes through here after the new buffer is complete, so a failed
    /// allocation leaves the string as it was.
    void adopt(char *text, unsigned length, unsigned capacity);
    /// The same for a buffer of exactly strlen(text) + 1 bytes (or null).
    void adopt(char *text);
    /// Appends the `n` > 0 bytes at `s` (which may lie in this string's own
    /// text) and resets the hash.
    void append(const char *s, std::size_t n);
    /// operator+=(char) for NUL, and for a byte that needs a larger buffer.
    String &appendGrowing(char c);

    /// Test-only access (tests/foundation/cppUtil/StringTest.cpp), used to
    /// build the "string without text" that no public operation produces.
    friend struct StringTestAccess;
    /// The library's own access (foundation/cppUtil/StringAdoption.h): texts
    /// received from the servers become strings without a copy.
    friend struct StringAdoption;

    /// Heap buffer from array `new` holding the text and its terminator;
    /// null only for a string without text.
    char *_text;
    /// Bytes before the terminator (0 without text).
    unsigned _length;
    /// Size of the buffer at `_text` in bytes, at least _length + 1 (0 without
    /// text). Spare room is left by appends (growth) and by trim().
    unsigned _capacity;
    /// Cached hashCode(); 0 means "not computed". Atomic because computing
    /// it writes to a string that other threads may be reading (hashing or
    /// copying it) at the same time; a plain 32-bit word in memory.
    mutable std::atomic<unsigned> _hash;
};

/// `s` followed by `t`; `s` must not be null.
QVL_API String operator+(const char *s, const String &t);
QVL_API std::ostream &operator<<(std::ostream &os, const String &s);

} // namespace qvl_cppUtil

#endif
