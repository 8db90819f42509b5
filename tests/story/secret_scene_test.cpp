// Collectible images: the gained set on the device (across a new process, with the list kept
// from before save profiles), the server's list merged in, the set following a profile switch,
// the pictures of the "GAIN/" templates and the album texts.
#include <gtest/gtest.h>

#include <optional>

#include "StoryFixture.h"
#include "TempDir.h"
#include "engine/PlayerPrefs.h"
#include "framework/i18n.h"
#include "scenes/SpriteTemplates.h"

using engine::Json;
using engine::PlayerPrefs;

// The language is fixed to English because the album tests compare with literal English sentences.
class SecretSceneTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        i18n::GetInstance()->SetLocalLanguage("EN");
    }
    // Keeps a missing key apart from an empty stored list. The merge test relies on it: a "false"
    // reply on a save without a list must leave the key absent, not write an empty one.
    static std::optional<std::string> Stored(const std::string& key) {
        if (!PlayerPrefs::HasKey(key)) return std::nullopt;
        return PlayerPrefs::GetString(key);
    }
};

TEST_F(SecretSceneTest, GainsAreStoredPerSaveAndReadBackByANewProcess) {
    testsupport::TempDir data;
    // Sends the prefs file to a temporary folder, which has to outlive the save and the reload
    // below.
    PlayerPrefs::SetDataFolder(data.Path());
    SecretScene::SaveSecretSceneToPlayerPrefs("gain_harbour_dawn");
    SecretScene::SaveSecretSceneToPlayerPrefs("gain_orchard_gate");
    SecretScene::SaveSecretSceneToPlayerPrefs("gain_harbour_dawn");  // known: nothing changes
    EXPECT_EQ(Stored("save1imagegain"), "gain_harbour_dawn,gain_orchard_gate");
    ASSERT_TRUE(PlayerPrefs::Save());

    // A new process: nothing in memory, the prefs file read again.
    PlayerPrefs::ReloadForTests();
    // Empties the set in memory but not the stored key. The next two checks therefore differ:
    // HaveImageGain looks in memory and says no, HaveReceivedImageGains looks for the current
    // save's key and says yes.
    ResetStoryState();
    EXPECT_FALSE(SecretScene::HaveImageGain("gain_harbour_dawn")) << "not loaded yet";
    EXPECT_TRUE(SecretScene::HaveReceivedImageGains());
    SecretScene::ReadPlayerPrefs();
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_harbour_dawn"));
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_orchard_gate"));
    EXPECT_FALSE(SecretScene::HaveImageGain("gain_lantern_letter"));

    // Another save of the same device has none of them.
    SavesManager::Instance()->_currentSaveId = "save2";
    EXPECT_FALSE(SecretScene::HaveReceivedImageGains());
}

TEST_F(SecretSceneTest, TheListKeptFromBeforeProfilesStartsASaveThatHasNone) {
    PlayerPrefs::SetString("imagegain", "a");
    SecretScene::ReadPlayerPrefs();
    EXPECT_TRUE(SecretScene::HaveImageGain("a"));
    EXPECT_FALSE(SecretScene::HaveReceivedImageGains()) << "the save itself has no list yet";

    // The first gain writes the whole set under the save's own key, so the inherited "a" is
    // carried along and the result is "a,c". Gaining "c" again adds no second entry.
    SecretScene::SaveSecretSceneToPlayerPrefs("c");
    EXPECT_EQ(Stored("save1imagegain"), "a,c");
    SecretScene::SaveSecretSceneToPlayerPrefs("c");
    EXPECT_EQ(Stored("save1imagegain"), "a,c");
    EXPECT_EQ(Stored("imagegain"), "a") << "the older list is left as it was";

    // A save with a list of its own does not read the older one.
    ResetStoryState();
    PlayerPrefs::SetString("save1imagegain", "x");
    SecretScene::ReadPlayerPrefs();
    EXPECT_TRUE(SecretScene::HaveImageGain("x"));
    EXPECT_FALSE(SecretScene::HaveImageGain("a"));
}

