// The profile page and its rows for each kind of save, the deletion dialogs, the end-of-frame
// refresh and scroll, the first-launch prompt's four answers and the connect buttons, in the
// screens the home scene carries.
#include <gtest/gtest.h>

#include <vector>

#include "../player/PlayerFixture.h"
#include "InProcessGameServer.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/LayoutGroup.h"
#include "framework/ConfigSettings.h"
#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "scenes/ProfileScreens.h"
#include "ui/screens/ConnectAppleButton.h"
#include "ui/screens/ConnectFacebookButton.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_FirstLaunch.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using engine::Engine;
using Sdk = platform::SocialLoginSdk;
using State = KorvUI::DisplayStateAttribute;

static std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
// False for a destroyed or unset object as well as for an inactive one, so the tests can ask about
// parts that may be gone.
static bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}

class ProfileScreens : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Called after the player setup but before the scene exists, so a derived fixture can
        // change settings that the scene's objects read as they start.
        BeforeScene();
        engine::SceneManager::RegisterScene("Profiles", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildProfileScreens(scene);
        });
        engine::SceneManager::LoadSceneImmediate("Profiles");
        manager = SavesManager::Instance();
        // Runs the start hooks before the page is looked up and used.
        Engine::Step();
        page = engine::GameObject::Find("UI_Profiles")->GetComponent<UI_Profiles>();
        ASSERT_TRUE(page && UI_Confirm::Instance() && UI_PopupChoice::Instance() &&
                    UI_FirstLaunch::Instance());
    }
    virtual void BeforeScene() {}
    // Null when the page lists no row under the key. Rows can be destroyed by a refresh, so hold
    // the result across frames in a Ref.
    UI_ItemProfile* Row(const std::string& key) {
        const auto* row = page->_dictUIItems.Find(key);
        return row ? row->get() : nullptr;
    }
    // Keys in the table's own order, which the tests take as the order of the rows.
    std::vector<std::string> RowOrder() {
        std::vector<std::string> keys;
        for (auto& [key, row] : page->_dictUIItems) keys.push_back(key);
        return keys;
    }
    // Local save "L" (current, "Lea Moss", chapter 3), "F" linked to Facebook, "A" linked to Apple.
    void ThreeSaves() {
        // Made current first, so the profiles created after it are other saves.
        manager->SetId("L");
        manager->GetProfile("L")->SetChapterAndSeason(3, 0, 0);
        manager->GetProfile("L")->SetToken("firstname", "Lea");
        manager->GetProfile("L")->SetToken("name", "Moss");
        // The link tables, not the profiles themselves, say which network a save belongs to.
        // Asking for an unknown profile, as below, creates it.
        manager->_fbSaveIdsAndInfos.Set("F", NetworkAccountInfos{"fb-1", "Al", "a@x", std::nullopt});
        manager->_appleSaveIdsAndInfos.Set("A", NetworkAccountInfos{"ap-1", "Ap", "p@x", std::nullopt});
        manager->GetProfile("F");
        manager->GetProfile("A");
        // Changes reach the page at the end of the frame, so the refresh they asked for is done
        // before the test goes on.
        Engine::Step();
    }
    std::shared_ptr<SavesManager> manager;
    UI_Profiles* page = nullptr;
};

TEST_F(ProfileScreens, WithoutSavesOneNoSaveRowWithBothSignInsAndNoDelete) {
    page->Show();
    Engine::Step();
    Engine::Step();  // the row's buttons start
    ASSERT_EQ(RowOrder(), std::vector<std::string>{UI_Profiles::NoSaveKey});
    // Held as a Ref because the row is destroyed further down and the last check reads it
    // afterwards.
    engine::Ref<UI_ItemProfile> row = Row(UI_Profiles::NoSaveKey);
    EXPECT_EQ(row->_profileNameLabel->text, T("PROFILE_NO_SAVE"));
    EXPECT_TRUE(Shown(row->_noSaveObject));
    EXPECT_FALSE(row->_idLabel->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(row->_signInFacebookButton));
    EXPECT_FALSE(row->_signInAppleButton) << "no Apple connect button survives its start here";
    EXPECT_FALSE(Shown(row->_deleteButton));
    // Called directly, since the button is hidden: even then, a row without a save must open
    // neither dialog.
    row->UI_ClickOnDeleteButton();
    EXPECT_EQ(UI_Confirm::Instance()->DisplayState(), State::HIDDEN);
    EXPECT_EQ(UI_PopupChoice::Instance()->DisplayState(), State::HIDDEN);

    // The first save replaces the no-save row.
    manager->SetId("L");
    Engine::Step();
    EXPECT_EQ(RowOrder(), std::vector<std::string>{"L"});
    EXPECT_FALSE(row) << "destroyed";
}

