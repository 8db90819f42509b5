/*
 * Turns an effects text into a set of running FXInstance objects and swaps a heavy set in and out
 * for a frame-rate benchmark. LoadEffects and the benchmark both go through Apply, which parses
 * the text, sorts its items into kept and newly built effects, ends the rest and then rebuilds
 * _dictFX. The text in force lives in _currentExpression, from which LaunchBenchmark takes the one
 * to restore when Performance reports.
 */
#include "stage/FXController.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/MissingAssetReporter.h"
#include "framework/Performance.h"
#include "stage/StageCalls.h"

engine::Ref<FXController> FXController::_instance;

namespace {
bool EffectsOn() {
    auto settings = ConfigSettings::Settings();
    return !settings || settings->useFX;
}

std::string Clean(std::string_view text) {
    return engine::ToLowerAscii(std::string(engine::Trim(text)));
}
}  // namespace

FXController* FXController::Instance() {
    // AddComponent has to run Awake, since that is where _instance is set; the return below relies
    // on it.
    if (!_instance) engine::GameObject::Create("FXController")->AddComponent<FXController>();
    return _instance.get();
}

void FXController::Awake() {
    KorvMono::Awake();
    if (!_instance) _instance = this;
    _dictFX.clear();
    _dictFXTempExisting.clear();
    _dictFXTempCreated.clear();
}

void FXController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

// Cuts at each ";" and then at the first "(". The closing parenthesis stays in the parameters, so
// "Rain(speed=2)" gives the name "rain" and the parameters "speed=2)"; FXInstance::ParseParameters
// drops it later.
std::vector<FXController::Item> FXController::ParseExpression(const std::string& expression) {
    std::vector<Item> items;
    size_t start = 0;
    for (;;) {
        size_t end = expression.find(';', start);
        std::string_view item(expression.data() + start,
                              (end == std::string::npos ? expression.size() : end) - start);
        Item parsed;
        size_t open = item.find('(');
        parsed.name = Clean(item.substr(0, open));
        if (open != std::string_view::npos) {
            std::string_view rest = item.substr(open + 1);
            // A second "(" ends the list there: the piece between the two is the parameter list.
            if (size_t second = rest.find('('); second != std::string_view::npos) {
                parsed.secondParenthesis = true;
                rest = rest.substr(0, second);
            }
            parsed.parameters = Clean(rest);
        }
        items.push_back(std::move(parsed));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

FXInstance* FXController::GetInstance(const std::string& nameEffect) const {
    auto it = _dictFX.find(nameEffect);
    return it == _dictFX.end() ? nullptr : it->second.get();
}

void FXController::LoadEffects(std::string expression) {
    if (!EffectsOn()) return;
    if (_benchmarkRunning) _expressionBeforeBenchmark = expression;
    Apply(std::move(expression));
}

void FXController::Apply(std::string expression) {
    StageCalls::Note("Effects");
    ++_loadCount;
    _currentExpression = expression;
    if (expression.empty()) expression = DefaultEffects;
    _dictFXTempExisting.clear();
    _dictFXTempCreated.clear();
    for (const Item& item : ParseExpression(expression)) {
        // Keys are whole names, so "rain_1" and "rain_2" run side by side from one template, while
        // a second "rain_1" is reported and skipped.
        if (_dictFXTempExisting.contains(item.name) || _dictFXTempCreated.contains(item.name)) {
            MissingAssetReporter::Report("Duplicate FX " + item.name + " in " + expression,
                                         MissingAssetType::BACKGROUND);
            continue;
        }
        if (auto running = _dictFX.find(item.name); running != _dictFX.end() && running->second) {
            // An item with a second "(" gives a running effect the piece between the two.
            if (item.parameters) running->second->SetParameters(*item.parameters);
            _dictFXTempExisting[item.name] = running->second;
            continue;
        }
        std::string parameters = item.parameters && !item.secondParenthesis ? *item.parameters : "";
        if (FXInstance* created = FXInstance::Create(item.name, parameters, transform()))
            _dictFXTempCreated[item.name] = created;
    }
    // Must come before _dictFX is replaced, as the old map is what still names the effects to end.
    // One that takes time to die out leaves the map at once, so naming it again builds a second
    // instance.
    for (auto& [name, effect] : _dictFX) {
        if (_dictFXTempExisting.contains(name)) continue;
        if (!effect) continue;
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Destroying fx",
                                                     effect->gameObject()->name()));
        effect->Destroy();
    }
    _dictFX = _dictFXTempExisting;
    _dictFX.insert(_dictFXTempCreated.begin(), _dictFXTempCreated.end());
}

void FXController::LaunchBenchmark(BenchmarkCallback callback) {
    if (!EffectsOn()) return;
    if (callback) _benchmarkCallbacks.push_back(std::move(callback));
    if (_benchmarkRunning && _benchmarkCheck.IsRunning()) return;
    // A check that ended without a report (its host gone) left the heavy set on stage: the
    // text to restore is still the one from before it.
    if (!_benchmarkRunning) _expressionBeforeBenchmark = _currentExpression;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Launch FX Benchmark"));
    _benchmarkRunning = true;
    // Apply overwrites _currentExpression with the heavy set, so the text to restore has to be
    // saved before this.
    Apply(BenchmarkEffects);
    _benchmarkCheck = Performance::Instance()->StartFPSCheck(
        Performance::FPSCheckCallback::Bind(this, &FXController::OnBenchmarkReport));
}

void FXController::OnBenchmarkReport(PerformanceQuality quality) {
    _benchmarkRunning = false;
    Apply(_expressionBeforeBenchmark);
    std::vector<BenchmarkCallback> callbacks;
    // The list is emptied before the calls: a callback may launch another benchmark, which appends
    // to _benchmarkCallbacks and would otherwise disturb this loop.
    callbacks.swap(_benchmarkCallbacks);
    for (const auto& callback : callbacks) callback();
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "FX Benchmark finished",
                                                 QualityName(quality)));
}

void FXController::StartTransition() {
    if (!EffectsOn() || !_transition) return;
    // Off and on again, so that an object already active is enabled anew.
    _transition->SetActive(false);
    _transition->SetActive(true);
}
