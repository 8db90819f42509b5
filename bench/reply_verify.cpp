// Parsing and verifying a signed game-server reply of 400 KB and of 4 MB, beside bare parses of
// the same text (simdjson's, the floor, and nlohmann's).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "BareParse.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "server/GetWWWCrypt.h"

namespace {
using engine::Json;

// A settings holder with a signing constant, as the packaged template gives the game.
void UseSettings() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    engine::RunReset::ResetAll();
    auto settings = std::make_shared<ConfigSettingsAsset>();
    settings->cryptoKey = "bench-signing-constant-30-char";
    engine::Prefab::Register("ConfigSettings", [settings](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        go->AddComponent<ConfigSettings>()->_settings = settings;
        return go;
    });
    ConfigSettings::Instance();
}

// Global keys, a position reply's rows (nested, so they read as empty text) and long texts at
// the top level (read whole), signed: about `kilobytes` KB.
const std::string& SignedReply(int64_t kilobytes) {
    static std::map<int64_t, std::string> texts;
    std::string& text = texts[kilobytes];
    if (!text.empty()) return text;
    UseSettings();
    Json reply = {{"ok", "1"},           {"energie", 120},     {"energie_bonus", 20}, {"max_nrj", 150},
                  {"version_status", 0}, {"time", 1700000000}, {"ratio", 1.5},        {"freebuy", "1"}};
    const std::string line(180, 'a');
    size_t size = engine::DumpJson(reply).size();
    for (int i = 1; size < static_cast<size_t>(kilobytes) * 1024; ++i) {
        const std::string id = std::to_string(i);
        Json row = {{"id", i},          {"perso", "NARRATEUR"}, {"texte", line}, {"next", i + 1},
                    {"bg", "BG_" + id}, {"sound", nullptr},     {"choix", false}};
        size += engine::DumpJson(row).size() + id.size() + 16;
        size += line.size() + 2 * id.size() + 12;
        reply["PHRASE_1_1_" + id] = std::move(row);
        reply["TEXT_" + id] = line + id;
    }
    reply["chk"] = GetWWWCrypt::GetCheckSum(reply);
    text = engine::DumpJson(reply);
    return text;
}

void BM_BareSimdjsonParse(benchmark::State& state) {
    bench::BareSimdjsonParse(state, SignedReply(state.range(0)));
}
BENCHMARK(BM_BareSimdjsonParse)->Arg(400)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_BareNlohmannParse(benchmark::State& state) {
    bench::BareNlohmannParse(state, SignedReply(state.range(0)));
}
BENCHMARK(BM_BareNlohmannParse)->Arg(400)->Unit(benchmark::kMillisecond);

// The engine's parse alone: tokenizing and building the ordered document.
void BM_Parse(benchmark::State& state) {
    const std::string& text = SignedReply(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParseJson(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Parse)->Arg(400)->Arg(4096)->Unit(benchmark::kMillisecond);

// The verification alone (the checksum text and its MD5) on the parsed reply.
void BM_Verify(benchmark::State& state) {
    const Json reply = *engine::ParseJson(SignedReply(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(GetWWWCrypt::GetCheckSum(reply));
}
BENCHMARK(BM_Verify)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ParseAndVerify(benchmark::State& state) {
    const std::string& text = SignedReply(state.range(0));
    bool valid = false;
    for (auto _ : state) {
        auto reply = engine::ParseJson(text);
        valid = reply && reply->is_object() &&
                GetWWWCrypt::GetCheckSum(*reply) == GetWWWCrypt::GetValueText(reply->value("chk", Json()));
        benchmark::DoNotOptimize(valid);
    }
    if (!valid) state.SkipWithError("the reply did not verify");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndVerify)->Arg(400)->Arg(4096)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