TEST_F(ProfileScreens, RowsShowEachKindOfSave) {
    ThreeSaves();
    // An open session for fb-9, while save "F" is linked to fb-1. The device label of "L" should
    // read as connected, and the linked save should still show its own account.
    Sdk::Configure(true);
    Sdk::SetSession({"fb-9", "Other", "o@x"});  // another account is logged in
    page->Show();
    Engine::Step();
    ASSERT_EQ(RowOrder(), (std::vector<std::string>{"L", "F", "A"}));

    struct Case {
        const char* id;
        std::string name;
        bool facebookBadge;
        std::string facebookLabel;
        bool deviceBadge;
        bool facebookSignIn;
        bool idTappable;
        State state;
    };
    // The name is first name, space, last name, " - " and chapter. "F" and "A" have neither name,
    // which leaves just the space before " - ". The Facebook label joins the linked account's name
    // and mail, and only the current save has a tappable id and the SHOWN state.
    const Case cases[] = {
        {"L", "Lea Moss - " + SavesManager::GetChapterString(3, 0, 0), false, "", true, true, true,
         State::SHOWN},
        {"F", "  - " + T("TUTORIAL"), true, "Al (a@x)", false, false, false, State::HIDDEN},
        {"A", "  - " + T("TUTORIAL"), false, "", false, false, false, State::HIDDEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        UI_ItemProfile* row = Row(c.id);
        // Fatal, since the lines after it use the row directly.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->RowObject()->name(), c.id);
        EXPECT_EQ(row->_profileNameLabel->text, c.name);
        EXPECT_EQ(row->_idLabel->text, std::string("ID : ") + c.id);
        EXPECT_EQ(row->_idLabel->GetComponent<engine::Button>()->interactable, c.idTappable);
        EXPECT_EQ(Shown(row->_facebookSaveObject), c.facebookBadge);
        if (c.facebookBadge) {
            EXPECT_EQ(row->_facebookSaveLabel->text, c.facebookLabel);
        }
        // Checked for every case: the Apple badge stays hidden even for "A", although that save is
        // linked to Apple.
        EXPECT_FALSE(Shown(row->_appleSaveObject));
        EXPECT_FALSE(Shown(row->_noSaveObject));
        EXPECT_EQ(Shown(row->_deviceSaveObject), c.deviceBadge);
        EXPECT_EQ(Shown(row->_signInFacebookButton), c.facebookSignIn);
        EXPECT_TRUE(Shown(row->_deleteButton));
        EXPECT_EQ(row->DisplayState(), c.state);
        // The display state marks the current save on a part of the row; the row stays drawn.
        EXPECT_NE(row->RowObject(), row->gameObject());
        EXPECT_FALSE(row->RowObject()->GetComponent<KorvUI>()) << "rows of other saves stay listed";
    }
    EXPECT_EQ(Row("L")->_deviceSaveLabel->text, T("PROFILE_LOCAL_CONNECTED"));
    EXPECT_FALSE(Shown(page->_fbButtonOtherAccount)) << "the current save is not linked to Facebook";

    Sdk::LogOut();
    // Gives the log-out time to come through. The explicit change event then makes the page read
    // the session again, and the step runs the refresh.
    Engine::StepSeconds(1);
    manager->RaiseProfilesChange();
    Engine::Step();
    EXPECT_EQ(Row("L")->_deviceSaveLabel->text, T("PROFILE_LOCAL_NOT_CONNECTED"));

    Row("L")->UI_ClickOnID();
    // The bare id is copied, without the "ID : " shown in the label.
    EXPECT_EQ(engine::Device::Clipboard(), "L");
}

TEST_F(ProfileScreens, SwitchingSavesRefreshesOnceAtTheEndOfTheFrameAndScrollsToTheNewRow) {
    // Each call creates a save, which gives a list much longer than the view, so going from the
    // first row to the last needs a real scroll.
    for (int i = 0; i < 20; ++i) manager->GetProfile("S" + std::to_string(i));
    manager->SetId("S0");
    page->Show();
    Engine::Step();
    // Kept for comparison: a refresh must update the existing rows rather than list them in a new
    // order.
    const auto before = RowOrder();
    ASSERT_EQ(before.size(), 20u);

    Row("S0")->UI_ClickOnContainer();  // the current row: nothing
    EXPECT_EQ(manager->GetSaveId(), "S0");

    // The click changes the current save at once but only asks for a refresh. The second change in
    // the same frame must join that request.
    Row("S19")->UI_ClickOnContainer();
    manager->RaiseProfilesChange();  // a second change in the same frame
    EXPECT_EQ(Row("S19")->DisplayState(), State::HIDDEN) << "nothing before the end of the frame";
    Engine::Step();
    EXPECT_EQ(manager->GetSaveId(), "S19");
    EXPECT_EQ(RowOrder(), before) << "kept rows keep their place";
    EXPECT_EQ(Row("S19")->DisplayState(), State::SHOWN);
    EXPECT_EQ(Row("S0")->DisplayState(), State::HIDDEN);

    ASSERT_TRUE(page->_scrollRectTweener->IsMoving());
    // Long enough for the scroll to end. A vertical position of 1 is the top and 0 the bottom, so
    // the last row should leave it in the lower half.
    Engine::StepSeconds(2);
    EXPECT_FALSE(page->_scrollRectTweener->IsMoving());
    EXPECT_LT(page->_scrollView->verticalNormalizedPosition(), 0.5f) << "the last row is near the bottom";
}

TEST_F(ProfileScreens, ScrollerJumpsWhenThereIsNoSizeSpeedOrDuration) {
    auto* go = engine::GameObject::Create("View");
    go->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    auto* content = engine::GameObject::Create("Content", go->transform());
    scroll->content = content->AddComponent<engine::RectTransform>();
    auto* tweener = go->AddComponent<ScrollRectTweener>();

    // With content of no height there is no distance to base a duration on, so the position is set
    // inside the call.
    scroll->content->sizeDelta = {100, 0};  // nothing to scroll through
    tweener->ScrollVertical(0.25f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
    EXPECT_FALSE(tweener->IsMoving());

    // 400 of content in a view of 100 leaves 300 to scroll, so a speed of zero is now the sole
    // reason to jump.
    scroll->content->sizeDelta = {100, 400};
    tweener->moveSpeed = 0;
    tweener->ScrollVertical(0.75f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    // An explicit duration of 0 jumps as well, whatever the speed is.
    tweener->ScrollVertical(0.1f, 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.1f);

    // From 0.1 to 0.9 in one second: halfway through, the position is about 0.5. The next second
    // runs past the end, and it must stop exactly on 0.9.
    tweener->ScrollVertical(0.9f, 1);
    Engine::StepSeconds(0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.05f);
    Engine::StepSeconds(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.9f);
}

// The scroll helper places what was made this frame, in groups within groups, before it reads
// where the child stands in the view.
TEST_F(ProfileScreens, ScrollHelperLaysOutTheContentFirstAndReadsTheChildInTheView) {
    auto* go = engine::GameObject::Create("View");
    go->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    auto* content = engine::GameObject::Create("Content", go->transform());
    scroll->content = content->AddComponent<engine::RectTransform>();
    // Anchored to the top edge with the pivot there too, so the content grows downward when the
    // layout gives it a height.
    scroll->content->anchorMin = {0, 1};
    scroll->content->anchorMax = {1, 1};
    scroll->content->pivot = {0.5f, 1};
    // No height yet: the 500 comes from the layout, so reading positions before it runs would give
    // wrong results.
    scroll->content->sizeDelta = {0, 0};
    content->AddComponent<engine::VerticalLayoutGroup>();
    auto* rows = engine::GameObject::Create("Rows", content->transform());
    rows->AddComponent<engine::RectTransform>()->sizeDelta = {100, 0};
    rows->AddComponent<engine::VerticalLayoutGroup>();
    std::vector<engine::RectTransform*> children;
    // No frame is stepped between this loop and the calls below, so the helper has to lay out the
    // inner group and then the outer one itself.
    for (int i = 0; i < 10; ++i) {
        auto* child =
            engine::GameObject::Create("Row", rows->transform())->AddComponent<engine::RectTransform>();
        child->sizeDelta = {100, 50};
        children.push_back(child);
    }
    // Row k's centre lies 50k + 25 under the content's top, in 500 of content: 1 - (50k + 25) / 500,
    // moved 0.1 toward the nearer end.
    const struct {
        int row;
        float position;
    } cases[] = {{0, 1}, {4, 0.65f}, {5, 0.35f}, {9, 0}};
    // Row 4: 225 / 500 = 0.45, so 0.55, moved up to 0.65. Row 5: 0.45, moved down to 0.35. Rows 0
    // and 9 show the clamp: 0.95 + 0.1 stops at 1 and 0.05 - 0.1 stops at 0.
    for (const auto& c : cases)
        EXPECT_NEAR(
            ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(*scroll, *children[c.row]),
            c.position, 1e-4)
            << c.row;
    // A value that none of the cases returns, so getting 0.3 back shows that the current position
    // was read.
    scroll->set_verticalNormalizedPosition(0.3f);
    auto* outside = engine::GameObject::Create("Elsewhere")->AddComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(*scroll, *outside),
                    0.3f)
        << "a child not under the content leaves the view where it is";
}

// Along x the same: a row of tiles made this frame, in a group within a group, is placed and the
// content widened to it before each tile's place is read.
TEST_F(ProfileScreens, ScrollHelperLaysOutARowMadeThisFrameAlongXToo) {
    auto* go = engine::GameObject::Create("View");
    go->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    auto* content = engine::GameObject::Create("Content", go->transform());
    scroll->content = content->AddComponent<engine::RectTransform>();
    // Anchored to the right edge with the pivot there too, so the content grows to the left. This
    // tests that the helper measures from the real edges and does not assume a left anchor.
    scroll->content->anchorMin = {1, 0};
    scroll->content->anchorMax = {1, 1};
    scroll->content->pivot = {1, 0.5f};
    scroll->content->sizeDelta = {0, 0};
    content->AddComponent<engine::HorizontalLayoutGroup>();
    auto* tiles = engine::GameObject::Create("Tiles", content->transform());
    // Height given, width left at 0, so the width has to come from the tiles: 10 * 50 = 500.
    tiles->AddComponent<engine::RectTransform>()->sizeDelta = {0, 100};
    tiles->AddComponent<engine::HorizontalLayoutGroup>();
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < 10; ++i) {
        auto* child =
            engine::GameObject::Create("Tile", tiles->transform())->AddComponent<engine::RectTransform>();
        child->sizeDelta = {50, 100};
        children.push_back(child);
    }
    // Tile k's centre lies 475 - 50k left of the content's right edge, in 500 of content:
    // 1 - (475 - 50k) / 500, moved 0.1 toward the nearer end.
    const struct {
        int tile;
        float position;
    } cases[] = {{0, 0}, {4, 0.35f}, {5, 0.65f}, {9, 1}};
    // Here 0 is the left end and 1 the right. Tile 4: 1 - 275 / 500 = 0.45, moved to 0.35. Tile 5:
    // 1 - 225 / 500 = 0.55, moved to 0.65. Tiles 0 and 9 are clamped to 0 and 1.
    for (const auto& c : cases)
        EXPECT_NEAR(
            ExtensionMethods::GetHorizontalNormalizedPositionToBringChildIntoView(*scroll, *children[c.tile]),
            c.position, 1e-4)
            << c.tile;
}

TEST_F(ProfileScreens, PageWithoutRowTemplateShowsNothing) {
    // A template path that yields nothing. The save set next would get a row, so the empty table
    // shows that the page gives up on rows instead of failing.
    page->_itemTemplate = "UI/none";
    manager->SetId("L");
    page->Show();
    Engine::Step();
    EXPECT_TRUE(page->_dictUIItems.Empty());
}

// ---- deletion dialogs -------------------------------------------------------------------------

struct DeleteCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* id;
    int choice;  // 1 local, 2 server, 3 cancel; 0 for an unlinked save (no choice popup)
    // Null when the flow must end before a confirm dialog opens.
    const char* confirmKey;
    bool confirm;  // DELETE, else CANCEL
    // Expected for both the save and its row: the two must agree after the refresh.
    bool removedLocally;
};

