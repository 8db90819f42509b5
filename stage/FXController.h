#pragma once
// The particle and vignette effects of the stage. Each screen's effects text is applied as a
// keyed difference: an effect named again keeps running (taking new parameters when the item
// gives some), a new one is built from its template, one no longer named ends with its own
// exit. Effects text: items split at ";"; an item is name["(" key=value, ... ")"], trimmed
// and lower-cased; the template is the name before its first "_"; an empty text stands for
// DefaultEffects. Nothing at all happens while the build settings turn effects off.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "framework/PerformanceQuality.h"
#include "stage/FXInstance.h"

class FXController : public KorvMono {
public:
    using BenchmarkCallback = engine::Delegate<void()>;

    static constexpr const char* DefaultEffects = "dust(density=15);godrays";
    static constexpr const char* BenchmarkEffects = "rain(speed=2,density=1);fog(density=2);dust(density=3)";

    static engine::Ref<FXController> _instance;
    // Made on first use on a new object named after the class.
    static FXController* Instance();

    // An effects item: its name and, when it has one, its parameter list.
    struct Item {
        std::string name;
        std::optional<std::string> parameters;
        bool secondParenthesis = false;  // a new effect then takes no parameters
    };
    static std::vector<Item> ParseExpression(const std::string& expression);

    engine::Ref<engine::GameObject> _transition;
    std::map<std::string, engine::Ref<FXInstance>> _dictFX;
    std::map<std::string, engine::Ref<FXInstance>> _dictFXTempExisting;
    std::map<std::string, engine::Ref<FXInstance>> _dictFXTempCreated;
    // The last text given to LoadEffects, as given (an empty text stays empty).
    std::string _currentExpression;

    const std::map<std::string, engine::Ref<FXInstance>>& FXInstances() const { return _dictFX; }
    void LoadEffects(std::string expression);
    static std::string GetDefaultExpression() { return DefaultEffects; }
    FXInstance* GetInstance(const std::string& nameEffect) const;
    // Nothing when effects are off (the callback never comes; callers check useFX first).
    // Otherwise the heavy set goes on stage under the frame-rate check; when the check
    // reports, the effects of the latest screen come back and the callback (which may be
    // absent) is called. A request while a check runs joins it.
    void LaunchBenchmark(BenchmarkCallback callback);
    void StartTransition();

    // The text the benchmark restores: the one shown before it, or the latest a screen loaded
    // while it ran.
    std::string _expressionBeforeBenchmark;
    std::vector<BenchmarkCallback> _benchmarkCallbacks;
    bool _benchmarkRunning = false;
    engine::Coroutine _benchmarkCheck;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(std::string expression);
    void OnBenchmarkReport(PerformanceQuality quality);
};
