// The gallery: every screen and popup of the two built scenes, each shown on its own over the
// scene as a player meets it (the home screen up, the story's first line written and its fade
// over), pictured as `play --snapshots` pictures the game, and checked (GalleryChecks.h), once in
// English and once in French, whose longer words are the ones that overflow. The popups the game
// fills before it shows them open with one of the game's own messages. The screens' known faults are
// listed below; a fault not listed fails, and so does a listed one that no longer occurs, so the list
// shrinks as screens are mended. QUENDAL_GALLERY_DIR=<folder> also writes each picture there, named by
// scene and screen, the French one beside it (home-UI_Settings.png, home-UI_Settings.fr.png;
// scripts/gallery).
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../scenes/RealScenesFixture.h"
#include "AdsSupport.h"
#include "GalleryChecks.h"
#include "ScreenState.h"
#include "app/SnapshotWriter.h"
#include "app/SupportSite.h"
#include "app/TerminalPresenter.h"
#include "debug/UI_DebugMenu.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "economy/AdsService.h"
#include "economy/BanquePopup.h"
#include "economy/MiniGame.h"
#include "economy/UI_MoreApps.h"
#include "economy/UI_Shop.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/RectTransformUtility.h"
#include "engine/Resources.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/render/Compositor.h"
#include "framework/Config.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/VibrationMute.h"
#include "framework/i18n.h"
#include "platform/webview/WebView.h"
#include "services/support/HDKTManager.h"
#include "services/support/HDKTService.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceDisplay.h"
#include "stage/CharacterSpeakingState.h"
#include "stage/CharactersController.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/SideStory.h"
#include "story/UI_Dialogue.h"
#include "story/UI_DialogueSubframe.h"
#include "story/UI_DialogueSubframeChoice.h"
#include "story/UI_DialogueSubframeInput.h"
#include "story/UI_NewChapter.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_UnlockedImage.h"
#include "story/UI_UnlockedSideStory.h"
#include "tools/gameserver/NewsActions.h"
#include "ui/screens/Actu.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/Credit.h"
#include "ui/screens/UI_Actus.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_ItemProfile.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/screens/UI_Settings.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_InterfaceBackground.h"
#include "ui/toolkit/UI_PopupChoice.h"
#include "ui/toolkit/UI_SelectionWindow.h"

using State = KorvUI::DisplayStateAttribute;

namespace {

// Screen ("scene/object") -> the check it fails today, and why. Delete a row once its screen is
// mended: the test fails on a row whose fault no longer occurs. A row holds in both languages, and
// must fail in both; a screen written "fr:scene/object" is a fault of the French texts alone.
struct KnownFault {
    const char* screen;
    const char* check;
    const char* why;
};
const std::vector<KnownFault> kKnownFaults = {};

// Checks that do not apply to a screen: what they would call a fault is what it is for.
const std::vector<KnownFault> kByDesign = {
    {"story/UI_TransitionPanel", "blank", "the black panel laid over the story between scenes"},
    {"home/UI_FirstLaunch", "blank", "behind it is the home's night-wall picture, dimmed: dark, not blank"},
};

// Screen objects that are no screen of their own: shown only by another, never opened alone.
const std::set<std::string> kPartsOfOthers = {
    "home/UI_InterfaceBackground",  // the dim the popups share, shown by each popup
    "story/UI_InterfaceBackground",
    "story/UI_EarlybirdButton",  // the early-bird offer's button, part of the story's header
};

// The rows that hold in `language` ("EN", "FR"): those of every language and its own, whose
// "xx:" is dropped.
std::vector<KnownFault> RowsFor(const std::vector<KnownFault>& rows, const std::string& language) {
    std::vector<KnownFault> out;
    for (const KnownFault& row : rows) {
        const std::string screen = row.screen;
        const size_t colon = screen.find(':');
        if (colon == std::string::npos) {
            out.push_back(row);
            continue;
        }
        const std::string own = engine::ToUpperAscii(screen.substr(0, colon));
        if (own == language) out.push_back({row.screen + colon + 1, row.check, row.why});
    }
    return out;
}

// One of the sample story's gained images, as the story's cards and the album show it.
std::shared_ptr<engine::Sprite> SampleImage() {
    return engine::Resources::LoadSprite("Sprites/GAIN/gain_harbour_dawn");
}

// Screens the game fills before it shows them, opened as the game opens them (by object name).
const std::map<std::string, std::function<void()>> kOpenedFilled = {
    {"UI_NewChapter",
     [] {
         UI_NewChapter::Instance()->SetChapter(2);
         UI_NewChapter::Instance()->Show();
     }},
    {"UI_UnlockedImage",
     [] {
         UI_UnlockedImage::Instance()->SetSprite(SampleImage());
         UI_UnlockedImage::Instance()->Show();
     }},
    // A sample side story the player can open, as the story shows it once unlocked.
    {"UI_UnlockedSideStory",
     [] {
         using Type = SideStory::ProgressionType;
         for (const auto& story : Progression::Instance()->SideStories())
             if (story->ProgressionStatus() != Type::Locked &&
                 story->ProgressionStatus() != Type::Locked_paid) {
                 UI_UnlockedSideStory::Instance()->SetSideStoryUnlocked(story);
                 break;
             }
         UI_UnlockedSideStory::Instance()->Show();
     }},
    // The story's viewer opens a gained image; the home's, the picture its opener holds.
    {"UI_ZoomImage",
     [] {
         std::shared_ptr<engine::Sprite> image = SampleImage();
         for (const ClickToZoom* opener : engine::GameObject::FindObjectsOfType<ClickToZoom>(true))
             if (opener->Img) image = opener->Img;
         UI_ZoomImage::Instance()->SetSprite(image);
         UI_ZoomImage::Instance()->Show();
     }},
    // The card game asks the server first; its cards wait, greyed, for the start.
    {"UI_MiniGame", [] { MiniGame::Instance->LaunchGame(); }},
    // The news as the game server sends it, in the player's language.
    {"UI_Actus",
     [] {
         const auto texts = gameserver::SampleNews().texts;
         auto text = texts.find(engine::ToLowerAscii(i18n::GetInstance()->language()));
         if (text == texts.end()) text = texts.find("en");
         Actu::GetInstance()->Open(text->second);
     }},
    // The promoted game as the shop asks the game server for it.
    {"UI_MoreApps", [] { UI_MoreApps::Instance->GetACrossPromo(); }},
    // The debug menu's character browser opens a character in the explorer.
    {"UI_DebugMenuCharacterExplorer",
     [] {
         SceneryParameters slot;
         slot.name = "maren";
         slot.x = 1;
         UI_DebugMenuCharacterExplorer::_instance->OpenExplorer({slot});
     }},
    {"UI_Alert", [] { UI_Alert::Instance()->Display({}, i18n::Translate("CHAPITRE_ORDRE")); }},
    {"UI_Confirm",
     [] { UI_Confirm::Instance()->Display({}, {}, i18n::Translate("VERSION_OUT_OF_DATE_NOT_BLOCK")); }},
    {"UI_PopupChoice",
     [] {
         UI_PopupChoice::Instance()->Display({}, {}, {}, i18n::Translate("CHAPTER_IN_PROGRESS"),
                                             i18n::Translate("CHAPTER_CONTINUE"),
                                             i18n::Translate("CHAPTER_RESET"));
     }},
};

using testsupport::Shown;

// What a play draws on the screens it fills, checked once each is pictured: "" when drawn, else
// what is missing.
const std::map<std::string, std::function<std::string()>> kDrawnFilled = {
    {"UI_Actus",
     [] {
         const Actu* news = Actu::GetInstance();
         return news && news->_actuUI && !news->_actuUI->Text().empty() ? std::string()
                                                                        : "the news has no text";
     }},
    {"UI_MoreApps",
     [] {
         const engine::Image* image = UI_MoreApps::Instance ? UI_MoreApps::Instance->image.get() : nullptr;
         return image && image->sprite && image->sprite->texture ? std::string()
                                                                 : "the promoted game has no picture";
     }},
    {"UI_DebugMenuCharacterExplorer",
     [] {
         const UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get();
         return explorer && !explorer->_uiItemList.empty() ? std::string()
                                                           : "the explorer lists no layer of a character";
     }},
};

// "home-UI_Settings.png" in English, "home-UI_Settings.fr.png" in French, side by side.
std::string FileName(const std::string& screen, const std::string& language) {
    std::string out;
    for (char c : screen)
        out += engine::IsAsciiLetterOrDigit(c) || c == '_' || c == '-' ? c : c == '/' ? '-' : '_';
    if (language != "EN") {
        out += '.';
        out += engine::ToLowerAscii(language);
    }
    return out + ".png";
}

// The screens of the loaded scenes: every screen object with no screen above it.
std::vector<engine::Ref<KorvUI>> TopScreens() {
    std::vector<engine::Ref<KorvUI>> screens;
    for (KorvUI* ui : engine::GameObject::FindObjectsOfType<KorvUI>(true)) {
        bool top = true;
        for (engine::Transform* t = ui->transform()->parent(); t && top; t = t->parent())
            top = !t->gameObject()->GetComponent<KorvUI>();
        if (top) screens.emplace_back(ui);
    }
    return screens;
}

using Found = std::map<std::string, std::vector<gallery::Fault>>;

// What is wrong with the pictures against the lists: each fault found that no row lists, and
// each row whose fault was not found.
std::vector<std::string> Verdict(const Found& found, const std::vector<KnownFault>& known,
                                 const std::vector<KnownFault>& byDesign) {
    std::set<std::pair<std::string, std::string>> listed, exempt, seen;
    for (const KnownFault& row : known) listed.insert({row.screen, row.check});
    for (const KnownFault& row : byDesign) exempt.insert({row.screen, row.check});
    std::vector<std::string> problems;
    for (const auto& [screen, faults] : found)
        for (const gallery::Fault& fault : faults) {
            seen.insert({screen, fault.check});
            if (!listed.count({screen, fault.check}) && !exempt.count({screen, fault.check}))
                problems.push_back("new fault on " + screen + ": " + fault.check + " at " + fault.widget +
                                   " (" + fault.detail + ")");
        }
    for (const auto& [screen, check] : listed)
        if (!seen.count({screen, check}))
            problems.push_back("stale row: " + screen + " no longer fails " + check + "; delete its row");
    return problems;
}

class Gallery : public RealScenes {
protected:
    // A new save, its gift taken, moved to `at` in the story and made the current one; false
    // when the server does not move it there.
    bool CurrentSaveAt(const gameserver::StoryPosition& at) {
        const std::string id = server->Saves().Issue();
        server->Saves().TakeGift(id);
        if (!server->Saves().Spend(id, at)) return false;
        SavesManager::Instance()->SetId(id);
        return true;
    }
    void SetUp() override {
        RealScenes::SetUp();
        // A test build, so the debug menu and its windows are pictured too.
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
        engine::Random::InitState(47);  // the home screen's backdrop is drawn at random
        // What the packaged settings give the screens to draw: the author's name on the home,
        // the skins that light a chosen tab.
        std::ifstream in(std::string(QUENDAL_SOURCE_DIR) + "/content/ConfigSettings.json");
        std::stringstream text;
        text << in.rdbuf();
        auto packaged = ConfigSettingsAsset::FromJson(nlohmann::ordered_json::parse(text.str()));
        settings->splashscreenCredits = packaged->splashscreenCredits;
        settings->uiSpriteLinker = packaged->uiSpriteLinker;
        // Its skins' pictures loaded as the game loads them, by their path under Sprites/.
        for (const auto& item : settings->uiSpriteLinker->_sprites)
            if (item->sprite && !item->sprite->texture)
                if (auto loaded = engine::Resources::LoadSprite("Sprites/" + item->sprite->name)) {
                    auto named = std::make_shared<engine::Sprite>(*loaded);
                    named->name = item->sprite->name;
                    item->sprite = std::move(named);
                }
        if (const char* dir = std::getenv("QUENDAL_GALLERY_DIR"); dir && *dir) {
            folder = dir;
            std::filesystem::create_directories(folder);
        }
    }

