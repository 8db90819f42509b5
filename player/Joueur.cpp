/*
 * Runs the player's session with the game server. ConnectOrRegister posts the connect request at
 * start and on returning after a long enough absence; CallbackConnect spreads the reply over
 * saves, tokens, story progress, reminders and the nbFilleuls count, then starts the coroutine
 * that launches the story screen. ConnectOrRegisterInProgress keeps connects from overlapping, so
 * each way out of a connect has to clear it. Beside this, the code plants local reminders and
 * remembers them in preferences, offers a rewarded video, and supplies device and user ids.
 */
#include "player/Joueur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "economy/AdsService.h"
#include "economy/UI_VideoEveryXHours.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/DateParser.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Performance.h"
#include "framework/i18n.h"
#include "platform/advertising/AdvertisingIdentifier.h"
#include "player/SavesManager.h"
#include "player/UniqueId.h"
#include "server/ServerRequest.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "services/notifications/NotificationServices.h"
#include "services/tracking/TrackingService.h"
#include "stage/FXController.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

// The last Joueur to wake in a scene; GetInstance prefers it to the detached one.
engine::Ref<Joueur> Joueur::_instance;
engine::Ref<Joueur> Joueur::_detached;
std::optional<std::string> Joueur::advertisingId;
bool Joueur::trackingEnabled = false;
// Static, so it outlives the component: reloading "Main" or reconnecting does not plant the
// reminders again.
bool Joueur::_remindersPlantedThisRun = false;

namespace {
// "You won X energy", X filled in.
std::string EnergyWonText(int energy) {
    std::string text = i18n::Translate("VOUS_AVEZ_GAGNE_X_ENERGIE");
    ExtensionMethods::Replace(text, "{X}", std::to_string(energy));
    return text;
}

// The maker's application identifiers and the word their texts carry.
const std::map<std::string, std::string>& SuffixTable() {
    // Built once, on the first call, and shared from then on.
    static const std::map<std::string, std::string> table{
        {"com.brisel.quendal", "_QUENDAL"},
    };
    return table;
}

// delay is in seconds, as it is added to a Unix timestamp: 86400 is 24 hours.
struct Reminder {
    const char* key;
    int delay;
    bool absence;  // only while the player is more than one chapter from the end
};

// The last entry must keep the longest delay, because PlantAgain uses it as the upper limit for a
// stored reminder. The keys also serve there as the list of accepted names.
constexpr Reminder kReminders[] = {
    {"localnotif_nrj", 86400, false},  {"localnotif_2j", 165600, true},   {"localnotif_3j", 259200, true},
    {"localnotif_5j", 432000, true},   {"localnotif_7j", 604800, true},   {"localnotif_10j", 864000, true},
    {"localnotif_15j", 1288800, true}, {"localnotif_30j", 2584800, true},
};

// Without an alert in the scene nothing is shown and the handler is dropped.
void ShowAlert(const std::string& text, UI_Alert::CallbackEventHandler ok = {}) {
    if (UI_Alert* alert = UI_Alert::Instance()) alert->Display(std::move(ok), text);
}
}  // namespace

void Joueur::Awake() {
    KorvMono::Awake();
    // The detached object must not become _instance, or it would hide that no scene Joueur exists.
    if (gameObject()->name() != DetachedObjectName) _instance = this;
}

void Joueur::Start() {
    KorvMono::Start();
    if (gameObject()->name() != DetachedObjectName) ConnectOrRegister();
}

// Does not return null, which callers such as Energie::Store rely on when they use the result
// unchecked.
Joueur* Joueur::GetInstance() {
    if (_instance) return _instance.get();
    if (!_detached) {
        // The name is given before the component is added, so Awake and Start can recognise the
        // detached object and neither register it nor connect.
        auto* go = engine::GameObject::Create(DetachedObjectName);
        engine::GameObject::DontDestroyOnLoad(go);
        _detached = go->AddComponent<Joueur>();
    }
    return _detached.get();
}

void Joueur::OnApplicationFocus(bool focused) {
    if (!focused) {
        PauseTime = engine::Time::realtimeSinceStartup();
        return;
    }
    // A PauseTime of 0 means no loss of focus was recorded yet, so the first focus gain goes on to
    // connect; if Start has a request under way, the flag in ConnectOrRegister drops this one.
    if (PauseTime != 0 && engine::Time::realtimeSinceStartup() - PauseTime <= ReconnectAfterSeconds) return;
    if (gameObject()->name() != DetachedObjectName) ConnectOrRegister();
}

