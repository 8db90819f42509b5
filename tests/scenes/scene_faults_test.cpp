// Faults only the assembled game shows, driven through the game's own scenes: the home profile
// badge, the settings' back key, the energy header under the story's dims (as drawn and at the
// terminal), the skins of the packaged settings, the environment switch, the character and mood
// explorers and the support view's discard line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "ScreenState.h"
#include "app/TerminalPresenter.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "debug/UI_DebugMenuCharacterExplorerLayerItem.h"
#include "debug/UI_DebugMenuLooksExplorer.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "services/support/HDKTManager.h"
#include "services/support/HDKTService.h"
#include "services/tracking/TrackingService.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceDisplayPSD.h"
#include "stage/LooksController.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/ProfilesWidget.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/screens/UI_Settings.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
using testsupport::Shown;
void BackKey() {
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Engine::Step();
}

class TestBuildScenes : public RealScenes {
protected:
    void SetUp() override {
        RealScenes::SetUp();
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
    }
};
}  // namespace

namespace suites {
class HomeScene : public RealScenes {};
class StoryScene : public RealScenes {};
class PackagedSettings : public testsupport::GameTest {};
class DebugMenu : public TestBuildScenes {};
class CharacterExplorer : public TestBuildScenes {};

TEST_F(HomeScene, TheProfileBadgeOpensTheSettingsOnTheAccountTabHoldingTheProfilePage) {
    LoadHome();
    UI_Settings* screen = UI_Settings::Instance();
    ASSERT_TRUE(screen) << "the home scene has a settings screen";
    auto* profiles = dynamic_cast<UI_Profiles*>(screen->_accountPages.get());
    ASSERT_TRUE(profiles) << "its account tab is the profile page";
    EXPECT_FALSE(Shown(screen));

    auto* badge = GameObject::FindObjectOfType<ProfilesWidget>();
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->GetComponentInChildren<engine::Button>()->Press());
    Engine::StepSeconds(0.5);
    EXPECT_TRUE(Shown(screen));
    EXPECT_EQ(profiles->DisplayState(), State::SHOWN);
    EXPECT_EQ(screen->_optionsPage->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(profiles->_dictUIItems.Find(UI_Profiles::NoSaveKey)) << "a new player's page lists no save";
    // Above the rows, the account page's own texts: what the tab is for and the save's code.
    auto shownText = [&](const std::string& path) {
        engine::Transform* t = profiles->transform()->Find(path);
        auto* label = t ? t->gameObject()->GetComponent<engine::RichText>() : nullptr;
        return label && label->gameObject()->activeInHierarchy() ? label->text : "(none)";
    };
    EXPECT_EQ(shownText("ScrollView/Content/Text"), i18n::Translate("SETTINGS_ACCOUNT_TEXT"));
    EXPECT_EQ(shownText("ScrollView/Content/TransfertCompte/Title"), i18n::Translate("VOTRE_CODE"));
    EXPECT_EQ(shownText("ScrollView/Content/TransfertCompte/Code"), SavesManager::Instance()->_currentSaveId);

    BackKey();
    EXPECT_FALSE(Shown(screen));
    EXPECT_EQ(ActiveScene(), scenes::kHomeScene) << "not connected: nothing to reload";
}

// After a profile switch the settings reload the story on close; the back key closes them the same way.
TEST_F(StoryScene, TheBackKeyClosesTheSettingsAsTheCloseButtonDoes) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        LoadStory();
        engine::Ref<UI_Settings> screen = UI_Settings::Instance();
        screen->Show();
        Engine::StepSeconds(0.5);
        SavesManager::Instance()->SetId(server->Saves().Issue());
        ASSERT_TRUE(screen->_bDoReloadOnClose);
        if (backKey)
            BackKey();
        else
            ASSERT_TRUE(screen->_closeButton->GetComponent<engine::Button>()->Press());
        ASSERT_TRUE(StepFramesUntil([&] { return !screen; }, 300)) << "the story scene is loaded again";
        ASSERT_TRUE(StepFramesUntil([] { return UI_Settings::Instance() != nullptr; }));
        EXPECT_EQ(ActiveScene(), scenes::kStoryScene);
    }
}

