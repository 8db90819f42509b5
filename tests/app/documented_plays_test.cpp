// Every scripted play the README and the documents in docs/ show, run as written: each indented
// `scripts/play ... < tests/app/data/FILE` line is read from the document itself, and its answers
// piped into `quendal play` with its arguments against a local game server set up as
// scripts/play sets it up (the sample news item, the card game, saves in the data folder's
// gameserver/). Only what cannot be written down once for every machine is replaced: the server's
// port is a free one, `"$(mktemp -d)"` is a fresh folder, and a snapshots folder is one of the
// test's own. A documented play the test could not run as written fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "PlayHarness.h"
#include "TempDir.h"
#include "engine/Json.h"
#include "engine/Text.h"
#include "engine/Texture2D.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using playharness::kSource;
const char* const kDocuments[] = {"README.md", "docs/PLAYING.md", "docs/ARCHITECTURE.md"};
constexpr const char* kFreshFolder = "\"$(mktemp -d)\"";
constexpr const char* kStoryEnd = "Here ends the story of Quendal's new keeper.";

struct DocumentedPlay {
    std::string document;
    int line = 0;
    std::string command;             // as the document shows it
    std::vector<std::string> words;  // the arguments of scripts/play, quoting kept
    std::string answers;             // the file fed to standard input, from the source root
};

// What a failing play's name is printed with.
void PrintTo(const DocumentedPlay& play, std::ostream* out) {
    *out << play.document << ":" << play.line << ": " << play.command;
}

// A command line's words, split at blanks outside double quotes (the quotes kept).
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ' ' && !quoted) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The scripted plays shown as indented command lines in the documents.
std::vector<DocumentedPlay> FindPlays() {
    std::vector<DocumentedPlay> plays;
    for (const char* document : kDocuments) {
        std::ifstream in(kSource / document);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            if (text.rfind("    ", 0) != 0) continue;
            const std::string command = text.substr(text.find_first_not_of(' '));
            if (command.rfind("scripts/play ", 0) != 0 || command.find(" < ") == std::string::npos) continue;
            // The same command shown twice is one play.
            if (std::any_of(plays.begin(), plays.end(), [&](auto& p) { return p.command == command; }))
                continue;
            DocumentedPlay play{document, number, command, {}, {}};
            std::vector<std::string> words = Words(command.substr(command.find(' ') + 1));
            for (size_t i = 0; i < words.size(); ++i) {
                if (words[i] == "<" && i + 1 < words.size()) {
                    play.answers = words[i + 1];
                    break;
                }
                play.words.push_back(words[i]);
            }
            plays.push_back(std::move(play));
        }
    }
    return plays;
}

}  // namespace

TEST(DocumentedPlays, TheDocumentsShowScriptedPlaysTheTestCanRunAsWritten) {
    const std::vector<DocumentedPlay> plays = FindPlays();
    ASSERT_FALSE(plays.empty()) << "no `scripts/play ... < tests/app/data/FILE` line found";
    for (const auto& play : plays) {
        SCOPED_TRACE(play.document + ":" + std::to_string(play.line) + ": " + play.command);
        EXPECT_EQ(play.answers.rfind("tests/app/data/", 0), 0u) << "answers kept beside the plays' tests";
        EXPECT_TRUE(fs::is_regular_file(kSource / play.answers));
        bool unpaced = false;
        for (size_t i = 0; i < play.words.size(); ++i) {
            const std::string& word = play.words[i];
            unpaced = unpaced || word == "--unpaced";
            // A fixed data folder is fresh once only, and server options are set here by hand.
            if (word == "--data") {
                EXPECT_EQ(i + 1 < play.words.size() ? play.words[i + 1] : "", kFreshFolder);
            }
            EXPECT_NE(word, "--server-arg") << "a scripted play against another server is not run here";
        }
        EXPECT_TRUE(unpaced) << "a scripted play reads the same each time only unpaced";
    }
}

// The pictures of the sample story's new player, numbered in order, named by their screens.
std::vector<std::string> Pictures(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<engine::Texture2D> ReadPicture(const fs::path& path) {
    const std::string bytes = testsupport::TempDir::ReadFile(path);
    return engine::Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The share of the picture in its commonest colour (to a sixteenth a channel): most of it for
// a popup over black or over a bare loading screen, little over the game's pictures.
double Plain(const engine::Texture2D& picture) {
    std::map<uint32_t, long> counts;
    long most = 0, all = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const engine::Color32 p = picture.GetPixel32(x, y);
            const uint32_t key = (p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4);
            most = std::max(most, ++counts[key]);
            ++all;
        }
    return static_cast<double>(most) / static_cast<double>(all);
}

// The share of pixels two pictures differ in, by more than a little in some channel.
double Differ(const engine::Texture2D& a, const engine::Texture2D& b) {
    long differ = 0, all = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const engine::Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            differ += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
            ++all;
        }
    return static_cast<double>(differ) / static_cast<double>(all);
}

