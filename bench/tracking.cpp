// One custom event with both default flags through the home scene's five trackers, beside
// building the same parameter map alone. The fan-out should stay within 5x of the map and
// under 20 µs an event. The publisher tracker is stood in by one that sends nothing; its own
// costs are measured by bench_qrx.
#include <benchmark/benchmark.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RunReset.h"
#include "framework/GDPRService.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/social/SocialLoginSdk.h"
#include "player/Energie.h"
#include "services/tracking/AppsFlyerTracker.h"
#include "services/tracking/EngineAnalyticsTracker.h"
#include "services/tracking/FacebookTracker.h"
#include "services/tracking/FirebaseAnalyticsTracker.h"
#include "services/tracking/TrackingService.h"
#include "story/Progression.h"

namespace {
struct SilentPublisherTracker : Tracker {
    void Init() override { SetAsInitialized(); }
};

TrackingParameters Parameters(int i) {
    return TrackingParameters{{"sidelarkID", i & 7},
                              {"status", "In_progress"},
                              {"itemID", "com.brisel.quendal.sidestory2"},
                              {"moneyCurrency", nullptr},
                              {"moneyIAP", engine::Decimal(299, 2)},
                              {"osVersion", engine::EnumValue{"Linux", 3}}};
}

void BM_BuildParameters(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        TrackingParameters parameters = Parameters(++i);
        benchmark::DoNotOptimize(parameters);
    }
}
BENCHMARK(BM_BuildParameters);

void BM_CustomEventThroughFiveTrackers(benchmark::State& state) {
    engine::RunReset::ResetAll();
    engine::GameObject::Create("GDPRService")->AddComponent<GDPRService>();
    auto* energy = engine::GameObject::Create("Energie")->AddComponent<Energie>();
    energy->currentEnergy = 5;
    energy->currentEnergyBonus = 2;
    Progression::Instance()->SetCurrentProgressionValues({4, 2, 7, 0});
    auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* parent = service->transform();
    service->_trackersList = {
        engine::GameObject::Create("AppsFlyerTracker", parent)->AddComponent<AppsFlyerTracker>(),
        engine::GameObject::Create("FacebookTracker", parent)->AddComponent<FacebookTracker>(),
        engine::GameObject::Create("FirebaseAnalyticsTracker", parent)
            ->AddComponent<FirebaseAnalyticsTracker>(),
        engine::GameObject::Create("EngineAnalyticsTracker", parent)->AddComponent<EngineAnalyticsTracker>(),
        engine::GameObject::Create("VarnServicesQRXTracker", parent)->AddComponent<SilentPublisherTracker>(),
    };
    engine::Engine::Step();
    int i = 0;
    for (auto _ : state) {
        service->TrackCustomEvent("sidelark.stop", Parameters(++i), true, true);
        // The analytics stand-in records every event; keep its record small.
        if ((i & 255) == 0) platform::AnalyticsSdk::ResetForTests();
    }
    engine::RunReset::ResetAll();
}
BENCHMARK(BM_CustomEventThroughFiveTrackers);
}  // namespace

BENCHMARK_MAIN();
