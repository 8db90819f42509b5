// One frame with 1,000 active objects and 1,000 routines waiting on time.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace {
struct Ticker : engine::Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
    engine::Routine Wait() {
        for (;;) co_await engine::WaitForSeconds{0.5f};
    }
};

void BM_FrameWith1000ObjectsAnd1000Routines(benchmark::State& state) {
    engine::Engine::Reset();
    for (int i = 0; i < 1000; ++i) {
        auto* t = engine::GameObject::Create("ticker")->AddComponent<Ticker>();
        t->StartCoroutine(t->Wait());
    }
    engine::Engine::Step();
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 1000);
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameWith1000ObjectsAnd1000Routines);
}  // namespace

BENCHMARK_MAIN();
