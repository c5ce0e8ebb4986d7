// A fresh directory under the test temp dir, removed with everything in it
// when the object goes.
#ifndef QVL_TESTS_SUPPORT_TEMPDIRECTORY_H
#define QVL_TESTS_SUPPORT_TEMPDIRECTORY_H

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace qvl_test {

class TempDirectory {
public:
    TempDirectory()
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "qvl_system_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        _path = pattern;
    }
    TempDirectory(const TempDirectory &) = delete;
    TempDirectory &operator=(const TempDirectory &) = delete;
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(_path, ignored);
    }

    const std::filesystem::path &path() const { return _path; }
    /// The path of `name` inside the directory.
    std::string operator/(const std::string &name) const { return (_path / name).string(); }

    /// Writes `bytes` to the file `name`, replacing it.
    void write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(_path / name, std::ios::binary) << bytes;
    }
    /// The bytes of the file `name`.
    std::string read(const std::string &name) const
    {
        std::ifstream in(_path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path _path;
};

} // namespace qvl_test

#endif
