// The overlays laid over the story: the new-chapter card and its title, the scene transition,
// the end of story, the gained-image card with its full-screen view, the fade panel, the rating
// prompt and the HUD shake, driven by the story engine's own events where it shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DialogueFixture.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "services/tracking/TrackingService.h"
#include "story/UI_EndGame.h"
#include "story/UI_InGameUI.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_TransitionScene.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using engine::Engine;
using engine::Json;
using State = KorvUI::DisplayStateAttribute;
using Mode = UI_TransitionPanel::FadeMode;

namespace {
// Looks the text up in the translation table at run time, so the expected strings follow the
// active language instead of being spelled out here.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
std::string OneLine(int chapter) {
    return T("CHAPTER") + " " + std::to_string(chapter);
}
// The size tag and the space before the line break are part of the expected string, which is
// compared exactly. TwoLines(2, 1) puts season 2 in the small first line and OneLine(1) below it.
std::string TwoLines(int season, int chapter) {
    return "<size=35>" + T("SAISON") + " " + std::to_string(season) + "</size> \n" + OneLine(chapter);
}
// The sample story's shape: two chapters in season 1, one in season 2.
Json TwoSeasons() {
    return Json{{"s0", {{"sl", {2, 1}}, {"pg", {{50, 0}, {0}}}}}};
}
// Walks the screen's buttons, asking for inactive ones as well, and returns the first whose game
// object has this name. The result is null when none matches, and the tests call Press() on it
// directly, so the names passed in must be those of the prefab's objects.
engine::Button* ButtonOf(KorvUI* screen, const std::string& name) {
    for (auto* button : screen->GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject()->name() == name) return button;
    return nullptr;
}
}  // namespace

// ---- the new-chapter title ----

class ChapterTitle : public StoryFixture {};

// Chapter 1 is the tutorial and takes no number, so later chapters in the first season show one
// less: chapter 2 reads 1. Chapter 3 is the first beyond the two chapters of season 1, so it
// restarts at season 2, chapter 1, or 0 when the application counts from zero. With a single
// season the season line is dropped, and a chapter outside the model, such as 9, also gets the
// one-line form, as 8.
TEST_F(ChapterTitle, ChaptersTheProgressionModelKnowsAreNumberedAsTheChapterScreenNumbersThem) {
    struct Case {
        const char* what;
        Json document;
        bool zeroBased;
        int chapter;
        std::string title;
    } cases[] = {
        {"tutorial", TwoSeasons(), false, 1, T("TUTORIAL")},
        {"season 1", TwoSeasons(), false, 2, TwoLines(1, 1)},
        // This game's own row of the table would call it chapter 2 of a one-season story.
        {"season 2", TwoSeasons(), false, 3, TwoLines(2, 1)},
        {"season 2, zero-based application", TwoSeasons(), true, 3, TwoLines(2, 0)},
        {"one season", Json{{"s0", {{"sl", {5}}, {"pg", {{100, 50, 0, 0, 0}}}}}}, false, 4, OneLine(3)},
        {"unknown to the model", TwoSeasons(), false, 9, OneLine(8)},
    };
    for (const auto& c : cases) {
        // The list is static and outlives a case, so it is emptied first; otherwise the zero-based
        // entry would still apply to the cases that follow it.
        Season::ZeroBasedChapterApplications.clear();
        if (c.zeroBased) Season::ZeroBasedChapterApplications.push_back(settings->bundleID);
        Build(c.document);
        EXPECT_EQ(UI_NewChapter::GetStringChapter(c.chapter), c.title) << c.what;
    }
}