// The popups and the name input of the sample story's new player, in the order the play meets
// them: each has its picture, drawn over the game (not over black or a bare loading screen)
// and showing itself (it differs from the screen beneath: the picture before it, or the one
// named `beneath`). A popup that comes while the story's screen waits for its fade is taken
// with it, so only its ground is checked.
struct Met {
    const char* screen;
    const char* beneath;  // nullptr: the picture before it; "": no comparison
};
const Met kMet[] = {
    {"ui_gdprconsentpopup", ""},
    {"ui_firstlaunch", "bannerwidget"},
    {"ui_alert", ""},
    {"ui_actus", nullptr},
    {"input", nullptr},
    {"ui_unlockedimage", nullptr},
    {"ui_newchapter", nullptr},
    {"ui_unlockedsidestory", nullptr},
    {"ui_secretsceneselector", nullptr},
    {"ui_endgame", nullptr},
};

std::vector<std::string> PicturedOverTheGame(const fs::path& folder) {
    const std::vector<std::string> names = Pictures(folder);
    std::vector<std::string> problems;
    size_t from = 0;
    for (const Met& met : kMet) {
        const std::string suffix = std::string("-") + met.screen + ".png";
        size_t at = from;
        while (at < names.size() && !names[at].ends_with(suffix)) ++at;
        if (at == names.size()) {
            problems.push_back(std::string(met.screen) + ": no picture after " +
                               (from ? names[from - 1] : std::string("the start")));
            continue;
        }
        from = at + 1;
        auto picture = ReadPicture(folder / names[at]);
        if (!picture) {
            problems.push_back(names[at] + ": unreadable");
            continue;
        }
        std::string wrong;
        if (const double plain = Plain(*picture); plain > 0.4)
            wrong = std::to_string(std::lround(plain * 100)) + "% of it one plain colour";
        std::string beneath;
        if (!met.beneath)
            beneath = at ? names[at - 1] : "";
        else if (*met.beneath)
            for (size_t i = at; i-- > 0 && beneath.empty();)
                if (names[i].ends_with(std::string("-") + met.beneath + ".png")) beneath = names[i];
        if (wrong.empty() && !beneath.empty())
            if (auto under = ReadPicture(folder / beneath); under && Differ(*picture, *under) < 0.03)
                wrong = "hardly differs from " + beneath;
        if (!wrong.empty()) problems.push_back(names[at] + " is not drawn over the game: " + wrong);
    }
    return problems;
}

// What a new player's listing must not hold: the game's own error lines, a picture or a track
// named by its file (the interface's art among them: its skins, icons and pins), a stage line in
// the controllers' words (coordinates, a colour code, a part on its way), and more than one stage
// line for a screen (two with nothing of the story between them but the header and the menu
// button).
std::vector<std::string> InternalLines(const std::string& out) {
    std::vector<std::string> found;
    std::set<std::string> files;
    for (const char* folder : {"content/Sprites", "content/Sounds"})
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder))
            if (entry.is_regular_file()) files.insert(entry.path().stem().string());
    for (const auto& entry : fs::directory_iterator(kSource / "content/Sounds")) {
        auto sound = engine::ParseJson(testsupport::TempDir::ReadFile(entry.path()));
        if (sound && sound->contains("clip")) files.insert((*sound)["clip"].get<std::string>());
    }
    const std::regex technical(
        R"(\(-?[0-9.]+,-?[0-9.]+\)|#[0-9A-Fa-f]{6}|@[0-9]|[0-9]/s|\b(fading|sliding|blending|shaking|moving|zooming|looping)\b)");
    std::istringstream lines(out);
    bool storySinceStage = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[error]")) found.push_back(line);
        for (const char* named : {"[image: ", "[Playing: ", "[Paused: "})
            if (line.starts_with(named) && line.ends_with("]")) {
                const size_t from = std::string_view(named).size();
                const std::string name = line.substr(from, line.size() - from - 1);
                if (name.starts_with("UI/") || files.count(name)) found.push_back(line);
            }
        if (line.starts_with("[playing: ") || line.starts_with("[paused: ")) found.push_back(line);
        if (line.starts_with("[stage]") && std::regex_search(line, technical)) found.push_back(line);
        if (line.starts_with("[stage]")) {
            if (!storySinceStage)
                found.push_back("a second stage line for one screen: " + line.substr(0, 60));
            storySinceStage = false;
        } else if (!line.starts_with("Energy:") && line != "  [1] Menu" && line != "  [2] Menu") {
            storySinceStage = true;
        }
    }
    return found;
}

