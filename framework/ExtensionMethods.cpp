/*
 * Turns text into lines, tables and initials, computes scroll positions, bounds and crops, and
 * shakes positions over many frames. The text helpers report no Unicode failure; they carry on
 * with the text they had. Scroll requests for a live view first run the pending layout, then feed
 * the positions into the same arithmetic as the plain overloads. Shakes of transforms share a
 * list: Shake enters the transform, ShakeRoutine moves it and takes it out again before calling
 * back, and a later Shake sweeps out entries whose transform died on the way.
 */
#include "framework/ExtensionMethods.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/Device.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransformUtility.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "framework/KorvCoroutine.h"

std::vector<engine::Ref<engine::Transform>> ExtensionMethods::_shakeTrList;

namespace {

using engine::Vector3;

// Unicode white space, as the game's "null or white space" test means it.
bool IsWhiteSpaceOnly(const std::string& text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    // Malformed bytes make U8_NEXT yield a negative value, which counts as text. Empty text skips
    // the loop and counts as white space.
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0 || !u_isUWhiteSpace(c)) return false;
    }
    return true;
}

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A compiled pattern shared by every call; null when ICU refuses it (never with these).
std::unique_ptr<icu::RegexPattern> Compile(const char* pattern, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), flags, parseError, status));
    // A null pattern makes ReplaceAll skip its step, so a failure here alters the result but does
    // not stop the caller.
    if (U_FAILURE(status)) return nullptr;
    return compiled;
}

icu::UnicodeString ReplaceAll(const icu::RegexPattern* pattern, const icu::UnicodeString& input,
                              const icu::UnicodeString& replacement) {
    if (!pattern) return input;
    UErrorCode status = U_ZERO_ERROR;
    // The compiled pattern is immutable and can be shared, while a matcher holds the state of one
    // search, so each call makes its own. It refers to `input` without copying it, so `input` must
    // outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) return input;
    icu::UnicodeString out = matcher->replaceAll(replacement, status);
    return U_FAILURE(status) ? input : out;
}

icu::UnicodeString TrimSpaces(const icu::UnicodeString& s) {
    // Strips U+0020 alone, which is enough because runs of other separators are turned into it
    // beforehand.
    int32_t begin = 0, end = s.length();
    while (begin < end && s[begin] == u' ') ++begin;
    while (end > begin && s[end - 1] == u' ') --end;
    return icu::UnicodeString(s, begin, end - begin);
}

// The first `units` UTF-16 units, one fewer when the cut would split a surrogate pair.
icu::UnicodeString Utf16Prefix(const icu::UnicodeString& s, int32_t units) {
    if (s.length() <= units) return s;
    // For "A" followed by an emoji and `units` 2, s[1] leads a pair that s[2] ends, so the cut
    // falls back to 1. The return above ensures that s[units] exists.
    if (units > 0 && U16_IS_LEAD(s[units - 1]) && U16_IS_TRAIL(s[units])) --units;
    return icu::UnicodeString(s, 0, units);
}

float ScrollPosition(float contentCoordinate, float childCoordinate, float contentSize, float start) {
    // Content at 0, a child at -300 and size 1000 give b = 1 - 300 / 1000 = 0.7, moved to 0.8;
    // 0.97 would move to 1.07 and clamp to 1. Exactly 0.5 goes down, to 0.4. Without a size, or
    // with a quotient that is not finite, the answer is `start`.
    if (contentSize == 0) return start;
    float b = 1 - (contentCoordinate - childCoordinate) / contentSize;
    if (!std::isfinite(b)) return start;
    b = b > 0.5f ? b + 0.1f : b - 0.1f;
    return engine::Clamp01(b);
}

