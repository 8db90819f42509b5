#pragma once
// The home screen's maintenance banner: turns the server configuration's two maintenance times
// into a status, shows the start or the end banner, hides the play button while a maintenance
// runs, and asks for the configuration again shortly after each announced time, so the status
// moves on by itself. An open-ended maintenance asks again every OpenEndedPollSeconds, so play
// comes back when the server lifts it. At most one refresh is pending: a new one replaces it.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/RichText.h"
#include "framework/DateParser.h"
#include "ui/toolkit/KorvUI.h"

class MaintenanceWidget : public KorvUI {
public:
    enum class MaintenanceStatus { None = 0, Planned = 1, In_Progress = 2, In_Progress_Dated = 3 };

    static engine::Ref<MaintenanceWidget> _instance;
    static MaintenanceWidget* Instance() { return _instance.get(); }
    // The current UTC time; tests set their own.
    static std::function<DateParser::DateTime()> UtcNow;
    static constexpr float OpenEndedPollSeconds = 60;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    std::optional<DateParser> _dateParser;
    MaintenanceStatus _maintenanceStatus = MaintenanceStatus::None;
    engine::Ref<KorvUI> _startMaintenanceUI;
    engine::Ref<KorvUI> _endMaintenanceUI;
    engine::Ref<KorvUI> _playButton;
    engine::Ref<engine::RichText> _startMaintenanceLabel;
    engine::Ref<engine::RichText> _endMaintenanceLabel;

    MaintenanceStatus Maintenance() const { return _maintenanceStatus; }
    // Start and end in Unix seconds (-1 not set, an end of 0 open-ended).
    static MaintenanceStatus StatusAt(int64_t start, int64_t end, DateParser::DateTime now);

    void Start() override;
    void OnDestroy() override;
    void CheckMaintenanceDate();
    void UpdateUIStatus();
    // Asks for the configuration again 1 to 10 s after `time`, replacing a refresh still pending.
    static void RefreshAtDate(DateParser::DateTime time);

private:
    static void ScheduleRefresh(float seconds);
    static engine::Routine RefreshAfter(float seconds);
    std::string DateText(int64_t unixSeconds) const;
};
