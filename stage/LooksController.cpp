/*
 * Turns a row's mood text into grading values, hands them to a child player that writes them into
 * two shared materials, and picks the shader those materials use. Awake fills the mood table,
 * makes the player and both materials, and only then resets, since the reset needs all of them. A
 * text goes through Load, ParseExpression and PlayMoods. A quality change touches only the shader,
 * while a story reload runs the whole reset again.
 */
#include "stage/LooksController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "framework/AndroidVersion.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/MathAndConversions.h"
#include "framework/Performance.h"
#include "framework/TextCase.h"
#include "stage/StageCalls.h"
#include "story/HistoireEngine.h"

engine::Ref<LooksController> LooksController::_instance;

namespace {
using engine::Split;

std::string MoodName(std::string_view text) {
    return ToLowerText(engine::Trim(text));
}
}  // namespace

LooksController* LooksController::Instance() {
    // The new component is not stored here: the return below relies on Awake having set _instance
    // by the time AddComponent returns.
    if (!_instance) engine::GameObject::Create(ObjectName)->AddComponent<LooksController>();
    return _instance.get();
}

void LooksController::Awake() {
    KorvMono::Awake();
    _instance = this;
    // The columns after the name are temperature, tint, sepia, contrast and saturation. A name
    // listed twice would keep its first entry and appear once in _lookNames. Keys must be lower
    // case, because MoodName lowers the text before the lookup.
    for (LooksParameters looks : {
             LooksParameters{"neutral", 0, 0, 0, 0, 0},
             LooksParameters{"warm", 0.1f, 0, 0, 0.05f, 0},
             LooksParameters{"warm1", 0.1f, 0, 0, 0.05f, 0},
             LooksParameters{"warm2", 0.15f, 0, 0, 0.1f, -0.1f},
             LooksParameters{"warm3", 0.2f, 0, 0, 0.15f, -0.2f},
             LooksParameters{"cold", -0.1f, 0, 0, 0.05f, 0},
             LooksParameters{"cold1", -0.1f, 0, 0, 0.05f, 0},
             LooksParameters{"cold2", -0.15f, 0, 0, 0.1f, -0.1f},
             LooksParameters{"cold3", -0.2f, 0, 0, 0.15f, -0.2f},
             LooksParameters{"sepia", 0, 0, 1, 0, 0},
             LooksParameters{"sepiacold", -0.1f, 0, 1, 0, 0},
             LooksParameters{"sepiawarm", 0.1f, 0, 1, 0, 0},
             LooksParameters{"sunny", 0.12f, 0.06f, 0.04f, 0.07f, -0.1f},
             LooksParameters{"love", 0.1f, -0.15f, 0, 0.05f, -0.05f},
             LooksParameters{"tension", -0.12f, -0.22f, 0.25f, 0.05f, -0.3f},
             LooksParameters{"dream", -0.15f, 0.07f, 0.01f, 0.07f, 0.3f},
             LooksParameters{"nature", -0.1f, 0.1f, 0, 0.07f, -0.05f},
             LooksParameters{"creamy", -0.04f, 0.03f, 0.45f, 0.03f, -0.15f},
         })
        if (_looks.emplace(looks.name, looks).second) _lookNames.push_back(looks.name);

    auto* playerObject = engine::GameObject::Create(LooksPlayer::ObjectName, transform());
    _player = playerObject->AddComponent<LooksPlayer>();
    _player->SetController(this);
    // Both materials are made now, not on their first read: a first read after a row's mood
    // started (the backgrounds drawing that row) would reset the blend to neutral.
    _backgroundMaterial = MakeMaterial();
    _charactersMaterial = MakeMaterial();
    // Must come after the player and both materials: PlayMood returns without a player, and the
    // shader setters return unless both materials exist.
    ResetParameters();

    Performance::Instance()->OnPerformanceQualityChangedEvent +=
        engine::Delegate<void(PerformanceQuality)>::Bind(
            this, &LooksController::OnPerformanceQualityChangedEventHandler);
    // Outside the story scene (home scene, explorers) there is no story to reload.
    if (HistoireEngine* story = HistoireEngine::Instance.get()) {
        story->OnReloadEvent += engine::Delegate<void()>::Bind(this, &LooksController::OnReloadEventHandler);
        // Remembered so that OnDestroy does not unsubscribe from a story that appeared after this
        // Awake.
        _subscribedToStory = true;
    }
}

