#pragma once
// Shows the game in a terminal: log lines as they come, and what a player would see of the
// shown screens. Reads one action a line:
//   empty line   tap (the dialogue box, or the shown popup's only button)
//   a number     press that numbered button, or flip that numbered switch; 0 the story HUD's mute button
//   b            the back key
//   q            quit
//   other text   fills the shown input field and submits it
//
// A screen is any KorvUI that is SHOWN and active in the hierarchy; nothing registers with the
// presenter. What it shows of a screen is read from the widgets below its object: the visible
// text of its rich-text labels (tags stripped, transparent text left out), the pictures its
// images show (as "[image: name]", named after their resource), the music its own audio
// sources play ("[playing: clip]", "[paused: clip]"), its buttons and on/off switches with
// their labels (a switch as "[x] label" or "[ ] label", a greyed-out control marked so), and
// the plain objects a tap reaches (a logo with a secret rhythm), numbered as buttons. A hidden KorvUI
// hides everything below it; a canvas group at alpha 0 inside a screen hides its part (the
// screen's own fading group does not).
//
// Screens are taken in drawing order (canvas sorting order, then the object tree). A popup or
// panel that covers the screen puts itself on the back-key stack while it is open, so the
// shown screen that took the back key last, and every screen drawn after it, are reachable;
// the screens drawn before it are covered, as they would be on a touch screen. Only reachable
// screens number their buttons (in drawing order, from 1) and take taps, presses and text; a
// covered screen lists its buttons as "[-]". A screen is printed when it appears, its view
// changes or it comes out from under a cover, headed by its title (the text of its label named
// "Title") when it has one. Going under a cover and closing print nothing; in debug mode a
// screen is headed by its object name instead, and a line says when it goes under a cover and
// when it closes.
//
// The screens are walked again only when something they were read from changed: the engine's
// change count (objects made, destroyed, activated, enabled, moved) or a value read in the last
// walk (a text, a colour's alpha, a switch, a display state, a timer's seconds). An idle frame
// costs a check of those values, and printing nothing.
//
// The native web view (the support-ticket view) is drawn over everything while it is visible:
// one screen headed by its page's title, with its address, its page's links and the buttons of
// its navigation bar, numbered; the game's screens beneath it are covered.
//
// The story's dialogue box reads as one screen: the speaker's name, then the text as the
// typewriter reveals it (an empty line completes it; the next one taps on), the two choices
// numbered, a timed choice's seconds left, and the input prompt. Above it a compact stage line
// says what the stage was last asked to show: the running effects with their rates, the
// vignette's colour, what plays (and whether the audio is paused), and the mute button [0].
// A line the typewriter is still writing when something else prints (a popup, a log line) is
// written again whole, with its speaker, when it goes on, so no line is read in pieces; for an
// output nobody watches letter by letter, a line is written only once it is whole.
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Selectable.h"

namespace quendal {

class TerminalPresenter {
public:
    enum class Action { Tap, Button, Back, Quit, Text };
    struct Command {
        Action action = Action::Tap;
        int button = 0;
        std::string text;
    };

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
        // Counters still running towards their values: printed once they rest.
        bool settling = false;
        // A header of counters: printed on one line ("Energy: 19/20 +0  [2] Shop").
        bool compact = false;
        // A bar shown beside the game (the energy header, a test build's debug bar): its buttons
        // answer only to their numbers, never to an empty line.
        bool numbersOnly = false;
        engine::Ref<engine::InputField> input;
        // The story's dialogue box only.
        bool story = false;
        engine::Ref<engine::Button> tap;  // the dialogue box itself: not numbered
        std::string speaker;
        std::string text;
        bool textDone = true;  // the typewriter has finished
        std::string timer;     // "(8 s left)" while a timed choice runs
        // As printed: headed by its title (debug: by its object name, the title a line as any).
        std::string Render(bool debug = false) const;
        bool Empty() const { return !story && lines.empty() && buttons.empty() && !input; }
        // The web view's screen: per numbered entry, the address of a page link (its button
        // entry is empty), or "" for a real button.
        std::vector<std::string> links;
        bool IsLink(size_t i) const { return i < links.size() && !links[i].empty(); }
        // Per numbered entry, the plain object a tap on it reaches (its button entry is empty).
        std::vector<engine::Ref<engine::GameObject>> plainTaps;
        bool IsPlainTap(size_t i) const { return i < plainTaps.size() && plainTaps[i]; }
        // The numbered entries that are not plain taps: an empty line presses the only one.
        size_t Controls() const {
            size_t n = buttons.size();
            for (size_t i = 0; i < buttons.size(); ++i) n -= IsPlainTap(i) ? 1 : 0;
            return n;
        }
    };