class ProfileDelete : public ProfileScreens, public testing::WithParamInterface<DeleteCase> {};

TEST_P(ProfileDelete, DialogsLeadToTheirDeletion) {
    const DeleteCase& c = GetParam();
    ThreeSaves();
    page->Show();
    Engine::Step();
    UI_PopupChoice* choice = UI_PopupChoice::Instance();
    UI_Confirm* confirm = UI_Confirm::Instance();

    // A linked save asks first where to delete; an unlinked one goes straight to the confirm
    // dialog.
    Row(c.id)->UI_ClickOnDeleteButton();
    if (c.choice) {
        ASSERT_EQ(choice->DisplayState(), State::SHOWN);
        EXPECT_EQ(choice->_mainTextLabel->text, T("PROFILE_DELETE_EXPLI"));
        EXPECT_EQ(choice->_choice1Label->text, T("PROFILE_DELETE_LOCAL_BUTTON"));
        EXPECT_EQ(choice->_choice2Label->text, T("PROFILE_DELETE_SERVER_BUTTON"));
        EXPECT_EQ(choice->_choice3Label->text, T("CANCEL"));
        // The choice popup answers by opening the confirm popup, or by nothing at all when
        // cancelled.
        if (c.choice == 1) choice->Choice1();
        if (c.choice == 2) choice->Choice2();
        if (c.choice == 3) choice->Cancel();
    } else {
        EXPECT_EQ(choice->DisplayState(), State::HIDDEN) << "asked once";
    }
    // The text tells which deletion is about to run, so a choice wired to the wrong one is caught
    // before it is confirmed.
    if (c.confirmKey) {
        ASSERT_EQ(confirm->DisplayState(), State::SHOWN);
        EXPECT_EQ(confirm->_mainTextLabel->text, T(c.confirmKey));
        EXPECT_EQ(confirm->_yesLabel->text, T("DELETE"));
        EXPECT_EQ(confirm->_noLabel->text, T("CANCEL"));
        if (c.confirm)
            confirm->Yes();
        else
            confirm->No();
    } else {
        EXPECT_EQ(confirm->DisplayState(), State::HIDDEN);
    }
    // Rows are updated at the end of the frame, so the page's table is compared after the step.
    Engine::Step();
    EXPECT_EQ(manager->_profiles.ContainsKey(c.id), !c.removedLocally);
    EXPECT_EQ(page->_dictUIItems.ContainsKey(c.id), !c.removedLocally);
}

