// The gallery's checks on a small screen made here, and the compositor's rule for images with
// no picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GalleryChecks.h"
#include "GameTest.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "engine/render/Compositor.h"

using engine::GameObject;

namespace {

// A 400 x 600 screen: a grey backdrop, a blue panel, and on it a button with its label.
class GalleryChecks : public testsupport::GameTest {
public:
    // Builds the scene the checks run on, after the base fixture's own set-up. In screen units the
    // panel spans (50, 100) to (350, 500), the button (100, 150) to (300, 230) and the label (110,
    // 160) to (290, 220). The cases below move or cover parts by these numbers, so a change here
    // can stop a case from making its fault.
    void SetUp() override {
        GameTest::SetUp();
        engine::Device::SetScreenSize(400, 600);
        screen = Ui("Screen", nullptr, {0, 0}, {400, 600});
        screen->AddComponent<engine::Canvas>();
        Ui("Backdrop", screen, {0, 0}, {400, 600})->AddComponent<engine::Image>()->color = {0.3f, 0.3f, 0.3f,
                                                                                            1};
        panel = Ui("Panel", screen, {50, 100}, {300, 400});
        panel->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.4f, 1};
        button = Ui("Button", panel, {50, 50}, {200, 80});
        button->AddComponent<engine::Image>()->color = {0.6f, 0.4f, 0.1f, 1};
        button->AddComponent<engine::Button>();
        label = Ui("Label", button, {10, 10}, {180, 60});
        auto* text = label->AddComponent<engine::RichText>();
        text->text = "Play";
        text->fontSize = 30;
        text->alignment = engine::TextAlignmentOptions::Center;
    }

    // An object at `position` (lower left, from its parent's lower left) of `size`.
    static GameObject* Ui(const std::string& name, GameObject* parent, engine::Vector2 position,
                          engine::Vector2 size) {
        auto* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        auto* r = go->AddComponent<engine::RectTransform>();
        // With both anchors and the pivot at the parent's lower left corner, `anchoredPosition` is
        // the plain offset between the two corners and `sizeDelta` is the full size. Nested
        // offsets then simply add up: 50 + 50 + 10 = 110 for the label's left edge.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return go;
    }
    static engine::RectTransform* Rect(GameObject* go) { return go->GetComponent<engine::RectTransform>(); }

    // Renders the scene as it stands now, at half the screen's size each way, and checks the
    // widgets against that picture. Call it after changing the scene, as the picture holds the
    // state at the time of the call.
    std::vector<gallery::Fault> Check() {
        auto picture = engine::render::Compositor::Render(200, 300);
        return gallery::CheckScreen(screen, *picture);
    }

    // Set anew by each `SetUp`, so a copy taken before a rebuild does not refer to the new scene.
    GameObject* screen = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    GameObject* label = nullptr;
};

// One line per fault, and an empty string for none, so comparing with "" prints what was found
// when the test fails.
std::string Text(const std::vector<gallery::Fault>& faults) {
    std::string out;
    for (const auto& f : faults) out += f.check + " at " + f.widget + " (" + f.detail + ")\n";
    return out;
}

}  // namespace

TEST_F(GalleryChecks, AScreenLaidOutRightHasNoFault) {
    EXPECT_EQ(Text(Check()), "");
}

