/*
 * Drives the dialogue screen from server-style rows to the text, choices and inputs the player
 * sees. A test feeds a row through Play or ParseDictionary, steps the engine by hand, and reads
 * the labels back. Steps to another phrase are not sent anywhere: the engine records the requested
 * phrase numbers, and the tests compare that list. Time moves only when a test steps it, so the
 * tests can name the exact tick of a reveal or a countdown.
 */
#include <gtest/gtest.h>

#include "DialogueFixture.h"
#include "stage/SoundsController.h"
#include "story/Progression.h"

using engine::Engine;
using Kind = DialogueController::DialogueType;

namespace {
constexpr double kTick = 0.05;  // one unit at 20 per second
}

// Five letters take five ticks, and a sixth switches the typewriter off: the full text is already
// on screen while the flag is still set. The speaker is the player's token, which leaves the text
// without a colour tag, so the label can be compared letter by letter.
TEST_F(DialogueFixture, TypewriterRevealsOneUnitPerTickAndCompletesAfterTheWholeText) {
    SetToken("firstname", "Ana");
    Play(1, {{"pnj", "$firstname"}, {"text", "Hello"}});
    EXPECT_EQ(dialogue->_speakerUI->_label->text, "Ana");
    EXPECT_TRUE(dialogue->_typeWriterEnabled);
    for (size_t shown = 1; shown <= 5; ++shown) {
        Engine::Step(kTick);
        EXPECT_EQ(MainText(), std::string("Hello").substr(0, shown)) << "no filler under 61 units";
    }
    EXPECT_TRUE(dialogue->_typeWriterEnabled);
    Engine::Step(kTick);
    EXPECT_EQ(MainText(), "Hello");
    EXPECT_FALSE(dialogue->_typeWriterEnabled);
}

TEST_F(DialogueFixture, FirstTapCompletesTheTextAndTheNextTapStepsOn) {
    Play(1, {{"pnj", "Maren"}, {"text", "A long sentence to read."}});
    Engine::Step(kTick);
    // The tap only asks for completion; the label shows the whole text after the next frame. Until
    // that has happened, a tap must not request phrase 2.
    dialogue->UI_ClickOnDialogue();
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    Engine::Step();
    EXPECT_EQ(MainText(), "<color=#DDDDDD>A long sentence to read.</color>");
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty()) << "the completing tap does not advance";
    dialogue->UI_ClickOnDialogue();
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});
}

// The kind follows from speaker and text together. With no speaker, quoted text is a thought and
// other text, even empty, is a caption. A speaker that resolves to the player's own name is the
// main character, and another name is a third character. Captions and third characters get a
// colour tag.
TEST_F(DialogueFixture, EachKindOfDialogueGetsItsWrapper) {
    SetToken("firstname", "Ana");
    struct Case {
        const char* speaker;
        const char* text;
        Kind kind;
        const char* shown;
    } cases[] = {
        {"", "The bell rings.", Kind::Captions, "<color=#EEEEEE>The bell rings.</color>"},
        {"", "", Kind::Captions, "<color=#EEEEEE></color>"},
        {"", "\"Where is she?\"", Kind::Main_Character_Thoughts, "\"Where is she?\""},
        {"$firstname", "I am here.", Kind::Main_Character_Speaking, "I am here."},
        {"Maren", "So am I.", Kind::Third_Character_Speaking, "<color=#DDDDDD>So am I.</color>"},
    };
    int phrase = 1;
    for (const auto& c : cases) {
        Play(phrase++, {{"pnj", c.speaker}, {"text", c.text}});
        EXPECT_EQ(DialogueController::Instance()->Type(), c.kind) << c.text;
        dialogue->UI_ClickOnDialogue();  // completes it
        Engine::Step();
        EXPECT_EQ(MainText(), c.shown);
        EXPECT_FALSE(dialogue->_inputUI->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN);
        EXPECT_FALSE(dialogue->_choiceDialogue->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN);
    }
}

