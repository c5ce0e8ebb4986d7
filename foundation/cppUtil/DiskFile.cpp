/*
 * Wraps a path and an fopen mode with a stdio stream that is opened on demand. Every read, write,
 * seek and position call first runs openFile, which opens once and then reuses _stream until
 * closeFile or destruction. Line reads copy fgets's limits byte by byte into a growing string.
 * Binary values are raw in-memory copies, and longs travel as 32 bits. Copies take only the path
 * and mode, so each copy opens its own stream.
 */
#include <qvl/cppUtil/DiskFile.h>

#include "foundation/cppUtil/PathArgument.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qvl_cppUtil {

namespace {

// Reads as fgets(buffer, size, stream) would: up to `size` - 1 bytes,
// stopping after a line feed. False at the end of the file (nothing read).
// The text grows with what is read, so a large `size` costs nothing.
bool readPiece(std::FILE *stream, int size, std::string &text)
{
    text.clear();
    // Callers pass a size of at least 2. Size 5 on "abcdefg\n" yields "abcd" and then "efg\n",
    // each piece ending at the limit or after a line feed.
    const std::size_t limit = static_cast<std::size_t>(size) - 1;
    while (text.size() < limit) {
        const int c = std::getc(stream);
        if (c == EOF)
            break;
        text += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // The text is empty only when nothing could be read, whether at end of file or after a read
    // error.
    return !text.empty();
}

// Line feeds off both ends; the text stops at an embedded NUL, as the
// runtime's line reader leaves it.
String trimmed(const std::string &piece)
{
    String line(piece.c_str());
    line.trim("\n");
    return line;
}

} // namespace

DiskFile::DiskFile(const char *path, const char *mode) : _path(path), _mode(mode), _stream(nullptr) {}

// The stream is not shared, so two objects never fclose the same FILE.
DiskFile::DiskFile(const DiskFile &other) : _path(other._path), _mode(other._mode), _stream(nullptr) {}

DiskFile &DiskFile::operator=(const DiskFile &other)
{
    if (this != &other) {
        // Path and mode are copied before anything changes, so a throwing copy leaves this object
        // as it was.
        String path(other._path);
        String mode(other._mode);
        // A stream left open on the old path would take reads and writes
        // meant for the new one.
        closeFile();
        _path = path;
        _mode = mode;
    }
    return *this;
}

DiskFile::~DiskFile()
{
    closeFile();
}

bool DiskFile::doesFileExist(const char *path)
{
    struct stat status;
    return given(path) && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool DiskFile::validFile(const char *path)
{
    return doesFileExist(path);
}

bool DiskFile::isFileReadable(const char *path)
{
    return given(path) && access(path, R_OK) == 0;
}

bool DiskFile::isFileWriteable(const char *path)
{
    return given(path) && access(path, W_OK) == 0;
}

bool DiskFile::readAccess() const
{
    return isFileReadable(_path);
}

bool DiskFile::writeAccess() const
{
    return isFileWriteable(_path);
}

bool DiskFile::openFile()
{
    // An empty mode never opens anything. A failed open leaves _stream null, so the next call
    // tries again.
    if (_stream == nullptr && _mode.length() != 0) {
        // "e": close-on-exec, so started programs do not inherit the file.
        String mode(_mode);
        mode += 'e';
        _stream = std::fopen(_path, mode);
    }
    return _stream != nullptr;
}

void DiskFile::closeFile()
{
    if (_stream != nullptr) {
        std::fclose(_stream);
        _stream = nullptr;
    }
}

String DiskFile::readLine(int size)
{
    // An empty result also stands for end of file, a failed open or a size below 2.
    if (!openFile() || size < 2)
        return String();
    std::string piece;
    readPiece(_stream, size, piece);
    return trimmed(piece);
}

StringArray DiskFile::readLines(int size)
{
    StringArray lines;
    // The runtime's reader given room for no byte would never reach the end.
    if (!openFile() || size < 2)
        return lines;
    std::vector<String> read;
    std::string piece;
    // A line longer than size - 1 bytes comes back as several entries.
    while (readPiece(_stream, size, piece))
        read.push_back(trimmed(piece));
    StringArray result(static_cast<unsigned>(read.size()));
    for (unsigned i = 0; i < result.size(); ++i)
        result[i] = read[i];
    return result;
}

bool DiskFile::writeLine(const char *text)
{
    // A text that is not given counts as written without opening the file.
    if (!given(text))
        return true;
    return openFile() && std::fputs(text, _stream) >= 0;
}

bool DiskFile::writeLines(const StringArray &lines)
{
    bool written = true;
    // writeLine comes first so that every line is still attempted after a failure; the result is
    // false if any line failed.
    for (unsigned i = 0; i < lines.size(); ++i)
        written = writeLine(lines[i]) && written;
    return written;
}

template <class T>
int DiskFile::readValue(T &value)
{
    if (!openFile())
        return 0;
    // Reading into a temporary leaves the caller's value unchanged after a short read.
    T read;
    if (std::fread(&read, sizeof read, 1, _stream) != 1)
        return 0;
    value = read;
    return 1;
}

template <class T>
int DiskFile::writeValue(const T &value)
{
    if (!openFile())
        return 0;
    return std::fwrite(&value, sizeof value, 1, _stream) == 1 ? 1 : 0;
}

int DiskFile::readShort(short &value)
{
    return readValue(value);
}
int DiskFile::readInt(int &value)
{
    return readValue(value);
}
int DiskFile::readFloat(float &value)
{
    return readValue(value);
}
int DiskFile::readDouble(double &value)
{
    return readValue(value);
}
int DiskFile::readChar(char &value)
{
    return readValue(value);
}

int DiskFile::readLong(long &value)
{
    // Always 4 bytes, whatever long's width; the value is sign-extended into long.
    std::int32_t read = 0;
    if (readValue(read) != 1)
        return 0;
    value = read;
    return 1;
}

int DiskFile::writeShort(short value)
{
    return writeValue(value);
}
int DiskFile::writeInt(int value)
{
    return writeValue(value);
}
int DiskFile::writeFloat(float value)
{
    return writeValue(value);
}
int DiskFile::writeDouble(double value)
{
    return writeValue(value);
}
int DiskFile::writeChar(char value)
{
    return writeValue(value);
}

int DiskFile::writeLong(long value)
{
    // Values outside 32 bits are refused with 0 rather than cut, so whatever is written reads back
    // unchanged through readLong.
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return writeValue(static_cast<std::int32_t>(value));
}

int DiskFile::readChars(int count, char *buffer)
{
    if (buffer == nullptr || count < 1 || !openFile())
        return 0;
    // The count of bytes actually read, which can be less than count near the end of the file.
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), _stream));
}