TEST_F(GalleryChecks, EachFaultIsFoundAndNamesItsWidget) {
    struct Case {
        const char* fault;
        // Takes the fixture as an argument and captures nothing: the table is built once, before
        // the loop rebuilds the scene, so each case must read the widget pointers when it runs.
        std::function<void(GalleryChecks&)> make;
        const char* check;
        const char* widget;
    };
    const Case cases[] = {
        {"a label moved off its box",
         [](GalleryChecks& t) {
             // Puts the label's bottom at 100 + 50 + 150 = 300, above the button's top at 230 but
             // still on the panel and the screen.
             Rect(t.label)->anchoredPosition = {10, 150};
         },
         "text-off-box", "Screen/Panel/Button/Label"},
        {"a label past the screen's edge",
         [](GalleryChecks& t) {
             // Moves button and label along with the panel: the label now runs from 250 + 50 + 10
             // = 310 to 490, past the screen's right edge at 400.
             Rect(t.panel)->anchoredPosition = {250, 100};
         },
         "text-off-screen", "Screen/Panel/Button/Label"},
        {"a text taller than its label",
         [](GalleryChecks& t) {
             t.label->GetComponent<engine::RichText>()->text = "Play the first chapter of the story now";
         },
         "text-cut", "Screen/Panel/Button/Label"},
        {"a word wider than its label",
         [](GalleryChecks& t) { t.label->GetComponent<engine::RichText>()->text = "Boutiquesupermarket"; },
         "text-cut", "Screen/Panel/Button/Label"},
        {"a panel drawn over a label",
         [](GalleryChecks& t) {
             // Spans (90, 160) to (310, 200), across the label's whole width and the lower 40 of
             // its 60 units of height.
             Ui("Banner", t.panel, {40, 60}, {220, 40})->AddComponent<engine::Image>()->color = {0, 0, 0, 1};
         },
         "text-covered", "Screen/Panel/Button/Label"},
        {"a label on a scroll view, below its clip",
         [](GalleryChecks& t) {
             // The panel serves as its own viewport. The button then drops to between 10 and 90,
             // wholly under the panel's bottom at 100 yet still on the screen, so the fault is
             // clipping and not the screen's edge.
             auto* scroll = t.panel->AddComponent<engine::ScrollRect>();
             scroll->viewport = Rect(t.panel);
             scroll->content = Rect(Ui("Content", t.panel, {0, 0}, {300, 400}));
             Rect(t.button)->anchoredPosition = {50, -90};
         },
         "text-clipped", "Screen/Panel/Button/Label"},
        {"white text on a pale button",
         [](GalleryChecks& t) {
             t.button->GetComponent<engine::Image>()->color = {0.9f, 0.9f, 0.8f, 1};
         },
         "low-contrast", "Screen/Panel/Button/Label"},
        {"two buttons on each other",
         [](GalleryChecks& t) {
             // Within the panel it shares x 100 to 250 and y 80 to 130 with the first button. It
             // has no image, so the overlap lies in the buttons' rectangles and not in the
             // picture.
             Ui("Other", t.panel, {100, 80}, {150, 80})->AddComponent<engine::Button>();
         },
         "buttons-overlap", "Screen/Panel/Button"},
        {"a near-white panel with no picture",
         [](GalleryChecks& t) {
             // Sits from 520 to 580, above the panel's top at 500, so it covers none of the other
             // widgets but the backdrop.
             Ui("Sheet", t.screen, {0, 520}, {400, 60})->AddComponent<engine::Image>()->color = {0.97f, 0.97f,
                                                                                                 0.97f, 1};
         },
         "white-box", "Screen/Sheet"},
        {"a popup over nothing", [](GalleryChecks&) { GameObject::Find("Backdrop")->SetActive(false); },
         "blank", "Screen"},
    };
    for (const Case& c : cases) {
        // The framework has already run `SetUp` once, so each pass tears down first and then
        // rebuilds. No case sees another's changes, and the last scene is left for the framework's
        // own `TearDown`.
        TearDown();
        SetUp();
        c.make(*this);
        const auto faults = Check();
        bool found = false;
        // Asks only that the expected fault is among those found, since one change may cause
        // others too.
        for (const auto& f : faults) found |= f.check == c.check && f.widget == c.widget;
        EXPECT_TRUE(found) << c.fault << ": expected " << c.check << " at " << c.widget << ", found\n"
                           << Text(faults);
    }
}

TEST_F(GalleryChecks, AnImageWithNoPictureDrawsNothingAndIsToldOnceButAColourPanelDraws) {
    // The compositor remembers across renders which missing art it has told of, so that memory and
    // the log are both cleared before counting.
    engine::render::Compositor::ForgetToldArt();
    log.Clear();
    auto* missing = panel->GetComponent<engine::Image>();
    missing->sprite = std::make_shared<engine::Sprite>("UI/Skin/Container", engine::Rect{0, 0, 64, 64});
    auto* bare = button->GetComponent<engine::Image>();
    bare->color = engine::Color::white();
    // The red channel at a screen pixel: the backdrop is 77 wherever nothing is drawn over it.
    auto at = [](int x, int y) {
        // Renders afresh on each call, so the three calls before the log counts show that a
        // message is not repeated with every render.
        return static_cast<int>(engine::render::Compositor::Render()->GetPixel32(x, y).r);
    };
    // (60, 110) is on the panel but outside the button. The panel's own colour would give a red of
    // about 26, the backdrop gives 0.3 * 255, about 77.
    EXPECT_NEAR(at(60, 110), 77, 1) << "the placeholder sprite's panel draws nothing";
    EXPECT_NEAR(at(110, 160), 77, 1) << "an image left white with no sprite draws nothing";
    EXPECT_NEAR(at(60, 110), 77, 1);
    EXPECT_EQ(log.Count("no art for sprite \"UI/Skin/Container\""), 1u) << log.All();
    EXPECT_EQ(log.Count("no art for image \"Button\" without a sprite"), 1u) << log.All();

    // Still no sprite, but no longer plain white, so it counts as a colour panel. Half-transparent
    // black over the backdrop leaves 77 * 0.5, about 38.
    bare->color = {0, 0, 0, 0.5f};  // a dim
    EXPECT_NEAR(at(110, 160), 38, 1) << "a colour panel still draws";
}

