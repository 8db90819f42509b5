#include "app/Game.h"
#include "app/SupportSite.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

#include "app/LineReader.h"
#include "app/SnapshotWriter.h"
#include "app/TerminalPresenter.h"
#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Md5.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/notifications/NotificationController.h"
#include "platform/share/ShareSheet.h"
#include "platform/social/SocialLoginSdk.h"
#include "platform/store/Store.h"
#include "player/SavesManager.h"
#include "scenes/Layers.h"
#include "scenes/Scenes.h"
#include "server/GetWWWCrypt.h"
#include "services/varnservices/VarnServicesControl.h"
#include "ui/screens/UI_Menu.h"
#include "ui/screens/UI_MenuButton.h"

namespace quendal {

namespace {
// How long, on the game's clock, a settled game leaves a typed line that nothing on screen
// takes before it drops it.
constexpr double kUntakenLineSeconds = 2;
// The same for input from a pipe or a file, which types ahead: a line may wait that long for
// what comes on the game's clock (a popup a few seconds into the story, a timed choice running
// out) before it is answered and dropped.
constexpr double kUntakenPipedLineSeconds = 10;
// How long, on the game's clock, a cover that no screen above it answers for (the story's
// loading panel while the device is measured, the curtain between scenes) counts as on its way
// at most: one that never goes does not keep the clock running for ever.
constexpr double kMostCoverSeconds = 15;
// How long, on the game's clock, an unpaced play runs on after a line before it may wait for the
// next one: what the line set going (a fade, a slide) ends on screen meanwhile.
constexpr double kRunOnSeconds = 1;
// The most a clock line lets run at once: an hour is 216,000 frames.
constexpr double kMostClockSeconds = 3600;

// Ctrl-C or a terminate request ends the run through the quit path, so settings are saved.
std::atomic<bool> g_interrupted{false};
void OnInterrupt(int) {
    g_interrupted = true;
}

// One line per event each analytics SDK stand-in receives, or none of them.
void PrintAnalytics(TerminalPresenter* presenter) {
    if (!presenter) {
        platform::AttributionSdk::SetListener(nullptr);
        platform::SocialLoginSdk::SetAppEventListener(nullptr);
        platform::AnalyticsSdk::SetListener(nullptr);
        platform::EngineAnalytics::SetListener(nullptr);
        return;
    }
    auto print = [presenter](const char* sdk, const std::string& text) {
        presenter->Note(std::string("[analytics] ") + sdk + ' ' + text);
    };
    platform::AttributionSdk::SetListener(
        [print](const auto& event) { print("attribution", platform::AttributionSdk::Describe(event)); });
    platform::SocialLoginSdk::SetAppEventListener(
        [print](const auto& event) { print("app-events", platform::SocialLoginSdk::Describe(event)); });
    platform::AnalyticsSdk::SetListener(
        [print](const auto& event) { print("analytics-sdk", platform::AnalyticsSdk::Describe(event)); });
    platform::EngineAnalytics::SetListener([print](const auto& report) {
        print("engine-analytics", platform::EngineAnalytics::Describe(report));
    });
}

// For the run only: the stream goes when the run ends. The publisher's service is read after each
// frame: what reached it (pushes taken, events handed back with a session), in order.
struct AnalyticsPrinting {
    explicit AnalyticsPrinting(TerminalPresenter* presenter) : _presenter(presenter) {
        PrintAnalytics(presenter);
    }
    void AfterFrame() {
        if (!_presenter) return;
        for (const auto& delivery : VarnServices::Control::Deliveries(_printed)) {
            _presenter->Note("[analytics] publisher " + delivery.name + ' ' + delivery.json);
            ++_printed;
        }
    }
    TerminalPresenter* _presenter;
    size_t _printed = 0;
    ~AnalyticsPrinting() { PrintAnalytics(nullptr); }
    AnalyticsPrinting(const AnalyticsPrinting&) = delete;
    AnalyticsPrinting& operator=(const AnalyticsPrinting&) = delete;
};

// Unpaced, a frame does not start while a request is on the wire, so each reply lands in the
// frame after its request, as on real time over loopback, however long the wire takes: the
// game's clock does not run ahead of the replies. A request holds the clock until its reply or
// its own time-out, which the transfer counts on wall time.
void AwaitReplies() {
    while (engine::WebRequest::InFlightOnNetwork() > 0 && !g_interrupted) {
        engine::WebRequest::PollAll();
        if (engine::WebRequest::InFlightOnNetwork() == 0) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A clock line, "~" or "~ SECONDS", lets the game's clock run that long (a second when no number
// is given) before the next line is taken. None when the line is anything else.
std::optional<double> ClockLine(std::string_view line) {
    line = engine::Trim(line);
    if (line.empty() || line.front() != '~') return std::nullopt;
    line = engine::Trim(line.substr(1));
    if (line.empty()) return 1.0;
    double seconds = -1;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), seconds);
    if (error != std::errc() || end != line.data() + line.size() || !(seconds >= 0) ||
        seconds > kMostClockSeconds)
        return std::nullopt;
    return seconds;
}

// "2 s", "0.5 s".
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// True while something on screen is still on its way: a screen coming in, a counter running, the
// typewriter writing. (A story step's request is work in flight; the step may then wait for
// the player, on a new-chapter card or a gained image.)
bool ScreensOnTheirWay() {
    const auto& views = TerminalPresenter::Collect();
    return std::any_of(views.begin(), views.end(), [](const ScreenView& view) {
        return view.settling || view.arriving || (view.story && !view.textDone);
    });
}

// True while a screen waits to be listed for what still comes in it (bounded by the walker).
bool ScreensArriving() {
    const auto& views = TerminalPresenter::Collect();
    return std::any_of(views.begin(), views.end(), [](const ScreenView& view) { return view.arriving; });
}

int Fail(std::ostream& out, const std::string& message) {
    out << "quendal: " << message << '\n';
    out.flush();
    return 2;
}
}  // namespace

// What the device would show of the game's reminders: those set in a frame summed up on one
// line, each listed too with the log. Cancelled ones are listed with the log only: a later start
// cancels the reminders it sets again, and its one line is the reminders set; cancelled ones that
// no new ones follow within a moment are summed up on a line of their own.
class ReminderPrinting {
public:
    ReminderPrinting(TerminalPresenter& presenter, bool list) : _presenter(presenter), _list(list) {
        using Controller = platform::NotificationController;
        Controller::Install();
        Controller::SetListener([this](Controller::Change change, const Controller::Reminder& r) {
            if (change == Controller::Change::Cancelled) {
                if (_list) _presenter.Note("[reminder] cancelled: " + r.message);
                if (_cancelled++ == 0) _cancelledAt = engine::Time::unscaledTimeAsDouble;
                return;
            }
            _set.push_back(
                {std::lround(std::max(0.0, r.fireAt - engine::Time::unscaledTimeAsDouble)), r.message});
        });
    }
    ~ReminderPrinting() { platform::NotificationController::SetListener(nullptr); }
    ReminderPrinting(const ReminderPrinting&) = delete;
    ReminderPrinting& operator=(const ReminderPrinting&) = delete;

