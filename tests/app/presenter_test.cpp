#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "GameTest.h"
#include "TempDir.h"
#include "app/Game.h"
#include "app/TerminalPresenter.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RichText.h"
#include "engine/Toggle.h"
#include "engine/WebRequest.h"
#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/ToggleWidget.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using namespace engine;
using quendal::TerminalPresenter;

class Presenter : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadGlobalPopups();
    }
    // Runs a frame and shows it, as the app does; returns what a player saw. What the debug view
    // printed of the same frame is in `debugged`.
    std::string Frame() {
        out.str("");
        debugOut.str("");
        Engine::Step();
        presenter.Present();
        debug.Present();
        debugged = debugOut.str();
        return out.str();
    }
    std::string Input(const std::string& line) {
        out.str("");
        presenter.Handle(line);
        return out.str();
    }
    // A shown screen with a label, two buttons and a hidden part.
    KorvUI* Panel(const std::string& name, int* pressed) {
        auto* go = GameObject::Create(name);
        auto* screen = go->AddComponent<KorvUI>();
        auto* title = GameObject::Create("Title", go->transform());
        title->AddComponent<RichText>()->text = "<b>Chapter</b> one<color=#FFFFFF00> still hidden</color>";
        ReadingMark::Title(title);
        GameObject::Create("Blank", go->transform())->AddComponent<RichText>()->text =
            "<color=#00000000>...</color>";
        auto* faded = GameObject::Create("Faded", go->transform());
        faded->AddComponent<CanvasGroup>()->alpha = 0;
        GameObject::Create("Ghost", faded->transform())->AddComponent<RichText>()->text = "ghost";
        auto* nested = GameObject::Create("Nested", go->transform())->AddComponent<KorvUI>();
        GameObject::Create("Inner", nested->transform())->AddComponent<RichText>()->text = "inner";
        for (const char* label : {"Play", "Shop"}) {
            auto* b = GameObject::Create(label, go->transform());
            b->AddComponent<Button>()->onClick += [pressed, label] { *pressed = label[0] == 'P' ? 1 : 2; };
            GameObject::Create("Label", b->transform())->AddComponent<RichText>()->text = label;
        }
        screen->Show();
        return screen;
    }

    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    std::ostringstream debugOut;
    TerminalPresenter debug{debugOut, false, true, true};
    std::string debugged;
};

TEST_F(Presenter, AlertRaisedByTheGameAppearsOnceAndItsButtonAnswersIt) {
    int answered = 0;
    UI_Alert::Instance()->Display([&] { ++answered; }, "Connection lost");
    EXPECT_EQ(Frame(), "Connection lost\n  [1] OK\n") << "no title: no heading";
    EXPECT_NE(debugged.find("== UI_Alert ==\nConnection lost\n  [1] OK\n"), std::string::npos) << debugged;
    EXPECT_EQ(Frame(), "") << "printed when it appears or changes, not every frame";
    EXPECT_EQ(Input(""), "") << "Enter taps the popup's only button";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Frame(), "") << "a close prints nothing";
    EXPECT_EQ(debugged, "(UI_Alert closed)\n");
    EXPECT_EQ(Input(""), "(nothing to tap)\n");
}

TEST_F(Presenter, ShowsVisibleTextsAndNumbersButtonsAcrossScreens) {
    int pressed = 0;
    Panel("UI_Home", &pressed);
    auto* news = GameObject::Create("UI_News");
    news->AddComponent<KorvUI>()->Show();
    GameObject::Create("Read", news->transform())->AddComponent<Button>()->onClick += [&] { pressed = 3; };
    EXPECT_EQ(Frame(), "== Chapter one ==\n  [1] Play\n  [2] Shop\n  [3] Read\n")
        << "headed by its title label, the screen without one by nothing";
    EXPECT_EQ(debugged, "== UI_Home ==\nChapter one\n  [1] Play\n  [2] Shop\n== UI_News ==\n  [3] Read\n");
    EXPECT_EQ(Input("2"), "");
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(Input("9"), "(no button 9)\n");
    EXPECT_EQ(Input(""), "") << "the topmost screen has one button: a tap takes it";
    EXPECT_EQ(pressed, 3);
    Object::Destroy(news);
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(debugged, "(UI_News closed)\n");

    // A screen whose view changes is printed again; a refused press says so.
    GameObject::Find("Title")->GetComponent<RichText>()->text = "Chapter <b>two</b>\n  of three";
    GameObject::Find("Shop")->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(Frame(), "== Chapter two of three ==\n  [1] Play\n  [2] Shop (greyed out)\n")
        << "a heading on one line, the greyed button marked";
    EXPECT_EQ(Input("2"), "(button 2 is not available)\n");
    EXPECT_FALSE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("2"))) << "its line waits";
    EXPECT_TRUE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("1")));
    // Greyed by its group, or lit up again: the mark follows with nothing else changed.
    GameObject::Find("Shop")->GetComponent<Button>()->interactable = true;
    EXPECT_EQ(Frame(), "== Chapter two of three ==\n  [1] Play\n  [2] Shop\n");
    auto* group = GameObject::Find("Play")->AddComponent<CanvasGroup>();
    Frame();
    group->interactable = false;
    EXPECT_EQ(Frame(), "== Chapter two of three ==\n  [1] Play (greyed out)\n  [2] Shop\n");
}