void Joueur::ConnectOrRegister() {
    if (ConnectOrRegisterInProgress) return;
    // Set before the request is posted. A successful reply clears it in CallbackConnect, a failure
    // when the alert closes or at once if there is no alert.
    ConnectOrRegisterInProgress = true;
    ServerRequest::Connect(UniqueId::GetUniqueId(), ServerRequest::LocalUtcOffsetSeconds())
        .Post(GetWWWCrypt::CallbackEventHandler::Bind(this, &Joueur::CallbackConnect),
              GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &Joueur::OnConnectError));
}

void Joueur::OnConnectError() {
    UI_Alert* alert = UI_Alert::Instance();
    if (!alert) {
        // Nothing can reload the scene: let the next focus gain try again.
        ConnectOrRegisterInProgress = false;
        return;
    }
    // OK reloads the scene, which makes a new session; the back key closes the alert alone,
    // and then this session must be able to connect again.
    alert->OnHideEvent += engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnConnectAlertHidden);
    alert->Display(UI_Alert::CallbackEventHandler::Bind(this, &Joueur::OnConnectAlertOk),
                   i18n::Translate("ERROR_CONNEXION_SERVER"));
}

void Joueur::OnConnectAlertOk() {
    engine::SceneManager::LoadSceneAsync("Main");
}

void Joueur::OnConnectAlertHidden(KorvUI* alert) {
    // The alert is shared, so the handler removes itself; otherwise another alert closing later
    // would clear the flag in the middle of a connect.
    alert->OnHideEvent -= engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnConnectAlertHidden);
    ConnectOrRegisterInProgress = false;
}

// Each field of the reply is optional and handled apart, so one that is missing or malformed does
// not stop the others or the launch of the story.
void Joueur::CallbackConnect(const engine::Json& reply) {
    Config* config = Config::GetInstance();
    // Connected is set just below, so with a Config the start event is tracked on the first
    // connect and not on later ones.
    if (!config || !config->Connected) {
        TrackingParameters parameters;
        if (auto group = ReplyValue::Text(reply, "ab_grp")) {
            abTesting = *group;
            parameters.Set("abtesting", *group);
        }
        TrackingService::Instance()->TrackCustomEvent("mobile.start", parameters, false, false);
    }
    if (config) config->Connected = true;

    // Only a real id merges: an empty, null or structured "fusion_id" leaves the save as it is.
    if (auto fusion = reply.is_object() ? reply.find("fusion_id") : reply.end();
        fusion != reply.end() && (fusion->is_string() || fusion->is_number_integer())) {
        // A numeric id is turned into text first, so both forms pass the same IsSaveId check.
        const std::string id = GetWWWCrypt::GetValueText(*fusion);
        if (SavesManager::IsSaveId(id)) SavesManager::Instance()->DoFusion(id);
    }

    if (auto tokens = ReplyValue::Text(reply, "token")) {
        // The stored tokens first, so the reply only adds what differs from them.
        if (HistoireEngine* story = HistoireEngine::Instance.get()) story->LoadTokens_local();
        ApplyTokens(*tokens);
    }

    if (auto progress = ReplyValue::Text(reply, "progress"))
        ApplyProgress(*progress);
    else if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                      "Connect request reponse without 'progress' field"));

    // A missing, unreadable or negative value counts as 0: "-5" brings neither an alert nor a
    // fresh schedule.
    int energyOfTheDay = std::max(0, ReplyValue::Int(reply, "energieDuJour").value_or(0));
    if (energyOfTheDay > 0) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Energy of the day", energyOfTheDay));
        // A day's gift means a new day, so the whole set is timed again from now. Otherwise the
        // stored reminders are restored, at most once in a run.
        ScheduleReminders();
    } else if (!_remindersPlantedThisRun) {
        StartCoroutine(PlantRemindersAgain());
    }

    if (auto count = ReplyValue::Int(reply, "nbFilleuls")) {
        // Stored before AnswerFilleul, which reads it to answer a callback that may have been
        // waiting for the first connect.
        nbFilleuls = *count;
        AnswerFilleul();
    }

    // Cleared before the event, so a listener that asks for a new connect is not turned away.
    ConnectOrRegisterInProgress = false;
    OnPlayerConnectedEvent.Invoke();
    KorvCoroutine::Start(LaunchGameScreenCoroutine(energyOfTheDay));
}

void Joueur::ApplyTokens(const std::string& text) {
    auto document = engine::ParseJson(text);
    if (!document || !document->is_object()) {
        // A bad token text costs the tokens, never the rest of the connect.
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Malformed 'token' field, skipped"));
        return;
    }
    // Without an active profile there is nowhere to put the tokens and they are dropped.
    if (auto profile = SavesManager::Instance()->GetCurrentActiveProfile())
        profile->LoadTokensFromJSON(&*document);
}

void Joueur::ApplyProgress(const std::string& text) {
    auto document = engine::ParseJson(text);
    if (!document || !document->is_object()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Can't parse JSON",
                                                          "the progress document is not a JSON object"));
        return;
    }
    // Valid JSON can still have the wrong shape for the story builder; its exception is logged
    // here so the rest of the connect goes on.
    try {
        Progression::Instance()->CreateSeasonsAndStories(*document);
    } catch (const std::exception& e) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Can't parse JSON", e.what()));
    }
}

// An identifier outside the table gives an empty suffix, which leads ReminderText to the general
// texts.
std::string Joueur::ApplicationSuffix(const std::string& applicationId) {
    const auto& table = SuffixTable();
    auto it = table.find(applicationId);
    return it == table.end() ? std::string() : it->second;
}

std::string Joueur::ReminderText(const std::string& baseKey, const std::string& suffix) {
    int variant = engine::Random::Range(1, 3);  // 1 or 2
    // For base "NOTIF_ABSENT" and variant 2, the key is "NOTIF_ABSENT_QUENDAL_2" with a suffix and
    // "NOTIF_ABSENT_2" without.
    std::string text = i18n::Translate(baseKey + suffix + "_" + std::to_string(variant));
    // The player's own story tokens, so a reminder can name their characters.
    auto profile = SavesManager::Instance()->GetCurrentActiveProfile();
    if (!profile) return text;
    std::vector<std::pair<std::string, std::string>> tokens(profile->GetTokens().begin(),
                                                            profile->GetTokens().end());
    // Longer names first, so "$firstname" is never read as "$first" followed by "name".
    std::sort(tokens.begin(), tokens.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // An empty name is passed over, as it would make every bare "$" in the text match.
    for (const auto& [name, value] : tokens)
        if (!name.empty()) ExtensionMethods::Replace(text, "$" + name, value);
    return text;
}

void Joueur::ScheduleReminders() {
    // Set at the start, so a PlantRemindersAgain still waiting for the notification service gives
    // up and does not plant the old list over this one.
    _remindersPlantedThisRun = true;
    auto settings = ConfigSettings::Settings();
    std::string suffix = ApplicationSuffix(settings ? settings->bundleID : std::string());
    int chapter = MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_CHAPTER, 1);
    // With a last chapter of 20, chapter 18 still gets the absence reminders (19 < 20) and chapter
    // 19 does not (20 < 20 fails).
    bool farFromEnd = chapter + 1 < Progression::LastChapterId();
    const int64_t now = DateParser().UnixTimestampFromCurrentTime();
    // The list that a later run restores from: key, absolute due time and final text of each
    // reminder. With now at 1000000, "localnotif_nrj" is recorded for 1086400.
    engine::Json planted = engine::Json::array();
    for (const Reminder& reminder : kReminders) {
        const char* base = reminder.absence ? "NOTIF_ABSENT" : "NOTIF_ENERGIE";
        const bool plant = !reminder.absence || farFromEnd;
        std::string text = ReminderText(base, suffix);
        // Recorded before the call below, which moves the text away.
        if (plant) planted.push_back({{"key", reminder.key}, {"at", now + reminder.delay}, {"text", text}});
        // Called for every reminder, with plant telling whether it is wanted, so the scheduler
        // also hears of those that must not be set.
        StartCoroutine(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
            plant, reminder.key, reminder.delay, std::move(text), true, 1));
    }
    std::string group = ReminderText("NOTIF_ABSENT", suffix);
    // The empty key marks the group reminder; PlantAgain relies on it to choose the group call.
    planted.push_back({{"key", ""}, {"at", now + GroupReminderDelay}, {"text", group}});
    // The free video's reminder is not the day's: kept, and planted again, for this start's push
    // registration may have cancelled it.
    if (auto before = engine::ParseJson(MyPlayerPrefs::GetString(PlantedRemindersKey, ""));
        before && before->is_array())
        for (const auto& entry : *before) {
            const auto key = entry.is_object() ? entry.find("key") : entry.end();
            if (key == entry.end() || *key != UI_VideoEveryXHours::ReminderKey) continue;
            // Entered in the new list only if it could be planted, so one already past its time
            // disappears from the record.
            if (PlantAgain(entry, now)) planted.push_back(entry);
        }
    // Written after the loop above has read the old list, which this replaces.
    MyPlayerPrefs::SetString(PlantedRemindersKey, engine::DumpJson(planted));
    StartCoroutine(DeviceLocalNotification::LocalSheduleGroup(GroupReminderDelay, std::move(group), true, 1));
}

