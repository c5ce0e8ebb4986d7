// An owned file descriptor: pipes, sockets and the like are closed on every
// path out of the code that opened them.
#ifndef QVL_UTIL_FILEDESCRIPTOR_H
#define QVL_UTIL_FILEDESCRIPTOR_H

#include <unistd.h>

#include <utility>

namespace qvl_util {

/// Owns one descriptor (or none, -1) and closes it when destroyed. Moves
/// hand the descriptor on; copies do not exist.
class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    /// Takes ownership of `fd` (-1: none).
    explicit FileDescriptor(int fd) noexcept : _fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { reset(); }

    /// The descriptor, still owned; -1 when none.
    int get() const noexcept { return _fd; }
    bool valid() const noexcept { return _fd >= 0; }

    /// Closes the descriptor: close()'s result, or -1 when there was none.
    int reset() noexcept
    {
        if (_fd < 0)
            return -1;
        return ::close(std::exchange(_fd, -1));
    }

    /// Gives up ownership without closing.
    int release() noexcept { return std::exchange(_fd, -1); }

private:
    int _fd = -1;
};

} // namespace qvl_util

#endif
