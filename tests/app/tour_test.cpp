// The tour: the real game over loopback, played as a player would, through every screen and popup
// it has. Each stop of the table presses a button found by its caption in what the terminal
// shows (or sends a line), waits for the text the screen shows, and checks what the action did
// where the text alone does not show it: on the game server, in the stored settings, or in the
// next screen's text. A few runs cover what one cannot (a server under maintenance, a test
// build); each plays the stops of the table that name it, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What one run of the tour has at hand for its checks.
struct Tour {
    explicit Tour(gameserver::GameServer::Options options = {}) : play(std::move(options)) {}

    playharness::PlayFixture play;
    playharness::LiveGame game;
    std::vector<std::function<void(Tour&)>> later;  // checks made once the run has ended

    // The save the game connected with; empty before its first connect.
    std::string SaveId() const {
        std::string id;
        for (const auto& request : play.server.Requests())
            if (request.action == "connect")
                for (const auto& [name, value] : request.fields)
                    if (name == "id") id = value;
        return id;
    }
    // The energy (regular and bonus) the server holds for the save.
    int ServerEnergy() {
        const gameserver::SaveState save = play.server.Saves().Get(SaveId());
        return save.energy + save.bonus;
    }
    // How often the game asked the server for `action`.
    int Asked(const std::string& action) const {
        int n = 0;
        for (const auto& request : play.server.Requests()) n += request.action == action;
        return n;
    }
    // A stored setting of the game's data folder; -1 or empty when none is stored.
    int StoredInt(const std::string& key) const {
        const engine::Json value = Stored("ints", key);
        return value.is_number() ? value.get<int>() : -1;
    }
    std::string StoredString(const std::string& key) const {
        const engine::Json value = Stored("strings", key);
        return value.is_string() ? value.get<std::string>() : "";
    }
    engine::Json Stored(const char* kind, const std::string& key) const {
        auto prefs = engine::ParseJson(play.root.Read("data/prefs.json"));
        if (!prefs || !prefs->is_object() || !prefs->contains(kind)) return nullptr;
        const engine::Json& values = (*prefs)[kind];
        return values.contains(key) ? values[key] : engine::Json();
    }
};

// Each run plays the stops that name it.
enum class Run { NewPlayer, Maintenance };

struct Stop {
    enum class Act {
        Wait,   // nothing sent: the game shows the screen by itself
        Press,  // press the button captioned `what`, listed after what the previous stop saw
        Again,  // the same on a screen listed before, uncovered again (a screen is listed anew
                // only when it changes, not when a cover over it closes)
        Send,   // send the line `what`
    };
    Run run;
    const char* screen;  // what the stop tours
    Act act;
    const char* what;                             // the caption pressed or the line sent
    const char* expected;                         // what the game shows then; null: nothing new to see
    std::function<void(Tour&)> effect = nullptr;  // the action's effect beyond the text shown
    const char* gap = nullptr;                    // a known gap: what the real game does instead
    bool relisted = false;                        // see Relisted
};
using Act = Stop::Act;
constexpr Run kNew = Run::NewPlayer;
constexpr Run kClosed = Run::Maintenance;

// A popup listed first with the numbers it would have over live screens, and a frame later, once
// those are covered, with the numbers a press reaches: the stop waits for the second listing.
Stop Relisted(Stop stop) {
    stop.relisted = true;
    return stop;
}