namespace {
// The canvas order an object is drawn at: the nearest canvas above it that draws in a pass of
// its own, else its root's.
int DrawnAt(GameObject* go) {
    int order = 0;
    for (engine::Transform* t = go->transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && canvas->enabled()) {
            order = canvas->sortingOrder;
            if (canvas->overrideSorting) break;
        }
    return order;
}

void FindNamed(engine::Transform* t, const std::string& name, std::vector<GameObject*>& found) {
    if (t->gameObject()->name() == name) found.push_back(t->gameObject());
    for (engine::Transform* child : t->children()) FindNamed(child, name, found);
}

// The story scene's objects of that name, shown or not.
std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> found;
    for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        FindNamed(root->transform(), name, found);
    return found;
}
}  // namespace

// Every dim of the story scene (the debug window's too) darkens the energy header with the
// game, while the full-screen screens that leave its band free still show it over them.
TEST_F(DebugMenu, EveryDimOfTheStoryDrawsOverTheEnergyHeaderTheChaptersAndAlbumUnderIt) {
    LoadStory();
    const std::vector<GameObject*> header = Named("HUDEnergyWidget"), button = Named("UI_EarlybirdButton");
    ASSERT_EQ(header.size(), 1u);
    ASSERT_EQ(button.size(), 1u);
    const int headerOrder = DrawnAt(header[0]);
    EXPECT_EQ(DrawnAt(button[0]), headerOrder) << "the header's offer button";
    const std::vector<GameObject*> dims = Named("Dim");
    ASSERT_GT(dims.size(), 10u);
    for (GameObject* dim : dims) {
        engine::Transform* screen = dim->transform()->parent();
        while (screen && !screen->gameObject()->GetComponent<KorvUI>()) screen = screen->parent();
        EXPECT_GT(DrawnAt(dim), headerOrder) << (screen ? screen->gameObject()->name() : dim->name());
    }
    for (const char* name : {"UI_Chapters", "UI_Album"}) {
        const std::vector<GameObject*> screen = Named(name);
        ASSERT_EQ(screen.size(), 1u) << name;
        EXPECT_LT(DrawnAt(screen[0]), headerOrder) << name;
    }
}

// At the terminal the header is read where it is drawn: a popup that dims the story over it
// (the settings) leaves its Shop out of reach, and it is numbered again once the popup closes.
TEST_F(DebugMenu, TheTerminalLeavesTheEnergyHeaderOutOfReachUnderADim) {
    LoadStory();
    const std::vector<GameObject*> header = Named("HUDEnergyWidget");
    ASSERT_EQ(header.size(), 1u);
    header[0]->GetComponent<KorvUI>()->Show();
    auto shop = [] {
        Engine::StepSeconds(1, 0.05);
        for (const auto& view : quendal::TerminalPresenter::Collect())
            if (view.compact) return view.covered ? std::string("covered") : view.Render();
        return std::string("not listed");
    };
    // The opaque loading panel hides the header and the debug bar: a line typed ahead during
    // loading presses none of their buttons.
    EXPECT_EQ(shop(), "not listed");
    for (const auto& view : quendal::TerminalPresenter::Collect())
        EXPECT_TRUE(view.controls.empty()) << view.Render();
    PanelLoader::GetInstance()->hide();  // as the story's first screen does
    EXPECT_NE(shop().find("] " + i18n::GetInstance()->getTranslation("SHOP_TITLE")), std::string::npos);
    UI_Settings::Instance()->Show();
    EXPECT_EQ(shop(), "covered");
    UI_Settings::Instance()->Hide();
    EXPECT_NE(shop(), "covered");
}

// The settings' switches are parts of the settings, which hold other controls: an Enter at the
// terminal taps none of them, where it once flipped the last one drawn.
TEST_F(DebugMenu, AnEnterOnTheSettingsFlipsNoneOfTheirSwitches) {
    LoadStory();
    UI_Settings* screen = UI_Settings::Instance();
    screen->Show();
    Engine::StepSeconds(1, 0.05);
    std::ostringstream out;
    quendal::TerminalPresenter presenter{out, false};
    presenter.Present();
    const bool sound = screen->_soundWidget->IsOn(), vibration = screen->_vibrationWidget->IsOn(),
               effects = screen->_fxWidget->IsOn();
    out.str("");
    presenter.Handle("");
    Engine::StepSeconds(0.2, 0.05);
    EXPECT_EQ(out.str(), "(nothing to tap)\n");
    EXPECT_EQ(screen->_soundWidget->IsOn(), sound);
    EXPECT_EQ(screen->_vibrationWidget->IsOn(), vibration);
    EXPECT_EQ(screen->_fxWidget->IsOn(), effects);
}