// The popup that took the back key last covers what is drawn beneath it, as on a touch screen:
// only it and what is drawn above it number their buttons and take input. A player reads the
// popup; the debug view also says what went under it and what closed.
TEST_F(Presenter, ScreensBeneathThePopupThatTookTheBackKeyAreOutOfReach) {
    int pressed = 0;
    KorvUI* home = Panel("UI_Home", &pressed);
    auto* field = GameObject::Create("Field", home->transform())->AddComponent<InputField>();
    std::string submitted;
    field->onSubmit += [&](std::string s) { submitted = s; };
    Frame();

    int answered = 0;
    UI_Confirm::Instance()->Display([&] { answered = 1; }, [&] { answered = 2; }, "Leave?");
    // A stale entry of a hidden screen names no cover.
    auto* gone = GameObject::Create("UI_Gone")->AddComponent<KorvUI>();
    gone->Hide();
    BackButton::Register(BackButton::BackButtonCallback::Bind(gone, &KorvUI::Hide));
    EXPECT_EQ(Frame(), "Leave?\n  [1] Yes\n  [2] No\n");
    EXPECT_EQ(debugged, "(UI_Home covered)\n== UI_Confirm ==\nLeave?\n  [1] Yes\n  [2] No\n");

    // A screen drawn above the popup stays reachable and numbers after it.
    auto* toastCanvas = GameObject::Create("ToastCanvas");
    toastCanvas->AddComponent<Canvas>()->sortingOrder = 1000;
    auto* toast = GameObject::Create("UI_Toast", toastCanvas->transform());
    toast->AddComponent<KorvUI>()->Show();
    auto* dismiss = GameObject::Create("Dismiss", toast->transform())->AddComponent<Button>();
    dismiss->onClick += [&] { pressed = 9; };
    Frame();
    EXPECT_EQ(debugged, "== UI_Toast ==\n  [3] Dismiss\n");
    // One that opens beneath it shows its buttons unnumbered.
    auto* later = GameObject::Create("UI_Later");
    later->AddComponent<KorvUI>()->Show();
    GameObject::Create("Later", later->transform())->AddComponent<Button>();
    EXPECT_EQ(Frame(), "  [-] Later\n");
    Object::Destroy(later);
    Frame();
    EXPECT_EQ(debugged, "(UI_Later closed)\n");

    EXPECT_EQ(Input("4"), "(no button 4)\n") << "the covered screen's buttons have no number";
    EXPECT_EQ(Input("Mira"), "(no input field is shown)\n") << "nor does its input field take text";
    EXPECT_EQ(Input("3"), "");
    EXPECT_EQ(pressed, 9);
    Object::Destroy(toastCanvas);
    Frame();
    EXPECT_EQ(debugged, "(UI_Toast closed)\n");
    EXPECT_EQ(Input("1"), "");
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(pressed, 9) << "nothing beneath was pressed";
    EXPECT_EQ(submitted, "");

    // Uncovered, the screen is printed again with its numbers, and takes input again.
    EXPECT_EQ(Frame(), "== Chapter one ==\n  [1] Play\n  [2] Shop\n  (type a line to answer: )\n");
    EXPECT_EQ(debugged,
              "== UI_Home ==\nChapter one\n  [1] Play\n  [2] Shop\n  (type a line to answer: )\n"
              "(UI_Confirm closed)\n");
    EXPECT_EQ(Input("Mira"), "");
    EXPECT_EQ(submitted, "Mira");
}