    void AfterFrame() {
        if (_set.empty()) {
            if (_cancelled > 0 &&
                engine::Time::unscaledTimeAsDouble - _cancelledAt >= kCancelledAloneSeconds) {
                _presenter.Note("[reminders] " + std::to_string(_cancelled) + " cancelled");
                _cancelled = 0;
            }
            return;
        }
        _cancelled = 0;
        long next = _set.front().seconds;
        for (const auto& reminder : _set) next = std::min(next, reminder.seconds);
        _presenter.Note("[reminders] " + std::to_string(_set.size()) + " set, the next in " +
                        In(next, false));
        if (_list)
            for (const auto& reminder : _set)
                _presenter.Note("[reminder] in " + In(reminder.seconds, true) + ": " + reminder.message);
        _set.clear();
    }

private:
    // "24 h" or "2 h 30 min"; with the minutes always when `minutes` ("24 h 00 min"); under an
    // hour "45 min", under a minute "30 s".
    static std::string In(long seconds, bool minutes) {
        char text[48];
        const long h = seconds / 3600;
        const long min = seconds % 3600 / 60;
        if (seconds < 60)
            std::snprintf(text, sizeof text, "%ld s", std::max(seconds, 0L));
        else if (h == 0)
            std::snprintf(text, sizeof text, "%ld min", min);
        else if (minutes || min != 0)
            std::snprintf(text, sizeof text, "%ld h %02ld min", h, min);
        else
            std::snprintf(text, sizeof text, "%ld h", h);
        return text;
    }
    struct Set {
        long seconds;
        std::string message;
    };
    // How long cancelled reminders wait, on the game's clock, for the ones set in their place.
    static constexpr double kCancelledAloneSeconds = 2;
    TerminalPresenter& _presenter;
    bool _list;
    std::vector<Set> _set;
    size_t _cancelled = 0;  // cancelled and not yet summed up
    double _cancelledAt = 0;
};

// Each address the game hands the device to open (a store page, a mail, a web page).
class UrlPrinting {
public:
    explicit UrlPrinting(TerminalPresenter& presenter)
        : _presenter(presenter), _printed(engine::Device::OpenedUrls().size()) {}
    void AfterFrame() {
        const auto urls = engine::Device::OpenedUrls();
        for (; _printed < urls.size(); ++_printed) _presenter.Note("[open] " + urls[_printed]);
    }

private:
    TerminalPresenter& _presenter;
    size_t _printed;
};

// What the device's share sheet would offer, and the side menu closing by itself.
struct MenuPrinting {
    explicit MenuPrinting(TerminalPresenter& presenter) {
        platform::ShareSheet::SetListener([&presenter](const platform::ShareSheet::Share& share) {
            std::string line = "[share] " + share.text;
            for (const auto& file : share.files) line += " | " + file;
            presenter.Note(line);
        });
        UI_MenuButton::OnClosedByItself +=
            [&presenter] { presenter.Note("(the menu closed by itself after 4 s)"); };
    }
    // As the side menu opens: that it closes by itself.
    void AfterFrame(TerminalPresenter& presenter) {
        const UI_Menu* menu = UI_Menu::Instance();
        const bool open = menu && menu->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN;
        if (open && !_open) {
            const UI_MenuButton* button = UI_MenuButton::Instance();
            presenter.Note("(the menu closes by itself " + SecondsText(button ? button->_openDuration : 4) +
                           " after it opens)");
        }
        _open = open;
    }
    bool _open = false;
    ~MenuPrinting() {
        platform::ShareSheet::SetListener(nullptr);
        UI_MenuButton::OnClosedByItself.Clear();
    }
    MenuPrinting(const MenuPrinting&) = delete;
    MenuPrinting& operator=(const MenuPrinting&) = delete;
};
// The store stand-in tells the game server of each completed purchase, for the save that plays,
// signed as the game signs its requests. The bank names the server the game plays against each
// frame; until then a catalogue's own "notify" address, if it has one, stands.
void PointStoreAtServer() {
    platform::Store::SetNotifyTarget(platform::Store::PackagedNotifyUrl(), {},
                                     [](const std::vector<std::pair<std::string, std::string>>& fields) {
                                         std::string text;
                                         for (const auto& [name, value] : fields)
                                             text.append(name).append("=").append(value).append("&");
                                         return engine::Md5Hex(text + GetWWWCrypt::CryptoKey());
                                     });
}

void FollowSaveId(std::string& account) {
    auto saves = SavesManager::Instance();
    if (!saves || saves->GetSaveId() == account) return;
    account = saves->GetSaveId();
    platform::Store::SetNotifyAccount(account);
}

bool ScriptStoreFailures(const std::vector<std::string>& failures, std::string& error) {
    for (const std::string& failure : failures) {
        const size_t eq = failure.find('=');
        auto reason =
            eq == std::string::npos ? std::nullopt : platform::Store::ParseFailure(failure.substr(eq + 1));
        if (eq == 0 || !reason) {
            error = "--store-fail takes PRODUCT=cancelled, declined or unavailable, not " + failure;
            return false;
        }
        platform::Store::SetProductFailure(failure.substr(0, eq), reason);
    }
    return true;
}
// What the ad network would put on screen: each ad shown and how it ended.
struct AdPrinting {
    explicit AdPrinting(TerminalPresenter& presenter) {
        platform::AdMediation::SetReporter(
            [&presenter](const std::string& line) { presenter.Note("[ad] " + line); });
    }
    ~AdPrinting() { platform::AdMediation::SetReporter(nullptr); }
    AdPrinting(const AdPrinting&) = delete;
    AdPrinting& operator=(const AdPrinting&) = delete;
};
// What the Facebook log-in dialog would say to the player (a refusal on a device without it).
struct FacebookPrinting {
    explicit FacebookPrinting(TerminalPresenter& presenter) {
        platform::SocialLoginSdk::SetDialogListener(
            [&presenter](const std::string& said) { presenter.Note("[facebook] " + said); });
    }
    ~FacebookPrinting() { platform::SocialLoginSdk::SetDialogListener(nullptr); }
    FacebookPrinting(const FacebookPrinting&) = delete;
    FacebookPrinting& operator=(const FacebookPrinting&) = delete;
};

namespace {
// What a run needs before anything prints through the presenter: the folders, the language, the
// engine on its clock, the scenes, the publisher's script and the packaged settings. Empty, or
// why the game cannot start.
std::string SetUp(const PlayOptions& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (options.contentDir.empty() || !fs::is_directory(options.contentDir, ec))
        return "content folder not found: " + options.contentDir;
    fs::path data = options.dataDir.empty() ? engine::DataFolder::Default() : fs::path(options.dataDir);
    if (!engine::DataFolder::Set(data)) return "cannot use the data folder " + data.string();
    std::string lang = ToUpperText(options.lang);
    if (!lang.empty() && i18n::ConvertLanguageStringToLanguageCode(lang) != lang)
        return "unknown language " + options.lang + " (FR, EN, ES, IT, DE, PT, PL or RU)";

    engine::Engine::Reset();  // on a stepped clock, which an unpaced run keeps
    engine::Application::Reset();
    if (!options.unpaced) engine::Engine::UseClock(std::make_unique<engine::RealClock>());
    engine::Resources::SetContentRoot(options.contentDir);
    ConfigSettingsAsset::RunAsTestBuild = options.testBuild;
    scenes::RegisterAll();
    InstallSupportSite();
    i18n::Instance.reset();  // a run starts without a language, as a new process does
    if (!lang.empty()) MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, lang);
    VarnServices::Control::Reset();  // the publisher's library as a new process finds it
    if (!options.publisherScript.empty()) {
        std::ifstream file(options.publisherScript, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!file || !VarnServices::Control::Script(text.str(), &error))
            return "cannot use the publisher script " + options.publisherScript + ": " +
                   (file ? error : std::string("not readable"));
    }
    if (!engine::Resources::Exists(scenes::kPackagedSettings))
        return std::string("packaged settings \"") + scenes::kPackagedSettings + "\" missing in " +
               options.contentDir;
    return {};
}

// One run from the home scene to the quit: the presenter and what prints beside it, the lines
// typed, the pictures.
class Run {
public:
    Run(const PlayOptions& options, std::istream& in, std::ostream& out,
        std::optional<SnapshotWriter>& snapshots)
        : _options(options),
          _out(out),
          _snapshots(snapshots),
          _presenter(out, true, options.log, options.debug),
          _echoed(&in == &std::cin && isatty(STDIN_FILENO)),  // a terminal shows what is typed
          _printing(options.analytics ? &_presenter : nullptr),
          _reminders(_presenter, options.log),
          _menu(_presenter),
          _urls(_presenter),
          _ads(_presenter),
          _facebook(_presenter),
          _reader(in) {
        // Nobody reads a pipe or a file letter by letter.
        _presenter.WriteLinesWhole(!(&out == &std::cout && isatty(STDOUT_FILENO)));
    }

