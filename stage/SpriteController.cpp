/*
 * Runs the fades, moves and zooms of a stage object as named coroutines that step a parameter from
 * 0 to 1 and write an eased value each frame. A public call stores its settings in fields and
 * starts a routine, which copies them before its loop. A translation text passes through
 * ParseTranslation, then a typed or numeric routine that sets home and the two ends, and finally
 * StartMove and MoveRoutine. The flags raised by the routines feed ActionInProgress and make
 * repeated fades and zooms be ignored, so every way out of a routine has to lower its own.
 */
#include "stage/SpriteController.h"

#include <charconv>
#include <cmath>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ValueAnimation.h"
#include "framework/MathAndConversions.h"
#include "stage/CubicBezierCurve.h"
#include "stage/StageCalls.h"
#include "ui/screens/UI_Settings.h"

namespace {
// Both fades share one name, so starting one replaces the other. The move has a name apart from
// the translation because the translation routine starts it while still running itself.
constexpr const char* kFadeRoutine = "Fade";
constexpr const char* kTranslationRoutine = "Translation";
constexpr const char* kMoveRoutine = "Move";
constexpr const char* kZoomRoutine = "Zoom";
// Frame steps summed in float land a hair short of a round duration.
constexpr float kEndEpsilon = 1e-5f;

// The parameter after one more frame. A duration of 0 or less (or NaN) never divides: it ends.
float Advance(float t, float duration) {
    if (!(duration > 0)) return 1;
    // With frames of 0.1 s and a duration of 0.5 s, t grows by 0.2 a frame and the end comes after
    // five.
    return t + engine::Time::deltaTime / duration;
}

bool Ended(float t) {
    return t + kEndEpsilon >= 1;
}

engine::Vector3 Blend(engine::Vector3 from, engine::Vector3 to, float weight) {
    return from + (to - from) * weight;
}

std::string FloatText(float value) {
    char buffer[32];
    // The shortest text that reads back as the same float, with a decimal point in any locale.
    // to_chars writes no terminator, so the string is built from the range.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
}  // namespace

void SpriteController::StartTranslationText(SpriteController* sprite, const std::string& text,
                                            engine::Vector3& position, engine::Vector2 home) {
    std::vector<std::string> parts = engine::Split(text, '|');
    if (parts.size() == 2) {
        // Written straight to the caller's position; `sprite` is not used and no home is set.
        position = {MathAndConversions::FloatParse(parts[0]), MathAndConversions::FloatParse(parts[1]),
                    position.z};
        return;
    }
    if (parts.size() == 3) {
        const bool fromHere = MathAndConversions::IsWholeNumber(parts[0]);
        const float x = fromHere ? position.x : home.x;
        const float y = fromHere ? position.y : home.y;
        // Puts a start in front to get the five-part form. With the object at (50, -20), "300|0|2"
        // becomes "50|-20|300|0|2"; with home at (10, 20), "horizontal|200|1.5" becomes
        // "10|20|horizontal|200|1.5".
        parts = engine::Split(FloatText(x) + "|" + FloatText(y) + "|" + text, '|');
    } else if (parts.size() != 5) {
        return;
    }
    // Only a text given with five parts can have an empty first part here, as the three-part form
    // has just had a number put in front.
    if (!parts[0].empty() && sprite) sprite->Translation(parts);
}

void SpriteController::Vibrate() {
    // Noted before the settings are asked, so a refused vibration is noted as well.
    StageCalls::Note("Vibrate");
    UI_Settings* settings = UI_Settings::Instance();
    if (!settings || !settings->Vibrations()) return;
    engine::Device::Vibrate();
    engine::Debug::Log("viiiiiibration");
}

const std::vector<engine::Ref<engine::SpriteRenderer>>& SpriteController::SpriteRenderers() {
    if (!_spriteRenderers) {
        _spriteRenderers.emplace();
        // `_fadeable` is filled in step with the renderers and shares their indices; it is cleared
        // because Bounds can force a second lookup.
        _fadeable.clear();
        for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            _spriteRenderers->emplace_back(r);
            _fadeable.push_back(r->gameObject()->name() != UnfadedName);
        }
    }
    return *_spriteRenderers;
}

float SpriteController::Alpha() {
    const auto& renderers = SpriteRenderers();
    // The first renderer may have been destroyed since the lookup; that also reads as -1.
    if (renderers.empty() || !renderers.front()) return -1;
    return renderers.front()->color.a;
}

void SpriteController::SetAlpha(float alpha) {
    // Unlike a fade, this also reaches the renderers on objects named "off".
    for (const auto& r : SpriteRenderers())
        if (r) r->color.a = alpha;
}