// Here the title depends on the application's identifier and on the chapter maxima. With 30
// chapters this game's chapter 27 opens season 2 as chapter 1, while the maxima 20 and 6, 26
// chapters together, give a single-season title, so chapter 5 reads just 4.
TEST_F(ChapterTitle, WithoutTheModelTheApplicationsTableNumbersTheChapters) {
    // Gives the last case a row of its own. With it chapter 14 is the first of season 2, whereas
    // an application without a row already starts season 2 at chapter 13.
    UI_NewChapter::SeasonNumberingTable.push_back({"com.example.shifted", {12, true}});
    struct Case {
        const char* what;
        const char* application;
        std::vector<int32_t> maxima;
        int chapter;
        std::string title;
    } cases[] = {
        {"tutorial", "com.brisel.quendal", {30}, 1, T("TUTORIAL")},
        {"this game, 30 chapters, season 1", "com.brisel.quendal", {30}, 5, TwoLines(1, 4)},
        {"this game, 30 chapters, season 2", "com.brisel.quendal", {30}, 27, TwoLines(2, 1)},
        {"this game, 26 chapters", "com.brisel.quendal", {20, 6}, 5, OneLine(4)},
        {"unlisted application, season 1", "com.example.other", {30}, 12, TwoLines(1, 11)},
        {"unlisted application, season 2", "com.example.other", {30}, 13, TwoLines(2, 1)},
        {"shifted application, season 2", "com.example.shifted", {30}, 14, TwoLines(2, 1)},
    };
    for (const auto& c : cases) {
        settings->bundleID = c.application;
        Season::MaxChaptersPerSeasonList = c.maxima;
        EXPECT_EQ(UI_NewChapter::GetStringChapter(c.chapter), c.title) << c.what;
    }
}

// The first SetChapter runs before the label is assigned and must get through without one, leaving
// Text() empty. Once the label exists, the same call fills it, and Text("x") writes to that same
// label.
TEST_F(ChapterTitle, SetChapterWritesTheTitleIntoTheLabelAndACardWithoutOneIsLeftAlone) {
    auto* go = engine::GameObject::Create("UI_NewChapter");
    auto* card = go->AddComponent<UI_NewChapter>();
    card->SetChapter(1);
    EXPECT_FALSE(card->Text()) << "no label";
    card->_label = go->AddComponent<engine::RichText>();
    card->SetChapter(1);
    EXPECT_EQ(card->Text(), T("TUTORIAL"));
    card->Text("x");
    EXPECT_EQ(card->_label->text, "x");
}

// ---- the overlays on the story's events ----

class Overlays : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        Seam()._firstPhraseSession = false;  // the story is already on screen
    }
    // A position reply standing at (chapter, scene, phrase), with that one row.
    static Json At(int chapter, int scene, int phrase, Json columns = Json::object()) {
        // Chapter and scene go into both the row and the reply around it, as strings, and replace
        // any the caller put in the columns. At(2, 1, 5) therefore yields the row whose key is
        // PHRASE_2_1_5, and extra columns such as "next" are kept.
        columns["chapitre"] = std::to_string(chapter);
        columns["scene"] = std::to_string(scene);
        Json reply = Reply(phrase, Row(phrase, std::move(columns)));
        reply["chapitre"] = std::to_string(chapter);
        reply["scene"] = std::to_string(scene);
        return reply;
    }
    // Applies `reply` as the step that finished the row on screen.
    void Apply(Json reply) {
        // The callback gets the _NEXT of the row still on screen, not of the new one, so how the
        // old row ended decides what is played before the reply is shown. A row must already be on
        // screen, through ParseDictionary or Play, because it is read without a check.
        story->StartCoroutine(story->NextCallback(std::move(reply), story->CurrentScreenDBRow()->_NEXT));
    }
    // Gives an empty string while no row is on screen, so a comparison fails cleanly instead of
    // dereferencing null.
    std::string Key() const { return story->CurrentScreenDBRow() ? story->CurrentScreenDBRow()->_KEY : ""; }
};

TEST_F(Overlays, ChapterEndFadesThenShowsTheNextChaptersCardAndTheNextChapterWaitsForIt) {
    Build(TwoSeasons());
    story->ParseDictionary(At(2, 1, 5, {{"next", "-2"}}));
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    UI_NewChapter* card = UI_NewChapter::Instance();

    Apply(At(3, 1, 1));
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In);
    // The two waits bracket the fade: at 2.9 s the panel is still fading in and the card is not
    // up, and at 3.1 s the panel is fading out over a visible card.
    Engine::StepSeconds(2.9);
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In);
    EXPECT_NE(card->DisplayState(), State::SHOWN);
    Engine::StepSeconds(0.2);
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_Out);
    ASSERT_EQ(card->DisplayState(), State::SHOWN);
    EXPECT_EQ(card->Text(), TwoLines(2, 1)) << "the chapter screen's numbering";
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), Seam().PopupNewChapitre.get());

    // A wait well beyond the fade shows that no timer moves the story on: the old row stays and
    // the step remains in flight until the card is pressed.
    Engine::StepSeconds(5);
    EXPECT_EQ(Key(), "PHRASE_2_1_5") << "the next chapter waits for the card";
    EXPECT_TRUE(story->StepInFlight());
    ASSERT_TRUE(Seam().PopupNewChapitre->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(card->DisplayState(), State::HIDDEN);
    // The card hides within the press itself, but the waiting coroutine needs a frame to resume
    // and put the new chapter's row on screen.
    Engine::Step();
    EXPECT_EQ(Key(), "PHRASE_3_1_1");
    EXPECT_FALSE(story->StepInFlight());
}

