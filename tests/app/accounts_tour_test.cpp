// The accounts tour: the real game over loopback, its saves played through the profile page as a
// player would. Without a Facebook account on the device the page offers the one "no save" row
// and the sign-ins (its own and the home screen's connect popup) say why they cannot; with two accounts the
// player links the device's save, signs in with the other account for a second save, switches back (the story
// reloads), meets the server's merge of that save at the reload's connect, asks for the merge of two accounts
// and deletes the other save.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

namespace {
using namespace std::chrono_literals;
using gameserver::Network;

constexpr const char* kAlice = "local-alice-martin";  // the ids the device's accounts sign in with
constexpr const char* kBob = "local-bob-stone";

struct AccountsTour {
    playharness::PlayFixture play;
    playharness::LiveGame game;

    void Start(const std::vector<std::string>& extra) {
        ASSERT_TRUE(play.Start()) << play.server.Error();
        std::vector<std::string> args = playharness::PlayArgs(play.root / "content", play.root / "data");
        args.push_back("--unpaced");
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(game.Start(args, play.root.Path()));
    }
    void Press(const std::string& caption, bool listedBefore = false) {
        const auto number = game.WaitForButton(caption, listedBefore);
        ASSERT_TRUE(number) << "no live button \"" << caption << "\":\n" << game.Unread();
        game.Send(std::to_string(*number));
    }
    void Expect(const std::string& text) {
        ASSERT_TRUE(game.WaitFor(text)) << "no \"" << text << "\":\n" << game.Unread();
    }
    // The entries "[N] caption" of the output, in order, each with where it is listed: a row lists
    // its parts on one line, two blanks apart, so an entry runs up to them or to the line's end.
    struct Entry {
        size_t at;
        int number;
        std::string caption;
    };
    std::vector<Entry> Entries(const std::string& out) {
        std::vector<Entry> entries;
        const std::regex entry("\\[([0-9]+)\\] ");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), entry); it != std::sregex_iterator();
             ++it) {
            const size_t from = static_cast<size_t>(it->position() + it->length());
            size_t end = std::min(out.find('\n', from), out.find("  ", from));
            if (end == std::string::npos) end = out.size();
            entries.push_back({static_cast<size_t>(it->position()), std::stoi((*it)[1].str()),
                               out.substr(from, end - from)});
        }
        return entries;
    }
    // The number of the first button captioned `caption` listed after the last entry `after` (a
    // row's own button, found by the row's id); none when the output has no such pair.
    std::optional<int> ButtonAfter(const std::string& after, const std::string& caption) {
        const auto entries = Entries(game.Output());
        auto anchor =
            std::find_if(entries.rbegin(), entries.rend(), [&](auto& e) { return e.caption == after; });
        if (anchor == entries.rend()) return std::nullopt;
        for (auto e = anchor.base(); e != entries.end(); ++e)
            if (e->caption == caption) return e->number;
        return std::nullopt;
    }
    // The last row listed with the entry `entry`, as printed on its line.
    std::string RowWith(const std::string& entry) {
        const std::string out = game.Output();
        const size_t at = out.rfind("] " + entry + "  ");
        if (at == std::string::npos) return {};
        const size_t begin = out.rfind('\n', at) + 1;
        return out.substr(begin, out.find('\n', at) - begin);
    }
    // The settings of the story scene, by the side menu's entry: the menu closes itself after 4 s
    // of the game's clock, so both lines go at once.
    void OpenStorySettings() {
        const std::regex entry("  \\[([0-9]+)\\] Settings\n");
        std::optional<int> number;
        for (int look = 0; look < 2 && !number; ++look) {
            const auto menu = game.WaitForButton("Menu", true);
            ASSERT_TRUE(menu) << game.Unread();
            const std::string out = game.Output();
            for (auto it = std::sregex_iterator(out.begin(), out.end(), entry); it != std::sregex_iterator();
                 ++it)
                number = std::stoi((*it)[1].str());
            if (number) {
                game.Send(std::to_string(*menu));
                game.Send(std::to_string(*number));
            } else {  // a first look at the menu, which closes by itself
                game.Send(std::to_string(*menu));
                Expect("(the menu closed by itself after 4 s)\n");
            }
        }
        ASSERT_TRUE(number) << game.Output();
        Press("PROFILE");
    }
    // The number of the last button captioned `caption` listed before the last entry `before` (a
    // row's name line, found by the row's id after it).
    std::optional<int> ButtonBefore(const std::string& before, const std::string& caption) {
        const auto entries = Entries(game.Output());
        auto anchor =
            std::find_if(entries.rbegin(), entries.rend(), [&](auto& e) { return e.caption == before; });
        if (anchor == entries.rend()) return std::nullopt;
        std::optional<int> number;
        for (auto e = entries.begin(); e != anchor.base() - 1; ++e)
            if (e->caption == caption) number = e->number;
        return number;
    }
    // The last listing of the account tab.
    std::string AccountTab() {
        const std::string out = game.Output();
        const size_t heading = out.rfind("== Your code ==");
        return heading == std::string::npos ? std::string() : out.substr(heading);
    }
    // The save id of the last connect.
    std::string Connected() const { return play.ConnectedSaveId(); }
    int Asked(const std::string& action) const { return play.Asked(action); }
};

