#include "stage/FXController.h"

#include "framework/ConfigSettings.h"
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
    _expressionBeforeBenchmark = _currentExpression;
    _benchmarkCallback = std::move(callback);
    _benchmarkRunning = true;
    LoadEffects(BenchmarkEffects);
}