// Phrases 1 and 3 are both tried because the transition must close on whichever phrase the new
// scene opens with. The old row stays on screen at 2.4 s and has been replaced by 2.6 s.
TEST_F(Overlays, SceneEndShowsTheTransitionUntilTheNextScenesFirstScreenWhateverItsPhrase) {
    for (int phrase : {1, 3}) {
        story->ParseDictionary(At(1, 1, 5, {{"next", "-1"}}));
        UI_TransitionScene* transition = UI_TransitionScene::Instance();
        Apply(At(1, 2, phrase));
        EXPECT_EQ(transition->DisplayState(), State::SHOWN) << phrase;
        Engine::StepSeconds(2.4);
        EXPECT_EQ(transition->DisplayState(), State::SHOWN) << phrase;
        EXPECT_EQ(Key(), "PHRASE_1_1_5");
        Engine::StepSeconds(0.2);
        EXPECT_EQ(Key(), "PHRASE_1_2_" + std::to_string(phrase));
        EXPECT_EQ(transition->DisplayState(), State::HIDDEN) << "phrase " << phrase;
    }
}

// Two endings lead to the same screen: "-5" ends the story even at chapter 2, and "-2" does so
// only because chapter 3 is the last of the sample. After chapter 2 the same "-2" leads on to the
// next chapter's card, as the chapter-end test shows.
TEST_F(Overlays, EndOfTheMainStoryShowsTheEndScreenAndItsButtonClosesIt) {
    Build(TwoSeasons());
    struct Case {
        const char* what;
        int chapter;
        const char* next;
    } cases[] = {{"end of story", 2, "-5"}, {"end of the last chapter", 3, "-2"}};
    for (const auto& c : cases) {
        story->ParseDictionary(At(c.chapter, 1, 4, {{"next", c.next}}));
        UI_EndGame* end = UI_EndGame::Instance();
        // A click is enough to reach the end screen: no reply is applied, and no step may be left
        // in flight behind it.
        story->ClickOnPnjTexte();
        ASSERT_EQ(end->DisplayState(), State::SHOWN) << c.what;
        EXPECT_FALSE(story->StepInFlight()) << c.what;
        EXPECT_EQ(end->GetComponentInChildren<engine::RichText>()->text, T("END_GAME_TEXT"));
        ASSERT_TRUE(ButtonOf(end, "Ok")->Press());
        EXPECT_EQ(end->DisplayState(), State::HIDDEN);
    }
}

