#pragma once
// A fresh folder under the system temporary folder, removed with everything in it when
// the object goes away. One per test keeps tests independent of each other and of runs.
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }

    // Writes `contents` to a file below the folder, creating the folders on the way.
    std::filesystem::path Write(std::string_view relative, std::string_view contents) const;
    std::string Read(std::string_view relative) const { return ReadFile(_path / relative); }
    // The whole file; empty when it cannot be read.
    static std::string ReadFile(const std::filesystem::path& file);

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