namespace {

// A popup over the game: the game's canvas (a lit backdrop and its line of text) under a popup
// canvas holding a dim, a navy panel with a message and an OK button.
class PopupChecks : public GalleryChecks {
public:
    void SetUp() override {
        GalleryChecks::SetUp();
        // Takes the base scene out of the picture, so that only the game lies behind the popup.
        // `button` and `label` still point into that hidden scene, while `panel` is set again
        // below.
        screen->SetActive(false);
        game = Ui("Game", nullptr, {0, 0}, {400, 600});
        game->AddComponent<engine::Canvas>();
        Ui("Backdrop", game, {0, 0}, {400, 600})->AddComponent<engine::Image>()->color = {0.8f, 0.7f, 0.5f,
                                                                                          1};
        // Lies at (60, 300) to (340, 340), inside the area of the popup's panel, so it is hidden
        // only as long as that panel is opaque.
        line = Ui("Line", game, {60, 300}, {280, 40});
        auto* said = line->AddComponent<engine::RichText>();
        said->text = "The bell rings twice";
        said->fontSize = 24;
        popup = Ui("Popup", nullptr, {0, 0}, {400, 600});
        popup->AddComponent<engine::Canvas>()->sortingOrder = 10;
        Ui("Dim", popup, {0, 0}, {400, 600})->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
        panel = Ui("Panel", popup, {50, 200}, {300, 220});
        panel->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.4f, 1};
        auto* message = Ui("Message", panel, {20, 130}, {260, 70})->AddComponent<engine::RichText>();
        message->text = "Chapters are read in order.";
        message->fontSize = 20;
        auto* ok = Ui("Ok", panel, {50, 20}, {200, 80});
        ok->AddComponent<engine::Image>()->color = {0.6f, 0.4f, 0.1f, 1};
        ok->AddComponent<engine::Button>();
        auto* okLabel = Ui("Label", ok, {10, 10}, {180, 60})->AddComponent<engine::RichText>();
        okLabel->text = "OK";
        okLabel->fontSize = 30;
        okLabel->alignment = engine::TextAlignmentOptions::Center;
    }

    // Hides the base's `Check`, which is not virtual, to check from the popup's root; the picture
    // still holds every active canvas.
    std::vector<gallery::Fault> Check() {
        auto picture = engine::render::Compositor::Render(200, 300);
        return gallery::CheckScreen(popup, *picture);
    }

    GameObject* game = nullptr;
    GameObject* line = nullptr;
    GameObject* popup = nullptr;
};

}  // namespace

TEST_F(PopupChecks, APopupOverTheDimmedGameHasNoFault) {
    EXPECT_EQ(Text(Check()), "");
}

TEST_F(PopupChecks, WhatLiesBehindOrShowsThroughAPopupIsFound) {
    struct Case {
        const char* fault;
        std::function<void(PopupChecks&)> make;
        const char* check;
        const char* widget;
    };
    const Case cases[] = {
        {"the popup over black", [](PopupChecks& t) { t.game->SetActive(false); }, "blank", "Popup"},
        {"a header left bright above the dim",
         [](PopupChecks&) {
             // A root of its own, ordered above the popup's 10, so the dim does not darken it. The
             // fault is still expected at the popup, the root being checked.
             auto* header = Ui("Header", nullptr, {0, 540}, {400, 60});
             header->AddComponent<engine::Canvas>()->sortingOrder = 20;
             header->AddComponent<engine::Image>()->color = {0.9f, 0.9f, 0.6f, 1};
         },
         "undimmed", "Popup"},
        {"a faint panel under the message",
         [](PopupChecks& t) { t.panel->GetComponent<engine::Image>()->color.a = 0.5f; }, "see-through",
         "Popup/Panel/Message"},
        {"a panel whose art is missing",
         [](PopupChecks& t) {
             // A sprite with no picture draws nothing, so the message is left lying on the dimmed
             // game.
             t.panel->GetComponent<engine::Image>()->sprite =
                 std::make_shared<engine::Sprite>("UI/Skin/Container", engine::Rect{0, 0, 64, 64});
         },
         "see-through", "Popup/Panel/Message"},
        {"the game's text drawn through the panel",
         [](PopupChecks&) {
             // Falls inside the panel's area and ends at y 330, where the message begins, so it
             // crosses the panel and not the message. Hence the fault is expected at the panel.
             auto* over = Ui("Dialogue", nullptr, {60, 290}, {280, 40});
             over->AddComponent<engine::Canvas>()->sortingOrder = 20;
             auto* said = over->AddComponent<engine::RichText>();
             said->text = "The bell rings twice";
             said->fontSize = 24;
         },
         "see-through", "Popup/Panel"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.make(*this);
        const auto faults = Check();
        bool found = false;
        for (const auto& f : faults) found |= f.check == c.check && f.widget == c.widget;
        EXPECT_TRUE(found) << c.fault << ": expected " << c.check << " at " << c.widget << ", found\n"
                           << Text(faults);
    }
}
