#pragma once
// The stage's colour moods: the table of named moods, the two shared materials (backgrounds
// and characters) and their shader by settings and quality. A row's LOOKS text:
//   mood[(percent)][|time[|longest]]      sunny(50)|3: half-strength sunny in 3 s
//   loop(mood,mood,...)[|time[|longest]]  wanders between the moods, a blend each time
// Times default to 2 s; a time below 0 reads 0; a first end above the second becomes it.
// Names are trimmed and compared in lower case; an unknown one blends to all zeros.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "framework/KorvMono.h"
#include "framework/PerformanceQuality.h"
#include "stage/LooksParameters.h"
#include "stage/LooksPlayer.h"

class LooksController : public KorvMono {
public:
    static constexpr const char* ObjectName = "LooksController";
    static constexpr const char* MaterialResource = "Materials/SpriteColorTemperature";
    static constexpr const char* HighQualityShader = "Korv/Sprites/Default Color Temperature";
    static constexpr const char* LowQualityShader = "Korv/Sprites/Default";
    static constexpr const char* DefaultSpriteShader = "Sprites/Default";

    static engine::Ref<LooksController> _instance;
    // Made on first use on a new object named after the class.
    static LooksController* Instance();

    const LooksParameters& CurrentLook() const;
    const std::map<std::string, LooksParameters>& Looks() const { return _looks; }
    // The moods' names in the order the table lists them (the map keeps name order).
    const std::vector<std::string>& LookNames() const { return _lookNames; }
    // Made with the controller as copies of the material resource, neutral from then on.
    std::shared_ptr<engine::Material> BackgroundMaterial();
    std::shared_ptr<engine::Material> CharactersMaterial();
    LooksPlayer* Player() const { return _player.get(); }

    // What a LOOKS text asks for.
    struct Expression {
        std::vector<LooksParameters> looks;
        engine::Vector2 timeRange{2, 2};
        bool loop = false;
    };
    Expression ParseExpression(const std::string& expression) const;
    void Load(std::string expression);
    void PlayMood(LooksParameters looks, engine::Vector2 timeRange);
    void PlayMoods(std::vector<LooksParameters> looks, engine::Vector2 timeRange, bool loop);
    LooksParameters GetMaterialParametersBasedOnExpression(const std::string& expression,
                                                           float opacity) const;
    void ResetParameters();
    static bool IsCompatible();
    void UseDefaultShader();
    void UseColorTempShaderLowQuality();
    void UseColorTempShaderHighQuality();
    static int GetAndroidSDKLevel();

    std::shared_ptr<engine::Material> _backgroundMaterial;
    std::shared_ptr<engine::Material> _charactersMaterial;
    engine::Ref<LooksPlayer> _player;
    std::map<std::string, LooksParameters> _looks;
    std::vector<std::string> _lookNames;

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::Material> MakeMaterial();
    void SetShaderOnBoth(const std::shared_ptr<engine::Shader>& shader);
    void OnPerformanceQualityChangedEventHandler(PerformanceQuality quality);
    void OnReloadEventHandler();
    bool _subscribedToStory = false;
};
