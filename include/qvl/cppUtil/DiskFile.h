// qvl_cppUtil::DiskFile: a file of the local machine, read and written by
// line or by value.
#ifndef QVL_CPPUTIL_DISKFILE_H
#define QVL_CPPUTIL_DISKFILE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/String.h>

#include <cstdio>

namespace qvl_cppUtil {

/// A file path with an open mode, opened on first use.
///
/// The mode is the C runtime's ("r", "w", "a", with "b" or "+"); the file is
/// opened close-on-exec, so programs the process starts do not inherit it.
/// Every reading, writing and positioning member opens the file when it is
/// not open; when it cannot be opened, they report it through their results
/// (0, -1, the empty text). Nothing throws apart from an exhausted
/// allocator. As with the C runtime, a file opened for both reading and
/// writing needs a positioning call between a read and a write.
///
/// Raw values are moved as their bytes in the machine's order
/// (little-endian on the supported platforms), nothing between them: short
/// 2 bytes, int, long and float 4 bytes, double 8 bytes, char 1 byte.
///
/// Nothing is locked: an object serves one thread at a time. A copy has the
/// path and the mode, and a stream of its own (opened on its own first use).
class QVL_API DiskFile {
public:
    /// `path` and `mode` (null gives the empty text); nothing is opened yet.
    DiskFile(const char *path, const char *mode);
    /// The path and the mode; the copy starts with no open stream.
    DiskFile(const DiskFile &other);
    /// Takes the path and the mode and closes this object's stream, so the
    /// next operation opens the new path (self-assignment does nothing).
    DiskFile &operator=(const DiskFile &other);
    /// Closes the stream.
    ~DiskFile();

    /// The path.
    const String &filename() const { return _path; }

    /// True when `path` is not null or empty, its status can be read and it
    /// is a regular file.
    static bool doesFileExist(const char *path);
    /// The same test as `doesFileExist`.
    static bool validFile(const char *path);
    /// True when `path` is not null or empty and the process may read it.
    static bool isFileReadable(const char *path);
    /// True when `path` is not null or empty and the process may write it.
    static bool isFileWriteable(const char *path);

    /// `isFileReadable` and `isFileWriteable` of this file's path.
    bool readAccess() const;
    bool writeAccess() const;

    /// Closes the stream when one is open; the next operation opens it again.
    void closeFile();

    /// One line of at most `size` - 1 bytes (none when `size` is below 2),
    /// its line feeds removed from both ends. A longer line comes back in
    /// pieces from successive calls. The end of the file, an empty line and
    /// a file that cannot be opened all give the empty text.
    String readLine(int size);
    /// Lines, as `readLine(size)` reads them, up to the end of the file; a
    /// line longer than `size` - 1 bytes becomes several entries. A `size`
    /// below 2 reads nothing and gives an empty list.
    StringArray readLines(int size);
    /// Writes `text` unchanged, adding no line break; nothing for a null or
    /// empty text. False when the file cannot be opened or the write failed.
    bool writeLine(const char *text);
    /// Writes every non-empty text of `lines` the same way, one after the
    /// other with nothing between them. False when a write failed.
    bool writeLines(const StringArray &lines);

    /// Each moves one value and returns the number of values moved: 1, or 0
    /// when the file cannot be opened or the transfer failed (a failed read
    /// leaves `value` untouched).
    int readShort(short &value);
    int readInt(int &value);
    /// Reads 4 bytes as a signed 32-bit value.
    int readLong(long &value);
    int readFloat(float &value);
    int readDouble(double &value);
    int readChar(char &value);
    int writeShort(short value);
    int writeInt(int value);
    /// Writes 4 bytes; a value beyond the signed 32-bit range is not written
    /// (0) rather than cut.
    int writeLong(long value);
    int writeFloat(float value);
    int writeDouble(double value);
    int writeChar(char value);
    /// Move `count` bytes; the number moved, 0 for a null buffer or a count
    /// below 1.
    int readChars(int count, char *buffer);
    int writeChars(int count, const char *buffer);

    /// Positioning: 0 on success, 1 on failure, -1 when the file
    /// cannot be opened. To the start, to the end, or by `offset` from the
    /// start, the end or the present position.
    int resetToBeginning();
    int resetToEnd();
    int resetBeginningOffset(long offset);
    int resetEndOffset(long offset);
    int resetCurrentOffset(long offset);
    /// The present position in bytes; -1 when the file cannot be opened.
    long getFilePosition();

    /// The path's modification or access time in seconds since 1970-01-01
    /// 00:00:00 universal time; 0 when its status cannot be read.
    long lastModified() const;
    long lastAccessed() const;
    /// Always the empty text.
    String owner() const;

private:
    /// Opens the path with the mode unless a stream is open; false when
    /// none could be opened.
    bool openFile();
    int seek(long offset, int whence);
    template <class T>
    int readValue(T &value);
    template <class T>
    int writeValue(const T &value);

    String _path;
    String _mode;
    std::FILE *_stream;
};

} // namespace qvl_cppUtil

#endif
