#pragma once
// The content folder and loading from it. Paths are relative to the content root, use '/'
// and usually leave out the extension: "Localization/fr" finds the exact name first, then
// "fr.txt", "fr.json", "fr.csv", "fr.bytes". A path never leaves the content folder:
// absolute paths, ".." components, NUL bytes and symlinks that resolve outside the root
// are refused with an error line (missing files are not errors). Loaded text assets are
// cached by path until UnloadUnusedAssets or a new root.
// Images ("BG/harbour" finds "BG/harbour.png", ".jpg" or ".jpeg") decode once and are cached
// the same way; a file that does not decode, or is larger than Texture2D::MaxSize, gives one
// error line naming it (once, until the cache is dropped) and no texture.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

namespace engine {

class Resources {
public:
    static void SetContentRoot(const std::filesystem::path& root);
    // Tests: no content root and an empty cache, as at start-up.
    static void ResetForTests();
    static std::filesystem::path ContentRoot();

    // nullptr when absent or refused.
    static std::shared_ptr<TextAsset> LoadText(std::string_view path);
    // nullptr when absent, refused or not a readable image.
    static std::shared_ptr<Texture2D> LoadTexture(std::string_view path);
    // The whole texture as a sprite: pivot at the centre, 100 pixels a unit, named after the
    // file. Each call makes a new sprite over the one cached texture.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 100);
    // A material described by a JSON text asset: {"shader": name, "floats": {property: value},
    // "color": [r, g, b, a]}. Each call makes a new copy, so users never share one by accident;
    // an unknown shader name draws with the default sprite shader. nullptr when absent or not
    // such an object.
    static std::shared_ptr<Material> LoadMaterial(std::string_view path);
    // A sprite sheet: the image at `path` cut into the named rectangles listed in the text asset
    // "<path>.sheet", a JSON object {"sprites": [{"name", "x", "y", "width", "height"}, ...]}
    // in pixels from the image's lower left, in the listed order. None when the image is absent
    // or unreadable; an empty list when no rectangles are listed. A rectangle is clamped to the
    // image; one left empty, or whose numbers do not read, is left out with a warning.
    static std::optional<std::vector<std::shared_ptr<Sprite>>> LoadAllSprites(std::string_view path,
                                                                              float pixelsPerUnit = 100);
    // An image file exists there (readable or not).
    static bool ImageExists(std::string_view path);
    // A loadable file (as LoadText finds it) or a folder.
    static bool Exists(std::string_view path);
    // Names without extension of the files in a content folder, sorted, each once;
    // hidden files and entries resolving outside the root are left out.
    static std::vector<std::string> ListFolder(std::string_view path);

    // Drops the cache; assets still held elsewhere stay valid.
    static void UnloadUnusedAssets();
};

}  // namespace engine