// A popup that dims the game covers what lies beneath it even when it takes no back key: its
// dim takes the taps meant for the screens beneath. A dim that lets taps through, a faint veil,
// one that is nearly opaque (a page, not a dim) or one short of the screen covers nothing.
TEST_F(Presenter, APopupThatDimsTheGameCoversTheScreensBeneathIt) {
    int pressed = 0;
    Panel("UI_Home", &pressed);
    auto* canvas = GameObject::Create("PopupCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    auto* popup = GameObject::Create("UI_Card", canvas->transform());
    popup->AddComponent<KorvUI>()->Show();
    auto* dimGo = GameObject::Create("Dim", popup->transform());
    auto* rect = dimGo->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* dim = dimGo->AddComponent<Image>();
    GameObject::Create("Close", popup->transform())->AddComponent<Button>()->onClick += [&] { pressed = 7; };
    struct Case {
        const char* what;
        float alpha;
        bool taps;
        float width;  // its share of the screen's width
        const char* shown;
    };
    const Case cases[] = {
        {"a dim", 0.6f, true, 1, "  [-] Play\n  [-] Shop\n  [1] Close\n"},
        {"a dim that lets taps through", 0.6f, false, 1, "  [1] Play\n  [2] Shop\n  [3] Close\n"},
        {"an opaque page", 1, true, 1, "  [1] Play\n  [2] Shop\n  [3] Close\n"},
        {"a faint veil", 0.1f, true, 1, "  [1] Play\n  [2] Shop\n  [3] Close\n"},
        {"a panel short of the screen", 0.6f, true, 0.5f, "  [1] Play\n  [2] Shop\n  [3] Close\n"},
    };
    for (const Case& c : cases) {
        dim->color = {0, 0, 0, c.alpha};
        dim->raycastTarget = c.taps;
        rect->anchorMax = {c.width, 1};
        Frame();
        std::string buttons;
        for (const auto& view : quendal::TerminalPresenter::Collect()) buttons += view.Render();
        EXPECT_NE(buttons.find(c.shown), std::string::npos) << c.what << ":\n" << buttons;
    }
    dim->color = {0, 0, 0, 0.6f};
    dim->raycastTarget = true;
    rect->anchorMax = {1, 1};
    Frame();
    EXPECT_EQ(Input("1"), "");
    EXPECT_EQ(pressed, 7) << "1 is the popup's";
    popup->GetComponent<KorvUI>()->Hide();
    EXPECT_EQ(Frame(), "== Chapter one ==\n  [1] Play\n  [2] Shop\n")
        << "uncovered, the screen is listed again";
}

namespace {
// A controller that lies outside the panel it opens, as a game beside its screen.
class PanelController : public Behaviour, public IBackKeyScreen {
public:
    Ref<KorvUI> panel;
    KorvUI* BackKeyScreen() const override { return panel.get(); }
    void Close() {}
};
}  // namespace

// A back-key entry names its screen: a controller outside its panel covers what the panel is
// drawn over, as the panel's own entry would; naming none, its entry covers nothing.
TEST_F(Presenter, ABackKeyEntryCoversFromTheScreenItsControllerNames) {
    int pressed = 0;
    Panel("UI_Home", &pressed);
    auto* game = GameObject::Create("UI_Game");
    auto* gamePanel = game->AddComponent<KorvUI>();
    gamePanel->Show();
    GameObject::Create("Start", game->transform())->AddComponent<Button>();
    auto* none = GameObject::Create("Controller")->AddComponent<PanelController>();
    BackButton::Register(BackButton::BackButtonCallback::Bind(none, &PanelController::Close));
    EXPECT_EQ(Frame(), "== Chapter one ==\n  [1] Play\n  [2] Shop\n  [3] Start\n") << "it names no screen";
    auto* controller = GameObject::Create("Controller")->AddComponent<PanelController>();
    controller->panel = gamePanel;
    BackButton::Register(BackButton::BackButtonCallback::Bind(controller, &PanelController::Close));
    Frame();
    EXPECT_EQ(debugged, "(UI_Home covered)\n== UI_Game ==\n  [1] Start\n");
}

// The screens are walked again only when something they show changed, each kind of change
// included, and never on a frame where nothing did.
TEST_F(Presenter, EachKindOfChangeIsShownAndAnIdleFrameWalksNothing) {
    struct Widgets {
        KorvUI* home;
        KorvUI* news;
        RichText* title;
        CanvasGroup* faded;
        Toggle* toggle;
        Image* image;
        InputField* field;
        Canvas* canvas;
        AudioSource* music;
    };
    struct Case {
        const char* change;
        std::function<void(Widgets&)> apply;
        std::string shown;  // in the debug view of the next frame
    };
    const Case cases[] = {
        {"text", [](Widgets& w) { w.title->text = "Chapter nine"; }, "Chapter nine\n"},
        {"alpha", [](Widgets& w) { w.title->color.a = 0; }, "== UI_Home ==\n  [1] Play\n"},
        {"group", [](Widgets& w) { w.faded->alpha = 1; }, "ghost\n"},
        {"switch", [](Widgets& w) { w.toggle->SetIsOnWithoutNotify(true); }, "] [x] Sound\n"},
        // A picture and a track by their titles.
        {"sprite",
         [](Widgets& w) {
             w.image->sprite = std::make_shared<Sprite>("lamp", Rect{0, 0, 4, 4});
         },
         "[image: The lamp]\n"},
        // A track change moves no object and no text (the home's jukebox).
        {"music",
         [](Widgets& w) {
             w.music->clip = std::make_shared<AudioClip>(AudioClip{"storm", 100});
         },
         "[Playing: Storm Song]\n"},
        {"input", [](Widgets& w) { w.field->SetTextWithoutNotify("Ilse"); },
         "(type a line to answer: Ilse)\n"},
        {"display", [](Widgets& w) { w.news->_displayState = KorvUI::DisplayStateAttribute::HIDDEN; },
         "(UI_News closed)\n"},
        {"sorting", [](Widgets& w) { w.canvas->sortingOrder = 1; }, "== UI_News ==\n  [1] Read\n== UI_Home"},
        {"sibling", [](Widgets&) { GameObject::Find("Shop")->transform()->SetAsFirstSibling(); },
         "== UI_Home ==\n  [1] Shop\nChapter one\n  [2] Play\n"},
        {"enabled", [](Widgets&) { GameObject::Find("Play")->GetComponent<Button>()->set_enabled(false); },
         "  [1] Shop\n  [2] [ ] Sound\n"},
        {"active", [](Widgets& w) { w.title->gameObject()->SetActive(false); }, "== UI_Home ==\n  [1] Play"},
        {"cover",
         [](Widgets& w) {
             BackButton::Register(BackButton::BackButtonCallback::Bind(w.news, &KorvUI::Hide));
         },
         "(UI_Home covered)\n"},
    };
    // The interface's language and texts, as the game has them before any screen shows.
    i18n::GetInstance()->SetLocalLanguage("EN");
    KorvLocalization* table = KorvLocalization::Instance();
    table->_currentLanguage = "en";
    table->_localizations = {{"TITLE_IMAGE_lamp", "The lamp"},
                             {"TITLE_MUSIC_storm", "Storm Song"},
                             {"JUKEBOX_PLAYING", "Playing: {X}"}};
    for (const auto& c : cases) {
        int pressed = 0;
        Widgets w{};
        // A player of its own, drawn first.
        auto* jukebox = GameObject::Create("UI_Jukebox");
        jukebox->AddComponent<KorvUI>()->Show();
        w.music = jukebox->AddComponent<AudioSource>();
        w.music->clip = std::make_shared<AudioClip>(AudioClip{"harbour", 100});
        w.music->Play();
        auto* canvas = GameObject::Create("HomeCanvas");
        w.canvas = canvas->AddComponent<Canvas>();
        w.home = Panel("UI_Home", &pressed);
        w.home->transform()->SetParent(canvas->transform());
        w.title = GameObject::Find("Title")->GetComponent<RichText>();
        w.faded = GameObject::Find("Faded")->GetComponent<CanvasGroup>();
        auto* toggle = GameObject::Create("Sound", w.home->transform());
        w.toggle = toggle->AddComponent<Toggle>();
        GameObject::Create("Label", toggle->transform())->AddComponent<RichText>()->text = "Sound";
        // Its on mark: a switch as drawn.
        w.toggle->graphic = GameObject::Create("Tick", toggle->transform())->AddComponent<RichText>();
        w.image = GameObject::Create("Picture", w.home->transform())->AddComponent<Image>();
        w.field = GameObject::Create("Field", w.home->transform())->AddComponent<InputField>();
        auto* news = GameObject::Create("UI_News");
        w.news = news->AddComponent<KorvUI>();
        w.news->Show();
        GameObject::Create("Read", news->transform())->AddComponent<Button>();
        Frame();
        const uint64_t walks = TerminalPresenter::Walks();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame() + debugged, "") << c.change;
        EXPECT_EQ(TerminalPresenter::Walks(), walks) << c.change << ": idle frames walk nothing";

        c.apply(w);
        Frame();
        EXPECT_NE(debugged.find(c.shown), std::string::npos) << c.change << ":\n" << debugged;
        EXPECT_EQ(TerminalPresenter::Walks(), walks + 1) << c.change << ": one walk for the change";
        BackButton::GetInstance()->List.clear();
        Object::Destroy(canvas);
        Object::Destroy(news);
        Object::Destroy(jukebox);
        Frame();
    }
}

