// The stage's expression languages as story rows hand them over, each played for a few frames:
// the first byte picks one, the rest is its text.
// 0 translation ("x|y|left|2|3" or "x|y|toX|toY|time"), 1 LOOKS ("dusk(60)|2", "loop(a,b)|1;3"),
// 2 effects ("rain(speed=2);fog"), 3 sounds (one "name|volume" a line, slots 1 to 4),
// 4 a character image name with its zoom mode ("mira_smile_zoom").
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "framework/MathAndConversions.h"
#include "stage/FXController.h"
#include "stage/LooksController.h"
#include "stage/SceneryParameters.h"
#include "stage/SoundsController.h"
#include "stage/SpriteController.h"

namespace {

void Translation(const std::string& text) {
    auto parts = engine::Split(text, '|');
    (void)SpriteController::ParseTranslation(parts);
    auto* sprite = engine::GameObject::Create("FuzzSprite")->AddComponent<SpriteController>();
    sprite->Translation(std::move(parts));
}

void Looks(const std::string& text) {
    LooksController* looks = LooksController::Instance();
    auto parsed = looks->ParseExpression(text);
    for (const auto& look : parsed.looks) (void)look;
    (void)looks->GetMaterialParametersBasedOnExpression(text, 1);
    looks->Load(text);
}

void Effects(const std::string& text) {
    (void)FXController::ParseExpression(text);
    FXController::Instance()->LoadEffects(text);
}

void Sounds(const std::string& text) {
    std::vector<SceneryParameters> slots;
    for (const auto& line : engine::Split(text, '\n')) {
        if (slots.size() == 4) break;
        auto parts = engine::Split(line, '|');
        SceneryParameters slot;
        slot.id = static_cast<int32_t>(slots.size() + 1);
        slot.soundName = parts[0];
        slot.soundLoop = slot.id % 2 == 1;
        slot.soundVolume = parts.size() > 1 ? MathAndConversions::FloatParse(parts[1]) : 0;
        slots.push_back(std::move(slot));
    }
    SoundsController::Instance()->LoadSounds(slots);
    SoundsController::Instance()->LoadSounds(std::move(slots));  // the same row again: a keyed difference
}

void Zoom(const std::string& text) {
    SceneryParameters slot;
    slot.id = 1;
    slot.name = text;
    (void)slot.AssetName();
    (void)slot.GetZoomParameters().ZoomScaleValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzsupport::FreshGame();
    const std::string text(fuzzsupport::Text(data + 1, size - 1));
    switch (data[0] % 5) {
        case 0:
            Translation(text);
            break;
        case 1:
            Looks(text);
            break;
        case 2:
            Effects(text);
            break;
        case 3:
            Sounds(text);
            break;
        default:
            Zoom(text);
            break;
    }
    fuzzsupport::StepFrames(30);
    return 0;
}
