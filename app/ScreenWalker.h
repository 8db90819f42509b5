#pragma once
// What the terminal shows of the game: the shown screens in drawing order, each read from the
// widgets below its object, with the buttons of the reachable ones numbered.
//
// A screen is any KorvUI that is SHOWN and active in the hierarchy; nothing registers with the
// walker. The view it makes of a screen is app/ScreenView.h's tree, in the order the object tree
// (and so the picture) gives it. What it shows of a screen: its title (the label its builder
// marks so, ui/toolkit/ReadingMark.h), the visible text of its rich-text labels (tags stripped,
// transparent text left out), the pictures its images show by their titles ("[image: title]",
// app/Titles.h; not the interface's own art, which the kit names under "UI/", nor the home's
// cycling backdrop), its rows and marks (ReadingMark.h), the music its own audio sources play
// ("[Playing: title]", "[Paused: title]"), its buttons and on/off switches with their labels (a
// switch as "[x] label" or "[ ] label", a greyed-out control marked so), and the plain objects a
// tap reaches (a logo with a secret rhythm). A control that opens on a double tap (an image's
// zoom) is marked so, and a press gives it both taps. A hidden KorvUI hides everything below it;
// a canvas group at alpha 0 inside a screen hides its part (the screen's own fading group does
// not). What a later opaque part of the same screen lies over (the album's tiles under its
// slideshow) is neither listed nor reached.
//
// Screens are taken in drawing order (canvas sorting order, then the object tree; a canvas with an
// order of its own below a root, outside every screen, at that order: the energy header, drawn
// beneath the dims over the story; and so a screen with a canvas of its own inside another: the
// home's language list, drawn over the rest of the home screen). Those below a layout read by
// place (ReadingMark::ByPlace: the home) are then listed as its picture reads, line by line from
// the top; a tap still goes to the one drawn last (ScreenView::drawn). The shown screen that took the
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
// say when its controls are still arriving (the screen around it waits with it) and its counters
// still settling; the screen toolkit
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
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ScreenView.h"
#include "engine/Object.h"
#include "ui/toolkit/KorvUI.h"

namespace quendal {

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

    // How long at most a screen waits for what is still arriving in it.
    static constexpr float ArrivalLimit = 3;

private:
    // A screen is whole once every screen inside it is: one still arriving (the home's jukebox
    // before its music starts, the shop's video offer before its state is answered) holds the
    // screen it is a part of with it, so both are listed and pictured once, whole, at most
    // ArrivalLimit seconds after it began to arrive; then as it stands.
    void HoldWhileArriving(std::vector<ScreenView>& screens);

    std::vector<ScreenView> _views;
    std::vector<engine::Ref<KorvUI>> _covers;
    uint64_t _changes = std::numeric_limits<uint64_t>::max();  // the change count walked at
    uint64_t _walk = 0;                                        // counts the walks
    std::map<uint64_t, float> _arrivingSince;                  // per outermost screen arriving, since when
    Watch _watch;
};

// True when objects were made, destroyed, moved or switched since `lookedAt` was last taken:
// a lookup made every frame (the stage line's, the busy check's) is made again only then.
bool ObjectsChangedSince(uint64_t& lookedAt);

}  // namespace quendal