    // Both scenes pictured and checked in `language`, a player's stored choice.
    void PictureAll(const std::string& code) {
        language = code;
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, language);
        LoadHome();
        ASSERT_EQ(i18n::GetInstance()->language(), language);
        engine::Engine::StepSeconds(2, 0.05);  // the home screen's fades over
        if (const Credit* credit = engine::GameObject::FindObjectOfType<Credit>();
            credit && credit->_ideaFromLabel) {
            EXPECT_NE(credit->_ideaFromLabel->text.find(settings->splashscreenCredits.gameAuthorName),
                      std::string::npos)
                << "the home names its author: " << credit->_ideaFromLabel->text;
        }
        EXPECT_FALSE(settings->splashscreenCredits.gameAuthorName.empty());
        PictureScenes("home");
        PictureAccountTab("home");  // a new player's: the one row of no save
        ReachFirstLine();
        PictureScenes("story");
        SavesManager::Instance()->GetProfile("100777");  // a second save, not the current one
        PictureAccountTab("story");
        PictureTicketView();
        PictureFreePack();
        CheckCornerWidgets();

        for (const std::string& problem :
             Verdict(found, RowsFor(kKnownFaults, language), RowsFor(kByDesign, language)))
            ADD_FAILURE() << problem;
        for (const std::string& name : unopened) ADD_FAILURE() << name << " did not open";
        EXPECT_GT(found.size(), 10u) << "the scenes' screens were pictured";
    }

    // The settings on their account tab, the profile page: pictured and checked as a screen, and
    // each save's row drawn whole inside the tab.
    void PictureAccountTab(const std::string& scene) {
        UI_Settings* settingsScreen = UI_Settings::Instance();
        ASSERT_TRUE(settingsScreen);
        auto* page = dynamic_cast<UI_Profiles*>(settingsScreen->_accountPages.get());
        ASSERT_TRUE(page);
        settingsScreen->ShowAccount();
        engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
        Picture(scene + "/UI_Settings-account", {settingsScreen});
        const engine::Rect tab = engine::RectTransformUtility::PixelRect(*page->RectTransform());
        EXPECT_EQ(page->_dictUIItems.Count(), SavesManager::Instance()->_profiles.Empty() ? 1u : 2u);
        for (const auto& [id, row] : page->_dictUIItems) {
            SCOPED_TRACE(scene + " row " + id);
            ASSERT_TRUE(row);
            const engine::Rect r = engine::RectTransformUtility::PixelRect(
                *row->RowObject()->GetComponent<engine::RectTransform>());
            EXPECT_TRUE(r.x >= tab.x && r.y >= tab.y && r.x + r.width <= tab.x + tab.width &&
                        r.y + r.height <= tab.y + tab.height)
                << "row at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " in the tab at "
                << tab.x << "," << tab.y << " " << tab.width << "x" << tab.height;
        }
        settingsScreen->Hide();
        engine::Engine::StepSeconds(0.5, 0.05);
    }

