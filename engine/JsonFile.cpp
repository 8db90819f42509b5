/*
 * Parses only after an Ok read, so callers can tell a failed read from text that is not JSON.
 */
#include "engine/JsonFile.h"

namespace engine {

JsonFileRead ReadJsonFile(const std::filesystem::path& path) {
    JsonFileRead file;
    file.result = AtomicFile::Read(path, file.text);
    if (file.result == AtomicFile::ReadResult::Ok)
        file.document = ParseJson(file.text);
    else
        file.text.clear();
    return file;
}

}  // namespace engine
