// The titles the terminal names content by, from the shipped localization tables: every place,
// picture, character, sound, track, effect and mood the content holds has one in each of the
// eight languages, and the lookup's own rules (a side story's cover, a mood's strengths, the
// player's own character, nothing for what has no title, and no error line for it).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GameTest.h"
#include "TempDir.h"
#include "app/Titles.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "stage/LooksController.h"

namespace {
namespace fs = std::filesystem;
namespace titles = quendal::titles;

const fs::path kContent = fs::path(QUENDAL_SOURCE_DIR) / "content";
const char* const kLanguages[] = {"EN", "FR", "ES", "IT", "DE", "PT", "PL", "RU"};

std::vector<std::string> Stems(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(entry.path().stem().string());
    return {names.begin(), names.end()};
}

class Titles : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Resources::SetContentRoot(kContent.string());
        i18n::GetInstance()->SetLocalLanguage("EN");
        KorvLocalization::Instance();
    }
};

// What a screen or the stage line can name, per kind, from the content itself.
TEST_F(Titles, EveryPieceOfContentAPlayerMeetsHasATitleInEachLanguage) {
    struct Kind {
        const char* name;
        std::string (*title)(std::string_view);
        std::vector<std::string> names;
    };
    std::vector<std::string> sounds, music;
    for (const std::string& sound : Stems(kContent / "Sounds")) {
        auto json =
            engine::ParseJson(testsupport::TempDir::ReadFile(kContent / "Sounds" / (sound + ".json")));
        ASSERT_TRUE(json && json->contains("clip")) << sound;
        (sound.starts_with("jukebox_") ? music : sounds)
            .push_back(sound.starts_with("jukebox_") ? (*json)["clip"].get<std::string>() : sound);
    }
    std::vector<std::string> characters = Stems(kContent / "CH");
    std::vector<std::string> moods;
    LooksController* looks = LooksController::Instance();
    for (const std::string& mood : looks->LookNames())
        if (mood != "neutral") moods.push_back(mood);
    ASSERT_FALSE(moods.empty());
    std::vector<std::string> pictures;
    for (const char* folder : {"BG", "GAIN", "CHAPTERS", "SideStory"})
        for (const std::string& name : Stems(kContent / "Sprites" / folder))
            if (!name.ends_with("_off")) pictures.push_back(name);  // a gained image's locked twin
    const Kind kinds[] = {
        {"place", titles::Place, Stems(kContent / "BG")},
        {"picture", titles::Picture, pictures},
        // Read as it stands: the player's own character is a token, named by the player's answer.
        {"character",
         [](std::string_view name) { return titles::Text("TITLE_CHARACTER_" + std::string(name)); },
         characters},
        {"sound", titles::Sound, sounds},
        {"music", titles::Music, music},
        {"effect", titles::Effect, Stems(kContent / "Scenery/FX")},
        {"light", titles::Light, moods},
    };
    for (const char* language : kLanguages) {
        i18n::GetInstance()->SetLocalLanguage(language);
        for (const Kind& kind : kinds)
            for (const std::string& name : kind.names) {
                EXPECT_FALSE(kind.title(name).empty()) << kind.name << " " << name << " in " << language;
            }
    }
    EXPECT_EQ(titles::Text("TITLE_CHARACTER_keeper"), "$firstname") << "the keeper is the player";
}

TEST_F(Titles, TheLookupsRules) {
    EXPECT_EQ(titles::Picture("ss_2"), "The Winter Ball") << "a side story's cover, by its story";
    EXPECT_EQ(titles::Picture("harbour"), "The harbour") << "a background's picture, by its place";
    EXPECT_EQ(titles::Picture("gain_harbour_dawn"), "Dawn over the harbour");
    EXPECT_EQ(titles::Light("cold3"), titles::Light("cold")) << "a mood's strengths share its title";
    EXPECT_EQ(titles::Light("neutral"), "");
    EXPECT_EQ(titles::Character("keeper"), "") << "no answer yet: nobody named";
    EXPECT_EQ(titles::Playing("harbour_waltz"), "Playing: Harbour Waltz");
    EXPECT_EQ(titles::Paused("harbour_waltz"), "Paused: Harbour Waltz");
    EXPECT_EQ(titles::Fill("STAGE_HEARD", "the rain"), "Heard: the rain");
    i18n::GetInstance()->SetLocalLanguage("FR");
    EXPECT_EQ(titles::Playing("harbour_waltz"), "En cours : Valse du port");
    i18n::GetInstance()->SetLocalLanguage("EN");

    // What has no title gives nothing, neither its file name nor an error line.
    int errors = 0;
    engine::Debug::SetSink([&errors](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Error) ++errors;
    });
    for (const char* nameless : {"maren_body", "ss_x", "ss_", "button", ""}) {
        EXPECT_EQ(titles::Picture(nameless), "") << nameless;
        EXPECT_EQ(titles::Sound(nameless), "") << nameless;
    }
    EXPECT_EQ(titles::Playing("unknown_clip"), "");
    EXPECT_EQ(titles::Fill("NO_SUCH_KEY", "x"), "x");
    engine::Debug::SetSink(nullptr);
    EXPECT_EQ(errors, 0);
}

}  // namespace
