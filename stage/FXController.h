#pragma once
// The particle and vignette effects of the stage. Least form: it keeps the effect text each
// screen asked for and runs the effects benchmark; the effect instances come with the stage.
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "framework/PerformanceQuality.h"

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
    // Nothing when effects are off (the callback never comes). Otherwise the heavy set goes on
    // stage under the frame-rate check; when the check reports, the effects shown before come
    // back and the callback (which may be absent) is called. A request while a check runs joins
    // it rather than starting a second one over the heavy set.
    void LaunchBenchmark(BenchmarkCallback callback);

    std::string _currentExpression;
    std::string _expressionBeforeBenchmark;
    std::vector<BenchmarkCallback> _benchmarkCallbacks;
    bool _benchmarkRunning = false;  // the heavy set is on stage in place of _expressionBeforeBenchmark
    engine::Coroutine _benchmarkCheck;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnBenchmarkReport(PerformanceQuality quality);
};