// A stop that cannot be played in the real game today, kept in the table for the fix.
Stop Gap(Stop stop, const char* what) {
    stop.gap = what;
    return stop;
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
        Gap({kNew, "profile badge: the account tab's page", Act::Wait, nullptr,
             "Your save is kept on the game server."},
            "the badge opens the settings with PROFILE lit but shows no page: the account text and the "
            "code are missing until the PROFILE tab is pressed by hand"),
        {kNew, "settings closed by the back key", Act::Send, "b", "] Play\n"},
        {kNew, "home language picker", Act::Again, "English", "] Pусский\n"},

        {kNew, "home in French", Act::Again, "Français", "] Jouer\n"},
        {kNew, "home language picker, in French", Act::Again, "Français", "] Pусский\n"},

        {kNew, "home in English again", Act::Again, "English", "] Play\n"},
        {kNew, "jukebox", Act::Again, "Next", "[playing: "},
        {kNew, "first-launch question", Act::Again, "Play", "Connect your account to save your progress"},
        {kNew, "news popup", Act::Press, "Continue", "== News ==\nNew this week\n"},
        {kNew, "news closed", Act::Press, "Close", nullptr,
         [](Tour& t) { EXPECT_GE(t.Asked("connect"), 1); }},
        {kNew, "energy gift", Act::Wait, nullptr, "You earned 20 energy!\n"},
        {kNew, "energy gift taken", Act::Press, "OK", nullptr,
         [](Tour& t) { EXPECT_EQ(t.ServerEnergy(), 20) << "the gift on the server"; }},
        {kNew, "story: dialogue", Act::Wait, nullptr, "the night ferry noses into Quendal."},

        // The side menu and every entry.
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "chapters", Act::Press, "Chapters", "== Chapters and stories ==\n"},
        {kNew, "chapters: season 2", Act::Again, "SEASON 2", "Locked\n"},
        {kNew, "chapters: side stories", Act::Again, "SIDE STORIES", "The Winter Ball\n"},
        {kNew, "chapters: event stories", Act::Again, "EVENT STORIES", "The Midsummer Regatta\n"},
        {kNew, "chapters: season 1", Act::Again, "SEASON 1", "Tutorial\n"},
        {kNew, "chapters closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "shop", Act::Press, "Shop", "== Shop ==\n"},
        {kNew, "shop: the smallest pack", Act::Wait, nullptr, "\n0.99 €\n"},
        {kNew, "shop: a purchase", Act::Press, "Buy", "== Energy bought ==\n"},
        {kNew, "shop: the purchase counted", Act::Press, "OK", "\n+100\n",
         [](Tour& t) { EXPECT_EQ(t.ServerEnergy(), 120) << "the pack's 100 on the server, with the gift"; }},
        {kNew, "shop: free video offer", Act::Again, "Yes", "Watch a video to earn 20 energy?\n"},
        {kNew, "shop: free video", Act::Press, "Yes", "[ad] rewarded video watched, reward granted\n"},
        {kNew, "shop: video reward", Act::Wait, nullptr, "You earned 20 energy!\n"},
        {kNew, "shop: countdown to the next video", Act::Press, "OK", "\n03:59:59\n",
         [](Tour& t) {
             EXPECT_EQ(t.Asked("videoEveryXHours"), 1);
             EXPECT_EQ(t.ServerEnergy(), 140);
         }},
        {kNew, "shop closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "early-bird offer", Act::Again, "Early-bird offer", "A big energy pack, for a limited time only.\n"},
        {kNew, "early-bird offer closed", Act::Press, "Close", "] Menu\n"},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "card game", Act::Press, "Card game", "== The card game ==\n"},
        {kNew, "card game: cards dealt", Act::Press, "Start", "Pick a card!\n"},
        {kNew, "card game: a pick", Act::Again, "2", "you win energy!\n"},
        {kNew, "card game: the prize taken", Act::Press, "Take it", "Watch a video to double your prize?\n"},
        {kNew, "card game: the video", Act::Press, "Yes", "[ad] rewarded video watched, reward granted\n"},
        {kNew, "card game: the doubled prize", Act::Wait, nullptr, "You won 40 energy!\n",
         [](Tour& t) {
             EXPECT_EQ(t.Asked("saveMiniGame"), 1);
             EXPECT_EQ(t.play.server.Ads().MiniGamePrize(t.SaveId()), 40);
         }},
        {kNew, "card game closed", Act::Press, "OK", nullptr},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "settings", Act::Press, "Settings", "== Settings ==\n"},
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
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "language", Act::Press, "Language", "== Language ==\n"},
        {kNew, "the story in French", Act::Again, "Français", "Énergie"},
        {kNew, "side menu in French", Act::Press, "Menu", "== ÉNERGIE ==\n"},
        {kNew, "language, in French", Act::Press, "Langue", "== Langue ==\n"},
        {kNew, "the story in English again", Act::Again, "English", "Energy: "},
        {kNew, "the story reloaded", Act::Wait, nullptr, "the night ferry noses into Quendal."},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "share", Act::Press, "Share", "[share] ",
         [](Tour& t) {
             ASSERT_TRUE(t.game.WaitFor(" | "));
             const std::string rest = t.game.Unread();
             const fs::path picture = rest.substr(0, rest.find('\n'));
             EXPECT_TRUE(fs::is_regular_file(picture)) << picture;
         }},
        // Sharing leaves the menu open, until it closes itself.
        {kNew, "side menu closing itself", Act::Wait, nullptr, "(the menu closed by itself after 4 s)\n"},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "help", Act::Press, "Help", "== Help ==\n"},
        {kNew, "help: a question", Act::Press, "A purchase did not arrive.", "== Answer ==\n"},
        {kNew, "help: the contact form", Act::Press, "Contact us", "== Customer support: new ticket ==\n"},
        {kNew, "help: the ticket sent", Act::Press, "Send the ticket (ticket://1/Your%20ticket%20was%20sent)",
         nullptr},
        {kNew, "help: the contact form left", Act::Press, "Exit", "== Answer ==\n"},
        {kNew, "help: the answer closed", Act::Again, "Close", "== Help ==\n"},
        {kNew, "help closed", Act::Again, "Close", "] Menu\n"},
        {kNew, "side menu", Act::Again, "Menu", "== ENERGY ==\n"},
        {kNew, "more games", Act::Press, "More games", "See our other games on the store?\n"},
        {kNew, "more games: the store", Act::Press, "Yes", "[open] "},
        // The story read on: a speaker's line, the name asked and written, a thought, a choice.
        {kNew, "story: a speaker's line", Act::Send, "", "Maren: You there, off the ferry."},
        {kNew, "story: the name asked", Act::Send, "", "(type a line to answer: "},
        {kNew, "story: the name written", Act::Send, "Ilse", "Ilse: I'm Ilse."},
        {kNew, "story: a thought", Act::Send, "", "\"Nobody warned me the island would be this quiet.\""},
        {kNew, "story: a choice", Act::Send, "", "] Follow Maren to the harbour office.\n"},
        {kNew, "story: the choice taken", Act::Again, "Follow Maren to the harbour office.", "Maren: Good choice.",
         [](Tour& t) {
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).tokens.value("firstname", ""), "Ilse");
         }},
        Relisted({kNew, "story: an image gained", Act::Send, "", "== New image unlocked! ==\n"}),
        {kNew, "story: the image card closed", Act::Press, "Close", nullptr,
         [](Tour& t) {
             EXPECT_EQ(t.play.server.Saves().Get(t.SaveId()).images, (std::set<std::string>{"gain_harbour_dawn"}));
         }},
        {kNew, "story: read on", Act::Send, "", "The sun climbs over the harbour."},
        {kNew, "story: a new chapter", Act::Send, "", "== Season 1 Chapter 1 ==\n"},
        {kNew, "interstitial", Act::Press, "Continue", "[ad] interstitial shown\n"},
        {kNew, "story: the next chapter", Act::Wait, nullptr, "A week later, the lighthouse lantern room"},
        {kNew, "interstitial closed", Act::Wait, nullptr, "[ad] interstitial closed\n"},
        {kNew, "story: a timed choice", Act::Send, "", "(8 s left)\n"},
        {kNew, "story: the timed choice run out", Act::Wait, nullptr, "Maren: Too slow, Ilse."},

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

