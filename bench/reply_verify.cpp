// Parsing and verifying a 400 KB signed game-server reply, beside a bare parse of the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "framework/ConfigSettings.h"
#include "server/GetWWWCrypt.h"

namespace {
using engine::Json;

// A settings holder with a signing constant, as the packaged template gives the game.
void UseSettings() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    engine::Engine::Reset();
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
// the top level (read whole), signed: about 400 KB.
const std::string& SignedReply() {
    static const std::string text = [] {
        UseSettings();
        Json reply = {{"ok", "1"},           {"energie", 120},     {"energie_bonus", 20}, {"max_nrj", 150},
                      {"version_status", 0}, {"time", 1700000000}, {"ratio", 1.5},        {"freebuy", "1"}};
        std::string line(180, 'a');
        for (int i = 1; engine::DumpJson(reply).size() < 400 * 1024; ++i) {
            const std::string id = std::to_string(i);
            reply["PHRASE_1_1_" + id] = {{"id", i},       {"perso", "NARRATEUR"}, {"texte", line},
                                         {"next", i + 1}, {"bg", "BG_" + id},     {"sound", nullptr},
                                         {"choix", false}};
            reply["TEXT_" + id] = line + id;
        }
        reply["chk"] = GetWWWCrypt::GetCheckSum(reply);
        return engine::DumpJson(reply);
    }();
    return text;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& text = SignedReply();
    for (auto _ : state) {
        Json reply = Json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_ParseAndVerify(benchmark::State& state) {
    const std::string& text = SignedReply();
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
BENCHMARK(BM_ParseAndVerify)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