std::mt19937& Random() {
    // Seeded once, on first use. Drawing changes the generator without a lock, so calls belong on
    // one thread.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Uniform in [a, b]; defined for any input (no distribution preconditions to break).
float RandomRange(float a, float b) {
    float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(Random());
    return a + (b - a) * u;
}

Vector3 LerpVector(Vector3 a, Vector3 b, float t) {
    t = engine::Clamp01(t);
    return a + (b - a) * t;
}

float Distance(Vector3 a, Vector3 b) {
    Vector3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float RadToDeg = 180.0f / std::numbers::pi_v<float>;

}  // namespace

std::string ExtensionMethods::RemoveDiacritics(const std::string& text) {
    // NFD turns "é" into "e" and a combining acute, and dropping the mark leaves "e". Letters
    // without a decomposition, such as "ø", pass through. A failure in either direction returns
    // the original text, not a half-finished form.
    if (IsWhiteSpaceOnly(text)) return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    }
    // NFD also splits text that loses no mark, such as Hangul syllables, so it has to be composed
    // again.
    icu::UnicodeString recomposed = nfc->normalize(kept, status);
    return U_FAILURE(status) ? text : ToUtf8(recomposed);
}

std::vector<std::string> ExtensionMethods::TextAssetToList(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    size_t pos = 0;
    // A line end that closes the text adds no empty last line: "a\n" gives one line, while
    // "a\n\nb" gives "a", "" and "b".
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string line(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        // Done after the split, so an escaped break stays inside its entry instead of starting a
        // new one.
        engine::ReplaceAll(line, "\\n", "\n");
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        // "\r\n" is stepped over as one end; a step of 1 would leave the "\n" to produce an extra
        // empty line.
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> ExtensionMethods::TextAssetToList(const engine::TextAsset& asset) {
    return TextAssetToList(std::string_view(asset.text));
}

std::vector<std::string> ExtensionMethods::TextAssetToList(const std::shared_ptr<engine::TextAsset>& asset) {
    return asset ? TextAssetToList(*asset) : std::vector<std::string>{};
}

std::optional<ExtensionMethods::LocalizationDictionary> ExtensionMethods::ToLocalizationDictionary(
    const engine::TextAsset& asset, std::string* duplicateKey) {
    LocalizationDictionary table;
    for (std::string& line : TextAssetToList(asset)) {
        size_t cut = line.find(';');
        if (cut == std::string::npos || cut == 0) continue;
        std::string key = line.substr(0, cut);
        // "greeting;Hi; you" becomes key "greeting" with text "Hi; you". On a repeat the first
        // entry stays and `it` points to it, so the key is read from there after `key` has been
        // given away. A repeat with the same text fails too.
        auto [it, added] = table.try_emplace(std::move(key), line.substr(cut + 1));
        if (!added) {
            if (duplicateKey) *duplicateKey = it->first;
            return std::nullopt;
        }
    }
    return table;
}

std::optional<ExtensionMethods::LocalizationDictionary> ExtensionMethods::ToLocalizationDictionary(
    const std::shared_ptr<engine::TextAsset>& asset, std::string* duplicateKey) {
    // No asset is an empty table, not a failure, so a result without a value means a repeated key
    // in both overloads.
    if (!asset) return LocalizationDictionary{};
    return ToLocalizationDictionary(*asset, duplicateKey);
}

std::string ExtensionMethods::ExtractInitialsFromName(const std::string& name) {
    // The order of the steps matters. Dropping punctuation first turns "jean-marc pascal jr." into
    // "jeanmarc pascal jr", so the suffix pattern finds "jr" at the very end and the last pattern
    // takes "j" and "p" from the rest. Tabs are control characters and go here as well, joining
    // the words around them.
    static const auto noise = Compile("[\\p{P}\\p{S}\\p{C}\\p{N}]+", 0);
    static const auto separators = Compile("\\p{Z}+", 0);
    static const auto suffix = Compile("\\s+(?:[JS]R|I{1,3}|I[VX]|VI{0,3})$", UREGEX_CASE_INSENSITIVE);
    // Group 1 is the first letter of the first word and group 2 that of the last, with at most one
    // middle word between them. A single word leaves group 2 empty.
    static const auto initials =
        Compile("^(\\p{L})[^\\s]*(?:\\s+(?:\\p{L}+\\s+(?=\\p{L}))?(?:(\\p{L})\\p{L}*)?)?$", 0);

    icu::UnicodeString s = icu::UnicodeString::fromUTF8(name);
    s = ReplaceAll(noise.get(), s, icu::UnicodeString());
    s = TrimSpaces(ReplaceAll(separators.get(), s, icu::UnicodeString(u" ")));
    s = ReplaceAll(suffix.get(), s, icu::UnicodeString());
    s = ReplaceAll(initials.get(), s, icu::UnicodeString(u"$1$2"));
    // When the initials pattern does not match, the name is still whole here and its start is
    // used: "Ana Maria de Souza", with two middle words, gives "AN".
    s = Utf16Prefix(TrimSpaces(s), 2);

    // Simple (one-to-one) upper-case mapping, culture-free.
    icu::UnicodeString upper;
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        upper.append(u_toupper(c));
    }
    return ToUtf8(upper);
}

float ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(engine::Vector2 contentPosition,
                                                                          engine::Vector2 childPosition,
                                                                          float contentHeight) {
    return ScrollPosition(contentPosition.y, childPosition.y, contentHeight, 1.0f);
}

float ExtensionMethods::GetHorizontalNormalizedPositionToBringChildIntoView(engine::Vector2 contentPosition,
                                                                            engine::Vector2 childPosition,
                                                                            float contentWidth) {
    return ScrollPosition(contentPosition.x, childPosition.x, contentWidth, 0.0f);
}

namespace {
engine::Vector2 PivotPoint(const engine::RectTransform& r) {
    // The pivot is a fraction of the size: x 100, width 200 and pivot 0.5 give 200.
    const engine::Rect px = engine::RectTransformUtility::PixelRect(r);
    return {px.x + px.width * r.pivot.x, px.y + px.height * r.pivot.y};
}

// Items made this frame are placed first, innermost group first, so positions read where they
// will stand. The view's content rectangle, or none when the view has no content or rectangle or
// the child is not under the content.
engine::RectTransform* LaidOutContent(engine::ScrollRect& instance, engine::RectTransform& child) {
    // Both callers dereference the view's own rectangle once this returns a content, so the check
    // for that rectangle has to stay here.
    engine::RectTransform* content = instance.content.get();
    if (!content || !instance.GetComponent<engine::RectTransform>()) return nullptr;
    engine::Transform* top = content->transform();
    engine::Transform* t = child.transform()->parent();
    for (; t; t = t->parent()) {
        if (auto* layout = t->gameObject()->GetComponent<engine::LayoutGroup>()) {
            // Groups passed on the way up stay laid out even if the walk ends without meeting the
            // content.
            layout->LayoutNow();
            // A group grows along its own axis to what its children need.
            if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>()) {
                // Groups of another kind place their items but keep their size.
                if (dynamic_cast<engine::VerticalLayoutGroup*>(layout))
                    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                                    layout->preferredHeight());
                else if (dynamic_cast<engine::HorizontalLayoutGroup*>(layout))
                    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                    layout->preferredWidth());
            }
        }
        // Tested after the layout step, so a group on the content itself is laid out too.
        if (t == top) return content;
    }
    return nullptr;
}
}  // namespace

float ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(engine::ScrollRect& instance,
                                                                          engine::RectTransform& child) {
    // Must come before any position is read, or new items would be measured where they stood
    // before layout.
    engine::RectTransform* content = LaidOutContent(instance, child);
    if (!content) return instance.verticalNormalizedPosition();
    const engine::Vector2 origin = PivotPoint(*instance.GetComponent<engine::RectTransform>());
    return GetVerticalNormalizedPositionToBringChildIntoView(
        PivotPoint(*content) - origin, PivotPoint(child) - origin,
        engine::RectTransformUtility::PixelRect(*content).height);
}

float ExtensionMethods::GetHorizontalNormalizedPositionToBringChildIntoView(engine::ScrollRect& instance,
                                                                            engine::RectTransform& child) {
    engine::RectTransform* content = LaidOutContent(instance, child);
    if (!content) return instance.horizontalNormalizedPosition();
    const engine::Vector2 origin = PivotPoint(*instance.GetComponent<engine::RectTransform>());
    return GetHorizontalNormalizedPositionToBringChildIntoView(
        PivotPoint(*content) - origin, PivotPoint(child) - origin,
        engine::RectTransformUtility::PixelRect(*content).width);
}

void ExtensionMethods::CopyToClipboard(std::string s) {
    engine::Device::SetClipboard(std::move(s));
}

