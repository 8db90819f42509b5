// Every label the game writes a time left into is marked as counting down, in the built scenes and
// in the templates their screens fill at run time: a reader of the screens takes its text, which
// moves every second, for a clock and not for a change of its screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "economy/UI_Earlybird.h"
#include "engine/Prefab.h"
#include "scenes/AlbumScreens.h"
#include "scenes/ChapterScreens.h"
#include "scenes/MenuScreens.h"
#include "scenes/ProfileScreens.h"
#include "scenes/SupportScreens.h"
#include "ui/screens/TimerText.h"
#include "ui/screens/UI_ItemSideStoryButton.h"
#include "ui/toolkit/Chrono.h"
#include "ui/toolkit/CountdownLabel.h"

namespace {

class CountdownMarks : public RealScenes {
protected:
    // The labels below `root` that a component writes a time left into, by the kind of writer.
    void Collect(const engine::GameObject* root) {
        auto note = [&](const char* kind, const engine::RichText* label, const engine::GameObject* at) {
            if (!label) return;
            ++seen[kind];
            EXPECT_NE(label->gameObject()->GetComponent<CountdownLabel>(), nullptr)
                << kind << " writes a time left into an unmarked label under " << at->name();
        };
        for (const engine::GameObject* go : Below(root)) {
            // A TimerText writes the label on its own object.
            if (go->GetComponent<TimerText>())
                note("an event's time left", go->GetComponent<engine::RichText>(), go);
            if (auto* tile = go->GetComponent<UI_ItemSideStoryButton>())
                note("an event story's expiry", tile->_expireStatusBannerLabel.get(), go);
            if (auto* offer = go->GetComponent<UI_Earlybird>())
                note("the early-bird offer", offer->chronoText.get(), go);
            if (auto* chrono = go->GetComponent<Chrono>()) note("a countdown", chrono->_label.get(), go);
        }
    }
    void CollectScenes() {
        for (engine::Scene* scene :
             {engine::SceneManager::GetActiveScene(), engine::SceneManager::KeptScene()})
            for (const auto& go : scene->objects())
                if (go->IsAlive() && !go->transform()->parent()) Collect(go.get());
    }
    static std::vector<const engine::GameObject*> Below(const engine::GameObject* root) {
        std::vector<const engine::GameObject*> all{root};
        for (size_t i = 0; i < all.size(); ++i)
            for (int c = 0; c < all[i]->transform()->childCount(); ++c)
                all.push_back(all[i]->transform()->GetChild(c)->gameObject());
        return all;
    }
    std::map<std::string, int> seen;
};

}  // namespace

TEST_F(CountdownMarks, EveryLabelWrittenWithATimeLeftIsMarkedAsCountingDown) {
    LoadHome();
    CollectScenes();
    LoadStory();
    CollectScenes();
    for (const char* path :
         {scenes::kSideStoryTileTemplate, scenes::kSideStoryPageTemplate, scenes::kChapterTileTemplate,
          scenes::kSeasonPageTemplate, scenes::kTabButtonTemplate, scenes::kAlbumSeasonPageTemplate,
          scenes::kSecretSceneTileTemplate, scenes::kAlbumPageTemplate, scenes::kLanguageItemTemplate,
          scenes::kProfileRowTemplate, scenes::kSupportQuestionTemplate}) {
        ASSERT_TRUE(engine::Prefab::Exists(path)) << path;
        Collect(engine::Prefab::Instantiate(path));
    }
    // Each kind of writer was met, so the check covered it.
    for (const char* kind :
         {"an event's time left", "an event story's expiry", "the early-bird offer", "a countdown"})
        EXPECT_GT(seen[kind], 0) << kind << " met nowhere";
}