class ScriptedPlayAsDocumented : public ::testing::TestWithParam<DocumentedPlay> {};

// The play reads the sample story to its end, as a new player meets it, with every line taken.
TEST_P(ScriptedPlayAsDocumented, ReadsTheStoryToItsEndAsWritten) {
    const DocumentedPlay& play = GetParam();
    SCOPED_TRACE(play.document + ":" + std::to_string(play.line) + ": " + play.command);
    testsupport::TempDir root;
    fs::path data;
    fs::path pictures;
    std::vector<std::string> args = {QUENDAL_EXECUTABLE, "play", "--content", (root / "content").string()};
    for (size_t i = 0; i < play.words.size(); ++i) {
        const std::string& word = play.words[i];
        const bool valued = i + 1 < play.words.size();
        if (word == "--data" && valued && play.words[i + 1] == kFreshFolder) {
            data = root / "data";
            args.insert(args.end(), {word, data.string()});
            ++i;
        } else if (word == "--snapshots" && valued) {
            pictures = root / "pictures";
            args.insert(args.end(), {word, pictures.string()});
            ++i;
        } else {
            args.push_back(word);
        }
    }
    ASSERT_FALSE(data.empty()) << "a play as a new player meets it has a fresh data folder";
    fs::create_directory(data);

    // As scripts/play starts it.
    gameserver::GameServer::Options options{.contentDir = kSource / "content", .cryptoKey = ""};
    options.dataDir = data / "gameserver";
    options.sampleNews = true;
    gameserver::GameServer server(options);
    server.SetConfigValue("minigame", "true");
    ASSERT_TRUE(server.Start()) << server.Error();
    playharness::CopyContent(root / "content", server.BaseUrl());

    std::optional<int> code = playharness::RunGame(args, kSource / play.answers, root / "out.txt", 110s);
    const std::string out = root.Read("out.txt");
    server.Stop();
    ASSERT_TRUE(code) << "still running at the time-out:\n" << out;
    EXPECT_EQ(*code, 0) << out;
    EXPECT_NE(out.find(kStoryEnd), std::string::npos) << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << "every line found its screen:\n" << out;
    // Listed again only as it comes out from under the gift's alert, at the story's start.
    const size_t news = out.find("== News ==\n");
    EXPECT_NE(news, std::string::npos) << out;
    EXPECT_EQ(out.find("== News ==\n", out.find("Maren: You there")), std::string::npos)
        << "the sample news, once:\n"
        << out;
    EXPECT_NE(out.find("You earned 20 energy!"), std::string::npos) << "a new player's gift:\n" << out;
    EXPECT_NE(out.find("Too slow, Ilse."), std::string::npos) << "the timed choice ran out:\n" << out;
    for (const std::string& line : InternalLines(out)) ADD_FAILURE() << "listed to a new player: " << line;
    // Said once: the energy header when its figures change (never covered, never twice alike in a
    // row), a timed choice's time as it starts (no tick between its choices and the next ones).
    std::istringstream lines(out);
    std::string header;
    bool timed = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Energy:")) {
            EXPECT_NE(line, header) << "the header said again unchanged:\n" << out;
            EXPECT_EQ(line.find("[-]"), std::string::npos) << "a covered header:\n" << out;
            header = line;
        }
        if (line.starts_with("  (") && line.ends_with(" s left)")) {
            EXPECT_FALSE(timed) << "a timed choice's tick: " << line << "\n" << out;
            timed = true;
        } else if (line.starts_with("  [")) {
            timed = false;
        }
    }
    if (!pictures.empty()) {
        size_t written = 0;
        for (const auto& entry : fs::directory_iterator(pictures))
            written += entry.path().extension() == ".png";
        EXPECT_GT(written, 20u) << "every story screen and popup pictured";
        for (const std::string& problem : PicturedOverTheGame(pictures)) ADD_FAILURE() << problem;
    }
}

// Named after the answers (and the pictures), which stay when the documents' lines move.
INSTANTIATE_TEST_SUITE_P(Shown, ScriptedPlayAsDocumented, ::testing::ValuesIn(FindPlays()),
                         [](const ::testing::TestParamInfo<DocumentedPlay>& played) {
                             const auto& words = played.param.words;
                             std::string name = fs::path(played.param.answers).stem().string();
                             if (std::find(words.begin(), words.end(), "--snapshots") != words.end())
                                 name += "_pictured";
                             for (char& c : name)
                                 if (!engine::IsAsciiLetterOrDigit(c)) c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScriptedPlayAsDocumented);
