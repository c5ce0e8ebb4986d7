// qvl_Debug: a named diagnostic channel switched on from the environment.
#ifndef QVL_DEBUG_H
#define QVL_DEBUG_H

#include <qvl/Export.h>

#if defined(__GNUC__)
#define QVL_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define QVL_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

/// A diagnostic channel named after the class that traces through it.
///
/// The environment is read once per process, when the first channel is
/// built; later changes to it have no effect:
/// - `QVL_CPP_DEBUG`: class names separated by ";", each compared exactly
///   (bytes, case and blanks included) with the channel's name; a first
///   entry ".*" turns on every channel. Unset or empty: every channel is off.
/// - `QVL_CPP_DEBUG_LOG`: a file, opened with mode "w+" (created or emptied)
///   for all channels together; when unset, or when it cannot be opened,
///   channels write to standard output. The file is not opened while
///   `QVL_CPP_DEBUG` is unset or empty.
/// In a program running with raised privileges (set-user-ID) the environment
/// is not trusted and every channel stays off.
///
/// Whether a channel prints is decided when it is built. Every message is
/// flushed at once and gets no line break of its own. The log file is closed
/// when the last channel is destroyed; a channel built after that appends to
/// it again. Nothing here throws, apart from an exhausted allocator while the
/// first channel reads the environment. Printing takes no lock of the
/// library: messages of different threads may interleave, but a message and
/// its prefix stay together.
///
/// A copy shares the name (the pointer, not the text) and the two flags.
class QVL_API qvl_Debug {
public:
    /// A channel named `className` (stored, not copied: it must outlive the
    /// channel, as a string literal does). When `prefix` is true every
    /// message starts with the name and ": ".
    qvl_Debug(const char *className, bool prefix);
    qvl_Debug(const qvl_Debug &other);
    qvl_Debug &operator=(const qvl_Debug &other);
    /// The last channel of the process to go closes the log file.
    ~qvl_Debug();

    /// Whether this channel prints; test it before building an expensive
    /// message.
    bool isTurnedOn() const { return _turnedOn; }

    /// When on: the prefix (if set), then the text formatted as the C
    /// library's printf does, then a flush. When off: nothing.
    void printf(const char *format, ...) const QVL_PRINTF_FORMAT(2, 3);
    /// When on: the prefix (if set), then `text` exactly as it stands (a "%"
    /// in it is printed, never taken as a conversion), then a flush.
    void print(const char *text) const;
    /// When on: `printf(format, value)`. The compiler checks the format
    /// text; it must consume exactly the one value, of its type.
    void print(const char *format, char c) const QVL_PRINTF_FORMAT(2, 0);
    void print(const char *format, int i) const QVL_PRINTF_FORMAT(2, 0);
    void print(const char *format, const char *s) const QVL_PRINTF_FORMAT(2, 0);
    void print(const char *format, double d) const QVL_PRINTF_FORMAT(2, 0);

private:
    const char *_className;
    bool _prefix;
    bool _turnedOn;
};

#endif
