// The account tab's components in the built scenes: the games-service session and its sign-in
// buttons, the referral code, and the vibration switch's icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "framework/VibrationMute.h"
#include "framework/i18n.h"
#include "platform/gamesservice/GamesService.h"
#include "player/MyGPGS.h"
#include "player/SaveParrain.h"
#include "player/UniqueId.h"
#include "ui/screens/UI_Settings.h"

using engine::Engine;
using engine::GameObject;
using Games = platform::GamesService;

namespace {
// Drives the account tab of whichever scene a test loads. The static helpers find objects by their
// path below the settings screen and press or read them. A failed lookup comes back as null, so
// tests assert on the results before they use them.
class AccountTab : public RealScenes {
protected:
    // Compares the names as strings, since comparing two const char pointers would compare
    // addresses. A name other than the home scene's loads the story.
    void Load(const char* scene) {
        if (std::string(scene) == scenes::kHomeScene)
            LoadHome();
        else
            LoadStory();
    }
    // The settings screen shown on its account tab.
    static UI_Settings* OpenAccount() {
        // The check is an EXPECT with an explicit return because gtest's fatal ASSERT macros
        // compile only in functions returning void. The caller has to assert on the null itself.
        UI_Settings* screen = UI_Settings::Instance();
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screen->ShowAccount();
        Engine::StepSeconds(0.5);
        return screen;
    }
    // Records a failure naming the path when nothing is found there, then returns null.
    static engine::GameObject* Below(UI_Settings* screen, const std::string& path) {
        engine::Transform* t = screen->transform()->Find(path);
        EXPECT_TRUE(t) << path;
        return t ? t->gameObject() : nullptr;
    }
    static std::string Text(GameObject* go) {
        auto* label = go->GetComponentInChildren<engine::RichText>(true);
        return label ? label->text : "";
    }
    // Gives the first field of that name. The "(absent)" text keeps a field that was not sent
    // apart from one sent empty.
    static std::string Value(const gameserver::GameServer::Received& r, const std::string& name) {
        for (const auto& [n, v] : r.fields)
            if (n == name) return v;
        return "(absent)";
    }
    // False for a null object, for one without a Button and for a press that the button refuses,
    // so a single ASSERT_TRUE covers all three.
    static bool PressOn(GameObject* go) {
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        return button && button->Press();
    }
};
}  // namespace

// Each scene's account tab signs in to the games service and out again through its button; the
// achievements list is offered only while signed in.
TEST_F(AccountTab, TheGamesServiceButtonSignsInAndOutAndOffersTheAchievements) {
    // The sign-in button has a different path in each scene, while the achievements list has the
    // same one.
    struct Case {
        const char* scene;
        const char* button;  // below the settings screen
        const char* list;
    };
    const Case cases[] = {
        {scenes::kHomeScene, "UI_Profiles/ScrollView/Content/ConnectGPGSButton",
         "UI_Profiles/ScrollView/Content/Achievements"},
        {scenes::kStoryScene, "UI_Profiles/ScrollView/Content/GPGSButton",
         "UI_Profiles/ScrollView/Content/Achievements"},
    };
    const std::string connect = i18n::Translate("CONNECT");
    const std::string disconnect = i18n::Translate("DISCONNECT");
    // With equal captions, the text checks below could not tell signed in from signed out.
    ASSERT_NE(connect, disconnect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The call counts start again for each scene; otherwise the second pass would begin with
        // the sign-in made by the first.
        Games::ResetForTests();
        Games::Configure(true);
        // Both preferences are set before the load, because the session acts on them as its scene
        // starts.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS_ALREADY, 1);  // no first-run sign-in
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
        Load(c.scene);
        ASSERT_TRUE(MyGPGS::GetInstance()) << "the scene's games-service session";
        // The session found has to belong to the scene just loaded, not to one left from an
        // earlier scene.
        EXPECT_EQ(MyGPGS::GetInstance()->gameObject()->scene(), engine::SceneManager::GetActiveScene());
        UI_Settings* screen = OpenAccount();
        ASSERT_TRUE(screen);
        GameObject* button = Below(screen, c.button);
        GameObject* list = Below(screen, c.list);
        ASSERT_TRUE(button && list);
        EXPECT_TRUE(button->activeInHierarchy());
        EXPECT_EQ(Text(button), connect);
        EXPECT_FALSE(list->activeSelf());
        // Neither the load nor the opening of the tab signed in, so the count of 1 below comes
        // from the press.
        EXPECT_EQ(Games::Calls().signIns, 0);

        ASSERT_TRUE(PressOn(button));
        Engine::Step();
        EXPECT_TRUE(Games::IsAuthenticated());
        EXPECT_EQ(Games::Calls().signIns, 1);
        // The default is the opposite of the expected value, 0 here and 1 after the sign-out, so a
        // key that was never written fails the check.
        EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GP_GS, 0), 1) << "a silent sign-in next start";
        EXPECT_EQ(Text(button), disconnect);
        ASSERT_TRUE(list->activeInHierarchy());
        ASSERT_TRUE(PressOn(list));
        EXPECT_EQ(Games::Calls().achievementsShown, 1);

        ASSERT_TRUE(PressOn(button));
        Engine::Step();
        EXPECT_FALSE(Games::IsAuthenticated());
        EXPECT_EQ(Games::Calls().signOuts, 1);
        EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GP_GS, 1), 0);
        EXPECT_EQ(Text(button), connect);
        EXPECT_FALSE(list->activeSelf());
    }
}

