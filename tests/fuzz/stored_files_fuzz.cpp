// The stored preferences and credential files as found on disk, whatever is in them: what loads
// must survive a save and a reload unchanged. The first byte picks the file.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "engine/Json.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProtectedStorage.h"

namespace {

// Binary mode keeps the input's bytes as they are, and the stream closes on return, so the store
// that loads the file next finds it complete.
void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Every key the file names, as the preferences read it.
std::string PrefsView(const engine::Json& document) {
    std::string out;
    for (const char* section : {"ints", "floats", "strings"}) {
        auto it = document.find(section);
        // A section that is missing or not an object adds nothing, as the input can have any
        // shape.
        if (it == document.end() || !it->is_object()) continue;
        for (const auto& [key, value] : it->items()) {
            (void)value;
            // Each key is read as all three types, whatever section names it, so a change of type
            // shows as well. The fallback -7 stands for no value of that type, and the float goes
            // in as bits so that a NaN compares equal to itself.
            out += key + '=' + std::to_string(engine::PlayerPrefs::GetInt(key, -7)) + ',' +
                   std::to_string(std::bit_cast<uint32_t>(engine::PlayerPrefs::GetFloat(key, -7))) + ',' +
                   engine::PlayerPrefs::GetString(key, "-7") + '\n';
        }
    }
    return out;
}

void Prefs(const std::filesystem::path& folder, std::string_view text) {
    WriteFile(folder / engine::PlayerPrefs::FileName, text);
    engine::PlayerPrefs::SetDataFolder(folder);
    // This parse only supplies the key names; the values in the view come from the preferences.
    const auto document = engine::ParseJson(text);
    // Taken before the first change, so it shows what was loaded from the file.
    const std::string before = document && document->is_object() ? PrefsView(*document) : std::string();
    engine::PlayerPrefs::SetInt("fuzz.touched", 1);
    if (!engine::PlayerPrefs::Save()) return;
    engine::PlayerPrefs::ReloadForTests();
    if (engine::PlayerPrefs::GetInt("fuzz.touched") != 1) fuzzsupport::Fail("a saved preference was lost");
    engine::PlayerPrefs::DeleteKey("fuzz.touched");
    // Uses the key names of the same document again, so both views cover the same keys in the same
    // order.
    if (document && document->is_object() && PrefsView(*document) != before)
        fuzzsupport::Fail("preferences changed across a save and a reload");
}

std::map<std::string, std::string> Credentials() {
    std::map<std::string, std::string> all;
    // A key that is listed but gives no value stays in the map as "?", so losing the key later
    // still shows.
    for (const auto& key : engine::ProtectedStorage::Keys())
        all[key] = engine::ProtectedStorage::Get(key).value_or("?");
    return all;
}

void Protected(const std::filesystem::path& folder, std::string_view text) {
    WriteFile(folder / engine::ProtectedStorage::FileName, text);
    engine::ProtectedStorage::SetDataFolder(folder);
    auto before = Credentials();
    if (!engine::ProtectedStorage::Set("fuzz.touched", "1")) return;
    // The snapshot gets the same change as the store, replacing a value the file may have had
    // under that key.
    before["fuzz.touched"] = "1";
    // Setting the same folder again is the reload whose result is compared.
    engine::ProtectedStorage::SetDataFolder(folder);
    if (Credentials() != before) fuzzsupport::Fail("credentials changed across a save and a reload");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzzsupport::QuietLog(), true);
    (void)quiet;
    if (size == 0) return 0;
    const auto folder = fuzzsupport::ScratchFolder() / "data";
    std::error_code ignored;
    // Clears what the previous input left, so that a run depends on its own bytes alone. The error
    // code keeps a failure here from throwing.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::string_view text = fuzzsupport::Text(data + 1, size - 1);
    // Only the lowest bit counts: 0 and 2 pick the preferences, 1 and 3 the credentials.
    if (data[0] % 2 == 0)
        Prefs(folder, text);
    else
        Protected(folder, text);
    // Both stores are reset whichever was used, also after an early return above, so nothing is
    // carried into the next input.
    engine::PlayerPrefs::ResetForTests();
    engine::ProtectedStorage::ResetForTests();
    return 0;
}