// Known names keep the device's order and new ones are appended in the order of the reply. With
// "a,c" stored and "b,a,d" received, b is new, a is known and d is new, which gives "a,c,b,d".
TEST_F(SecretSceneTest, TheServersListIsMergedIntoTheDevicesAndNeverTakesAnythingAway) {
    struct Case {
        const char* name;
        std::optional<std::string> device;
        std::string reply;
        std::optional<std::string> stored;
    } cases[] = {
        {"first list", std::nullopt, "a,b", "a,b"},
        {"new names follow the device's order", "a,c", "b,a,d", "a,c,b,d"},
        {"a partial list keeps the rest", "a,c", "c", "a,c"},
        {"an empty list changes nothing", "a,c", "", "a,c"},
        {"false changes nothing", "a,c", "false", "a,c"},
        {"false on a save without list stores none", std::nullopt, "false", std::nullopt},
        {"empty names are not images", "a", "a,,b,", "a,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStoryState();
        SecretScene::_updatedFromServer = false;
        // Without this, a case that starts with no list would find the one stored by the case
        // before it.
        PlayerPrefs::DeleteKey("save1imagegain");
        if (c.device) PlayerPrefs::SetString("save1imagegain", *c.device);
        // The device's list is loaded before the reply is handled, because the reply is merged
        // into that set.
        SecretScene::ReadPlayerPrefs();
        SecretScene::CallbackFromServer(c.reply);
        EXPECT_EQ(Stored("save1imagegain"), c.stored);
        // The flag is set for every kind of reply, also for "false" and for an empty list.
        EXPECT_TRUE(SecretScene::_updatedFromServer);
        for (const char* name : {"a", "b", "c", "d"}) {
            // Commas are put around the list and the name so that only whole entries match:
            // ",a,c,b,d," contains ",c,". With no stored list, none of the four names is expected.
            bool expected =
                c.stored && ("," + *c.stored + ",").find(std::string(",") + name + ",") != std::string::npos;
            EXPECT_EQ(SecretScene::HaveImageGain(name), expected) << name;
        }
    }
}

TEST_F(SecretSceneTest, TheGainedSetFollowsAProfileSwitch) {
    auto saves = SavesManager::Instance();
    PlayerPrefs::SetString("save1imagegain", "gain_harbour_dawn,viral-5");
    PlayerPrefs::SetString("save2imagegain", "gain_lantern_letter");
    // Two seasons, of two chapters and one. The stored "viral-5" adds a sponsor image at the front
    // of the list, and the stored gain_harbour_dawn completes chapter 1.
    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
    ASSERT_EQ(p->GetAllSecretScenes().front()->Name(), "viral-5");
    EXPECT_TRUE(p->GetChapter(1)->SecretScenesCompleted());
    // Set by hand so that the two switches below can be told apart: choosing the same save leaves
    // the flag alone, choosing another one clears it.
    SecretScene::_updatedFromServer = true;

    saves->SetCurrentActiveProfile("save1");  // the same save again: nothing to follow
    EXPECT_TRUE(SecretScene::HaveImageGain("viral-5"));
    EXPECT_TRUE(SecretScene::_updatedFromServer);

    saves->SetCurrentActiveProfile("save2");
    EXPECT_FALSE(SecretScene::HaveImageGain("gain_harbour_dawn"));
    EXPECT_FALSE(SecretScene::HaveImageGain("viral-5"));
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_lantern_letter"));
    EXPECT_FALSE(SecretScene::_updatedFromServer) << "the new save's list is asked for again";

    SecretScene::_updatedFromServer = true;  // keep the refresh off the network
    p->UpdateImageGainStatus(false, nullptr);
    // Only the three images of the table are left. save2 holds gain_lantern_letter, which belongs
    // to chapter 2, so completion moves from chapter 1 to chapter 2.
    auto all = p->GetAllSecretScenes();
    ASSERT_EQ(all.size(), 3u) << "the first save's sponsor image is gone";
    EXPECT_FALSE(p->GetChapter(1)->SecretScenesCompleted());
    EXPECT_TRUE(p->GetChapter(2)->SecretScenesCompleted());

    // A gain now belongs to the second save only.
    SecretScene::SaveSecretSceneToPlayerPrefs("gain_orchard_gate");
    EXPECT_EQ(Stored("save2imagegain"), "gain_lantern_letter,gain_orchard_gate");
    EXPECT_EQ(Stored("save1imagegain"), "gain_harbour_dawn,viral-5");

    // A save changed without the event (a start-up reload) is noticed at the next read.
    saves->_currentSaveId = "save1";
    SecretScene::ReadPlayerPrefs();
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_harbour_dawn"));
    EXPECT_FALSE(SecretScene::HaveImageGain("gain_orchard_gate"));
}

TEST_F(SecretSceneTest, PicturesComeFromTheGainTemplatesFirstAndSecondChild) {
    scenes::RegisterSpriteTemplates("GAIN");
    const auto& sprites = SecretScene::GetAllSprites();
    ASSERT_EQ(sprites.size(), 3u) << "one template per image of the table";
    // A second list of names and chapters written out in the test, so a renamed image or a missing
    // template shows up here.
    for (const auto& [name, chapter] : SecretScene::AppInfos{
             {"gain_harbour_dawn", 1}, {"gain_lantern_letter", 2}, {"gain_orchard_gate", 3}}) {
        ASSERT_TRUE(sprites.count(name)) << name;
        // Stops the test before the names are read, since both sprite pointers are dereferenced
        // next.
        ASSERT_TRUE(sprites.at(name).mainSprite && sprites.at(name).offSprite) << name;
        EXPECT_EQ(sprites.at(name).mainSprite->name, name);
        EXPECT_EQ(sprites.at(name).offSprite->name, name + "_off");
    }

    // The second argument says whether the image is gained, and it picks the sprite: the main one,
    // or the "_off" one while locked. A name without a template gives a null sprite even when
    // gained.
    SecretScene gained("gain_orchard_gate", true, 5, false);
    SecretScene locked("gain_lantern_letter", false, 5, false);
    SecretScene missing("nowhere", true, 5, false);
    EXPECT_EQ(gained.Sprite()->name, "gain_orchard_gate");
    EXPECT_EQ(locked.Sprite()->name, "gain_lantern_letter_off");
    EXPECT_EQ(missing.Sprite(), nullptr);
    // Reading a template builds its objects in the scene for a moment. No root object may still
    // carry an image's name afterwards.
    for (auto* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        EXPECT_FALSE(sprites.count(root->name())) << "a template read is left on stage: " << root->name();
}

TEST_F(SecretSceneTest, AlbumTextsTellWhereEachImageIsFound) {
    PlayerPrefs::SetString("save1imagegain", "viral-5");
    Progression* p = Build(Json{{"s0", {{"sl", {3, 2}}}}});
    // Season 1 is numbered from 0 in the texts and season 2 from 1. With seasons of 3 and 2
    // chapters, absolute chapter 2 reads as chapter 1, and absolute chapter 5 is 5 - 3 = chapter 2
    // of season 2.
    auto first = p->GetChapter(2);   // season 1, relative id 1
    auto second = p->GetChapter(5);  // season 2, relative id 2
    ASSERT_TRUE(first && second);

    struct Case {
        std::shared_ptr<Chapter> chapter;
        bool gained;
        const char* title;
        const char* main;
    } cases[] = {
        {first, false, "Hidden in chapter 1", "Find the secret scene of chapter 1 to unlock this image."},
        {first, true, "Unlocked in chapter 1", ""},
        {second, false, "Hidden in chapter 2 (Season 2)",
         "Find the secret scene of chapter 2 to unlock this image."},
        {second, true, "Unlocked in chapter 2 (Season 2)", ""},
    };
    for (const auto& c : cases) {
        SecretScene image("img", c.gained, c.chapter, false);
        EXPECT_EQ(image.HowToGetTitleText(), c.title);
        EXPECT_EQ(image.HowToGetMainText(), c.main);
    }
    // ToString prints the absolute number, so this chapter is 2 here and "chapter 1" in the album
    // title.
    EXPECT_EQ(SecretScene("img", false, first, false).ToString(),
              "SecretScene: img Unlocked: False Chapter: 2");

    auto sponsor = p->GetAllSecretScenes().front();
    ASSERT_EQ(sponsor->Name(), "viral-5");
    // The number after "viral-" is the id, and the title uses it as the count of friends to
    // invite.
    EXPECT_EQ(sponsor->ViralId(), 5);
    EXPECT_EQ(sponsor->HowToGetTitleText(), "Exclusive image: invite 5 friends");
    EXPECT_EQ(sponsor->HowToGetMainText(), "Thank you for inviting your friends!");
    EXPECT_EQ(sponsor->ToString(), "SecretScene: viral-5 Unlocked: True ViralId: 5");
    EXPECT_EQ(SecretScene("viral-1", false, 1, false).HowToGetMainText(),
              "Invite your friends to play to unlock this image.");
}

TEST_F(SecretSceneTest, AGainInTheStoryIsRecordedAndBadgedUntilTheAlbumShowsIt) {
    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
    auto chapter = p->GetChapter(1);
    // One call has three effects, checked in turn: the name is stored for the save, it joins the
    // set in memory, and the image gets an "Unlocked" badge that also counts in the progression's
    // total.
    chapter->SetSecretSceneStatus("gain_harbour_dawn", true, true);
    EXPECT_EQ(Stored("save1imagegain"), "gain_harbour_dawn");
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_harbour_dawn"));
    auto image = chapter->SecretScenes()->front();
    ASSERT_NE(image->NotificationsHandler()->GetNotification("Unlocked"), nullptr);
    EXPECT_EQ(p->NotificationsHandler()->GetNotificationsCount(), 1);
    // Showing the image clears its own badge, and the progression's total drops to 0 with it.
    image->Play();
    EXPECT_EQ(image->NotificationsHandler()->GetNotificationsCount(), 0);
    EXPECT_EQ(p->NotificationsHandler()->GetNotificationsCount(), 0);
}