// The home scene's session signs in once on the first run; the story's, finding the player
// signed in, reports the chapters reached.
TEST_F(AccountTab, TheSessionsSignInOnTheFirstRunAndReportTheChaptersReached) {
    // GP_GS_ALREADY is not set here, unlike in the test above, so this load counts as a first run.
    Games::Configure(true);
    LoadHome();
    EXPECT_EQ(Games::Calls().signIns, 1);
    EXPECT_TRUE(Games::IsAuthenticated());
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GP_GS_ALREADY, 0), 1);
    UI_Settings* screen = OpenAccount();
    ASSERT_TRUE(screen);
    EXPECT_EQ(Text(Below(screen, "UI_Profiles/ScrollView/Content/ConnectGPGSButton")),
              i18n::Translate("DISCONNECT"));

    // Stored before the story loads, since its session reports on loading. A stored chapter of 4
    // gives reports for chapters 1, 2 and 3, not for 4 itself.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_CHAPTER, 4);
    LoadStory();
    // The count runs on across both scenes, so 1 is still the home scene's sign-in.
    EXPECT_EQ(Games::Calls().signIns, 1) << "no second sign-in";
    std::vector<std::string> reported;
    for (const auto& [id, percent] : Games::Calls().reports) {
        EXPECT_EQ(percent, 100);
        reported.push_back(id);
    }
    // Comparing whole vectors also fails on a repeated report or a different order.
    EXPECT_EQ(reported, (std::vector<std::string>{"achievement_chapter_1", "achievement_chapter_2",
                                                  "achievement_chapter_3"}));
}

// The referral row of the story's account tab sends the typed code for this device; the code
// the server keeps shows in a closed row on the next visit.
TEST_F(AccountTab, TheReferralButtonSendsTheSponsorCodeAndKeepsTheAcceptedOne) {
    LoadStory();
    GameObject* scripts = GameObject::Find("Scripts");
    ASSERT_TRUE(scripts && scripts->GetComponent<SaveParrain>());
    UI_Settings* screen = OpenAccount();
    ASSERT_TRUE(screen);
    GameObject* send = Below(screen, "UI_Profiles/ScrollView/Content/Referral/SaveParrainBtn");
    GameObject* fieldGo = Below(screen, "UI_Profiles/ScrollView/Content/Referral/InputField");
    ASSERT_TRUE(send && fieldGo);
    auto* field = fieldGo->GetComponent<engine::InputField>();
    EXPECT_TRUE(send->activeInHierarchy());
    ASSERT_TRUE(field->Submit("abc1234"));
    // Drops the requests made while loading, so those read below come after this point.
    server->ClearRequests();
    ASSERT_TRUE(PressOn(send));
    // Checked before a frame is stepped: the row closes on the press itself, without waiting for
    // the server's answer.
    EXPECT_FALSE(send->activeSelf());
    EXPECT_FALSE(field->interactable);
    // The stored code marks the end of the exchange; the requests are read only after it.
    ASSERT_TRUE(StepFramesUntil(
        [] { return MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID) == "abc1234"; }));
    int sent = 0;
    for (const auto& request : server->Requests())
        if (request.action == "addparrain") {
            ++sent;
            EXPECT_EQ(Value(request, "ParrainId"), "abc1234");
            EXPECT_EQ(Value(request, "MyId"), UniqueId::GetUniqueIdShort());
        }
    // Without this count, the loop would pass even if no addparrain request had been sent.
    EXPECT_EQ(sent, 1);

    // Loading again builds new objects, so the screen, the button and the field are all looked up
    // afresh.
    LoadStory();
    screen = OpenAccount();
    ASSERT_TRUE(screen);
    send = Below(screen, "UI_Profiles/ScrollView/Content/Referral/SaveParrainBtn");
    field = Below(screen, "UI_Profiles/ScrollView/Content/Referral/InputField")
                ->GetComponent<engine::InputField>();
    EXPECT_FALSE(send->activeSelf());
    EXPECT_EQ(field->text(), "abc1234");
    EXPECT_FALSE(field->interactable);
}

// The settings' vibration switch carries the on/off icon in both scenes: a press of the row
// flips the stored choice, the switch and the icon together.
TEST_F(AccountTab, TheVibrationIconFollowsTheSwitchItSitsOn) {
    for (const char* scene : {scenes::kHomeScene, scenes::kStoryScene}) {
        SCOPED_TRACE(scene);
        // Starts each scene unmuted, before the load, so the first press is the one that mutes.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 0);
        Load(scene);
        UI_Settings* screen = UI_Settings::Instance();
        ASSERT_TRUE(screen);
        screen->Show();
        Engine::StepSeconds(0.5);
        GameObject* row = Below(screen, "OptionsPage/Vibration");
        ASSERT_TRUE(row);
        auto* icon = row->GetComponentInChildren<VibrationMute>();
        ASSERT_TRUE(icon);
        auto* image = icon->GetComponent<engine::Image>();
        EXPECT_EQ(image->sprite, icon->sound_on);
        EXPECT_TRUE(screen->Vibrations());
        // The first press stores 1, turns Vibrations() false and shows sound_off; the second
        // stores 0 and brings back true and sound_on.
        for (int muted : {1, 0}) {
            ASSERT_TRUE(PressOn(row));
            // The default of -1 matches neither choice, so a missing key fails on both presses.
            EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, -1), muted);
            EXPECT_EQ(screen->Vibrations(), muted == 0);
            EXPECT_EQ(image->sprite, muted ? icon->sound_off : icon->sound_on);
        }
    }
}
