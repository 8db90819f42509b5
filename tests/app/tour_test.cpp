// The tour: the real game over loopback, played as a player would, through every screen and popup
// it has. Each stop of the table presses a button found by its caption in what the terminal
// shows (or sends a line), waits for the text the screen shows, and checks what the action did
// where the text alone does not show it: on the game server, in the stored settings, or in the
// next screen's text. A few runs cover what one cannot (a server under maintenance, a test
// build); each plays the stops of the table that name it, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "TempDir.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What one run of the tour has at hand for its checks.
struct Tour {
    explicit Tour(gameserver::GameServer::Options options = {}) : play(std::move(options)) {}
    // On a server whose content `edit` changes (a story of the run's own).
    Tour(gameserver::GameServer::Options options, const std::function<void(const fs::path&)>& edit)
        : play(std::move(options), edit) {}

    playharness::PlayFixture play;
    playharness::LiveGame game;
    std::vector<std::function<void(Tour&)>> later;  // checks made once the run has ended

    // The save the game connected with; empty before its first connect.
    std::string SaveId() const { return play.ConnectedSaveId(); }
    // The energy (regular and bonus) the server holds for the save.
    int ServerEnergy() {
        const gameserver::SaveState save = play.server.Saves().Get(SaveId());
        return save.energy + save.bonus;
    }
    // How often the game asked the server for `action`.
    int Asked(const std::string& action) const { return play.Asked(action); }
    // A stored setting of the game's data folder; -1 or empty when none is stored.
    int StoredInt(const std::string& key) const {
        const engine::Json value = Stored("ints", key);
        return value.is_number() ? value.get<int>() : -1;
    }
    std::string StoredString(const std::string& key) const {
        const engine::Json value = Stored("strings", key);
        return value.is_string() ? value.get<std::string>() : "";
    }
    // The pictures of a --snapshots run in order, by name ("0007-ui_confirm.png").
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(play.root / "pictures"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    engine::Json Stored(const char* kind, const std::string& key) const {
        auto prefs = engine::ParseJson(play.root.Read("data/prefs.json"));
        if (!prefs || !prefs->is_object() || !prefs->contains(kind)) return nullptr;
        const engine::Json& values = (*prefs)[kind];
        return values.contains(key) ? values[key] : engine::Json();
    }
};

// Each run plays the stops that name it.
enum class Run { NewPlayer, Maintenance, TestBuild, LongStory, Pictured };

struct Stop {
    enum class Act {
        Wait,    // nothing sent: the game shows the screen by itself
        Press,   // press the button captioned `what`, listed after what the previous stop saw
        Again,   // the same on a screen listed before, uncovered again (a screen is listed anew
                 // only when it changes, not when a cover over it closes)
        Latest,  // the same as last listed once the game rests: the autobot lists its bar anew as
                 // it plays
        Send,    // send the line `what`
        // Open the side menu and press its entry captioned `what`, by its number in the menu's
        // listing.
        MenuEntry,
    };
    Run run;
    const char* screen;  // what the stop tours
    Act act;
    const char* what;                             // the caption pressed or the line sent
    const char* expected;                         // what the game shows then; null: nothing new to see
    std::function<void(Tour&)> effect = nullptr;  // the action's effect beyond the text shown
};
using Act = Stop::Act;
constexpr Run kNew = Run::NewPlayer;
constexpr Run kClosed = Run::Maintenance;
constexpr Run kTest = Run::TestBuild;
constexpr Run kLong = Run::LongStory;
constexpr Run kPictured = Run::Pictured;

// The long story: the sample story from its secret-scene offer on, with a tail of plain lines
// ("Wave 1.") after its last one, so that the rating prompt, offered on the 100th step
// after a secret scene is entered, comes inside it: on wave 92, the 8 steps before the tail
// being the secret scene's 3, the next chapter's 4 and the last scene's first.
constexpr int kWaves = 110;
constexpr int kWaveOfTheRating = 92;
std::string Wave(int n) {
    return "Wave " + std::to_string(n) + ".";
}
void WriteLongStory(const fs::path& content) {
    const fs::path file = content / "server" / "story.json";
    auto story = engine::ParseJson(testsupport::TempDir::ReadFile(file));
    ASSERT_TRUE(story && story->is_object() && story->contains("rows"));
    (*story)["start"] = {{"chapitre", 2}, {"scene", 2}, {"phrase", 1}};
    engine::Json& rows = (*story)["rows"];
    for (engine::Json& row : rows)
        if (row.value("chapitre", 0) == 3 && row.value("scene", 0) == 2 && row.value("phrase", 0) == 2)
            row["next"] = "3";
    for (int wave = 1; wave <= kWaves; ++wave)
        rows.push_back({{"chapitre", 3},
                        {"scene", 2},
                        {"phrase", wave + 2},
                        {"bg1img", "harbour"},
                        {"type", ""},
                        {"pnj", ""},
                        {"next", wave < kWaves ? std::to_string(wave + 3) : "-5"},
                        {"text", Wave(wave)}});
    std::ofstream(file, std::ios::binary) << engine::DumpJson(*story);
}

// The packaged settings' value of `key`.
std::string PackagedSetting(const char* key) {
    auto settings = engine::ParseJson(
        testsupport::TempDir::ReadFile(playharness::kSource / "content/ConfigSettings.json"));
    return settings && settings->is_object() ? settings->value(key, std::string()) : std::string();
}

const std::vector<Stop>& Stops() {
    static const std::vector<Stop> stops = {
        // clang-format off
        // The first start: the consent popup, its information, a choice, the home screen.
        {kNew, "consent popup", Act::Wait, nullptr, "== Your privacy ==\n"},
        {kNew, "consent information", Act::Press, "More information", "Game statistics tell us"},
        {kNew, "consent information closed", Act::Press, "OK", nullptr},
        {kNew, "consent choice", Act::Again, "[x] Personalised offers", "] [ ] Personalised offers\n"},
        {kNew, "home and its maintenance banner", Act::Again, "Confirm", "A maintenance of the game is planned on ",
         [](Tour& t) {
             // Stored settings are written out later in the run.
             t.later.emplace_back([](Tour& end) {
                 EXPECT_EQ(end.StoredInt("GDPR:marketing"), 0) << "the offers refused at the first start";
             });
         }},
        {kNew, "profile badge: settings", Act::Again, "Profile", "== Settings ==\n"},
        {kNew, "profile badge: the account tab's page", Act::Wait, nullptr, "Your save is kept on the game server."},
        {kNew, "settings closed by the back key", Act::Send, "b", "] Play\n"},
        {kNew, "home language picker", Act::Again, "English", "] Pусский\n"},

        {kNew, "home in French", Act::Again, "Français", "] Jouer\n"},
        {kNew, "home language picker, in French", Act::Again, "Français", "] Pусский\n"},

        {kNew, "home in English again", Act::Again, "English", "] Play\n"},
        {kNew, "jukebox", Act::Again, "Next", "[Playing: "},
        {kNew, "first-launch question", Act::Again, "Play", "Connect your account to save your progress"},
        {kNew, "news popup", Act::Press, "Continue", "== News ==\nNew this week\n"},
        {kNew, "news closed", Act::Press, "Close", nullptr,
         [](Tour& t) { EXPECT_GE(t.Asked("connect"), 1); }},
        {kNew, "energy gift", Act::Wait, nullptr, "You earned 20 energy!\n"},
        {kNew, "energy gift taken", Act::Press, "OK", nullptr,
         [](Tour& t) { EXPECT_EQ(t.ServerEnergy(), 20) << "the gift on the server"; }},
        {kNew, "story: dialogue", Act::Wait, nullptr, "the night ferry noses into Quendal."},

        // The side menu and every entry; left open, it closes itself.
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "side menu closing itself", Act::Wait, nullptr, "(the menu closed by itself after 4 s)\n"},
        {kNew, "chapters", Act::MenuEntry, "Chapters", "== Chapters and stories ==\n"},
        {kNew, "chapters: a pin on its tab's line", Act::Wait, nullptr, "] SIDE STORIES  (New)\n"},
        {kNew, "chapters: season 2", Act::Again, "SEASON 2", "Locked"},
        {kNew, "chapters: side stories", Act::Again, "SIDE STORIES", "] The Winter Ball  "},
        {kNew, "chapters: event stories", Act::Again, "EVENT STORIES", "] The Midsummer Regatta  "},
        {kNew, "chapters: season 1", Act::Again, "SEASON 1", "Tutorial  "},
        {kNew, "chapters closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "shop", Act::MenuEntry, "Shop", "== Shop ==\n"},
        {kNew, "shop: the smallest pack, on its row", Act::Wait, nullptr, "\n  +100  +0%  0.99 €  "},
        {kNew, "shop: a purchase", Act::Press, "Buy", "== Energy bought ==\n"},
        {kNew, "shop: the purchase counted", Act::Press, "OK", "\n+100\n",
         [](Tour& t) { EXPECT_EQ(t.ServerEnergy(), 120) << "the pack's 100 on the server, with the gift"; }},
        {kNew, "shop: free video offer", Act::Again, "Yes", "Watch a video to earn 20 energy?\n"},
        {kNew, "shop: free video", Act::Press, "Yes", "[ad] rewarded video watched, reward granted\n",
         [](Tour& t) {
             const std::string out = t.game.Output().substr(0, t.game.Position());
             const std::string video = out.substr(out.rfind("[ad] rewarded video started\n"));
             // The bonus counter runs up to the pack's 100 under the video: the shop is listed
             // at rest only, never at a count on the way.
             const std::regex bonus("== Shop ==\n[^\n]*\n(\\+[0-9]+)\n");
             for (auto it = std::sregex_iterator(video.begin(), video.end(), bonus); it != std::sregex_iterator(); ++it)
                 EXPECT_TRUE((*it)[1] == "+0" || (*it)[1] == "+100") << (*it)[1] << " in:\n" << video;
         }},
        {kNew, "shop: video reward", Act::Wait, nullptr, "You earned 20 energy!\n"},
        {kNew, "shop: countdown to the next video", Act::Press, "OK", "\n03:59:",
         [](Tour& t) {
             EXPECT_EQ(t.Asked("videoEveryXHours"), 1);
             EXPECT_EQ(t.ServerEnergy(), 140);
         }},
        {kNew, "shop closed", Act::Again, "Close", "] Menu\n"},
        // The header's Shop has one key for the whole play, whatever the screens number.
        {kNew, "shop by the header's key", Act::Send, "s", "== Shop ==\n"},
        {kNew, "shop closed again", Act::Press, "Close", "] Menu\n"},
        {kNew, "early-bird offer", Act::Again, "Early-bird offer", "A big energy pack, for a limited time only.\n"},
        {kNew, "early-bird offer closed", Act::Press, "Close", "] Menu\n"},
        {kNew, "card game", Act::MenuEntry, "Card game", "== The card game ==\n"},
        {kNew, "card game: cards dealt", Act::Press, "Start", "Pick a card!\n"},
        {kNew, "card game: a pick", Act::Again, "2", "20 energy is yours! Take it now, or play on to win more: a bad card loses it.\n"},
        {kNew, "card game: the prize taken", Act::Press, "Take it", "Watch a video to double your prize?\n"},
        {kNew, "card game: the video", Act::Press, "Yes", "[ad] rewarded video watched, reward granted\n"},
        {kNew, "card game: the doubled prize", Act::Wait, nullptr, "You won 40 energy!\n",
         [](Tour& t) {
             EXPECT_EQ(t.Asked("saveMiniGame"), 1);
             EXPECT_EQ(t.play.server.Ads().MiniGamePrize(t.SaveId()), 40);
         }},
        {kNew, "card game closed", Act::Press, "OK", nullptr},
        {kNew, "settings", Act::MenuEntry, "Settings", "== Settings ==\n"},
        {kNew, "settings: a switch", Act::Press, "[x] Sounds", "] [ ] Sounds\n"},
        {kNew, "settings: account tab", Act::Again, "PROFILE", "Your save is kept on the game server.\n"},
        {kNew, "settings: privacy tab", Act::Again, "PRIVACY", "Your data stays with the game and its server.\n"},
        {kNew, "settings: the consent popup", Act::Press, "Your privacy", "== Your privacy ==\n"},
        {kNew, "settings: a new consent choice", Act::Press, "[x] Game statistics", "] [ ] Game statistics\n"},
        {kNew, "settings: the choice confirmed", Act::Again, "Confirm", nullptr,
         [](Tour& t) {
             t.later.emplace_back([](Tour& end) {
                 EXPECT_EQ(end.StoredInt("GDPR:tracking"), 0) << "the statistics refused in the settings";
             });
         }},
        {kNew, "settings closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "language", Act::MenuEntry, "Language", "== Language ==\n"},
        {kNew, "the story in French", Act::Again, "Français", "Énergie"},
        {kNew, "side menu in French", Act::Press, "Menu", "== ÉNERGIE ==\n"},
        {kNew, "side menu closing itself", Act::Wait, nullptr, "(the menu closed by itself after 4 s)\n"},
        {kNew, "language, in French", Act::MenuEntry, "Langue", "== Langue ==\n"},
        {kNew, "the story in English again", Act::Again, "English", "Energy: "},
        {kNew, "the story reloaded", Act::Wait, nullptr, "the night ferry noses into Quendal."},
        {kNew, "share", Act::MenuEntry, "Share", "[share] ",
         [](Tour& t) {
             ASSERT_TRUE(t.game.WaitFor(" | "));
             const std::string rest = t.game.Unread();
             const fs::path picture = rest.substr(0, rest.find('\n'));
             EXPECT_TRUE(fs::is_regular_file(picture)) << picture;
         }},
        // Sharing leaves the menu open, until it closes itself.
        {kNew, "side menu closing itself", Act::Wait, nullptr, "(the menu closed by itself after 4 s)\n"},
        {kNew, "help", Act::MenuEntry, "Help", "== Help ==\n"},
        {kNew, "help: a question", Act::Press, "A purchase did not arrive.", "== Answer ==\n"},
        {kNew, "help: the contact form", Act::Press, "Contact us", "== Customer support: new ticket ==\n"},
        {kNew, "help: the ticket sent", Act::Press, "Send the ticket", nullptr},
        {kNew, "help: the contact form left", Act::Press, "Exit", "== Answer ==\n"},
        {kNew, "help: the answer closed", Act::Again, "Close", "== Help ==\n"},
        {kNew, "help closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "more games", Act::MenuEntry, "More games", "See our other games on the store?\n"},
        {kNew, "more games: the store", Act::Press, "Yes", "[open] "},
        // The story read on: a speaker's line, the name asked and written, a thought, a choice.
        {kNew, "story: a speaker's line", Act::Send, "", "Maren: You there, off the ferry."},
        {kNew, "story: the name asked", Act::Send, "", "(Type your answer in the box, then confirm: "},
        {kNew, "story: the name written", Act::Send, "Ilse", "Ilse: I'm Ilse."},
        {kNew, "story: a thought", Act::Send, "", "\"Nobody warned me the island would be this quiet.\""},
        {kNew, "story: a choice", Act::Send, "", "] Follow Maren to the harbour office.\n"},
        {kNew, "story: the choice taken", Act::Again, "Follow Maren to the harbour office.", "Maren: Good choice.",
         [](Tour& t) {
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).tokens.value("firstname", ""), "Ilse");
         }},
        {kNew, "story: an image gained", Act::Send, "", "== New image unlocked! ==\n"},
        {kNew, "story: the image card closed", Act::Press, "Close", nullptr,
         [](Tour& t) {
             EXPECT_EQ(playharness::Count(t.game.Output(), "== New image unlocked! ==\n"), 1u)
                 << "the card listed once, with its close button";
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).images, (std::set<std::string>{"gain_harbour_dawn"}));
         }},
        {kNew, "story: read on", Act::Send, "", "The sun climbs over the harbour."},
        {kNew, "story: a new chapter", Act::Send, "", "== Season 1 Chapter 1 ==\n"},
        {kNew, "interstitial", Act::Press, "Continue", "[ad] interstitial shown\n"},
        {kNew, "story: the next chapter", Act::Wait, nullptr, "A week later, the lighthouse lantern room"},
        {kNew, "interstitial closed", Act::Wait, nullptr, "[ad] interstitial closed\n"},
        {kNew, "story: a timed choice", Act::Send, "", "(8 s left)\n"},
        {kNew, "story: the timed choice run out", Act::Wait, nullptr, "Maren: Too slow, Ilse."},
        // Its cover is not listed: its title, the popup's, names it.
        {kNew, "side story unlocked", Act::Send, "", "A new side story is open!\nOne night at the harbour,"},
        {kNew, "side story: to the side stories", Act::Press, "See the side stories", "== Chapters and stories ==\n",
         [](Tour& t) { ASSERT_TRUE(t.game.WaitForButton("The Harbour Lantern")) << t.game.Unread(); }},
        {kNew, "side stories closed", Act::Again, "Close", "] Menu\n"},
        // The story went on beneath the side story's popup: its next line was written whole before
        // the popup was pressed.
        {kNew, "story: before the secret scene", Act::Wait, nullptr, nullptr,
         [](Tour& t) { EXPECT_TRUE(t.game.Shows("Under the stairs, a low door stands ajar.")) << t.game.Unread(); }},
        {kNew, "secret-scene offer", Act::Send, "", "Your choices open the secret scene!\n"},
        {kNew, "secret scene", Act::Press, "Discover the secret story",
         "Behind the door, the old keeper's charts cover every wall."},
        {kNew, "secret scene: read on", Act::Send, "", "Ilse: Someone marked a reef here"},
        {kNew, "secret scene: its end", Act::Send, "", "You climb on, and winter closes over Quendal."},
        {kNew, "season 2", Act::Send, "", "== Season 2 Chapter 1 ==\n"},
        {kNew, "season 2: its first line", Act::Press, "Continue", "Spring. A storm is coming in"},
        {kNew, "season 2: a choice", Act::Send, "", "] Light the great lamp.\n"},
        {kNew, "season 2: the choice taken", Act::Again, "Light the great lamp.", "Ilse: Let them see us from the reef."},
        {kNew, "season 2: read on", Act::Send, "", "They made it in, every one of them"},
        {kNew, "season 2: the last line", Act::Send, "", "Here ends the story of Quendal's new keeper."},
        // No rating prompt: it comes on the 100th step after a secret scene is entered, and the
        // sample story ends nine steps after its only one.
        {kNew, "end of the story", Act::Send, "", "You have reached the end of the story for now.",
         [](Tour& t) {
             EXPECT_EQ(t.Asked("chapter_end"), 1);
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).position, (gameserver::StoryPosition{3, 2, 2}));
         }},
        {kNew, "end of the story closed", Act::Press, "OK", nullptr},
        {kNew, "album", Act::MenuEntry, "Album", "== Album ==\n"},
        // The shown season's count follows its caption, not the last tab's.
        {kNew, "album: the count of the images found", Act::Wait, nullptr, "] SEASON 2\n  Images to find  0/1\n"},
        {kNew, "album: season 1", Act::Again, "SEASON 1", "[image: Dawn over the harbour]  "},
        {kNew, "album: the slideshow", Act::Press, "See the image", "== Your images ==\n1/1\n"},
        {kNew, "album: the slide of the gained image", Act::Wait, nullptr, "== Unlocked in chapter Tutorial ==\n"},
        // One press of the double-tap target is the double tap: the viewer, over everything.
        {kNew, "album: the image zoomed", Act::Again, "Tap twice to zoom", "[image: Dawn over the harbour]\n  [1] Close\n"},
        {kNew, "album: the viewer closed", Act::Again, "Close", "== Your images ==\n"},
        {kNew, "album: the slideshow closed", Act::Press, "Close", nullptr},

        // A test build: the debug bar beside the dialogue box, the debug menu with every window it
        // opens, and the environment switch (run with the game's log, where the service tests and
        // the browsers say what they did).
        {kTest, "consent popup", Act::Wait, nullptr, "== Your privacy ==\n"},
        {kTest, "home of a test build", Act::Again, "Confirm", "] Quendal | TEST\n"},
        {kTest, "first-launch question", Act::Again, "Play", "Connect your account to save your progress"},
        {kTest, "energy gift", Act::Press, "Continue", "You earned 20 energy!\n"},
        {kTest, "story with the debug bar", Act::Press, "OK", "the night ferry noses into Quendal."},
        {kTest, "autobot on", Act::Again, "[ ] Autobot", "] [x] Autobot\n"},
        {kTest, "autobot off", Act::Latest, "[x] Autobot", "] [ ] Autobot\n"},
        {kTest, "debug menu", Act::Again, "Debug", "== Debug ==\n"},
        {kTest, "debug: status", Act::Press, "Status", "== Status ==\nInfluence\n"},
        {kTest, "debug: missing assets", Act::Again, "Missing assets", "== Missing assets ==\n"},
        {kTest, "debug: missing assets opening by themselves", Act::Press, "[ ] Open on each new entry",
         "] [x] Open on each new entry\n"},
        {kTest, "debug: quality", Act::Again, "Quality", "== Quality ==\n"},
        {kTest, "debug: the speaker highlight switched off", Act::Press, "[x] Speaker highlight on",
         "] [ ] Speaker highlight on\n"},
        {kTest, "debug: the background browser", Act::Again, "Backgrounds", "== Backgrounds ==\n"},
        {kTest, "debug: a background shown", Act::Press, "storm", "[image: The storm over the reef]\n"},
        {kTest, "debug: the background closed, its row lit", Act::Press, "Close", "] storm (lit)\n"},
        {kTest, "debug: the character browser", Act::Again, "Characters", "== Characters ==\n"},
        {kTest, "debug: the character explorer", Act::Press, "maren",
                  "== Character explorer ==\nmaren_calm_casual\n"},
        {kTest, "debug: the next layer", Act::Press, "Next layer", "== Character explorer ==\nmaren_happy_travail\n"},
        {kTest, "debug: the explorer closed", Act::Again, "Close explorer", "== Debug ==\n"},
        {kTest, "debug: the sound browser", Act::Again, "Sounds", "== Sounds ==\n"},
        {kTest, "debug: a sound played", Act::Press, "bell", "Opening file: bell\n"},
        {kTest, "debug: the autobot's settings", Act::Again, "Autobot", "== Autobot ==\n"},
        {kTest, "debug: the autobot's pace", Act::Press, "[ ] Fast", "] [x] Fast\n"},
        {kTest, "debug: the service tests", Act::Again, "Service tests", "== Service tests ==\nAds service\n"},
        {kTest, "service tests: ads", Act::Press, "Init ads service", "AdsServiceSingleTest: Ads service initialized"},
        {kTest, "service tests: a video", Act::Again, "Is a video available", "Is video available: "},
        {kTest, "service tests: consent", Act::Again, "Consent settings", "GDPRServiceSingleTest: GDPR settings validated"},
        {kTest, "service tests: tracking", Act::Again, "Track a rating", "tracking Rated: 5"},
        // What it stores cannot be seen: the environment switch below wipes the stored settings
        // before the game writes them out.
        {kTest, "service tests: stored preferences", Act::Again, "Store the test values", nullptr},
        {kTest, "service tests: the application looked up", Act::Again, "Look up this application",
         "appDisplayName: Quendal\n"},
        {kTest, "service tests: an error reported", Act::Again, "Throw an exception", "[error] Exception: "},
        {kTest, "debug: the effects explorer", Act::Again, "Effects", "== Effects ==\n  (type a line to answer: dust"},
        {kTest, "debug: an effect tried", Act::Send, "rain", "In the air: rain"},
        {kTest, "debug: the mood explorer", Act::Again, "Moods", "== Moods ==\n100%\n2s\n"},
        {kTest, "debug: the next mood", Act::Again, "Next mood", "(type a line to answer: "},
        {kTest, "debug: sprites extracted", Act::Again, "Extract sprites", "[debug] extracted 2 sprites to ",
         [](Tour& t) {
             EXPECT_TRUE(fs::is_regular_file(t.play.root / "Extracted_Sprites/debug_sheet/autobot_on.png"));
         }},
        {kTest, "environment switch", Act::Again, "Switch to PROD", "Switch to PROD ?"},
        {kTest, "environment switch: the consent popup", Act::Press, "Yes", "== Your privacy ==\n"},
        {kTest, "environment switch: the production home", Act::Again, "Confirm", "] Quendal\n"},
        {kTest, "environment switch: play", Act::Again, "Play", "Connect your account to save your progress"},
        {kTest, "environment switch: the story", Act::Press, "Continue", "the night ferry noses into Quendal.",
         [](Tour& t) {
             t.later.emplace_back([](Tour& end) {
                 EXPECT_EQ(end.Asked("getid"), 2) << "a new save for the production back end";
             });
         }},
        // The process was loaded as a test build: the menu stays, holding the switch back alone.
        {kTest, "environment switch: the energy gift", Act::Wait, nullptr, "You earned 20 energy!\n"},
        {kTest, "environment switch: the gift taken", Act::Press, "OK", nullptr},
        {kTest, "environment switch back: the menu", Act::Again, "Debug", "] Switch to TEST\n"},
        {kTest, "environment switch back", Act::Again, "Switch to TEST", "Switch to TEST ?"},
        {kTest, "environment switch back: the consent popup", Act::Press, "Yes", "== Your privacy ==\n"},
        {kTest, "environment switch back: the test home", Act::Again, "Confirm", "] Quendal | TEST\n"},

        // The long story, from its secret scene to the rating prompt and the rating.
        {kLong, "consent popup", Act::Wait, nullptr, "== Your privacy ==\n"},
        {kLong, "home", Act::Again, "Confirm", "] Play\n"},
        {kLong, "first-launch question", Act::Again, "Play", "Connect your account to save your progress"},
        {kLong, "story: before the secret scene", Act::Press, "Continue", "Under the stairs, a low door stands ajar."},
        {kLong, "secret-scene offer", Act::Send, "", "Your choices open the secret scene!\n"},
        {kLong, "secret scene", Act::Press, "Discover the secret story",
         "Behind the door, the old keeper's charts cover every wall."},
        {kLong, "secret scene: read on", Act::Send, "", "Someone marked a reef here"},
        {kLong, "secret scene: its end", Act::Send, "", "You climb on, and winter closes over Quendal."},
        {kLong, "season 2", Act::Send, "", "== Season 2 Chapter 1 ==\n"},
        {kLong, "season 2: its first line", Act::Press, "Continue", "Spring. A storm is coming in"},
        {kLong, "season 2: a choice", Act::Send, "", "] Light the great lamp.\n"},
        {kLong, "season 2: the choice taken", Act::Again, "Light the great lamp.", "Let them see us from the reef."},
        {kLong, "season 2: read on", Act::Send, "", "They made it in, every one of them"},
        {kLong, "season 2: its last sample line", Act::Send, "", "The ferry office rings for Tobias",
         [](Tour& t) {
             for (int wave = 1; wave < kWaveOfTheRating; ++wave) {
                 t.game.Send("");
                 ASSERT_TRUE(t.game.WaitFor(Wave(wave))) << t.game.Unread();
             }
             EXPECT_EQ(t.game.Output().find("Enjoying the story?"), std::string::npos) << "not before its step";
         }},
        {kLong, "rating prompt", Act::Send, "", "Enjoying the story? A rating on the store helps us a lot.\n",
         [](Tour& t) {
             // The story waits under the prompt at the step it came on.
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).position,
                       (gameserver::StoryPosition{3, 2, kWaveOfTheRating + 2}));
         }},
        {kLong, "rating prompt: rated", Act::Press, "Rate the game",
         "[open] https://store.quendal.example/details?id=",
         [](Tour& t) {
             t.later.emplace_back([](Tour& end) {
                 EXPECT_EQ(end.StoredString("rater"), PackagedSetting("bundleVersion")) << "the version rated";
             });
             // The step's line, written before the prompt or after it.
             ASSERT_TRUE(t.game.Shows(Wave(kWaveOfTheRating))) << t.game.Unread();
         }},
        {kLong, "rating prompt: the story read on", Act::Send, "", "Wave 93."},

        // Pictured: the card game's confirm, asked again with its next question in the same step.
        {kPictured, "consent popup", Act::Wait, nullptr, "== Your privacy ==\n"},
        {kPictured, "home", Act::Again, "Confirm", "] Play\n"},
        {kPictured, "first-launch question", Act::Again, "Play", "Connect your account to save your progress"},
        {kPictured, "story", Act::Press, "Continue", "the night ferry noses into Quendal."},
        {kPictured, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kPictured, "side menu closing itself", Act::Wait, nullptr, "(the menu closed by itself after 4 s)\n"},
        {kPictured, "card game", Act::MenuEntry, "Card game", "== The card game ==\n"},
        {kPictured, "card game: cards dealt", Act::Press, "Start", "Pick a card!\n"},
        {kPictured, "card game: a pick", Act::Again, "2", "20 energy is yours! Take it now, or play on to win more: a bad card loses it.\n"},
        {kPictured, "card game: the prize taken", Act::Press, "Take it", "Watch a video to double your prize?\n",
         [](Tour& t) {
             t.later.emplace_back([](Tour& end) {
                 const std::vector<std::string> names = end.Pictures();
                 std::vector<std::string> confirms;
                 for (const std::string& name : names)
                     if (name.ends_with("-ui_confirm.png")) confirms.push_back(name);
                 ASSERT_EQ(confirms.size(), 2u) << "the prize and the video offer, each pictured";
                 EXPECT_EQ(std::stoi(confirms[1]), std::stoi(confirms[0]) + 1) << confirms[0] << ", " << confirms[1];
                 EXPECT_NE(end.play.root.Read("pictures/" + confirms[0]), end.play.root.Read("pictures/" + confirms[1]));
             });
         }},

        // A server under maintenance: the home screen's banner with its end, and no Play.
        {kClosed, "consent popup", Act::Wait, nullptr, "== Your privacy ==\n"},
        {kClosed, "home under maintenance", Act::Again, "Confirm", "The game is under maintenance until ",
         [](Tour& t) {
             ASSERT_TRUE(t.game.WaitFor("] Sign in with Facebook\n"));
             t.later.emplace_back([](Tour& end) {
                 EXPECT_EQ(end.game.Output().find("] Play\n"), std::string::npos) << "no way into the story";
                 EXPECT_EQ(end.Asked("connect"), 0);
             });
         }},
        // clang-format on
    };
    return stops;
}