// Plants one stored entry for the time it has left. Returns false, with nothing scheduled, if a
// member is missing or of the wrong type, the key is unknown, or the time is out of range.
bool Joueur::PlantAgain(const engine::Json& entry, int64_t now) {
    auto member = [&](const char* name) -> const engine::Json* {
        auto it = entry.is_object() ? entry.find(name) : entry.end();
        return it != entry.end() ? &*it : nullptr;
    };
    const engine::Json* key = member("key");
    const engine::Json* at = member("at");
    const engine::Json* text = member("text");
    if (!key || !key->is_string() || !at || !at->is_number_integer() || !text || !text->is_string())
        return false;
    const std::string& name = key->get_ref<const std::string&>();
    // Only the game's own keys: the stored text never names another preference to replace.
    const bool known = name.empty() || name == UI_VideoEveryXHours::ReminderKey ||
                       std::any_of(std::begin(kReminders), std::end(kReminders),
                                   [&](const Reminder& r) { return name == r.key; });
    // A reminder set for 259200 seconds and restored 100000 seconds later has 159200 left, so it
    // still fires at its first planned moment.
    const int64_t left = at->get<int64_t>() - now;
    // Entries due now or earlier are skipped, as are those further off than the longest delay,
    // such as after the clock was set back. The limit also keeps the cast to int below exact.
    if (!known || left <= 0 || left > kReminders[std::size(kReminders) - 1].delay) return false;
    const int seconds = static_cast<int>(left);
    if (name.empty())
        StartCoroutine(
            DeviceLocalNotification::LocalSheduleGroup(seconds, text->get<std::string>(), true, 1));
    else
        StartCoroutine(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
            true, name, seconds, text->get<std::string>(), true, 1));
    return true;
}

engine::Routine Joueur::PlantRemindersAgain() {
    while (!NotificationServices::IsLocalInitialised()) co_await engine::NextFrame{};
    // Nothing was cancelled (a token known at once): what an earlier run planted is still set.
    if (_remindersPlantedThisRun || !NotificationServices::EarlierRemindersCancelled()) co_return;
    // Set before the list is read, so an empty or unreadable one is not tried again on each
    // reconnect.
    _remindersPlantedThisRun = true;
    auto planted = engine::ParseJson(MyPlayerPrefs::GetString(PlantedRemindersKey, ""));
    if (!planted || !planted->is_array()) co_return;
    const int64_t now = DateParser().UnixTimestampFromCurrentTime();
    // The stored list is left as it is: its times are absolute, so it stays right for the next
    // run.
    for (const auto& entry : *planted) PlantAgain(entry, now);
}

