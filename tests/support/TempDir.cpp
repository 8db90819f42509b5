/*
 * Creates a uniquely named folder, writes and reads files below it, and deletes the tree at the
 * end. The constructor either leaves an existing folder in the path or throws, so the other
 * methods need no check.
 */
#include "TempDir.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testsupport {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() /
                             ("quendal-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        // False means the name is taken, and another is drawn; other errors throw.
        if (fs::create_directory(candidate)) {
            // Canonical, so paths compare equal to what the code under test resolves.
            _path = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("no free temporary folder name");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code form reports a failure without throwing, which a destructor must not do.
    fs::remove_all(_path, ec);
}

fs::path TempDir::Write(std::string_view relative, std::string_view contents) const {
    fs::path file = _path / relative;
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the contents are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

std::string TempDir::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testsupport