    // The story as a player meets it: its loading panel gone, its first line written whole and
    // the transition panel faded out. The save has had its energy gift, so no alert comes on the
    // game's clock while the screens are pictured.
    void ReachFirstLine() {
        const std::string id = server->Saves().Issue();
        server->Saves().TakeGift(id);
        SavesManager::Instance()->SetId(id);
        LoadStory();
        ASSERT_TRUE(StepFramesUntil(
            [] {
                const UI_Dialogue* dialogue = UI_Dialogue::Instance();
                const PanelLoader* loader = PanelLoader::GetInstance();
                const UI_TransitionPanel* fade = UI_TransitionPanel::Instance();
                return dialogue && !dialogue->_rawMainText.empty() && !dialogue->_typeWriterEnabled &&
                       !(loader && Shown(loader->UI())) &&
                       !(fade &&
                         (Shown(fade) || engine::CanvasGroup::GroupAlpha(fade->gameObject()) > 0.01f));
            },
            3000))
            << "the story's first line";
    }

    // Pictures the scene as it stands, then each of its screens shown on its own over it.
    void PictureScenes(const std::string& scene) {
        std::vector<engine::Ref<KorvUI>> screens = TopScreens();
        std::set<const KorvUI*> opening;
        for (const auto& ui : screens)
            if (Shown(ui.get())) opening.insert(ui.get());
        Picture(scene + "/(opening)", opening);
        for (const auto& ui : screens) {
            if (!ui || opening.count(ui.get())) continue;
            const std::string name = scene + "/" + ui->gameObject()->name();
            if (kPartsOfOthers.count(name)) continue;
            if (auto open = kOpenedFilled.find(ui->gameObject()->name()); open != kOpenedFilled.end())
                open->second();
            else
                ui->Show();
            // Its fade and card animations done, as `--snapshots` waits for them; in long frames,
            // since nothing here needs the frames themselves.
            engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
            LiftTheOpeningFade(ui.get());
            if (ui && Shown(ui.get())) {
                Picture(name, {ui.get()});
                if (ui->gameObject()->name() == "UI_Menu") CheckRims(name, ui.get());
                if (auto drawn = kDrawnFilled.find(ui->gameObject()->name()); drawn != kDrawnFilled.end())
                    if (const std::string missing = drawn->second(); !missing.empty())
                        ADD_FAILURE() << name << ": " << missing;
                PictureOtherTabs(name, ui.get());
                PictureEntries(name, ui.get());
            } else {
                unopened.push_back(name);
            }
            // The card game hides the story's box while it plays: its own Close brings it back.
            if (ui && ui->gameObject()->name() == "UI_MiniGame") MiniGame::Instance->Close();
            for (const auto& other : screens)
                if (other && Shown(other.get()) && !opening.count(other.get())) other->Hide();
            engine::Engine::StepSeconds(0.5, 0.05);
        }
    }

    // The support ticket view as the help screen's contact button opens it: the device's web
    // view under the game's bar, showing the ticket site's page.
    void PictureTicketView() {
        quendal::InstallSupportSite();
        ASSERT_TRUE(HDKTService::Instance() && HDKTService::Instance()->OpenHDKT());
        engine::Engine::StepSeconds(1, 0.05);
        auto view = platform::WebView::Current();
        ASSERT_TRUE(view && view->visible) << "the ticket view is up";
        const std::string name = "story/TicketView";
        auto picture = Draw(name);
        // The page fills the view's rectangle, its white under its dark title and links.
        const int* m = view->margins;
        const double k = picture->width() / static_cast<double>(engine::Device::Width());
        long white = 0, ink = 0, all = 0;
        for (int y = static_cast<int>(m[3] * k); y < static_cast<int>((engine::Device::Height() - m[1]) * k);
             ++y)
            for (int x = static_cast<int>(m[0] * k);
                 x < static_cast<int>((engine::Device::Width() - m[2]) * k); ++x) {
                const engine::Color32 p = picture->GetPixel32(x, y);
                ++all;
                white += p.r > 240 && p.g > 240 && p.b > 240;
                ink += p.r < 120 && p.g < 120;
            }
        ASSERT_GT(all, 0);
        EXPECT_GT(white, all / 2) << name << ": the page is drawn";
        EXPECT_GT(ink, all / 200) << name << ": its text is drawn";
        // Its bar (Back, Exit) lies clear of the header band: the sound button and the energy
        // header with its Shop stay in sight and tappable.
        HDKTManager* manager = engine::GameObject::FindObjectOfType<HDKTManager>();
        ASSERT_TRUE(manager && manager->navBarInstance) << "the view's bar";
        const gallery::Box bar = gallery::BoxOf(manager->navBarInstance.get());
        for (const char* other : {"HUDEnergyWidget", "SoundMute"}) {
            engine::GameObject* go = engine::GameObject::Find(other);
            ASSERT_TRUE(go) << other;
            EXPECT_TRUE(bar.Meet(gallery::BoxOf(go)).Empty())
                << "the bar " << bar.Text() << " over " << other << " " << gallery::BoxOf(go).Text();
        }
        EXPECT_LE(static_cast<double>(engine::Device::Height() - m[1]), bar.y0 + 1)
            << "the page starts below the bar";
        manager->discardHdkt();
        engine::Engine::StepSeconds(0.5, 0.05);
    }

    // The shop while the server offers its free pack: the pack in place of the paid rows.
    void PictureFreePack() {
        Config::GetInstance()->FreeBuy = true;
        BanquePopup::GetInstance()->Open();
        engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
        KorvUI* shop = UI_Shop::Instance.get();
        ASSERT_TRUE(shop && Shown(shop));
        Picture("story/UI_Shop(free pack)", {shop});
        shop->Hide();
        Config::GetInstance()->FreeBuy = false;
        engine::Engine::StepSeconds(0.5, 0.05);
    }

    // The story's corner widgets that come and go (the early-bird offer's bar while an offer
    // runs, the loading ring while a request is out) lie clear of the energy header and of a
    // test build's debug bar; measured, as the game takes them down again at once here.
    static void CheckCornerWidgets() {
        for (const char* name : {"UI_EarlybirdButton", "UI_Loader"}) {
            engine::GameObject* widget = nullptr;
            for (KorvUI* ui : engine::GameObject::FindObjectsOfType<KorvUI>(true))
                if (ui->gameObject()->name() == name) widget = ui->gameObject();
            ASSERT_TRUE(widget) << name;
            const gallery::Box box = gallery::BoxOf(widget);
            for (const char* other : {"HUDEnergyWidget", "UI_DebugMenu"}) {
                engine::GameObject* go = engine::GameObject::Find(other);
                ASSERT_TRUE(go) << other;
                EXPECT_TRUE(box.Meet(gallery::BoxOf(go)).Empty())
                    << name << " " << box.Text() << " over " << other << " " << gallery::BoxOf(go).Text();
            }
        }
    }