TEST_F(Overlays, GainedImageCardBringsInItsCloseButtonAfterItsAnimationAndZoomsTheImage) {
    auto sprite = std::make_shared<engine::Sprite>(engine::Sprite{"pearl", {}});
    // The path ends in the value of the "imagegain" column, so this registration has to come
    // before the first Play. The sprite sits on a child object, not the root, and the shared
    // pointer lets the test check that the card and the viewer show this very sprite.
    engine::Prefab::Register("GAIN/pearl", [sprite](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("pearl", parent);
        engine::GameObject::Create("Image", go->transform())->AddComponent<engine::SpriteRenderer>()->sprite =
            sprite;
        return go;
    });
    UI_UnlockedImage* card = UI_UnlockedImage::Instance();
    auto* closeGroup = card->_closeBtnTweener->GetComponent<engine::CanvasGroup>();
    engine::Button* close = ButtonOf(card, "Close");
    // The second round reuses the same card, so it fails if the close button keeps its full
    // opacity from the first showing.
    for (int round = 1; round <= 2; ++round) {
        Play(round, {{"imagegain", "pearl"}});
        ASSERT_EQ(card->DisplayState(), State::SHOWN);
        EXPECT_EQ(card->_image->sprite, sprite);
        EXPECT_TRUE(card->_animationCard->isPlaying());
        EXPECT_TRUE(card->_animationText->isPlaying());
        Engine::StepSeconds(0.25);  // the card's animation, then its pause
        EXPECT_EQ(closeGroup->alpha, 0) << "round " << round;
        // While its group is at alpha 0 the button must refuse the press, so the card can't be
        // dismissed before the button has appeared at 0.5 s.
        EXPECT_FALSE(close->Press()) << "not there yet";
        Engine::StepSeconds(0.25);
        EXPECT_EQ(closeGroup->alpha, 1);

        ASSERT_TRUE(ButtonOf(card, "Zoom")->Press());
        UI_ZoomImage* zoom = UI_ZoomImage::Instance();
        ASSERT_EQ(zoom->DisplayState(), State::SHOWN);
        EXPECT_EQ(zoom->_image->sprite, sprite);
        // Closing the viewer leaves the card up underneath, which is why the card's own close
        // button can still be pressed next.
        ASSERT_TRUE(ButtonOf(zoom, "Close")->Press());
        EXPECT_EQ(zoom->DisplayState(), State::HIDDEN);

        ASSERT_TRUE(close->Press());
        EXPECT_EQ(card->DisplayState(), State::HIDDEN);
        Engine::StepSeconds(0.5);
        EXPECT_EQ(closeGroup->alpha, 0) << "the close button went out with the card";
    }

    // With the viewer's object destroyed, a click on the image has nothing to open. There is no
    // expectation after the call; the test passes by returning from it.
    engine::Object::DestroyImmediate(UI_ZoomImage::Instance()->gameObject());
    card->UI_ClickOnImage();  // no viewer: nothing
}

// The running version is 1.2, so a stored "1.1" still lets the prompt come and "1.2" holds it
// back. A null entry stands for a player with no stored value at all.
TEST_F(Overlays, RatingPromptComesOnTheHundredthStepAfterASecretSceneUnlessThisVersionWasRated) {
    struct Case {
        const char* stored;
        bool shown;
    } cases[] = {{nullptr, true}, {"1.1", true}, {"1.2", false}};
    for (const auto& c : cases) {
        if (c.stored)
            engine::PlayerPrefs::SetString("rater", c.stored);
        else
            engine::PlayerPrefs::DeleteKey("rater");
        // The prompt reads the stored value when it starts, so the scene is loaded again after the
        // preference is set. The reload also replaces the story engine, so the pointer is fetched
        // anew and the flag from SetUp is set again.
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        story = HistoireEngine::Instance.get();
        Seam()._firstPhraseSession = false;
        Play(1);
        Seam()._secretSceneImageUnlockedInSession = true;
        // Starting from 98, the first Apply makes 99 and must not show the prompt; the second
        // makes 100.
        Seam()._secretSceneNumberOfNextCount = 98;
        Apply(At(1, 1, 2));
        EXPECT_NE(UI_Rater::Instance()->DisplayState(), State::SHOWN) << "the 99th step";
        Apply(At(1, 1, 3));
        EXPECT_EQ(UI_Rater::Instance()->DisplayState() == State::SHOWN, c.shown)
            << (c.stored ? c.stored : "never started");
        // The flag is used up on the hundredth step even when the version was already rated and
        // nothing was shown.
        EXPECT_FALSE(Seam()._secretSceneImageUnlockedInSession);
    }
}

// ---- the fade panel ----

class FadePanel : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // No tweens: hiding deactivates the panel.
        panel = engine::GameObject::Create("UI_TransitionPanel")->AddComponent<UI_TransitionPanel>();
        panel->OnShowEvent += engine::Delegate<void(KorvUI*)>([this](KorvUI*) { ++shows; });
        panel->OnHideEvent += engine::Delegate<void(KorvUI*)>([this](KorvUI*) { ++hides; });
        Engine::Step();
    }
    // The counter is captured by reference, so it has to outlive any callback the panel still
    // holds.
    UI_TransitionPanel::Callback Count(int& calls) {
        return UI_TransitionPanel::Callback([&calls] { ++calls; });
    }
    UI_TransitionPanel* panel = nullptr;
    int shows = 0;
    int hides = 0;
};