engine::Bounds SpriteController::Bounds() {
    // An empty result is not kept here, so renderers added after a lookup that found none are
    // still picked up.
    if (_spriteRenderers && _spriteRenderers->empty()) _spriteRenderers.reset();
    const auto& renderers = SpriteRenderers();
    if (renderers.empty() || !renderers.front()) return engine::Bounds{};
    return renderers.front()->bounds();
}

float SpriteController::ZoomValue() const {
    return std::fabs(transform()->localScale.x);
}

int SpriteController::SortingOrder() {
    const auto& renderers = SpriteRenderers();
    if (renderers.empty() || !renderers.front()) return -1;
    return renderers.front()->sortingOrder;
}

void SpriteController::SetSortingOrder(int order) {
    for (const auto& r : SpriteRenderers())
        if (r) r->sortingOrder = order;
}

void SpriteController::StopAllCoroutinesRunning() {
    // Must run while `_translating` still tells of a move. Fades and zooms have no such landing:
    // they stay at the value last written.
    if (_translating) transform()->localPosition = _translationDestination;
    StopAllCoroutines();
    _fadingIn = _fadingOut = _translating = _zooming = false;
}

void SpriteController::SaveDefaultXY() {
    // A translation writes home too, so a home set by a row is not replaced by the current place.
    if (_defaultX != NoHome) return;
    _defaultX = transform()->localPosition.x;
    _defaultY = transform()->localPosition.y;
}

void SpriteController::PlaceLocal(float x, float y) {
    engine::Transform* t = transform();
    t->localPosition = {x, y, t->localPosition.z};
}

engine::Routine SpriteController::Reset() {
    _paramsTranslation.clear();
    _fadingIn = _fadingOut = false;
    // Without a stored home the current place becomes home first; otherwise the object would jump
    // to the NoHome value.
    SaveDefaultXY();
    PlaceLocal(_defaultX, _defaultY);
    engine::ValueAnimation::Alpha(gameObject(), 1, 0);
    co_await engine::NextFrame{};
}

// ---- fades ----

void SpriteController::FadeIn(float time) {
    if (_fadingIn) return;
    _fadeInTime = time;
    // A fade that is replaced never reaches the line that lowers its flag, so both are lowered
    // here and the new routine raises its own.
    _fadingIn = _fadingOut = false;
    StartCoroutine(kFadeRoutine, FadeInRoutine());
}

void SpriteController::FadeOut(float time) {
    if (_fadingOut) return;
    _fadeOutTime = time;
    _fadingIn = _fadingOut = false;
    StartCoroutine(kFadeRoutine, FadeOutRoutine());
}

// A fade writes the alpha alone: every renderer keeps its own red, green and blue. Writing the
// first renderer's colour to all of them would repaint a tinted part of the object: the lantern
// room's amber beam would turn white as its background fades.
void SpriteController::WriteFadeAlpha(float alpha) {
    const auto& renderers = SpriteRenderers();
    for (size_t i = 0; i < renderers.size(); ++i)
        if (_fadeable[i])
            if (engine::SpriteRenderer* r = renderers[i].get()) r->color.a = alpha;
}

engine::Routine SpriteController::FadeInRoutine() {
    _fadingIn = true;
    if (SpriteRenderers().empty()) {
        _fadingIn = false;
        co_return;
    }
    const float duration = _fadeInTime;
    for (float t = 0; !Ended(t); t = Advance(t, duration)) {
        // Starts from alpha 0 whatever the renderers show now, while a fade-out starts from the
        // current alpha.
        WriteFadeAlpha(CubicBezierCurve::EaseInOutWeight(t));
        co_await engine::NextFrame{};
    }
    // The loop ends before writing the value for t = 1, so the exact end is set here.
    WriteFadeAlpha(1);
    _fadingIn = false;
}

engine::Routine SpriteController::FadeOutRoutine() {
    _fadingOut = true;
    if (SpriteRenderers().empty()) {
        _fadingOut = false;
        co_return;
    }
    // Read once from the first renderer and applied to all that fade. From 0.8, a quarter of the
    // way gives weight 0.15625 and alpha 0.675.
    const float from = Alpha();
    const float duration = _fadeOutTime;
    for (float t = 0; !Ended(t); t = Advance(t, duration)) {
        WriteFadeAlpha(engine::Lerp(from, 0, CubicBezierCurve::EaseInOutWeight(t)));
        co_await engine::NextFrame{};
    }
    WriteFadeAlpha(0);
    _fadingOut = false;
}

// ---- moves ----