    // The debug window's pages a player opens through its entries, pressed as a player does and
    // pictured as "screen#page": the stage features panel's effects and moods explorers.
    void PictureEntries(const std::string& name, KorvUI* ui) {
        if (ui->gameObject()->name() != "DebugMainWindow") return;
        for (const char* entry : {"Effects", "Moods"}) {
            testsupport::PressButton(entry);
            engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
            const engine::Transform* page = ui->transform()->Find(
                std::string("Stage features/") + (entry == std::string("Effects") ? "Effects" : "Moods"));
            const auto* shown = page ? page->gameObject()->GetComponent<KorvUI>() : nullptr;
            EXPECT_TRUE(shown && Drawn(shown->gameObject())) << name << ": the " << entry << " page is drawn";
            Picture(name + "#" + entry, {ui});
        }
    }

    // Texts keep off the edges they sit by: the event banner's lines inside its panel by the
    // rim's height, and a tile's price and expiry, and a menu entry's "New" pin, clear of the gold
    // rim where its corner curves.
    void CheckRims(const std::string& name, KorvUI* ui) {
        auto picture = engine::render::Compositor::Render(quendal::SnapshotWriter::Width,
                                                          quendal::SnapshotWriter::Height);
        const double k = picture->width() / static_cast<double>(engine::Device::Width());
        for (engine::RichText* label : ui->gameObject()->GetComponentsInChildren<engine::RichText>()) {
            engine::Transform* holder = label->transform()->parent();
            if (!holder || !Drawn(label->gameObject()) || gallery::Visible(label).empty()) continue;
            const std::string where = holder->gameObject()->name();
            gallery::Box text = gallery::TextBoxOf(*label);
            if (where == "EventBanner") {
                // No ink of its lines in the band of the rim's height above the banner's foot.
                const gallery::Box banner = gallery::BoxOf(holder->gameObject());
                long ink = 0;
                for (int y = static_cast<int>((engine::Device::Height() - banner.y0 - kRimHeight) * k);
                     y < static_cast<int>((engine::Device::Height() - banner.y0) * k); ++y)
                    for (int x = static_cast<int>(banner.x0 * k); x < static_cast<int>(banner.x1 * k); ++x) {
                        if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height()) continue;
                        const engine::Color32 p = picture->GetPixel32(x, picture->height() - 1 - y);
                        ink += p.r > 180 && p.g > 180 && p.b > 180;
                    }
                EXPECT_LT(ink, 5) << name << ": the event banner's text on its foot " << banner.Text();
            }
            const bool pin = label->gameObject()->name() == "NewPin";
            if (!pin && where != "ExpiryBanner" && where != "PriceBanner") continue;
            // A pin in an entry's corner keeps the panels' rim clear of its text all round.
            if (pin)
                text = {text.x0 - kRimHeight / 2, text.y0 - kRimHeight / 2, text.x1 + kRimHeight / 2,
                        text.y1 + kRimHeight / 2};
            long onRim = 0;
            for (int y = static_cast<int>((engine::Device::Height() - text.y1) * k);
                 y < static_cast<int>((engine::Device::Height() - text.y0) * k); ++y)
                for (int x = static_cast<int>(text.x0 * k); x < static_cast<int>(text.x1 * k); ++x) {
                    if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height()) continue;
                    const engine::Color32 p = picture->GetPixel32(x, picture->height() - 1 - y);
                    onRim += p.r > 170 && p.g > 120 && p.g < 200 && p.b < 80;  // the rim's gold
                }
            EXPECT_LT(onRim, 3) << name << ": " << where << "'s \"" << gallery::Visible(label)
                                << "\" touches its rim at " << text.Text();
        }
    }
    static constexpr double kRimHeight = 16;  // twice the panels' rim the kit keeps texts off

    // Drawn: no screen above it hidden.
    static bool Drawn(const engine::GameObject* go) {
        if (!go->activeInHierarchy()) return false;
        for (const engine::Transform* t = go->transform(); t; t = t->parent())
            if (const KorvUI* screen = t->gameObject()->GetComponent<KorvUI>();
                screen && screen->gameObject() != go && !Shown(screen))
                return false;
        return true;
    }

    // Each tab of a tabbed screen but the one it opens on, selected as a player taps it and
    // pictured as "screen#page"; the screen is left on its first tab again.
    void PictureOtherTabs(const std::string& name, KorvUI* ui) {
        std::vector<engine::Ref<TabButton>> tabs;
        for (TabButton* tab : ui->gameObject()->GetComponentsInChildren<TabButton>())
            // Tabs that open a page; the debug windows' option strips only choose a setting.
            if (Drawn(tab->gameObject()) && tab->_windowToDisplay) tabs.emplace_back(tab);
        engine::Ref<TabButton> first;
        for (const auto& tab : tabs)
            if (tab && tab->IsSelected()) first = tab;
        for (const auto& tab : tabs) {
            if (!tab || tab == first) continue;
            tab->SelectTab();
            engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
            // Named by its page, the same in every language.
            Picture(name + "#" + tab->_windowToDisplay->gameObject()->name(), {ui});
            CheckRims(name + "#" + tab->_windowToDisplay->gameObject()->name(), ui);
            // The chosen tab lit: drawn with a picture of its own, the others alike.
            for (const auto& other : tabs)
                if (other && other != tab && tab->Image() && other->Image()) {
                    EXPECT_TRUE(tab->Image()->sprite && tab->Image()->sprite->texture &&
                                tab->Image()->sprite != other->Image()->sprite)
                        << name << ": " << tab->gameObject()->name() << " chosen is drawn as "
                        << other->gameObject()->name();
                }
        }
        if (first) first->SelectTab();
        engine::Engine::StepSeconds(0.2, 0.05);
    }

    // The story's first screen comes in behind the black transition panel, drawn over every
    // screen, a few seconds after the scene opens: it is pictured on its own turn, not over
    // the screen pictured when it comes.
    static void LiftTheOpeningFade(const KorvUI* pictured) {
        UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
        if (!panel || panel == pictured || panel->DisplayState() == State::HIDDEN) return;
        panel->FadeOut(nullptr);
        engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds, 0.05);
    }

    // The screen drawn at half the pictures' size, for the checks, and written whole as `name`
    // when pictures are written. The checks read a quarter of the drawing whether or not the
    // pictures are written, so the verdict is the same either way.
    std::shared_ptr<engine::Texture2D> Draw(const std::string& name) {
        auto picture = engine::render::Compositor::Render(quendal::SnapshotWriter::Width / 2,
                                                          quendal::SnapshotWriter::Height / 2);
        if (!folder.empty())
            engine::ScreenCapture::WritePng(
                *engine::render::Compositor::Render(quendal::SnapshotWriter::Width,
                                                    quendal::SnapshotWriter::Height),
                folder / FileName(name, language));
        return picture;
    }

    void Picture(const std::string& name, const std::set<const KorvUI*>& shown) {
        auto picture = Draw(name);
        auto& faults = found[name];
        for (const KorvUI* ui : shown) {
            // The dim a popup shows under itself, shared by the scene's popups, is the popup's.
            std::vector<engine::GameObject*> with;
            if (ui->_displayInterfaceBackground)
                if (UI_InterfaceBackground* dim = UI_InterfaceBackground::Instance(); dim && Shown(dim))
                    with.push_back(dim->gameObject());
            for (auto& fault : gallery::CheckScreen(ui->gameObject(), *picture, with))
                faults.push_back(fault);
        }
    }

    std::filesystem::path folder;
    std::string language = "EN";
    std::map<std::string, std::vector<gallery::Fault>> found;
    std::vector<std::string> unopened;
};