TEST(AccountsTour, WithoutAnAccountThePageHoldsTheNoSaveRowAndTheSignInSaysWhyItCannot) {
    AccountsTour tour;
    tour.Start({});
    tour.Press("Confirm");
    // The home screen's Facebook button opens the connect popup, whose sign-in is refused.
    tour.Press("Sign in with Facebook");
    tour.Expect("Connect your account to save your progress and find it on all your devices.\n");
    tour.Press("Sign in with Facebook");
    tour.Expect("[facebook] not available on this device\n");
    tour.Press("X", true);
    tour.Press("Profile", true);  // the badge opens the account tab
    tour.Expect("== Your code ==\n");
    tour.Press("No save");  // the row of no save is listed, and pressing it does nothing
    ASSERT_TRUE(tour.game.Shows("] Sign in with Facebook\n"));
    const auto signIn = tour.ButtonAfter("No save", "Sign in with Facebook");
    ASSERT_TRUE(signIn) << tour.game.Output();
    tour.game.Send(std::to_string(*signIn));
    tour.Expect("[facebook] not available on this device\n");
    EXPECT_EQ(tour.Asked("getid"), 0);
    EXPECT_EQ(tour.game.Finish(), 0) << tour.game.Output();
}

TEST(AccountsTour, LinkASecondSaveSwitchMergeAndDelete) {
    AccountsTour tour;
    gameserver::GameServer& server = tour.play.server;
    tour.Start({"--facebook-account", "Alice Martin <alice@example.com>", "--facebook-account",
                "Bob Stone <bob@example.com>"});
    tour.Press("Confirm");

    // A new player's page, from the home screen: one row, no save.
    tour.Press("Profile");
    tour.Expect("] No save  ");
    tour.Press("Close", true);
    // The device's own save, without an account.
    tour.Press("Play", true);
    tour.Press("Continue");
    tour.Expect("You earned 20 energy!\n");
    tour.Press("OK");
    const std::string local = tour.Connected();
    ASSERT_FALSE(local.empty());

    // Link: the current save's sign-in.
    tour.OpenStorySettings();
    tour.Expect("This device's save (not connected)  ");
    std::optional<int> signIn = tour.ButtonAfter("ID : " + local, "Sign in with Facebook");
    ASSERT_TRUE(signIn) << tour.game.Output();
    tour.game.Send(std::to_string(*signIn));
    tour.Expect("Alice Martin (alice@example.com)  ");
    EXPECT_EQ(server.Saves().FindAccount(kAlice, Network::Facebook), local) << "linked on the server";
    // Linked, the row says whose save it is once: the account's badge lies over the device's.
    const std::string linked = tour.RowWith("ID : " + local);
    EXPECT_NE(linked.find("] ID : " + local + "  Alice Martin (alice@example.com)  ["), std::string::npos)
        << linked;
    EXPECT_EQ(linked.find("This device's save"), std::string::npos) << linked;

    // A second save: the other account's sign-in, under the rows, switches to that account.
    tour.Expect("] Sign in with Facebook\n");
    signIn = tour.ButtonAfter("X", "Sign in with Facebook");
    ASSERT_TRUE(signIn) << tour.game.Output();
    tour.game.Send(std::to_string(*signIn));
    tour.Expect("Bob Stone (bob@example.com)  ");
    const std::optional<std::string> second = server.Saves().FindAccount(kBob, Network::Facebook);
    ASSERT_TRUE(second && *second != local);
    ASSERT_TRUE(tour.game.Shows("] ID : " + *second + "  "));
    ASSERT_TRUE(tour.game.Shows("] ID : " + local + " (greyed out)  "))
        << "the other save, listed, not current";
    ASSERT_TRUE(tour.game.Shows("== Your code ==\nYour save is kept on the game server.\n" + *second + "\n"))
        << "the code shown is the save switched to:\n"
        << tour.AccountTab();
    // Each row says whose save it is and which one is in use, on its own line.
    const std::string bob = tour.RowWith("ID : " + *second);
    EXPECT_NE(bob.find("] ID : " + *second + "  Bob Stone (bob@example.com)  ["), std::string::npos) << bob;
    EXPECT_TRUE(bob.ends_with("  (current)")) << bob;
    const std::string alice = tour.RowWith("ID : " + local + " (greyed out)");
    EXPECT_NE(alice.find("Alice Martin (alice@example.com)"), std::string::npos) << alice;
    EXPECT_EQ(alice.find("(current)"), std::string::npos) << alice;
    EXPECT_EQ(alice.find("Bob Stone"), std::string::npos) << alice;

    // Switch back to the first save, which the server has merged meanwhile into another: the
    // settings closed, the story reloads, and its connect brings the merge.
    const std::string merged = server.Saves().Issue();
    server.Saves().SetMerge(local, merged);
    const auto pick = tour.ButtonBefore("ID : " + local + " (greyed out)", "- Tutorial");  // its name line
    ASSERT_TRUE(pick) << tour.game.Output();
    tour.game.Send(std::to_string(*pick));
    tour.Expect("] ID : " + *second + " (greyed out)  ");
    tour.Press("Close", true);
    tour.Expect("Loading...\n");
    tour.Expect("] Menu\n");
    EXPECT_EQ(tour.Connected(), local) << "the switched save connected";

    tour.OpenStorySettings();
    tour.Expect("] ID : " + merged + "  ");
    EXPECT_FALSE(std::regex_search(tour.AccountTab(), std::regex("ID : " + local + "( \\(greyed out\\))?  ")))
        << "the merged save's row replaced it:\n"
        << tour.AccountTab();
    ASSERT_TRUE(tour.game.Shows("Alice Martin (alice@example.com)  ")) << "the link moved to the merged save";

    // The transfer panel's merge asks first.
    tour.Press("Merge accounts", true);
    tour.Expect("Merge the two accounts? This cannot be undone.\n");
    tour.Press("Yes");
    // The mail carries the merged save's code.
    tour.Press("Send my code by e-mail", true);
    tour.Expect("[open] mailto:?subject=Quendal&body=");
    tour.Expect("%20%3A%20" + merged + "%0A\n");

    // Delete the second save from this device: it is linked, so the choice comes first.
    const auto del = tour.ButtonAfter("ID : " + *second + " (greyed out)", "X");
    ASSERT_TRUE(del) << tour.game.Output();
    tour.game.Send(std::to_string(*del));
    tour.Expect("What do you want to delete?\n");
    tour.Press("On this device");
    tour.Expect("This save will be removed from this device. It stays linked to your account.\n");
    tour.Press("Delete");
    tour.Expect("] ID : " + merged + "  ");
    EXPECT_EQ(tour.game.Unread().find("ID : " + *second), std::string::npos) << "its row is gone";
    EXPECT_EQ(tour.game.Finish(), 0) << tour.game.Output();
    EXPECT_TRUE(server.Saves().Find(*second)) << "kept on the server";
}

}  // namespace
