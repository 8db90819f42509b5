// The stage's side of a story step: one row's effects and sounds applied as a difference
// against the screen before (three effects and four sounds a row, from the shipped templates),
// then one frame. And the frame cost while those effects and sounds run. Targets: under 1 ms a
// step, under 0.2 ms a frame.
// Then a busy row of the shipped templates: four backgrounds with their twins, four characters
// and four foreground layers, loaded in the story engine's order as a difference against a row
// that puts the backgrounds in other slots and moves everyone; then 60 frames while the twins
// fade, the backgrounds zoom and the layers slide, beside 60 frames of the same object tree
// with the stage's components switched off.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "framework/Performance.h"
#include "scenes/SpriteTemplates.h"
#include "scenes/StageTemplates.h"
#include "stage/BackgroundsController.h"
#include "stage/Calque.h"
#include "stage/CharactersController.h"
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
        engine::RunReset::ResetAll();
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
        engine::RunReset::ResetAll();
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

// ---- the busy row ----

struct BusyRow {
    std::vector<SceneryParameters> characters;
    std::vector<SceneryParameters> backgrounds;
};

SceneryParameters Place(int id, std::string name, float x, std::string translation = {},
                        std::string zoom = {}) {
    SceneryParameters slot;
    slot.id = id;
    slot.name = std::move(name);
    slot.x = x;
    slot.translateExpression = std::move(translation);
    slot.zoomExpression = std::move(zoom);
    return slot;
}

BusyRow Busy(int variant) {
    const char* places[] = {"harbour", "path", "lantern_room", "keeper_room"};
    const char* people[] = {"maren_smile", "keeper_neutral", "tobias_smile_casual", "telephone"};
    BusyRow row;
    for (int i = 0; i < 4; ++i) {
        const float x = -3.0f + 2.0f * static_cast<float>(i);
        row.characters.push_back(
            Place(i + 1, people[(i + variant) % 4], x, variant ? "horizontal|-5|1" : ""));
        row.backgrounds.push_back(
            Place(i + 1, places[(i + variant) % 4], 0, variant ? "0|0|2|0|1" : "", variant ? "1.1|1" : ""));
    }
    return row;
}

struct BusyStage {
    BusyStage() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
        for (const char* folder : {"CH", "BG", "BG_flou", "FG"}) scenes::RegisterSpriteTemplates(folder);
        auto* camera = engine::GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>()->orthographicSize = 9;
        foregrounds = engine::GameObject::Create("Foregrounds");
        engine::Engine::Step();
        // Both rows once, so every picture is read before anything is timed.
        for (int variant : {0, 1}) {
            Load(Busy(variant));
            engine::Engine::StepFrames(60);
        }
    }
    ~BusyStage() {
        engine::RunReset::ResetAll();
        engine::Debug::SetSink(nullptr);
    }
    // Characters, then backgrounds, then the four layers made again, as a scene change does.
    void Load(const BusyRow& row) {
        CharactersController* characters = CharactersController::Instance();
        characters->LoadCharacters(row.characters, std::string("Maren"));
        BackgroundsController* backgrounds = BackgroundsController::Instance();
        backgrounds->charactersController = characters;
        backgrounds->LoadBackgrounds(row.backgrounds);
        const char* images[] = {"rail", "lamp", "rail", "lamp"};
        for (int n = 0; n < 4; ++n) {
            if (layers[n]) engine::Object::Destroy(layers[n].get());
            layers[n] = Calque::AddCalque(foregrounds->transform(), std::string("FG/") + images[n], "FG",
                                          static_cast<float>(n) - 1.5f, -2, n + 1);
            layers[n]->GetComponent<SpriteController>()->Translation(
                {std::to_string(n - 1.5f), "-2", "horizontal", "4", "1"});
        }
    }
    // Every component of the stage's object tree but the renderers and transforms.
    void SwitchStageOff() {
        for (auto* b : engine::GameObject::FindObjectsOfType<KorvMono>()) b->set_enabled(false);
    }
    engine::GameObject* foregrounds = nullptr;
    engine::Ref<engine::GameObject> layers[4];
};

void BM_BusyRowStep(benchmark::State& state) {
    BusyStage stage;
    const BusyRow rows[2] = {Busy(0), Busy(1)};
    int next = 0;
    for (auto _ : state) {
        stage.Load(rows[next]);
        engine::Engine::Step();
        next = 1 - next;
        state.PauseTiming();
        engine::Engine::StepFrames(60);
        state.ResumeTiming();
    }
    state.counters["backgrounds"] = static_cast<double>(BackgroundsController::Instance()->_dict.size());
}
BENCHMARK(BM_BusyRowStep)->Unit(benchmark::kMicrosecond);

// One iteration: the busy row loaded (untimed), then 60 timed frames; the time is per frame.
void BusyFrames(benchmark::State& state, bool stageOn) {
    BusyStage stage;
    const BusyRow rows[2] = {Busy(0), Busy(1)};
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.Load(rows[next]);
        if (!stageOn) stage.SwitchStageOff();
        next = 1 - next;
        state.ResumeTiming();
        engine::Engine::StepFrames(60);
    }
    state.SetItemsProcessed(state.iterations() * 60);
    state.counters["frame_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 60,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
}
void BM_BusyRowFrames(benchmark::State& state) {
    BusyFrames(state, true);
}
void BM_BusyRowFramesStageOff(benchmark::State& state) {
    BusyFrames(state, false);
}
BENCHMARK(BM_BusyRowFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyRowFramesStageOff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