// A suite of its own, so ctest runs the two languages side by side.
class GalleryFrench : public Gallery {};

}  // namespace

TEST_F(Gallery, EveryScreenPassesItsChecksOrItsFaultIsListed) {
    PictureAll("EN");
}

TEST_F(GalleryFrench, EveryScreenPassesItsChecksOrItsFaultIsListed) {
    PictureAll("FR");
}

// The gained-image card, shown over its staged screen, and the same screen after the story
// scene loads again (a resume, a language change): the screen staged, no card over black.
TEST_F(Gallery, TheGainedImageCardAndItsScreenAfterAReload) {
    ASSERT_TRUE(CurrentSaveAt({1, 2, 5}));  // the screen that gains an image
    LoadHome();
    UI_UnlockedImage* card = nullptr;
    auto cardUp = [&card] {
        card = UI_UnlockedImage::Instance();
        return card && Shown(card) &&
               !(UI_TransitionPanel::Instance() && Shown(UI_TransitionPanel::Instance()));
    };
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "first visit" : "after a reload");
        LoadStory();
        engine::Engine::StepSeconds(8, 0.05);  // the opening fade over, the card's animation done
        if (visit == 0) {
            ASSERT_TRUE(cardUp()) << "the card over the screen";
            Picture("story/UI_UnlockedImage(gained)", {card});
            card->Hide();
            engine::Engine::StepSeconds(1, 0.05);
        } else {
            EXPECT_FALSE(cardUp()) << "not shown again";
            Picture("story/(after a reload)", {UI_Dialogue::Instance()});
        }
    }
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
    EXPECT_EQ(found.size(), 2u);
}

// Story screens of the sample story a player reaches by reading, each at its row: the name
// input.
TEST_F(Gallery, StoryScreensAtTheirRows) {
    const std::pair<gameserver::StoryPosition, const char*> screens[] = {
        {{1, 1, 3}, "story/(name input)"},
    };
    LoadHome();
    for (const auto& [position, name] : screens) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(CurrentSaveAt(position));
        LoadStory();
        engine::Engine::StepSeconds(8, 0.05);
        Picture(name, {UI_Dialogue::Instance()});
    }
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
}

// A character's head on the stage, in world units: the opaque pixels of its shown layers from
// the top of its figure down to its neck, the first line under half as wide as the head's
// widest line above it.
gallery::Box HeadOf(const CharacterInstance& character) {
    std::map<long, std::pair<double, double>> lines;  // by height, a hundredth of a unit each
    for (const engine::SpriteRenderer* renderer :
         character.gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
        const engine::Sprite* sprite = renderer->enabled() ? renderer->sprite.get() : nullptr;
        if (!sprite || !sprite->texture) continue;
        const engine::Bounds bounds = renderer->bounds();
        const engine::Rect& r = sprite->rect;
        const double kx = bounds.size.x / r.width, ky = bounds.size.y / r.height;
        for (int y = 0; y < static_cast<int>(r.height); ++y) {
            int x0 = -1, x1 = -1;
            for (int x = 0; x < static_cast<int>(r.width); ++x)
                if (sprite->texture->GetPixel32(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y).a > 0) {
                    if (x0 < 0) x0 = x;
                    x1 = x + 1;
                }
            if (x0 < 0) continue;
            const long at = std::lround((bounds.min().y + (y + 0.5) * ky) * 100);
            const double left = bounds.min().x + x0 * kx, right = bounds.min().x + x1 * kx;
            auto [line, added] = lines.try_emplace(at, left, right);
            if (!added)
                line->second = {std::min(line->second.first, left), std::max(line->second.second, right)};
        }
    }
    gallery::Box head{1e9, 1e9, -1e9, -1e9};
    double widest = 0;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const auto [left, right] = line->second;
        if (right - left < widest / 2) break;
        widest = std::max(widest, right - left);
        head = {std::min(head.x0, left), line->first / 100.0, std::max(head.x1, right),
                std::max(head.y1, line->first / 100.0)};
    }
    return head;
}

// Two characters side by side as a player reaches them, from the screen before, where one of
// them stood alone in the middle (a character kept from one screen to the next keeps its place
// unless its row moves it): their heads apart, and the speaker's tag at the side of the one
// speaking, the player's own character.
TEST_F(Gallery, TwoCharactersSideBySideAsReachedFromTheScreenBefore) {
    ASSERT_TRUE(CurrentSaveAt({1, 1, 3}));  // the name input
    LoadHome();
    LoadStory();
    engine::Engine::StepSeconds(8, 0.05);
    UI_Dialogue::Instance()->_inputUI->_inputPro->set_text("Ilse");
    HistoireEngine::Instance->SubmitInputPnjTexte();
    engine::Engine::StepSeconds(8, 0.05);
    ASSERT_NE(UI_Dialogue::Instance()->_rawMainText.find("I'm Ilse."), std::string::npos)
        << UI_Dialogue::Instance()->_rawMainText;
    const std::string name = "story/(two characters)";
    Picture(name, {UI_Dialogue::Instance()});
    // The story's menu toggle stands above the box's right end, drawn beneath the box and its tag.
    engine::GameObject* menu = engine::GameObject::Find("UI_StoryMenu");
    ASSERT_TRUE(menu);
    auto picture = Draw(name);
    for (gallery::Fault& fault :
         gallery::CheckScreen(menu, *picture, {}, {UI_Dialogue::Instance()->gameObject()}))
        found[name].push_back(fault);
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;

    const std::vector<CharacterInstance*> characters =
        CharactersController::Instance()->ListCharactersInstances();
    ASSERT_EQ(characters.size(), 2u);
    const gallery::Box a = HeadOf(*characters[0]), b = HeadOf(*characters[1]);
    ASSERT_FALSE(a.Empty() || b.Empty());
    auto text = [](const gallery::Box& box) {
        char out[96];
        std::snprintf(out, sizeof out, "(%.2f,%.2f)-(%.2f,%.2f)", box.x0, box.y0, box.x1, box.y1);
        return std::string(out);
    };
    EXPECT_TRUE(a.Meet(b).Empty()) << "heads at " << text(a) << " and " << text(b) << " (world units)";

    const CharacterInstance* speaking = nullptr;
    for (const CharacterInstance* character : characters)
        if (character->DisplayComponent()->SpeakingState() == CharacterSpeakingState::SPEAKING)
            speaking = character;
    ASSERT_TRUE(speaking) << "the player's character speaks";
    const gallery::Box tag = gallery::BoxOf(UI_Dialogue::Instance()->_speakerUI->gameObject());
    const bool tagRight = (tag.x0 + tag.x1) / 2 > engine::Device::Width() / 2.0;
    const gallery::Box head = HeadOf(*speaking);
    const bool speakerRight = (head.x0 + head.x1) / 2 > engine::Camera::main()->transform()->position().x;
    EXPECT_EQ(tagRight, speakerRight)
        << "the tag at " << tag.Text() << ", the speaker's head at " << text(head);
}