// The cut never stops inside a tag, so the first tick, worth one unit, brings the whole opening
// tag and no letter. "H" comes with the second.
TEST_F(DialogueFixture, NarrationRevealsItsOpeningTagWholeThenLettersAtThePace) {
    Play(1, {{"text", "Hi"}});
    Engine::Step(kTick);
    EXPECT_EQ(MainText(), "<color=#EEEEEE>");
    Engine::Step(kTick);
    EXPECT_EQ(MainText(), "<color=#EEEEEE>H");
}

// 61 units is the first length that carries the rest along, coloured with alpha 00, and 60 is the
// last that does not. The closing 'z' makes a lost or repeated tail visible in the comparison.
TEST_F(DialogueFixture, LongTextsCarryTheirTransparentRest) {
    SetToken("firstname", "Ana");
    std::string text61(61, 'a');
    text61[60] = 'z';
    Play(1, {{"pnj", "$firstname"}, {"text", text61}});
    Engine::Step(kTick);
    EXPECT_EQ(MainText(), "a<color=#FFFFFF00>" + text61.substr(1) + "</color>");
    Engine::Step();
    Play(2, {{"pnj", "$firstname"}, {"text", std::string(60, 'b')}});
    Engine::Step(kTick);
    EXPECT_EQ(MainText(), "b");
}

// Start and length count UTF-16 units, while the strings hold UTF-8: the emoji is four bytes but
// two units, which puts "z" at unit 3. A cut that lands in a tag runs on to its '>', so 3 units of
// "ab<b>cd</b>" give "ab<b>". A '<' that is never closed counts as plain text, a length past the
// end is clamped, and a start past the end gives an empty string.
TEST_F(DialogueFixture, CutsNeverEndInsideATagOrASurrogatePair) {
    struct Case {
        const char* text;
        size_t start;
        size_t length;
        const char* cut;
    } cases[] = {
        {"ab<b>cd</b>", 0, 3, "ab<b>"},
        {"ab<b>cd</b>", 5, 3, "cd</b>"},
        {"a<b", 0, 2, "a<"},
        {"abc", 1, 9, "bc"},
        {"abc", 7, 1, ""},
        {"a\xF0\x9F\x98\x80z", 0, 2, "a\xF0\x9F\x98\x80"},  // a, both halves of the emoji
        {"a\xF0\x9F\x98\x80z", 3, 1, "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI_Dialogue::SubStringThatCloseTagsByCopyingMore(c.text, c.start, c.length), c.cut)
            << c.text;

    // Every step of a text with an emoji is valid text with the pair whole.
    SetToken("firstname", "Ana");
    Play(1, {{"pnj", "$firstname"}, {"text", "a\xF0\x9F\x98\x80z"}});
    std::vector<std::string> steps;
    for (int i = 0; i < 4; ++i) {
        Engine::Step(kTick);
        steps.push_back(MainText());
    }
    // The pair is copied whole, so its second half costs no reading time.
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80z",
                                               "a\xF0\x9F\x98\x80z"}));
}

