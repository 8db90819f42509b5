#include "stage/FXController.h"

#include "framework/ConfigSettings.h"
#include "framework/Performance.h"
#include "stage/StageCalls.h"

engine::Ref<FXController> FXController::_instance;

namespace {
bool EffectsOn() {
    auto settings = ConfigSettings::Settings();
    return !settings || settings->useFX;
}
}  // namespace

FXController* FXController::Instance() {
    if (!_instance) engine::GameObject::Create("FXController")->AddComponent<FXController>();
    return _instance.get();
}

void FXController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void FXController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void FXController::LoadEffects(std::string expression) {
    if (!EffectsOn()) return;
    StageCalls::Note("Effects");
    _currentExpression = expression.empty() ? std::string(DefaultEffects) : std::move(expression);
    ++_loadCount;
}

void FXController::LaunchBenchmark(BenchmarkCallback callback) {
    if (!EffectsOn()) return;
    if (callback) _benchmarkCallbacks.push_back(std::move(callback));
    if (_benchmarkRunning && _benchmarkCheck.IsRunning()) return;
    // A check that ended without a report (its host gone) left the heavy set on stage: the
    // text to restore is still the one from before it.
    if (!_benchmarkRunning) _expressionBeforeBenchmark = _currentExpression;
    _benchmarkRunning = true;
    LoadEffects(BenchmarkEffects);
    _benchmarkCheck = Performance::Instance()->StartFPSCheck(
        Performance::FPSCheckCallback::Bind(this, &FXController::OnBenchmarkReport));
}

void FXController::OnBenchmarkReport(PerformanceQuality) {
    _benchmarkRunning = false;
    if (_expressionBeforeBenchmark.empty()) {
        _currentExpression.clear();  // nothing was on stage before the heavy set
    } else {
        LoadEffects(_expressionBeforeBenchmark);
    }
    std::vector<BenchmarkCallback> callbacks;
    callbacks.swap(_benchmarkCallbacks);
    for (const auto& callback : callbacks) callback();
}
