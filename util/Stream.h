// qvl_util::Stream: a memory input stream over raw bytes.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_STREAM_H
#define QVL_UTIL_STREAM_H

namespace qvl_util {

/// Reads bytes one by one, or in blocks, from a buffer in memory.
///
/// The stream owns its buffer from `setBuffer` until `reset(true)`,
/// `detach()` or its destruction; an owned buffer is freed with array
/// `delete` of `unsigned char`. A caller that lends its own memory
/// (`copy` = false) either gave a block from `new unsigned char[size]` (the
/// stream then frees it) or calls `detach()` before the stream is destroyed.
///
/// A short read never throws: it sets `failed()` and reads nothing; a read
/// that succeeds clears it. No locking. Not copyable (it owns its buffer).
class Stream {
public:
    /// An empty stream: no buffer, nothing to read.
    Stream() = default;
    /// All fields cleared, then `setBuffer(size, source, copy, full)`.
    Stream(unsigned size, void *source, bool copy, bool full);
    /// `reset(true)`.
    virtual ~Stream();

    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    /// `reset(true)`; a size of 0 then leaves the stream empty (and takes
    /// nothing from `source`). Otherwise the buffer is a new zero-filled block
    /// of `size` bytes when `source` is null, a new block holding a copy of
    /// `size` bytes of `source` when `copy` is true, and `source` itself when
    /// `copy` is false (the stream then owns it). The position is the start;
    /// with `full` all `size` bytes are readable, without it none are.
    void setBuffer(unsigned size, void *source, bool copy, bool full);
    /// With `freeBuffer` the buffer is freed and forgotten; then position,
    /// data end and capacity end go to the buffer's start (null when freed)
    /// and `failed` is cleared.
    void reset(bool freeBuffer);
    /// Forgets the buffer without freeing it; all pointers null, `failed`
    /// false.
    void detach();

    /// At the end of the data: `failed` = true and `c` unchanged. Otherwise
    /// `failed` = false and `c` is the next byte.
    Stream &operator>>(char &c);
    /// Nothing at all for `n` = 0 or a null `dest`. When fewer than `n` bytes
    /// remain: `failed` = true, nothing read. Else `failed` = false and `n`
    /// bytes are copied to `dest` and consumed.
    void read(void *dest, unsigned n);

    /// Whether the last read asked for more bytes than remained.
    bool failed() const { return _failed; }
    /// Bytes left to read.
    unsigned available() const;
    /// Size of the buffer (capacity end - start).
    unsigned capacity() const;
    /// Start of the buffer (null when there is none).
    const unsigned char *buffer() const { return _buffer; }

private:
    unsigned char *_buffer = nullptr;
    unsigned char *_capacityEnd = nullptr;
    unsigned char *_dataEnd = nullptr;
    unsigned char *_position = nullptr;
    bool _failed = false;
};

} // namespace qvl_util

#endif
