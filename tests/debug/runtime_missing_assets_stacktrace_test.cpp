// The missing-asset recorder: reports, text forms, suggestions and the dated log file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "GameTest.h"
#include "TempDir.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "framework/MissingAssetReporter.h"
#include "story/Progression.h"

namespace {

// Points the data folder at a temporary directory, so that log files written by the recorder stay
// within one test and are removed from the way of the next.
class RecorderTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::Set(data.Path());
    }
    // Works out today's path in local time, as the recorder's file is dated. The tm fields count
    // years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and is passed on as
    // 2024 and 3.
    std::filesystem::path LogPath() const {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return data.Path() / "KorvLogs" / "MissingAssets" /
               RuntimeMissingAssetsStacktrace::LogFileName(local.tm_year + 1900, local.tm_mon + 1,
                                                           local.tm_mday);
    }
    testsupport::TempDir data;
};

using RuntimeMissingAssetsStacktrace_ = RecorderTest;
using MissingAsset_ = RecorderTest;

}  // namespace

TEST_F(RuntimeMissingAssetsStacktrace_, RepeatsMakeEntriesAtThePositionWithABadgeAndAnEventEach) {
    // The first three numbers become the position in an entry's text, 12_3_45; the fourth does not
    // appear there.
    Progression::Instance()->SetCurrentProgressionValues({12, 3, 45, 0});
    RuntimeMissingAssetsStacktrace* recorder = RuntimeMissingAssetsStacktrace::Instance();
    EXPECT_EQ(recorder->gameObject()->name(), "RuntimeMissingAssetsStacktrace");
    // Before the first report there is no list at all, which differs from the empty list that
    // ClearList() leaves behind further down.
    EXPECT_FALSE(recorder->MissingAssets());
    int events = 0;
    recorder->OnNewMissingAssetAddedEvent += engine::Delegate<void()>([&] { ++events; });

    RuntimeMissingAssetsStacktrace::AddMissingAsset("rain", MissingAssetType::SOUND);
    MissingAssetReporter::Report("rain", MissingAssetType::SOUND);  // as the stage and the story report
    const auto& list = *recorder->MissingAssets();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ToString(), "[SOUND] 12_3_45 : rain ");
    EXPECT_EQ(list[1].ToString(), list[0].ToString()) << "never merged";
    // Two reports of the same name give two entries with a count of 1 each, not one entry with a
    // count of 2.
    EXPECT_EQ(list[1].missingCount, 1);
    EXPECT_EQ(recorder->GetNotificationsHandler().GetNotificationsCount(), 2);
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(log.Contains("MissingAsset: Creating Missing Asset: [SOUND] 12_3_45 : rain "));

    recorder->ClearList();
    EXPECT_TRUE(recorder->MissingAssets()->empty());
    EXPECT_EQ(recorder->GetNotificationsHandler().GetNotificationsCount(), 2) << "badges stay";
    // Clearing the list raises the same event as an addition, so the total goes from 2 to 3; a
    // listener must not take the event to mean that an entry exists.
    EXPECT_EQ(events, 3);
    recorder->ClearNotifications();
    EXPECT_EQ(recorder->GetNotificationsHandler().GetNotificationsCount(), 0);

    // The recorder belongs to its scene: the next one starts afresh.
    engine::Object::Destroy(recorder->gameObject());
    // The step lets the destruction finish before Instance() is asked again, which then gives a
    // recorder without a list.
    engine::Engine::Step();
    EXPECT_FALSE(RuntimeMissingAssetsStacktrace::Instance()->MissingAssets());
}

TEST_F(MissingAsset_, TextFormsCarryTheCountFromTwoAndTheSuggestionsWithCommas) {
    MissingAsset asset("rain", 12, 3, 45, MissingAssetType::SOUND);
    asset.SetMissingAgain();
    asset.SetMissingAgain();
    // The count starts at 1, so two repeats make 3. The plain form already ends in a space, which
    // is why two spaces stand before the bracket.
    EXPECT_EQ(asset.ToString(), "[SOUND] 12_3_45 : rain  (3)");
    EXPECT_EQ(asset.ToStringSuggestions(), "");
    *asset.suggestions = {"a", "b"};
    // A space follows each suggestion and a comma with a space separates them, hence the space
    // left at the end.
    EXPECT_EQ(asset.ToStringSuggestions(), "a , b ");
    MissingAsset copy = asset;
    copy.suggestions->push_back("c");
    // The push through the copy takes the original from two suggestions to three: copying an entry
    // does not give it a list of its own.
    EXPECT_EQ(asset.suggestions->size(), 3u) << "copies share their suggestions";
}

TEST_F(MissingAsset_, SuggestionsNeedEveryPartOfASplitNameAndOnlyTheirOwnList) {
    // There is deliberately no FOREGROUND list, so the last case below finds nothing although
    // park_day stands under BACKGROUND.
    const std::map<std::string, std::vector<std::string>> resources = {
        {"BACKGROUND", {"park_day", "park_night", "beach_day"}},
        {"SOUND", {"rain_loop", "heavy_rain", "wind"}},
    };
    struct Case {
        const char* name;
        MissingAssetType type;
        std::vector<std::string> suggestions;
    } cases[] = {
        {"BG/park_day", MissingAssetType::BACKGROUND, {"park_day"}},
        {"rain", MissingAssetType::SOUND, {"rain_loop", "heavy_rain"}},
        {"heavy wind", MissingAssetType::SOUND, {}},
        {"Sounds/a/rain", MissingAssetType::SOUND, {}},  // the key is "a/rain"
        {"park__day", MissingAssetType::BACKGROUND, {"park_day"}},
        {"FG/park_day", MissingAssetType::FOREGROUND, {}},
    };
    // The search drops the name up to its first slash and splits the rest at underscores; a
    // resource has to contain all the parts. "BG/park_day" gives park and day, so park_night and
    // beach_day each fail on one part. The empty part in "park__day" rules nothing out.
    for (const auto& c : cases) {
        MissingAsset asset(c.name, 0, 0, 0, c.type);
        asset.SearchForSuggestions(&resources);
        EXPECT_EQ(*asset.suggestions, c.suggestions) << c.name;
        EXPECT_EQ(asset.HasSuggestions(), !c.suggestions.empty()) << c.name;
        // The prefix is dropped for the search alone; the entry keeps the name as it was reported.
        EXPECT_EQ(asset.assetName, c.name);
    }
    EXPECT_TRUE(log.Contains("Resource list can not be found"));
    MissingAsset asset("x", 0, 0, 0, MissingAssetType::SOUND);
    // A null dictionary is accepted and ends in a log message, not a crash.
    asset.SearchForSuggestions(nullptr);
    EXPECT_TRUE(log.Contains("The dictionary is null"));
}

TEST_F(RuntimeMissingAssetsStacktrace_, ResourceListsComeFromTheContentFolders) {
    RuntimeMissingAssetsStacktrace* recorder = RuntimeMissingAssetsStacktrace::Instance();
    const auto* backgrounds = recorder->GetResourceListByType(MissingAssetType::TEXTURE);
    ASSERT_NE(backgrounds, nullptr);
    EXPECT_NE(std::find(backgrounds->begin(), backgrounds->end(), "harbour"), backgrounds->end());
    // Compares pointers: foregrounds and textures share one list object, while a type without a
    // list gives null.
    EXPECT_EQ(recorder->GetResourceListByType(MissingAssetType::FOREGROUND), backgrounds);
    EXPECT_EQ(recorder->GetResourceListByType(MissingAssetType::SPEAKING_CHARACTER), nullptr);
    RuntimeMissingAssetsStacktrace::AddMissingAsset("BG/harbour_night", MissingAssetType::BACKGROUND);
    RuntimeMissingAssetsStacktrace::AddMissingAsset("maren", MissingAssetType::CHARACTER);
    recorder->SearchAllSuggestions();
    // Index 1 is the character, the second entry added; its suggestion comes from the characters'
    // list and not from the backgrounds.
    EXPECT_EQ((*recorder->MissingAssets())[1].ToStringSuggestions(), "maren ");
}

