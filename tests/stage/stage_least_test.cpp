// The stage slot record and what the stage controllers keep of each screen.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Prefab.h"
#include "stage/Calque.h"
#include "stage/CameraFX.h"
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

TEST_F(Stage, HighlightIsSkippedForSlotZeroAndWhenSwitchedOff) {
    CharactersController* characters = CharactersController::Instance();
    EXPECT_EQ(characters->gameObject()->name(), "CharactersController");
    characters->LoadCharacters({SceneryParameters::Empty}, std::vector<int>{1, 3});
    EXPECT_EQ(characters->_highlightedIndexes, (std::vector<int>{1, 3}));
    characters->LoadCharacters({}, std::vector<int>{0});
    EXPECT_TRUE(characters->_highlightedIndexes.empty());
    settings->useHighlightCharacters = false;
    characters->LoadCharacters({}, std::vector<int>{2});
    EXPECT_TRUE(characters->_highlightedIndexes.empty());
    characters->LoadCharacters({}, std::string("Mira"));
    EXPECT_EQ(characters->_highlightedName, "Mira");
    EXPECT_EQ(characters->_loadCount, 4);
}

TEST_F(Stage, EffectsAndMoods) {
    FXController* fx = FXController::Instance();
    fx->LoadEffects("");
    EXPECT_EQ(fx->_currentExpression, FXController::DefaultEffects);
    fx->LoadEffects("rain");
    bool called = false;
    fx->LaunchBenchmark([&] { called = true; });
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
    EXPECT_EQ(fx->_expressionBeforeBenchmark, "rain");
    EXPECT_FALSE(called) << "the frame-rate check reports later";

    settings->useFX = false;
    fx->LoadEffects("snow");
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);

    LooksController* looks = LooksController::Instance();
    looks->Load("sepia(50)");
    looks->Load("");
    EXPECT_EQ(looks->_expression, "sepia(50)");
}

TEST_F(Stage, LayersComeFromTheirTemplateOrTheEmptyOne) {
    engine::Prefab::Register("FG/piano_keys", [](engine::Transform* parent) {
        return engine::GameObject::Create("piano_keys", parent);
    });
    engine::Prefab::Register(
        "empty", [](engine::Transform* parent) { return engine::GameObject::Create("empty", parent); });
    auto* root = engine::GameObject::Create("Foregrounds");
    root->transform()->set_position({1, 2, 0});

    auto* piano = Calque::AddCalque(root->transform(), "FG/piano_keys", "FG", 0.5f, -1, 3);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->transform()->parent(), root->transform());
    EXPECT_EQ(piano->transform()->position(), (engine::Vector3{1.5f, 1, 60}));
    auto* sprite = piano->GetComponent<SpriteController>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->sortingLayerName, "FG");
    EXPECT_EQ(sprite->sortingOrder, 2003);

    auto* missing = Calque::AddCalque(root->transform(), "FG/nowhere", "FG", 0, 0, 1);
    EXPECT_EQ(missing->name(), "empty");
    EXPECT_EQ(missing->GetComponent<SpriteController>()->sortingOrder, 1);
    EXPECT_TRUE(log.Contains("FG/nowhere doesn't exist - Fallback Empty"));
}

TEST_F(Stage, CameraStartsEachAskedAnimationOnItsNextFrame) {
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<CameraFX>();
    engine::Engine::Step();
    ASSERT_EQ(CameraFX::_instance.get(), camera);
    camera->orthographicSize = 4;
    camera->MustZoom = true;
    engine::Engine::Step();
    EXPECT_FALSE(camera->MustZoom);
    EXPECT_EQ(camera->_zoomAnimations, 1);
    EXPECT_EQ(camera->_translateAnimations, 0);
}