// If the short name were tried first, "$named" would become "Leed" instead of "Leo". Unknown names
// and a lone '$' stay as written.
TEST_F(DialogueFixture, TokensAreReplacedAsPlainTextLongestNameFirst) {
    SetToken("firstname", "Ana");
    SetToken("name", "Lee");
    SetToken("named", "Leo");
    SetToken("evil", "<color=#ff0000>red");
    struct Case {
        const char* text;
        const char* replaced;
    } cases[] = {
        {"$firstname $name", "Ana Lee"},
        {"$named and $name", "Leo and Lee"},
        {"$nobody stays", "$nobody stays"},
        {"price $ 5", "price $ 5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoireEngine::ReplaceTokensInString(c.text), c.replaced) << c.text;

    // StripTags leaves the result unchanged, so the value holds nothing that is parsed as a tag.
    // The visible text still contains its characters, so they are neutralised and not dropped.
    std::string evil = HistoireEngine::ReplaceTokensInString("I am $evil");
    EXPECT_EQ(engine::RichText::StripTags(evil), evil) << "no tag comes from a value";
    EXPECT_NE(engine::RichText::VisibleText(evil).find("color=#ff0000>red"), std::string::npos);
}

// The second option arrives as the "alternative" row, with its own phrase number 2 and its own
// next, 7. Tapping it must send 7, not the 5 of the first row.
TEST_F(DialogueFixture, ChoiceShowsTwoLabelsAndTheChosenRowBecomesCurrent) {
    engine::Json second = Row(2, {{"text", "Leave"}, {"next", "7"}});
    story->ParseDictionary(
        Reply(1, Row(1, {{"text", "Stay"}, {"type", "choix"}, {"next", "5"}}), &second, 2));
    EXPECT_EQ(DialogueController::Instance()->Type(), Kind::Choice);
    EXPECT_EQ(dialogue->_choiceDialogue->Choice1(), "Stay");
    EXPECT_EQ(dialogue->_choiceDialogue->Choice2(), "Leave");
    EXPECT_EQ(dialogue->_choiceDialogue->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_FALSE(MainShown());
    EXPECT_FALSE(dialogue->_choiceDialogue->_timerRunning) << "a plain choice has no countdown";

    dialogue->_choiceDialogue->UI_ClickOnChoice2();
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"7"})
        << "the second option's next";
    // Unsent (no energy service here): the choice screen's position and row come back.
    EXPECT_EQ(Progression::Instance()->ProgressionValues().phraseId, 1);
    EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, 1);
}

// The influence is added to the label with a colour by sign: -2 and 3 get different tags.
TEST_F(DialogueFixture, ChoiceLabelsShowInfluenceInTestBuilds) {
    settings->testBuild = true;
    engine::Json second = Row(2, {{"text", "B"}, {"influence", "3"}});
    story->ParseDictionary(
        Reply(1, Row(1, {{"text", "A"}, {"influence", "-2"}, {"type", "choix"}}), &second, 2));
    EXPECT_EQ(dialogue->_choiceDialogue->Choice1(), "A<color=#ff6f52> (-2)</color>");
    EXPECT_EQ(dialogue->_choiceDialogue->Choice2(), "B<color=#80ff52> (3)</color>");
}

// The second part of the type is the duration and the last is the phrase sent on timeout: 10
// seconds, then "57". The steps add up to 3.95, 4.05, 6.05 and 10.05 seconds, so they fall on both
// sides of the heartbeat's start at 4 and just past the pulse and the end.
TEST_F(DialogueFixture, TimedChoiceBeatsPulsesAndSendsItsPhraseOnceWhenTimeRunsOut) {
    engine::Json second = Row(2, {{"text", "Run"}});
    story->ParseDictionary(
        Reply(1, Row(1, {{"text", "Hide"}, {"type", "timer,10,x,57"}, {"sound1", "waves"}}), &second, 2));
    auto* choice = dialogue->_choiceDialogue.get();
    // Looks at the last sound of the list, which leaves the screen's own sound in front, and also
    // requires it to loop.
    auto heartbeat = [] {
        const auto& sounds = SoundsController::_instance->_parameters;
        return sounds && !sounds->empty() && sounds->back().soundName == "coeur" && sounds->back().soundLoop;
    };
    EXPECT_TRUE(choice->_timerRunning);
    EXPECT_TRUE(choice->_timerBar->activeSelf());
    Engine::StepSeconds(3.95, kTick);
    EXPECT_FALSE(heartbeat());
    Engine::StepSeconds(0.1, kTick);
    EXPECT_TRUE(heartbeat()) << "beside the screen's own sound";
    EXPECT_EQ(SoundsController::_instance->_parameters->front().soundName, "waves");
    EXPECT_FALSE(choice->_timerTweenRedAlpha->pingPong);
    Engine::StepSeconds(2.0, kTick);
    EXPECT_TRUE(choice->_timerTweenRedAlpha->pingPong) << "red pulse after just over 6 s";
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    Engine::StepSeconds(4.0, kTick);
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"57"});
    EXPECT_EQ(story->CurrentScreenDBRow()->_NEXT, "2") << "the timeout goes with the step, not onto the row";
    // One more second after the end shows that the timeout does not fire again.
    Engine::StepSeconds(1.0, kTick);
    EXPECT_EQ(story->RecordedForTests().stepRequests.size(), 1u);
}