// "L" has no link and still gets the server text, yet is removed locally within a frame. A
// confirmed server deletion needs a server to answer, so it has its own fixture below, and the
// server choice appears here only as cancelled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDelete,
    testing::Values(DeleteCase{"UnlinkedDeleteWarnsOfServerButRemovesLocally", "L", 0,
                               "PROFILE_DELETE_SERVER_EXPLI", true, true},
                    DeleteCase{"UnlinkedCancel", "L", 0, "PROFILE_DELETE_SERVER_EXPLI", false, false},
                    DeleteCase{"FacebookLocal", "F", 1, "PROFILE_DELETE_LOCAL_EXPLI", true, true},
                    DeleteCase{"AppleLocal", "A", 1, "PROFILE_DELETE_LOCAL_EXPLI", true, true},
                    DeleteCase{"FacebookLocalCancelled", "F", 1, "PROFILE_DELETE_LOCAL_EXPLI", false, false},
                    DeleteCase{"ServerCancelled", "F", 2, "PROFILE_DELETE_SERVER_EXPLI", false, false},
                    DeleteCase{"ChoiceCancelled", "A", 3, nullptr, false, false}),
    [](const testing::TestParamInfo<DeleteCase>& c) { return std::string(c.param.name); });

// Server deletion goes through the game server and removes the save once it confirms.
class ProfileServerDelete : public ProfileScreens {
protected:
    // Runs before the scene is loaded, so the scene's objects find the host of this server from
    // the start. Both sides are given the same key.
    void BeforeScene() override {
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
    }
    void SetUp() override {
        ProfileScreens::SetUp();
        ConfigSettings* holder = ConfigSettings::Instance();
        // The configuration arrives over several frames, and the tests begin only once it is in.
        // Being fatal, a timeout here skips the test body.
        ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); }));
    }
    // Held by the fixture so that the server keeps running until the test is over.
    std::shared_ptr<gameserver::GameServer> server;
};

