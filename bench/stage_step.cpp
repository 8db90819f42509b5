// The stage's side of a story step: one row's effects and sounds applied as a difference
// against the screen before (three effects and four sounds a row, from the shipped templates),
// then one frame. And the frame cost while those effects and sounds run. Targets: under 1 ms a
// step, under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Resources.h"
#include "framework/Performance.h"
#include "scenes/StageTemplates.h"
#include "stage/FXController.h"
#include "stage/SoundsController.h"
#include "stage/UI_Vignetting.h"

namespace {

struct Row {
    std::string fx;
    std::vector<SceneryParameters> sounds;
};

SceneryParameters Slot(int id, const std::string& sound, float volume) {
    SceneryParameters slot;
    slot.id = id;
    slot.soundName = sound;
    slot.soundLoop = id == 1 || id == 3;
    slot.soundVolume = volume;
    return slot;
}

const Row kRows[2] = {
    {"rain(speed=2);fog(density=2);vignette(color=#400000,alpha=0.5,time=2)",
     {Slot(1, "rain", 1), Slot(2, "door", 1), Slot(3, "wind", 0.6f), Slot(4, "bell", 1)}},
    {"rain;dust(density=3);godrays",
     {Slot(1, "rain", 0.5f), Slot(2, "door", 1), Slot(3, "wind", 0.3f), Slot(4, "bell", 0.8f)}},
};

struct Stage {
    Stage() {
        engine::Engine::Reset();
        engine::Application::Reset();
        engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
        scenes::RegisterStageTemplates();
        Performance::Instance()->SetQuality(PerformanceQuality::HIGH);
        auto* canvas = engine::GameObject::Create("VignetteCanvas");
        canvas->AddComponent<engine::Canvas>();
        auto* go = engine::GameObject::Create("UI_Vignetting", canvas->transform());
        auto* image = go->AddComponent<engine::Image>();
        auto* overlay = go->AddComponent<UI_Vignetting>();
        overlay->_image = image;
        overlay->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
        engine::Engine::Step();
    }
    ~Stage() {
        engine::Engine::Reset();
        engine::Debug::SetSink(nullptr);
    }
    void Apply(const Row& row) {
        SoundsController::Instance()->LoadSounds(row.sounds);
        FXController::Instance()->LoadEffects(row.fx);
    }
};

void BM_StageStep(benchmark::State& state) {
    Stage stage;
    int next = 0;
    for (auto _ : state) {
        stage.Apply(kRows[next]);
        engine::Engine::Step();
        next = 1 - next;
        // The player reads the screen: the fades and exits of the step play out, untimed.
        state.PauseTiming();
        engine::Engine::StepSeconds(3);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageStep)->Unit(benchmark::kMicrosecond);

void BM_StageFrame(benchmark::State& state) {
    Stage stage;
    stage.Apply(kRows[0]);
    engine::Engine::StepSeconds(3);  // the particles at their steady count
    for (auto _ : state) engine::Engine::Step();
    state.counters["particles"] = static_cast<double>(FXController::Instance()
                                                          ->GetInstance("rain")
                                                          ->gameObject()
                                                          ->GetComponentInChildren<engine::ParticleSystem>()
                                                          ->particleCount());
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
