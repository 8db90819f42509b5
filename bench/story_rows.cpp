// Filling the row store from a position reply of 4 rows (a choice with a two-row secret-scene
// offer) and of 200 rows, beside bare parses of the same reply text (simdjson's and nlohmann's).
#include <benchmark/benchmark.h>

#include <string>

#include "BareParse.h"
#include "engine/Json.h"
#include "story/HistoireDB.h"

namespace {

// One row as the server writes it: every value a string, a full stage.
engine::Json RowObject(int phrase) {
    return engine::Json{{"chapitre", "3"},
                        {"scene", "2"},
                        {"phrase", std::to_string(phrase)},
                        {"next", std::to_string(phrase + 1)},
                        {"text", "The lantern swung twice before $prenom answered the knock."},
                        {"pnj", "Mira"},
                        {"var", ""},
                        {"type", "normal"},
                        {"influence", "2"},
                        {"vibrationtel", "false"},
                        {"vibrationimage", "0"},
                        {"imagegain", ""},
                        {"looks", "dusk(60)|2"},
                        {"pnjspeaking", "1,3"},
                        {"pnj1img", "Mira_Zoom"},
                        {"pnj1x", "-2.5"},
                        {"pnj1y", "0"},
                        {"pnj1fade", "in|0.5"},
                        {"pnj1translation", ""},
                        {"pnj3img", "tomas"},
                        {"pnj3x", "2.5"},
                        {"pnj3y", "0"},
                        {"bg1img", "Harbour_Night"},
                        {"bg1x", "0"},
                        {"bg1y", "0"},
                        {"bg1zoom", "1.1|4"},
                        {"fg1img", "rain_glass"},
                        {"fg1fade", "in|1"},
                        {"fx", "rain(speed=2)"},
                        {"sound1", "harbour_ambience"},
                        {"sound1volume", "0.6"},
                        {"sound2", "knock"},
                        {"sound2volume", ""},
                        {"camerazoom", "4.5"},
                        {"cameratranslate", "0|1"}};
}

// The reply's text: the main row, the alternative, and the rest as secret rows.
std::string ReplyText(int rows) {
    std::string secret;
    for (int i = 2; i < rows; ++i) {
        if (!secret.empty()) secret += ',';
        secret += engine::DumpJson(RowObject(i + 1));
    }
    engine::Json reply{{"ok", "1"},
                       {"chapitre", "3"},
                       {"scene", "2"},
                       {"phrase", "1"},
                       {"phrase2", "2"},
                       {"type", "secret"},
                       {"info", engine::DumpJson(RowObject(1))},
                       {"alternative", engine::DumpJson(RowObject(2))},
                       {"secret", secret},
                       {"energie", "12"},
                       {"chk", "0123456789abcdef0123456789abcdef"}};
    return engine::DumpJson(reply);
}

void BM_BareSimdjsonParse(benchmark::State& state) {
    bench::BareSimdjsonParse(state, ReplyText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BareSimdjsonParse)->Arg(4)->Arg(200);

void BM_BareNlohmannParse(benchmark::State& state) {
    bench::BareNlohmannParse(state, ReplyText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BareNlohmannParse)->Arg(4)->Arg(200);

// The engine's parse into a document.
void BM_BareJsonParse(benchmark::State& state) {
    const std::string text = ReplyText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParseJson(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareJsonParse)->Arg(4)->Arg(200);

void BM_LoadJSONRequest(benchmark::State& state) {
    const engine::Json reply = *engine::ParseJson(ReplyText(static_cast<int>(state.range(0))));
    HistoireDB db;
    for (auto _ : state) {
        bool loaded = db.LoadJSONRequest(reply);
        benchmark::DoNotOptimize(loaded);
    }
    if (db.Rows().size() != static_cast<size_t>(state.range(0))) state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadJSONRequest)->Arg(4)->Arg(200);

// What one reply costs the client from its text: the parse and the store's own work.
void BM_ParseAndLoad(benchmark::State& state) {
    const std::string text = ReplyText(static_cast<int>(state.range(0)));
    HistoireDB db;
    for (auto _ : state) {
        auto reply = engine::ParseJson(text);
        bool loaded = db.LoadJSONRequest(*reply);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseAndLoad)->Arg(4)->Arg(200);

// The rows straight from the reply's text: the reply and the rows inside its strings are
// tokenized, and no document is built.
void BM_LoadFromText(benchmark::State& state) {
    const std::string text = ReplyText(static_cast<int>(state.range(0)));
    HistoireDB db;
    for (auto _ : state) {
        bool loaded = db.LoadJSONRequest(std::string_view(text));
        benchmark::DoNotOptimize(loaded);
    }
    if (db.Rows().size() != static_cast<size_t>(state.range(0))) state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadFromText)->Arg(4)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
