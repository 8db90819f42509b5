// The stage slot record and what the stage controllers keep of each screen.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "TempDir.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "scenes/SpriteTemplates.h"
#include "stage/BackgroundsController.h"
#include "stage/Calque.h"
#include "stage/CharactersController.h"
#include "stage/FXController.h"
#include "stage/LooksController.h"
#include "stage/SceneryParameters.h"
#include "stage/SpriteController.h"

class Stage : public testsupport::GameTest {};

TEST_F(Stage, AssetNameDropsTheZoomModeWords) {
    struct Case {
        const char* name;
        const char* asset;
    };
    const Case cases[] = {
        {"mira", "mira"},          {"mira_zoom", "mira"},   {"mira_dezoom", "mira"},
        {"mira_closeup", "mira"},  {"mira_medium", "mira"}, {"mira_zoom_medium", "mira"},
        {"a_zo_zoomom", "a_zoom"}, {"empty", "empty"},      {"", ""},
    };
    for (const auto& c : cases) {
        SceneryParameters slot;
        slot.name = c.name;
        EXPECT_EQ(slot.AssetName(), c.asset) << c.name;
    }
    EXPECT_EQ(SceneryParameters::Empty.id, 0);
    EXPECT_EQ(SceneryParameters::Empty.AssetName(), "empty");
    EXPECT_EQ(SceneryParameters::Empty.soundVolume, 0);
}

TEST_F(Stage, EffectsAndMoods) {
    FXController* fx = FXController::Instance();
    fx->LoadEffects("");
    EXPECT_EQ(fx->_currentExpression, "") << "an empty text stays empty while the default set runs";
    fx->LoadEffects("rain");
    bool called = false;
    fx->LaunchBenchmark([&] { called = true; });
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
    EXPECT_EQ(fx->_expressionBeforeBenchmark, "rain");
    EXPECT_FALSE(called) << "the frame-rate check reports later";

    settings->useFX = false;
    fx->LoadEffects("snow");
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
}

TEST_F(Stage, LayersComeFromTheirTemplateOrTheEmptyOne) {
    engine::Prefab::Register("FG/piano_keys", [](engine::Transform* parent) {
        auto* keys = engine::GameObject::Create("piano_keys", parent);
        keys->AddComponent<engine::SpriteRenderer>();
        engine::GameObject::Create("lid", keys->transform())
            ->AddComponent<engine::SpriteRenderer>()
            ->sortingOrder = 7;
        return keys;
    });
    engine::Prefab::Register(
        "empty", [](engine::Transform* parent) { return engine::GameObject::Create("empty", parent); });
    auto* root = engine::GameObject::Create("Foregrounds");
    root->transform()->set_position({1, 2, 0});

    auto* piano = Calque::AddCalque(root->transform(), "FG/piano_keys", "FG", 0.5f, -1, 3);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->transform()->parent(), root->transform());
    EXPECT_EQ(piano->transform()->position(), (engine::Vector3{1.5f, 1, 60}));
    ASSERT_NE(piano->GetComponent<SpriteController>(), nullptr);
    auto renderers = piano->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_EQ(renderers[0]->sortingLayerName, "FG");
    EXPECT_EQ(renderers[0]->sortingOrder, 2003);
    EXPECT_EQ(renderers[1]->sortingLayerName, "FG");
    EXPECT_EQ(renderers[1]->sortingOrder, 7) << "children keep their own order";

    auto* missing = Calque::AddCalque(root->transform(), "FG/nowhere", "FG", 0, 0, 1);
    EXPECT_EQ(missing->name(), "empty");
    ASSERT_NE(missing->GetComponent<SpriteController>(), nullptr);
    EXPECT_TRUE(log.Contains("FG/nowhere doesn't exist - Fallback Empty"));
    Calque::AddCalque(root->transform(), "FG/CH_mira", "FG", 0, 0, 2);
    const auto& reports = *RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].type, MissingAssetType::BACKGROUND);
    EXPECT_EQ(reports[1].type, MissingAssetType::CHARACTER) << "a path holding CH is also a character";
    EXPECT_EQ(reports[2].type, MissingAssetType::BACKGROUND);
}

namespace {
SceneryParameters Slot(int32_t id, std::string name, float x = 0) {
    SceneryParameters p;
    p.id = id;
    p.name = std::move(name);
    p.x = x;
    return p;
}
}  // namespace

TEST_F(Stage, BackgroundsAndCharactersStandFromTheirTemplatesWithTheirPictures) {
    for (const char* folder : {"BG", "BG_flou", "CH"}) scenes::RegisterSpriteTemplates(folder);
    CharactersController* characters = CharactersController::Instance();
    BackgroundsController* backgrounds = BackgroundsController::Instance();
    backgrounds->charactersController = characters;

    characters->LoadCharacters({Slot(1, "maren_smile", -1), Slot(2, "keeper_neutral", 1)},
                               std::string("Maren"));
    backgrounds->LoadBackgrounds({Slot(1, "harbour")});
    CharacterInstance* maren = characters->GetInstance("maren_1");
    ASSERT_TRUE(maren);
    EXPECT_EQ(maren->transform()->localPosition, (engine::Vector3{-1, 0, 0}));
    std::vector<std::string> shown;
    for (engine::Transform* layer : maren->transform()->children())
        if (layer->gameObject()->activeSelf()) shown.push_back(layer->gameObject()->name());
    EXPECT_EQ(shown, (std::vector<std::string>{"maren_smile"})) << "one look shows";
    auto renderers = maren->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u) << "body and face";
    EXPECT_TRUE(renderers[0]->sprite && renderers[0]->sprite->texture);
    EXPECT_EQ(renderers[0]->sortingLayerName, "CH");

    const auto& bg = backgrounds->_shown[1];
    ASSERT_TRUE(bg.normal && bg.blurred);
    EXPECT_TRUE(bg.blurred->activeSelf()) << "characters stand: the twin shows";
    EXPECT_EQ(bg.root->transform()->localPosition.z, 9);
    EXPECT_EQ(bg.blurred->GetComponent<engine::SpriteRenderer>()->sortingOrder, 1);

    engine::Ref<CharacterInstance> kept = maren;
    characters->LoadCharacters({}, std::vector<int>{});
    backgrounds->LoadBackgrounds({Slot(1, "harbour")});
    EXPECT_FALSE(kept) << "destroyed with its slot";
    EXPECT_FALSE(backgrounds->_shown[1].blurred->activeSelf()) << "nobody stands: the sharp image";
}

TEST_F(Stage, ATemplateWithAMissingPictureSaysSoOnceAndDrawsNothing) {
    testsupport::TempDir dir;
    dir.Write("content/FG/ghost.json", R"({"sprite": "FG/ghost", "layer": "FG"})");
    engine::Resources::SetContentRoot(dir / "content");
    scenes::RegisterSpriteTemplates("FG");
    engine::GameObject* ghost = engine::Prefab::Instantiate("FG/ghost");
    ASSERT_TRUE(ghost);
    auto* renderer = ghost->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sprite, nullptr);
    int lines = 0;
    for (const auto& line : log.Lines()) lines += line.text.find("Sprites/FG/ghost") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