// The skins the tabs and the chapter and story rows switch between are pictures of the content:
// once the packaged settings are loaded they draw, under the names the table gives them.
TEST_F(PackagedSettings, TheTabAndRowSkinsAreTheContentsPictures) {
    scenes::RegisterAll();
    GameObject* go = engine::Prefab::Instantiate(scenes::kPackagedSettings);
    ASSERT_NE(go, nullptr);
    const auto& packaged = go->GetComponent<ConfigSettings>()->_settings;
    ASSERT_TRUE(packaged && packaged->uiSpriteLinker);
    for (UISprite id : {UISprite::Container, UISprite::Button_Off, UISprite::Button_On}) {
        SCOPED_TRACE(ToString(id));
        auto item = packaged->uiSpriteLinker->GetSprite(id);
        ASSERT_TRUE(item && item->sprite);
        EXPECT_EQ(item->sprite->name, "UI/Skin/" + ToString(id));
        ASSERT_TRUE(item->sprite->texture);
        EXPECT_GT(item->sprite->texture->width(), 0);
    }
    EXPECT_NE(packaged->uiSpriteLinker->GetSprite(UISprite::Button_On)->sprite->texture,
              packaged->uiSpriteLinker->GetSprite(UISprite::Button_Off)->sprite->texture)
        << "the chosen tab is lit";
}

// The publisher tracker lives for the run and is ready long before the switch wipes the stored
// consent: the home scene asks again instead of waiting for it.
TEST_F(DebugMenu, TheSwitchToProductionEndsOnTheConsentPopupWhoseAnswerOpensTheHome) {
    LoadHome();
    Tracker* publisher = TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX);
    ASSERT_TRUE(publisher);
    publisher->SetAsInitialized();  // its first sign-in has ended, as it has long before a switch
    LoadStory();
    Press("Debug");
    Press("Switch to PROD");
    ASSERT_TRUE(Shown(UI_Confirm::Instance()));
    UI_Confirm::Instance()->Yes();
    ASSERT_TRUE(StepFramesUntil([] { return ActiveScene() == scenes::kHomeScene; }));
    EXPECT_FALSE(ConfigSettings::Settings()->testBuild);

    auto* popup = GameObject::FindObjectOfType<UI_GDPRConsentPopup>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(StepFramesUntil([&] { return Shown(popup); }, 120)) << "the consent question, asked again";
    auto* accueil = GameObject::FindObjectOfType<Accueil>();
    EXPECT_TRUE(Shown(accueil->_startAppLoadingUI.get()));
    Press(i18n::Translate("GDPR_VALIDATE"));
    ASSERT_TRUE(StepFramesUntil([] { return KorvPlatformMain::Instance->IsInit(); }, 120));
    Engine::StepSeconds(0.5);
    EXPECT_FALSE(Shown(accueil->_startAppLoadingUI.get())) << "no longer loading";
    EXPECT_TRUE(Shown(accueil->_playButton.get()));
    EXPECT_TRUE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::GDPR_TRACKING));
}

// The captions of the debug controls a player sees now: active, in no hidden screen.
std::vector<std::string> DebugButtons() {
    std::vector<std::string> captions;
    for (auto* button : GameObject::FindObjectsOfType<engine::Button>()) {
        engine::GameObject* go = button->gameObject();
        // The root's canvas: a window may draw in a canvas of its own inside it.
        engine::Transform* root = go->transform();
        while (root->parent()) root = root->parent();
        if (!go->activeInHierarchy() || root->gameObject()->name() != "DebugCanvas" ||
            !root->gameObject()->GetComponent<engine::Canvas>())
            continue;
        bool shown = true;
        for (engine::Transform* t = go->transform(); t && shown; t = t->parent())
            if (auto* ui = t->gameObject()->GetComponent<KorvUI>())
                shown = ui->DisplayState() == State::SHOWN;
        if (!shown) continue;
        if (auto* label = go->GetComponentInChildren<engine::RichText>()) captions.push_back(label->text);
    }
    std::sort(captions.begin(), captions.end());
    return captions;
}

