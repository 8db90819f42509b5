#include "app/TerminalPresenter.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/StageLine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Toggle.h"
#include "engine/WebRequest.h"
#include "platform/webview/WebView.h"

namespace quendal {

namespace {
// The parts every presenter shares for the run.
struct Parts {
    ScreenWalker walker;
    quendal::StageLine stage;
    InputGate gate{walker, stage};
    // A story screen waits for its stage to settle before it is printed: a line must not tap it
    // away unread meanwhile.
    bool storyHeld = false;
};
Parts& Shared() {
    static Parts parts;
    return parts;
}

// A tap on a button, a flip of a switch; false when it takes no input.
bool Press(engine::Selectable* control) {
    if (auto* button = dynamic_cast<engine::Button*>(control)) return button->Press();
    if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) return toggle->Press();
    return false;
}

// A listing with its buttons' numbers left out: a screen renumbered alone is the same screen.
std::string Unnumbered(const std::string& block) {
    std::string out;
    out.reserve(block.size());
    for (size_t i = 0; i < block.size(); ++i) {
        size_t j = i + 1;
        while (block[i] == '[' && j < block.size() && block[j] >= '0' && block[j] <= '9') ++j;
        if (block[i] == '[' && j > i + 1 && j < block.size() && block[j] == ']') {
            out += "[#]";
            i = j;
            continue;
        }
        out += block[i];
    }
    return out;
}

// A screen back as it was listed last: its heading and the lines of its controls (those that
// carry a number, and an input field's line).
std::string Recall(const std::string& block) {
    std::string out;
    size_t at = 0;
    for (bool first = true; at < block.size(); first = false) {
        size_t end = block.find('\n', at);
        if (end == std::string::npos) end = block.size();
        const std::string_view line(block.data() + at, end - at);
        const bool heading = first && line.starts_with("== ");
        const bool control =
            Unnumbered(std::string(line)).find("[#] ") != std::string::npos || line.starts_with("  (");
        if (heading || control) out.append(line).append("\n");
        at = end + 1;
    }
    return out;
}

// Entry `index` of the view pressed as a finger would: a double-tap target gets both taps at once.
bool Press(const ScreenView& view, size_t index) {
    const int taps = view.IsDoubleTap(index) ? 2 : 1;
    bool taken = false;
    for (int tap = 0; tap < taps; ++tap)
        taken = (view.IsPlainTap(index)
                     ? engine::EventSystem::PointerClick(view.controls[index].object.get()) != nullptr
                     : Press(view.controls[index].control.get())) ||
                taken;
    return taken;
}

bool FollowLink(const ScreenView& view, size_t index) {
    auto web = platform::WebView::Current();
    if (!view.IsLink(index) || !web) return false;
    platform::WebView::Follow(*web, view.controls[index].address);
    return true;
}

// The ticket site's result ("ticket://<1 or 0>/<escaped message>") leaves the page as it is: the
// terminal says what the site answered, or nothing when the link is no result.
std::string TicketAnswer(const std::string& link) {
    if (!link.starts_with("ticket://") || link.size() < 11) return {};
    std::string message;
    for (size_t i = 11; i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size() && std::isxdigit(static_cast<unsigned char>(link[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(link[i + 2]))) {
            message += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            message += link[i];
        }
    }
    return message;
}
}  // namespace

TerminalPresenter::TerminalPresenter(std::ostream& out, bool showLog, bool showAll, bool debug,
                                     std::ostream& errors)
    : _out(out), _errors(errors), _showLog(showLog), _showAll(showAll), _debug(debug) {
    engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
        if (!_showLog || (!_showAll && level != engine::LogLevel::Error)) return;
        const char* prefix = level == engine::LogLevel::Error     ? "[error] "
                             : level == engine::LogLevel::Warning ? "[warning] "
                                                                  : "[log] ";
        // Without the log's listing, an error is the game's own, not a part of the screen: it
        // goes to the error stream (a terminal shows it all the same).
        std::ostream& to = _showAll ? _out : _errors;
        BreakStoryLine();
        _out.flush();
        to << prefix << text << '\n';
        to.flush();
    });
}

TerminalPresenter::~TerminalPresenter() {
    engine::Debug::SetSink(nullptr);
}

