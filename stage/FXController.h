#pragma once
// The particle and vignette effects of the stage. Least form: it keeps the effect text each
// screen asked for and the benchmark request; the effect instances come with the stage.
#include <string>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"

class FXController : public KorvMono {
public:
    using BenchmarkCallback = engine::Delegate<void()>;

    static constexpr const char* DefaultEffects = "dust(density=15);godrays";
    static constexpr const char* BenchmarkEffects = "rain(speed=2,density=1);fog(density=2);dust(density=3)";

    static engine::Ref<FXController> _instance;
    // Made on first use on a new object named after the class.
    static FXController* Instance();

    // Nothing when the build settings turn effects off; an empty text means the default set.
    void LoadEffects(std::string expression);
    // Nothing when effects are off (the callback never comes); otherwise the heavy set goes on
    // stage and the text shown before it is kept for when the frame-rate check reports.
    void LaunchBenchmark(BenchmarkCallback callback);

    std::string _currentExpression;
    std::string _expressionBeforeBenchmark;
    BenchmarkCallback _benchmarkCallback;
    bool _benchmarkRunning = false;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