void LooksController::OnDestroy() {
    // A later controller's Awake takes over _instance, so an older one being destroyed must not
    // clear it.
    if (_instance.get() == this) _instance = nullptr;
    if (Performance* performance = Performance::_instance.get())
        performance->OnPerformanceQualityChangedEvent -= engine::Delegate<void(PerformanceQuality)>::Bind(
            this, &LooksController::OnPerformanceQualityChangedEventHandler);
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && _subscribedToStory)
        story->OnReloadEvent -= engine::Delegate<void()>::Bind(this, &LooksController::OnReloadEventHandler);
    KorvMono::OnDestroy();
}

const LooksParameters& LooksController::CurrentLook() const {
    // Static because the method returns a reference, which has to outlive the call when there is
    // no player.
    static const LooksParameters neutral = LooksParameters::Default();
    return _player ? _player->CurrentLook() : neutral;
}

std::shared_ptr<engine::Material> LooksController::MakeMaterial() {
    auto material = engine::Resources::LoadMaterial(MaterialResource);
    if (!material) {
        engine::Debug::LogError(std::string("LooksController: the material \"") + MaterialResource +
                                "\" is missing");
        // Keeps the result usable when the resource is missing: callers store it and write shader
        // and values to it without a further check.
        material = std::make_shared<engine::Material>(engine::Shader::Find(HighQualityShader));
    }
    return material;
}

std::shared_ptr<engine::Material> LooksController::BackgroundMaterial() {
    if (!_backgroundMaterial) {
        _backgroundMaterial = MakeMaterial();
        ResetParameters();
    }
    return _backgroundMaterial;
}

std::shared_ptr<engine::Material> LooksController::CharactersMaterial() {
    if (!_charactersMaterial) {
        _charactersMaterial = MakeMaterial();
        ResetParameters();
    }
    return _charactersMaterial;
}

void LooksController::Load(std::string expression) {
    // An empty text leaves the current mood running; it is not a request for neutral.
    if (!IsCompatible() || expression.empty()) return;
    StageCalls::Note("Looks");
    Expression parsed = ParseExpression(expression);
    PlayMoods(std::move(parsed.looks), parsed.timeRange, parsed.loop);
}

// Splits at '|' into the moods and up to two times; further pieces are ignored. "loop(warm,
// cold)|2|4" gives the looks warm and cold, loop on and the range (2, 4). "sunny(50)|3" gives
// sunny at opacity 0.5 and the range (3, 3).
LooksController::Expression LooksController::ParseExpression(const std::string& expression) const {
    Expression parsed;
    std::vector<std::string> pieces = Split(expression, '|');
    const std::string& moods = pieces[0];
    std::vector<std::string> open = Split(moods, '(');
    if (moods.find("loop(") != std::string::npos) {
        std::string names = open.size() > 1 ? open[1] : std::string();
        // Drops the last character whatever it is, so the closing parenthesis has to stand
        // directly before the '|' or the end of the text.
        if (!names.empty()) names.pop_back();
        for (const std::string& name : Split(names, ','))
            parsed.looks.push_back(GetMaterialParametersBasedOnExpression(MoodName(name), 1));
        parsed.loop = true;
    } else {
        // Full strength unless a percentage follows the name: "50)" loses its parenthesis, reads
        // 50 and becomes 0.5.
        float opacity = 1;
        if (open.size() > 1) {
            std::string percent = open[1];
            std::erase(percent, ')');
            opacity = MathAndConversions::FloatParse(percent) * 0.01f;
        }
        parsed.looks.push_back(GetMaterialParametersBasedOnExpression(MoodName(open[0]), opacity));
    }
    engine::Vector2& range = parsed.timeRange;
    // With no time piece the range keeps its default; a single time fills both ends, which makes
    // the duration fixed.
    if (pieces.size() == 2) {
        float time = MathAndConversions::FloatParse(pieces[1]);
        range = {time, time};
    } else if (pieces.size() >= 3) {
        range = {MathAndConversions::FloatParse(pieces[1]), MathAndConversions::FloatParse(pieces[2])};
    }
    range.x = std::max(range.x, 0.0f);
    range.y = std::max(range.y, 0.0f);
    // The lower end gives way, not the upper: "|5|2" becomes (2, 2). The player draws its
    // durations between the two ends, so they must be in order.
    if (range.x > range.y) range.x = range.y;
    return parsed;
}