engine::Routine Joueur::LaunchGameScreenCoroutine(int energyOfTheDay) {
    // The effects benchmark comes first on a device whose quality is still to be measured.
    auto settings = ConfigSettings::Settings();
    // Missing settings count as effects allowed. Once a quality is set, later launches go straight
    // on.
    if ((!settings || settings->useFX) && Performance::Instance()->Quality() == PerformanceQuality::AUTO) {
        FXController::Instance()->LaunchBenchmark(nullptr);
        // A check that never reports (its host gone, or the stage running no benchmark) must not
        // hold the story back for good.
        const double deadline = engine::Time::unscaledTimeAsDouble + QualityWaitTimeout;
        // Polls each frame until the benchmark sets a level or the deadline passes. The deadline
        // uses unscaled time, so a paused or slowed game cannot stretch it.
        while (Performance::Instance()->Quality() == PerformanceQuality::AUTO) {
            if (engine::Time::unscaledTimeAsDouble >= deadline) {
                if (ConsoleLog::EnableWarningLogs())
                    engine::Debug::LogWarning(ConsoleLog::LogFormat(
                        ConsoleLog::TypeName(*this), "No quality level measured, default set", "MEDIUM"));
                // Leaves AUTO behind, so the next connect does not wait for a benchmark again.
                Performance::Instance()->SetQuality(PerformanceQuality::MEDIUM);
                break;
            }
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitForSeconds{0.5f};
    if (HistoireEngine* engine = HistoireEngine::Instance.get()) engine->LoadAndPlayScreen();
    if (energyOfTheDay <= 0) co_return;
    // The gain is announced three seconds after the story screen is asked for, so the alert does
    // not open during its launch.
    co_await engine::WaitForSeconds{3.0f};
    ShowAlert(EnergyWonText(energyOfTheDay));
}

// Answers at once if the count is known, otherwise at the next connect that brings one. The
// callback is kept, so later connects with a count call it again.
void Joueur::GetNbFilleuls(GetWWWCrypt::CallbackEventHandler callback) {
    callbackFilleul = std::move(callback);
    if (nbFilleuls >= 0) AnswerFilleul();
}

void Joueur::AnswerFilleul() {
    // A negative count means that none has been received; zero is a real answer.
    if (!callbackFilleul || nbFilleuls < 0) return;
    // The count is sent as text, so 3 arrives as {"nb": "3"}, the same form as the "0" of
    // OnNbFilleulsError.
    callbackFilleul(engine::Json{{"nb", std::to_string(nbFilleuls)}});
}

void Joueur::GetNbFilleuls_www(GetWWWCrypt::CallbackEventHandler callback) {
    // A copy is kept because the original is moved into the request, and the error handler needs
    // one to answer with.
    _wwwFilleulCallback = callback;
    ServerRequest::GetNbFilleul(UniqueId::GetUniqueIdShort())
        .Post(std::move(callback),
              GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &Joueur::OnNbFilleulsError));
}

void Joueur::OnNbFilleulsError() {
    // A failed request is answered as zero, so the caller is not left waiting.
    if (_wwwFilleulCallback) _wwwFilleulCallback(engine::Json{{"nb", "0"}});
}

void Joueur::LaunchIDFARequesting() {
    // The callback captures nothing and stores into static fields, so the answer does not depend
    // on a Joueur still being there.
    platform::AdvertisingIdentifier::Request([](const platform::AdvertisingIdentifier::Answer& answer) {
        OnAdvertisingId(answer.id, answer.trackingEnabled, answer.error);
    });
}

void Joueur::OnAdvertisingId(const std::string& id, bool enabled, const std::string& error) {
    advertisingId = id;
    trackingEnabled = enabled;
    engine::Debug::Log("advertisingId " + id + " " + (enabled ? "True" : "False") + " " + error);
}

std::string Joueur::GetFirstIDFA() {
    std::string first = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_FIRST_IDFA);
    // The first id obtained is stored and returned from then on, even if the device later reports
    // another. Before LaunchIDFARequesting has its answer, the result is empty and nothing is
    // stored.
    if (first.empty() && advertisingId) {
        first = *advertisingId;
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_FIRST_IDFA, first);
    }
    return first;
}

std::string Joueur::GetFirstDeviceId() {
    std::string first = MyPlayerPrefs::GetString(KorvPlayerPrefs::DEVICE_FIRST_ID);
    // Saved on the first call, so later calls return that id even if the device's own identifier
    // changes.
    if (first.empty()) {
        first = engine::Device::DeviceUniqueIdentifier();
        MyPlayerPrefs::SetString(KorvPlayerPrefs::DEVICE_FIRST_ID, first);
    }
    return first;
}

std::string Joueur::GetUserID() {
    return engine::Device::DeviceUniqueIdentifier();
}

std::string Joueur::GetDeviceId() {
    return engine::Device::DeviceUniqueIdentifier();
}

int Joueur::GetIntUserID() {
    std::string digits;
    for (char c : UniqueId::GetUniqueIdShort()) {
        // Lowercased before the test, so capitals are dropped too: "A1b2C3" leaves "123" and gives
        // 123. What does not parse as an int, such as an id of letters alone, gives 0.
        const char lower = engine::ToLowerAscii(c);
        if (lower < 'a' || lower > 'z') digits.push_back(lower);
    }
    int value = ReplyValue::ParseInt(digits).value_or(0);
    engine::Debug::Log(ConsoleLog::LogFormat("Joueur", "My Int Id = ", value));
    return value;
}

std::string Joueur::GetLang() {
    return engine::Device::SystemLanguage();
}

std::string Joueur::GetPlatform() {
    return "LinuxPlayer";
}

