#pragma once
// A JSON file of the data folder read whole: what the read found, the text and the document it
// holds. The stores that keep a document there each decide what a missing or damaged file means.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/AtomicFile.h"
#include "engine/Json.h"

namespace engine {

struct JsonFileRead {
    AtomicFile::ReadResult result = AtomicFile::ReadResult::Missing;
    std::string text;              // empty unless the result is Ok
    std::optional<Json> document;  // absent unless the result is Ok and the text is one JSON document
};

// Reads `path` as AtomicFile::Read does (temporaries a killed writer left go first) and parses
// what it read; nothing throws.
JsonFileRead ReadJsonFile(const std::filesystem::path& path);

}  // namespace engine
