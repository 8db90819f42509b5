// Reading rules of a story row, its screen kind, its typed records and its stage slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "GameTest.h"
#include "story/HistoireDBRow.h"

using engine::Json;

namespace {
// A row whose only column is `key`, given `value`; a discarded value leaves the key out.
HistoireDBRow RowWith(const char* key, const Json& value) {
    // Starting from an empty object makes an absent column a separate case from a column that is
    // present and holds null; both appear in the tables below.
    Json row = Json::object();
    if (!value.is_discarded()) row[key] = value;
    return HistoireDBRow(row);
}
// The JSON library's discarded value stands for no value at all, so it cannot be confused with
// null, an empty text or zero, which are cases of their own.
const Json kMissing = Json(Json::value_t::discarded);
}  // namespace

class StoryRow : public testsupport::GameTest {};

TEST_F(StoryRow, IntegerColumnsReadNumbersAndNumberTextsTruncatedTowardZero) {
    // Texts are converted as decimals first and cut afterwards: "3.9" gives 3 and "-2.5" gives -2,
    // where rounding down would give -3. A text that is not wholly a number gives 0, so "1,5" is 0
    // and not 1. The two overflows differ: the text "1e400" does not fit a double and reads as 0,
    // while the number 5e12 fits a double but not the column and is held at 2147483647.
    struct Case {
        Json value;
        int32_t expected;
    };
    const Case cases[] = {
        {3, 3},
        {3.9, 3},
        {-3.9, -3},
        {"12", 12},
        {" 7 ", 7},
        {"3.9", 3},
        {"-2.5", -2},
        {"1e2", 100},
        {"+4", 4},
        {"12.5", 12},
        {"abc", 0},
        {"1,5", 0},
        {"", 0},
        {true, 0},
        {nullptr, 0},
        {kMissing, 0},
        {"1e400", 0},
        {Json::array({1}), 0},
        {5e12, 2147483647},
    };
    for (const auto& c : cases) {
        // Two columns run through one table, so a reading rule changed for just one of them is
        // noticed.
        EXPECT_EQ(RowWith("chapitre", c.value)._CHAPITRE, c.expected) << c.value.dump();
        EXPECT_EQ(RowWith("influence", c.value)._INFLUENCE, c.expected) << c.value.dump();
    }
}

TEST_F(StoryRow, DecimalAndVolumeColumns) {
    // The same value is read by two columns that differ in their default. Missing, null or empty
    // means position 0 but volume 1, so an unset sound plays at full level. A value that is
    // present but unreadable, such as "loud", gives 0 for both, and -1.25 passes through
    // unclamped.
    struct Case {
        Json value;
        float position;
        float volume;
    };
    const Case cases[] = {
        {kMissing, 0, 1}, {"", 0, 1}, {nullptr, 0, 1},         {"0.5", 0.5f, 0.5f},
        {"loud", 0, 0},   {0, 0, 0},  {-1.25, -1.25f, -1.25f}, {" 2e-1 ", 0.2f, 0.2f},
        {"1,5", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RowWith("pnj3x", c.value)._PNJ3X, c.position) << c.value.dump();
        EXPECT_FLOAT_EQ(RowWith("sound2volume", c.value)._SOUND2_VOLUME, c.volume) << c.value.dump();
    }
    // A row with no columns at all, and another sound slot, so the default of 1 is not tied to
    // slot 2.
    EXPECT_FLOAT_EQ(HistoireDBRow(Json::object())._SOUND4_VOLUME, 1);
    // Decimal texts read exactly as a full conversion reads them, short or long.
    for (const char* text : {".5", "5.", "-0.125", "0.1", "2.675", "3.14159265358979", "314159265358979.",
                             "3.141592653589793", "-123456.789012345", "0.000000000000001", "0e5"})
        EXPECT_EQ(RowWith("pnj3x", text)._PNJ3X, static_cast<float>(std::strtod(text, nullptr))) << text;
}

TEST_F(StoryRow, FlagColumnsAreTrueForAnyTextButFalseAndEmpty) {
    // Just the word false (in any letter case, spaces around it ignored), an empty text, null, a
    // missing column and the boolean false read as false. Everything else in the table is true,
    // including the surprising ones: "0", "no" and the number 0.
    struct Case {
        Json value;
        bool expected;
    };
    const Case cases[] = {
        {"false", false}, {"FALSE", false}, {" False ", false}, {"", false}, {kMissing, false},
        {nullptr, false}, {false, false},   {"0", true},        {"1", true}, {"true", true},
        {" TRUE ", true}, {true, true},     {"no", true},       {0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowWith("vibrationtel", c.value)._VIBRATIONTEL, c.expected) << c.value.dump();
        EXPECT_EQ(RowWith("vibrationimage", c.value)._VIBRATIONIMAGE, c.expected) << c.value.dump();
    }
}

