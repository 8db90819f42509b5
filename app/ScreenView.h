#pragma once
// The terminal's model of one shown screen: a small tree of what it shows, in the order its
// picture shows it (the object tree's order), which the presenter renders and the input side
// presses.
//
// A screen is a list of parts: its title, texts, pictures, music, marks (a part that draws no
// text but says something, as a row's "current" plate), controls and rows. A row (a list's row:
// a save, a tile, a tier) holds the parts drawn in it and renders on one line, so what is said of
// a row stands with its own buttons. Controls are also kept in one list, in the same order, as
// the screen's numbered entries: a control part names its entry there, and the entries carry
// what a press needs (the selectable, the tapped object, the link's address, its tap spot).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Selectable.h"

namespace quendal {

// One numbered entry of a screen: what a player presses by its number.
struct ScreenControl {
    enum class Kind {
        Button,   // a button or a switch: `control`
        Tap,      // a plain object a finger taps (a logo with a secret rhythm): `object`
        Link,     // a link of the web view's page: `address`
        Confirm,  // the button that sends the input field's answer: pressed by its number only
    };
    Kind kind = Kind::Button;
    std::string label;  // as listed: "[x] Music", "Continue (greyed out)"
    engine::Ref<engine::Selectable> control;
    engine::Ref<engine::GameObject> object;
    std::string address;
    // It opens on a double tap (an image's zoom): a press gives it both taps, as no line typed
    // at a terminal comes quick enough.
    bool doubleTap = false;
    // Where a finger taps it, in pixels (none without a box): the cover rule's.
    std::optional<std::pair<float, float>> spot;
    // The key it answers to for the whole play (the header's Shop: 's'), in place of a number;
    // 0 for a numbered entry.
    char key = 0;
};

struct ScreenPart {
    enum class Kind {
        Title,    // the screen's title: heads its listing
        Text,     // a label's visible text, a picture's ("[image: ...]") or music's line
        Mark,     // what a part that draws no text says while shown ("current")
        Control,  // a numbered entry: `control`
        Row,      // a list's row: `parts`, on one line
    };
    Kind kind = Kind::Text;
    std::string text;
    bool countsDown = false;  // a Text whose words move every second (a countdown, a time left)
    // Where a Text drawn by an object lies, in pixels (none without a box): the cover rule\'s.
    std::optional<std::pair<float, float>> spot;
    size_t control = 0;             // a control's entry in ScreenView::controls
    std::vector<ScreenPart> parts;  // a Row's, in drawing order
};

// One shown screen as the terminal draws it.
struct ScreenView {
    uint64_t id = 0;
    std::string name;
    std::vector<ScreenPart> parts;        // in the order the picture shows them
    std::vector<ScreenControl> controls;  // its numbered entries, in the same order
    int firstButton = 1;                  // number of its first numbered entry
    // Beneath the screen that took the back key last: shown, but its buttons, switches,
    // input field and taps are out of reach, and it numbers nothing.
    bool covered = false;
    // It puts its Hide on the back-key stack once its show has settled: until then it covers
    // what it will cover then.
    bool backKeyPending = false;
    // Counters still running towards their values (its own, or those whose labels it holds):
    // printed once they rest.
    bool settling = false;
    // What it shows is still coming in after it (the gained-image card's close button, after its
    // animation; the jukebox's Pause once its music starts; the shop's video button, lit once its
    // state is answered), or in a screen inside it: listed, pictured and given lines once it has,
    // so it is listed once, whole (ScreenWalker::ArrivalLimit seconds at most).
    bool arriving = false;
    // It dims the game beneath it (a translucent colour panel over the whole screen that takes
    // taps, of its own): the screens drawn before it are covered.
    bool dims = false;
    // The outermost shown screen this one is a part of (a tab, a page or a switch inside it);
    // 0 when it is none's part.
    uint64_t within = 0;
    uint64_t Outermost() const { return within ? within : id; }
    // The layout read by place it lies in (ReadingMark::ByPlace), 0 when none; and the box of
    // its first part in pixels, by which such a layout orders it.
    uint64_t byPlace = 0;
    std::optional<engine::Rect> place;
    // Its place among the screens in drawing order, which a reading by place leaves behind: the
    // one drawn last is the topmost, the one a tap reaches.
    size_t drawn = 0;
    // A header of counters: printed on one line ("Energy: 19/20 +0  [s] Shop").
    bool compact = false;
    // A bar shown beside the game (the energy header, a test build's debug bar): its buttons
    // answer only to their numbers, never to an empty line.
    bool numbersOnly = false;
    engine::Ref<engine::InputField> input;
    // What the screen asks over its input field, as drawn ("" when it asks nothing).
    std::string inputPrompt;
    // The field's line, headed by its prompt: "  (Type your answer in the box, then confirm: Ilse)".
    std::string InputLine() const;
    // The story's dialogue box only.
    bool story = false;
    engine::Ref<engine::Button> tap;  // the dialogue box itself: not numbered
    std::string speaker;
    std::string text;
    std::string fullText;  // the whole text the typewriter is writing
    bool textDone = true;  // the typewriter has finished
    std::string timer;     // "(8 s left)" while a timed choice runs

    // As printed: headed by its title (debug: by its object name, the title a line as any).
    // `steady`: with each countdown's text left out, so a screen that changes only as its
    // countdowns run renders the same.
    std::string Render(bool debug = false, bool steady = false) const;
    // The number an entry is listed with, or its key ("-" while covered).
    std::string Number(size_t entry) const;
    // The entries numbered (those with no key of their own), and the one a number or a key
    // names; none when it names no entry of this screen.
    int Numbered() const;
    std::optional<size_t> Entry(int number) const;
    std::optional<size_t> KeyEntry(char key) const;
    // It shows nothing but its controls (a tab or a switch inside another screen).
    bool OnlyControls() const;
    bool Empty() const { return !story && parts.empty() && controls.empty() && !input; }

    bool IsLink(size_t i) const {
        return i < controls.size() && controls[i].kind == ScreenControl::Kind::Link;
    }
    bool IsPlainTap(size_t i) const {
        return i < controls.size() && controls[i].kind == ScreenControl::Kind::Tap;
    }
    bool IsDoubleTap(size_t i) const { return i < controls.size() && controls[i].doubleTap; }
    bool IsConfirm(size_t i) const {
        return i < controls.size() && controls[i].kind == ScreenControl::Kind::Confirm;
    }
    // The numbered entries that are neither plain taps nor an answer's Confirm: an empty line
    // presses the only one.
    size_t Controls() const {
        size_t n = 0;
        for (size_t i = 0; i < controls.size(); ++i)
            n += IsPlainTap(i) || IsConfirm(i) || controls[i].key ? 0 : 1;
        return n;
    }
};

// A text of several lines on one, for a heading or a row.
std::string OneLine(std::string_view text);

}  // namespace quendal
