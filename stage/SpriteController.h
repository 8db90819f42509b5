#pragma once
// Animates one stage object made of sprites (a character, a background, a foreground layer):
// fades the alpha of its renderers, moves it along a translation text, scales it, and reads or
// writes the sorting order, alpha and bounds of its renderers. Every animation follows the
// ease-in-out curve (weight 3t^2 - 2t^3), advanced once per frame by the frame's delta time.
//
// Translation parts (after splitting a text at "|"), five or more, further ones ignored:
//   typed   x|y|kind|offset|time  home (x, y); the move takes time / 3:
//           "horizontal"    from (x + offset, y) to (x, y)
//           "vertical"      from (x, y + offset) to (x, y)
//           "horizontalout" from where it stands to (x + offset, y)
//           "verticalout"   from where it stands to (x, y + offset)
//           any other kind  from where it stands to (x, y)
//   numeric x|y|toX|toY|time  (third part a number): from (x, y) to (toX, toY) in time
// Numbers read with MathAndConversions::FloatParse (decimal comma or point); z is kept.
//
// A duration of 0 or less shows the start for one frame and the end on the next, whatever
// that frame's delta time. Fades change alpha only: each renderer keeps its own colour, and
// renderers on objects named "off" are left alone.
#include <optional>
#include <string>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "framework/KorvMono.h"

class SpriteController : public KorvMono {
public:
    static constexpr float NoHome = -1000;
    // Objects of this name keep their colour through fades.
    static constexpr const char* UnfadedName = "off";
    static constexpr float DefaultTime = 0.5f;

    // Vibrates the phone once when the settings screen exists and allows it (a settings
    // screen without a vibration option counts as allowing it).
    static void Vibrate();

    bool ActionInProgress() const { return _fadingIn || _fadingOut || _translating || _zooming; }
    // The first renderer's alpha; -1 without renderers.
    float Alpha();
    // Every renderer's alpha, each keeping its red, green and blue.
    void SetAlpha(float alpha);
    // The first renderer's world bounds; an empty box without renderers.
    engine::Bounds Bounds();
    // |local x scale|: a mirrored object reads positive.
    float ZoomValue() const;
    // The first renderer's sorting order; -1 without renderers.
    int SortingOrder();
    void SetSortingOrder(int order);

    // Ends every running operation at once; a running move lands on its destination.
    void StopAllCoroutinesRunning();
    // Stores the current local x and y as home, once.
    void SaveDefaultXY();
    // Home at full alpha; a routine that ends one frame later.
    engine::Routine Reset();

    // Ignored while a fade of the same direction runs; stops one of the other direction.
    void FadeIn(float time);
    void FadeOut(float time);
    // The numbers and kind of a translation's parts; nothing for fewer than five parts.
    struct TranslationText {
        bool numeric = false;
        float x = 0, y = 0;
        std::string kind;        // typed form
        float offset = 0;        // typed form
        float toX = 0, toY = 0;  // numeric form
        float time = 0;          // as the move takes it: a typed time is divided by 3
    };
    static std::optional<TranslationText> ParseTranslation(const std::vector<std::string>& param);
    // Fewer than five parts: nothing moves.
    void Translation(std::vector<std::string> param);
    // A row's translation text for an object whose place on the row is `home`: "x|y" puts it
    // there at once; three parts move it from its place (from where it stands when the first is a
    // whole number, else from home); five parts move it as given, through `sprite` when there is
    // one; any other text leaves it.
    static void StartTranslationText(SpriteController* sprite, const std::string& text,
                                     engine::Vector3& position, engine::Vector2 home);
    // Ignored while a zoom runs.
    void Zoom(engine::Vector2 value, float time);

    // The renderers of the object and its active descendants, in hierarchy order: looked up
    // on first use, then kept (renderers added later are not seen).
    const std::vector<engine::Ref<engine::SpriteRenderer>>& SpriteRenderers();

    float _defaultX = NoHome;
    float _defaultY = NoHome;
    std::vector<std::string> _paramsTranslation;
    bool _fadingIn = false;
    bool _fadingOut = false;
    float _fadeInTime = DefaultTime;
    float _fadeOutTime = DefaultTime;
    engine::Vector3 _translationOrigin;
    engine::Vector3 _translationDestination;
    bool _translating = false;
    float _translationTime = 0;
    std::vector<std::string> _translationParameters;
    bool _zooming = false;
    float _zoomTime = DefaultTime;
    engine::Vector2 _zoomValue{1, 1};
    std::optional<std::vector<engine::Ref<engine::SpriteRenderer>>> _spriteRenderers;

private:
    engine::Routine FadeInRoutine();
    engine::Routine FadeOutRoutine();
    engine::Routine TypedTranslation(TranslationText text);
    engine::Routine NumericTranslation(TranslationText text);
    engine::Routine MoveRoutine();
    engine::Routine ZoomRoutine();
    void StartMove(engine::Vector3 origin, engine::Vector3 destination, float time);
    void WriteFadeAlpha(float alpha);
    // Per kept renderer: whether fades reach it (its object is not named "off"), read with
    // the renderers, so a fade frame compares no names.
    std::vector<bool> _fadeable;
    void PlaceLocal(float x, float y);
};
