// The stage slot record and what the stage controllers keep of each screen.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "TempDir.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "scenes/SpriteTemplates.h"
#include "stage/BackgroundsController.h"
#include "stage/CharactersController.h"
#include "stage/FXController.h"
#include "stage/LooksController.h"
#include "stage/SceneryParameters.h"

class Stage : public testsupport::GameTest {};

TEST_F(Stage, AssetNameDropsTheZoomModeWords) {
    struct Case {
        const char* name;
        const char* asset;
    };
    // Each mode word goes together with its underscore, and several can go from one name.
    // "a_zo_zoomom" loses the "_zoom" in its middle and becomes "a_zoom"; the "_zoom" formed by
    // the join stays, so the removal does not start over. "empty" and "" pass through unchanged.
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
    // The shared empty slot has id 0 and the name "empty", which AssetName returns as it is. Code
    // that tests for an empty slot by its asset name has to compare with that word, not with "".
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
    // The running expression is saved before the benchmark set replaces it, so that "rain" can be
    // brought back. The callback must not run inside this call, since callers may not be ready for
    // it yet.
    fx->LaunchBenchmark([&] { called = true; });
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
    EXPECT_EQ(fx->_expressionBeforeBenchmark, "rain");
    EXPECT_FALSE(called) << "the frame-rate check reports later";

    // With effects switched off, loading returns without touching the current expression: it stays
    // at the benchmark set and "snow" is not remembered.
    settings->useFX = false;
    fx->LoadEffects("snow");
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
}

namespace {
// Fills only id, name and x; the other fields keep their defaults. The name is taken by value and
// moved into the slot.
SceneryParameters Slot(int32_t id, std::string name, float x = 0) {
    SceneryParameters p;
    p.id = id;
    p.name = std::move(name);
    p.x = x;
    return p;
}
}  // namespace

TEST_F(Stage, BackgroundsAndCharactersStandFromTheirTemplatesWithTheirPictures) {
    // The templates have to be registered before the controllers load a row, since that is when
    // they are instantiated.
    for (const char* folder : {"BG", "BG_flou", "CH"}) scenes::RegisterSpriteTemplates(folder);
    CharactersController* characters = CharactersController::Instance();
    BackgroundsController* backgrounds = BackgroundsController::Instance();
    // The backgrounds ask this controller whether anybody stands, and choose the blurred or the
    // sharp image by the answer. That is why the characters are loaded before the backgrounds,
    // both here and in the second row.
    backgrounds->charactersController = characters;

    characters->LoadCharacters({Slot(1, "maren_smile", -1), Slot(2, "keeper_neutral", 1)},
                               std::string("Maren"));
    backgrounds->LoadBackgrounds({Slot(1, "harbour")});
    // The key joins the part of the name before the look with the slot id: "maren_smile" in slot 1
    // becomes "maren_1", so a change of look can keep the instance. Backgrounds use the full name,
    // a question mark and the id.
    CharacterInstance* maren = characters->GetInstance("maren_1");
    ASSERT_TRUE(maren);
    EXPECT_EQ(maren->transform()->localPosition, (engine::Vector3{-1, 0, 0}));
    std::vector<std::string> shown;
    // The looks are child objects of the character, and the active one is the look on show.
    // Collecting the names makes a failure print which looks were left on.
    for (engine::Transform* layer : maren->transform()->children())
        if (layer->gameObject()->activeSelf()) shown.push_back(layer->gameObject()->name());
    EXPECT_EQ(shown, (std::vector<std::string>{"maren_smile"})) << "one look shows";
    auto renderers = maren->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u) << "body and face";
    EXPECT_TRUE(renderers[0]->sprite && renderers[0]->sprite->texture);
    EXPECT_EQ(renderers[0]->sortingLayerName, "CH");

    BackgroundInstance* bg = backgrounds->GetInstance("harbour?1");
    ASSERT_TRUE(bg && bg->GetNormal() && bg->GetBlurred());
    EXPECT_TRUE(bg->IsBlurOn()) << "characters stand: the twin shows";
    // Characters stand at z 0 and the background at 9.
    EXPECT_EQ(bg->transform()->localPosition.z, 9);
    EXPECT_EQ(bg->GetBlurred()->GetComponent<engine::SpriteRenderer>()->sortingOrder, 1);
    EXPECT_TRUE(bg->GetNormal()->GetComponent<engine::SpriteRenderer>()->sprite);

    engine::Engine::StepFrames(30);
    // The empty row below destroys the character, so a Ref is needed to ask about it afterwards.
    engine::Ref<CharacterInstance> kept = maren;
    // The typed second argument selects the overload: a name in the first call, a list of ints
    // here.
    characters->LoadCharacters({}, std::vector<int>{});
    // The same slot again keeps the instance, so `bg` stays usable, but the blur is decided anew.
    // Without this reload the background would have no occasion to notice that the characters
    // left.
    backgrounds->LoadBackgrounds({Slot(1, "harbour")});
    EXPECT_FALSE(kept) << "destroyed with its slot";
    EXPECT_FALSE(bg->IsBlurOn()) << "nobody stands: the sharp image";
}

TEST_F(Stage, ATemplateWithAMissingPictureSaysSoOnceAndDrawsNothing) {
    testsupport::TempDir dir;
    // Only the description is written. It names a picture that does not exist in this folder, so
    // the template registers and instantiates while its sprite cannot load.
    dir.Write("content/FG/ghost.json", R"({"sprite": "FG/ghost", "layer": "FG"})");
    // Must come before the registration, which reads the descriptions from the content root.
    engine::Resources::SetContentRoot(dir / "content");
    scenes::RegisterSpriteTemplates("FG");
    engine::GameObject* ghost = engine::Prefab::Instantiate("FG/ghost");
    ASSERT_TRUE(ghost);
    auto* renderer = ghost->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sprite, nullptr);
    int lines = 0;
    // The comparison adds 1 for each line that mentions the picture, so a warning repeated at
    // registration and again at instantiation would be counted as 2.
    for (const auto& line : log.Lines()) lines += line.text.find("Sprites/FG/ghost") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