// The closing scene as a player reaches it, from the screen before, where Maren stood zoomed in
// at her face: she stands where the scene loaded fresh puts her, her head as high.
TEST_F(Gallery, TheClosingSceneReachedFromTheScreenBeforeAsLoadedFresh) {
    std::map<std::string, gallery::Box> fresh;
    for (const bool reached : {false, true}) {
        SCOPED_TRACE(reached ? "reached from the screen before" : "loaded fresh");
        ASSERT_TRUE(CurrentSaveAt({3, 2, reached ? 1 : 2}));
        LoadHome();
        LoadStory();
        engine::Engine::StepSeconds(12, 0.05);
        // The line written whole, then the tap that goes on.
        for (int tap = 0; reached && tap < 2; ++tap) {
            UI_Dialogue::Instance()->UI_ClickOnDialogue();
            engine::Engine::StepSeconds(1, 0.05);
        }
        engine::Engine::StepSeconds(10, 0.05);
        ASSERT_NE(UI_Dialogue::Instance()->_rawMainText.find("Here ends the story"), std::string::npos)
            << UI_Dialogue::Instance()->_rawMainText;
        const CharacterInstance* maren = CharactersController::Instance()->GetInstance("maren_1");
        ASSERT_TRUE(maren);
        const gallery::Box head = HeadOf(*maren);
        if (!reached) {
            fresh["maren_1"] = head;
            continue;
        }
        Picture("story/(closing scene)", {UI_Dialogue::Instance()});
        EXPECT_NEAR(head.x0, fresh["maren_1"].x0, 0.01);
        EXPECT_NEAR(head.y0, fresh["maren_1"].y0, 0.01) << "her head as high as loaded fresh";
    }
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
}

// The world's rectangle the main camera shows, in world units.
gallery::Box CameraFrame() {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 at = camera->position();
    const double half = camera->orthographicSize;
    const double wide = half * camera->pixelWidth() / std::max(1, camera->pixelHeight());
    return {at.x - wide, at.y - half, at.x + wide, at.y + half};
}

// Every screen of the sample story as a player reaches it, scene by scene from its first row
// (the camera a scene's rows zoom and move carries on to the rows after them), once with each
// screen's first answer and once with its last: the speaking character's head inside the
// camera's frame, every head the frame shows whole, no two heads over each other.
TEST_F(Gallery, EveryScreenOfTheSampleStoryShowsItsHeadsWholeAndApart) {
    const gameserver::StoryPosition starts[] = {{1, 1, 1}, {1, 2, 1}, {2, 1, 1},
                                                {2, 2, 1}, {3, 1, 1}, {3, 2, 1}};
    LoadHome();
    auto text = [](const gallery::Box& box) {
        char out[96];
        std::snprintf(out, sizeof out, "(%.2f,%.2f)-(%.2f,%.2f)", box.x0, box.y0, box.x1, box.y1);
        return std::string(out);
    };
    int checked = 0;
    for (const bool lastAnswer : {false, true})
        for (const gameserver::StoryPosition& start : starts) {
            ASSERT_TRUE(CurrentSaveAt(start));
            LoadStory();
            engine::Engine::StepSeconds(8, 0.05);
            for (int screen = 0; screen < 8; ++screen) {
                UI_Dialogue* dialogue = UI_Dialogue::Instance();
                ASSERT_TRUE(dialogue);
                const ProgressionValues at = Progression::Instance()->ProgressionValues();
                if (at.chapterAbsoluteId != start.chapitre || at.sceneId != start.scene)
                    break;  // the next start's
                const std::string where = std::to_string(at.chapterAbsoluteId) + "." +
                                          std::to_string(at.sceneId) + " screen " +
                                          std::to_string(screen + 1);
                SCOPED_TRACE(where + (lastAnswer ? " (last answers)" : " (first answers)"));
                const gallery::Box frame = CameraFrame();
                std::vector<std::pair<std::string, gallery::Box>> heads;
                for (const CharacterInstance* character :
                     CharactersController::Instance()->ListCharactersInstances()) {
                    const gallery::Box head = HeadOf(*character);
                    const std::string name = character->gameObject()->name();
                    const bool speaking =
                        character->DisplayComponent()->SpeakingState() == CharacterSpeakingState::SPEAKING;
                    if (head.Empty() || (!speaking && head.Meet(frame).Empty())) continue;  // gone
                    EXPECT_TRUE(head.x0 >= frame.x0 && head.y0 >= frame.y0 && head.x1 <= frame.x1 &&
                                head.y1 <= frame.y1)
                        << name << (speaking ? " (speaking)" : "") << ": the head at " << text(head)
                        << " in the camera's frame " << text(frame);
                    for (const auto& [other, box] : heads)
                        EXPECT_TRUE(head.Meet(box).Empty()) << name << "'s head at " << text(head) << " over "
                                                            << other << "'s at " << text(box);
                    heads.emplace_back(name, head);
                    ++checked;
                }
                // On: the input's name, an answer, or the tap that goes on, until the screen
                // changes; at the scene's end nothing does.
                auto shown = [dialogue] {
                    return dialogue->_rawMainText + "|" + std::to_string(dialogue->ChoiceButtons().size());
                };
                const std::string before = shown();
                bool moved = false;
                for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
                    if (dialogue->_inputUI && dialogue->_inputUI->gameObject()->activeInHierarchy()) {
                        dialogue->_inputUI->_inputPro->set_text("Ilse");
                        HistoireEngine::Instance->SubmitInputPnjTexte();
                    } else if (std::vector<engine::Button*> answers = dialogue->ChoiceButtons();
                               dialogue->ChoicesShown() && !answers.empty()) {
                        (lastAnswer ? answers.back() : answers.front())->Press();
                    } else {
                        dialogue->UI_ClickOnDialogue();
                    }
                    for (int wait = 0; wait < 8 && !moved; ++wait) {
                        engine::Engine::StepSeconds(0.5, 0.05);
                        moved = shown() != before;
                    }
                }
                if (!moved) break;
                // Its line written whole, its characters and the camera at rest.
                engine::Engine::StepSeconds(6, 0.05);
            }
        }
    EXPECT_GT(checked, 20) << "heads were found on the story's screens";
}

// A test build's story while the early-bird offer runs: the offer's bar in the header's band,
// pictured with the energy header and the debug bar's Debug and Autobot buttons beside it, and
// checked with them as one corner (no button over another, no panel over their texts).
TEST_F(Gallery, TheEarlyBirdBarBesideATestBuildsDebugButtons) {
    server->Shop().SetOffer(server->Saves().Now() + 3 * 3600);
    LoadHome();
    ReachFirstLine();
    engine::Engine::StepSeconds(1, 0.05);
    KorvUI* bar = nullptr;
    for (KorvUI* ui : engine::GameObject::FindObjectsOfType<KorvUI>(true))
        if (ui->gameObject()->name() == "UI_EarlybirdButton") bar = ui;
    ASSERT_TRUE(bar && Shown(bar)) << "the offer's bar is up";
    auto* debug = engine::GameObject::FindObjectOfType<UI_DebugMenu>();
    ASSERT_TRUE(debug && Shown(debug)) << "the debug bar of a test build";
    engine::GameObject* header = engine::GameObject::Find("HUDEnergyWidget");
    ASSERT_TRUE(header);
    const std::string name = "story/UI_EarlybirdButton(offer running)";
    auto picture = Draw(name);
    found[name] = gallery::CheckScreen(debug->gameObject(), *picture, {}, {header, bar->gameObject()});
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
    EXPECT_TRUE(gallery::BoxOf(bar->gameObject()).Meet(gallery::BoxOf(debug->gameObject())).Empty())
        << "the bar " << gallery::BoxOf(bar->gameObject()).Text() << " over the debug bar "
        << gallery::BoxOf(debug->gameObject()).Text();
}