// Plays the stops of `run` in order; the first that does not show what it expects ends the run.
void Play(Tour& tour, Run run) {
    for (const Stop& stop : Stops()) {
        if (stop.run != run) continue;
        SCOPED_TRACE(stop.screen);
        if (stop.gap) {
            std::cout << "[tour] known gap, " << stop.screen << ": " << stop.gap << "\n";
            continue;
        }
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
            case Act::Send:
                tour.game.Send(stop.what);
                break;
        }
        for (int listing = 0; stop.expected && listing < (stop.relisted ? 2 : 1); ++listing)
            ASSERT_TRUE(tour.game.WaitFor(stop.expected))
                << stop.screen << " did not show \"" << stop.expected << "\":\n"
                << tour.game.Unread();
        if (stop.effect) {
            stop.effect(tour);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// One run over a started server: the game spawned, the stops of `run` played, the input ended.
void Go(Tour& tour, Run run) {
    std::vector<std::string> args =
        playharness::PlayArgs(tour.play.root / "content", tour.play.root / "data");
    args.push_back("--unpaced");
    ASSERT_TRUE(tour.game.Start(args));
    Play(tour, run);
    const std::optional<int> code = tour.game.Finish();
    tour.play.server.Stop();
    EXPECT_EQ(code, 0) << tour.game.Output();
    for (const auto& check : tour.later) check(tour);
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
