// qvl_util::String: the internal utility layer's text with an explicit
// capacity. Internal: not installed, not exported.
#ifndef QVL_UTIL_STRING_H
#define QVL_UTIL_STRING_H

namespace qvl_util {

/// A NUL-terminated byte text in a heap buffer of an explicit capacity
/// (terminator included). Capacity 0 means no buffer and no text.
///
/// `assign` and `append` leave the capacity at exactly the length plus 1;
/// the buffer grows or shrinks only through `setCapacity`. The key hash
/// (`hash`) is the one of the utility layer's keyed hash table, not the one
/// of `qvl_cppUtil::String`. No locking; operations throw only a failed
/// allocation (`std::bad_alloc`).
class String {
public:
    /// No buffer, capacity 0.
    String() = default;
    /// No buffer; when `s` is not null, `assign(s)`.
    String(const char *s);
    /// No buffer; when `n` > 0, `setCapacity(n + 1)`: an empty text with
    /// room for `n` characters.
    explicit String(unsigned n);
    /// `assign(other.c_str())`: a copy of a string without text is the empty
    /// text with capacity 1.
    String(const String &other);
    /// `assign(other.c_str())` (self-assignment keeps the text).
    String &operator=(const String &other);
    /// `clear()`.
    ~String();

    /// Frees the buffer: no text, capacity 0.
    void clear();
    /// Nothing when `n` equals the capacity. For 0 the text is freed. Else a
    /// new buffer of `n` bytes receives the old text (at most `n` - 1 bytes of
    /// it, then a terminator; no old text gives the empty text).
    void setCapacity(unsigned n);
    /// The text becomes `s` (null counts as ""), capacity length + 1. `s` may
    /// point into this string's own buffer.
    void assign(const char *s);
    /// Nothing for a null or empty `s`; else appends it, capacity becomes the
    /// new length + 1. `s` may point into this string's own buffer.
    void append(const char *s);
    /// Capacity becomes length + 2, then `c` and a terminator are stored
    /// after the text (a NUL `c` thus leaves the text as it was).
    void append(char c);

    /// The text, or a static empty text when there is none. Never null.
    const char *c_str() const;
    /// Size of the buffer in bytes, terminator included; 0 without buffer.
    unsigned capacity() const { return _capacity; }
    /// Bytes before the terminator; 0 without text.
    unsigned length() const;

    /// r = 0; for each byte c at index i: r ^= (signed char)c << ((i/4 +
    /// 8*(i%4)) % 32), in 32 bits. No text gives 0.
    int hash() const;
    /// The first occurrence of `s` in the text; null when `s` or the text is
    /// null or empty, or when `s` does not occur.
    const char *find(const char *s) const;

private:
    unsigned _capacity = 0;
    char *_text = nullptr;
};

} // namespace qvl_util

#endif