// How many of the picture's pixels differ in the object's rectangle.
long Differing(const engine::Texture2D& a, const engine::Texture2D& b, const engine::GameObject* go) {
    const gallery::Box box = gallery::BoxOf(go);
    long differ = 0;
    for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
        for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x)
            differ += a.GetPixel32(x, y) != b.GetPixel32(x, y);
    return differ;
}

// What the terminal tells apart, the pictures do too: a switch on and off, a card the player can
// pick and one greyed out.
TEST_F(Gallery, OnAndOffEnabledAndGreyedLookDifferent) {
    LoadHome();
    engine::Engine::StepSeconds(2, 0.05);
    std::vector<UI_GDPRConsentPopup*> popups =
        engine::GameObject::FindObjectsOfType<UI_GDPRConsentPopup>(true);
    ASSERT_FALSE(popups.empty());
    UI_GDPRConsentPopup* consent = popups.front();
    consent->Show();
    engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
    for (engine::Toggle* toggle : {consent->_trackingToggle.get(), consent->_marketingToggle.get()}) {
        SCOPED_TRACE(toggle->gameObject()->name());
        toggle->SetIsOnWithoutNotify(true);
        engine::Engine::Step();
        auto on = engine::render::Compositor::Render();
        toggle->SetIsOnWithoutNotify(false);
        engine::Engine::Step();
        auto off = engine::render::Compositor::Render();
        EXPECT_GT(Differing(*on, *off, toggle->gameObject()), 100) << "the tick comes and goes";
    }

    ReachFirstLine();
    MiniGame::Instance->LaunchGame();
    engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
    ASSERT_FALSE(MiniGame::Instance->CardSlots.empty());
    engine::GameObject* card = MiniGame::Instance->CardSlots.front().get();
    auto* button = card->GetComponent<engine::Button>();
    ASSERT_FALSE(button->IsInteractable()) << "before the start, the cards wait";
    auto greyed = engine::render::Compositor::Render();
    button->interactable = true;
    auto live = engine::render::Compositor::Render();
    EXPECT_GT(Differing(*greyed, *live, card), 200);
    button->interactable = false;

    // A round as a player plays it: Start pressed, the faces shown and shuffled, then the cards
    // live for the pick, pictured so.
    ASSERT_TRUE(MiniGame::Instance->StartBtn);
    ASSERT_TRUE(MiniGame::Instance->StartBtn->GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(StepFramesUntil([button] { return button->IsInteractable(); }, 2000)) << "the cards go live";
    engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
    const std::string name = "story/UI_MiniGame(live)";
    Picture(name, {MiniGame::Instance->Panel.get()});
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
    // The cards drawn with their art: more than one colour on a card's face.
    auto picture = engine::render::Compositor::Render();
    const gallery::Box box = gallery::BoxOf(card);
    std::set<uint32_t> colours;
    for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); y += 3)
        for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); x += 3) {
            const engine::Color32 p = picture->GetPixel32(x, y);
            colours.insert(static_cast<uint32_t>(p.r / 32) << 16 | static_cast<uint32_t>(p.g / 32) << 8 |
                           static_cast<uint32_t>(p.b / 32));
        }
    EXPECT_GT(colours.size(), 4u) << "the card is a picture, not a flat square";
}

// The settings' Vibrations row shows a vibration icon of its own, on and off, not the sound's.
TEST_F(Gallery, TheVibrationsRowShowsItsOwnIcon) {
    LoadHome();
    engine::Engine::StepSeconds(2, 0.05);
    UI_Settings::Instance()->Show();
    engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
    std::vector<VibrationMute*> icons = engine::GameObject::FindObjectsOfType<VibrationMute>(true);
    ASSERT_FALSE(icons.empty());
    for (VibrationMute* icon : icons) {
        auto* image = icon->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite && image->sprite->texture);
        for (const auto& drawn : {image->sprite, icon->sound_on, icon->sound_off}) {
            ASSERT_TRUE(drawn && drawn->texture);
            EXPECT_EQ(drawn->name.find("sound"), std::string::npos)
                << drawn->name << ": the sound's loudspeaker";
        }
        EXPECT_NE(icon->sound_on->name, icon->sound_off->name) << "on and off differ";
    }
}

// The timed choice as a player meets it: its bar, and under the bar the seconds left, as the
// terminal says them.
TEST_F(Gallery, TheTimedChoiceDrawsItsSecondsLeft) {
    ASSERT_TRUE(CurrentSaveAt({2, 1, 2}));  // the lamp's timed choice
    LoadHome();
    LoadStory();
    ASSERT_TRUE(StepFramesUntil(
        [] { return UI_Dialogue::Instance() && UI_Dialogue::Instance()->ChoicesShown(); }, 3000));
    LiftTheOpeningFade(nullptr);  // the scene's black panel, laid over while it opens
    engine::Engine::StepSeconds(1, 0.05);
    UI_DialogueSubframeChoice* box = UI_Dialogue::Instance()->_choiceDialogue.get();
    ASSERT_TRUE(box && box->_timerRunning) << "the countdown runs";
    ASSERT_TRUE(box->_timerSecondsLabel);
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(box->TimeLeft()))) + " s";
    EXPECT_TRUE(Drawn(box->_timerSecondsLabel->gameObject())) << "the seconds are drawn";
    EXPECT_EQ(gallery::Visible(box->_timerSecondsLabel.get()), seconds);
    Picture("story/(timed choice)", {UI_Dialogue::Instance()});
    for (const std::string& problem : Verdict(found, {}, {})) ADD_FAILURE() << problem;
}

