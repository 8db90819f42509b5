// The single-service test components and the sprite-sheet extractor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTest.h"
#include "TempDir.h"
#include "debug/SingleTest.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Texture2D.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "services/tracking/TrackingService.h"

namespace fs = std::filesystem;

namespace {

// Tests drive a component in one of two ways: by calling its public methods directly, or by
// setting _launchTest and stepping the engine so that its own frame update picks the flag up.
// Outcomes are read from player prefs, from the captured log or from a probe, so the log settings
// made here are part of what the assertions rest on.
class SingleServiceTests : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set after the base set-up, so nothing done there can overwrite it.
        settings->testBuild = true;  // every log gate open
    }
    template <class T>
    T* Make() {
        // The object owns the component; a test keeps the plain pointer and must not delete it.
        return engine::GameObject::Create("Test")->AddComponent<T>();
    }
};

// A content folder with one sheet "Sheets/ui" (4x2 pixels) and its rectangles; the data folder
// sits in a folder of its own, so the extraction folder beside it is inside the test's folder.
class SpriteSheetExtractionTest : public SingleServiceTests {
protected:
    // The folders are created before the engine is pointed at them, and the pictures and
    // descriptions are written last, so an extraction finds a complete content tree.
    void SetUp() override {
        SingleServiceTests::SetUp();
        fs::create_directories(root / "content/Sheets");
        fs::create_directories(root / "home/data");
        engine::Resources::SetContentRoot(root / "content");
        engine::DataFolder::Set(root / "home/data");
        // Four by two pixels is just enough for the two rectangles named "a": one covers x 0 to 1,
        // the other x 2 to 3.
        engine::Texture2D image(4, 2);
        auto png = image.EncodeToPNG();
        // One picture serves three sheets that differ only in their description: "ui" lists four
        // sprites, "empty" has an empty list and "bare" gets no description file at all.
        for (const char* name : {"ui", "bare", "empty"}) {
            std::ofstream out(root / "content/Sheets" / (std::string(name) + ".png"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        // The two "a" sprites differ in height, 2 against 1, so the file left on disk tells which
        // was written last. The third name tries to climb out of the folder and the fourth is
        // empty, which leaves three sprites that can be written.
        Write("ui.sheet.json", R"({"sprites": [
            {"name": "a", "x": 0, "y": 0, "width": 2, "height": 2},
            {"name": "a", "x": 2, "y": 0, "width": 2, "height": 1},
            {"name": "../../../escape", "x": 0, "y": 0, "width": 1, "height": 1},
            {"name": "", "x": 0, "y": 0, "width": 1, "height": 1}]})");
        Write("empty.sheet.json", R"({"sprites": []})");
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a test reads it.
        std::ofstream(root / "content/Sheets" / name) << text;
    }
    // A sibling of the data folder: home/data gives home/Extracted_Sprites.
    fs::path Extracted() const { return root / "home/Extracted_Sprites"; }
    testsupport::TempDir root;
};

}  // namespace

TEST_F(SingleServiceTests, TheTickBoxRunsTheMainTestOnceOnTheNextFrame) {
    auto* test = Make<PlayerPrefsTest>();
    // "k1" appears twice with different values, so the stored value shows the order of the writes:
    // 1, then 3 over it.
    test->_listItems = {{"k1", 1}, {"k2", 2}, {"k1", 3}};
    // A frame with the box unticked must write nothing.
    engine::Engine::Step();
    EXPECT_FALSE(MyPlayerPrefs::HasKey("k1"));
    test->_launchTest = true;
    engine::Engine::Step();
    EXPECT_FALSE(test->_launchTest);
    EXPECT_EQ(MyPlayerPrefs::GetInt("k1"), 3) << "in list order";
    EXPECT_EQ(MyPlayerPrefs::GetInt("k2"), 2);
    // A second run would put 2 back, so a surviving 9 proves that the tick was used up.
    MyPlayerPrefs::SetInt("k2", 9);
    engine::Engine::Step();
    EXPECT_EQ(MyPlayerPrefs::GetInt("k2"), 9) << "once";
}

