// A refresh of the chapter screen as it ships, built once: 10 seasons of 20 chapter tiles and 30
// story tiles, each tile's badge bound to its story and aggregated by its tab; one badge added
// and taken away again ripples up to its tab. Beside it, the same refresh with no badge bound
// (every tile's badge widget removed), the cost the badges are measured against.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "StoryFixture.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/Notification.h"
#include "player/SavesManager.h"
#include "scenes/ChapterScreens.h"
#include "scenes/GlobalPopups.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/SecretScene.h"
#include "ui/screens/UI_Chapters.h"

namespace {
using engine::Json;

struct ChaptersScreen {
    bench::Run run;
    UI_Chapters* screen = nullptr;
    std::shared_ptr<SideStory> badged;

    explicit ChaptersScreen(bool badges) {
        SecretScene::_updatedFromServer = true;  // no server asked at the first show
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            scenes::BuildChapterScreens();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::StepFrames(2);

        Json document = {{"s0", {{"sl", Json(std::vector<int>(10, 20))}}}};
        for (int i = 1; i <= 30; ++i) {
            Json entry = {{"p", "free"}};
            if (i > 15) entry["xp"] = 86400;  // the second half are event stories
            document["s" + std::to_string(i)] = entry;
        }
        Progression* progression = Progression::Instance();
        progression->CreateSeasonsAndStories(document);
        progression->SetCurrentProgressionValues({25, 1, 1, 0});
        screen = UI_Chapters::Instance();
        screen->Show();
        engine::Engine::StepFrames(2);
        badged = progression->SideStories().front();
        for (const auto& weak : SideStory::_allSideStoriesList)
            if (auto story = weak.lock()) story->NotificationsHandler()->ClearNotifications();
        if (!badges)
            for (auto* widget : engine::GameObject::FindObjectsOfType<NotificationWidget>(true))
                engine::Object::DestroyImmediate(widget);
    }
    ~ChaptersScreen() {
        badged.reset();  // before the run's reset
    }
    bool Built() const {
        return screen && screen->_seasonList && screen->_seasonList->size() == 10 &&
               screen->_sideStoryWindow && screen->_sideStoryWindow->_itemsDict.size() == 15 &&
               screen->_eventStoryWindow->_itemsDict.size() == 15;
    }
};

void BM_RefreshWithBadges(benchmark::State& state) {
    ChaptersScreen built(true);
    if (!built.Built()) state.SkipWithError("the screen was not built");
    NotificationWidget* tab = built.screen->_sideStoryWindow->TabButton()->NotificationWidget();
    bool rippled = true;
    for (auto _ : state) {
        built.screen->UpdateUI(false);
        built.badged->NotificationsHandler()->AddNotification(std::make_shared<Notification>("Unlocked"));
        rippled = rippled && tab->_hasNotifications;
        built.badged->NotificationsHandler()->RemoveNotification("Unlocked");
        rippled = rippled && !tab->_hasNotifications;
    }
    if (!rippled) state.SkipWithError("the badge did not reach its tab");
}
BENCHMARK(BM_RefreshWithBadges)->Unit(benchmark::kMicrosecond);

void BM_RefreshWithoutBadges(benchmark::State& state) {
    ChaptersScreen built(false);
    if (!built.Built()) state.SkipWithError("the screen was not built");
    for (auto _ : state) built.screen->UpdateUI(false);
}
BENCHMARK(BM_RefreshWithoutBadges)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
