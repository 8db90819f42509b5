#include "app/Game.h"
#include "app/SupportSite.h"

#include <algorithm>
#include <atomic>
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
#include "scenes/Scenes.h"
#include "server/GetWWWCrypt.h"
#include "services/varnservices/VarnServicesControl.h"
#include "ui/screens/UI_MenuButton.h"

namespace quendal {

namespace {
// How long, on the game's clock, a settled game leaves a typed line that nothing on screen
// takes before it drops it.
constexpr double kUntakenLineSeconds = 2;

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

// Unpaced, a frame does not start while a request is on the wire (up to a second), so each reply
// lands in the frame after its request, as on real time over loopback, however long the wire
// takes: the game's clock does not run ahead of the replies.
void AwaitReplies() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (engine::WebRequest::InFlight() > 0 && !g_interrupted) {
        engine::WebRequest::PollAll();
        if (engine::WebRequest::InFlight() == 0 || std::chrono::steady_clock::now() > limit) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int Fail(std::ostream& out, const std::string& message) {
    out << "quendal: " << message << '\n';
    out.flush();
    return 2;
}
}  // namespace

// What the device would show of the game's reminders: those set in a frame summed up on one
// line (each listed too with the log), and each one cancelled.
class ReminderPrinting {
public:
    ReminderPrinting(TerminalPresenter& presenter, bool list) : _presenter(presenter), _list(list) {
        using Controller = platform::NotificationController;
        Controller::Install();
        Controller::SetListener([this](Controller::Change change, const Controller::Reminder& r) {
            if (change == Controller::Change::Cancelled) {
                _presenter.Note("[reminder] cancelled: " + r.message);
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
        if (_set.empty()) return;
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
    // "24 h" or "2 h 30 min"; with the minutes always when `minutes` ("24 h 00 min").
    static std::string In(long seconds, bool minutes) {
        char text[48];
        const long h = seconds / 3600;
        const long min = seconds % 3600 / 60;
        if (minutes || min != 0)
            std::snprintf(text, sizeof text, "%ld h %02ld min", h, min);
        else
            std::snprintf(text, sizeof text, "%ld h", h);
        return text;
    }
    struct Set {
        long seconds;
        std::string message;
    };
    TerminalPresenter& _presenter;
    bool _list;
    std::vector<Set> _set;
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
    ~MenuPrinting() {
        platform::ShareSheet::SetListener(nullptr);
        UI_MenuButton::OnClosedByItself.Clear();
    }
    MenuPrinting(const MenuPrinting&) = delete;
    MenuPrinting& operator=(const MenuPrinting&) = delete;
};
// The store stand-in tells the local game server of each completed purchase, for the save that
// plays: its store path on the host the game uses, signed as the game signs its requests.
void PointStoreAtServer() {
    platform::Store::SetNotifyTarget(ConfigSettings::Settings()->Host() + platform::Store::NotifyPath, {},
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

int Play(const PlayOptions& options, std::istream& in, std::ostream& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (options.contentDir.empty() || !fs::is_directory(options.contentDir, ec))
        return Fail(out, "content folder not found: " + options.contentDir);
    fs::path data = options.dataDir.empty() ? engine::DataFolder::Default() : fs::path(options.dataDir);
    if (!engine::DataFolder::Set(data)) return Fail(out, "cannot use the data folder " + data.string());
    std::string lang = ToUpperText(options.lang);
    if (!lang.empty() && i18n::ConvertLanguageStringToLanguageCode(lang) != lang)
        return Fail(out, "unknown language " + options.lang + " (FR, EN, ES, IT, DE, PT, PL or RU)");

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
            return Fail(out, "cannot use the publisher script " + options.publisherScript + ": " +
                                 (file ? error : std::string("not readable")));
    }
    if (!engine::Resources::Exists(scenes::kPackagedSettings))
        return Fail(out, std::string("packaged settings \"") + scenes::kPackagedSettings + "\" missing in " +
                             options.contentDir);

    std::optional<SnapshotWriter> snapshots;
    if (!options.snapshotsDir.empty()) {
        snapshots.emplace(options.snapshotsDir);
        if (!snapshots->Ready()) return Fail(out, "cannot write snapshots in " + options.snapshotsDir);
    }
    TerminalPresenter presenter(out, true, options.log, options.debug);
    const bool echoed = &in == &std::cin && isatty(STDIN_FILENO);  // a terminal shows what is typed
    AnalyticsPrinting printing(options.analytics ? &presenter : nullptr);
    // Nobody reads a pipe or a file letter by letter.
    presenter.WriteLinesWhole(!(&out == &std::cout && isatty(STDOUT_FILENO)));
    ReminderPrinting reminders(presenter, options.log);
    MenuPrinting menu(presenter);
    UrlPrinting urls(presenter);
    AdPrinting ads(presenter);
    LineReader reader(in);

    platform::Store::ResetForTests();  // a run's store starts with nothing scripted
    if (std::string error; !ScriptStoreFailures(options.storeFailures, error)) return Fail(out, error);

    engine::SceneManager::LoadSceneImmediate(scenes::kHomeScene);
    if (!ConfigSettings::Instance()) return Fail(out, "the packaged settings could not be read");
    PointStoreAtServer();
    std::string storeAccount;
    // The home screen's title and play label, in the interface language.
    std::string playLabel = i18n::GetInstance()->getTranslation("JOUER");
    out << ConfigSettings::Settings()->appDisplayName << " - " << playLabel << '\n';

    // Waits are on the game's clock, so an unpaced run waits as long in game time as a paced one.
    double waitingSince = engine::Time::unscaledTimeAsDouble;
    auto next = std::chrono::steady_clock::now();
    g_interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    bool busy = true;
    uint64_t typed = 0;  // lines typed so far
    auto fps = [] {
        return engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : 60;
    };
    for (;;) {
        if (options.unpaced) {
            AwaitReplies();
            engine::Engine::Step(1.0 / fps());
        } else {
            engine::Engine::RunFrame();
        }
        if (echoed && reader.Received() != typed) {
            typed = reader.Received();
            presenter.LineEchoed();
        }
        FollowSaveId(storeAccount);
        presenter.Present();
        reminders.AfterFrame();
        printing.AfterFrame();
        urls.AfterFrame();
        if (snapshots) snapshots->AfterFrame();
        if (engine::Application::QuitRequested() || g_interrupted) break;
        if (options.frames >= 0 && engine::Time::frameCount >= options.frames) break;
        // One line a frame, taken after the frame has shown its result.
        // Quit is taken at once; any other line waits until the game has settled (not busy in
        // this frame nor the one before, and no line taken in the one before) and a screen can
        // take that kind of line. A closed input whose next line nothing takes for ten seconds ends the run;
        // a closed input with every line taken ends it once the game has settled, so the last line's request
        // is not cut off.
        bool settled = !busy;
        busy = TerminalPresenter::Busy();
        settled = settled && !busy;
        const double now = engine::Time::unscaledTimeAsDouble;
        if (auto line = reader.Peek()) {
            TerminalPresenter::Command command = TerminalPresenter::Parse(*line);
            bool quit = command.action == TerminalPresenter::Action::Quit;
            bool pictured = !snapshots || snapshots->Idle();
            if (quit || (settled && pictured && TerminalPresenter::AcceptsInput(command))) {
                reader.Poll();
                waitingSince = now;
                if (snapshots) snapshots->BeforeInput();
                if (!presenter.Handle(*line)) break;
                busy = true;  // what the line set going shows from the next frame on
            } else if (options.interactive && settled && now - waitingSince > kUntakenLineSeconds) {
                reader.Poll();
                waitingSince = now;
                out << "(nothing on screen takes \"" << *line << "\")\n";
            } else if (reader.Closed() && now - waitingSince > 10) {
                out << "(input ended while nothing on screen could take \"" << *line << "\")\n";
                break;
            }
        } else if (reader.Ended()) {
            if (settled) break;
        } else {
            waitingSince = now;
        }
        if (options.unpaced) continue;
        next += std::chrono::nanoseconds(1'000'000'000LL / fps());
        auto wall = std::chrono::steady_clock::now();
        if (next < wall) next = wall;  // fell behind: do not try to catch up
        std::this_thread::sleep_until(next);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    engine::Application::Quit();  // quit hooks, then stored settings saved
    return 0;
}

}  // namespace quendal
