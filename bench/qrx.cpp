// The publisher tracker's costs: its compact JSON writer on a 12-key event map beside
// nlohmann's dump() of the same values (it should be no slower), and one send tick of 200 queued
// events into the native services library (under 1 ms).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "services/tracking/CompactJson.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "services/varnservices/VarnServicesControl.h"

namespace {
// The values mix integers, an enum, a decimal, a null and text with an accent and quotes, so one
// write meets each kind. Masking with 15 keeps the chapter between 0 and 15 (i = 199 gives 7),
// while the phrase differs for each event.
engine::ValueMap EventMap(int i) {
    return engine::ValueMap{{"story", 0},
                            {"progressSeason", 1},
                            {"progressChapter", i & 15},
                            {"progressScene", 3},
                            {"progressPhrase", i},
                            {"energySpentType", engine::EnumValue{"DAILY", 1}},
                            {"energyDaily", 18},
                            {"energyBonus", 2},
                            {"itemID", "com.brisel.quendal.sidestory2"},
                            {"moneyIAP", engine::Decimal(299, 2)},
                            {"promotionType", nullptr},
                            {"itemDescription", "Le caf\xc3\xa9 du port, \"chapitre\" 2"}};
}

// Must keep the same keys and order as EventMap, or the two timings stop being comparable. The
// ordered type keeps insertion order; the enum becomes its name and the decimal 299 with scale 2
// becomes 2.99.
nlohmann::ordered_json SameValues(int i) {
    return nlohmann::ordered_json{{"story", 0},
                                  {"progressSeason", 1},
                                  {"progressChapter", i & 15},
                                  {"progressScene", 3},
                                  {"progressPhrase", i},
                                  {"energySpentType", "DAILY"},
                                  {"energyDaily", 18},
                                  {"energyBonus", 2},
                                  {"itemID", "com.brisel.quendal.sidestory2"},
                                  {"moneyIAP", 2.99},
                                  {"promotionType", nullptr},
                                  {"itemDescription", "Le caf\xc3\xa9 du port, \"chapitre\" 2"}};
}

void BM_CompactJsonWrite(benchmark::State& state) {
    const engine::ValueMap map = EventMap(7);
    for (auto _ : state) benchmark::DoNotOptimize(CompactJson::Write(map));
}
BENCHMARK(BM_CompactJsonWrite);

void BM_NlohmannDump(benchmark::State& state) {
    // Escaping as the service needs it: every non-ASCII character as \u.
    const nlohmann::ordered_json json = SameValues(7);
    // An indent of -1 puts the output on one line without extra whitespace, to match a compact
    // writer.
    for (auto _ : state) benchmark::DoNotOptimize(json.dump(-1, ' ', true));
}
BENCHMARK(BM_NlohmannDump);

void BM_SendTickOf200Events(benchmark::State& state) {
    // Each push's verbose line is still built; it goes nowhere.
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    engine::RunReset::ResetAll();
    auto* t = engine::GameObject::Create("Publisher")->AddComponent<VarnServicesQRXTracker>();
    // The settings and the app key have to be in place before Init, which is followed at once by
    // the sign-in check.
    t->_settings = std::make_shared<VarnServicesQRXAsset>();
    t->_settings->_appIds._androidKey = "app-guid";
    t->Init();
    if (!t->_isLoggedIn) {
        state.SkipWithError("the publisher tracker did not sign in");
        return;
    }
    std::vector<VarnServicesQRXTracker::LocalEvent> batch;
    // The payloads are written once here, so this serialization stays outside the timed loop.
    for (int i = 0; i < 200; ++i) batch.push_back({"story.step", CompactJson::Write(EventMap(i))});
    int ticks = 0;
    for (auto _ : state) {
        // Refilling is untimed. Assigning a copy replaces whatever the last tick left, so each
        // tick starts with exactly 200 events and the batch stays intact.
        state.PauseTiming();
        *t->_localEventsList = batch;
        // At most 64 ticks, or 12,800 events, pass between resets.
        if (++ticks % 64 == 0) VarnServices::Control::Reset();  // the library's record stays small
        state.ResumeTiming();
        // Raising the timer's event directly runs the tick without waiting for the interval.
        t->_timerSenderLoop->OnTimerFinishedEvent.Invoke();
    }
    engine::RunReset::ResetAll();
    // Restored after the reset, so lines logged during the reset are still discarded.
    engine::Debug::SetSink(nullptr);
}
BENCHMARK(BM_SendTickOf200Events)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
