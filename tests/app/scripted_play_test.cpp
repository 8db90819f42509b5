// A scripted play as a new player meets it: the answer lines of data/whole_story_answers.txt
// piped into `quendal play --unpaced` against a fresh local game server with its default options
// (no news item, unlike scripts/play's: documented_plays_test.cpp runs those plays), from an
// empty data folder. The script answers the consent popup,
// plays, continues without an account, writes the name, closes the energy-of-the-day alert
// whenever it comes on the game's clock, lets the timed choice run out with its next lines
// already waiting, enters the secret scene and reads to the end of the story; the run then ends
// with its input. Unpaced, frames follow each other at once and every reply lands in the frame
// after its request, so the play reads the same each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <span>

#include "PlayHarness.h"
#include "TempDir.h"
#include "engine/Json.h"
#include "engine/Texture2D.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using playharness::Count;
using playharness::kSource;
using playharness::PlayFixture;

std::map<std::string, int> Actions(const gameserver::GameServer& server) {
    std::map<std::string, int> actions;
    for (const auto& request : server.Requests()) ++actions[request.action];
    return actions;
}
}  // namespace

TEST(ScriptedPlay, TheAnswerFileReadsTheWholeStoryToItsEnd) {
    PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("whole_story_answers.txt");
    const std::string& out = play.out;
    gameserver::GameServer& server = play.server;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    EXPECT_NE(out.find("You earned 20 energy!"), std::string::npos) << "a new player's gift:\n" << out;
    EXPECT_NE(out.find("Too slow, Ilse."), std::string::npos) << "the timed choice ran out:\n" << out;
    EXPECT_NE(out.find("Here ends the story of Quendal's new keeper."), std::string::npos) << out;
    EXPECT_EQ(out.find("(nothing to tap)"), std::string::npos) << "every line found its screen:\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;
    // What a player reads: screens headed by their titles, no object names, no log lines.
    for (const char* heading : {"== Your privacy ==\n", "== Chapters and stories ==\n"})
        EXPECT_NE(out.find(heading), std::string::npos) << heading << "\n" << out;
    for (const char* internal :
         {"UI_", "PlayGameButton", "SideStoryTab", " closed)", " covered)", "[warning]"})
        EXPECT_EQ(out.find(internal), std::string::npos) << internal << "\n" << out;

    std::string saveId;
    std::map<std::string, int> actions = Actions(server);
    for (const auto& request : server.Requests())
        if (request.action == "connect")
            for (const auto& [name, value] : request.fields)
                if (name == "id") saveId = value;
    EXPECT_EQ(actions["config"], 1) << "one settings holder for the run";
    EXPECT_EQ(actions["chapter_end"], 1) << "the end of the story, told once";
    EXPECT_GE(actions["ts_nrj"], 1) << "the server-time poll runs while in the story";
    ASSERT_FALSE(saveId.empty()) << out;
    gameserver::SaveState save = server.Saves().Get(saveId);
    EXPECT_EQ(save.position, (gameserver::StoryPosition{3, 2, 2}));
    EXPECT_EQ(server.Saves().ChapterValues(saveId, 3), (std::vector<int>{100, 100, 100}))
        << "the end of the story completes the last chapter";
    EXPECT_EQ(save.tokens.value("firstname", ""), "Ilse");
    EXPECT_EQ(save.images, (std::set<std::string>{"gain_harbour_dawn"}));
}

