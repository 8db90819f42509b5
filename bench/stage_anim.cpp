// The stage's animations: a frame of 500 sprite controllers, each fading four renderers and
// moving, against a frame of 500 routines that only wait a frame, on bare objects and on the
// same four-renderer objects (the engine's cost of the objects themselves); and reading a
// translation and a LOOKS text.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "stage/LooksController.h"
#include "stage/SpriteController.h"

namespace {
constexpr int kCount = 500;
// Long enough that nothing ends while the benchmark runs.
constexpr float kForever = 1e6f;

struct Waiter : engine::Behaviour {
    engine::Routine Wait() {
        for (;;) co_await engine::NextFrame{};
    }
};

engine::GameObject* FourRenderers() {
    auto* go = engine::GameObject::Create("layer");
    go->AddComponent<engine::SpriteRenderer>();
    for (int i = 0; i < 3; ++i)
        engine::GameObject::Create("part", go->transform())->AddComponent<engine::SpriteRenderer>();
    return go;
}

SpriteController* FadingMover() {
    return FourRenderers()->AddComponent<SpriteController>();
}

void BM_FrameOf500RoutinesWaitingAFrame(benchmark::State& state) {
    engine::RunReset::ResetAll();
    for (int i = 0; i < kCount; ++i) {
        auto* w = engine::GameObject::Create("waiter")->AddComponent<Waiter>();
        w->StartCoroutine(w->Wait());
    }
    engine::Engine::Step();
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kCount);
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_FrameOf500RoutinesWaitingAFrame);

void BM_FrameOf500RoutinesWaitingAFrameOnFourRendererObjects(benchmark::State& state) {
    engine::RunReset::ResetAll();
    for (int i = 0; i < kCount; ++i) {
        auto* w = FourRenderers()->AddComponent<Waiter>();
        w->StartCoroutine(w->Wait());
    }
    engine::Engine::Step();
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kCount);
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_FrameOf500RoutinesWaitingAFrameOnFourRendererObjects);

void BM_FrameOf500SpritesFadingFourRenderersAndMoving(benchmark::State& state) {
    engine::RunReset::ResetAll();
    for (int i = 0; i < kCount; ++i) {
        SpriteController* sprite = FadingMover();
        sprite->FadeOut(kForever);
        sprite->Translation({"0", "0", "4", "5", "1000000"});
    }
    engine::Engine::Step();
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kCount);
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_FrameOf500SpritesFadingFourRenderersAndMoving);

// A row's translation as the story engine hands it over: split at "|", then read.
void BM_TranslationTextParse(benchmark::State& state) {
    const std::string text = "2|3|horizontal|5|1";
    std::vector<std::string> parts;
    for (auto _ : state) {
        parts.clear();
        size_t from = 0;
        for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', from)) {
            parts.emplace_back(text, from, at - from);
            from = at + 1;
        }
        parts.emplace_back(text, from);
        benchmark::DoNotOptimize(SpriteController::ParseTranslation(parts));
    }
}
BENCHMARK(BM_TranslationTextParse);

void BM_LooksTextParse(benchmark::State& state) {
    engine::RunReset::ResetAll();
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    LooksController* looks = LooksController::Instance();
    const std::string text = "sunny(50)|3";
    for (auto _ : state) benchmark::DoNotOptimize(looks->ParseExpression(text));
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_LooksTextParse);
}  // namespace

BENCHMARK_MAIN();