TerminalPresenter::Command TerminalPresenter::Parse(const std::string& line) {
    return InputGate::Parse(line);
}

const std::vector<ScreenView>& TerminalPresenter::Collect() {
    return Shared().walker.Collect();
}

uint64_t TerminalPresenter::Walks() {
    return Shared().walker.Walks();
}

bool TerminalPresenter::HiddenFromAPicture(int order) {
    return Shared().walker.HiddenFromAPicture(order);
}

std::string TerminalPresenter::StageLine() {
    std::string line;
    Shared().stage.Write(line);
    return line;
}

std::string TerminalPresenter::PlayerStageLine() {
    std::string line;
    Shared().stage.WriteForPlayer(line);
    return line;
}

bool TerminalPresenter::Busy() {
    return Shared().storyHeld || Shared().gate.Busy();
}

bool TerminalPresenter::AcceptsInput() {
    return Shared().gate.Takes(nullptr);
}

bool TerminalPresenter::AcceptsInput(const Command& command) {
    return Shared().gate.Takes(&command);
}

void TerminalPresenter::LineEchoed(size_t typed, size_t columns) {
    if (!_story || !_story->lineOpen) return;
    // The rows the cut line and the echo of what was typed take on the terminal, so that the
    // line, when it goes on, is written over them whole.
    auto width = [](const std::string& text) {
        return static_cast<size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    const StoryPrinted& s = *_story;
    const size_t written = (s.speaker.empty() ? 0 : width(s.speaker) + 2) + width(s.text) + typed;
    _story->cutRows = std::max<size_t>(1, (written + columns - 1) / std::max<size_t>(columns, 1));
    _story->lineOpen = false;
    _story->cut = true;
}

bool TerminalPresenter::Handle(const std::string& line) {
    ++_handled;
    Command c = Parse(line);
    switch (c.action) {
        case Action::Quit:
            return false;
        case Action::Back:
            engine::Input::QueueKeyDown(engine::KeyCode::Escape);
            break;
        case Action::Tap: {
            // The topmost screen that takes taps answers: the dialogue box, or a screen with
            // exactly one button.
            auto shown = Collect();
            const ScreenView* top = InputGate::TapTarget(shown);
            if (top && top->tap && Press(top->tap.get())) break;
            if (top && top->Controls() == 1) {
                const auto only =
                    std::find_if(top->controls.begin(), top->controls.end(),
                                 [](const auto& entry) { return entry.control.get() != nullptr; });
                if (only != top->controls.end() &&
                    Press(*top, static_cast<size_t>(only - top->controls.begin())))
                    break;
            }
            BreakStoryLine();
            _out << "(nothing to tap)\n";
            break;
        }
        case Action::Button: {
            auto shown = Collect();
            engine::Selectable* mute = c.button == 0 ? Shared().stage.MuteButton() : nullptr;
            const ScreenView* owner = nullptr;  // the view of the numbered button, and its entry
            size_t entry = 0;
            bool followed = false;
            bool tapped = false;
            for (auto& view : shown) {
                if (view.covered) continue;
                const std::optional<size_t> numbered = view.Entry(c.button);
                if (!numbered) continue;
                const size_t at = *numbered;
                if (view.IsLink(at)) {
                    followed = FollowLink(view, at);
                    if (const std::string answer = TicketAnswer(view.controls[at].address);
                        followed && !answer.empty()) {
                        BreakStoryLine();
                        _out << "(the ticket site answered: " << answer << ")\n";
                    }
                } else if (view.IsPlainTap(at)) {
                    tapped = Press(view, at);
                } else {
                    owner = &view;
                    entry = at;
                }
            }
            if (followed || tapped) break;
            if (!owner && !mute) {
                BreakStoryLine();
                _out << "(no button " << c.button << ")\n";
            } else if (owner && owner->IsConfirm(entry) && owner->input && owner->input->text().empty()) {
                // The box's Confirm sends nothing while the box is empty.
                BreakStoryLine();
                _out << "(the box is empty: type your answer first)\n";
            } else if (!(owner ? Press(*owner, entry) : Press(mute))) {
                BreakStoryLine();
                _out << "(button " << c.button << " is not available)\n";
            }
            break;
        }
        case Action::Key: {
            // The control with a key of its own (the header's Shop), while it is in reach.
            auto shown = Collect();
            auto keyed = std::find_if(shown.begin(), shown.end(),
                                      [&](auto& v) { return !v.covered && v.KeyEntry(c.key); });
            if (keyed == shown.end()) {
                BreakStoryLine();
                _out << "(no button " << c.key << ")\n";
            } else if (!Press(*keyed, *keyed->KeyEntry(c.key))) {
                BreakStoryLine();
                _out << "(button " << c.key << " is not available)\n";
            }
            break;
        }
        case Action::Text: {
            auto shown = Collect();
            auto field =
                std::find_if(shown.rbegin(), shown.rend(), [](auto& v) { return !v.covered && v.input; });
            if (field == shown.rend() || !field->input->Submit(c.text)) {
                BreakStoryLine();
                _out << "(no input field is shown)\n";
            }
            break;
        }
    }
    _out.flush();
    return true;
}

void TerminalPresenter::Note(std::string_view line) {
    BreakStoryLine();
    _out << line << '\n';
    _out.flush();
}

void TerminalPresenter::BreakStoryLine() {
    if (_story) _story->cutRows = 0;  // something comes below a cut piece: it stays
    if (!_story || !_story->lineOpen) return;
    // The rest of the line at once, so it is read whole and printed once.
    StoryPrinted& s = *_story;
    if (s.full.size() > s.text.size() && s.full.starts_with(s.text)) {
        _out << s.full.substr(s.text.size());
        s.text = s.full;
    }
    _out << '\n';
    s.lineOpen = false;
}

void TerminalPresenter::PresentStory(const ScreenView& view, const std::string& stage,
                                     const std::string& steady, bool hidden) {
    if (!_story) _story = StoryPrinted{};
    StoryPrinted& s = *_story;
    auto closeLine = [this] { BreakStoryLine(); };
    // The speaker box and the text change a frame apart on a tap: a speaker change alone is
    // kept for the next text, so an old line is never printed again under the new name. A text
    // printed ahead of the typewriter (the rest of a line something else cut) goes on as it is.
    // A text after choices or an input is a new screen too.
    const bool afterChoices = s.text.empty() && !view.text.empty() && s.choicesShown;
    const bool restart = (!view.text.starts_with(s.text) && !s.text.starts_with(view.text)) ||
                         (view.text.empty() && !s.text.empty()) || afterChoices;
    if (restart) {
        closeLine();
        s.text.clear();
        s.cut = false;
        s.staged = false;
        s.heldSince = -1;
        s.choicesShown = false;
    }
    // A new line under a screen over the box (a popup, the settings) waits until the player can
    // read it, and the screen's first stage line with it.
    if (hidden && s.text.empty() && !view.text.empty()) {
        if (!s.covered && _debug) _out << "(" << view.name << " covered)\n";
        s.covered = true;
        s.choices.clear();
        return;
    }
    s.choicesShown =
        s.choicesShown || (s.text.empty() && view.text.empty() && (!view.controls.empty() || view.input));
    s.full = view.fullText.starts_with(view.text) ? view.fullText : view.text;
    // A screen's stage is printed before its text, choices or input (the story writes them once
    // the row's stage is set up), once its steady form has held for a moment (a mood or a
    // character comes a frame after the text) and when it differs from the one printed last;
    // then again only when a part comes or goes (what runs towards its place prints nothing).
    // A change while the typewriter writes waits for the line's end, so the line is read whole.
    const bool content = !view.text.empty() || !view.controls.empty() || view.input;
    const float now = engine::Time::unscaledTime;
    const bool settled = now - _steadySince >= kStageSettleSeconds;
    if (!s.staged && content && !stage.empty()) {
        if (s.heldSince < 0) s.heldSince = now;
        // Counted from the screen's start too: a character's speaking state comes after it.
        const bool settledSinceStart = settled && now - s.heldSince >= kStageSettleSeconds;
        if (!settledSinceStart && now - s.heldSince < kStageHoldLimit) {
            Shared().storyHeld = true;  // what the screen shows waits for its stage
            return;
        }
        if (stage != s.stageFull) {
            closeLine();
            _out << stage << '\n';
        }
        s.stage = steady;
        s.stageFull = stage;
        s.staged = true;
    } else if (s.staged && settled && !s.lineOpen && !stage.empty() && steady != s.stage) {
        _out << stage << '\n';
        s.stage = steady;
        s.stageFull = stage;
    }
    if (s.text.empty()) s.speaker = view.speaker;
    if (view.text.size() > s.text.size() && (view.textDone || !_wholeLines)) {
        // A line something else printed into is written again from its start.
        const size_t from = s.cut ? 0 : s.text.size();
        // Cut by the echo of a typed line, the line is written again over its piece and the echo:
        // up to the piece's first row, and the screen cleared from there.
        if (s.cut && s.cutRows > 0) _out << "\x1b[" << s.cutRows << "A\r\x1b[J";
        s.cutRows = 0;
        if (from == 0 && !s.speaker.empty()) _out << s.speaker << ": ";
        _out << view.text.substr(from);
        s.text = view.text;
        s.lineOpen = true;
        s.cut = false;
    }
    if (view.textDone && s.lineOpen) {
        _out << '\n';
        s.lineOpen = false;
    }
    // Covered, the box offers nothing; its choices come back, renumbered, once it is reachable.
    if (view.covered && !s.covered && _debug) {
        closeLine();
        _out << "(" << view.name << " covered)\n";
    }
    s.covered = view.covered;
    std::string choices;
    for (size_t i = 0; i < view.controls.size() && !view.covered; ++i)
        choices += "  [" + view.Number(i) + "] " + view.controls[i].label + "\n";
    if (view.input && !view.covered) choices += view.InputLine() + "\n";
    if (choices != s.choices) {
        closeLine();
        _out << choices;
        s.choices = choices;
    }
    // A timed choice says its time once, as it starts, and that it ran out when no line answered
    // it; its ticks print nothing.
    if (s.timer.empty() && !view.timer.empty()) {
        closeLine();
        _out << "  " << view.timer << '\n';
        s.timerLines = _handled;
    } else if (!s.timer.empty() && view.timer.empty() && s.timerLines == _handled) {
        closeLine();
        _out << "  (time is up)\n";
    }
    s.timer = view.timer;
}

bool TerminalPresenter::Leaving() {
    if (engine::SceneManager::HasPendingLoad() || engine::WebRequest::InFlight() > 0) return true;
    const Accueil* home = engine::GameObject::FindObjectOfType<Accueil>();
    return home && home->LaunchPending();
}

void TerminalPresenter::Present() {
    Shared().storyHeld = false;
    const auto& views = Collect();
    const auto story = std::find_if(views.begin(), views.end(), [](const auto& v) { return v.story; });
    // The stage is read from the stage's controllers, not the widgets: asked every frame; its
    // steady form only when it changed.
    std::string& stage = _stageNow;
    if (story != views.end())
        Shared().stage.Write(stage);
    else
        stage.clear();
    if (stage != _stageRead) {
        _stageRead = stage;
        const std::string before = _stageSteady;
        if (stage.empty())
            _stageSteady.clear();
        else
            Shared().stage.WriteSteady(_stageSteady);
        if (_stageSteady != before) _steadySince = engine::Time::unscaledTime;
        // A player reads the stage as it settles; --debug reads what the controllers were asked.
        if (!_debug) {
            if (stage.empty())
                _stagePlayer.clear();
            else if (_stageSteady != before || _stagePlayer.empty())
                Shared().stage.WriteForPlayer(_stagePlayer);
        }
    }
    const std::string& printed = _debug ? stage : _stagePlayer;
    const std::string& printedSteady = _debug ? _stageSteady : _stagePlayer;
    const bool stageMoved = !stage.empty() && (!_story || !_story->staged || printedSteady != _story->stage);
    if (Walks() == _presentedWalk && !stageMoved && !_lookAgain) return;  // nothing shown changed
    _presentedWalk = Walks();
    _lookAgain = false;

    // A screen back from under a cover is recalled only when it and all its parts (its rows,
    // tabs, pages) are as they were: one of them changed, the whole screen is listed again.
    std::map<uint64_t, bool> changedBack;
    for (const auto& view : views) {
        const auto it = _printed.find(view.id);
        if (view.story || view.compact || view.covered || it == _printed.end() || !it->second.covered)
            continue;
        const auto before = _lastLive.find(view.id);
        if (before == _lastLive.end() || before->second != Unnumbered(view.Render(_debug, true)))
            changedBack[view.Outermost()] = true;
    }
    std::map<uint64_t, Printed> now;
    // A new screen whose state is still arriving is listed once it has come; the new screens
    // drawn after it wait with it, so the listing keeps the picture's order.
    bool newHeld = false;
    for (const auto& view : views) {
        if (view.story) {
            PresentStory(view, printed, printedSteady, view.covered);
            continue;
        }
        Printed p{view.name, view.Render(_debug), view.Render(_debug, true), view.covered};
        auto it = _printed.find(view.id);
        const bool seen = it != _printed.end();
        newHeld = newHeld || (view.arriving && !seen);
        if (view.settling || view.arriving || (newHeld && !seen)) {
            if (seen) {
                now.emplace(view.id, it->second);
                continue;
            }
            // A screen around counters (the shop) waits for them a moment at most: counters whose
            // figures never come must not keep its rows from being listed. A header of counters
            // itself waits for its figures.
            if (view.arriving || view.compact || newHeld) continue;
            const float since = _settlingSince.try_emplace(view.id, engine::Time::unscaledTime).first->second;
            if (engine::Time::unscaledTime - since < kSettleHoldLimit) {
                _lookAgain = true;  // looked at again once its wait is over, whatever else moves
                continue;
            }
        }
        _settlingSince.erase(view.id);
        // A screen is printed when it appears, changes or comes out from under a cover; what
        // changes beneath waits until it is reachable again.
        // A screen coming out from under a cover while the game may be on its way out of the
        // scene (a request in flight, such as the save id a first launch asks for, the home
        // screen's launch waiting for its start gate, a load asked for) waits to be listed again
        // as live until it has settled: a screen the load takes away is not.
        if (seen && !view.covered && it->second.covered && Leaving()) {
            now.emplace(view.id, it->second);
            _lookAgain = true;
            continue;
        }
        // A screen whose countdowns alone moved is not listed again at each tick: it keeps the
        // listing it had.
        if (seen && !view.covered && !it->second.covered && it->second.steady == p.steady) p = it->second;
        std::string print;
        if (view.compact) {
            // A header of counters is said when its figures change, not again with each listing
            // of the screens under it: never while covered, and once back the same, not again.
            std::string& said = _headers[view.name];
            if (!view.covered && said != p.block) print = said = p.block;
        } else if (!view.covered) {
            // Back from under a cover the same as when it was last listed live, a screen is
            // recalled by its title and its controls, numbered as they are now (debug: whole).
            std::string& before = _lastLive[view.id];
            const std::string steady = Unnumbered(p.steady);
            if (seen && it->second.covered && before == steady && !changedBack[view.Outermost()] && !_debug)
                print = Recall(p.block);
            else if (!seen || it->second.covered || it->second.steady != p.steady)
                print = p.block;
            before = steady;
        } else if (!seen) {
            // A new part of a covered screen (the shop's video countdown under the reward's
            // alert) is said with its screen once that is back, not alone beneath the cover.
            if (view.Outermost() == view.id) print = p.block;
        } else if (!it->second.covered && _debug) {
            print = "(" + view.name + " covered)\n";
        }
        if (!print.empty()) {
            // A screen opening mid-line starts on its own line; the story line goes on after it.
            BreakStoryLine();
            _out << print;
        }
        now.emplace(view.id, std::move(p));
    }
    if (story == views.end() && _story) {
        // Gone for a moment (a loading panel, a reload of the same screen), the box keeps the line
        // it printed, so the same line coming back is not printed again; its choices are listed
        // again.
        if (_story->lineOpen) _out << '\n';
        _story->lineOpen = false;
        _story->choices.clear();
        _story->timer.clear();
        _story->covered = false;
    }
    if (_debug) {
        for (const auto& [id, p] : _printed) {
            if (now.count(id)) continue;
            BreakStoryLine();
            _out << "(" << p.name << " closed)\n";
        }
    }
    std::erase_if(_lastLive, [&now](const auto& entry) { return !now.count(entry.first); });
    std::erase_if(_settlingSince, [&views](const auto& entry) {
        return std::none_of(views.begin(), views.end(),
                            [&entry](const ScreenView& v) { return v.id == entry.first; });
    });
    _printed = std::move(now);
    _out.flush();
}

}  // namespace quendal