// The number of the side menu's entry `caption` in the first listing of the menu after `from`.
std::optional<int> MenuEntryAfter(const std::string& out, size_t from, const std::string& caption) {
    const std::regex title("== (ENERGY|ÉNERGIE) ==\n[^\n]*\n"), entry("  \\[([0-9]+)\\] (.*)");
    std::smatch listing;
    if (!std::regex_search(out.begin() + static_cast<std::ptrdiff_t>(std::min(from, out.size())), out.end(),
                           listing, title))
        return std::nullopt;
    std::istringstream lines(std::string(listing[0].second, out.end()));
    std::string line;
    std::smatch m;
    // Whole lines only: the listing may still be on its way.
    while (std::getline(lines, line) && !lines.eof() && std::regex_match(line, m, entry))
        // An entry's pin follows its caption: "Chapters (New)".
        if (m[2] == caption || m[2].str().starts_with(caption + " (")) return std::stoi(m[1].str());
    return std::nullopt;
}

// Plays the stops of `run` in order; the first that does not show what it expects ends the run.
void Play(Tour& tour, Run run) {
    for (const Stop& stop : Stops()) {
        if (stop.run != run) continue;
        SCOPED_TRACE(stop.screen);
        switch (stop.act) {
            case Act::Wait:
                break;
            case Act::Press:
            case Act::Again: {
                const auto number = tour.game.WaitForButton(stop.what, stop.act == Act::Again);
                ASSERT_TRUE(number) << "no live button \"" << stop.what << "\" on " << stop.screen << ":\n"
                                    << tour.game.Unread();
                tour.game.Send(std::to_string(*number));
                break;
            }
            case Act::Latest: {
                const auto number = tour.game.LatestButton(stop.what);
                ASSERT_TRUE(number) << "no live button \"" << stop.what << "\" on " << stop.screen << ":\n"
                                    << tour.game.Unread();
                tour.game.Send(std::to_string(*number));
                break;
            }
            case Act::Send:
                tour.game.Send(stop.what);
                break;
            case Act::MenuEntry: {
                const auto menu = tour.game.WaitForButton("Menu", true);
                ASSERT_TRUE(menu) << "no Menu button before " << stop.screen << ":\n" << tour.game.Unread();
                const size_t before = tour.game.Output().size();
                tour.game.Send(std::to_string(*menu));
                std::optional<int> entry;
                tour.game.WaitUntil([&](const std::string& out) {
                    entry = MenuEntryAfter(out, before, stop.what);
                    return entry.has_value();
                });
                ASSERT_TRUE(entry) << "no side menu listed with \"" << stop.what << "\" on " << stop.screen
                                   << ":\n"
                                   << tour.game.Unread();
                tour.game.Send(std::to_string(*entry));
                break;
            }
        }
        if (stop.expected) {
            ASSERT_TRUE(tour.game.WaitFor(stop.expected))
                << stop.screen << " did not show \"" << stop.expected << "\":\n"
                << tour.game.Unread();
        }
        if (stop.effect) {
            stop.effect(tour);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// One run over a started server: the game spawned, the stops of `run` played, the input ended.
void Go(Tour& tour, Run run, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args =
        playharness::PlayArgs(tour.play.root / "content", tour.play.root / "data");
    args.push_back("--unpaced");
    args.insert(args.end(), extra.begin(), extra.end());
    // In the test folder, where a debug tool writes beside the game.
    ASSERT_TRUE(tour.game.Start(args, tour.play.root.Path()));
    Play(tour, run);
    const std::optional<int> code = tour.game.Finish();
    tour.play.server.Stop();
    EXPECT_EQ(code, 0) << tour.game.Output();
    for (const auto& check : tour.later) check(tour);
}
// A save that has had the day's gift (no alert comes between the screens) and holds `energy`.
void GiftTakenWith(Tour& tour, int energy) {
    gameserver::GameServer& server = tour.play.server;
    server.AddAction("getid", [&server, energy](const gameserver::ActionRequest&) {
        std::string id = server.Saves().Issue();
        server.Saves().TakeGift(id);
        server.Saves().SetEnergy(id, energy, 0);
        return engine::Json{{"id", id}};
    });
}
}  // namespace

TEST(Tour, ANewPlayerVisitsEveryScreenAndPopupOfTheGame) {
    // A maintenance announced for later: the home screen's banner, the game still open.
    gameserver::GameServer::Options options;
    options.maintenanceStartIn = 3600;
    options.maintenanceEndIn = 7200;
    Tour tour(options);
    gameserver::GameServer& server = tour.play.server;
    server.SetNews(gameserver::SampleNews());
    server.SetConfigValue("minigame", "true");
    server.Shop().SetOffer(server.Saves().Now() + 90000);
    ASSERT_TRUE(tour.play.Start()) << server.Error();
    // A reader one counted step short of the interstitial.
    std::ofstream(tour.play.root / "data/prefs.json")
        << R"({"format":1,"ints":{"NextCountForInterstitial":199}})";
    Go(tour, Run::NewPlayer);
}

TEST(Tour, UnderMaintenanceTheHomeScreenSaysUntilWhenAndOffersNoPlay) {
    gameserver::GameServer::Options options;
    options.maintenanceStartIn = -60;
    options.maintenanceEndIn = 3600;
    Tour tour(options);
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    Go(tour, Run::Maintenance);
}

TEST(Tour, ATestBuildOpensEveryDebugWindowAndSwitchesTheEnvironment) {
    Tour tour;
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    Go(tour, Run::TestBuild, {"--test-build", "--log"});
}

TEST(Tour, OneHundredStepsAfterASecretSceneTheRatingPromptOffersTheStore) {
    Tour tour({}, WriteLongStory);
    GiftTakenWith(tour, 200);
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    Go(tour, Run::LongStory);
}

TEST(Tour, AConfirmAskedAgainWithItsNextQuestionGetsAPictureOfItsOwn) {
    Tour tour;
    tour.play.server.SetConfigValue("minigame", "true");
    GiftTakenWith(tour, 20);
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    Go(tour, Run::Pictured, {"--snapshots", (tour.play.root / "pictures").string()});
}