void LooksController::PlayMood(LooksParameters looks, engine::Vector2 timeRange) {
    if (!_player) return;
    // Reset comes first because it clears the loop flag, the list and the time range that the next
    // calls fill in.
    _player->Reset();
    _player->SetTimeRange(timeRange);
    _player->SetLoopMode(false);
    _player->AddMoods({std::move(looks)});
    _player->Play();
}

void LooksController::PlayMoods(std::vector<LooksParameters> looks, engine::Vector2 timeRange, bool loop) {
    if (!_player) return;
    _player->Reset();
    _player->SetTimeRange(timeRange);
    _player->SetLoopMode(loop);
    _player->AddMoods(std::move(looks));
    _player->Play();
}

LooksParameters LooksController::GetMaterialParametersBasedOnExpression(const std::string& expression,
                                                                        float opacity) const {
    LooksParameters looks;
    // An unknown name leaves the default-built look, with an empty name and all values 0, so
    // blending to it removes the grading at any opacity.
    if (auto it = _looks.find(expression); it != _looks.end()) looks = it->second;
    looks.opacity = opacity;
    return looks;
}

void LooksController::ResetParameters() {
    // With looks switched off the materials only get the plain sprite shader; no mood is started,
    // and Load refuses new ones by the same test.
    if (!IsCompatible()) {
        UseDefaultShader();
        return;
    }
    // Only LOW needs a switch here; at other qualities the materials keep the shader they already
    // have.
    if (Performance::Instance()->Quality() == PerformanceQuality::LOW) UseColorTempShaderLowQuality();
    // The zero range makes the player skip the blend and write the neutral values in one go.
    PlayMood(LooksParameters::Default(), {0, 0});
}

bool LooksController::IsCompatible() {
    // Missing settings count as looks switched off.
    auto settings = ConfigSettings::Settings();
    return settings && settings->useLooks;
}

void LooksController::SetShaderOnBoth(const std::shared_ptr<engine::Shader>& shader) {
    _backgroundMaterial->shader = shader;
    _charactersMaterial->shader = shader;
}

void LooksController::UseDefaultShader() {
    // The shader is changed on both materials or on neither, so backgrounds and characters stay on
    // the same one; SetShaderOnBoth depends on this check, as it dereferences both.
    if (!_backgroundMaterial || !_charactersMaterial) return;
    auto shader = engine::Shader::Find(DefaultSpriteShader);
    SetShaderOnBoth(shader);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("LooksController", "Using default shader", shader->name()));
}

void LooksController::UseColorTempShaderLowQuality() {
    if (!_backgroundMaterial || !_charactersMaterial) return;
    auto shader = engine::Shader::Find(LowQualityShader);
    // Falls back to the plain sprite shader, whereas the high quality variant leaves the current
    // shader in place when its own is not found.
    if (!shader) {
        UseDefaultShader();
        return;
    }
    SetShaderOnBoth(shader);
}

void LooksController::UseColorTempShaderHighQuality() {
    if (!_backgroundMaterial || !_charactersMaterial) return;
    if (auto shader = engine::Shader::Find(HighQualityShader)) SetShaderOnBoth(shader);
}

int LooksController::GetAndroidSDKLevel() {
    return AndroidVersion::GetSDKLevel();
}

// The player is left alone, so a blend under way goes on writing its values to the same materials
// after the switch.
void LooksController::OnPerformanceQualityChangedEventHandler(PerformanceQuality quality) {
    if (!IsCompatible())
        UseDefaultShader();
    else if (quality == PerformanceQuality::LOW)
        UseColorTempShaderLowQuality();
    else
        UseColorTempShaderHighQuality();
}

void LooksController::OnReloadEventHandler() {
    ResetParameters();
}
