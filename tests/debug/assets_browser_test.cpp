// The assets browser, the character explorer and the effects explorer.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "debug/UI_DebugMenuAssetsBrowserWindow.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "debug/UI_DebugMenuFXExplorer.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "scenes/StageTemplates.h"
#include "stage/FXController.h"
#include "ui/toolkit/TabButton.h"

namespace {

// Runs three debug pages on objects built in code: an asset list that makes rows and plays sounds,
// a character explorer that puts the story's characters away while it is open, and a field that
// mirrors the running effects. The fixture registers a row prefab and two sounds by path, and the
// page finds its rows through that path. Tests set the fields a scene would bind, call the page's
// methods directly, and step the engine before they check anything that needs a frame, such as a
// destroyed row or newly loaded effects.
class AssetsBrowserTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Prefab::Register("Test/Row", [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("Row", parent);
            auto* item = go->AddComponent<UI_DebugMenuAssetsBrowserItem>();
            item->_label =
                engine::GameObject::Create("Label", go->transform())->AddComponent<engine::RichText>();
            return go;
        });
        // Only these two sounds are registered here, so a row named "thunder" takes the not-found
        // path. The name is captured by value: it points to a string literal, which outlives the
        // loop.
        for (const char* name : {"rain", "wind"})
            engine::Prefab::Register(std::string("Sounds/") + name, [name](engine::Transform* parent) {
                auto* go = engine::GameObject::Create(name, parent);
                auto clip = std::make_shared<engine::AudioClip>();
                clip->name = name;
                clip->length = 5;
                go->AddComponent<engine::AudioSource>()->clip = clip;
                return go;
            });
        page = engine::GameObject::Create("Browser")->AddComponent<UI_DebugMenuAssetsBrowserWindow>();
        page->_prefabItem = "Test/Row";
        page->_itemParent = engine::GameObject::Create("Rows")->transform();
    }
    // Call it after Show, which fills the list it dereferences.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& row : *page->_listInstances) names.push_back(row->_filename);
        return names;
    }
    UI_DebugMenuAssetsBrowserWindow* page = nullptr;
};

using CharacterExplorerTest = testsupport::GameTest;
using FXExplorerTest = testsupport::GameTest;

}  // namespace

TEST_F(AssetsBrowserTest, OneRowPerNameWithoutOffVariantsFilledOnce) {
    // Four names give two rows: "park_off" is left out as an off variant, the second "park" as a
    // duplicate, and "dock.jpg" loses its extension.
    page->_resources = std::vector<std::string>{"park", "park_off", "park", "dock.jpg"};
    page->Show();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"park", "dock"}));
    EXPECT_EQ((*page->_listInstances)[0]->_label->text, "park");
    // A name added after the first fill must not appear, even over a hide and a show: the count
    // stays at 2 instead of growing to 3.
    page->_resources->push_back("pier");
    page->Hide();
    page->Show();
    EXPECT_EQ(page->_listInstances->size(), 2u) << "filled on the first show only";
}

TEST_F(AssetsBrowserTest, TheSameSoundRowTogglesAndAnotherSwitchesEvenAfterTheSourceRowIsGone) {
    page->_type = MissingAssetType::SOUND;
    page->_resources = std::vector<std::string>{"rain", "wind", "thunder"};
    page->Show();
    // A copy of the list, so the rows keep their indexes here; rows[0] is destroyed below and not
    // used after that.
    auto rows = *page->_listInstances;
    rows[0]->OpenFile();
    // One source serves the rows through a static handle, and the first open makes it on rows[0]'s
    // own object. This raw pointer is good only while that row lives, so the later checks read the
    // static handle again.
    engine::AudioSource* source = UI_DebugMenuAssetsBrowserItem::_audioSource.get();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying());
    rows[0]->OpenFile();
    EXPECT_FALSE(source->isPlaying()) << "a second open stops it";
    rows[1]->OpenFile();
    EXPECT_EQ(source->clip->name, "wind");
    EXPECT_TRUE(source->isPlaying());

    engine::Object::Destroy(rows[0]->gameObject());  // the row holding the shared source
    engine::Engine::Step();
    // Once the frame has run, the handle tests false rather than pointing at the destroyed source,
    // which is what lets the next open build a new one.
    EXPECT_FALSE(UI_DebugMenuAssetsBrowserItem::_audioSource);
    rows[1]->OpenFile();
    ASSERT_TRUE(UI_DebugMenuAssetsBrowserItem::_audioSource) << "made again on a live row";
    EXPECT_EQ(UI_DebugMenuAssetsBrowserItem::_audioSource->gameObject(), rows[1]->gameObject());
    rows[2]->OpenFile();
    EXPECT_TRUE(log.Contains("Asset can't be found"));
    EXPECT_EQ(UI_DebugMenuAssetsBrowserItem::_listItems.size(), 2u) << "the destroyed row left the list";
}