    // showLog false hides every log line; showAll false hides all but the errors. debug names
    // the screens by their objects and says when they are covered and closed.
    explicit TerminalPresenter(std::ostream& out, bool showLog = true, bool showAll = true,
                               bool debug = false);
    ~TerminalPresenter();
    TerminalPresenter(const TerminalPresenter&) = delete;
    TerminalPresenter& operator=(const TerminalPresenter&) = delete;

    static Command Parse(const std::string& line);
    // The shown screens now, in drawing order, with their buttons numbered. Walked again only
    // when something they show changed; the list stays valid until the scenes change.
    static const std::vector<ScreenView>& Collect();
    // How many times the screens were walked since the process started.
    static uint64_t Walks();

    // What the stage controllers were last asked; empty before the first screen.
    static std::string StageLine();

    // True when a shown screen can take a line (a button, a switch, an input field or the
    // dialogue box). Lines typed ahead wait for it, so a scripted play keeps pace with the game.
    static bool AcceptsInput();
    // True when a shown screen can take this kind of line: a tap a screen that answers taps
    // (the dialogue box, or a screen with one button), a number a shown button of that number,
    // text an input field. A line typed ahead waits until then instead of being lost.
    static bool AcceptsInput(const Command& command);
    // True while the game is at work on something a line must not overtake: a request to the
    // game server in flight, a scene load asked for, or the home screen's launch waiting for
    // its start gate. A line also waits for the frame after
    // such work, where what it started (a load after a reply) begins.
    static bool Busy();

    // Applies one line of input; false when it asks to quit.
    bool Handle(const std::string& line);
    // A line was typed at a terminal, which echoed it, newline included: a story line being
    // written is cut there, and written again whole when it goes on.
    void LineEchoed();
    // Called after every frame: prints what changed on screen.
    void Present();
    // One line from beside the screens (a reminder, an address opened, an ad), written at once
    // on a line of its own.
    void Note(std::string_view line);
    // Story lines written only once the typewriter has finished them, for an output nobody
    // watches letter by letter (a pipe, a file).
    void WriteLinesWhole(bool whole) { _wholeLines = whole; }

private:
    static void WriteStageLine(std::string& line);
    // AcceptsInput for one kind of line, or for any when `command` is null.
    static bool Takes(const Command* command);
    struct Printed {
        std::string name;
        std::string block;
        bool covered = false;
    };
    // How far the story box has been printed.
    struct StoryPrinted {
        std::string speaker;
        std::string text;
        bool lineOpen = false;
        std::string choices;
        std::string timer;
        std::string stage;
        bool covered = false;
        bool cut = false;  // something printed into the open line: it is written again whole
    };
    void PresentStory(const ScreenView& view, const std::string& stage);
    // Ends a line the typewriter is still writing, before something else prints.
    void BreakStoryLine();
    std::ostream& _out;
    bool _showLog;
    bool _showAll;
    bool _debug;
    bool _wholeLines = false;
    std::map<uint64_t, Printed> _printed;
    std::optional<StoryPrinted> _story;
    uint64_t _presentedWalk = 0;  // the walk last printed (walks count from 1)
    std::string _stageNow;        // this frame's stage line
};

}  // namespace quendal