TEST_F(DialogueFixture, TimerRecordsThatCannotCountDownEndWithoutReadingPastThem) {
    struct Case {
        const char* type;
        std::vector<std::string> sent;
    } cases[] = {
        {"timer", {}},             // a single part: no duration, no phrase
        {"timer,abc,12", {"12"}},  // unreadable duration counts as 0
        {"timer,3,abc", {}},       // unreadable phrase: the choice stays open
    };
    int phrase = 1;
    for (const auto& c : cases) {
        // Cleared for each case, since the second one sends a phrase that would otherwise still be
        // there for the third.
        story->RecordedForTests().stepRequests.clear();
        engine::Json second = Row(phrase + 1, {{"text", "B"}});
        story->ParseDictionary(
            Reply(phrase, Row(phrase, {{"text", "A"}, {"type", c.type}}), &second, phrase + 1));
        // 3.5 seconds outlasts the longest duration here, 3, so an empty list means nothing was
        // sent and not that the timer was still running.
        Engine::StepSeconds(3.5, kTick);
        EXPECT_EQ(story->RecordedForTests().stepRequests, c.sent) << c.type;
        EXPECT_FALSE(dialogue->_choiceDialogue->_timerRunning);
        // Each case uses two phrase numbers, one for each option, so the next starts after both.
        phrase += 2;
    }
}

TEST_F(DialogueFixture, InputFillsItsTokenAndTheNextRowShowsIt) {
    SetToken("firstname", "Ana");
    // The "var" column turns the row into an input and names the token to fill.
    Play(1, {{"var", "$firstname"}, {"text", "Your name?"}});
    EXPECT_EQ(DialogueController::Instance()->Type(), Kind::Input);
    EXPECT_EQ(dialogue->_inputUI->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_EQ(dialogue->_inputUI->_inputPro->text(), "Ana") << "prefilled with the token";
    EXPECT_FALSE(MainShown());

    dialogue->_inputUI->_inputPro->set_text("   ");
    story->SubmitInputPnjTexte();
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty()) << "blanks are no answer";

    // Spaces, the '$' signs that mark tokens, and the trailing zero-width space (E2 80 8B) must
    // all go, leaving "Bob".
    dialogue->_inputUI->_inputPro->set_text("  $Bob$ \xE2\x80\x8B");
    story->SubmitInputPnjTexte();
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Bob");
    EXPECT_EQ(dialogue->_inputUI->_inputPro->text(), "");
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});

    // The token is replaced in the row itself, while the colour tag exists only in the label, so
    // the two checks below expect different strings.
    Play(2, {{"pnj", "Maren"}, {"text", "Welcome, $firstname."}});
    dialogue->UI_ClickOnDialogue();
    Engine::Step();
    EXPECT_EQ(MainText(), "<color=#DDDDDD>Welcome, Bob.</color>");
    EXPECT_EQ(story->CurrentScreenDBRow()->_TEXT, "Welcome, Bob.");
}

// An empty string and no string differ: the flag decides whether "" hides the box, but nullopt
// hides it even with the flag off.
TEST_F(DialogueFixture, TextBoxesHideOnEmptyTextUnlessToldOtherwise) {
    UI_DialogueSubframe* box = dialogue->_speakerUI.get();
    box->SetText("Maren");
    EXPECT_EQ(box->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    box->SetText("");
    EXPECT_EQ(box->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);
    box->_stringEmptyMeansHide = false;
    box->SetText("");
    EXPECT_EQ(box->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    box->SetText(std::nullopt);
    EXPECT_EQ(box->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);

    auto* choice = dialogue->_choiceDialogue.get();
    choice->SetChoice1("Yes");
    // One filled label is not enough: with the second one empty, the whole choice stays hidden.
    choice->SetChoice2("");
    EXPECT_EQ(choice->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);
}