TEST_F(CharacterExplorerTest, AnEmptyListOpensNothingAndClosingBringsTheStoryBack) {
    CharactersController* story = CharactersController::Instance();
    auto* explorer = engine::GameObject::Create("Explorer")->AddComponent<UI_DebugMenuCharacterExplorer>();
    auto* mainWindow = engine::GameObject::Create("DebugMain")->AddComponent<KorvUI>();
    explorer->_debugMenuMainWindow = mainWindow;
    engine::Engine::Step();
    mainWindow->Show();
    // With no slots the explorer must leave everything as it was: no controller of its own, the
    // story's characters still active and its own window hidden.
    explorer->OpenExplorer({});
    EXPECT_FALSE(explorer->_charactersController);
    EXPECT_TRUE(story->gameObject()->activeSelf());
    EXPECT_EQ(explorer->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);

    SceneryParameters slot;
    // This test registers no character called "nobody"; a slot alone is enough for the explorer to
    // make its controller.
    slot.name = "nobody";
    explorer->OpenExplorer({slot});
    ASSERT_TRUE(explorer->_charactersController);
    EXPECT_NE(explorer->_charactersController.get(), story);
    EXPECT_FALSE(story->gameObject()->activeSelf()) << "the story's characters are put away";
    EXPECT_EQ(mainWindow->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);
    explorer->CloseExplorer();
    EXPECT_TRUE(story->gameObject()->activeSelf());
    EXPECT_EQ(mainWindow->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    // The explorer's controller is a second instance of a class reached through Instance(), so it
    // must not have taken that place from the story's.
    EXPECT_EQ(CharactersController::Instance(), story);
}

// A legacy character "a" with the looks a_b_c and a_x_c, explored with its layer rows.
TEST_F(CharacterExplorerTest, OutfitFilterHeadsTheLayersOfOneOutfitOnceAndTicksFollowTheLayer) {
    engine::Prefab::Register("CH/a", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("a", parent);
        // The two looks differ in the middle part, b against x, and share the last part, c, which
        // is the part the outfit filter groups on.
        for (const char* look : {"a_b_c", "a_x_c"}) {
            auto* layer = engine::GameObject::Create(look, go->transform());
            layer->AddComponent<engine::SpriteRenderer>();
            layer->SetActive(false);
        }
        go->AddComponent<CharacterInstance>();
        return go;
    });
    // Both prefabs carry the same row component, but only the layer row gets a toggle. The objects
    // start out named after their path; the checks below read "a_b_c" or "c", so the explorer has
    // to rename the rows it makes.
    for (const char* path : {"Test/Layer", "Test/Heading"})
        engine::Prefab::Register(path, [path](engine::Transform* parent) {
            auto* go = engine::GameObject::Create(path, parent);
            auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
            row->_label =
                engine::GameObject::Create("Label", go->transform())->AddComponent<engine::RichText>();
            if (std::string(path) == "Test/Layer") row->_toggle = go->AddComponent<ToggleExtended>();
            return go;
        });
    auto* explorer = engine::GameObject::Create("Explorer")->AddComponent<UI_DebugMenuCharacterExplorer>();
    explorer->_prefabLayerItem = "Test/Layer";
    explorer->_prefabLayerFilterNameItem = "Test/Heading";
    explorer->_parentLayerItems = engine::GameObject::Create("Rows")->transform();
    explorer->_layerLabel = engine::GameObject::Create("LayerLabel")->AddComponent<engine::RichText>();
    SceneryParameters slot;
    slot.name = "a_b_c";
    slot.x = 1;
    explorer->OpenExplorer({slot});
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& row : explorer->_uiItemList) out.push_back(row->gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a_b_c", "a_x_c"})) << "no headings by character";

    auto* outfit = engine::GameObject::Create("OutfitTab")->AddComponent<TabButton>();
    outfit->_id = "Outfit";
    explorer->OnFilterTabSelected(outfit);
    // Both looks end in c, so a single heading "c" stands above them. The heading is a row in the
    // same list, which moves a_x_c from index 1 to index 2.
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "a_b_c", "a_x_c"}));

    UI_DebugMenuCharacterExplorerLayerItem* second = explorer->_uiItemList[2].get();
    // Ticking this row first gives the step back something to clear: UI_PreviousLayer must move
    // the label, the selection and the tick together from a_x_c to a_b_c.
    second->SetToggleOn(true);
    second->UI_Click();
    EXPECT_EQ(explorer->_layerLabel->text, "a_x_c");
    EXPECT_EQ(explorer->_uiItemSelected.get(), second);
    explorer->UI_PreviousLayer();
    EXPECT_EQ(explorer->_layerLabel->text, "a_b_c");
    EXPECT_FALSE(second->ToggleOn()) << "the previous row is unticked";
    ASSERT_TRUE(explorer->_uiItemSelected);
    EXPECT_TRUE(explorer->_uiItemSelected->ToggleOn());
    EXPECT_EQ(explorer->_uiItemSelected->_layerName, explorer->_layerLabel->text);
}

TEST_F(FXExplorerTest, TheFieldShowsTheRunningEffectsAndAnEmptyTextLoadsTheDefault) {
    // Uses the real content folder and stage templates instead of prefabs made by the test.
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    scenes::RegisterStageTemplates();
    auto* page = engine::GameObject::Create("Effects")->AddComponent<UI_DebugMenuFXExplorer>();
    page->_input = engine::GameObject::Create("Field")->AddComponent<engine::InputField>();
    FXController::Instance()->LoadEffects("dust;godrays");
    engine::Engine::Step();
    page->UpdateFX();
    EXPECT_EQ(page->_input->text(), "dust;godrays");
    // An empty field does not mean no effects: validating it loads the default set, dust with a
    // density of 15 and godrays. The text that clears the effects is "none", which the field then
    // shows as empty.
    page->_input->set_text("");
    page->OnValidateInputField();
    engine::Engine::Step();
    page->UpdateFX();
    EXPECT_EQ(page->_input->text(), "dust(density=15);godrays");
    FXController::Instance()->LoadEffects("none");
    engine::Engine::Step();
    page->UpdateFX();
    EXPECT_EQ(page->_input->text(), "");
}
