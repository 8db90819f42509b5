#pragma once
// What the terminal shows of the game: the shown screens in drawing order, each read from the
// widgets below its object, with the buttons of the reachable ones numbered.
//
// A screen is any KorvUI that is SHOWN and active in the hierarchy; nothing registers with the
// walker. What it shows of a screen: the visible text of its rich-text labels (tags stripped,
// transparent text left out), the pictures its images show by their titles ("[image: title]",
// app/Titles.h; not the interface's own art, its skins, icons and pins, nor the home's cycling
// backdrop), the music its own audio sources play ("[Playing: title]", "[Paused: title]"), its buttons and
// on/off switches with their labels (a switch as "[x] label" or "[ ] label", a greyed-out control marked so),
// and the plain objects a tap reaches (a logo with a secret rhythm). A control that opens on a double tap (an
// image's zoom) is marked so, and a press gives it both taps. A hidden KorvUI hides everything below it; a
// canvas group at alpha 0 inside a screen hides its part (the screen's own fading group does not).
//
// Screens are taken in drawing order (canvas sorting order, then the object tree; a canvas with an
// order of its own below a root, outside every screen, at that order: the energy header, drawn
// beneath the dims over the story; and so a screen with a canvas of its own inside another: the
// home's language list, drawn over the rest of the home screen). The shown screen that took the
// back key last, and every screen drawn after it, are reachable; the screens drawn before it are
// covered, and so are those drawn before a screen that dims the game (a popup's dim takes the
// taps meant for what lies beneath, whoever took the back key). A back-key entry stands for the
// screen its component names (a controller beside the panel it opens), else the screen its
// object lies in. A screen that takes
// the back key once its show has settled counts as having taken it from the moment it is shown, so
// a popup is listed once, numbered as it is pressed; one whose buttons come in after it is listed
// once they have. Only reachable screens number their buttons (in drawing order, from 1). The
// native web view is drawn over everything while it is visible.
//
// What it reads of the game is a small surface, and it names no game class or object to tell what
// a screen is. A screen's role (KorvUI::ScreenRole), set by the builder that makes it, says that
// it is a header of counters (printed on one line), a side bar beside the game (it and the screens
// inside it answer only to their numbers), the story's dialogue box (read as the story through its
// const accessors: speaker, text, typewriter, choices and seconds left, input field, prompt and
// Confirm), a cover (app/Covers.h: the loading panel, the curtain between scenes), the dim popups
// share (its dim covers nothing) or a backdrop (its pictures are scenery). A screen's own queries
// say when its controls are still arriving and its counters still settling; the screen toolkit
// says the rest (the back-key stack, the toolkit's switches, countdown labels); a toggle lists as
// a switch only where it draws an on mark. The web view's screen takes the buttons of the object
// the view reports to (the ticket view's bar). What covers what is app/Covers.h's rule, which the
// snapshot writer shares (HiddenFromAPicture).
//
// The screens are walked again only when something they were read from changed: the engine's
// change count (objects made, destroyed, activated, enabled, moved) or a value read in the last
// walk (a text, a colour's alpha, a switch, a display state, a timer's seconds). An idle frame
// costs a check of those values.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Selectable.h"
#include "ui/toolkit/KorvUI.h"