// Switched to production, the process loaded as a test build keeps the menu with the switch
// alone, and switching back brings every tool back; a production process has no menu at all.
TEST_F(DebugMenu, AfterTheSwitchToProductionTheMenuOffersTheSwitchBackAlone) {
    LoadHome();
    TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX)->SetAsInitialized();
    LoadStory();
    auto openMenu = [] {
        Press("Debug");
        Engine::Step();
    };
    openMenu();
    const std::vector<std::string> tools = DebugButtons();
    ASSERT_GT(tools.size(), 10u);
    Press("Switch to PROD");
    UI_Confirm::Instance()->Yes();
    ASSERT_TRUE(StepFramesUntil([] { return ActiveScene() == scenes::kHomeScene; }));
    ASSERT_FALSE(ConfigSettings::Settings()->testBuild);

    LoadStory();
    EXPECT_EQ(DebugButtons(), (std::vector<std::string>{"Debug"}))
        << "the tools are gone with the test build";
    openMenu();
    EXPECT_EQ(DebugButtons(), (std::vector<std::string>{"Close", "Debug", "Switch to TEST"}));
    Press("Switch to TEST");
    ASSERT_TRUE(Shown(UI_Confirm::Instance()));
    UI_Confirm::Instance()->Yes();
    ASSERT_TRUE(StepFramesUntil([] { return ActiveScene() == scenes::kHomeScene; }));
    EXPECT_TRUE(ConfigSettings::Settings()->testBuild);

    LoadStory();
    openMenu();
    EXPECT_EQ(DebugButtons(), tools) << "the test build's tools are back";

    settings->testBuild = settings->testBuildAsLoaded = false;
    LoadStory();
    EXPECT_EQ(DebugButtons(), std::vector<std::string>{}) << "a production process shows no debug menu";
}

// The moods come in the order of the looks table, not in name order.
TEST_F(DebugMenu, TheMoodExplorerWalksTheMoodsInTheTablesOrder) {
    LoadStory();
    Press("Debug");
    Press("Moods");
    auto* page = GameObject::FindObjectOfType<UI_DebugMenuLooksExplorer>();
    ASSERT_TRUE(page);
    const std::vector<std::string>& table = LooksController::Instance()->LookNames();
    ASSERT_EQ(table.size(), 18u);
    EXPECT_EQ(page->_looks, table);
    EXPECT_EQ(page->_label->text(), "neutral");
    std::vector<std::string> walked;
    for (int i = 0; i < 3; ++i) {
        Press("Next mood");
        walked.push_back(page->_label->text());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"warm", "warm1", "warm2"}));
    for (int i = 0; i < 4; ++i) Press("Previous mood");
    EXPECT_EQ(page->_label->text(), "creamy") << "the table's last";
    EXPECT_EQ(LooksController::Instance()->Player()->_looksList.back().name, "creamy");
}

TEST_F(StoryScene, TheDiscardLineClosesAnOpenSupportViewWhereverItIsWritten) {
    LoadStory();
    LocationCheck::_locationCountryCode = "FR";
    HDKTService* service = HDKTService::Instance();
    ASSERT_TRUE(service->OpenHDKT());
    engine::Ref<HDKTManager> view = service->_hdktManager;
    ASSERT_TRUE(StepFramesUntil([&] { return view && view->webViewObject; }));
    engine::Debug::Log("A line about something else");
    EXPECT_TRUE(view);
    engine::Debug::LogWarning(std::string("Support: ") + HDKTManager::DiscardLogLine + " (account page)");
    EXPECT_FALSE(view) << "closed and gone";
}

// Rows of the explorer that tick a layer, in their order.
std::vector<UI_DebugMenuCharacterExplorerLayerItem*> LayerRows(UI_DebugMenuCharacterExplorer* explorer) {
    std::vector<UI_DebugMenuCharacterExplorerLayerItem*> rows;
    for (const auto& row : explorer->_uiItemList)
        if (row && row->_onClickAction) rows.push_back(row.get());
    return rows;
}