TEST_F(SingleServiceTests, AllInOneLooksUpByNameAndWithoutANameOnlyLogs) {
    auto* test = Make<AllInOneTest>();
    // Two entries share the name "Two"; the lookup returns the first in list order, so "Second" is
    // expected and not "Later".
    test->_appInfos = {
        {"One", "First", "h1", "t1"}, {"Two", "Second", "h2", "t2"}, {"Two", "Later", "h3", "t3"}};
    // An assertion that stops the test, because the next line dereferences the same lookup.
    ASSERT_NE(test->LaunchTest("Two"), nullptr);
    EXPECT_EQ(test->LaunchTest("Two")->appDisplayName, "Second");
    EXPECT_EQ(test->LaunchTest("None"), nullptr);
    EXPECT_EQ(test->_appInfos[0].Infos(),
              (std::map<std::string, std::string>{
                  {"appDisplayName", "First"}, {"appName", "One"}, {"host", "h1"}, {"hosttest", "t1"}}));
    // The tick box has no app name to pass, so this route ends in a log line and not in a lookup.
    test->_launchTest = true;
    engine::Engine::Step();
    engine::Engine::Step();
    EXPECT_TRUE(log.Contains("LaunchTest needs an app name"));
}

TEST_F(SingleServiceTests, StoredConsentCallsBackAtOnceWithTheThreeConsentLogs) {
    // Both answers are stored before the launch, one granted and one refused. No frame is stepped
    // afterwards, so the callback and its logs have to happen inside LaunchTest itself.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_MARKETING, 0);
    auto* test = Make<GDPRServiceSingleTest>();
    test->LaunchTest();
    EXPECT_TRUE(log.Contains("GDPR Requesting settings"));
    EXPECT_TRUE(log.Contains("GDPR settings validated"));
    EXPECT_TRUE(log.Contains("GDPR tracking"));
    EXPECT_TRUE(log.Contains("GDPR marketing"));
}

TEST_F(SingleServiceTests, AdsChecksReportAnUnavailableVideoAndShowTheInterstitialAfterThreeSeconds) {
    auto* test = Make<AdsServiceSingleTest>();
    test->UIClick_PlayRewardingVideo();
    EXPECT_TRUE(log.Contains("Video is not available at the moment"));
    test->UIClick_DisplayInterstitial();
    // 2.9 seconds and then 0.2 more put the two checks on either side of the three-second mark.
    engine::Engine::StepSeconds(2.9);
    EXPECT_FALSE(log.Contains("Timer finished"));
    engine::Engine::StepSeconds(0.2);
    EXPECT_TRUE(log.Contains("Timer finished"));
}

namespace {
// Records what the tracking checks ask of a tracker; ready only when told.
struct ReportProbe : Tracker {
    std::vector<std::string> calls;
    // Lets a test change the tracker's type midway, to compare a lookup that finds no Facebook
    // tracker with one that does.
    void BecomeFacebook() { _trackerType = ::TrackerType::FACEBOOK; }
    // Notes the call without reporting back, so the service keeps waiting until the test calls
    // SetAsInitialized.
    void Init() override { calls.push_back("Init"); }
    void Login() override { calls.push_back("Login"); }
    void TrackPurchase(const std::string& id, const engine::Decimal& amount, const std::string& currency,
                       const std::string& transaction, const std::string& description) override {
        // The quotes keep an empty product id visible in the recorded text.
        calls.push_back("Purchase '" + id + "' " + amount.ToString() + " " + currency + " " + transaction +
                        " " + description);
    }
    void TrackRated(float stars) override {
        calls.push_back("Rated " + std::to_string(static_cast<int>(stars)));
    }
    void TrackTutorialCompleted() override { calls.push_back("Tutorial"); }
    void TrackProgress(int level) override { calls.push_back("Level " + std::to_string(level)); }
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energy) override {
        // The five numbers are joined without separators: story 0 and then four ones read "01111".
        // That stays unambiguous only for single digits.
        calls.push_back("Step " + std::to_string(story) + std::to_string(season) + std::to_string(chapter) +
                        std::to_string(scene) + std::to_string(phrase) + " " + Name(energy));
    }
    using Tracker::TrackProgress;
    void TrackRewardingVideoWatched() override { calls.push_back("Video"); }
};
}  // namespace