int DiskFile::writeChars(int count, const char *buffer)
{
    if (buffer == nullptr || count < 1 || !openFile())
        return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), _stream));
}

int DiskFile::seek(long offset, int whence)
{
    if (!openFile())
        return -1;
    // The result is 0 on success, 1 when fseeko fails and -1 when the file cannot be opened.
    return fseeko(_stream, static_cast<off_t>(offset), whence) == 0 ? 0 : 1;
}

int DiskFile::resetToBeginning()
{
    return seek(0, SEEK_SET);
}
int DiskFile::resetToEnd()
{
    return seek(0, SEEK_END);
}
int DiskFile::resetBeginningOffset(long offset)
{
    return seek(offset, SEEK_SET);
}
int DiskFile::resetEndOffset(long offset)
{
    return seek(offset, SEEK_END);
}
int DiskFile::resetCurrentOffset(long offset)
{
    return seek(offset, SEEK_CUR);
}

long DiskFile::getFilePosition()
{
    if (!openFile())
        return -1;
    return static_cast<long>(ftello(_stream));
}

long DiskFile::lastModified() const
{
    struct stat status;
    // A missing path or failed stat returns 0, the same value as a timestamp at the epoch.
    if (!given(_path) || stat(_path, &status) != 0)
        return 0;
    return static_cast<long>(status.st_mtime);
}

long DiskFile::lastAccessed() const
{
    struct stat status;
    if (!given(_path) || stat(_path, &status) != 0)
        return 0;
    return static_cast<long>(status.st_atime);
}

String DiskFile::owner() const
{
    return String();
}

} // namespace qvl_cppUtil
