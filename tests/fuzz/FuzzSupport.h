#pragma once
// What the fuzz targets share: a quiet log, a scratch folder of the process, and a fresh engine
// and game for each input (the run-state resets of the test suites).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Silences the engine's log for the whole process (a fuzzer runs millions of inputs).
void QuietLog();

// An empty folder of this process, made on first use and removed at exit.
const std::filesystem::path& ScratchFolder();

// A fuzzer found a value that breaks a property: report it as a crash, with what was compared.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzzsupport
