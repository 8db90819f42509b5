// The client's side of one story step in the story scene as it ships: the tap, the spend request
// built and signed, the signed reply verified, dispatched and applied, and the next screen staged
// and handed to the dialogue box. The game server's replies come from memory, so no network time
// is counted; one frame runs per step, as the reply is picked up on the frame after the tap.
#include <benchmark/benchmark.h>

#include <string>

#include "BareParse.h"
#include "StoryFixture.h"
#include "engine/Json.h"
#include "engine/Md5.h"
#include "engine/WebRequest.h"
#include "story/HistoireEngine.h"

namespace {
using engine::Json;

// A full screen as the server writes it: a speaker, two characters, a background, a foreground,
// sounds, an effect, a mood and a camera move, all of them shipped assets; its next value is the
// other screen's phrase.
Json Row(int phrase) {
    return Json{{"chapitre", "2"},
                {"scene", "1"},
                {"phrase", std::to_string(phrase)},
                {"next", std::to_string(3 - phrase)},
                {"text", "The lantern swung twice before $firstname answered the knock at the door."},
                {"pnj", "Maren"},
                {"type", ""},
                {"looks", "sunny(60)|2"},
                {"pnjspeaking", "1"},
                {"pnj1img", "maren"},
                {"pnj1x", "-2.5"},
                {"pnj1y", "0"},
                {"pnj3img", "keeper"},
                {"pnj3x", "2.5"},
                {"pnj3y", "0"},
                {"bg1img", "harbour"},
                {"fg1img", "rail"},
                {"fg1fade", "in|1"},
                {"fx", "rain(speed=2)"},
                {"sound1", "wind"},
                {"sound1volume", "0.6"},
                {"camerazoom", "4.5"},
                {"cameratranslate", "0|1"}};
}

// The spend's accepted reply onto `phrase`, with the energy keys every spend reply carries.
Json SpendReply(int phrase) {
    return bench::Signed(Json{{"ok", "1"},
                              {"chapitre", "2"},
                              {"scene", "1"},
                              {"phrase", std::to_string(phrase)},
                              {"phrase2", "0"},
                              {"type", "normal"},
                              {"info", engine::DumpJson(Row(phrase))},
                              {"energie", "150"},
                              {"energie_bonus", "20"},
                              {"max_nrj", "200"}});
}

struct StoryScene {
    bench::Run run;
    HistoireEngine* story = nullptr;
    std::string replies[2] = {engine::DumpJson(SpendReply(1)), engine::DumpJson(SpendReply(2))};
    int spends = 0;

    StoryScene() {
        story = bench::OpenStory(
            [this](const engine::WebRequest& request) {
                if (request.Url().find("action=histoire_spendenergie") == std::string::npos)
                    return engine::DumpJson(bench::Signed(Json{{"ok", "1"}}));
                // The server moves the save to the other screen each time.
                return replies[++spends % 2 == 1 ? 1 : 0];
            },
            SpendReply(1));
        engine::Engine::StepFrames(2);
    }
};

void BM_StoryStep(benchmark::State& state) {
    StoryScene scene;
    HistoireEngine* story = scene.story;
    int64_t frames = 0;
    int32_t expected = 2;
    bool moved = true;
    for (auto _ : state) {
        story->ClickOnPnjTexte();
        do {
            engine::Engine::Step();
            ++frames;
        } while (story->StepInFlight());
        moved = moved && story->CurrentScreenDBRow() && story->CurrentScreenDBRow()->_PHRASE == expected;
        expected = 3 - expected;
    }
    if (!moved || scene.spends != static_cast<int>(state.iterations()))
        state.SkipWithError("a step was not applied");
    state.counters["frames/step"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}
BENCHMARK(BM_StoryStep)->Unit(benchmark::kMicrosecond);

// The frame alone, with nothing tapped: what each step above carries besides the step itself.
void BM_IdleFrame(benchmark::State& state) {
    StoryScene scene;
    for (auto _ : state) engine::Engine::Step();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);
// The step's floor: a bare parse and an MD5 of the same reply bytes, and one idle frame.
void BM_StepFloor(benchmark::State& state) {
    StoryScene scene;
    const simdjson::padded_string text(scene.replies[1]);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        bench::ParseOnce(parser, text);
        benchmark::DoNotOptimize(engine::Md5Hex(scene.replies[1]));
        engine::Engine::Step();
    }
}
BENCHMARK(BM_StepFloor)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
