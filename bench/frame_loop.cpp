// The frame loop against its floor: a frame with n active objects and n routines waiting,
// beside a bare loop making the same virtual Update calls over the same objects; and starting
// routines on one host, at two sizes (the ratio shows whether the cost per start stays flat).
//   build/release/bench/bench_frame_loop --benchmark_repetitions=9 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/RunReset.h"

namespace {
struct Ticker : engine::Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
    engine::Routine Wait(float seconds) {
        for (;;) co_await engine::WaitForSeconds{seconds};
    }
};

std::vector<engine::Behaviour*> MakeTickers(int n, float wait) {
    engine::RunReset::ResetAll();
    std::vector<engine::Behaviour*> all;
    for (int i = 0; i < n; ++i) {
        auto* t = engine::GameObject::Create("ticker")->AddComponent<Ticker>();
        t->StartCoroutine(t->Wait(wait));
        all.push_back(t);
    }
    engine::Engine::Step();
    return all;
}

// Routines waiting an hour: none is due while it is measured.
void BM_Frame(benchmark::State& state) {
    MakeTickers(static_cast<int>(state.range(0)), 3600.0f);
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1000)->Arg(10000);

// The floor: the same objects' Update calls, nothing else.
void BM_BareUpdateLoop(benchmark::State& state) {
    auto all = MakeTickers(static_cast<int>(state.range(0)), 3600.0f);
    for (auto _ : state) {
        for (engine::Behaviour* b : all) b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_BareUpdateLoop)->Arg(1000)->Arg(10000);

// Every routine resumes twice a second: 1/30 of them in each frame at 60 frames a second.
void BM_FrameWithRoutinesResuming(benchmark::State& state) {
    MakeTickers(static_cast<int>(state.range(0)), 0.5f);
    for (auto _ : state) engine::Engine::Step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_FrameWithRoutinesResuming)->Arg(1000);

// Starting n routines on one host, each up to its first wait; the host's destruction, which
// stops them, is not measured.
void BM_StartRoutinesOnOneHost(benchmark::State& state) {
    engine::RunReset::ResetAll();
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto* host = engine::GameObject::Create("host")->AddComponent<Ticker>();
        for (int i = 0; i < n; ++i) host->StartCoroutine(host->Wait(1.0f));
        state.PauseTiming();
        engine::Object::Destroy(host->gameObject());
        engine::Engine::Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_StartRoutinesOnOneHost)->Arg(1000)->Arg(10000);

// The same, each under a name of its own (a start by name first stops that name).
void BM_StartNamedRoutinesOnOneHost(benchmark::State& state) {
    engine::RunReset::ResetAll();
    const auto n = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("routine " + std::to_string(i));
    for (auto _ : state) {
        auto* host = engine::GameObject::Create("host")->AddComponent<Ticker>();
        for (int i = 0; i < n; ++i) host->StartCoroutine(names[static_cast<size_t>(i)], host->Wait(1.0f));
        state.PauseTiming();
        engine::Object::Destroy(host->gameObject());
        engine::Engine::Step();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_StartNamedRoutinesOnOneHost)->Arg(1000)->Arg(10000);
}  // namespace

BENCHMARK_MAIN();