TEST_F(Presenter, TextGoesToTheShownInputField) {
    EXPECT_EQ(Input("Mira"), "(no input field is shown)\n");
    auto* go = GameObject::Create("UI_Name");
    go->AddComponent<KorvUI>()->Show();
    auto* field = GameObject::Create("Field", go->transform())->AddComponent<InputField>();
    std::string submitted;
    field->onSubmit += [&](std::string s) { submitted = s; };
    EXPECT_NE(Frame().find("(type a line to answer: )"), std::string::npos);
    EXPECT_EQ(Input("Mira"), "");
    EXPECT_EQ(submitted, "Mira");
}

class PlayPopups : public testsupport::EngineTest {};

TEST_F(PlayPopups, TheQuitQuestionCoversTheConsentPopupAndIsAnsweredByNumber) {
    testsupport::TempDir data;
    // A first run: the consent popup holds 1 to 4 until the question covers it; a 4 typed while
    // it is covered waits for a screen that takes it, and nothing does.
    std::istringstream in("b\n2\nb\n4\n");
    std::ostringstream out;
    quendal::PlayOptions options{data.Path().string(), std::string(QUENDAL_SOURCE_DIR) + "/content", -1};
    options.debug = true;  // the screens by name
    options.unpaced = true;
    int code = quendal::Play(options, in, out);
    const std::string shown = out.str();
    engine::Engine::Reset();
    EXPECT_EQ(code, 0);
    const std::string consent = "  [4] Confirm\n";
    const std::string question =
        "(UI_GDPRConsentPopup covered)\n== UI_Confirm ==\nQuit the game?\n  [1] Yes\n  [2] No\n";
    const size_t first = shown.find(question);
    ASSERT_NE(first, std::string::npos) << shown;
    const size_t closed = shown.find("(UI_Confirm closed)", first);
    ASSERT_NE(closed, std::string::npos) << "2 answers no: the question closes" << shown;
    EXPECT_LT(shown.find(consent, first), closed) << "the consent popup is printed again, reachable\n"
                                                  << shown;
    const size_t again = shown.find(question, closed);
    ASSERT_NE(again, std::string::npos) << "asked again" << shown;
    EXPECT_NE(shown.find("(input ended while nothing on screen could take \"4\")", again), std::string::npos)
        << "4 is not the consent beneath\n"
        << shown;
    EXPECT_EQ(shown.find("(UI_GDPRConsentPopup closed)"), std::string::npos) << "consent never confirmed\n"
                                                                             << shown;
}