namespace quendal {

// One shown screen as the terminal draws it.
struct ScreenView {
    uint64_t id = 0;
    std::string name;
    std::vector<std::string> lines;
    int titleLine = -1;                                    // the line of its title label, if it has one
    std::vector<engine::Ref<engine::Selectable>> buttons;  // buttons and switches
    std::vector<std::string> buttonLabels;
    int firstButton = 1;  // number of its first button
    // Beneath the screen that took the back key last: shown, but its buttons, switches,
    // input field and taps are out of reach, and it numbers nothing.
    bool covered = false;
    // It puts its Hide on the back-key stack once its show has settled: until then it covers
    // what it will cover then.
    bool backKeyPending = false;
    // Counters still running towards their values (its own, or those whose labels it holds):
    // printed once they rest.
    bool settling = false;
    // A popup whose buttons come in after it (the gained-image card's close button, after its
    // animation): listed, pictured and given lines once they have, so it is listed once, whole.
    bool arriving = false;
    // It dims the game beneath it (a translucent colour panel over the whole screen that takes
    // taps, of its own): the screens drawn before it are covered.
    bool dims = false;
    // The outermost shown screen this one is a part of (a tab, a page or a switch inside it);
    // 0 when it is none's part.
    uint64_t within = 0;
    uint64_t Outermost() const { return within ? within : id; }
    // A header of counters: printed on one line ("Energy: 19/20 +0  [2] Shop").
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
    // The lines that count time down (a countdown, a time left): their text moves every second
    // while the rest of the screen stays.
    std::vector<size_t> clockLines;
    // As printed: headed by its title (debug: by its object name, the title a line as any).
    // `steady`: with each countdown's text left out, so a screen that changes only as its
    // countdowns run renders the same.
    std::string Render(bool debug = false, bool steady = false) const;
    bool Empty() const { return !story && lines.empty() && buttons.empty() && !input; }
    // The web view's screen: per numbered entry, the address of a page link (its button
    // entry is empty), or "" for a real button.
    std::vector<std::string> links;
    bool IsLink(size_t i) const { return i < links.size() && !links[i].empty(); }
    // Per numbered entry, the plain object a tap on it reaches (its button entry is empty).
    std::vector<engine::Ref<engine::GameObject>> plainTaps;
    bool IsPlainTap(size_t i) const { return i < plainTaps.size() && plainTaps[i]; }
    // Per numbered entry, true when its object opens on a double tap (an image that zooms on two
    // quick taps): a press gives it both taps, as no line typed at a terminal comes quick enough.
    std::vector<bool> doubleTaps;
    bool IsDoubleTap(size_t i) const { return i < doubleTaps.size() && doubleTaps[i]; }
    // Per numbered entry, true for a button that sends the input field's answer (the story's
    // Confirm): pressed by its number only, as an empty line is no answer.
    std::vector<bool> confirms;
    bool IsConfirm(size_t i) const { return i < confirms.size() && confirms[i]; }
    // The numbered entries that are neither plain taps nor an answer's Confirm: an empty line
    // presses the only one.
    size_t Controls() const {
        size_t n = buttons.size();
        for (size_t i = 0; i < buttons.size(); ++i) n -= IsPlainTap(i) || IsConfirm(i) ? 1 : 0;
        return n;
    }
};

class ScreenWalker {
public:
    // The shown screens now, in drawing order, with their buttons numbered. Walked again only
    // when something they show changed; the list stays valid until the scenes change.
    const std::vector<ScreenView>& Collect();
    // How many times the screens were walked.
    uint64_t Walks() const { return _walk; }
    // True when a cover the last walk met (app/Covers.h: the loading panel, the curtain) hides
    // from a picture what is drawn at canvas order `order`, now.
    bool HiddenFromAPicture(int order) const;

    // The values the last walk read beyond the trees themselves, each with a way to read it
    // again. Checked only while the engine's change count has not moved, so nothing read is
    // destroyed.
    class Watch {
    public:
        // A small value, read again through `read`.
        template <class Read>
        auto operator()(Read read) {
            auto value = read();
            _checks.emplace_back([read, value] { return read() == value; });
            return value;
        }
        // Any other test of sameness.
        void Check(std::function<bool()> unchanged) { _checks.push_back(std::move(unchanged)); }
        // A text, compared where it lives without a copy.
        const std::string& Text(const std::string& field) {
            _texts.emplace_back(&field, field);
            return field;
        }
        bool Unchanged() const;
        void Clear() {
            _checks.clear();
            _texts.clear();
        }

    private:
        std::vector<std::function<bool()>> _checks;
        std::vector<std::pair<const std::string*, std::string>> _texts;
    };

private:
    std::vector<ScreenView> _views;
    std::vector<engine::Ref<KorvUI>> _covers;
    uint64_t _changes = std::numeric_limits<uint64_t>::max();  // the change count walked at
    uint64_t _walk = 0;                                        // counts the walks
    Watch _watch;
};

// True when objects were made, destroyed, moved or switched since `lookedAt` was last taken:
// a lookup made every frame (the stage line's, the busy check's) is made again only then.
bool ObjectsChangedSince(uint64_t& lookedAt);

}  // namespace quendal