namespace {
std::shared_ptr<engine::Texture2D> ReadPicture(const fs::path& path) {
    std::string bytes = testsupport::TempDir::ReadFile(path);
    return engine::Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
float Luminance(engine::Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}
}  // namespace

TEST(ScriptedPlay, SnapshotsPictureEveryScreenAsAReaderSeesIt) {
    PlayFixture play;
    gameserver::GameServer& server = play.server;
    const testsupport::TempDir& root = play.root;
    // Pictures hold input while they are drawn, so the energy gift would arrive at another line:
    // this player has had it, and the answers are those of a returning reader.
    server.AddAction("getid", [&](const gameserver::ActionRequest&) {
        std::string id = server.Saves().Issue();
        server.Saves().TakeGift(id);
        return engine::Json{{"id", id}};
    });
    ASSERT_TRUE(play.Start()) << server.Error();
    play.Play("whole_story_answers_gift_taken.txt", {"--snapshots", (root / "pictures").string()}, 150s);
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    EXPECT_NE(out.find("Here ends the story of Quendal's new keeper."), std::string::npos) << out;
    EXPECT_EQ(out.find("(nothing to tap)"), std::string::npos)
        << "waiting for pictures kept the script in step:\n"
        << out;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "pictures"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 20u);
    const std::regex pattern("([0-9]{4})-([a-z0-9_]+)\\.png");
    std::set<std::string> kinds;
    for (size_t i = 0; i < names.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(names[i], m, pattern)) << names[i];
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i + 1)) << "numbered in order: " << names[i];
        kinds.insert(m[2]);
    }
    for (const char* kind : {"dialogue", "choice", "input", "ui_unlockedimage", "ui_newchapter"})
        EXPECT_TRUE(kinds.count(kind)) << kind;

    // Every story picture shows a scene behind a dark dialogue box holding light text.
    int dialogues = 0;
    for (const std::string& name : names) {
        if (name.find("-dialogue.png") == std::string::npos) continue;
        ++dialogues;
        auto picture = ReadPicture(root / "pictures" / name);
        ASSERT_TRUE(picture) << name;
        ASSERT_EQ(picture->width(), 720);
        ASSERT_EQ(picture->height(), 1280);
        engine::Color box = picture->GetPixel(360, 60);
        EXPECT_LT(Luminance(box), 0.2f) << name;
        EXPECT_GT(box.b, box.r) << name << ": the box's navy";
        EXPECT_GT(Luminance(picture->GetPixel(360, 1100)), 0.08f) << name << ": the scene is lit, not black";
        int ink = 0;
        for (int y = 220; y < 300; ++y)
            for (int x = 70; x < 650; ++x) ink += Luminance(picture->GetPixel(x, y)) > 0.75f;
        EXPECT_GT(ink, 200) << name << ": the text's first line";
    }
    EXPECT_GT(dialogues, 10);
}

