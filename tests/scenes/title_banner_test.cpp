// The home title's banner of the built home scene: the picture of the current language, and the
// other language's once the player switches and the scene is built again.
#include <gtest/gtest.h>

#include <string>

#include "GameTest.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "scenes/Scenes.h"
#include "ui/screens/ChangeImageWithLanguage.h"

namespace {
class TitleBanner : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenes::RegisterAll();
    }
    static engine::GameObject* HomeScreen() {
        for (const auto& go : engine::SceneManager::GetActiveScene()->objects())
            if (go->IsAlive() && go->name() == "HomeScreen") return go.get();
        return nullptr;
    }
    // The banner of the home scene as built, once its title is shown.
    static engine::Image* Banner() {
        engine::GameObject* home = HomeScreen();
        engine::Transform* logo = home ? home->transform()->Find("Credits/Logo") : nullptr;
        if (!logo) return nullptr;
        logo->gameObject()->SetActive(true);
        engine::Engine::Step();
        engine::Transform* banner = logo->Find("TitleBanner");
        return banner ? banner->gameObject()->GetComponent<engine::Image>() : nullptr;
    }
    static std::string Picture(const engine::Image* image) {
        return image && image->sprite ? image->sprite->name : "(none)";
    }
};
}  // namespace

TEST_F(TitleBanner, ShowsTheCurrentLanguagesPictureAndTheOtherOnceSwitched) {
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    engine::SceneManager::LoadSceneImmediate(scenes::kHomeScene);
    engine::Engine::Step();
    ASSERT_EQ(i18n::GetInstance()->language(), "FR");
    engine::Image* banner = Banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(Picture(banner), "UI/title_fr");
    ASSERT_NE(banner->sprite->texture, nullptr) << "the picture is shipped";
    // Used once: the other languages' pictures are let go.
    EXPECT_FALSE(banner->gameObject()->GetComponent<ChangeImageWithLanguage>()->sprite_lg);

    // The player's switch reloads the scene, which builds the banner again.
    engine::Ref<engine::GameObject> before(HomeScreen());
    i18n::GetInstance()->ChangeLanguage("RU");
    ASSERT_TRUE(StepFramesUntil([&] { return !before && HomeScreen(); }, 600));
    EXPECT_EQ(Picture(Banner()), "UI/title_ru");
}
