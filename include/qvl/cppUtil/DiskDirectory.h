// qvl_cppUtil::DiskDirectory: a directory of the local machine and its entries.
#ifndef QVL_CPPUTIL_DISKDIRECTORY_H
#define QVL_CPPUTIL_DISKDIRECTORY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

/// A directory path and the names of its entries, read once.
///
/// Failed operations are reported through the results (false, an empty
/// list); nothing throws apart from the constructor given an empty path and
/// an exhausted allocator. Paths use "/". Nothing is locked: an object serves
/// one thread at a time. A copy has its own path and its own entry list.
class QVL_API DiskDirectory {
public:
    /// Stores `path`, with "/" appended unless it already ends with one; the
    /// entry list starts empty. A null or empty path throws the C string
    /// "String index out of bounds." (as `String::charAt` does).
    explicit DiskDirectory(const char *path);
    DiskDirectory(const DiskDirectory &other);
    DiskDirectory &operator=(const DiskDirectory &other);
    ~DiskDirectory();

    /// The path, ending with "/".
    const String &dirPath() const { return _path; }

    /// True when `path` is not null or empty, its status can be read and it
    /// is a directory.
    static bool doesDirExist(const char *path);
    /// The same test as `doesDirExist`.
    static bool validDir(const char *path);
    /// Changes the working directory of the WHOLE PROCESS to `path`; true
    /// when that was done (false for a null or empty path).
    static bool changeDir(const char *path);
    /// True when `path` is not null or empty and the process may read it.
    static bool isDirReadable(const char *path);
    /// True when `path` is not null or empty and the process may write it.
    static bool isDirWriteable(const char *path);

    /// `isDirReadable` and `isDirWriteable` of this directory.
    bool readAccess() const;
    bool writeAccess() const;
    /// Always true.
    bool executeAccess() const { return true; }
    bool groupWritable() const { return true; }
    bool worldWritable() const { return true; }

    /// The names of the directory's entries, without path, in the order the
    /// system lists them: files, subdirectories, "." and "..". Read on the
    /// first call and kept: entries added later do not appear. A directory
    /// that cannot be read, or was found empty, gives an empty list and is
    /// read again on the next call. The reference stays valid until this
    /// object is assigned or destroyed.
    const StringArray &getFiles();
    /// The number of entries, reading the list first when it is empty.
    unsigned numFiles();

    /// The entries (read through `getFiles`) whose names contain `text`, in
    /// list order; a null or empty `text` gives every entry. Byte-wise
    /// comparison, case counts.
    StringArray filterFiles(const char *text);
    /// The entries whose names begin with `prefix`.
    StringArray filterFilesByPrefix(const char *prefix);
    /// The entries whose names end with `suffix`.
    StringArray filterFilesBySuffix(const char *suffix);

private:
    template <class Keep>
    StringArray filter(const char *text, Keep keep);

    String _path;
    StringArray _entries;
};

} // namespace qvl_cppUtil

#endif