    // The store as the run scripts it, the home scene, the title line. Empty, or why the game
    // cannot start.
    std::string Start() {
        platform::Store::Reset();  // a run's store starts with nothing scripted
        if (std::string error; !ScriptStoreFailures(_options.storeFailures, error)) return error;
        engine::SceneManager::LoadSceneImmediate(scenes::kHomeScene);
        if (!ConfigSettings::Instance()) return "the packaged settings could not be read";
        PointStoreAtServer();
        // The home screen's title and play label, in the interface language.
        std::string playLabel = i18n::GetInstance()->getTranslation("JOUER");
        _out << ConfigSettings::Settings()->appDisplayName << " - " << playLabel << '\n';
        return {};
    }

    // Frames until a quit, the frame count or the end of input.
    void Loop() {
        // Waits are on the game's clock, so an unpaced run waits as long in game time as a paced one.
        _waitingSince = engine::Time::unscaledTimeAsDouble;
        _lineTakenAt = _waitingSince;
        _next = std::chrono::steady_clock::now();
        g_interrupted = false;
        // Ctrl-C, a stop, and the terminal closed end the play as `q` does, through the quit that
        // saves what the game holds; so does an output nobody reads any more (a pipe closed),
        // which fails the writes instead of ending the process.
        auto previousInt = std::signal(SIGINT, OnInterrupt);
        auto previousTerm = std::signal(SIGTERM, OnInterrupt);
        auto previousHup = std::signal(SIGHUP, OnInterrupt);
        std::signal(SIGPIPE, SIG_IGN);
        for (;;) {
            Frame();
            if (engine::Application::QuitRequested() || g_interrupted || !_out) break;
            if (_options.frames >= 0 && engine::Time::frameCount >= _options.frames) break;
            if (!TakeLine()) break;
            if (!_options.unpaced) {
                WaitForNextFrame();
            } else if (_resting && !_clockUntil && _options.frames < 0 && WaitForInput()) {
                // The line meets the screens as they were shown while it was written.
                if (!TakeLine()) break;
            }
        }
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
        std::signal(SIGHUP, previousHup);
    }

private:
    static int Fps() {
        return engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : 60;
    }

