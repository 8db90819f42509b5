/*
 * Finds, reads and caches files below one content root. A requested path passes the lexical
 * checks, then Resolve follows symlinks and confirms the result is still inside the root, and only
 * that resolved path is opened. Texts and textures are cached under the path as requested; sprites
 * and materials are built anew from them on each call. One mutex guards the root and both caches,
 * so a function that holds it must not call another public loader.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>

#include "engine/AtomicFile.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RunReset.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Tried in order, so a file with exactly the requested name comes first.
constexpr std::string_view TextExtensions[] = {"", ".txt", ".json", ".csv", ".bytes"};
// The bare name comes last here: "Icon" finds Icon.png before a file called just Icon.
constexpr std::string_view ImageExtensions[] = {".png", ".jpg", ".jpeg", ""};

struct State {
    std::mutex mutex;
    fs::path root;
    // Keyed by the requested path, not the file: "Note" and "Note.txt" may give two assets for one
    // file. Paths that found nothing are not kept, so a file added later is seen.
    std::map<std::string, std::shared_ptr<TextAsset>, std::less<>> cache;
    // A failed decode is kept as nullptr, so its error line is written once.
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
};

State& S() {
    static State state;
    return state;
}

// weakly_canonical keeps a trailing separator as an empty last element; drop it so
// component-wise comparison sees "/a/b/" and "/a/b" alike.
fs::path Canonical(const fs::path& path, std::error_code& ec) {
    fs::path result = fs::weakly_canonical(path, ec);
    // The root directory itself has no file name either and must stay as it is.
    if (!ec && !result.has_filename() && result.has_parent_path() && result != result.root_path())
        result = result.parent_path();
    return result;
}

// Both paths must be canonical. Whole components are compared: "/a/b" contains "/a/b/c" and
// itself, but not "/a/bc".
bool IsInside(const fs::path& root, const fs::path& path) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

void Refuse(std::string_view path, std::string_view why) {
    Debug::LogError("Resources: refused path \"" + std::string(path) + "\" (" + std::string(why) + ")");
}

// The lexical checks, before touching the file system.
bool IsAcceptable(std::string_view path) {
    // File system calls end a name at the NUL, so the file opened would not be the one checked.
    // The log gets a placeholder instead of the raw bytes.
    if (path.find('\0') != std::string_view::npos) {
        Refuse("<contains NUL>", "NUL byte");
        return false;
    }
    // Joining an absolute path with operator/ discards the root on the left.
    if (!path.empty() && path.front() == '/') {
        Refuse(path, "absolute");
        return false;
    }
    for (const auto& part : fs::path(path)) {
        // Compares whole components: "a..b" passes, while "Folder/../x" is refused although it
        // would end inside the root.
        if (part == "..") {
            Refuse(path, "leaves the content folder");
            return false;
        }
    }
    return true;
}

// Where `path` (plus `extension`) lands once symlinks are resolved; nullopt, logged, when
// that is outside the root.
std::optional<fs::path> Resolve(const fs::path& root, std::string_view path, std::string_view extension) {
    std::error_code ec;
    fs::path canonicalRoot = Canonical(root, ec);
    if (ec) {
        Debug::LogError("Resources: content root " + root.string() + ": " + ec.message());
        return std::nullopt;
    }
    fs::path target = root / fs::path(path);
    // Appends to the last component, so "Data/v1.2" becomes "Data/v1.2.json"; replace_extension
    // would cut off the ".2".
    target += extension;
    // A target that does not exist is no error here: weakly_canonical resolves the part that
    // exists, and the caller tests for the file.
    fs::path resolved = Canonical(target, ec);
    if (ec) {
        Debug::LogError("Resources: " + target.string() + ": " + ec.message());
        return std::nullopt;
    }
    if (!IsInside(canonicalRoot, resolved)) {
        Refuse(path, "resolves outside the content folder");
        return std::nullopt;
    }
    return resolved;
}

// Refused is kept apart from Missing so that a caller stops there instead of trying the path again
// in another way, which would log the refusal twice.
enum class Found { File, Missing, Refused };

// Tries the exact name, then each extension; the first regular file wins.
Found FindFile(const fs::path& root, std::string_view path, fs::path& file,
               std::span<const std::string_view> extensions = TextExtensions) {
    if (!IsAcceptable(path)) return Found::Refused;
    // No name to put an extension on: "" or "Folder/" would otherwise find "Folder/.txt".
    if (root.empty() || path.empty() || path.back() == '/') return Found::Missing;
    for (auto extension : extensions) {
        auto resolved = Resolve(root, path, extension);
        // One refused candidate ends the search; later extensions are not tried.
        if (!resolved) return Found::Refused;
        std::error_code ec;
        if (fs::is_regular_file(*resolved, ec)) {
            file = *resolved;
            return Found::File;
        }
    }
    return Found::Missing;
}

std::string LastComponent(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Cached entries belong to the old root and must go with it, as their keys do not name the root.
// Assets already handed out live on through their shared pointers.
void Resources::SetContentRoot(const fs::path& root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.root = root;
    s.cache.clear();
    s.textures.clear();
}

fs::path Resources::ContentRoot() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.root;
}

// The lock is held while reading, so two threads asking for the same path share one asset. A
// failed read is not cached and is tried again on the next call.
std::shared_ptr<TextAsset> Resources::LoadText(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    fs::path file;
    if (FindFile(s.root, path, file) != Found::File) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (!in || !AtomicFile::ReadStream(in, text)) {
        Debug::LogError("Resources: could not read " + file.string());
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>(TextAsset{LastComponent(path), std::move(text)});
    s.cache.emplace(std::string(path), asset);
    return asset;
}

// True for a text file or a folder. An image is found only by its full name, "Icon.png";
// ImageExists tries the image extensions.
bool Resources::Exists(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    fs::path file;
    switch (FindFile(s.root, path, file)) {
        case Found::File:
            return true;
        case Found::Refused:
            return false;
        // "Folder/" and "" arrive here too, as FindFile takes neither for a file; "" then stands
        // for the root itself.
        case Found::Missing:
            break;
    }
    // Without a root the path would be resolved against the working directory.
    if (s.root.empty()) return false;
    auto folder = Resolve(s.root, path, "");
    std::error_code ec;
    return folder && fs::is_directory(*folder, ec);
}

std::vector<std::string> Resources::ListFolder(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.root.empty() || !IsAcceptable(path)) return {};
    auto folder = Resolve(s.root, path, "");
    if (!folder) return {};
    std::error_code ec;
    fs::path canonicalRoot = Canonical(s.root, ec);
    // Sorts the names and merges those that differ only in extension: "a.txt" and "a.json" are
    // listed once, as "a".
    std::set<std::string> names;
    // The error_code forms do not throw; an error midway ends the loop and the names found so far
    // are returned.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::string name = entry.filename().string();
        std::error_code entryEc;
        if (name.empty() || name.front() == '.' || !fs::is_regular_file(entry, entryEc)) continue;
        // A symlink escaping the root is not listed: LoadText would refuse it.
        fs::path resolved = Canonical(entry, entryEc);
        if (entryEc || !IsInside(canonicalRoot, resolved)) continue;
        // Only the last extension goes: "Hero.sheet.json" is listed as "Hero.sheet", a name
        // LoadText can find.
        names.insert(entry.stem().string());
    }
    return {names.begin(), names.end()};
}

// Empties both caches, whether or not an asset is still held elsewhere. A holder keeps its copy,
// while the next load reads the file again and makes a second one. Images that failed before get
// another try.
void Resources::UnloadUnusedAssets() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.textures.clear();
}

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // A hit may be nullptr, the mark of an earlier failure.
    if (auto it = s.textures.find(path); it != s.textures.end()) return it->second;
    fs::path file;
    if (FindFile(s.root, path, file, ImageExtensions) != Found::File) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    std::string error;
    std::shared_ptr<Texture2D> texture;
    if (!in || !AtomicFile::ReadStream(in, bytes))
        error = "could not read the file";
    else
        texture = Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                    &error);
    if (texture)
        texture->name = LastComponent(path);
    else
        Debug::LogError("Resources: the image " + file.string() + " is unusable (" + error + ")");
    // Stored even when null, for a failed read as well as a failed decode; only a path that found
    // no file is searched for again.
    s.textures.emplace(std::string(path), texture);
    return texture;
}

// Takes no lock itself: LoadTexture locks the mutex, which is not recursive. Each call makes a new
// sprite over the shared texture, covering all of it, with the pivot in the centre.
std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path, float pixelsPerUnit) {
    auto texture = LoadTexture(path);
    if (!texture) return nullptr;
    return Sprite::Create(texture,
                          {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                          {0.5f, 0.5f}, pixelsPerUnit);
}

// nullopt means no usable texture; an empty list means the texture loaded but no sheet or no valid
// rectangle was found.
std::optional<std::vector<std::shared_ptr<Sprite>>> Resources::LoadAllSprites(std::string_view path,
                                                                              float pixelsPerUnit) {
    auto texture = LoadTexture(path);
    if (!texture) return std::nullopt;
    std::vector<std::shared_ptr<Sprite>> sprites;
    // The text extensions still apply: "Units/Hero" looks for "Units/Hero.sheet", then
    // "Units/Hero.sheet.txt", "Units/Hero.sheet.json" and so on.
    auto sheet = LoadText(std::string(path) + ".sheet");
    if (!sheet) return sprites;
    auto data = ParseJson(sheet->text);
    // Points into `data`, which must outlive the loop below.
    const Json* list = nullptr;
    if (data && data->is_object()) {
        auto found = data->find("sprites");
        if (found != data->end() && found->is_array()) list = &*found;
    }
    if (!list) {
        Debug::LogWarning("Resources: the sheet of " + std::string(path) + " lists no sprites");
        return sprites;
    }
    for (const Json& item : *list) {
        // Gives nullopt for an item that is no object, so such an entry is left out with a warning
        // like one lacking a number, and the rest of the sheet still loads.
        auto number = [&](const char* key) -> std::optional<float> {
            if (!item.is_object()) return std::nullopt;
            auto v = item.find(key);
            if (v == item.end() || !v->is_number()) return std::nullopt;
            return v->get<float>();
        };
        auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
        std::shared_ptr<Sprite> sprite;
        if (x && y && w && h) sprite = Sprite::Create(texture, {*x, *y, *w, *h}, {0.5f, 0.5f}, pixelsPerUnit);
        if (!sprite) {
            Debug::LogWarning("Resources: a rectangle of the sheet " + std::string(path) + " is left out");
            continue;
        }
        auto name = item.find("name");
        sprite->name = name != item.end() && name->is_string() ? name->get<std::string>() : std::string();
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

// Looks for the file only; an image that cannot be decoded still counts as existing.
bool Resources::ImageExists(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    fs::path file;
    return FindFile(s.root, path, file, ImageExtensions) == Found::File;
}

void Resources::ResetForTests() {
    SetContentRoot({});
}

}  // namespace engine

namespace engine {

// Only the text is cached: each call parses it again and returns a new material, so changing one
// leaves the others alone.
std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return nullptr;
    auto description = ParseJson(text->text);
    if (!description || !description->is_object()) {
        Debug::LogError("The material \"" + std::string(path) + "\" is not a JSON object");
        return nullptr;
    }
    // Stays null when the description names no shader; the material is made all the same.
    std::shared_ptr<Shader> shader;
    if (auto it = description->find("shader"); it != description->end() && it->is_string())
        shader = Shader::Find(it->get<std::string>());
    auto material = std::make_shared<Material>(shader);
    material->name =
        std::string(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    if (auto it = description->find("floats"); it != description->end() && it->is_object())
        for (const auto& [key, value] : it->items())
            if (value.is_number()) material->SetFloat(key, value.get<float>());
    // An array of any other length is ignored and the material keeps its initial colour. A
    // component that is no number becomes 1: [0.2, 0, "x", 0.5] gives 0.2, 0, 1, 0.5.
    if (auto it = description->find("color"); it != description->end() && it->is_array() && it->size() == 4) {
        float c[4];
        for (size_t i = 0; i < 4; ++i) c[i] = (*it)[i].is_number() ? (*it)[i].get<float>() : 1.0f;
        material->color = {c[0], c[1], c[2], c[3]};
    }
    return material;
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Resources", engine::ResetStage::Engine,
                                &engine::Resources::ResetForTests);
}  // namespace
