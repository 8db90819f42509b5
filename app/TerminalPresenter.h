#pragma once
// Shows the game in a terminal: log lines as they come, and what a player would see of the
// shown screens, read by the screen walker (app/ScreenWalker.h); above the dialogue box the
// stage line (app/StageLine.h); one action a line, taken as the input gate (app/InputGate.h)
// allows.
//
// A screen is printed when it appears or its view changes, headed by its title (the text of its
// label named "Title") when it has one; a covered screen lists its buttons as "[-]". A new one
// whose state is still coming in (ScreenView::arriving: the jukebox's music, the shop's video
// offer) is printed once it has come, and the new screens drawn after it with it. One that comes
// out from under a cover as it was last listed live is recalled by its title and its controls; a
// header of counters is said only when it reads differently from the last time, never covered,
// and not before its figures come; a screen holding counters (the shop) is listed once they
// rest, or a second after it shows when they do not.
// Going under a cover and closing print nothing; in debug mode a screen is headed by its object
// name instead, and a line says when it goes under a cover and when it closes.
//
// The story's dialogue box reads as one screen: the speaker's name, then the text as the
// typewriter reveals it (an empty line completes it; the next one taps on), the two choices
// numbered, a timed choice's seconds left, and the input prompt. Above it the stage line says
// what the stage shows, as a player reads it (with --debug, what it was last asked to show), and
// the mute button [0]: once a screen, once it has
// held still (the screen's text waits for it), and again only when a part comes or goes. A line
// the typewriter is still writing when something else prints (a popup, a log line) is written
// out whole first, so it is printed once and never read in pieces; one the terminal's echo of a
// typed line cut is written again whole over its piece when it goes on. A new line that comes
// while the box is covered waits until it is not. For an output nobody watches letter by
// letter, a line is written only once it is whole. A screen whose countdowns alone moved is not
// printed again.
//
// The walker, the stage line and the gate keep what they looked up for the whole run, shared by
// every presenter, so the static calls below answer with no presenter made.
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputGate.h"
#include "app/ScreenWalker.h"

namespace quendal {

class TerminalPresenter {
public:
    using ScreenView = quendal::ScreenView;
    using Command = quendal::Command;
    using Action = Command::Action;

    // showLog false hides every log line; showAll false hides all but the errors. debug names
    // the screens by their objects and says when they are covered and closed.
    // Without showAll, the errors go to `errors`, not into the listing of the screens.
    explicit TerminalPresenter(std::ostream& out, bool showLog = true, bool showAll = true,
                               bool debug = false, std::ostream& errors = std::cerr);
    ~TerminalPresenter();
    TerminalPresenter(const TerminalPresenter&) = delete;
    TerminalPresenter& operator=(const TerminalPresenter&) = delete;

    static Command Parse(const std::string& line);
    // The shown screens now, in drawing order, with their buttons numbered (ScreenWalker).
    static const std::vector<ScreenView>& Collect();
    // How many times the screens were walked since the process started.
    static uint64_t Walks();
    // True when a cover hides from a picture what is drawn at canvas order `order` (app/Covers.h).
    static bool HiddenFromAPicture(int order);

    // What the stage controllers were last asked (the --debug form); empty before the first screen.
    static std::string StageLine();
    // What a player reads of the stage, in the interface language (app/StageLine.h).
    static std::string PlayerStageLine();

    // True when a shown screen can take a line (a button, a switch, an input field or the
    // dialogue box). Lines typed ahead wait for it, so a scripted play keeps pace with the game.
    static bool AcceptsInput();
    // True when a shown screen can take this kind of line: a tap a screen that answers taps
    // (the dialogue box, or a screen with one button), a number a shown button of that number,
    // text an input field. A line typed ahead waits until then instead of being lost.
    static bool AcceptsInput(const Command& command);
    // True while the game is at work on something a line must not overtake: a request to the
    // game server in flight, a scene load asked for, the home screen's launch waiting for its
    // start gate, a full-screen ad, or a story screen waiting for its stage to settle before it
    // is printed. A line also waits for the frame after such work, where what it started (a load
    // after a reply) begins.
    static bool Busy();

    // Applies one line of input; false when it asks to quit.
    bool Handle(const std::string& line);
    // A line was typed at a terminal, which echoed it, newline included (`typed` characters
    // before it, on a terminal `columns` wide): a story line being written is cut there, and
    // written again whole over its piece and the echo when it goes on, so it shows once.
    void LineEchoed(size_t typed = 0, size_t columns = 80);
    // Called after every frame: prints what changed on screen.
    void Present();
    // One line from beside the screens (a reminder, an address opened, an ad), written at once
    // on a line of its own.
    void Note(std::string_view line);
    // Story lines written only once the typewriter has finished them, for an output nobody
    // watches letter by letter (a pipe, a file).
    void WriteLinesWhole(bool whole) { _wholeLines = whole; }

private:
    struct Printed {
        std::string name;
        std::string block;
        std::string steady;  // the block with its countdowns left out
        bool covered = false;
    };
    // How far the story box has been printed.
    struct StoryPrinted {
        std::string speaker;
        std::string text;
        std::string full;  // the whole text the typewriter is writing
        bool lineOpen = false;
        std::string choices;
        std::string timer;
        uint64_t timerLines = 0;    // the lines handled when the timed choice started
        std::string stage;          // the stage line printed last, in its steady form
        std::string stageFull;      // and as printed
        bool staged = false;        // this screen's stage line has had its turn
        float heldSince = -1;       // since when the screen waits for its stage to settle
        bool choicesShown = false;  // the screen is choices or an input, with no text
        bool covered = false;
        bool cut = false;    // the terminal's echo ended the open line: it is written again whole
        size_t cutRows = 0;  // the terminal rows its piece and the echo took
    };
    void PresentStory(const ScreenView& view, const std::string& stage, const std::string& steady,
                      bool hidden);
    // The scene may be on its way out: a request in flight, a load asked for, or the home
    // screen's launch waiting for its start gate.
    static bool Leaving();
    // Ends a line the typewriter is still writing, before something else prints: its rest is
    // written at once.
    void BreakStoryLine();
    std::ostream& _out;
    std::ostream& _errors;
    bool _showLog;
    bool _showAll;
    bool _debug;
    bool _wholeLines = false;
    uint64_t _handled = 0;  // lines handled
    std::map<uint64_t, Printed> _printed;
    // Each screen's last live listing, numbers left out, kept while it is covered.
    std::map<uint64_t, std::string> _lastLive;
    // Since when each screen not listed yet has waited for its counters to settle.
    std::map<uint64_t, float> _settlingSince;
    // Each header of counters as said last.
    std::map<std::string, std::string> _headers;
    std::optional<StoryPrinted> _story;
    uint64_t _presentedWalk = 0;  // the walk last printed (walks count from 1)
    bool _lookAgain = false;      // a screen waits to be listed: the next frame looks again
    std::string _stageNow;        // this frame's stage line
    std::string _stageRead;       // the stage line its steady form was written from
    std::string _stageSteady;
    std::string _stagePlayer;  // the player's form, written as the steady form changes
    float _steadySince = 0;    // the game's time its steady form has held since
    // How long a new screen's stage holds still before it is printed, and how long at most its
    // screen waits for that.
    static constexpr float kStageSettleSeconds = 0.2f;
    static constexpr float kStageHoldLimit = 1;
    // How long at most a screen waits for the counters in it before its first listing.
    static constexpr float kSettleHoldLimit = 1;
};

}  // namespace quendal