    // One frame of the game, then what it showed.
    void Frame() {
        if (_options.unpaced) {
            AwaitReplies();
            engine::Engine::Step(1.0 / Fps());
        } else {
            engine::Engine::RunFrame();
        }
        if (_echoed && _reader.Received() != _typed) {
            _typed = _reader.Received();
            const auto typed = _reader.Peek();
            winsize size{};
            const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
            _presenter.LineEchoed(typed ? typed->size() : 0, sized ? size.ws_col : 80);
        }
        FollowSaveId(_storeAccount);
        _presenter.Present();
        _reminders.AfterFrame();
        _menu.AfterFrame(_presenter);
        _printing.AfterFrame();
        _urls.AfterFrame();
        if (_snapshots) _snapshots->AfterFrame();
    }

    // One line a frame, taken after the frame has shown its result; false when the run ends.
    // Quit is taken at once (once a clock line's time has run); any other line waits until the game has
    // settled (not busy in this frame nor the one before, and no line taken in the one before) and a screen
    // can take that kind of line, and while a clock line's time runs. A clock line needs no screen: it starts
    // its time, and once that has run and the game rests, a line says so. A closed input whose
    // next line nothing takes for ten seconds (a picture it waits for not counted) ends the run;
    // a closed input with every line taken ends it once the game has settled, its pictures
    // are taken and its screens have come in, so the last line's request is not cut off and the
    // last screen is listed and pictured.
    bool TakeLine() {
        bool settled = !_busy;
        _busy = TerminalPresenter::Busy();
        settled = settled && !_busy;
        const double now = engine::Time::unscaledTimeAsDouble;
        const bool pictured = !_snapshots || _snapshots->Idle();
        // The game rests a moment after a line, in a frame where nothing is at work or on its
        // way: what a game that keeps itself busy (the autobot) shows then holds still.
        _resting = settled && pictured && now - _lineTakenAt >= kRunOnSeconds - 1e-9 && !OnItsWay(now);
        if (_clockUntil && now >= *_clockUntil - 1e-9 && _resting) {
            std::string note = "(";
            note += SecondsText(_clockSeconds);
            note += " of the game's clock passed)";
            _presenter.Note(note);
            _clockUntil.reset();
        }
        auto line = _reader.Peek();
        if (!line) {
            // The last screen's picture is taken, and the last clock line's time run, before the
            // run ends.
            if (_reader.Ended()) return !(settled && pictured && !_clockUntil && !ScreensArriving());
            _waitingSince = now;
            return true;
        }
        TerminalPresenter::Command command = TerminalPresenter::Parse(*line);
        bool quit = command.action == TerminalPresenter::Action::Quit;
        const std::optional<double> clock = ClockLine(*line);
        // While a clock line's time runs, even a quit waits for it: `~ 5` then `q` sees the five
        // seconds out.
        const bool held = _clockUntil.has_value();
        if (!held && clock && settled && pictured) {
            _reader.Poll();
            _waitingSince = now;
            _clockSeconds = *clock;
            _clockUntil = now + *clock;
        } else if (!held &&
                   (quit || (settled && pictured && !clock && TerminalPresenter::AcceptsInput(command)))) {
            _reader.Poll();
            _waitingSince = now;
            _lineTakenAt = now;
            _resting = false;
            if (_snapshots) _snapshots->BeforeInput();
            if (!_presenter.Handle(*line)) return false;
            _busy = true;  // what the line set going shows from the next frame on
        } else if (held || !pictured) {
            _waitingSince = now;  // a clock line's time or a picture holds the line, not the screens
        } else if ((_options.interactive || !_reader.Closed()) && settled && !OnItsWay(now) &&
                   now - _waitingSince >
                       (_options.interactive ? kUntakenLineSeconds : kUntakenPipedLineSeconds)) {
            // Dropped, so the lines after it are not held back and the game can rest again.
            _reader.Poll();
            _waitingSince = now;
            _presenter.Note("(nothing on screen takes \"" + *line + "\")");
        } else if (_reader.Closed() && now - _waitingSince > kUntakenPipedLineSeconds) {
            _out << "(input ended while nothing on screen could take \"" << *line << "\")\n";
            return false;
        }
        return true;
    }

