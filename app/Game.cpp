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
void PrintAnalytics(std::ostream* out) {
    if (!out) {
        platform::AttributionSdk::SetListener(nullptr);
        platform::SocialLoginSdk::SetAppEventListener(nullptr);
        platform::AnalyticsSdk::SetListener(nullptr);
        platform::EngineAnalytics::SetListener(nullptr);
        return;
    }
    auto print = [out](const char* sdk, const std::string& text) {
        *out << "[analytics] " << sdk << ' ' << text << '\n';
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
    explicit AnalyticsPrinting(std::ostream* out) : _out(out) { PrintAnalytics(out); }
    void AfterFrame() {
        if (!_out) return;
        for (const auto& delivery : VarnServices::Control::Deliveries(_printed)) {
            *_out << "[analytics] publisher " << delivery.name << ' ' << delivery.json << '\n';
            ++_printed;
        }
    }
    std::ostream* _out;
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

// What the device would show of the game's reminders: each one scheduled, with the time until
// it fires, and each one cancelled.
struct ReminderPrinting {
    explicit ReminderPrinting(std::ostream& out) {
        using Controller = platform::NotificationController;
        Controller::Install();
        Controller::SetListener([&out](Controller::Change change, const Controller::Reminder& r) {
            if (change == Controller::Change::Cancelled) {
                out << "[reminder] cancelled: " << r.message << '\n';
                return;
            }
            const long seconds = std::lround(std::max(0.0, r.fireAt - engine::Time::unscaledTimeAsDouble));
            char when[48];
            std::snprintf(when, sizeof when, "in %ld h %02ld min", seconds / 3600, seconds % 3600 / 60);
            out << "[reminder] " << when << ": " << r.message << '\n';
        });
    }
    ~ReminderPrinting() { platform::NotificationController::SetListener(nullptr); }
    ReminderPrinting(const ReminderPrinting&) = delete;
    ReminderPrinting& operator=(const ReminderPrinting&) = delete;
};

// Each address the game hands the device to open (a store page, a mail, a web page).
class UrlPrinting {
public:
    explicit UrlPrinting(std::ostream& out) : _out(out), _printed(engine::Device::OpenedUrls().size()) {}
    void AfterFrame() {
        const auto urls = engine::Device::OpenedUrls();
        for (; _printed < urls.size(); ++_printed) _out << "[open] " << urls[_printed] << '\n';
    }

private:
    std::ostream& _out;
    size_t _printed;
};

// What the device's share sheet would offer, and the side menu closing by itself.
struct MenuPrinting {
    explicit MenuPrinting(std::ostream& out) {
        platform::ShareSheet::SetListener([&out](const platform::ShareSheet::Share& share) {
            out << "[share] " << share.text;
            for (const auto& file : share.files) out << " | " << file;
            out << '\n';
        });
        UI_MenuButton::OnClosedByItself += [&out] { out << "(the menu closed by itself after 4 s)\n"; };
    }
    ~MenuPrinting() {
        platform::ShareSheet::SetListener(nullptr);
        UI_MenuButton::OnClosedByItself.Clear();
    }
    MenuPrinting(const MenuPrinting&) = delete;
    MenuPrinting& operator=(const MenuPrinting&) = delete;
};
// The store stand-in tells the local game server of each completed purchase, for the save that
// plays: at the store's own setting (a game host named by the "config" reply need not take
// notices), signed as the game signs its requests.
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
    explicit AdPrinting(std::ostream& out) {
        platform::AdMediation::SetReporter(
            [&out](const std::string& line) { out << "[ad] " << line << '\n'; });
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
    AnalyticsPrinting printing(options.analytics ? &out : nullptr);
    ReminderPrinting reminders(out);
    MenuPrinting menu(out);
    UrlPrinting urls(out);
    AdPrinting ads(out);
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
