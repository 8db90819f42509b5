// An idle frame of the story scene as it ships, the screen fully shown and waiting for a tap:
// the frame alone, and the frame with the terminal presenter showing it, as `quendal play` runs
// them. The presenter should add little: it walks the screens only when something on them
// changed, and an idle frame changes nothing.
#include <benchmark/benchmark.h>

#include <ostream>

#include "StoryFixture.h"
#include "app/TerminalPresenter.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/WebRequest.h"

namespace {
using engine::Json;

// A screen with a speaker, two characters, a background, a sound and an effect.
Json Screen() {
    Json row{{"chapitre", "1"},
             {"scene", "1"},
             {"phrase", "1"},
             {"next", "2"},
             {"text", "The lantern swung twice before anyone answered the knock at the door."},
             {"pnj", "Maren"},
             {"type", ""},
             {"pnjspeaking", "1"},
             {"pnj1img", "maren"},
             {"pnj1x", "-2.5"},
             {"pnj3img", "tomas"},
             {"pnj3x", "2.5"},
             {"bg1img", "harbour_night"},
             {"fx", "rain"},
             {"sound1", "harbour"},
             {"cameratranslate", "0|1"}};
    return bench::Signed(Json{{"ok", "1"},
                              {"chapitre", "1"},
                              {"scene", "1"},
                              {"phrase", "1"},
                              {"phrase2", "0"},
                              {"type", "normal"},
                              {"info", engine::DumpJson(row)}});
}

// The story scene with its first screen fully shown; every request is answered at once with an
// accepted, empty reply (an idle frame sends none).
struct ShownStory {
    bench::Run run;

    ShownStory() {
        bench::OpenStory(
            [](const engine::WebRequest&) {
                return engine::DumpJson(bench::Signed(Json{{"ok", "1"}}));
            },
            Screen());
        engine::Engine::StepSeconds(8);  // the typewriter done, the fades over
    }
};

void BM_IdleFrame(benchmark::State& state) {
    ShownStory scene;
    for (auto _ : state) engine::Engine::Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithPresenter(benchmark::State& state) {
    ShownStory scene;
    std::ostream discard(nullptr);
    quendal::TerminalPresenter presenter(discard, false);
    engine::Engine::Step();
    presenter.Present();
    const uint64_t walks = quendal::TerminalPresenter::Walks();
    for (auto _ : state) {
        engine::Engine::Step();
        presenter.Present();
    }
    state.counters["walks/frame"] =
        benchmark::Counter(static_cast<double>(quendal::TerminalPresenter::Walks() - walks) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrameWithPresenter)->Unit(benchmark::kMicrosecond);

// What the presenter adds to each idle frame, alone: the frame's own cost falls as the engine's
// walks get cheaper, and this is what the ratio above will then be made of.
void BM_PresenterOnAnIdleFrame(benchmark::State& state) {
    ShownStory scene;
    std::ostream discard(nullptr);
    quendal::TerminalPresenter presenter(discard, false);
    engine::Engine::Step();
    presenter.Present();
    for (auto _ : state) presenter.Present();
}
BENCHMARK(BM_PresenterOnAnIdleFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