    // True while something is still on its way to the screens: a screen coming in, a counter
    // running, the typewriter writing, or a cover up (the story's loading panel, the curtain)
    // that no screen above it answers for, for kMostCoverSeconds at most.
    bool OnItsWay(double now) {
        if (ScreensOnTheirWay()) return true;
        const bool covered = TerminalPresenter::HiddenFromAPicture(scenes::kit::kBelowEveryLayer) &&
                             !TerminalPresenter::AcceptsInput();
        if (!covered) {
            _coveredSince.reset();
            return false;
        }
        if (!_coveredSince) _coveredSince = now;
        return now - *_coveredSince < kMostCoverSeconds;
    }

    // Unpaced, a game at rest with no line waiting runs no frame, so its clock stands still until
    // the next line comes (or the input ends, or the run is interrupted); a run of a set number
    // of frames runs them. True when it waited.
    bool WaitForInput() {
        if (_reader.Peek() || _reader.Closed()) return false;
        if (_options.debug) _presenter.Note("(waiting for a line)");
        while (!g_interrupted && !_reader.WaitForLine(std::chrono::milliseconds(100))) {
        }
        return !g_interrupted;
    }

    // On real time: the next frame at its time, with no catching up after falling behind.
    void WaitForNextFrame() {
        _next += std::chrono::nanoseconds(1'000'000'000LL / Fps());
        auto wall = std::chrono::steady_clock::now();
        if (_next < wall) _next = wall;
        std::this_thread::sleep_until(_next);
    }

    const PlayOptions& _options;
    std::ostream& _out;
    std::optional<SnapshotWriter>& _snapshots;
    TerminalPresenter _presenter;
    const bool _echoed;
    AnalyticsPrinting _printing;
    ReminderPrinting _reminders;
    MenuPrinting _menu;
    UrlPrinting _urls;
    AdPrinting _ads;
    FacebookPrinting _facebook;
    LineReader _reader;
    std::string _storeAccount;
    double _waitingSince = 0;
    double _lineTakenAt = 0;
    bool _resting = false;                // kRunOnSeconds after the last line, nothing at work or on its way
    std::optional<double> _clockUntil;    // while a clock line's time runs: its end
    std::optional<double> _coveredSince;  // since when a cover nobody answers for has been up
    double _clockSeconds = 0;
    std::chrono::steady_clock::time_point _next;
    bool _busy = true;
    uint64_t _typed = 0;  // lines typed so far
};
}  // namespace

int Play(const PlayOptions& options, std::istream& in, std::ostream& out) {
    if (std::string error = SetUp(options); !error.empty()) return Fail(out, error);
    std::optional<SnapshotWriter> snapshots;
    if (!options.snapshotsDir.empty()) {
        snapshots.emplace(options.snapshotsDir);
        if (!snapshots->Ready()) return Fail(out, "cannot write snapshots in " + options.snapshotsDir);
    }
    Run run(options, in, out, snapshots);
    if (std::string error = run.Start(); !error.empty()) return Fail(out, error);
    run.Loop();
    engine::Application::Quit();  // quit hooks, then stored settings saved
    return 0;
}

}  // namespace quendal