namespace {
// One axis of the crop: the start clamped to 0 and the length cut to what the source holds.
void CropAxis(int64_t start, int64_t length, int64_t sourceLength, int64_t& from, int64_t& count) {
    // With a source of 100, start -10 and length 50 give 0 and 40; start 80 and length 50 give 80
    // and 20; start 120 and length 10 give a count of -20, which CropTexture rejects. The 64-bit
    // type keeps start + length from overflowing.
    from = std::max<int64_t>(start, 0);
    count = length;
    if (start + length > sourceLength)
        count = sourceLength - from;
    else if (start < 0)
        count -= -start;
}
}  // namespace

std::shared_ptr<engine::Texture2D> ExtensionMethods::CropTexture(
    const std::shared_ptr<engine::Texture2D>& pSource, int left, int top, int width, int height) {
    if (!pSource) return nullptr;
    int64_t x0 = 0, y0 = 0, w = 0, h = 0;
    CropAxis(left, width, pSource->width(), x0, w);
    CropAxis(top, height, pSource->height(), y0, h);
    if (w < 1 || h < 1) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(static_cast<int>(w), static_cast<int>(h));
    std::vector<engine::Color32> pixels;
    pixels.reserve(static_cast<size_t>(w * h));
    for (int64_t i = 0; i < h; ++i)
        for (int64_t j = 0; j < w; ++j)
            pixels.push_back(pSource->GetPixel32(static_cast<int>(x0 + j), static_cast<int>(y0 + i)));
    texture->SetPixels32(std::move(pixels));
    texture->Apply();
    return texture;
}

engine::Bounds ExtensionMethods::OrthographicBounds(const engine::Camera* camera) {
    if (!camera) return {};
    // A 1920 x 1080 screen and size 5 give a height of 10 and a width of about 17.8. The lower
    // limit of 1 avoids a division by zero.
    float aspect = static_cast<float>(engine::Device::Width()) /
                   static_cast<float>(std::max(1, engine::Device::Height()));
    float height = camera->orthographicSize * 2;
    return {camera->position(), {aspect * height, height, 0}};
}

float ExtensionMethods::Angle360(engine::Vector3 from, engine::Vector3 to) {
    engine::Vector3 d = to - from;
    // Up gives 0, left 90, and right -90, which becomes 270.
    float degrees = std::atan2(-d.x, d.y) * RadToDeg;
    if (degrees < 0) degrees += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which is outside the range, so it
    // becomes 0.
    return degrees >= 360.0f ? 0.0f : degrees;
}

void ExtensionMethods::Shake(engine::Transform* transform, int cycleCount, float intensity, float speed,
                             float decreaseFactor, std::function<void()> callback) {
    // A missing or dead transform is refused silently: the callback is not run.
    if (!transform || !transform->IsAlive()) return;
    // Entries of destroyed transforms can match nothing any more.
    std::erase_if(_shakeTrList, [](const engine::Ref<engine::Transform>& r) { return !r; });
    // A second shake would take the displaced position as its rest and leave the transform there.
    for (const auto& shaking : _shakeTrList)
        if (shaking.get() == transform) return;
    _shakeTrList.emplace_back(transform);

    engine::Ref<engine::Transform> ref(transform);
    // The functions hold a Ref, not the raw pointer, so after the transform is destroyed a read
    // gives zero and a write does nothing.
    ShakePosition target{ref, [ref] { return ref ? ref->localPosition : engine::Vector3{}; },
                         [ref](engine::Vector3 p) {
                             if (ref) ref->localPosition = p;
                         }};
    KorvCoroutine::Start(ShakeRoutine(std::move(target), true, cycleCount, intensity, speed, decreaseFactor,
                                      std::move(callback)));
}

