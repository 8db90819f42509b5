/*
 * Measures the frame rate and turns it into a saved quality level. While the component is enabled,
 * SampleFps refreshes _fps; FPSCheck collects those values, averages them and passes the level to
 * SetQuality, which stores it and tells the listeners.
 */
#include "framework/Performance.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/Time.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

engine::Ref<Performance> Performance::_instance;

Performance* Performance::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    _instance = go->AddComponent<Performance>();
    return _instance.get();
}

void Performance::Awake() {
    // An instance that was not created through Instance registers here too, so later calls find
    // it.
    _instance = this;
    _fpsStatsList.clear();
    SetQuality(GetSavedQualityOnPlayerPrefs());
}

void Performance::OnEnable() {
    _enabled = true;
    // Started under a name so that OnDisable can stop it by the same name.
    StartCoroutine(SamplingRoutineName, SampleFps());
}

void Performance::OnDisable() {
    _enabled = false;
    StopCoroutine(SamplingRoutineName);
}

void Performance::SetQuality(PerformanceQuality value) {
    if (value == _currentQuality) return;
    _currentQuality = value;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, GetPerformanceQualityBasedOnEnum(value));
    OnPerformanceQualityChangedEvent.Invoke(value);
}

PerformanceQuality Performance::GetSavedQualityOnPlayerPrefs() {
    return GetPerformanceQualityBasedOnInt(MyPlayerPrefs::GetInt(KorvPlayerPrefs::APP_PERFORMANCE, -1));
}

// Everything outside 1 to 3, including the -1 read when nothing is saved, means AUTO.
PerformanceQuality Performance::GetPerformanceQualityBasedOnInt(int value) {
    if (value >= 1 && value <= 3) return static_cast<PerformanceQuality>(value);
    return PerformanceQuality::AUTO;
}

int Performance::GetPerformanceQualityBasedOnEnum(PerformanceQuality value) {
    const int n = static_cast<int>(value);
    return n >= 0 && n <= 3 ? n : -1;
}

void Performance::SendEventPerformanceQuality() {
    OnPerformanceQualityChangedEvent.Invoke(_currentQuality);
}

// Above 25 is HIGH, 15 to 25 MEDIUM, 1 to 14 LOW. An average of 0, as when no frame was measured,
// gives MEDIUM, not LOW.
PerformanceQuality Performance::QualityForAverageFps(int averageFps) {
    if (averageFps > 25) return PerformanceQuality::HIGH;
    if (averageFps >= 1 && averageFps <= 14) return PerformanceQuality::LOW;
    return PerformanceQuality::MEDIUM;
}

engine::Routine Performance::SampleFps() {
    while (_enabled) {
        // No frame measured yet (or time stopped) reads as no sample rather than an infinite rate.
        const double frame = engine::Time::smoothDeltaTime;
        // A frame of 0.03 seconds gives 33, rounded down from 33.3.
        const double rate = frame > 0 ? std::floor(1.0 / frame) : 0.0;
        // Converting a double beyond the int range is undefined, so a tiny frame time is capped
        // first.
        _fps = rate < static_cast<double>(INT_MAX) ? static_cast<int>(rate) : INT_MAX;
        co_await engine::WaitForSeconds{_refreshTime};
    }
}

engine::Coroutine Performance::StartFPSCheck(FPSCheckCallback callback) {
    return KorvCoroutine::Start(FPSCheck(std::move(callback)));
}

engine::Routine Performance::FPSCheck(FPSCheckCallback callback) {
    // Listeners keep the previous level until the result replaces it.
    _currentQuality = PerformanceQuality::AUTO;
    _fpsStatsList.clear();
    _averageFps = 0;
    // The size is compared as an int, so a negative _queueSize ends the loop instead of turning
    // into a huge unsigned number.
    while (static_cast<int>(_fpsStatsList.size()) < _queueSize) {
        _fpsStatsList.push_back(_fps);
        co_await engine::WaitForSeconds{_refreshTime};
    }
    // 64 bits, because a single sample can already be INT_MAX.
    int64_t sum = 0;
    for (int sample : _fpsStatsList) sum += sample;
    _averageFps =
        _fpsStatsList.empty() ? 0 : static_cast<int>(sum / static_cast<int64_t>(_fpsStatsList.size()));
    // The level was set to AUTO above and the result is never AUTO, so SetQuality does not return
    // early and listeners hear of the check even when the level comes out as before.
    SetQuality(QualityForAverageFps(_averageFps));
    if (callback) callback(_currentQuality);
}
