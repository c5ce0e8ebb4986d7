/*
 * Wraps a directory path, always stored with a trailing slash, and answers existence and access
 * questions through stat, chdir and DiskFile's access checks. getFiles reads the directory once
 * with opendir and readdir and caches every name that readdir returns in _entries. numFiles and
 * the filters then reuse that cache, so entries created on disk afterwards are not seen. The three
 * filters share one template that keeps matching names in directory order, and returns every entry
 * when the text is not given.
 */
#include <qvl/cppUtil/DiskDirectory.h>

#include <qvl/cppUtil/DiskFile.h>

#include "foundation/cppUtil/PathArgument.h"

#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvl_cppUtil {

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

} // namespace

DiskDirectory::DiskDirectory(const char *path) : _path(path)
{
    // Looking at the last character of an empty path throws, as the string
    // does for any index outside its text.
    if (_path.charAt(_path.length() - 1) != '/')
        _path += '/';
}

DiskDirectory::DiskDirectory(const DiskDirectory &other) = default;

// The entries are copied before anything is assigned, so a throwing copy leaves _entries as they
// were.
DiskDirectory &DiskDirectory::operator=(const DiskDirectory &other)
{
    if (this != &other) {
        StringArray entries(other._entries);
        _path = other._path;
        _entries = std::move(entries);
    }
    return *this;
}

DiskDirectory::~DiskDirectory() = default;

bool DiskDirectory::doesDirExist(const char *path)
{
    struct stat status;
    return given(path) && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool DiskDirectory::validDir(const char *path)
{
    return doesDirExist(path);
}

bool DiskDirectory::changeDir(const char *path)
{
    return given(path) && chdir(path) == 0;
}

bool DiskDirectory::isDirReadable(const char *path)
{
    return DiskFile::isFileReadable(path);
}

bool DiskDirectory::isDirWriteable(const char *path)
{
    return DiskFile::isFileWriteable(path);
}

bool DiskDirectory::readAccess() const
{
    return isDirReadable(_path);
}

bool DiskDirectory::writeAccess() const
{
    return isDirWriteable(_path);
}

const StringArray &DiskDirectory::getFiles()
{
    // Only a non-empty cache is reused, so a directory that failed to open is opened again on the
    // next call.
    if (_entries.size() != 0)
        return _entries;
    // DirCloser closes the handle on every way out of this method, including an exception thrown
    // while names are collected.
    std::unique_ptr<DIR, DirCloser> dir(opendir(_path));
    if (!dir)
        return _entries;
    std::vector<String> names;
    while (const dirent *entry = readdir(dir.get()))
        names.emplace_back(entry->d_name);
    // The count is known only after readdir returns null, and StringArray is sized once, so the
    // names are gathered in a vector first.
    StringArray entries(static_cast<unsigned>(names.size()));
    for (unsigned i = 0; i < entries.size(); ++i)
        entries[i] = names[i];
    _entries = std::move(entries);
    return _entries;
}

unsigned DiskDirectory::numFiles()
{
    return getFiles().size();
}

template <class Keep>
StringArray DiskDirectory::filter(const char *text, Keep keep)
{
    const StringArray &all = getFiles();
    // A text that is not given filters nothing, and the whole cached list comes back as a copy.
    if (!given(text))
        return all;
    const std::size_t textLength = std::strlen(text);
    std::vector<unsigned> kept;
    for (unsigned i = 0; i < all.size(); ++i)
        if (keep(all[i].value(), all[i].length(), text, textLength))
            kept.push_back(i);
    StringArray result(static_cast<unsigned>(kept.size()));
    for (unsigned i = 0; i < result.size(); ++i)
        result[i] = all[kept[i]];
    return result;
}

StringArray DiskDirectory::filterFiles(const char *text)
{
    return filter(text, [](const char *name, std::size_t, const char *t, std::size_t) {
        return std::strstr(name, t) != nullptr;
    });
}

StringArray DiskDirectory::filterFilesByPrefix(const char *prefix)
{
    return filter(prefix, [](const char *name, std::size_t length, const char *p, std::size_t pLength) {
        // The length check keeps memcmp inside the name; a prefix longer than the name never
        // matches.
        return length >= pLength && std::memcmp(name, p, pLength) == 0;
    });
}

StringArray DiskDirectory::filterFilesBySuffix(const char *suffix)
{
    return filter(suffix, [](const char *name, std::size_t length, const char *s, std::size_t sLength) {
        // The comparison starts at the name's tail. For example, suffix ".txt" against "a.txt"
        // gives length 5 and sLength 4, so it compares from offset 1.
        return length >= sLength && std::memcmp(name + (length - sLength), s, sLength) == 0;
    });
}

} // namespace qvl_cppUtil