void ExtensionMethods::Shake(ShakePosition target, int cycleCount, float intensity, float speed,
                             float decreaseFactor, std::function<void()> callback) {
    if (!target.owner || !target.get || !target.set) return;
    KorvCoroutine::Start(ShakeRoutine(std::move(target), false, cycleCount, intensity, speed, decreaseFactor,
                                      std::move(callback)));
}

engine::Routine ExtensionMethods::ShakeRoutine(ShakePosition target, bool listed, int cycleCount,
                                               float intensity, float speed, float decreaseFactor,
                                               std::function<void()> callback) {
    // Every offset below is measured from this position, and it is what the shake restores at the
    // end.
    const Vector3 rest = target.get();
    float xOff = RandomRange(-intensity, intensity);
    float yOff = RandomRange(-intensity, intensity);
    // Keeps the first swing from being too small. With intensity 10, a draw of 3 or -3 becomes 8,
    // while -9 stays.
    if (std::abs(xOff) < 0.8f * intensity) xOff = 0.8f * intensity;
    if (std::abs(yOff) < 0.8f * intensity) yOff = 0.8f * intensity;
    Vector3 start = rest + Vector3{xOff, yOff, 0};
    // The opposite side of the rest position, scaled: an offset of (8, -9) and factor 0.5 give
    // (-4, 4.5).
    Vector3 end = rest + (rest - start) * decreaseFactor;

    // A shaken object that goes away ends its shake where it is, without a callback.
    float t = 0;
    // Each leg takes about 1 / speed seconds. The owner is checked after every wait because it may
    // have been destroyed meanwhile; the list entry it leaves behind is swept by the next Shake of
    // a transform.
    while (t < 1) {
        target.set(LerpVector(rest, start, t));
        t += engine::Time::deltaTime * speed;
        co_await engine::NextFrame{};
        if (!target.owner) co_return;
    }
    for (int cycles = 0; cycles < cycleCount; ++cycles) {
        t = 0;
        while (t < 1) {
            target.set(LerpVector(start, end, t));
            t += engine::Time::deltaTime * speed;
            co_await engine::NextFrame{};
            if (!target.owner) co_return;
        }
        target.set(end);
        float angle = (Angle360(rest, end) + RandomRange(-35.0f, 35.0f)) * DegToRad;
        // The new start keeps the distance of the last end, so the swing shrinks by the factor
        // each cycle: with 0.5, ends at 5, then 2.5, then 1.25.
        float d = Distance(rest, end);
        // The next pair lies about the rest position, wherever the object rests.
        start = rest + Vector3{d * std::cos(angle), -d * std::sin(angle), 0};
        end = rest + (rest - start) * decreaseFactor;
    }
    target.set(rest);
    // Removed before the callback, so the callback can shake the same transform again without
    // being refused.
    if (listed) {
        engine::Object* owner = target.owner.get();
        std::erase_if(_shakeTrList, [owner](const engine::Ref<engine::Transform>& r) {
            return !r || static_cast<engine::Object*>(r.get()) == owner;
        });
    }
    if (callback) callback();
}

void ExtensionMethods::Replace(std::string& text, std::string_view from, const std::string& to) {
    engine::ReplaceAll(text, from, to);
}

void ExtensionMethods::ResetForTests() {
    _shakeTrList.clear();
}

namespace {
// Hands ResetForTests to the engine's run reset during static initialization.
const engine::RunReset runReset("ExtensionMethods", engine::ResetStage::Game,
                                &ExtensionMethods::ResetForTests);
}  // namespace
