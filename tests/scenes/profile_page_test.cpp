// The profile page in the built scenes: both scenes' account tab holds it, its rows are drawn
// whole inside the tab with their buttons apart, its transfer code follows the current save, and
// the home screen's Facebook button follows the log-in through the scene's log-in events (a
// session restored at start included) and opens the connect popup.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CurrentSaveSteps.h"
#include "RealScenesFixture.h"
#include "engine/Engine.h"
#include "engine/RectTransformUtility.h"
#include "framework/i18n.h"
#include "platform/social/SocialLoginSdk.h"
#include "player/FBLinker.h"
#include "player/TransfertCompte.h"
#include "ui/screens/UI_FBConnect.h"
#include "ui/screens/UI_ItemProfile.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/screens/UI_Settings.h"

using engine::Engine;
using engine::GameObject;
using Sdk = platform::SocialLoginSdk;
using State = KorvUI::DisplayStateAttribute;

namespace {
class ProfilePage : public RealScenes {
protected:
    // Every screen from `go` up is shown: the object is drawn and listed.
    static bool Drawn(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (engine::Transform* t = go->transform(); t; t = t->parent())
            if (auto* ui = t->gameObject()->GetComponent<KorvUI>(); ui && ui->DisplayState() != State::SHOWN)
                return false;
        return true;
    }
    static bool Inside(engine::RectTransform* inner, engine::RectTransform* outer) {
        const engine::Rect a = engine::RectTransformUtility::PixelRect(*inner);
        const engine::Rect b = engine::RectTransformUtility::PixelRect(*outer);
        return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.width <= b.x + b.width + 0.5f &&
               a.y + a.height <= b.y + b.height + 0.5f;
    }
    static engine::RectTransform* Rect(GameObject* go) { return go->GetComponent<engine::RectTransform>(); }
};
}  // namespace

// In either scene the account tab is the profile page; with two saves each row is drawn inside
// the tab, and each of its buttons is a button of its own beside the others.
TEST_F(ProfilePage, BothScenesAccountTabListsEverySaveWholeWithItsOwnButtons) {
    for (const char* scene : {scenes::kHomeScene, scenes::kStoryScene}) {
        SCOPED_TRACE(scene);
        auto saves = SavesManager::Instance();
        const std::string current = server->Saves().Issue();
        saves->SetId(current);
        saves->GetProfile("other-save");
        if (std::string(scene) == scenes::kHomeScene)
            LoadHome();
        else
            LoadStory();
        UI_Settings* settingsScreen = UI_Settings::Instance();
        ASSERT_TRUE(settingsScreen);
        auto* page = dynamic_cast<UI_Profiles*>(settingsScreen->_accountPages.get());
        ASSERT_TRUE(page) << "the account tab is the profile page";
        settingsScreen->ShowAccount();
        Engine::StepSeconds(0.5);
        ASSERT_EQ(page->_dictUIItems.Count(), 2u);
        for (const char* id : {current.c_str(), "other-save"}) {
            SCOPED_TRACE(id);
            const auto* held = page->_dictUIItems.Find(id);
            ASSERT_TRUE(held && *held);
            UI_ItemProfile* row = held->get();
            GameObject* rowGo = row->RowObject();
            EXPECT_TRUE(Drawn(rowGo)) << "the row of every save is drawn, current or not";
            EXPECT_EQ(row->DisplayState(), id == current ? State::SHOWN : State::HIDDEN) << "the mark";
            EXPECT_TRUE(Inside(Rect(rowGo), Rect(page->gameObject()))) << "the row fits the tab";
            EXPECT_FALSE(rowGo->GetComponent<engine::Button>()) << "the row is not one button";
            for (GameObject* button : {row->_deleteButton.get(), row->_idLabel->gameObject(),
                                       row->_profileNameLabel->transform()->parent()->gameObject()}) {
                EXPECT_TRUE(button->GetComponent<engine::Button>()) << button->name();
                EXPECT_TRUE(Drawn(button)) << button->name();
                EXPECT_TRUE(Inside(Rect(button), Rect(rowGo))) << button->name();
            }
            GameObject* signIn = row->_signInFacebookButton.get();
            EXPECT_EQ(Drawn(signIn), id == current) << "the sign-in that links the current save is drawn";
        }
        // The current row's name picks nothing; the other's makes its save current.
        ASSERT_TRUE((*page->_dictUIItems.Find("other-save"))
                        ->_profileNameLabel->transform()
                        ->parent()
                        ->GetComponent<engine::Button>()
                        ->Press());
        EXPECT_EQ(saves->GetSaveId(), "other-save");
        settingsScreen->Hide();
        Engine::StepSeconds(0.5);
        saves->_profiles.Clear();
    }
}

