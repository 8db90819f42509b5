#pragma once
// The player session of the story scene "Main": it connects the device to the game server when
// the scene starts and again after more than 300 s in the background, applies the connect reply
// (A/B group, tokens, progress document, energy of the day and its reminders, referral count),
// then opens the current story screen. It also holds the advertising-id statics and offers the
// video of the day.
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"
#include "server/GetWWWCrypt.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "ui/toolkit/KorvUI.h"

class Joueur : public KorvMono {
public:
    static constexpr const char* DetachedObjectName = "JoueurDetached";
    static constexpr int VideoDuJourReward = 20;
    static constexpr const char* VideoDuJourSender = "Video_of_the_day";  // its analytics sender
    // Away this long or less, the session keeps its connection.
    static constexpr float ReconnectAfterSeconds = 300.0f;
    static constexpr int GroupReminderDelay = 165600;
    // The reminders as planted (key, Unix fire time, text): the day's and the free video's, so a
    // later start, which cancels every earlier reminder, plants again those still due.
    static constexpr const char* PlantedRemindersKey = DeviceLocalNotification::PlantedKey;
    // Real seconds the first screen waits for a quality level before it takes MEDIUM.
    static constexpr double QualityWaitTimeout = 10.0;

    static engine::Ref<Joueur> _instance;
    // Absent until the platform has answered.
    static std::optional<std::string> advertisingId;
    static bool trackingEnabled;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // Set while the offer is open, so a second low-energy display does not stack another one.
    bool videoDuJourInProgress = false;
    float PauseTime = 0;  // real time of the last focus loss
    GetWWWCrypt::CallbackEventHandler callbackFilleul;
    bool ConnectOrRegisterInProgress = false;
    int nbFilleuls = -1;
    std::optional<std::string> abTesting;
    engine::Event<> OnPlayerConnectedEvent;

    // The scene's session; without one, a detached session that never connects.
    static Joueur* GetInstance();

    void ConnectOrRegister();
    void CallbackConnect(const engine::Json& reply);
    engine::Routine LaunchGameScreenCoroutine(int energyOfTheDay);

    void videoDuJour();
    void SeeVideoDuJour();

    std::optional<std::string> GetAbTesting() const { return abTesting; }
    void GetNbFilleuls(GetWWWCrypt::CallbackEventHandler callback);
    void GetNbFilleuls_www(GetWWWCrypt::CallbackEventHandler callback);

    static void LaunchIDFARequesting();
    static std::optional<std::string> GetIDFA() { return advertisingId; }
    static std::string GetLAT() { return trackingEnabled ? "1" : "0"; }
    // The stored "first_idfa", taken from the current advertising id while still empty.
    static std::string GetFirstIDFA();
    // The stored "first_device_id", taken from the device's unique identifier while still empty.
    static std::string GetFirstDeviceId();
    static std::string GetUserID();
    static std::string GetDeviceId();
    static int GetIntUserID();
    static std::string GetLang();
    static std::string GetPlatform();

    // "_" and an upper-case word for the maker's application identifiers; "" for any other.
    static std::string ApplicationSuffix(const std::string& applicationId);

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;

private:
    void OnConnectError();
    void OnConnectAlertOk();
    void OnConnectAlertHidden(KorvUI* alert);
    void ApplyTokens(const std::string& text);
    void ApplyProgress(const std::string& text);
    void ScheduleReminders();
    engine::Routine PlantRemindersAgain();
    // Plants one entry of the record again when it is the game's own and still due; false otherwise.
    bool PlantAgain(const engine::Json& entry, int64_t now);
    std::string ReminderText(const std::string& baseKey, const std::string& suffix);
    void AnswerFilleul();
    void OnVideoDuJourYes();
    void OnVideoDuJourNo();
    void OnVideoDuJourPopupHidden(KorvUI* popup);
    void OnVideoDuJourResult(bool result);
    void OnVideoDuJourReply(const engine::Json& reply);
    void OnVideoDuJourError();
    void OnNbFilleulsError();
    static void OnReloadOk();
    static void OnAdvertisingId(const std::string& id, bool enabled, const std::string& error);

    float _videoStartTime = 0;
    GetWWWCrypt::CallbackEventHandler _wwwFilleulCallback;
    static engine::Ref<Joueur> _detached;
    // The day's reminders were planted in this run (fresh or again): once is enough.
    static bool _remindersPlantedThisRun;
};