// Energie::Store calls this at each low figure, so it must be cheap to refuse: it does nothing
// while an offer is open, once video_jour is off, or when no popup or video is available.
void Joueur::videoDuJour() {
    Config* config = Config::GetInstance();
    if (videoDuJourInProgress || !config || !config->video_jour) return;
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm || !AdsService::GetInstance()->IsRewardingVideoAvailable()) return;
    // Set only after the checks have passed; an early return after this line would block the
    // offer, as closing the popup is what clears it.
    videoDuJourInProgress = true;
    auto t = i18n::GetInstance();
    std::string prompt = t->getTranslation("VIDEO_REWARD_PROMPT");
    ExtensionMethods::Replace(prompt, "{X}", std::to_string(VideoDuJourReward));
    confirm->Display(engine::Delegate<void()>::Bind(this, &Joueur::OnVideoDuJourYes),
                     engine::Delegate<void()>::Bind(this, &Joueur::OnVideoDuJourNo), prompt,
                     t->getTranslation("OUI"), t->getTranslation("NON"));
    // The offer counts as open until the popup closes, however it closes.
    confirm->OnHideEvent += engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnVideoDuJourPopupHidden);
}

void Joueur::OnVideoDuJourPopupHidden(KorvUI* popup) {
    // The popup is shared with other questions, so the handler must not stay bound after this
    // offer.
    popup->OnHideEvent -= engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnVideoDuJourPopupHidden);
    videoDuJourInProgress = false;
}

void Joueur::OnVideoDuJourYes() {
    SeeVideoDuJour();
}

void Joueur::OnVideoDuJourNo() {
    // A refusal switches the offer off, so the next low figure does not ask again.
    if (Config* config = Config::GetInstance()) config->video_jour = false;
}

void Joueur::SeeVideoDuJour() {
    // Switched off before the availability check, so accepting uses up the offer even if the video
    // has gone since the popup opened.
    if (Config* config = Config::GetInstance()) config->video_jour = false;
    AdsService* ads = AdsService::GetInstance();
    if (!ads->IsRewardingVideoAvailable()) return;
    TrackingService::Instance()->TrackAd(TrackingService::AdPurpose::Rewarded,
                                         TrackingService::AdFormat::Video, VideoDuJourSender, true);
    // Read again in OnVideoDuJourResult to report how long the video ran.
    _videoStartTime = engine::Time::realtimeSinceStartup();
    ads->PlayRewardingVideo(engine::Delegate<void(bool)>::Bind(this, &Joueur::OnVideoDuJourResult));
}

void Joueur::OnVideoDuJourResult(bool result) {
    // The small addition offsets float rounding before the cut to whole seconds: 29.99995 would
    // become 29, but with it gives 30. A real 29.9 still gives 29.
    const int watched = static_cast<int>(engine::Time::realtimeSinceStartup() - _videoStartTime + 1e-4f);
    // Tracked before the result is tested, so videos closed early are counted as well.
    TrackingService::Instance()->TrackAdFinished(TrackingService::AdPurpose::Rewarded,
                                                 TrackingService::AdFormat::Video, VideoDuJourSender, result,
                                                 watched, VideoDuJourReward);
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log("SeeVideoDuJour MyIronSource");
    // Only a granted reward is claimed: a video that failed or was closed early earns nothing.
    if (!result) return;
    ServerRequest::VideoDuJour().Post(
        GetWWWCrypt::CallbackEventHandler::Bind(this, &Joueur::OnVideoDuJourReply),
        GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &Joueur::OnVideoDuJourError));
}

void Joueur::OnVideoDuJourReply(const engine::Json&) {
    // The reply is not read here: the new figures reach Energie through the dispatch common to all
    // replies, and this only announces the gain.
    ShowAlert(EnergyWonText(VideoDuJourReward));
}

void Joueur::OnVideoDuJourError() {
    // The handler is a static function, so OK can reload the scene without needing this component.
    ShowAlert(i18n::Translate("ERROR_CONNEXION_SERVER"), UI_Alert::CallbackEventHandler(&Joueur::OnReloadOk));
}

void Joueur::OnReloadOk() {
    engine::SceneManager::LoadSceneAsync("Main");
}

// Static fields outlive a scene, so tests need them cleared explicitly to start from the initial
// values.
void Joueur::ResetForTests() {
    advertisingId.reset();
    trackingEnabled = false;
    _remindersPlantedThisRun = false;
}

namespace {
const engine::RunReset runReset("Joueur", engine::ResetStage::Game, &Joueur::ResetForTests);
}  // namespace