TEST_F(SingleServiceTests, TheTrackingChecksStartTheServiceAndSendEachReportThroughIt) {
    auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<ReportProbe>();
    // The list is filled by hand before the launch, so the service has exactly one tracker to
    // start and wait for.
    service->_trackersList = {probe};
    auto* test = Make<TrackingServiceSingleTest>();
    test->_launchTest = true;
    engine::Engine::Step();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Init"}) << "the tick box starts the service";
    EXPECT_FALSE(log.Contains("OnTrackingServiceInitializedEvent"));
    // The only tracker is now ready, and the service announces itself within this call; no frame
    // is stepped before the check.
    probe->SetAsInitialized();
    EXPECT_TRUE(log.Contains("OnTrackingServiceInitializedEvent")) << log.All();

    test->UIClick_LogToFBTracker();
    EXPECT_TRUE(log.Contains("Error while trying to get a Tracker: FACEBOOK")) << "no Facebook tracker yet";
    probe->BecomeFacebook();
    // Drops the earlier "Init", so the expected list starts at "Login" and follows the order of
    // the clicks below.
    probe->calls.clear();
    test->UIClick_LogToFBTracker();
    test->UIClick_TrackPurchaseDone();
    test->UIClick_TrackRated();
    test->UIClick_TrackTutorialCompleted();
    test->UIClick_TrackProgressLevel();
    test->UIClick_TrackRewardingVideoWatched();
    test->UIClick_TrackProgressEvent();
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Login", "Purchase '' 3.493 EUR testTransactionID testDescription",
                                        "Rated 5", "Tutorial", "Level 2", "Video", "Step 01111 DAILY"}));
}

TEST_F(SpriteSheetExtractionTest, WritesEachNamedSpriteInsideTheSheetsFolder) {
    // The count is of sprites written, not of files: "a", "a" and "escape" make 3, while the
    // second "a" overwrites the first and leaves two files.
    EXPECT_EQ(ExtractSpriteSheetTest::Extract("Sheets/ui"), 3u)
        << "every named sprite, the same-named pair included";
    const fs::path folder = Extracted() / "ui";
    EXPECT_TRUE(fs::exists(folder / "a.png"));
    EXPECT_TRUE(fs::exists(folder / "escape.png")) << "the sprite name is reduced to a file name";
    // Three levels up from home/Extracted_Sprites/ui is the test's root, which is where the
    // unreduced name would have landed.
    EXPECT_FALSE(fs::exists(root.Path() / "escape.png"));
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2u) << "the nameless sprite is skipped";
    auto later = engine::Texture2D::Decode([&] {
        std::ifstream in(folder / "a.png", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_TRUE(later);
    EXPECT_EQ(later->width(), 2);
    EXPECT_EQ(later->height(), 1) << "the later of two same-named sprites";
    // This log line counts the sprites listed, the nameless one included, so it says 4 where the
    // return value is 3.
    EXPECT_TRUE(log.Contains("finished : 4"));
}

TEST_F(SpriteSheetExtractionTest, ARunReportsWhatEachSheetWroteAndWhere) {
    // A path that ends in a separator has an empty last part, so its plain parent would be
    // home/data itself and the sprites would land inside the data folder.
    engine::DataFolder::Set(root.Path() / "home/data/");  // a trailing separator still means beside it
    auto* test = Make<ExtractSpriteSheetTest>();
    test->_spritesheetNames = {"Sheets/ui", "Sheets/none"};
    // An old line shows that a run replaces the report and does not append to it.
    test->_report = {"stale"};
    test->LaunchTest();
    EXPECT_EQ(test->_report,
              (std::vector<std::string>{"extracted 3 sprites to " + (Extracted() / "ui").string(),
                                        "extracted 0 sprites to " + (Extracted() / "none").string()}));
}

TEST_F(SpriteSheetExtractionTest, EmptyMissingAndEscapingSheetNames) {
    // Each sheet name is paired with the log line it must cause. The third one resolves to home/x
    // beside the content folder, and is answered like a sheet that does not exist.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Spritesheet name error : "},
        {"Sheets/none", "Spritesheet not found : Sheets/none"},
        {"Sheets/../../home/x", "Spritesheet not found : Sheets/../../home/x"},
        {"Sheets/empty", "finished : 0"},
        {"Sheets/bare", "finished : 0"},
    };
    for (const auto& [name, line] : cases) {
        // Needed because the last two cases expect the same line; without it the second could pass
        // on the first one's log.
        log.Clear();
        ExtractSpriteSheetTest::Extract(name);
        EXPECT_TRUE(log.Contains(line)) << name << "\n" << log.All();
    }
    EXPECT_FALSE(fs::exists(root.Path() / "home/x"));
    // Nothing is left of a name made of parent steps only, and a backslash counts as a separator
    // just as a slash does.
    EXPECT_EQ(ExtractSpriteSheetTest::PlainFileName("../.."), "");
    EXPECT_EQ(ExtractSpriteSheetTest::PlainFileName("a/b\\c"), "c");
}