// A new panel's mode is None, not Fade_Out, so even the first FadeOut does its work and raises a
// hide. Afterwards a repeated fade only runs its callback: the count goes 1, then 3 after two
// fade-ins, then 5 after two fade-outs, with one show and two hides in all.
TEST_F(FadePanel, EachFadeCallsBackAtOnceAndAFadeAlreadyInItsModeChangesNothingElse) {
    int calls = 0;
    EXPECT_EQ(panel->_fadeMode, Mode::None);
    panel->FadeOut(Count(calls));
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_Out);
    EXPECT_EQ(panel->DisplayState(), State::HIDDEN);
    EXPECT_EQ(hides, 1) << "a new panel hides";
    EXPECT_EQ(calls, 1);

    panel->FadeIn(Count(calls));
    panel->FadeIn(Count(calls));
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In);
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    EXPECT_EQ(shows, 1) << "the second fade-in changes nothing";
    EXPECT_EQ(calls, 3) << "but its caller still goes on";

    panel->FadeOut(Count(calls));
    panel->FadeOut(Count(calls));
    // A null callback is accepted and adds nothing to the count.
    panel->FadeOut(nullptr);
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(calls, 5);
}

TEST_F(FadePanel, FadeInAndOutStartedAgainKeepsThePanelUpAndCallsOnlyTheLastCallbackOnce) {
    int first = 0;
    int second = 0;
    panel->FadeInAndOut(1, Count(first));
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In_And_Out);
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    Engine::StepSeconds(0.5);
    panel->FadeInAndOut(1, Count(second));
    // This is 1.4 s after the first call but only 0.9 s after the second, so a timer left over
    // from the first would already have hidden the panel. The next 0.2 s passes the second call's
    // full second.
    Engine::StepSeconds(0.9);
    EXPECT_EQ(panel->DisplayState(), State::SHOWN) << "1 s after the second call, not the first";
    EXPECT_EQ(first + second, 0);
    Engine::StepSeconds(0.2);
    EXPECT_EQ(panel->DisplayState(), State::HIDDEN);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The mode stays at Fade_In_And_Out after the panel has hidden, so it tells which fade was
    // asked for last, not whether the panel is visible.
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In_And_Out);
    Engine::StepSeconds(2);
    EXPECT_EQ(second, 1);

    // Hidden by deactivation, it still runs a new fade in and out; after it both fades act.
    int third = 0;
    panel->FadeInAndOut(0.5f, Count(third));
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    Engine::StepSeconds(0.6);
    EXPECT_EQ(third, 1);
    // Since the mode is not Fade_In at this point, this call is not taken for a repeat and shows
    // the panel again.
    panel->FadeIn(nullptr);
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    EXPECT_EQ(panel->_fadeMode, Mode::Fade_In);
}

// ---- the rating prompt's own behaviour ----

namespace {
// Keeps the star value of each rating in order, so comparing the whole list checks both the value
// and that it was reported exactly once.
class RecordingTracker : public Tracker {
public:
    void Init() override { SetAsInitialized(); }
    void TrackRated(float stars) override { rated.push_back(stars); }
    std::vector<float> rated;
};
}  // namespace