std::optional<SpriteController::TranslationText> SpriteController::ParseTranslation(
    const std::vector<std::string>& param) {
    if (param.size() < 5) return std::nullopt;
    TranslationText text;
    text.x = MathAndConversions::FloatParse(param[0]);
    text.y = MathAndConversions::FloatParse(param[1]);
    // The third part picks the form: a number is a target x, any other text is a kind.
    text.numeric = MathAndConversions::FloatTryParse(param[2], text.toX);
    if (text.numeric) {
        text.toY = MathAndConversions::FloatParse(param[3]);
        text.time = MathAndConversions::FloatParse(param[4]);
    } else {
        text.kind = param[2];
        text.offset = MathAndConversions::FloatParse(param[3]);
        // "100|0|horizontal|-300|1.5" gives a move of 0.5 s.
        text.time = MathAndConversions::FloatParse(param[4]) / 3;
    }
    return text;
}

void SpriteController::Translation(std::vector<std::string> param) {
    // Parsed before the parts are moved into the field, which is updated even when the text is too
    // short to move anything.
    std::optional<TranslationText> text = ParseTranslation(param);
    _translationParameters = std::move(param);
    if (!text) return;
    if (text->numeric)
        StartCoroutine(kTranslationRoutine, NumericTranslation(std::move(*text)));
    else
        StartCoroutine(kTranslationRoutine, TypedTranslation(std::move(*text)));
}

engine::Routine SpriteController::TypedTranslation(TranslationText text) {
    _paramsTranslation = _translationParameters;
    const float x = text.x, y = text.y, offset = text.offset;
    // Taken before the object is put at home, since the "out" kinds and unknown kinds start from
    // where it stood.
    engine::Vector3 origin = transform()->localPosition;
    _defaultX = x;
    _defaultY = y;
    PlaceLocal(x, y);
    const float z = transform()->localPosition.z;
    engine::Vector3 destination{x, y, z};
    if (text.kind == "horizontal") {
        // For x = 100 and offset = -300 the object slides in from -200 to 100; "horizontalout"
        // with the same numbers ends at -200.
        origin = {x + offset, y, z};
    } else if (text.kind == "vertical") {
        origin = {x, y + offset, z};
    } else if (text.kind == "horizontalout") {
        destination = {x + offset, y, z};
    } else if (text.kind == "verticalout") {
        destination = {x, y + offset, z};
    }
    StartMove(origin, destination, text.time);
    co_await engine::NextFrame{};
}

engine::Routine SpriteController::NumericTranslation(TranslationText text) {
    _paramsTranslation = _translationParameters;
    // Home is the start of a numeric move, not its target, so a later Reset takes the object back
    // to where the move began.
    _defaultX = text.x;
    _defaultY = text.y;
    PlaceLocal(text.x, text.y);
    const float z = transform()->localPosition.z;
    StartMove({text.x, text.y, z}, {text.toX, text.toY, z}, text.time);
    co_await engine::NextFrame{};
}

void SpriteController::StartMove(engine::Vector3 origin, engine::Vector3 destination, float time) {
    // The ends are kept in fields because StopAllCoroutinesRunning needs the destination to finish
    // a move that it cuts short.
    _translationOrigin = origin;
    _translationDestination = destination;
    _translationTime = time;
    transform()->localPosition = origin;
    StartCoroutine(kMoveRoutine, MoveRoutine());
}

engine::Routine SpriteController::MoveRoutine() {
    _translating = true;
    // Local copies keep the path fixed for the whole move, whatever is written to the fields
    // meanwhile.
    const engine::Vector3 origin = _translationOrigin;
    const engine::Vector3 destination = _translationDestination;
    const float duration = _translationTime;
    transform()->localPosition = origin;
    for (float t = 0; !Ended(t); t = Advance(t, duration)) {
        transform()->localPosition = Blend(origin, destination, CubicBezierCurve::EaseInOutWeight(t));
        co_await engine::NextFrame{};
    }
    transform()->localPosition = destination;
    _translating = false;
}

// ---- zoom ----

void SpriteController::Zoom(engine::Vector2 value, float time) {
    if (_zooming) return;
    _zoomTime = time;
    _zoomValue = value;
    StartCoroutine(kZoomRoutine, ZoomRoutine());
}

engine::Routine SpriteController::ZoomRoutine() {
    _zooming = true;
    const engine::Vector3 start = transform()->localScale;
    // The value is an absolute local scale, not a factor: 1.5 on an object at scale 2 shrinks it.
    // The z scale is kept.
    const engine::Vector3 target{_zoomValue.x, _zoomValue.y, start.z};
    const float duration = _zoomTime;
    // Without a positive duration the target is set in the same step, with no frame at the start
    // scale, unlike fades and moves.
    if (!(duration > 0)) {
        transform()->localScale = target;
        _zooming = false;
        co_return;
    }
    for (float t = 0; !Ended(t); t = Advance(t, duration)) {
        transform()->localScale = Blend(start, target, CubicBezierCurve::EaseInOutWeight(t));
        co_await engine::NextFrame{};
    }
    transform()->localScale = target;
    _zooming = false;
}
