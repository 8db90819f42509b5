#include "app/StageLine.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "app/ScreenWalker.h"
#include "app/Titles.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/ColorUtility.h"
#include "engine/GameObject.h"
#include "engine/ValueAnimation.h"
#include "framework/ExtensionMethods.h"
#include "stage/BackgroundsController.h"
#include "stage/CameraFX.h"
#include "stage/CharactersController.h"
#include "stage/FXParticles.h"
#include "stage/LooksController.h"
#include "stage/SoundMute.h"
#include "stage/SoundsController.h"
#include "stage/SpriteController.h"
#include "stage/UI_Vignetting.h"
#include "story/HistoireEngine.h"

namespace quendal {

namespace {
using namespace std::string_view_literals;

std::string Shortest(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Fixed2(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "-" : out;
}

// One part of the line, "name: a, b", or "name: -" when it lists nothing.
class Part {
public:
    Part(std::string& line, std::string_view name) : _line(line) {
        _line += _line.empty() ? "[stage] "sv : " | "sv;
        _line += name;
        _listed = _line.size();
    }
    void Item(std::string_view name, std::string_view note = {}) {
        if (_line.size() > _listed) _line += ", ";
        _line += name;
        _line += note;
    }
    void Close() {
        if (_line.size() == _listed) _line += '-';
    }

private:
    std::string& _line;
    size_t _listed;
};

// Notes after an item: `first` before the first one, `next` before each other.
struct Notes {
    std::string& line;
    std::string_view first;
    std::string_view next;
    bool any = false;
    void Add(bool on, std::string_view name) {
        if (!on) return;
        line += any ? next : first;
        line += name;
        any = true;
    }
};

// Adds `item` to `items` unless it is empty or there already.
void AddOnce(std::vector<std::string>& items, std::string item) {
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(std::move(item));
}

// The vignette overlay's colour and opacity as it is heading; nothing while it is clear.
std::string Vignette() {
    UI_Vignetting* overlay = UI_Vignetting::Instance();
    if (!overlay || !(overlay->_targetColor.a > 0)) return {};
    return "vignette #" + engine::ColorUtility::ToHtmlStringRGB(overlay->_targetColor) + " " +
           std::to_string(static_cast<int>(std::lround(overlay->_targetColor.a * 100))) + "%";
}
}  // namespace

engine::Button* StageLine::MuteButton() {
    if (ObjectsChangedSince(_muteLookedAt)) {
        auto* mute = engine::GameObject::FindObjectOfType<SoundMute>();
        _mute = mute ? mute->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    engine::Button* button = _mute.get();
    return button && button->isActiveAndEnabled() ? button : nullptr;
}

void StageLine::WriteSteady(std::string& line) {
    _steady = true;
    Write(line);
    _steady = false;
}

void StageLine::Write(std::string& line) {
    line.clear();
    CharactersController* characters = CharactersController::_instance.get();
    if (!characters || characters->_loadCount == 0) return;
    Backgrounds(line);
    Characters(line);
    Foreground(line);
    Part(line, "sounds: "sv);
    line += Sounds();
    Part(line, "fx: "sv);
    line += Effects();
    if (std::string vignette = Vignette(); !vignette.empty()) {
        line += " | "sv;
        line += vignette;
    }
    Mood(line);
    Camera(line);
    if (MuteButton()) {
        line += " | [0] sound "sv;
        line += engine::AudioListener::pause ? "off"sv : "on"sv;
    }
}

void StageLine::WriteForPlayer(std::string& line) {
    line.clear();
    CharactersController* characters = CharactersController::_instance.get();
    if (!characters || characters->_loadCount == 0) return;
    std::vector<std::string> parts;
    // The place: the background on top that stays (one fading out is on its way off).
    std::string place;
    if (BackgroundsController* backgrounds = BackgroundsController::_instance.get())
        for (const auto& [key, background] : backgrounds->_dict) {
            if (!background) continue;
            if (SpriteController* image = background->_normal.get(); image && image->_fadingOut) continue;
            if (std::string title = titles::Place(background->PrefabName()); !title.empty()) place = title;
        }
    AddOnce(parts, place);
    std::vector<std::string> people;
    for (CharacterInstance* character : characters->ListCharactersInstances()) {
        if (!character->IsOnScreen()) continue;  // on its way off the stage
        std::string name = titles::Character(
            CharactersController::GetCharacterName(character->GetSceneryParameters().AssetName()));
        if (name.empty()) continue;
        if (CharacterInstanceDisplay* display = character->DisplayComponent();
            display && display->_speakingStateSet &&
            display->SpeakingState() == CharacterSpeakingState::SPEAKING)
            name = titles::Fill("STAGE_SPEAKING", name);
        AddOnce(people, std::move(name));
    }
    if (!people.empty()) parts.push_back(Join(people));
    // What is heard: the loops that play (a sound played once is the row's start).
    std::vector<std::pair<int, std::string>> loops;
    for (const auto& ref : SoundInstances())
        if (SoundInstance* sound = ref.get();
            sound && sound->GetSceneryParameters().soundLoop && sound->IsPlaying())
            loops.emplace_back(sound->GetSceneryParameters().id, titles::Sound(sound->gameObject()->name()));
    std::stable_sort(loops.begin(), loops.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> heard;
    for (auto& loop : loops) AddOnce(heard, std::move(loop.second));
    if (!heard.empty()) parts.push_back(titles::Fill("STAGE_HEARD", Join(heard)));
    // In the air: the particle effects that run.
    std::vector<std::string> air;
    if (FXController* effects = FXController::_instance.get()) {
        const std::string text = effects->_currentExpression.empty() ? FXController::GetDefaultExpression()
                                                                     : effects->_currentExpression;
        for (const auto& item : FXController::ParseExpression(text)) {
            auto* particles = dynamic_cast<FXParticles*>(effects->GetInstance(item.name));
            if (particles && particles->gameObject()->activeInHierarchy())
                AddOnce(air, titles::Effect(item.name));
        }
    }
    if (!air.empty()) parts.push_back(titles::Fill("STAGE_WEATHER", Join(air)));
    // The light: the mood aimed at (one that wanders between moods names none) and a vignette.
    std::vector<std::string> light;
    LooksController* looks = LooksController::_instance.get();
    if (LooksPlayer* mood = looks ? looks->Player() : nullptr; mood && mood->Target() && !mood->_loopMode)
        AddOnce(light, titles::Light(mood->Target()->name));
    if (!Vignette().empty()) AddOnce(light, titles::Effect("vignette"));
    if (!light.empty()) parts.push_back(titles::Fill("STAGE_LIGHT", Join(light)));
    if (MuteButton())
        parts.push_back("[0] " +
                        titles::Text(engine::AudioListener::pause ? "STAGE_SOUND_OFF" : "STAGE_SOUND_ON"));
    std::string body;
    for (const auto& part : parts) body += (body.empty() ? "" : " | ") + part;
    line = titles::Text("STAGE_LINE").empty() ? "[stage] " + body : titles::Fill("STAGE_LINE", body);
}

// "harbour (blurred, zoom 1.05)": the twin shown, a mirror, a zoom (where it is heading while it
// zooms, so the line holds still) and the image's own fade.
void StageLine::Backgrounds(std::string& line) {
    Part part(line, "bg: "sv);
    if (BackgroundsController* backgrounds = BackgroundsController::_instance.get())
        for (const auto& [key, background] : backgrounds->_dict) {
            if (!background) continue;
            part.Item(background->PrefabName());
            Notes notes{line, " ("sv, ", "sv};
            SpriteController* root = background->_rootSpriteController.get();
            const float zoom = !root            ? 1.0f
                               : root->_zooming ? root->_zoomValue.x
                                                : background->transform()->localScale.x;
            notes.Add(background->IsBlurOn(), "blurred"sv);
            notes.Add(zoom < 0, "mirrored"sv);
            if (std::fabs(zoom) != 1) {
                notes.Add(true, "zoom "sv);
                line += Shortest(std::fabs(zoom));
            }
            if (SpriteController* image = background->_normal.get(); image && !_steady) {
                notes.Add(image->_fadingIn, "fading in"sv);
                notes.Add(image->_fadingOut, "fading out"sv);
            }
            if (notes.any) line += ')';
        }
    part.Close();
}

// "maren@1 speaking (zoom) | tobias@2 grey": name, slot, speaking state, zoom mode.
void StageLine::Characters(std::string& line) {
    Part part(line, "chars: "sv);
    bool firstCharacter = true;
    for (CharacterInstance* character : CharactersController::_instance->ListCharactersInstances()) {
        const SceneryParameters slot = character->GetSceneryParameters();
        if (!firstCharacter) line += " | "sv;
        firstCharacter = false;
        line += CharactersController::GetCharacterName(slot.AssetName());
        line += '@';
        line += std::to_string(slot.id);
        if (CharacterInstanceDisplay* display = character->DisplayComponent();
            display && display->_speakingStateSet) {
            if (display->SpeakingState() == CharacterSpeakingState::SPEAKING) line += " speaking"sv;
            if (display->SpeakingState() == CharacterSpeakingState::NOT_SPEAKING) line += " grey"sv;
        }
        std::string zoom = ZoomParameters::GetSuffix(slot.GetZoomParameters().Zoom());
        if (!zoom.empty()) {
            line += " ("sv;
            line += zoom;
            line += ')';
        }
    }
    part.Close();
}

// Each foreground image of the row, where it stands (or is going while it moves, so the line
// holds still) and what it does.
void StageLine::Foreground(std::string& line) {
    Part part(line, "fg: "sv);
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && story->CurrentScreenDBRow()) {
        const auto& row = *story->CurrentScreenDBRow();
        const std::string* images[] = {&row._FG1IMG, &row._FG2IMG, &row._FG3IMG, &row._FG4IMG};
        for (int i = 0; i < 4; ++i) {
            if (images[i]->empty()) continue;
            const engine::Ref<engine::GameObject>& layer = story->ForegroundLayer(i + 1);
            SpriteController* sprite = layer ? layer->GetComponent<SpriteController>() : nullptr;
            if (!sprite) {
                part.Item(*images[i]);
                continue;
            }
            engine::Vector3 at =
                sprite->_translating ? sprite->_translationDestination : sprite->transform()->localPosition;
            part.Item(*images[i], " ("sv);
            line += Shortest(at.x);
            line += ',';
            line += Shortest(at.y);
            line += ')';
            if (_steady) continue;
            Notes actions{line, " "sv, ", "sv};
            actions.Add(sprite->_translating, "sliding"sv);
            actions.Add(sprite->_fadingIn, "fading in"sv);
            actions.Add(sprite->_fadingOut, "fading out"sv);
            actions.Add(sprite->_zooming, "zooming"sv);
        }
    }
    part.Close();
}

// What plays: each sound of the sounds controller in slot order, looping or once, at the
// volume it fades to, or fading out; "paused" first while the audio is paused.
const std::vector<engine::Ref<SoundInstance>>& StageLine::SoundInstances() {
    if (ObjectsChangedSince(_soundsLookedAt)) {
        _sounds.clear();
        if (SoundsController* sounds = SoundsController::_instance.get())
            for (auto* sound : sounds->gameObject()->GetComponentsInChildren<SoundInstance>(true))
                _sounds.emplace_back(sound);
    }
    return _sounds;
}

std::string StageLine::Sounds() {
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& ref : SoundInstances())
        if (SoundInstance* sound = ref.get()) {
            const SceneryParameters& slot = sound->GetSceneryParameters();
            if (_steady) {
                // The loops that play: what a once sound or a fade does is the row's start.
                if (slot.soundLoop && sound->IsPlaying())
                    entries.emplace_back(0, sound->gameObject()->name());
                continue;
            }
            std::string state = sound->IsPlaying() ? Fixed2(sound->_targetVolume) : std::string("fading out");
            entries.emplace_back(slot.id, sound->gameObject()->name() + " (" +
                                              (slot.soundLoop ? "loop" : "once") + ", " + state + ")");
        }
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& entry : entries) names.push_back(std::move(entry.second));
    if (_steady) std::sort(names.begin(), names.end());
    std::string list = Join(names);
    return engine::AudioListener::pause ? "paused, " + list : list;
}

// The running particle effects in the order of the effects text, with their parameters and the
// particles they emit a second.
std::string StageLine::Effects() {
    FXController* effects = FXController::_instance.get();
    if (!effects) return "-";
    std::string text = effects->_currentExpression.empty() ? FXController::GetDefaultExpression()
                                                           : effects->_currentExpression;
    // Parsed again only when the text changes: the line is written every frame.
    if (text != _parsedEffects) {
        _effects = FXController::ParseExpression(text);
        _parsedEffects = std::move(text);
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < _effects.size(); ++i) {
        const FXController::Item& item = _effects[i];
        auto* particles = dynamic_cast<FXParticles*>(effects->GetInstance(item.name));
        // An effect named twice runs once.
        const auto first = std::find_if(_effects.begin(), _effects.end(),
                                        [&item](const auto& other) { return other.name == item.name; });
        if (!particles || first != _effects.begin() + static_cast<std::ptrdiff_t>(i)) continue;
        std::string entry = item.name + particles->Parameters().ToString();
        if (engine::ParticleSystem* system = particles->_particleSystem.get();
            system && system->emission.rateOverTime.constant > 0)
            entry += " " +
                     std::to_string(static_cast<int>(std::lround(system->emission.rateOverTime.constant))) +
                     "/s";
        if (!particles->gameObject()->activeInHierarchy()) entry += " (off)";
        names.push_back(std::move(entry));
    }
    return Join(names);
}

// The mood aimed at, its strength and the temperature it brings.
void StageLine::Mood(std::string& line) {
    Part part(line, "mood: "sv);
    LooksController* looks = LooksController::_instance.get();
    LooksPlayer* mood = looks ? looks->Player() : nullptr;
    if (mood && mood->Target() && _steady && mood->_loopMode) {
        line += "looping"sv;  // its target swings between the two moods
    } else if (mood && mood->Target()) {
        const LooksParameters& target = *mood->Target();
        line += target.name.empty() ? "none"sv : std::string_view(target.name);
        line += ' ';
        line += Shortest(target.opacity * 100);
        line += "% temp "sv;
        line += Shortest(target.colorTemperature * target.opacity);
        if (!_steady) line += mood->_loopMode ? " looping"sv : mood->Blending() ? " blending"sv : ""sv;
    }
    part.Close();
}

// "camera: size 8, moving to 2,1, shaking": the size the player sees, or the one it is heading
// to while a zoom runs (the effect's own field holds the last size asked for); where it stands,
// or is heading; and its shake.
void StageLine::Camera(std::string& line) {
    CameraFX* camera = CameraFX::_instance.get();
    if (!camera) return;
    Part(line, "camera: size "sv);
    engine::Camera* seen = engine::Camera::main();
    const size_t tweens = engine::ValueAnimation::On(camera->gameObject()).size();
    const bool moving = tweens > 0 && camera->transform()->position() != camera->TranslateFinish;
    const bool zooming = tweens > (moving ? 1u : 0u);
    Number(line, 0, seen && !zooming && !_steady ? seen->orthographicSize : camera->orthographicSize);
    line += moving && !_steady ? ", moving to "sv : " at "sv;
    Number(line, 1, camera->TranslateFinish.x);
    line += ',';
    Number(line, 2, camera->TranslateFinish.y);
    if (_steady) return;
    for (const auto& shaking : ExtensionMethods::_shakeTrList)
        if (shaking.get() == camera->transform()) {
            line += ", shaking"sv;
            break;
        }
}

// The camera's numbers rarely move: each keeps its last text (float formatting is most of the
// line's cost).
void StageLine::Number(std::string& line, int slot, float value) {
    Formatted& f = _numbers[slot];
    if (std::bit_cast<uint32_t>(value) != f.bits) {
        // Two decimals at most: a zoom on its way reads 4.99, not 4.991667.
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
        f.bits = std::bit_cast<uint32_t>(value);
        f.text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
        if (f.text.find('.') != std::string::npos) {
            while (f.text.back() == '0') f.text.pop_back();
            if (f.text.back() == '.') f.text.pop_back();
        }
        if (f.text == "-0") f.text = "0";
    }
    line += f.text;
}

}  // namespace quendal
