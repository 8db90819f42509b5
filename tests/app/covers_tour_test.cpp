// The covers tour: the real game over loopback, played where one screen is drawn over another. The
// terminal numbers only what a finger could tap (nothing under the story's loading panel, the
// home's language list, the consent details, the album's slideshow or the shop a help answer
// opened), lists again what was covered once its cover goes, lists each jukebox track change, and
// lists what is drawn on a button with its caption (a pin, a counter).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

namespace {
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Not;

struct CoversTour {
    playharness::PlayFixture play;
    playharness::LiveGame game;

    // A new save that has had the day's gift (no alert over the story's first screen), and has
    // gained `image` when one is named.
    void GiftTaken(const std::string& image = {}) {
        gameserver::GameServer& server = play.server;
        server.AddAction("getid", [&server, image](const gameserver::ActionRequest&) {
            std::string id = server.Saves().Issue();
            server.Saves().TakeGift(id);
            server.Saves().SetEnergy(id, 20, 0);
            if (!image.empty()) server.Saves().GainImage(id, image);
            return engine::Json{{"id", id}};
        });
    }
    void Start() {
        ASSERT_TRUE(play.Start()) << play.server.Error();
        std::vector<std::string> args = playharness::PlayArgs(play.root / "content", play.root / "data");
        args.push_back("--unpaced");
        ASSERT_TRUE(game.Start(args, play.root.Path()));
    }

    // Starts the play and reads on to the story's first line: the consent, Play and the
    // first-launch question.
    void StartTheStory() {
        Start();
        Press("Confirm");
        Press("Play", true);
        Press("Continue");
        Expect("the night ferry noses into Quendal.");
    }

    // Once a step has failed, the play is off its path: the steps after it are not played, so
    // the first failure is the one reported.
    static bool OffPath() { return ::testing::Test::HasFailure(); }

    // The number of the live button `caption`, listed after the reading position (or, with
    // `listedBefore`, in the last listing before it, for a screen uncovered again); 0 when none.
    int Button(const std::string& caption, bool listedBefore = false) {
        if (OffPath()) return 0;
        const auto number = game.WaitForButton(caption, listedBefore);
        EXPECT_TRUE(number) << "no live button \"" << caption << "\":\n" << game.Unread();
        return number.value_or(0);
    }
    // Presses the live button `caption`; where the output ended then, with the game at rest.
    size_t Press(const std::string& caption, bool listedBefore = false) {
        const int number = Button(caption, listedBefore);
        if (!number || !game.RunClock(0)) return 0;
        const size_t at = game.Output().size();
        game.Send(std::to_string(number));
        return at;
    }
    // Opens the side menu and presses its entry `caption`.
    void MenuEntry(const std::string& caption) {
        Press("Menu", true);
        Press(caption);
    }
    void Expect(const std::string& text, std::chrono::seconds limit = playharness::LiveGame::kClockLimit) {
        if (OffPath()) return;
        EXPECT_TRUE(game.WaitFor(text, limit)) << "no \"" << text << "\":\n" << game.Unread();
    }
    // The captions numbered from `from` on, once the game rests, in the order listed.
    std::vector<std::string> NumberedSince(size_t from) {
        if (!game.RunClock(0)) return {};
        const std::string out = game.Output().substr(from);
        const std::regex button("\\[[0-9]+\\] ([^\n]*)\n");
        std::vector<std::string> captions;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), button); it != std::sregex_iterator();
             ++it)
            captions.push_back((*it)[1].str());
        return captions;
    }
    // What the game listed since `from` numbers `live`, and none of the buttons `under` it.
    void ExpectLiveSince(size_t from, const std::vector<std::string>& live,
                         const std::vector<std::string>& under) {
        if (OffPath()) return;
        const std::vector<std::string> listed = NumberedSince(from);
        for (const std::string& caption : live) EXPECT_THAT(listed, Contains(caption)) << game.Output();
        for (const std::string& caption : under)
            EXPECT_THAT(listed, Not(Contains(caption))) << "numbered under its cover:\n" << game.Output();
    }
    // The live button `caption` is numbered first: nothing beneath its screen is live (the screens
    // are numbered from the one drawn lowest).
    void ExpectFirstLive(const std::string& caption) {
        if (OffPath()) return;
        EXPECT_EQ(Button(caption), 1) << "a screen beneath \"" << caption << "\" is live:\n" << game.Output();
    }
    // The consent details, opened over the popup's switches: their OK is the only live button.
    void ExpectDetailsOverTheSwitches() {
        Press("More information");
        Expect("Game statistics tell us");
        ExpectFirstLive("OK");
        Press("OK", true);
    }
};

