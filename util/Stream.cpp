// qvl_util::Stream.
#include "util/Stream.h"

#include <cstring>

namespace qvl_util {

// Members start null by their initialisers, so the reset inside setBuffer frees nothing here.
Stream::Stream(unsigned size, void *source, bool copy, bool full)
{
    setBuffer(size, source, copy, full);
}

Stream::~Stream()
{
    reset(true);
}

void Stream::setBuffer(unsigned size, void *source, bool copy, bool full)
{
    // Any previous buffer is freed first, even when the new size is 0.
    reset(true);
    if (size == 0)
        return;
    unsigned char *block = nullptr;
    if (source == nullptr) {
        block = new unsigned char[size](); // zero-filled: never read garbage
    } else if (copy) {
        block = new unsigned char[size];
        std::memcpy(block, source, size);
    } else {
        // The lent block becomes owned and is later freed with delete[].
        block = static_cast<unsigned char *>(source);
    }
    _buffer = block;
    _capacityEnd = block + size;
    _position = block;
    // Without full, position and data end coincide, so available() is 0 and every read fails.
    _dataEnd = full ? _capacityEnd : block;
}

void Stream::reset(bool freeBuffer)
{
    if (freeBuffer) {
        delete[] _buffer;
        _buffer = nullptr;
    }
    _position = _buffer;
    _dataEnd = _buffer;
    _capacityEnd = _buffer;
    _failed = false;
}

void Stream::detach()
{
    _buffer = nullptr;
    _capacityEnd = nullptr;
    _dataEnd = nullptr;
    _position = nullptr;
    _failed = false;
}

Stream &Stream::operator>>(char &c)
{
    if (_position == _dataEnd) {
        _failed = true;
        return *this;
    }
    _failed = false;
    c = static_cast<char>(*_position++);
    return *this;
}

void Stream::read(void *dest, unsigned n)
{
    if (n == 0 || dest == nullptr)
        return;
    // A short read consumes nothing: with 3 bytes left, read(dest, 4) only sets failed.
    if (available() < n) {
        _failed = true;
        return;
    }
    _failed = false;
    std::memcpy(dest, _position, n);
    _position += n;
}

unsigned Stream::available() const
{
    // Zero for an empty stream, where both pointers are null.
    return static_cast<unsigned>(_dataEnd - _position);
}

unsigned Stream::capacity() const
{
    return static_cast<unsigned>(_capacityEnd - _buffer);
}

} // namespace qvl_util