TEST_F(ProfileServerDelete, ServerChoiceConfirmedDeletesTheSaveOnTheServer) {
    // The id is issued by the server, so there is a record there to delete. The profile of the
    // same id is then created locally and linked to Facebook, which makes the choice popup appear.
    const std::string id = server->Saves().Issue();
    // Another save is current, so the deleted one is not in use.
    manager->SetId("L");
    manager->_fbSaveIdsAndInfos.Set(id, NetworkAccountInfos{"fb-1", "Al", "a@x", std::nullopt});
    manager->GetProfile(id);
    page->Show();
    Engine::Step();
    Row(id)->UI_ClickOnDeleteButton();
    UI_PopupChoice::Instance()->Choice2();
    UI_Confirm::Instance()->Yes();
    // The reply takes frames to arrive. Waiting for the local removal means the server has already
    // answered when its record is checked.
    ASSERT_TRUE(StepFramesUntil([&] { return !manager->_profiles.ContainsKey(id); }));
    EXPECT_FALSE(server->Saves().Find(id));
    // One more frame for the page to drop the row.
    Engine::Step();
    EXPECT_EQ(RowOrder(), std::vector<std::string>{"L"});
}

// ---- first-launch prompt and connect buttons --------------------------------------------------

class FirstLaunch : public ProfileScreens {
protected:
    UI_FirstLaunch::CallbackEventHandler Note(std::string what) {
        return [this, what] {
            answers.push_back(what);
            // Recorded from inside the action, to prove that the prompt was already hidden when it
            // ran. An action that opens another popup depends on that order.
            hiddenWhenRun.push_back(UI_FirstLaunch::Instance()->DisplayState() == State::HIDDEN);
        };
    }
    void Display() {
        UI_FirstLaunch::Instance()->Display(Note("continue"), Note("apple"), Note("facebook"),
                                            Note("cancel"));
    }
    static void Back() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        Engine::Step();
    }
    std::vector<std::string> answers;
    std::vector<bool> hiddenWhenRun;
};