TEST_F(StoryRow, TextColumnsKeepStringsAndWriteNumbersInPlainDecimal) {
    // A numeric column must come out as the text a writer would have typed, 12 as "12" and 0.5 as
    // "0.5", because next values are compared and sent as text. Missing and null both become the
    // empty text.
    struct Case {
        Json value;
        std::string expected;
    };
    const Case cases[] = {
        {"Hello $prenom", "Hello $prenom"},
        {12, "12"},
        {-3, "-3"},
        {0.5, "0.5"},
        {kMissing, ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RowWith("next", c.value)._NEXT, c.expected) << c.value.dump();

    // The text and the speaker are each held twice. Right after construction both copies agree,
    // and a placeholder such as $name is still unreplaced in them.
    HistoireDBRow row(Json{{"text", "Hi $name"}, {"pnj", "Mira"}});
    EXPECT_EQ(row._TEXT, "Hi $name");
    EXPECT_EQ(row._TEXT_BASE, "Hi $name");
    EXPECT_EQ(row._PNJ, "Mira");
    EXPECT_EQ(row._PNJ_BASE, "Mira");
}

TEST_F(StoryRow, SpeakingSlotsAreACommaListOrNone) {
    // No speaking slots (nullopt) is kept apart from a list. Inside a list an unreadable or empty
    // part becomes 0 instead of being dropped, so "a,2" gives 0 and 2, and "1," gives 1 and 0. A
    // bare number 2 reads like the text "2".
    struct Case {
        Json value;
        std::optional<std::vector<int32_t>> expected;
    };
    const Case cases[] = {
        {"1,3", std::vector<int32_t>{1, 3}},
        {"1, 3", std::vector<int32_t>{1, 3}},
        {"2", std::vector<int32_t>{2}},
        {2, std::vector<int32_t>{2}},
        {"a,2", std::vector<int32_t>{0, 2}},
        {" 4 ", std::vector<int32_t>{4}},
        {"1,", std::vector<int32_t>{1, 0}},
        {" ", std::nullopt},
        {"", std::nullopt},
        {kMissing, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowWith("pnjspeaking", c.value)._PNJSPEAKING, c.expected) << c.value.dump();
}

TEST_F(StoryRow, KeyIsBuiltFromTheRowsOwnIds) {
    // The ids pass through the integer rule before the key is made, so texts and numbers give the
    // same key, 3.9 counts as 3 and a missing id as 0.
    EXPECT_EQ(HistoireDBRow(Json{{"chapitre", "12"}, {"scene", "3"}, {"phrase", "45"}})._KEY,
              "PHRASE_12_3_45");
    EXPECT_EQ(HistoireDBRow(Json{{"chapitre", 3}, {"scene", 1}, {"phrase", 2}})._KEY, "PHRASE_3_1_2");
    EXPECT_EQ(HistoireDBRow(Json{{"chapitre", 3.9}, {"scene", 1}, {"phrase", 2}})._KEY, "PHRASE_3_1_2");
    EXPECT_EQ(HistoireDBRow(Json::object())._KEY, "PHRASE_0_0_0");
    // Callers that hold just the three ids build their lookup key here, so it must spell the key
    // exactly as a row spells its own.
    EXPECT_EQ(HistoireDBRow::MakeKey(12, 3, 45), "PHRASE_12_3_45");
}

TEST_F(StoryRow, ScreenKindFirstMatchWins) {
    // The order of the checks decides: viral and time win even with a var, then a non-empty var
    // makes an input screen, and after that come the cutscene prefix and the exact word choix.
    // Letter case counts, so "Choix" and "TIME" fall through to plain dialogue.
    struct Case {
        const char* type;
        const char* var;
        DialogueType expected;
    };
    const Case cases[] = {
        {"viral", "name", DialogueType::Viral},
        {"time", "name", DialogueType::Time},
        {"choix", "name", DialogueType::Input},
        {"cutscene_intro", "name", DialogueType::Input},
        {"cutscene_intro", "", DialogueType::Cutscene},
        {"cutscene", "", DialogueType::Cutscene},
        {"choix", "", DialogueType::Choice},
        {"Choix", "", DialogueType::Dialogue},
        {"TIME", "", DialogueType::Dialogue},
        {"secret,3,true,0,0", "", DialogueType::Dialogue},
        {"", "", DialogueType::Dialogue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoireDBRow(Json{{"type", c.type}, {"var", c.var}}).TypeDialogue(), c.expected)
            << c.type << " / " << c.var;
}

TEST_F(StoryRow, SecretSceneAndTimerRecords) {
    auto row = [](const char* type) { return HistoireDBRow(Json{{"type", type}}); };

    EXPECT_TRUE(row("secret,12,true,0").IsSecretSceneRecord());
    // Being a secret record and yielding an offer are two questions: four parts are enough for the
    // first, the second needs the fifth part.
    EXPECT_FALSE(row("secret,12,true,0").GetSecretSceneRecord()) << "four parts do not arm the offer";
    auto offer = row("secret,12,TRUE,0,x").GetSecretSceneRecord();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->firstPhraseId, 12);
    EXPECT_TRUE(offer->influenceCondition);
    // Unreadable parts do not cancel an offer; the phrase falls back to 0 and the condition to
    // false.
    auto unreadable = row("secret,x,maybe,0,0").GetSecretSceneRecord();
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->firstPhraseId, 0);
    EXPECT_FALSE(unreadable->influenceCondition);
    // The comma after the word is required, so neither a longer word nor the bare word counts.
    EXPECT_FALSE(row("secretive").IsSecretSceneRecord());
    EXPECT_FALSE(row("secret").IsSecretSceneRecord());

    // The duration is the second part and the timeout target the fourth, kept as text like any
    // next value.
    auto timer = row("timer,5.5,x,17").GetTimerRecord();
    ASSERT_TRUE(timer);
    EXPECT_FLOAT_EQ(timer->durationSeconds, 5.5f);
    EXPECT_EQ(timer->timeoutNext, "17");
    EXPECT_FALSE(row("timer").GetTimerRecord());
    EXPECT_FALSE(row("time").GetTimerRecord());
}

TEST_F(StoryRow, CharacterAndBackgroundSlotsAreAlwaysFourWithEmptyOnesInPlace) {
    // Slots 2 of the characters and 1, 3 and 4 of the backgrounds are left unset on purpose, to
    // show that later slots do not move up.
    HistoireDBRow row(Json{{"pnj1img", "Mira_Zoom"},
                           {"pnj1x", "1.5"},
                           {"pnj1y", -2},
                           {"pnj1fade", "in|1"},
                           {"pnj1translation", "0|0|2"},
                           {"pnj3img", "tom"},
                           {"pnj4img", "ada"},
                           {"bg2img", "Harbour"},
                           {"bg2zoom", "1.2|3"},
                           {"bg2x", "4"}});
    auto characters = row.GetCharactersParameters();
    ASSERT_EQ(characters.size(), 4u);
    EXPECT_EQ(characters[0].id, 1);
    // Image names are lowered, while the effect expressions are handed on as written.
    EXPECT_EQ(characters[0].name, "mira_zoom");
    EXPECT_FLOAT_EQ(characters[0].x, 1.5f);
    EXPECT_FLOAT_EQ(characters[0].y, -2);
    EXPECT_EQ(characters[0].fadeExpression, "in|1");
    EXPECT_EQ(characters[0].translateExpression, "0|0|2");
    EXPECT_EQ(characters[0].zoomExpression, "");
    EXPECT_EQ(characters[0].soundVolume, 0);
    EXPECT_EQ(characters[1], SceneryParameters::Empty);
    // An id of 0 marks an unused slot; filled ones count from 1, so slot n sits at index n - 1.
    EXPECT_EQ(characters[1].id, 0);
    EXPECT_EQ(characters[2].id, 3);
    EXPECT_EQ(characters[3].id, 4);

    auto backgrounds = row.GetBackgroundsParameters();
    ASSERT_EQ(backgrounds.size(), 4u);
    EXPECT_EQ(backgrounds[0], SceneryParameters::Empty);
    EXPECT_EQ(backgrounds[1].id, 2);
    EXPECT_EQ(backgrounds[1].name, "harbour");
    EXPECT_EQ(backgrounds[1].zoomExpression, "1.2|3");
    EXPECT_FLOAT_EQ(backgrounds[1].x, 4);
    EXPECT_EQ(backgrounds[2], SceneryParameters::Empty);
}

TEST_F(StoryRow, SoundSlotsListOnlyFilledSlotsAndLoopOnOddOnes) {
    // Unlike the characters and backgrounds, empty sound slots are left out, so index 0 holds slot
    // 2 here and the id must be used to tell slots apart.
    HistoireDBRow row(Json{{"sound2", "Rain_Loop"}, {"sound2volume", "0.25"}, {"sound3", "Bell"}});
    auto sounds = row.GetSoundsParameters();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].id, 2);
    EXPECT_EQ(sounds[0].soundName, "Rain_Loop") << "letter case kept";
    EXPECT_FALSE(sounds[0].soundLoop);
    EXPECT_FLOAT_EQ(sounds[0].soundVolume, 0.25f);
    EXPECT_EQ(sounds[0].name, "");
    EXPECT_EQ(sounds[1].id, 3);
    EXPECT_TRUE(sounds[1].soundLoop);
    EXPECT_FLOAT_EQ(sounds[1].soundVolume, 1);
    EXPECT_TRUE(HistoireDBRow(Json::object()).GetSoundsParameters().empty());
}

TEST_F(StoryRow, DebugViewOnlyInTestBuilds) {
    HistoireDBRow row(Json{{"chapitre", 2}, {"text", "Hi"}, {"fx", "dust"}});
    // One row object is asked before and after the switch, so the setting is read at the call and
    // not when the row is built.
    EXPECT_TRUE(row.ToStringDictionary().empty());
    settings->testBuild = true;
    Json view = row.ToStringDictionary();
    EXPECT_EQ(view.value("KEY", ""), "PHRASE_2_0_0");
    EXPECT_EQ(view.value("TEXT", ""), "Hi");
    EXPECT_EQ(view.value("FX", ""), "dust");
}