TEST_F(RuntimeMissingAssetsStacktrace_, TheLogFileIsWrittenOnlyInTestBuildsAndMergedOnASecondQuit) {
    // A quit reaches the recorder once per run: later runs' quits are called on it directly.
    RuntimeMissingAssetsStacktrace* recorder = RuntimeMissingAssetsStacktrace::Instance();
    settings->testBuild = true;
    recorder->OnApplicationQuit();
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << "nothing to write";

    settings->testBuild = false;
    // Picks characters that JSON treats differently: a two-byte letter, quotes, a backslash, a tab
    // and a four-byte emoji.
    RuntimeMissingAssetsStacktrace::AddMissingAsset("BG/caf\xc3\xa9 \"x\"\\\t\xf0\x9f\x98\x80",
                                                    MissingAssetType::BACKGROUND);
    recorder->OnApplicationQuit();
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << "not a test build";

    settings->testBuild = true;
    engine::Application::Quit();
    // The file is plain ASCII. The emoji U+1F600 lies above U+FFFF and needs a surrogate pair:
    // less 0x10000 it is 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give
    // de00.
    const std::string first = R"(["[BACKGROUND] 0_0_0 : BG/caf\u00e9 \"x\"\\\t\ud83d\ude00 "])";
    EXPECT_EQ(testsupport::TempDir::ReadFile(LogPath()), first);
    // Personal as the data folder: its folders and the file the owner's alone.
    auto mode = [](const std::filesystem::path& path) {
        // The mask keeps the nine read, write and execute bits, so a set-group-id bit on a folder
        // does not upset the comparison.
        return static_cast<unsigned>(std::filesystem::status(path).permissions() &
                                     std::filesystem::perms::all);
    };
    EXPECT_EQ(mode(LogPath()), 0600u);
    EXPECT_EQ(mode(LogPath().parent_path()), 0700u);
    EXPECT_EQ(mode(LogPath().parent_path().parent_path()), 0700u);
    EXPECT_TRUE(
        log.Contains("RuntimeMissingAssetsStacktrace: Writing Missing Asset file to: " + LogPath().string()));

    // Without this the entry already on disk would be written a second time by the next quit.
    recorder->ClearList();
    RuntimeMissingAssetsStacktrace::AddMissingAsset("rain", MissingAssetType::SOUND);
    recorder->OnApplicationQuit();
    const std::string merged = testsupport::TempDir::ReadFile(LogPath());
    // The expected text is the first array without its closing bracket, followed by a comma, the
    // new entry and a new bracket.
    EXPECT_EQ(merged, first.substr(0, first.size() - 1) + R"(,"[SOUND] 0_0_0 : rain "])")
        << "still one array";
}

TEST_F(RuntimeMissingAssetsStacktrace_, AnUnreadableLogIsKeptAsideAndAFailureLogsOnce) {
    settings->testBuild = true;
    RuntimeMissingAssetsStacktrace::AddMissingAsset("rain", MissingAssetType::SOUND);
    const std::filesystem::path path = LogPath();
    std::filesystem::create_directories(path.parent_path());
    // Write() is given a path within the temporary directory, so the absolute log path is made
    // relative to it first.
    data.Write(std::filesystem::relative(path, data.Path()).string(), "not json");
    engine::Application::Quit();
    // The new file starts a fresh array with this run's entry and takes nothing over from the
    // unreadable text.
    EXPECT_EQ(testsupport::TempDir::ReadFile(path), R"(["[SOUND] 0_0_0 : rain "])");
    int kept = 0;
    // Looks for the old content in whichever file holds it, so the test does not depend on the
    // name chosen for the kept copy.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (testsupport::TempDir::ReadFile(entry.path()) == "not json") ++kept;
    EXPECT_EQ(kept, 1);

    // A folder that cannot be made: one error, no throw.
    RuntimeMissingAssetsStacktrace* recorder = RuntimeMissingAssetsStacktrace::Instance();
    // A regular file stands where a parent folder would be needed, so creating "sub" beneath it
    // has to fail.
    const std::filesystem::path blocker = data / "blocker";
    data.Write("blocker", "a file");
    EXPECT_FALSE(recorder->WriteLogFile((blocker / "sub").string(), "x.json"));
    EXPECT_TRUE(log.Contains("Could not create the folder for"));
}