TEST_F(PlayPopups, AtTheKeyboardALineNothingTakesIsDroppedAndTheNextOneAnswers) {
    testsupport::TempDir data;
    // 9 is no button of the consent popup: dropped, so the back key after it still asks to quit.
    std::istringstream in("9\nb\n1\n");
    std::ostringstream out;
    quendal::PlayOptions options{data.Path().string(), std::string(QUENDAL_SOURCE_DIR) + "/content", -1};
    options.unpaced = true;
    options.interactive = true;
    int code = quendal::Play(options, in, out);
    const std::string shown = out.str();
    engine::Engine::Reset();
    EXPECT_EQ(code, 0);
    const size_t dropped = shown.find("(nothing on screen takes \"9\")\n");
    ASSERT_NE(dropped, std::string::npos) << shown;
    EXPECT_NE(shown.find("Quit the game?", dropped), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(input ended"), std::string::npos) << "every line was taken or dropped\n" << shown;
}

TEST_F(Presenter, ASwitchOfTheSettingsShowsItsStateAndAPressFlipsIt) {
    auto* go = GameObject::Create("Settings");
    auto* screen = go->AddComponent<KorvUI>();
    auto* row = GameObject::Create("Sound", go->transform());
    auto* toggle = row->AddComponent<ToggleWidget>();
    toggle->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    toggle->_deactivateObjectByDefaultOnHide = false;
    row->AddComponent<Button>()->onClick += Delegate<void()>::Bind(toggle, &ToggleWidget::UI_Click);
    toggle->_label = GameObject::Create("Label", row->transform())->AddComponent<RichText>();
    toggle->set_Text("Sounds");
    screen->Show();
    EXPECT_NE(Frame().find("[1] [x] Sounds"), std::string::npos);
    Input("1");
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_NE(Frame().find("[1] [ ] Sounds"), std::string::npos);
}

// A screen that comes out from under a cover while a request is in flight (the save id a first
// launch asks for before it leaves the home screen) waits to be listed again until the request
// is answered: a screen the answer takes away is never listed as live on its way out.
TEST_F(Presenter, AScreenUncoveredWhileARequestIsInFlightIsListedOnceItIsAnswered) {
    int pressed = 0;
    Panel("UI_Home", &pressed);
    Frame();
    UI_Confirm::Instance()->Display([] {}, [] {}, "Leave?");
    Frame();
    GameObject::Find("Title")->GetComponent<RichText>()->text = "Chapter two";  // changed beneath
    Frame();
    auto request = WebRequest::Get("http://127.0.0.1:9/answer");
    request->SendWebRequest();
    UI_Confirm::Instance()->Hide();
    presenter.Present();  // the frame the popup closes, the request still out
    EXPECT_EQ(out.str().find("Chapter two"), std::string::npos) << out.str();
    const std::string next = Frame();  // answered
    EXPECT_NE(next.find("== Chapter two ==\n  [1] Play\n"), std::string::npos) << next;
}

// A screen back from under a popup as it was is recalled by its title and its buttons, not listed
// whole again; one that changed while covered is listed whole.
TEST_F(Presenter, AScreenBackUnchangedFromUnderAPopupIsRecalledByItsTitleAndButtons) {
    int pressed = 0;
    KorvUI* home = Panel("UI_Home", &pressed);
    auto* body = GameObject::Create("Body", home->transform())->AddComponent<RichText>();
    body->text = "The harbour sleeps.";
    EXPECT_EQ(Frame(), "== Chapter one ==\n  [1] Play\n  [2] Shop\nThe harbour sleeps.\n");
    auto popupOverIt = [&] {
        UI_Alert::Instance()->Display([] {}, "Saved.");
        std::string shown;
        for (int i = 0; i < 30; ++i) shown += Frame();
        EXPECT_NE(shown.find("Saved.\n  [1] OK\n"), std::string::npos) << shown;
        EXPECT_EQ(Input(""), "");
    };
    auto framesAfter = [&] {
        std::string shown;
        for (int i = 0; i < 60; ++i) shown += Frame();
        return shown;
    };
    popupOverIt();
    EXPECT_EQ(framesAfter(), "== Chapter one ==\n  [1] Play\n  [2] Shop\n");
    popupOverIt();
    body->text = "The harbour wakes.";
    EXPECT_EQ(framesAfter(), "== Chapter one ==\n  [1] Play\n  [2] Shop\nThe harbour wakes.\n");
    // A part of it that changed lists the whole screen again, not only the part.
    auto* part = GameObject::Find("Nested")->GetComponent<KorvUI>();
    part->Show();
    framesAfter();
    popupOverIt();
    GameObject::Find("Inner")->GetComponent<RichText>()->text = "inner, changed";
    const std::string shown = framesAfter();
    EXPECT_NE(shown.find("The harbour wakes.\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("inner, changed\n"), std::string::npos) << shown;
}
