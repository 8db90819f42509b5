/*
 * Derives a maintenance status from two configured timestamps and drives the banners and the play
 * button from it. CheckMaintenanceDate computes the status and UpdateUIStatus applies it,
 * scheduling a delayed configuration Init while a maintenance is planned or running. The pending
 * refresh is held at file level rather than by a widget, so successive widgets share it.
 */
#include "ui/screens/MaintenanceWidget.h"

#include <chrono>

#include "engine/Random.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlatformMain.h"
#include "framework/i18n.h"

engine::Ref<MaintenanceWidget> MaintenanceWidget::_instance;
std::function<DateParser::DateTime()> MaintenanceWidget::UtcNow;

namespace {
using Status = MaintenanceWidget::MaintenanceStatus;
using DateTime = DateParser::DateTime;

// The one refresh that may be pending.
engine::Coroutine g_pendingRefresh;

DateTime Now() {
    // The override replaces the clock for both the status and the refresh delay, so the two agree
    // on what now is.
    if (MaintenanceWidget::UtcNow) return MaintenanceWidget::UtcNow();
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

DateTime FromUnix(int64_t seconds) {
    return DateParser().DateTimeFromUnixTimestamp(static_cast<double>(seconds));
}

// Strictly after now.
bool InFuture(int64_t seconds, DateTime now) {
    return DateParser().GetIntervalTimestamp(now, FromUnix(seconds)) > 0;
}

bool FrameworkInitialized() {
    return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit();
}

std::string ReplaceDate(std::string text, const std::string& date) {
    ExtensionMethods::Replace(text, "$date", "<b>" + date + "</b>");
    return text;
}
}  // namespace

void MaintenanceWidget::ResetForTests() {
    _instance = {};
    UtcNow = nullptr;
    g_pendingRefresh = {};
}

// With now at 1000: (-1, -1) gives None, (2000, -1) Planned, (500, 0) In_Progress, (500, 2000)
// In_Progress_Dated and (500, 900) None.
Status MaintenanceWidget::StatusAt(int64_t start, int64_t end, DateTime now) {
    if (start == -1 && end == -1) return Status::None;
    if (end == -1 || end == 0) {
        if (start == -1) return Status::In_Progress;  // open-ended, not dated
        return InFuture(start, now) ? Status::Planned : Status::In_Progress;
    }
    // The end is tested before the start, so a window already over is None whatever its start
    // says. An end equal to now counts as over.
    if (!InFuture(end, now)) return Status::None;
    if (start == -1) return Status::In_Progress_Dated;
    return InFuture(start, now) ? Status::Planned : Status::In_Progress_Dated;
}

void MaintenanceWidget::Start() {
    KorvUI::Start();
    _instance = this;
    _dateParser.emplace();
    ConfigSettings* config = ConfigSettings::Instance();
    if (config && config->IsInit()) {
        CheckMaintenanceDate();
    } else {
        ConfigSettings::OnInitEvent +=
            engine::Delegate<void()>::Bind(this, &MaintenanceWidget::CheckMaintenanceDate);
    }
}

void MaintenanceWidget::OnDestroy() {
    ConfigSettings::OnInitEvent -=
        engine::Delegate<void()>::Bind(this, &MaintenanceWidget::CheckMaintenanceDate);
    // Cleared only while it still points here: a widget started later has registered itself and
    // must stay registered.
    if (_instance.get() == this) _instance = {};
    KorvUI::OnDestroy();
}

void MaintenanceWidget::CheckMaintenanceDate() {
    auto settings = ConfigSettings::Settings();
    // Without settings both times read as -1, which StatusAt turns into None, so play is not held
    // back by a missing configuration.
    int64_t start = settings ? settings->maintenanceStartTimeStamp : -1;
    int64_t end = settings ? settings->maintenanceEndTimeStamp : -1;
    _maintenanceStatus = StatusAt(start, end, Now());
    UpdateUIStatus();
}

std::string MaintenanceWidget::DateText(int64_t unixSeconds) const {
    DateParser parser;
    // _dateParser is empty until Start has run; the local parser stands in until then.
    const DateParser& use = _dateParser ? *_dateParser : parser;
    return use.GetDisplayedDateUsingCulture(use.DateTimeFromUnixTimestamp(static_cast<double>(unixSeconds)));
}

void MaintenanceWidget::UpdateUIStatus() {
    // The stored status says only which case applies, so the times are read again for the banner
    // text and the refresh.
    auto settings = ConfigSettings::Settings();
    int64_t start = settings ? settings->maintenanceStartTimeStamp : -1;
    int64_t end = settings ? settings->maintenanceEndTimeStamp : -1;
    auto showPlay = [this] {
        // Showing play waits for the framework to be initialized, whereas the maintenance cases
        // below hide it without that condition.
        if (_playButton && FrameworkInitialized()) _playButton->Show();
    };
    auto hide = [](const engine::Ref<KorvUI>& banner) {
        if (banner) banner->Hide();
    };
    switch (_maintenanceStatus) {
        case Status::None:
            hide(_startMaintenanceUI);
            hide(_endMaintenanceUI);
            showPlay();
            break;
        case Status::Planned:
            if (_startMaintenanceUI && _startMaintenanceLabel) {
                _startMaintenanceLabel->text =
                    ReplaceDate(i18n::Translate("MAINTENANCE_STARTTIME"), DateText(start));
                _startMaintenanceUI->Show();
                RefreshAtDate(FromUnix(start));
            }
            hide(_endMaintenanceUI);
            // A planned maintenance only warns; play stays available until the start has passed
            // and the status is computed again.
            showPlay();
            break;
        case Status::In_Progress:
            hide(_startMaintenanceUI);
            if (_endMaintenanceUI && _endMaintenanceLabel) {
                _endMaintenanceLabel->text = i18n::Translate("MAINTENANCE_NOTIME");
                _endMaintenanceUI->Show();
                // No end announced: ask again now and then, so play comes back once it is over.
                ScheduleRefresh(OpenEndedPollSeconds);
            }
            if (_playButton) _playButton->Hide();
            break;
        case Status::In_Progress_Dated:
            hide(_startMaintenanceUI);
            if (_endMaintenanceUI && _endMaintenanceLabel) {
                _endMaintenanceLabel->text =
                    ReplaceDate(i18n::Translate("MAINTENANCE_STOPTIME"), DateText(end));
                _endMaintenanceUI->Show();
                RefreshAtDate(FromUnix(end));
            }
            if (_playButton) _playButton->Hide();
            break;
    }
}

void MaintenanceWidget::RefreshAtDate(DateTime time) {
    // A time already past shortens the random part by its lateness.
    double untilTime = DateParser().GetIntervalTimestamp(Now(), time);
    // The random part spreads the requests of many devices over nine seconds. A start 30 s away
    // with a draw of 4 waits 34 s; one 2 s past with a draw of 5 waits 3 s; one 20 s past gives a
    // negative sum, taken as 0.
    float wait = static_cast<float>(untilTime) + engine::Random::Range(1.0f, 10.0f);
    ScheduleRefresh(wait < 0 ? 0 : wait);
}

void MaintenanceWidget::ScheduleRefresh(float seconds) {
    // The old coroutine is stopped before its handle is overwritten; afterwards nothing could
    // reach it, and two refreshes would run.
    if (g_pendingRefresh.IsRunning() && KorvCoroutine::_instance)
        KorvCoroutine::_instance->StopCoroutine(g_pendingRefresh);
    // It runs through KorvCoroutine and RefreshAfter is static, so the wait uses no widget that
    // might be destroyed meanwhile.
    g_pendingRefresh = KorvCoroutine::Start(RefreshAfter(seconds));
}

engine::Routine MaintenanceWidget::RefreshAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The configuration is looked up after the wait, not before, because it may have gone or been
    // replaced in between.
    if (ConfigSettings* config = ConfigSettings::Instance()) config->Init();
}

namespace {
const engine::RunReset runReset("MaintenanceWidget", engine::ResetStage::Game,
                                &MaintenanceWidget::ResetForTests);
}  // namespace