// The stored value goes through three states: absent, which the prompt reads as "-1"; "0" once it
// has started; and the application version once the player rates. Only a stored version equal to
// the running one counts as already rated.
TEST_F(Overlays, RatingPromptRemembersItsStartAndTheRatedVersionAcrossStoryScenes) {
    engine::PlayerPrefs::DeleteKey("rater");
    engine::SceneManager::LoadSceneImmediate("Main");
    Engine::Step();
    UI_Rater* rater = UI_Rater::Instance();
    EXPECT_EQ(rater->_lastRate, "-1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("rater"), "0") << "the first start marks it started";
    EXPECT_FALSE(rater->UserHasAlreadyRated());

    auto* tracking = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* tracker = engine::GameObject::Create("Tracker")->AddComponent<RecordingTracker>();
    // The tracker is put in the service's list by hand before the button is pressed, so that the
    // rating has somewhere to be recorded.
    tracking->_trackersList.emplace_back(tracker);
    rater->Show();
    ASSERT_TRUE(ButtonOf(rater, "Rate")->Press());
    EXPECT_EQ(rater->DisplayState(), State::HIDDEN);
    EXPECT_EQ(engine::PlayerPrefs::GetString("rater"), "1.2");
    EXPECT_EQ(tracker->rated, std::vector<float>{5});
    EXPECT_EQ(engine::Device::OpenedUrls(),
              std::vector<std::string>{settings->storePageUrl + settings->bundleID});
    EXPECT_FALSE(rater->UserHasAlreadyRated()) << "read at start only";

    engine::SceneManager::LoadSceneImmediate("Main");
    Engine::Step();
    EXPECT_TRUE(UI_Rater::Instance()->UserHasAlreadyRated());
    // The running version is read at each question, while the rated one was read at start, so
    // changing the setting alters the answer without another reload. The stored "1.2" stays as it
    // was.
    settings->bundleVersion = "1.3";
    EXPECT_FALSE(UI_Rater::Instance()->UserHasAlreadyRated()) << "a later version asks again";
    EXPECT_EQ(engine::PlayerPrefs::GetString("rater"), "1.2");
}

// ---- the HUD ----

TEST_F(Overlays, HudShakesAboutItsRestingPlaceAndComesBackToIt) {
    UI_InGameUI* hud = UI_InGameUI::Instance();
    ASSERT_TRUE(hud);
    auto* rect = hud->GetComponent<engine::RectTransform>();
    // The resting place is set before the shake and is not the origin, so a shake that returned to
    // zero would fail. The depth of 2 is there to show that the shake leaves z alone.
    rect->anchoredPosition = {30, 40};
    hud->transform()->localPosition.z = 2;
    hud->Shake(5, 10, 15, 0.35f);
    float farthest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Engine::Step();
        float dx = rect->anchoredPosition.x - 30;
        float dy = rect->anchoredPosition.y - 40;
        // Keeps the largest distance over 30 frames, because a single frame may catch the HUD
        // close to its resting place.
        farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
    }
    EXPECT_GE(farthest, 7.0f) << "moved by about its intensity";
    // Lets the shake run out before comparing; the HUD must be back at (30, 40) with no drift.
    Engine::StepFrames(120);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 40);
    EXPECT_EQ(hud->transform()->localPosition.z, 2);
}

TEST_F(Overlays, ChapterStartOffersConnectingUntilThePlayerAsksNotToBeAskedAgain) {
    Build(TwoSeasons());
    UI_Confirm* confirm = UI_Confirm::Instance();
    UI_PopupChoice* choice = UI_PopupChoice::Instance();
    // Ends chapter 2 and waits 3.5 s, past the 3 s fade, so the card, and the offer if there is
    // one, are already up when it returns.
    auto endChapter = [&] {
        story->ParseDictionary(At(2, 1, 5, {{"next", "-2"}}));
        Apply(At(3, 1, 1));
        Engine::StepSeconds(3.5);
    };

    endChapter();  // not offered by this build
    EXPECT_NE(confirm->DisplayState(), State::SHOWN);
    // Each round has to dismiss the card and give the story a frame, or its step would still be
    // waiting when the next chapter end is played.
    Seam().PopupNewChapitre->GetComponent<engine::Button>()->Press();
    Engine::Step();

    Config::GetInstance()->FBConnectAvailable = true;
    endChapter();
    ASSERT_EQ(confirm->DisplayState(), State::SHOWN);
    EXPECT_EQ(UI_NewChapter::Instance()->DisplayState(), State::SHOWN) << "the card comes with the offer";
    confirm->No();  // "continue": asked once more, then "don't ask"
    Engine::StepSeconds(1);
    ASSERT_EQ(choice->DisplayState(), State::SHOWN);
    // Cancelling the second question is what stores DONT_ASK_CONNECT; answering No to the first
    // only leads to it.
    choice->Cancel();
    Engine::StepSeconds(1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("DONT_ASK_CONNECT"), 1);
    Seam().PopupNewChapitre->GetComponent<engine::Button>()->Press();
    Engine::Step();

    // Connecting is still available here, so only the stored preference can keep the offer away.
    endChapter();
    EXPECT_NE(confirm->DisplayState(), State::SHOWN);
}