// The home screen: the consent details over its switches, the language list over Play, the
// jukebox's track changes, the loading panel over the story's energy header; then the "New" pin
// and a chapter tile's counter, drawn on their buttons.
TEST(CoversTour, TheHomeScreenAndTheStoryNumberOnlyWhatIsUncovered) {
    CoversTour tour;
    tour.GiftTaken();
    tour.Start();
    tour.Expect("== Your privacy ==\n");
    tour.ExpectDetailsOverTheSwitches();
    tour.Expect("] [x] Personalised offers\n");
    tour.Press("Confirm");

    // The language list, over the dimmed home screen, holds the only live buttons.
    tour.Expect("] Play\n");
    size_t from = tour.Press("English", true);
    tour.Expect("] Pусский\n");
    tour.ExpectLiveSince(from, {"Close", "Français"}, {"Play", "Sign in with Facebook", "Profile", "Next"});
    tour.Press("Close", true);

    // Each track change is listed as it comes, before the game's clock runs on (the cycling
    // backgrounds would then list the home anew), twice round the list: the second time each
    // track is already loaded, and its change alone moves nothing else on screen.
    for (int round = 0; round < 2; ++round)
        for (const char* track : {"Lantern Light", "Tide Song", "The Keeper's Lullaby", "Harbour Waltz"}) {
            tour.Press("Next", true);
            tour.Expect(std::string("[Playing: ") + track + "]\n", 0s);
        }

    // The story loads behind its opaque panel, which hides the energy header's Shop.
    // The game rests only once the story shows; on the way there, its panel was listed before
    // the header's Shop was listed.
    tour.Press("Play", true);
    from = tour.Press("Continue");
    tour.Expect("Loading...\n");
    tour.Expect("the night ferry noses into Quendal.");
    if (!tour.OffPath()) {
        const std::string out = tour.game.Output();
        std::smatch shop;
        const std::string since = out.substr(from);
        ASSERT_TRUE(std::regex_search(since, shop, std::regex("\\[s\\] Shop"))) << out;
        EXPECT_NE(since.substr(0, static_cast<size_t>(shop.position())).find("== Quendal ==\nLoading...\n"),
                  std::string::npos)
            << out;
    }

    // Drawn on buttons: the side menu's "New" pin, a chapter tile's count of images found.
    tour.MenuEntry("Chapters (New)");
    tour.Expect("== Chapters and stories ==\n");
    tour.Expect("] Images to find (0/1)\n");
    tour.Press("Close", true);
    tour.Expect("] Menu\n");
    EXPECT_EQ(tour.game.Finish(), 0) << tour.game.Output();
}

// The story's screens: the settings' consent details over its switches, a help answer under the
// shop it opened, and the album's tiles under the slideshow, before its image is zoomed and after.
TEST(CoversTour, TheStorysScreensNumberOnlyWhatIsUncovered) {
    CoversTour tour;
    tour.GiftTaken("gain_harbour_dawn");
    tour.StartTheStory();

    // In the settings, the details' OK confirms the choice and closes the popup.
    tour.MenuEntry("Settings");
    tour.Press("PRIVACY");
    tour.Press("Your privacy");
    tour.Expect("== Your privacy ==\n");
    tour.ExpectDetailsOverTheSwitches();
    tour.Expect("== Settings ==\n");
    tour.Press("Close", true);

    // A help answer's Shop: the shop covers the answer, which is recalled once it closes.
    tour.MenuEntry("Help");
    tour.Press("How do I get more energy?");
    tour.Expect("== Answer ==\n");
    tour.Press("Shop");
    tour.Expect("== Shop ==\n");
    tour.ExpectFirstLive("Buy");
    tour.Press("Close");
    tour.Expect("== Answer ==\n  [1] Shop\n  [2] Close\n");
    tour.Press("Close", true);
    tour.Expect("== Help ==\n");
    tour.Press("Close", true);

    // The album's slideshow hides its tiles, and still does once the zoomed image closes.
    tour.MenuEntry("Album");
    tour.Press("SEASON 1");
    tour.Press("See the image");
    tour.Expect("== Your images ==\n");
    const size_t from = tour.Press("Tap twice to zoom", true);
    tour.Expect("[image: Dawn over the harbour]\n  [1] Close\n");
    tour.Press("Close", true);
    tour.Expect("== Your images ==\n");
    tour.ExpectLiveSince(from, {"Tap twice to zoom"}, {"SEASON 1", "See the image"});
    tour.Press("Close", true);
    tour.Expect("== Album ==\n");
    tour.Press("Close");
    tour.Expect("] Menu\n");
    EXPECT_EQ(tour.game.Finish(), 0) << tour.game.Output();
}

}  // namespace

// The settings over the story: turning the visual effects back on measures the device behind the
// loading panel, and the story's screen comes back under the settings. Its line, read before, is
// not printed again, under them nor once they close.
TEST(CoversTour, TheStorysLineIsNotPrintedAgainUnderTheSettings) {
    CoversTour tour;
    tour.GiftTaken();
    tour.StartTheStory();
    tour.MenuEntry("Settings");
    tour.Press("[x] Visual effects");
    tour.Press("[ ] Visual effects", true);
    tour.Expect("] [x] Visual effects\n");
    ASSERT_TRUE(tour.game.RunClock(3));
    tour.Press("Close", true);
    ASSERT_TRUE(tour.game.RunClock(1));
    EXPECT_EQ(playharness::Count(tour.game.Output(), "the night ferry noses into Quendal."), 1u)
        << tour.game.Output();
    EXPECT_EQ(tour.game.Finish(), 0);
    tour.play.server.Stop();
}