TEST_F(FirstLaunch, EachAnswerHidesThePromptLeavesTheBackKeyAndRunsItsAction) {
    UI_FirstLaunch* prompt = UI_FirstLaunch::Instance();
    // Pairs each answer's word with the method that should cause it, so one loop covers all four.
    const std::vector<std::pair<std::string, void (UI_FirstLaunch::*)()>> choices = {
        {"continue", &UI_FirstLaunch::Continue},
        {"apple", &UI_FirstLaunch::AppleSignIn},
        {"facebook", &UI_FirstLaunch::FacebookSignIn},
        {"cancel", &UI_FirstLaunch::Cancel},
    };
    for (const auto& [name, choose] : choices) {
        SCOPED_TRACE(name);
        // Both lists are emptied per answer, so the exact comparisons below also prove that the
        // action ran once.
        answers.clear();
        hiddenWhenRun.clear();
        Display();
        EXPECT_EQ(prompt->DisplayState(), State::SHOWN);
        EXPECT_EQ(prompt->_mainTextLabel->text, T("EXPLI_CONNECTION"));
        EXPECT_EQ(prompt->_continueLabel->text, T("CHAPTER_CONTINUE"));
        // The label is a translated sentence with the network's name filled in, so the test looks
        // for the name and for the absence of the placeholder instead of a fixed text.
        EXPECT_NE(prompt->_facebookLabel->text.find("Facebook"), std::string::npos);
        EXPECT_NE(prompt->_appleLabel->text.find("Apple"), std::string::npos);
        EXPECT_EQ(prompt->_facebookLabel->text.find("{NETWORK}"), std::string::npos);
        EXPECT_FALSE(prompt->_appleSignInButton->activeSelf()) << "Apple never reports in here";
        (prompt->*choose)();
        EXPECT_EQ(answers, std::vector<std::string>{name});
        EXPECT_EQ(hiddenWhenRun, std::vector<bool>{true});
        // An entry left on the stack would let a later press of the back key cancel a prompt that
        // is already closed.
        EXPECT_TRUE(BackButton::GetInstance()->List.empty());
    }

    // The back key cancels; a second one no longer reaches the prompt.
    answers.clear();
    Display();
    Back();
    EXPECT_EQ(answers, std::vector<std::string>{"cancel"});
    EXPECT_EQ(prompt->DisplayState(), State::HIDDEN);
    // The stack is empty now, so this press goes elsewhere and the answers stay at one.
    Back();
    EXPECT_EQ(answers, std::vector<std::string>{"cancel"});

    // Actions not given do nothing.
    prompt->Display({}, {}, {}, {});
    // All four actions are empty, so the method must check before calling; the prompt still
    // closes.
    prompt->Continue();
    EXPECT_EQ(prompt->DisplayState(), State::HIDDEN);
}

