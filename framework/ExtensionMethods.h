#pragma once
// Shared helpers: text (diacritics, key-and-text tables, name initials), scroll positions, the
// clipboard, an angle and the position shake. Texts are UTF-8; Unicode work goes through ICU.
// Lengths and cuts count UTF-16 units and never split a surrogate pair.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ScrollRect.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"

class ExtensionMethods {
public:
    using LocalizationDictionary = std::unordered_map<std::string, std::string>;

    // Empty or white-space text comes back unchanged; otherwise NFD, non-spacing marks dropped, NFC.
    static std::string RemoveDiacritics(const std::string& text);
    // Replaces every occurrence of `from` in `text`, left to right, never inside what was put in.
    static void Replace(std::string& text, std::string_view from, const std::string& to);

    // The lines of the text (ends: "\n", "\r\n", "\r"; not kept), each literal backslash-n made a
    // line break. A leading UTF-8 byte-order mark marks the file's encoding, not its first line,
    // and is left out. The one reader of the game's line-by-line texts.
    static std::vector<std::string> TextAssetToList(std::string_view text);
    static std::vector<std::string> TextAssetToList(const engine::TextAsset& asset);
    static std::vector<std::string> TextAssetToList(const std::shared_ptr<engine::TextAsset>& asset);

    // Key-and-text table: each line split at its first ";" (nothing trimmed, later ";" kept in the
    // text); lines without ";" or with an empty key are skipped. A key met twice fails the whole
    // table: no value, and `duplicateKey` (when given) receives the key.
    static std::optional<LocalizationDictionary> ToLocalizationDictionary(
        const engine::TextAsset& asset, std::string* duplicateKey = nullptr);
    static std::optional<LocalizationDictionary> ToLocalizationDictionary(
        const std::shared_ptr<engine::TextAsset>& asset, std::string* duplicateKey = nullptr);

    // Up to two upper-case initials: "Mary Ann Smith" gives "MS", "jean-marc pascal jr." gives "JP".
    static std::string ExtractInitialsFromName(const std::string& name);

    // The normalized scroll position (0..1) that brings a child of a scroll view's content into
    // view, from the content's and the child's positions in the scroll view's own local space
    // (pending layout already applied) and the content's size along the axis. Moved 0.1 toward
    // the nearer end, clamped. Content without size gives the start of the axis (top, left).
    static float GetVerticalNormalizedPositionToBringChildIntoView(engine::Vector2 contentPosition,
                                                                   engine::Vector2 childPosition,
                                                                   float contentHeight);
    static float GetHorizontalNormalizedPositionToBringChildIntoView(engine::Vector2 contentPosition,
                                                                     engine::Vector2 childPosition,
                                                                     float contentWidth);
    // The same for `child`, an object anywhere under the content of the scroll view `instance`:
    // the content's pending layout is applied first (the layout groups from the child's parent up
    // to the content place their items, the vertical ones taking the height of what they hold),
    // then the positions are read in the view's own space.
    static float GetVerticalNormalizedPositionToBringChildIntoView(engine::ScrollRect& instance,
                                                                   engine::RectTransform& child);
    static float GetHorizontalNormalizedPositionToBringChildIntoView(engine::ScrollRect& instance,
                                                                     engine::RectTransform& child);

    static void CopyToClipboard(std::string s);

    // A new RGBA texture cut from the source: columns from `left`, rows from `top` counted up
    // from the bottom row (as pixels are stored), the cut clamped to the source. None for an
    // empty cut or no source.
    static std::shared_ptr<engine::Texture2D> CropTexture(const std::shared_ptr<engine::Texture2D>& pSource,
                                                          int left, int top, int width, int height);
    // The world area an orthographic camera sees: centred on it, screen width / height x 2 x
    // size wide, 2 x size high, no depth. An empty box for no camera.
    static engine::Bounds OrthographicBounds(const engine::Camera* camera);

    // Degrees in [0, 360): the z angle of the rotation turning (0, 1, 0) onto `to` - `from`.
    static float Angle360(engine::Vector3 from, engine::Vector3 to);

    // Shakes the transform's local position on the shared routine host, puts it back, then calls
    // back. A transform already shaking is refused at once and that request never calls back.
    static void Shake(engine::Transform* transform, int cycleCount, float intensity, float speed,
                      float decreaseFactor, std::function<void()> callback = {});

    // A position that a shake moves: read and written each frame while `owner` lives (a UI
    // rectangle's anchored 3D position, for one).
    struct ShakePosition {
        engine::Ref<engine::Object> owner;
        std::function<engine::Vector3()> get;
        std::function<void(engine::Vector3)> set;
    };
    // The same shake on any position; shakes of one position may run together.
    static void Shake(ShakePosition target, int cycleCount, float intensity, float speed,
                      float decreaseFactor, std::function<void()> callback = {});

    // Transforms whose shake runs, held by identity (a Ref never matches a later object at the
    // same address). A shake whose routine host was lost stays listed.
    static std::vector<engine::Ref<engine::Transform>> _shakeTrList;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

private:
    static engine::Routine ShakeRoutine(ShakePosition target, bool listed, int cycleCount, float intensity,
                                        float speed, float decreaseFactor, std::function<void()> callback);
};