// Eight legacy looks of maren, listed by name: the one after the ticked second is the third.
TEST_F(CharacterExplorer, LegacyLayersStepOnFromTheTickedRowAndTheZoomTabsZoom) {
    LoadStory();
    Press("Debug");
    Press("Characters");
    Press("maren");
    UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get();
    ASSERT_TRUE(Shown(explorer));
    auto rows = LayerRows(explorer);
    std::vector<std::string> names;
    for (auto* row : rows) names.push_back(row->_layerName);
    const std::vector<std::string> sorted{
        "maren_calm_casual", "maren_happy_travail", "maren_neutral", "maren_neutral_travail",
        "maren_smile",       "maren_smile_casual",  "maren_worried", "maren_worried_travail"};
    ASSERT_EQ(names, sorted);

    ASSERT_TRUE(rows[1]->_toggle->Press());
    EXPECT_EQ(explorer->_layerLabel->text, "maren_happy_travail");
    Press("Next layer");
    EXPECT_EQ(explorer->_layerLabel->text, "maren_neutral");
    EXPECT_TRUE(rows[2]->ToggleOn());
    EXPECT_FALSE(rows[1]->ToggleOn());
    Press("Previous layer");
    Press("Previous layer");
    EXPECT_EQ(explorer->_layerLabel->text, "maren_calm_casual");
    Press("Previous layer");
    EXPECT_EQ(explorer->_layerLabel->text, "maren_calm_casual") << "the first stays";

    CharacterInstance* character = explorer->ExploredCharacter();
    EXPECT_EQ(character->_zoomMode, ZoomParameters::ZoomMode::DEZOOM) << "the dezoom tab, selected at first";
    struct Case {
        const char* tab;
        ZoomParameters::ZoomMode mode;
        const char* slotName;
    };
    for (const Case& c : {Case{"Zoom", ZoomParameters::ZoomMode::ZOOM, "maren_zoom"},
                          Case{"Close-up", ZoomParameters::ZoomMode::CLOSE_UP_SHOT, "maren_closeup"},
                          Case{"Normal", ZoomParameters::ZoomMode::NORMAL, "maren_"}}) {
        Switch(c.tab);
        EXPECT_EQ(character->_zoomMode, c.mode) << c.tab;
        EXPECT_EQ(character->GetSceneryParameters().name, c.slotName) << c.tab;
    }

    Switch("Expression");
    names.clear();
    for (const auto& row : explorer->_uiItemList) names.push_back(row->gameObject()->name());
    EXPECT_EQ(names.front(), "calm") << "headed by expression";
    Press("Close explorer");
    EXPECT_FALSE(Shown(explorer));
    EXPECT_TRUE(CharactersController::Instance()->gameObject()->activeSelf())
        << "the story's characters are back";
}

// tobias is a layered image: its tree is listed without the legacy filters and arrows, and a
// ticked layer composes the expression shown.
TEST_F(CharacterExplorer, LayeredImageRowsComposeTheExpressionShown) {
    LoadStory();
    Press("Debug");
    Press("Characters");
    Press("tobias");
    UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get();
    ASSERT_TRUE(Shown(explorer));
    EXPECT_FALSE(explorer->_displayLayersTabsWidget->gameObject()->activeSelf());
    EXPECT_FALSE(explorer->_nextArrow->activeSelf());
    EXPECT_FALSE(explorer->_previousArrow->activeSelf());
    std::vector<std::string> labels;
    for (const auto& row : explorer->_uiItemList) labels.push_back(row->LabelName());
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "bodies");
    EXPECT_EQ(labels[1], "--- body-casual");
    EXPECT_EQ(labels.back(), "hair") << "a leaf on the root, no heading";

    UI_DebugMenuCharacterExplorerLayerItem* badge = nullptr;
    for (auto* row : LayerRows(explorer))
        if (row->_layerName == "badge@-travail") badge = row;
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->_toggle->Press());
    EXPECT_EQ(explorer->_layerLabel->text, "tobias_badge-travail");
    auto* display =
        dynamic_cast<CharacterInstanceDisplayPSD*>(explorer->ExploredCharacter()->DisplayComponent());
    ASSERT_TRUE(display);
    auto leaf = [&](const std::string& name) {
        for (auto* t : explorer->ExploredCharacter()->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject()->activeSelf();
        ADD_FAILURE() << name;
        return false;
    };
    EXPECT_TRUE(leaf("badge@-travail"));
    EXPECT_FALSE(leaf("mouth-smile"));
    EXPECT_TRUE(leaf("hair"));
}
}  // namespace suites