// The side menu as a player meets it: the news once, the menu with its energy and entries, the
// settings' switches, the eight languages, a share with its picture, and the menu closing itself.
TEST(ScriptedPlay, TheSideMenuOpensItsScreensSharesAndClosesItself) {
    PlayFixture play;
    play.server.SetNews(gameserver::SampleNews());
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("menu_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    EXPECT_EQ(Count(out, "== News ==\n"), 1u) << "one news item, shown once:\n" << out;
    EXPECT_NE(out.find("== ENERGY ==\n"), std::string::npos) << out;
    for (const char* entry :
         {"] Chapters (New)\n", "] Shop\n", "] Settings\n", "] Language\n", "] Share\n", "] More games\n"})
        EXPECT_NE(out.find(entry), std::string::npos) << entry << "\n" << out;
    for (const char* line :
         {"] [x] Sounds\n", "] [x] Vibrations\n", "] [x] Visual effects\n", "] Copy my save id\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    for (const char* name : {"Français", "English", "Español", "Italiano", "Deutsch", "Português", "Polski",
                             "P\u0443\u0441\u0441\u043a\u0438\u0439"})
        EXPECT_NE(out.find(std::string("] ") + name + "\n"), std::string::npos) << name << "\n" << out;
    // Said as it opens, and again as it goes.
    const size_t opened = out.find("== ENERGY ==\n");
    EXPECT_NE(out.find("(the menu closes by itself 4 s after it opens)\n", opened), std::string::npos) << out;
    EXPECT_NE(out.find("(the menu closed by itself after 4 s)\n"), std::string::npos) << out;

    const size_t share = out.find("[share] ");
    ASSERT_NE(share, std::string::npos) << out;
    const std::string line = out.substr(share, out.find('\n', share) - share);
    EXPECT_NE(line.find("?ap=quendal_sharing"), std::string::npos) << line;
    const size_t bar = line.rfind(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    auto picture = ReadPicture(line.substr(bar + 3));
    ASSERT_TRUE(picture) << line;
    EXPECT_EQ(picture->width(), 1080);
}

namespace {
// Runs one answer file against a fresh local game server, `configure` setting it up first.
struct HelpPlay : PlayFixture {
    void Run(const char* answers, std::vector<std::string> extra = {}) {
        ASSERT_TRUE(Start()) << server.Error();
        Play(answers, std::move(extra));
    }
    // Where `part` occurs at or after `from`; npos when it does not.
    size_t After(const std::string& part, size_t from) const {
        return from == std::string::npos ? from : out.find(part, from);
    }
    std::vector<std::string> Languages() const {
        std::vector<std::string> asked;
        for (const auto& request : server.Requests())
            if (request.action == "getfaq")
                for (const auto& [name, value] : request.fields)
                    if (name == "lg") asked.push_back(value);
        return asked;
    }
};

const char* const kQuestions =
    "== Help ==\n  [1] Close\n  [2] How do I get more energy?\n  [3] I lost my progress.\n"
    "  [4] How do I link Facebook?\n  [5] A purchase did not arrive.\n";
const char* const kAnswer =
    "== Answer ==\nA purchase did not arrive.\n"
    "Write to us with the time of the purchase and we will look into it.\nStill stuck? Write to us.\n"
    "  [1] Contact us\n  [2] Close\n";
}  // namespace

// The help screen as a player meets it: the menu's Help lists the server's questions, a question
// opens its answer, Contact us opens the ticket view with its escaped address, its numbered
// links and the bar's Back and Exit; the site's FAQ page, the back key one page back, a ticket
// sent, Exit; the back key closes the answer, Close the list, and the story goes on.
TEST(ScriptedPlay, HelpOpensAnAnswerThenTheTicketViewAndReturnsToTheStory) {
    HelpPlay play;
    play.Run("help_answers.txt", {"--log"});
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    EXPECT_EQ(play.Languages(), (std::vector<std::string>{"EN"})) << out;

    size_t at = play.After(kQuestions, 0);
    at = play.After(kAnswer, at);
    EXPECT_NE(at, std::string::npos) << "the answer alone is numbered:\n" << out;
    // The ticket site's address, as the log writes it; the listing shows the page, not its address.
    const size_t logged = out.find(
        "https://tickets.varnok.example/?hdktuid=quendal&country=FR&language=en&iap=false&igpid=", at);
    ASSERT_NE(logged, std::string::npos) << out;
    const std::string address = out.substr(logged, out.find('\n', logged) - logged);
    for (const char* part :
         {"&device=android%20version%3A", "&misc=Facebook%20ID%3A%3BBundle%3A", "&exitbtn=false"})
        EXPECT_NE(address.find(part), std::string::npos) << part << "\n" << address;
    EXPECT_EQ(address.find(' '), std::string::npos) << "escaped:\n" << address;
    at = play.After(
        "== Customer support: new ticket ==\nTell us what happened and we will answer by e-mail.\n"
        "  [1] Send the ticket\n  [2] Send an empty ticket\n  [3] Frequently asked questions\n",
        at);
    EXPECT_NE(at, std::string::npos) << out;
    at = play.After("  [6] Back\n  [7] Exit\n", at);
    at = play.After("== Frequently asked questions ==\nEnergy refills by itself over time", at);
    at = play.After("== Customer support: new ticket ==\n", at);
    EXPECT_NE(at, std::string::npos) << "the back key walked one page back:\n" << out;
    at = play.After("[log] HDKTManager: ticket created: Your%20ticket%20was%20sent\n", at);
    EXPECT_NE(at, std::string::npos) << out;
    // Back from under the ticket view as it was, the answer is recalled by its title and buttons.
    at = play.After("== Answer ==\n  [1] Contact us\n  [2] Close\n", at);
    EXPECT_NE(at, std::string::npos) << "Exit leaves the answer open:\n" << out;
    at = play.After("== Help ==\n  [1] Close\n  [2] How do I get more energy?\n", at);
    EXPECT_NE(at, std::string::npos) << "the back key closed the answer only:\n" << out;
    at = play.After("  [1] Menu\n", at);
    at = play.After("(Type your answer in the box, then confirm: ", at);
    EXPECT_NE(at, std::string::npos) << "back in the story, at the name:\n" << out;
    EXPECT_EQ(out.find("(nothing to tap)"), std::string::npos) << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;
    for (const char* shown : {"Address: ", "(ticket://", "(exit://)", "(https://"})
        EXPECT_EQ(out.find(shown), std::string::npos) << shown << " in:\n" << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

// With the server's support mode at "mail", Contact us opens the mail composer: the terminal shows
// the mailto address the device opens, and no web view opens.
TEST(ScriptedPlay, HelpInTheMailModeShowsTheMailtoLine) {
    HelpPlay play;
    play.server.SetConfigValue("hdkt", "mail");
    play.Run("help_mail_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    size_t at = play.After(kAnswer, play.After(kQuestions, 0));
    at = play.After("[open] mailto:support@quendal.example?subject=", at);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    for (const char* part : {"&body=%0a%0a%0a-----%0aId%20:%20", "%0aLang%20:%20EN%0a"})
        EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
    EXPECT_EQ(out.find("== Customer support: new ticket =="), std::string::npos) << out;
    at = play.After(kQuestions, at);
    at = play.After("(Type your answer in the box, then confirm: ", play.After("  [1] Menu\n", at));
    EXPECT_NE(at, std::string::npos) << "back in the story:\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;
}

// Written into a pipe, the address the device opens reaches the reader at once, while the
// input is still open and no further line typed.
TEST(ScriptedPlay, AnOpenedAddressIsFlushedIntoAPipeAtOnce) {
    PlayFixture play;
    play.server.SetConfigValue("hdkt", "mail");
    ASSERT_TRUE(play.Start()) << play.server.Error();
    std::vector<std::string> args = playharness::PlayArgs(play.root / "content", play.root / "data");
    args.push_back("--unpaced");
    playharness::LiveGame game;
    ASSERT_TRUE(game.Start(args));
    // Up to the press of Contact us; the input stays open.
    for (const char* line : {"4", "", "1", "", "", "1", "8", "5", "1"}) game.Send(line);
    const bool opened = game.WaitFor("[open] mailto:", 60s);
    game.Finish();  // the end of input ends the run
    play.server.Stop();
    EXPECT_TRUE(opened) << "the address waited in the output buffer:\n" << game.Output();
}

// The shop's free video: the button, the video on the ad network's screen, the reward alert,
// then the countdown to the next one; the claim reaches the server once.
TEST(ScriptedPlay, TheShopsFreeVideoPlaysRewardsOnceAndCountsDown) {
    PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("shop_video_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    const size_t widget = out.find("== A free video is ready: watch it for energy! ==\n");
    ASSERT_NE(widget, std::string::npos) << out;
    const size_t started = out.find("[ad] rewarded video started\n", widget);
    const size_t granted = out.find("[ad] rewarded video watched, reward granted\n", started);
    const size_t alert = out.find("You earned 20 energy!\n", granted);
    ASSERT_NE(started, std::string::npos) << out;
    ASSERT_NE(granted, std::string::npos) << out;
    ASSERT_NE(alert, std::string::npos) << "the reward alert comes after the video:\n" << out;
    EXPECT_NE(out.find("\n03:59:59\n", alert), std::string::npos) << "the countdown to the next video:\n"
                                                                  << out;
    EXPECT_EQ(out.find("(button "), std::string::npos) << "every press found its button live:\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;

    auto actions = Actions(play.server);
    EXPECT_EQ(actions["videoEveryXHours"], 1) << "one claim for one video";
    EXPECT_GE(actions["videoEveryXHoursGet"], 1);
}

// The interstitial comes at the step that reaches the count, mid-story, and the story goes on.
TEST(ScriptedPlay, TheInterstitialShowsAtItsStepCountDuringTheStory) {
    PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    // A reader one counted step short of the interstitial.
    std::ofstream(play.root / "data/prefs.json") << R"({"format":1,"ints":{"NextCountForInterstitial":199}})";
    play.Play("whole_story_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    EXPECT_EQ(Count(out, "[ad] interstitial shown\n"), 1u) << out;
    EXPECT_EQ(Count(out, "[ad] interstitial closed\n"), 1u) << out;
    const size_t shown = out.find("[ad] interstitial shown\n");
    EXPECT_GT(shown, out.find("== Season 1 Chapter 1 ==")) << "chapter 1 steps are not counted:\n" << out;
    EXPECT_NE(out.find("Here ends the story of Quendal's new keeper.", shown), std::string::npos) << out;
}

// The menu's card game: start, numbered cards, a first pick that wins, the prize taken, the
// video offer accepted, and the doubled prize saved on the server.
TEST(ScriptedPlay, TheMenusCardGamePlaysToADoubledPrize) {
    PlayFixture play;
    play.server.SetConfigValue("minigame", "true");
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("minigame_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    const size_t game = out.find("== The card game ==\n");
    ASSERT_NE(game, std::string::npos) << out;
    const size_t pick = out.find("Pick a card!\n", game);
    ASSERT_NE(pick, std::string::npos) << out;
    for (int card = 1; card <= 5; ++card)
        EXPECT_NE(out.find("] " + std::to_string(card) + "\n", pick), std::string::npos) << card << "\n"
                                                                                         << out;
    const size_t offer = out.find("Watch a video to double your prize?\n", pick);
    const size_t video = out.find("[ad] rewarded video watched, reward granted\n", offer);
    ASSERT_NE(offer, std::string::npos) << out;
    ASSERT_NE(video, std::string::npos) << out;
    EXPECT_NE(out.find("You won 40 energy!\n", video), std::string::npos) << out;
    for (const char* internal : {"ButtonStart", "ButtonClose", "MINIGAME_"})
        EXPECT_EQ(out.find(internal), std::string::npos) << internal << "\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;

    auto actions = Actions(play.server);
    EXPECT_EQ(actions["checkMiniGame"], 1);
    EXPECT_EQ(actions["saveMiniGame"], 1);
    std::string saveId;
    for (const auto& request : play.server.Requests())
        if (request.action == "saveMiniGame")
            for (const auto& [name, value] : request.fields)
                if (name == "id") saveId = value;
    EXPECT_EQ(play.server.Ads().MiniGamePrize(saveId), 40) << "the first pick's 20, doubled";
}

// A save holding the largest figures the server sends: the header counts up to them and comes
// to rest, so it is listed with its Shop, which opens, and the game rests meanwhile instead of
// polling the server frame after frame.
TEST(ScriptedPlay, TheLargestEnergyFiguresComeToRestWithTheShopInReach) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    PlayFixture play;
    play.server.AddAction("getid", [&play](const gameserver::ActionRequest&) {
        std::string id = play.server.Saves().Issue();
        play.server.Saves().TakeGift(id);
        play.server.Saves().SetEnergy(id, kLargest, kLargest);
        return engine::Json{{"id", id}};
    });
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("large_energy_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    // The story's steps have spent a few of it.
    const size_t listed = out.find("Energy: 214748364");
    ASSERT_NE(listed, std::string::npos) << "the header comes to rest:\n" << out;
    std::string bonus = "+";  // appended: GCC 12 at -O2 warns falsely on a literal plus a temporary
    bonus += std::to_string(kLargest) + "  [s] Shop";
    EXPECT_NE(out.find(bonus, listed), std::string::npos) << out;
    EXPECT_NE(out.find("== Shop ==\n", listed), std::string::npos) << "its Shop opens:\n" << out;
    // Thirty seconds of the story's clock poll the server's time three times, not every frame.
    EXPECT_LE(Actions(play.server)["ts_nrj"], 8);
}

// Leaving the shop with no energy of either kind shows the promoted game's picture.
TEST(ScriptedPlay, LeavingTheShopWithNoEnergyShowsThePromotedPicture) {
    PlayFixture play;
    play.server.AddAction("getid", [&play](const gameserver::ActionRequest&) {
        std::string id = play.server.Saves().Issue();
        play.server.Saves().TakeGift(id);
        play.server.Saves().SetEnergy(id, 0, 0);
        return engine::Json{{"id", id}};
    });
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Play("promo_answers.txt");
    const std::string& out = play.out;
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*play.exit, 0) << out;
    const size_t shop = out.find("== Shop ==\n");
    ASSERT_NE(shop, std::string::npos) << "a step at no energy opens the shop:\n" << out;
    const size_t promo = out.find("== More games ==\n", shop);
    ASSERT_NE(promo, std::string::npos) << out;
    EXPECT_EQ(out.find("Cross promotion"), std::string::npos) << "the picture came and was shown:\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << "its close button closed it:\n" << out;
    EXPECT_EQ(Actions(play.server)["viralpopup"], 1);
}
