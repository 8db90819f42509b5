#pragma once
// One running effect of the stage, built from its template under "Scenery/FX/". The base
// reads the effect's parameters and follows the graphics quality; each kind (FXParticles,
// FXVignetting) applies the parameters its own way and ends its own way.
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "framework/KorvMono.h"
#include "framework/PerformanceQuality.h"

class FXInstance : public KorvMono {
public:
    static constexpr const char* TemplateFolder = "Scenery/FX/";

    // The values last applied. Each field starts at its "unset" value.
    struct FXParameters {
        static constexpr float NoOpacity = std::numeric_limits<float>::lowest();
        float speed = 1;
        float opacity = NoOpacity;
        float time = 1;
        float density = 1;
        std::optional<std::string> layer;
        engine::Color color = engine::Color::white();
        engine::Vector3 position{0, 0, 0};

        bool HasParameters() const;
        // "" without parameters, else "(speed=2,layer=ch,...)" with the changed fields only.
        std::string ToString() const;
    };

    bool _debugLogs = false;
    FXParameters _currentParameters;
    std::string _fxID;
    std::map<std::string, std::string> _parameters;
    PerformanceQuality _currentQuality = PerformanceQuality::HIGH;

    // The effect under `parent`, or none when its template or its effect component is missing.
    static FXInstance* Create(std::string name, const std::string& parameters, engine::Transform* parent);
    // Reads a parameter list: parentheses dropped, pairs split at "," and "=", keys and values
    // trimmed and lower-cased, the first value of a key kept; malformed pieces ignored.
    static std::map<std::string, std::string> ParseParameters(const std::string& text);
    // "ch" -> "CH_FX", "fg" -> "FG_FX", anything else -> "BG_FX".
    static std::string GetLayerSorting(const std::optional<std::string>& layer);

    const std::string& ID() const { return _fxID; }
    void SetID(std::string id) { _fxID = std::move(id); }
    const FXParameters& Parameters() const { return _currentParameters; }

    void SetParameters(const std::string& parameters);
    // Base: destroys the effect object at once.
    virtual void Destroy();
    virtual void ApplyParameters() {}
    virtual void OnPerformanceQualityChangedEventHandler(PerformanceQuality quality);

    float GetFloatParameter(std::string parameterName, float defaultParameter);
    std::optional<std::string> GetStringParameter(std::string parameterName);
    // An unreadable value keeps the default, as an absent one does.
    engine::Color GetColorParameter(std::string parameterName, engine::Color defaultColor);
    engine::Vector3 GetVector3Parameter(std::string parameterName);

    void Awake() override;
    void OnDestroy() override;

protected:
    // Set by an exit that takes time: quality events no longer switch or re-apply the effect,
    // so a quality change cannot restart the emission of an effect that is dying out.
    bool _exiting = false;

private:
    bool _subscribed = false;
};