// A save made while the settings are closed (the page hidden, its list at rest) is on the page
// once it opens: its row is made then, laid out in the list below the other, inside the tab.
TEST_F(ProfilePage, ASaveMadeWhileThePageIsHiddenIsListedWhenItOpens) {
    auto saves = SavesManager::Instance();
    const std::string current = server->Saves().Issue();
    saves->SetId(current);
    LoadStory();
    UI_Settings* settingsScreen = UI_Settings::Instance();
    ASSERT_TRUE(settingsScreen);
    auto* page = dynamic_cast<UI_Profiles*>(settingsScreen->_accountPages.get());
    ASSERT_TRUE(page);
    settingsScreen->ShowAccount();
    Engine::StepSeconds(0.5);
    ASSERT_EQ(page->_dictUIItems.Count(), 1u);
    settingsScreen->Hide();
    Engine::StepSeconds(0.5);

    saves->GetProfile("late-save");
    Engine::StepSeconds(0.5);
    settingsScreen->ShowAccount();
    Engine::StepSeconds(0.5);
    ASSERT_EQ(page->_dictUIItems.Count(), 2u) << "the hidden page's refresh runs as it shows";
    GameObject* first = (*page->_dictUIItems.Find(current))->RowObject();
    GameObject* late = (*page->_dictUIItems.Find("late-save"))->RowObject();
    EXPECT_TRUE(Drawn(late));
    EXPECT_TRUE(Inside(Rect(late), Rect(page->gameObject()))) << "the row fits the tab";
    const engine::Rect a = engine::RectTransformUtility::PixelRect(*Rect(first));
    const engine::Rect b = engine::RectTransformUtility::PixelRect(*Rect(late));
    EXPECT_TRUE(b.y + b.height <= a.y + 0.5f || a.y + a.height <= b.y + 0.5f)
        << "the rows are laid out apart";
    settingsScreen->Hide();
    Engine::StepSeconds(0.5);
    saves->_profiles.Clear();
}

// The home screen's Facebook button is offered while nobody is signed in and opens the connect
// popup; a log-in takes it away and closes the popup, a log-out brings it back.
TEST_F(ProfilePage, TheHomeFacebookButtonFollowsTheLogInAndOpensTheConnectPopup) {
    Sdk::SetDeviceAccounts({{"fb-1", "Al", "a@x"}});
    LoadHome();
    Engine::StepSeconds(1);
    GameObject* open = GameObject::Find("FacebookButton")->transform()->Find("Open")->gameObject();
    ASSERT_TRUE(open);
    EXPECT_TRUE(Drawn(open));
    ASSERT_TRUE(open->GetComponent<engine::Button>()->Press());
    Engine::StepSeconds(0.5);
    UI_FBConnect* popup = UI_FBConnect::Instance();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->DisplayState(), State::SHOWN);
    GameObject* signIn = popup->transform()->Find("container/FBConnect")->gameObject();
    EXPECT_TRUE(Drawn(signIn));
    ASSERT_TRUE(signIn->GetComponent<engine::Button>()->Press());
    Engine::StepSeconds(0.5);
    EXPECT_TRUE(FBLinker::Instance()->IsLogged());
    EXPECT_EQ(popup->DisplayState(), State::HIDDEN) << "closed by the log-in";
    EXPECT_FALSE(open->activeSelf()) << "nothing to offer while signed in";

    // Signed out as the game signs out: the linked save leaves the device, and its session with
    // it (a bare log-out on a linked save is undone as the save is settled again).
    SavesManager::Instance()->GetCurrentActiveProfile()->DestroyLocally();
    Engine::StepSeconds(0.5);
    ASSERT_FALSE(FBLinker::Instance()->IsLogged());
    EXPECT_TRUE(Drawn(open)) << "offered again once signed out";
}

// After a restart with a linked save, the save's session comes back from its stored token as the
// current save is settled, with no log-in event: the home screen offers no sign-in then.
TEST_F(ProfilePage, TheHomeOffersNoSignInOnceALinkedSavesSessionIsRestoredAtStart) {
    Sdk::SetSession({"fb-1", "Al", "a@x"});
    const std::string token = Sdk::CurrentAccessToken();
    Sdk::ResetForTests();
    Sdk::SetDeviceAccounts({{"fb-1", "Al", "a@x"}});  // the device's account, no session open
    const std::string save = server->Saves().Issue();
    SavesManager::AccountTable linked;
    linked.Set(save, NetworkAccountInfos{"fb-1", "Al", "a@x", token});
    SavesManager::Instance()->SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID, linked);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_CURRENT_ID, save);
    NewProcess();

    LoadHome();
    Engine::StepSeconds(1);
    ASSERT_TRUE(FBLinker::Instance()->IsLogged()) << "the linked save's session is restored";
    EXPECT_EQ(SavesManager::Instance()->GetSaveId(), save);
    GameObject* open = GameObject::Find("FacebookButton")->transform()->Find("Open")->gameObject();
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->activeSelf()) << "nothing to offer while signed in";
}

// The account tab's code is the current save's from the first save on, through a switch, a merge
// and a deletion, while the panel stays up; the mail it sends carries the code it shows.
TEST_F(ProfilePage, TheTransferCodeShownIsAlwaysTheCurrentSaves) {
    LoadHome();
    UI_Settings* settingsScreen = UI_Settings::Instance();
    ASSERT_TRUE(settingsScreen);
    settingsScreen->ShowAccount();
    Engine::StepSeconds(0.5);
    engine::Transform* code =
        settingsScreen->_accountPages->transform()->Find("ScrollView/Content/TransfertCompte/Code");
    ASSERT_TRUE(code);
    auto* label = code->gameObject()->GetComponent<engine::RichText>();
    ASSERT_TRUE(label && label->gameObject()->activeInHierarchy());
    EXPECT_EQ(label->text, "") << "a new player has no code yet";

    for (const auto& s : CurrentSaveSteps()) {
        SCOPED_TRACE(s.step);
        s.act();
        Engine::StepSeconds(0.5);
        EXPECT_EQ(SavesManager::Instance()->GetSaveId(), s.current);
        EXPECT_EQ(label->text, s.current);
        EXPECT_NE(TransfertCompte::MailUrl().find(std::string("%20%3A%20") + s.current), std::string::npos)
            << TransfertCompte::MailUrl();
    }
}