TEST_F(FirstLaunch, FacebookButtonLogsOutThenInAgainWithItsFlag) {
    Sdk::Configure(true);
    // Starts with an open session, so Toggle has something to close before it logs in.
    Sdk::SetSession({"fb-1", "Al", "a@x"});
    auto* go = engine::GameObject::Create("Connect");
    auto* button = go->AddComponent<ConnectFacebookButton>();
    // Set before the step, because the button writes its text when it starts.
    button->_label = go->AddComponent<engine::RichText>();
    Engine::Step();
    const std::string signIn = button->_label->text;
    EXPECT_NE(signIn.find("Facebook"), std::string::npos);

    std::vector<bool> flags;
    FBLinker::Instance()->onLogIn += [&](bool linked) { flags.push_back(linked); };
    // Decides beforehand how the next log-in ends: success, with another account than the one now
    // open.
    Sdk::ScriptLogIn(Sdk::Outcome::Success, {"fb-2", "Bo", "b@x"});
    // This flag should come back as the argument of the log-in event, telling listeners that the
    // log-in was not meant to link.
    button->_isLinker = false;
    button->Toggle();
    // Time for the log-out and the log-in after it to finish; neither is expected within the call.
    Engine::StepSeconds(1);
    EXPECT_GE(Sdk::Calls().logOutCalls, 1) << "the open session is closed first";
    ASSERT_FALSE(flags.empty());
    // The last value is compared, as that is the one raised by the log-in that Toggle started.
    EXPECT_EQ(flags.back(), false);
    EXPECT_EQ(button->_label->text, signIn) << "reads the same logged in or out";
}

TEST_F(FirstLaunch, AppleButtonRemovesItselfAtStart) {
    auto* go = engine::GameObject::Create("Apple");
    go->AddComponent<ConnectAppleButton>();
    // Taken while the object is alive. It turns false once the object is destroyed, whereas the
    // raw pointer must not be used after the step.
    engine::Ref<engine::GameObject> ref(go);
    Engine::Step();
    EXPECT_FALSE(ref);
}