// `--snapshots` pictures a story screen once it has settled: the closing scene's first screen,
// whose row zooms and moves the camera, is written with its dialogue box shown whole and the
// camera at rest, not while it still moves.
TEST_F(Gallery, ASnapshotOfTheStoryWaitsForTheCameraAndTheBox) {
    ASSERT_TRUE(CurrentSaveAt({3, 2, 1}));
    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("gallery-snapshots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(pictures);
    quendal::SnapshotWriter writer(pictures);
    ASSERT_TRUE(writer.Ready());
    LoadHome();
    LoadStory();
    auto camera = [] {
        const engine::Camera* main = engine::Camera::main();
        const engine::Vector3 at = main->position();
        return std::vector<float>{at.x, at.y, main->orthographicSize};
    };
    // The reader taps the line whole at once, while the camera still moves.
    ASSERT_TRUE(StepFramesUntil(
        [] { return UI_Dialogue::Instance() && !UI_Dialogue::Instance()->_rawMainText.empty(); }, 3000));
    if (UI_TransitionPanel* fade = UI_TransitionPanel::Instance()) fade->FadeOut(nullptr);
    UI_Dialogue::Instance()->UI_ClickOnDialogue();
    int written = writer.written();
    bool story = false;
    for (int frame = 0; frame < 2000 && !story; ++frame) {
        engine::Engine::Step();
        writer.AfterFrame();
        if (writer.written() == written) continue;
        written = writer.written();
        for (const auto& entry : std::filesystem::directory_iterator(pictures))
            story = story || entry.path().filename().string().find("dialogue") != std::string::npos;
        if (!story) continue;
        const std::vector<float> at = camera();
        EXPECT_GE(engine::CanvasGroup::GroupAlpha(UI_Dialogue::Instance()->gameObject()), 0.99f)
            << "the dialogue box shown whole";
        engine::Engine::Step();
        EXPECT_EQ(camera(), at) << "the camera at rest when pictured";
    }
    EXPECT_TRUE(story) << "the story screen was pictured";
    std::filesystem::remove_all(pictures);
}

// `--snapshots` pictures a screen as the terminal lists it: the shop, whose video offer greys its
// button until the offer's state is answered and checked, is pictured once, with each of its
// buttons drawn live or greyed as the terminal goes on listing it.
TEST_F(Gallery, ASnapshotOfTheShopDrawsItsButtonsAsTheTerminalListsThem) {
    ReachFirstLine();
    // The ad service the game starts with its platform, whose rewarded video the offer plays.
    testsupport::StartLinkedAdsService();
    ASSERT_TRUE(StepFramesUntil([] { return AdsService::GetInstance()->IsRewardingVideoAvailable(); }));
    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("gallery-shop-snapshots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(pictures);
    quendal::SnapshotWriter writer(pictures);
    ASSERT_TRUE(writer.Ready());
    std::ostringstream out;
    quendal::TerminalPresenter presenter(out, false);
    auto frame = [&] {
        engine::Engine::Step();
        presenter.Present();
        writer.AfterFrame();
    };
    for (int i = 0; i < 60; ++i) frame();
    // Opened by a line, between frames: the screens are read before the offer asks for its state.
    BanquePopup::GetInstance()->Open();
    presenter.Present();
    writer.AfterFrame();
    const auto shopPictures = [&pictures] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pictures))
            n += entry.path().filename().string().find("ui_shop") != std::string::npos;
        return n;
    };
    // Each control of the shown screens as drawn when the shop is pictured: live or greyed.
    std::map<std::string, bool> drawnLive;
    for (int i = 0; i < 600 && shopPictures() == 0; ++i) {
        frame();
        if (shopPictures() == 0) continue;
        for (const auto& view : quendal::TerminalPresenter::Collect())
            for (const auto& control : view.controls)
                if (control.control && !view.covered) {
                    const std::string caption = control.label.substr(0, control.label.find(" (greyed out)"));
                    drawnLive[caption] = control.control->IsInteractable();
                }
    }
    ASSERT_EQ(shopPictures(), 1) << out.str();
    ASSERT_TRUE(drawnLive.count(i18n::Translate("OUI"))) << "the video offer is pictured: " << out.str();
    EXPECT_TRUE(drawnLive[i18n::Translate("OUI")]) << "the offer's button drawn live";
    for (int i = 0; i < 180; ++i) frame();
    EXPECT_EQ(shopPictures(), 1) << "the shop pictured once";
    // As the terminal lists it last, the shop having settled.
    const std::string listed = out.str();
    for (const auto& [caption, live] : drawnLive) {
        const size_t liveAt = listed.rfind("] " + caption + "\n");
        const size_t greyedAt = listed.rfind("] " + caption + " (greyed out)\n");
        if (liveAt == std::string::npos && greyedAt == std::string::npos) continue;  // not listed by caption
        const bool listedLive =
            greyedAt == std::string::npos || (liveAt != std::string::npos && liveAt > greyedAt);
        EXPECT_EQ(live, listedLive) << caption << " in:\n" << listed;
    }
    std::filesystem::remove_all(pictures);
}

// The album's foot: Close and Share side by side on one row, as high as each other.
TEST_F(Gallery, TheAlbumsCloseAndShareSitOnOneRow) {
    LoadHome();
    ReachFirstLine();
    engine::GameObject* album = engine::GameObject::Find("UI_Album");
    ASSERT_TRUE(album);
    album->GetComponent<KorvUI>()->Show();
    engine::Engine::StepSeconds(quendal::SnapshotWriter::PopupSettleSeconds + 0.1, 0.05);
    const engine::Transform* close = album->transform()->Find("Close");
    const engine::Transform* share = album->transform()->Find("Share");
    ASSERT_TRUE(close && share);
    const gallery::Box a = gallery::BoxOf(close->gameObject()), b = gallery::BoxOf(share->gameObject());
    EXPECT_NEAR(a.y0, b.y0, 1) << "Close " << a.Text() << ", Share " << b.Text();
    EXPECT_NEAR(a.y1, b.y1, 1) << "Close " << a.Text() << ", Share " << b.Text();
    EXPECT_TRUE(a.Meet(b).Empty()) << "side by side";
}

TEST(GalleryVerdict, ANewFaultAndAStaleRowFailAListedOrExemptFaultDoesNot) {
    const std::vector<KnownFault> known = {{"home/A", "text-cut", "squeezed"},
                                           {"home/B", "blank", "over black"}};
    const std::vector<KnownFault> exempt = {{"home/C", "blank", "a black panel"}};
    const Found found = {{"home/A", {{"text-cut", "A/Label", ""}, {"buttons-overlap", "A/Ok", "and A/No"}}},
                         {"home/B", {}},
                         {"home/C", {{"blank", "C", "97% black"}}}};
    EXPECT_EQ(Verdict(found, known, exempt),
              (std::vector<std::string>{"new fault on home/A: buttons-overlap at A/Ok (and A/No)",
                                        "stale row: home/B no longer fails blank; delete its row"}));
}

TEST(GalleryVerdict, ARowMarkedFrenchHoldsInFrenchAloneAnUnmarkedOneInBoth) {
    const std::vector<KnownFault> rows = {{"story/A", "undimmed", "both"},
                                          {"fr:home/B", "text-cut", "French"}};
    auto screens = [&](const std::string& language) {
        std::vector<std::string> out;
        for (const KnownFault& row : RowsFor(rows, language))
            out.push_back(std::string(row.screen) + " " + row.check);
        return out;
    };
    EXPECT_EQ(screens("EN"), std::vector<std::string>{"story/A undimmed"});
    EXPECT_EQ(screens("FR"), (std::vector<std::string>{"story/A undimmed", "home/B text-cut"}));
    // A French fault found in English is no fault the French row excuses.
    const Found found = {{"home/B", {{"text-cut", "B/Label", ""}}}, {"story/A", {{"undimmed", "A", ""}}}};
    EXPECT_EQ(Verdict(found, RowsFor(rows, "EN"), {}),
              std::vector<std::string>{"new fault on home/B: text-cut at B/Label ()"});
    EXPECT_TRUE(Verdict(found, RowsFor(rows, "FR"), {}).empty());
}
