/*
 * Keeps the player's saves and decides which one is current. Each save id has a Profile, whose
 * values lie in the preferences under keys made of the id and a name, and two tables tie save ids
 * to Apple and Facebook accounts. WaitForInit waits for the Facebook linker, subscribes to log-ins
 * and lets ReInit rebuild this state from the preferences. Ids come from the server; an answer
 * that changes the current save sets _currentSaveId first and then calls UpdateCurrentSaveId,
 * which stores it and raises onSwitchActiveProfile.
 */
#include "player/SavesManager.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <chrono>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/DateParser.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/credentials/CredentialStore.h"
#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"
#include "player/Joueur.h"
#include "player/Token.h"
#include "player/UniqueId.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "story/HistoireDB.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

// Null until the first Instance() call and again after ResetForTests. It has to be a shared_ptr
// because handlers and request callbacks take shared_from_this().
std::shared_ptr<SavesManager> SavesManager::_instance;

namespace {
constexpr const char* ClassName = "SavesManager";

// The long date of a UTC instant, read in UTC, in the culture of the interface language.
std::string LongUtcDate(int64_t unixSeconds) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(DateParser().GetCurrentCultureInfo(), status);
    // A language tag that ICU rejects gives a date in US English rather than none.
    if (U_FAILURE(status)) locale = icu::Locale::getUS();
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    if (!format) return {};
    // The format takes ownership of the zone. Without this the device's own zone would apply and
    // could shift the day: 23:30 UTC is already tomorrow at UTC+1.
    format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    icu::UnicodeString text;
    // UDate counts milliseconds, so 86400 seconds becomes 86400000.0, which is 2 January 1970.
    format->format(static_cast<UDate>(unixSeconds) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

FBLinker* Facebook() {
    return FBLinker::Instance();
}

bool FacebookLogged() {
    return Facebook()->IsLogged();
}

// A getid reply member read as a whole number: missing or unparsable counts as absent.
std::optional<int> Member(const engine::Json& reply, std::string_view key) {
    return ReplyValue::Int(reply, key);
}
}  // namespace

// ---- manager ----------------------------------------------------------------------------------

std::shared_ptr<SavesManager> SavesManager::Instance() {
    if (_instance) return _instance;
    // Stored before Init runs: shared_from_this() works only once a shared_ptr owns the object,
    // and a nested Instance() call must find this manager and not build a second one.
    _instance = std::make_shared<SavesManager>();
    _instance->Init();
    return _instance;
}

void SavesManager::ResetForTests() {
    _instance.reset();
}

void SavesManager::Init() {
    KorvCoroutine::Start(WaitForInit());
}

engine::Routine SavesManager::WaitForInit() {
    while (!FBLinker::Instance()->IsInitialized()) co_await engine::NextFrame{};
    ListenToNetworks();
    ReInit();
    // Asks for an id right away only when bare keys show local data and no save is current. With
    // Facebook logged in, ReInit has already picked a linked save or begun asking for one.
    if (HasOlderLocalData() && _currentSaveId.empty() && !FacebookLogged()) GetSaveId(nullptr);
}

// Reads the ids first, then the link tables, then makes a profile for each id found. An id that
// turns up in several places does no harm, since GetProfile returns the profile it already holds.
void SavesManager::ReInit() {
    _currentSaveId = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_CURRENT_ID);
    _localSaveId = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LOCAL_ID);
    ReadPlayerPrefsNetworkId();
    _profiles.Clear();
    if (!_currentSaveId.empty()) GetProfile(_currentSaveId);
    if (!_localSaveId.empty()) GetProfile(_localSaveId);
    for (const auto& [id, infos] : _appleSaveIdsAndInfos) GetProfile(id);
    for (const auto& [id, infos] : _fbSaveIdsAndInfos) GetProfile(id);
    FBLinker* fb = FBLinker::Instance();
    // A log-in that happened before the handlers were bound raises no event here, so with an empty
    // Facebook table it is handled as if it had just taken place.
    if (fb->IsInitialized() && fb->IsLogged() && _fbSaveIdsAndInfos.Empty()) OnFBLoginChange(true);
    // Comes after the tables are read because, with no stored current id, it falls back to them.
    UpdateCurrentSaveId();
}

void SavesManager::ListenToNetworks() {
    auto self = shared_from_this();
    FBLinker* fb = FBLinker::Instance();
    AppleSignInManager* apple = AppleSignInManager::Instance();
    // Removed first: a second start must not listen twice.
    auto fbIn = FBLinker::LoginEvent::Handler::Bind(self, &SavesManager::OnFBLogIn);
    auto fbOut = engine::Event<>::Handler::Bind(self, &SavesManager::OnFBLogOut);
    auto appleIn = AppleSignInManager::LoginEvent::Handler::Bind(self, &SavesManager::OnAppleLogIn);
    auto appleOut = engine::Event<>::Handler::Bind(self, &SavesManager::OnAppleLogOut);
    // Removing a freshly bound handler relies on two handlers with the same object and method
    // comparing equal.
    fb->onLogIn -= fbIn;
    fb->onLogIn += fbIn;
    fb->onLogOut -= fbOut;
    fb->onLogOut += fbOut;
    apple->onLogIn -= appleIn;
    apple->onLogIn += appleIn;
    apple->onLogOut -= appleOut;
    apple->onLogOut += appleOut;
}

// Only the bare keys count. The same names stored for a save have its id in front and are not seen
// here.
bool SavesManager::HasOlderLocalData() {
    return MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_FIRSTNAME) ||
           MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_IMAGEGAIN);
}

std::shared_ptr<SavesManager::Profile> SavesManager::GetProfile(const std::string& id) {
    if (auto* present = _profiles.Find(id)) return *present;
    // An unknown id gets a profile read from the preferences. It is stored before listeners are
    // told, so a listener that asks for the same id finds it; a plain lookup can therefore raise
    // onProfilesChange.
    auto profile = std::make_shared<Profile>(id);
    _profiles.Set(id, profile);
    RaiseProfilesChange();
    return profile;
}

std::shared_ptr<SavesManager::Profile> SavesManager::GetCurrentActiveProfile() {
    // Null means that no save is current; otherwise the profile is created if it is not held yet.
    if (_currentSaveId.empty()) return nullptr;
    return GetProfile(_currentSaveId);
}

void SavesManager::RaiseProfilesChange() {
    onProfilesChange.Invoke(_profiles);
}

std::string SavesManager::GetChapterString(int chapter, int season, int seasonChapter) {
    // Chapters 0 and 1 are the tutorial, whatever the season. Outside a season the shown number is
    // therefore one lower, so chapter 5 reads as chapter 4. Within a season the overall chapter is
    // ignored: season 2 with seasonChapter 3 reads as season 2, chapter 3.
    if (chapter == 0 || chapter == 1) return i18n::Translate("TUTORIAL");
    if (season <= 0) return i18n::Translate("CHAPTER") + " " + std::to_string(chapter - 1);
    return i18n::Translate("SAISON") + " " + std::to_string(season) + " - " + i18n::Translate("CHAPTER") +
           " " + std::to_string(seasonChapter);
}

bool SavesManager::isFBReadyForLogin() {
    FBLinker::Instance();
    return true;
}

bool SavesManager::isAppleReadyForLogin() {
    AppleSignInManager::Instance();
    return true;
}

// ---- per-save keys ------------------------------------------------------------------------------

std::string SavesManager::SaveKey(const std::string& saveId, std::string_view name) {
    // The id and the name are joined with no separator, so "12" and "abc" give "12abc", and an
    // empty id gives the bare key. Values already on the device are found only while this form
    // stays the same.
    std::string key = saveId;
    key.append(name);
    return key;
}

std::string SavesManager::GetSaveString(const std::string& saveId, std::string_view name,
                                        std::string_view defaultValue, bool fallbackToBareKey) {
    // The save's own key comes first, then, if allowed, the bare name shared by all saves, and
    // last the default. Presence decides and not content, so an empty string stored for the save
    // stops the search.
    std::string key = SaveKey(saveId, name);
    if (MyPlayerPrefs::HasKey(key)) return MyPlayerPrefs::GetString(key, defaultValue);
    if (fallbackToBareKey && MyPlayerPrefs::HasKey(name)) return MyPlayerPrefs::GetString(name, defaultValue);
    return std::string(defaultValue);
}

int SavesManager::GetSaveInt(const std::string& saveId, std::string_view name, int defaultValue,
                             bool fallbackToBareKey) {
    // Same order as GetSaveString; a stored 0 is a value and does not lead on to the bare key.
    std::string key = SaveKey(saveId, name);
    if (MyPlayerPrefs::HasKey(key)) return MyPlayerPrefs::GetInt(key, defaultValue);
    if (fallbackToBareKey && MyPlayerPrefs::HasKey(name)) return MyPlayerPrefs::GetInt(name, defaultValue);
    return defaultValue;
}

void SavesManager::SetSaveString(const std::string& saveId, std::string_view name, std::string value) {
    MyPlayerPrefs::SetString(SaveKey(saveId, name), std::move(value));
}

void SavesManager::SetSaveInt(const std::string& saveId, std::string_view name, int value) {
    MyPlayerPrefs::SetInt(SaveKey(saveId, name), value);
}

// ---- link tables ------------------------------------------------------------------------------

std::string SavesManager::EntryKey(const std::string& base, int index) {
    // The first entry has no number and the second gets a 2: base "k" gives "k", "k2", "k3". The
    // suffixes for token, name, email and id are added after that number.
    return index == 1 ? base : base + std::to_string(index);
}

namespace {
void StoreOrRemove(const std::string& key, const std::optional<std::string>& value) {
    // An absent value has to delete the key. Entries are renumbered on each save, so Stored would
    // otherwise read the value of the account that had this number before.
    if (value)
        MyPlayerPrefs::SetString(key, *value);
    else
        MyPlayerPrefs::DeleteKey(key);
}

// Companion values present among the plain preferences, absent otherwise.
std::optional<std::string> Stored(const std::string& key) {
    if (!MyPlayerPrefs::HasKey(key)) return std::nullopt;
    return MyPlayerPrefs::GetString(key);
}

// The entry's access token from the credential store. A token an earlier installation left among
// the plain preferences is moved there first.
std::optional<std::string> StoredToken(const std::string& key) {
    if (MyPlayerPrefs::HasKey(key)) {
        std::string legacy = MyPlayerPrefs::GetString(key);
        // The plain copy is deleted only after the store has accepted the token. When the move
        // fails it stays where it is, and the next load tries again.
        if (platform::CredentialStore::Save(key, legacy)) {
            MyPlayerPrefs::DeleteKey(key);
            MyPlayerPrefs::Save();
        } else if (ConsoleLog::EnableErrorLogs()) {
            engine::Debug::LogError(ConsoleLog::LogFormat(ClassName, "could not move a stored token", key));
        }
        // Returned even when it could not be moved, so the link keeps its token; an empty value
        // falls through to whatever the store holds.
        if (!legacy.empty()) return legacy;
    }
    return platform::CredentialStore::Load(key);
}

bool EntryHasAnyKey(const std::string& entry) {
    // The empty suffix tests the key that holds the save id itself. The credential store is asked
    // as well, since a token kept there leaves no plain key behind.
    for (const char* suffix :
         {"", KorvPlayerPrefs::TOKEN, KorvPlayerPrefs::NAME, KorvPlayerPrefs::EMAIL, KorvPlayerPrefs::ID})
        if (MyPlayerPrefs::HasKey(entry + suffix)) return true;
    return platform::CredentialStore::Has(entry + KorvPlayerPrefs::TOKEN);
}
}  // namespace

void SavesManager::RemoveStaleEntries(const std::string& base, int firstIndex, int previousCount) {
    // Indexes up to previousCount are cleared even if there are gaps among them. Past that,
    // clearing goes on until an entry has no key at all, which also catches leftovers the count
    // did not cover. With firstIndex 2 and previousCount 3, entries 2 and 3 are cleared, and the
    // loop stops at 4 if nothing is there.
    for (int i = firstIndex;; ++i) {
        std::string entry = EntryKey(base, i);
        if (i > previousCount && !EntryHasAnyKey(entry)) break;
        for (const char* suffix :
             {"", KorvPlayerPrefs::TOKEN, KorvPlayerPrefs::NAME, KorvPlayerPrefs::EMAIL, KorvPlayerPrefs::ID})
            MyPlayerPrefs::DeleteKey(entry + suffix);
        platform::CredentialStore::Remove(entry + KorvPlayerPrefs::TOKEN);
    }
}

void SavesManager::SaveNetworkIdsAndInfos(const std::string& base, const AccountTable& table) {
    const std::string countKey = base + KorvPlayerPrefs::COUNT;
    // Read before the new count overwrites it, because it bounds the clean-up at the end. A
    // missing count is taken as one, just as when loading.
    const int previousCount = MyPlayerPrefs::GetInt(countKey, 1);
    const int count = static_cast<int>(table.Count());
    MyPlayerPrefs::SetInt(countKey, count);
    int i = 1;
    for (const auto& [saveId, infos] : table) {
        // Entries are numbered afresh from 1. If the first of three links was removed, the other
        // two become 1 and 2, and entry 3 is left for the clean-up.
        const std::string entry = EntryKey(base, i++);
        MyPlayerPrefs::SetString(entry, saveId);
        const std::string tokenKey = entry + KorvPlayerPrefs::TOKEN;
        // StoredToken prefers a plain copy over the credential store, so one left here would hide
        // the token saved next.
        MyPlayerPrefs::DeleteKey(tokenKey);
        if (!platform::CredentialStore::Save(tokenKey, infos.accessToken) && ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(ClassName, "could not store a token", tokenKey));
        StoreOrRemove(entry + KorvPlayerPrefs::NAME, infos.name);
        StoreOrRemove(entry + KorvPlayerPrefs::EMAIL, infos.email);
        StoreOrRemove(entry + KorvPlayerPrefs::ID, infos.id);
    }
    // Entries beyond the new count go, their tokens with them: no stale credential stays on disk.
    RemoveStaleEntries(base, count + 1, previousCount);
    MyPlayerPrefs::Save();
}

void SavesManager::LoadNetworkIdsAndInfos(const std::string& base, AccountTable& table,
                                          INetworkAccountManager* network) {
    table.Clear();
    // With no count stored, one entry is tried, so a link under the bare base key is still found.
    // A stored count of 0 skips the loop.
    const int count = MyPlayerPrefs::GetInt(base + KorvPlayerPrefs::COUNT, 1);
    for (int i = 1; i <= count; ++i) {
        const std::string entry = EntryKey(base, i);
        std::string saveId = MyPlayerPrefs::GetString(entry, "");
        // The usual outcome on a device that has never linked an account, since one entry is tried
        // even then.
        if (saveId.empty()) continue;
        NetworkAccountInfos infos;
        // The account's token and id are the entry's own: never taken from whichever account is
        // logged in now, which may be another one.
        infos.accessToken = StoredToken(entry + KorvPlayerPrefs::TOKEN);
        infos.id = Stored(entry + KorvPlayerPrefs::ID);
        infos.name = Stored(entry + KorvPlayerPrefs::NAME);
        // Unlike the token and the id, a missing name or email may be borrowed from the network's
        // present user. A stored empty one is kept as it is.
        if (!infos.name) infos.name = network ? network->GetUserName() : std::string();
        infos.email = Stored(entry + KorvPlayerPrefs::EMAIL);
        if (!infos.email) infos.email = network ? network->GetUserEmail() : std::string();
        table.Set(std::move(saveId), std::move(infos));
    }
}

void SavesManager::ReadPlayerPrefsNetworkId() {
    LoadNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_APPLE_ID, _appleSaveIdsAndInfos,
                           AppleSignInManager::Instance());
    LoadNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID, _fbSaveIdsAndInfos, FBLinker::Instance());
}

// ---- save ids -----------------------------------------------------------------------------------

void SavesManager::GetPlayerId(PlayerIdSuccessHandler success, PlayerIdFailedHandler failed, bool addApple,
                               bool addFB, bool addOldIds) {
    (void)addApple;  // no Apple account id is ever sent with getid
    std::optional<std::string> fbid;
    if (addFB && FacebookLogged()) fbid = Facebook()->GetUserId();
    std::optional<ServerRequest::OldIds> oldIds;
    // A Facebook id takes the place of the device's older identifiers; the two are never sent
    // together.
    if (addOldIds && !fbid)
        oldIds = ServerRequest::OldIds{Joueur::advertisingId.value_or(""),
                                       engine::Device::DeviceUniqueIdentifier(), Joueur::GetFirstIDFA(),
                                       Joueur::GetFirstDeviceId()};
    auto request = ServerRequest::GetId(UniqueId::GetUniqueId(), std::move(fbid), std::move(oldIds));
    request.Post(
        [success, failed](const engine::Json& reply) {
            auto id = ReplyValue::Text(reply, "id");
            // A reply without an id counts as a failed request, whatever else it holds.
            if (!id) {
                if (failed) failed();
                return;
            }
            PlayerIdAnswer answer;
            answer.id = *id;
            auto chapter = Member(reply, "chapitre");
            auto bonus = Member(reply, "bonus_energy");
            // Presence counts here and not the value: a reply with chapitre 0 has progress, one
            // with only season and dt has none. The zeros filled in below can no longer tell the
            // two apart.
            answer.hasProgress = chapter.has_value() || bonus.has_value();
            answer.chapter = chapter.value_or(0);
            answer.season = Member(reply, "season").value_or(0);
            answer.seasonChapter = Member(reply, "season_chap").value_or(0);
            answer.bonusEnergy = bonus.value_or(0);
            answer.secondsSinceLastPlay = Member(reply, "dt").value_or(0);
            if (auto tk = ReplyValue::Text(reply, "tk")) {
                // tk is text that holds JSON of its own, so it is parsed separately. If it does
                // not give an object, tokens stays absent and the rest of the answer is still
                // used.
                auto document = engine::ParseJson(*tk);
                if (document && document->is_object())
                    answer.tokens = std::move(*document);
                else if (ConsoleLog::EnableWarningLogs())
                    engine::Debug::LogWarning(
                        ConsoleLog::LogFormat(ClassName, "unreadable tk in getid reply"));
            }
            if (success) success(answer);
        },
        [failed] {
            if (failed) failed();
        });
}

void SavesManager::GetSaveId(SaveIdCallback callback) {
    // A known id is handed over before this call returns, while an unknown one comes later from
    // the server, so callers must cope with both.
    if (!_currentSaveId.empty()) {
        if (callback) callback(_currentSaveId);
        return;
    }
    // Held in the manager because the answer may have to pass through the old-save prompt, and
    // even a second request, before the callback can run.
    _pendingSaveIdCallback = std::move(callback);
    auto self = shared_from_this();
    GetPlayerId(PlayerIdSuccessHandler::Bind(self, &SavesManager::OnPlayerIdForSaveId),
                PlayerIdFailedHandler::Bind(self, &SavesManager::OnPlayerIdForSaveIdFailed), true, true,
                true);
}

void SavesManager::FinishGetSaveId(std::optional<std::string> id) {
    // Taken out and cleared before it is called, so a callback that calls GetSaveId again can
    // leave a new one without having it wiped afterwards. An empty optional tells it that no id
    // was obtained.
    SaveIdCallback callback = std::move(_pendingSaveIdCallback);
    _pendingSaveIdCallback = nullptr;
    if (callback) callback(std::move(id));
}

void SavesManager::OnPlayerIdForSaveIdFailed() {
    FinishGetSaveId(std::nullopt);
}

void SavesManager::OnPlayerIdForSaveId(const PlayerIdAnswer& answer) {
    // A save without progress is taken as it is. One with progress is taken without asking if this
    // device has bare local data or Facebook is logged in; otherwise, as on a device with no data,
    // the player chooses in a prompt and the callback goes on waiting.
    if (!answer.hasProgress) {
        SetId(answer.id);
        FinishGetSaveId(answer.id);
    } else if (HasOlderLocalData() || FacebookLogged()) {
        TakeSaveWithProgress(answer);
    } else {
        ShowOldSavePrompt(answer);
    }
}

void SavesManager::TakeSaveWithProgress(const PlayerIdAnswer& answer) {
    // This already raises onSwitchActiveProfile, before the chapter and tokens are in place; the
    // onProfilesChange calls below announce those.
    SetId(answer.id);
    auto profile = GetProfile(answer.id);
    profile->SetChapterAndSeason(answer.chapter, answer.season, answer.seasonChapter);
    if (answer.tokens) profile->LoadTokensFromJSON(&*answer.tokens);
    // Last, so the callback finds the chapter and the tokens already loaded.
    FinishGetSaveId(answer.id);
}

void SavesManager::ShowOldSavePrompt(const PlayerIdAnswer& answer) {
    // The popup's handlers take no arguments, so OnOldSaveContinue reads the answer back from
    // here.
    _pendingOldSave = answer;
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) {
        // Without the popup the save cannot be offered; taking it keeps the player's progress.
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(
                ConsoleLog::LogFormat(ClassName, "no confirm popup for the old save", answer.id));
        TakeSaveWithProgress(answer);
        return;
    }
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string text = i18n::Translate("OLD_SAVE_FOUND");
    ExtensionMethods::Replace(text, "{BONUSNRJ}", std::to_string(answer.bonusEnergy));
    ExtensionMethods::Replace(text, "{CHAPTER}",
                              GetChapterString(answer.chapter, answer.season, answer.seasonChapter));
    // dt is an age in seconds: 172800 gives the UTC date of two days ago. A reply without dt
    // counts as 0 and shows today.
    ExtensionMethods::Replace(text, "{DATE}", LongUtcDate(now - answer.secondsSinceLastPlay));
    auto self = shared_from_this();
    confirm->Display(UI_Confirm::CallbackEventHandler::Bind(self, &SavesManager::OnOldSaveContinue),
                     UI_Confirm::CallbackEventHandler::Bind(self, &SavesManager::OnOldSaveIgnore), text,
                     i18n::Translate("CHAPTER_CONTINUE"), i18n::Translate("OLD_SAVE_IGNORE"));
}

void SavesManager::OnOldSaveContinue() {
    TakeSaveWithProgress(_pendingOldSave);
}

void SavesManager::OnOldSaveIgnore() {
    auto self = shared_from_this();
    // Asks again without the older device identifiers. If this fails, the waiting callback gets no
    // id and _currentSaveId stays as it was.
    GetPlayerId(PlayerIdSuccessHandler::Bind(self, &SavesManager::OnIgnoredSaveAnswer),
                PlayerIdFailedHandler::Bind(self, &SavesManager::OnPlayerIdForSaveIdFailed), true, true,
                false);
}

void SavesManager::OnIgnoredSaveAnswer(const PlayerIdAnswer& answer) {
    SetId(answer.id);
    // Progress in this second answer is accepted without another prompt, so the player is not
    // asked the same question in a circle.
    if (answer.hasProgress) {
        auto profile = GetProfile(answer.id);
        profile->SetChapterAndSeason(answer.chapter, answer.season, answer.seasonChapter);
        if (answer.tokens) profile->LoadTokensFromJSON(&*answer.tokens);
    }
    FinishGetSaveId(answer.id);
}

void SavesManager::SetId(std::string id) {
    _currentSaveId = id;
    // The first id this device receives becomes its local save. Later ids change only the current
    // one; the local id moves on a merge and is emptied on deletion.
    if (_localSaveId.empty()) {
        _localSaveId = id;
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LOCAL_ID, _localSaveId);
    }
    // Only refreshes a link that exists already. A save that is not in the Facebook table is not
    // linked here.
    if (FacebookLogged() && _fbSaveIdsAndInfos.ContainsKey(id)) {
        _fbSaveIdsAndInfos.Set(id, Facebook()->GetUserInfos());
        SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID, _fbSaveIdsAndInfos);
    }
    GetProfile(id);
    UpdateCurrentSaveId();
}

void SavesManager::UpdateCurrentSaveId() {
    // With no current save, the first Apple link is preferred, then the first Facebook link, then
    // the local save. If none of these exists the id stays empty.
    if (_currentSaveId.empty()) {
        if (!_appleSaveIdsAndInfos.Empty())
            _currentSaveId = _appleSaveIdsAndInfos.First().first;
        else if (!_fbSaveIdsAndInfos.Empty())
            _currentSaveId = _fbSaveIdsAndInfos.First().first;
        else
            _currentSaveId = _localSaveId;
    }
    // An empty id is written too, so a deleted save does not come back as current on the next
    // start.
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_CURRENT_ID, _currentSaveId);
    if (auto profile = GetCurrentActiveProfile()) {
        // Gives the linker the account record that belongs to the save now current, so both speak
        // of the same account.
        if (const NetworkAccountInfos* record = _fbSaveIdsAndInfos.Find(profile->Id()))
            if (Facebook()->IsReady()) Facebook()->SetUserInfos(*record);
    }
    // Raised on each call, even when the id has not changed, so listeners must bear repeated
    // notices.
    onSwitchActiveProfile.Invoke();
}

void SavesManager::SetCurrentActiveProfile(std::string id) {
    // The id is not checked against the known saves: an unknown one gets a profile on the way, and
    // an empty one sets off the fallback in UpdateCurrentSaveId.
    _currentSaveId = std::move(id);
    UpdateCurrentSaveId();
    RaiseProfilesChange();
}

// ---- profile ----------------------------------------------------------------------------------

SavesManager::Profile::Profile(std::string saveId) : _saveId(std::move(saveId)) {
    // Chapter and season are read only from the save's own keys, so a new save starts at 0. The
    // three names below may fall back to the bare keys, which carries names stored without a save
    // id into it.
    _chapter = GetSaveInt(_saveId, KorvPlayerPrefs::CHAPTER, 0, false);
    _season = GetSaveInt(_saveId, KorvPlayerPrefs::SEASON, 0, false);
    _season_chapter = GetSaveInt(_saveId, KorvPlayerPrefs::SEASON_CHAPTER, 0, false);
    for (const char* name : {KorvPlayerPrefs::PLAYER_FIRSTNAME, KorvPlayerPrefs::PLAYER_NAME,
                             KorvPlayerPrefs::PLAYER_STORY_NAME})
        _hashTokens.Set(name, GetSaveString(_saveId, name, "", true));
}

std::string SavesManager::Profile::GetChapterString() const {
    return SavesManager::GetChapterString(_chapter, _season, _season_chapter);
}

void SavesManager::Profile::SetChapterAndSeason(int chapter, int season, int seasonChapter) {
    _chapter = chapter;
    _season = season;
    _season_chapter = seasonChapter;
    // Stored together with the fields, so a Profile built later for the same id starts from the
    // same numbers.
    SetSaveInt(_saveId, KorvPlayerPrefs::CHAPTER, chapter);
    SetSaveInt(_saveId, KorvPlayerPrefs::SEASON, season);
    SetSaveInt(_saveId, KorvPlayerPrefs::SEASON_CHAPTER, seasonChapter);
    SavesManager::Instance()->RaiseProfilesChange();
}

std::string SavesManager::Profile::GetToken(const std::string& name) {
    // The first result is remembered, even an empty one. A value written to the preferences by
    // other code afterwards is not seen through this call.
    if (const std::string* held = _hashTokens.Find(name)) return *held;
    std::string value = GetSaveString(_saveId, name, "", true);
    _hashTokens.Set(name, value);
    return value;
}

void SavesManager::Profile::SetToken(std::string name, std::string value) {
    _hashTokens.Set(name, value);
    SetSaveString(_saveId, name, value);
    // Tokens loaded from a JSON document are not passed on to Token::Save; only those set one by
    // one are.
    Token::Save(name, value);
    SavesManager::Instance()->RaiseProfilesChange();
}

void SavesManager::Profile::LoadTokensFromJSON(const engine::Json* document) {
    // A null document ends here without a notice. One that is not an object changes nothing but
    // still raises onProfilesChange at the end, once for the whole document.
    if (!document) return;
    if (document->is_object()) {
        for (auto it = document->begin(); it != document->end(); ++it) {
            std::string value = GetWWWCrypt::GetValueText(it.value());
            // Empty text is skipped, so a document from the server cannot blank a token already
            // held.
            if (value.empty()) continue;
            const std::string& name = it.key();
            // An unchanged value needs no new write to the preferences.
            if (const std::string* held = _hashTokens.Find(name); held && *held == value) continue;
            _hashTokens.Set(name, value);
            SetSaveString(_saveId, name, value);
        }
    }
    SavesManager::Instance()->RaiseProfilesChange();
}

namespace {
// A row of the store, whether the store lists rows or pairs of key and row.
template <class Entry>
const auto& RowOf(const Entry& entry) {
    // Decided at compile time by whether the entry has a member named second, so a row type with
    // such a member would be taken for a pair.
    if constexpr (requires { entry.second; })
        return entry.second;
    else
        return entry;
}
}  // namespace

void SavesManager::Profile::LoadTokensFromHistoire(const HistoireDB& rows) {
    for (const auto& entry : rows.Rows()) {
        const auto& row = RowOf(entry);
        if (!row) continue;
        // Each $ is dropped, so "$abc" is looked up as "abc", the form without the sign that the
        // preference keys use. A name made of nothing else comes out empty and is skipped.
        std::string name;
        for (char c : row->_VAR)
            if (c != '$') name.push_back(c);
        if (name.empty()) continue;
        // A value already held wins. An absent or empty one is read again, as it may have been
        // stored since this profile first looked.
        if (const std::string* held = _hashTokens.Find(name); held && !held->empty()) continue;
        _hashTokens.Set(name, GetSaveString(_saveId, name, "", true));
    }
}

bool SavesManager::Profile::IsLinkedToFacebook() const {
    return SavesManager::Instance()->_fbSaveIdsAndInfos.ContainsKey(_saveId);
}

bool SavesManager::Profile::IsLinkedToApple() const {
    return SavesManager::Instance()->_appleSaveIdsAndInfos.ContainsKey(_saveId);
}

// Tells whether anybody is logged in to Facebook now, not whether this save has a link; for that
// there is IsLinkedToFacebook, which looks only at the table.
bool SavesManager::Profile::IsFacebookConnected() const {
    return FacebookLogged();
}

bool SavesManager::Profile::IsLocal() const {
    return _saveId == SavesManager::Instance()->_localSaveId;
}

bool SavesManager::Profile::IsCurrentActive() const {
    return _saveId == SavesManager::Instance()->_currentSaveId;
}

std::optional<NetworkAccountInfos> SavesManager::Profile::GetFBAccountInfos() const {
    // Returned as a copy, so it stays valid when the table is saved, reloaded or cleared.
    if (const auto* infos = SavesManager::Instance()->_fbSaveIdsAndInfos.Find(_saveId)) return *infos;
    return std::nullopt;
}

std::optional<NetworkAccountInfos> SavesManager::Profile::GetAppleAccountInfos() const {
    if (const auto* infos = SavesManager::Instance()->_appleSaveIdsAndInfos.Find(_saveId)) return *infos;
    return std::nullopt;
}

namespace {
// Nothing when not linked; the record's value as stored; a missing value gives the translated
// default only when asked for.
std::optional<std::string> LinkValue(const std::optional<NetworkAccountInfos>& infos,
                                     std::optional<std::string> NetworkAccountInfos::*member,
                                     bool getDefaultIfNotFound, const char* defaultKey) {
    if (!infos) return std::nullopt;
    if (const auto& value = (*infos).*member) return value;
    if (getDefaultIfNotFound) return i18n::Translate(defaultKey);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> SavesManager::Profile::GetFacebookUserName(bool getDefaultIfNotFound) const {
    return LinkValue(GetFBAccountInfos(), &NetworkAccountInfos::name, getDefaultIfNotFound, "UNKNOWN_NAME");
}

std::optional<std::string> SavesManager::Profile::GetAppleUserName(bool getDefaultIfNotFound) const {
    return LinkValue(GetAppleAccountInfos(), &NetworkAccountInfos::name, getDefaultIfNotFound,
                     "UNKNOWN_NAME");
}

std::optional<std::string> SavesManager::Profile::GetFacebookUserEmail(bool getDefaultIfNotFound) const {
    return LinkValue(GetFBAccountInfos(), &NetworkAccountInfos::email, getDefaultIfNotFound, "UNKNOWN_EMAIL");
}

std::optional<std::string> SavesManager::Profile::GetAppleUserEmail(bool getDefaultIfNotFound) const {
    return LinkValue(GetAppleAccountInfos(), &NetworkAccountInfos::email, getDefaultIfNotFound,
                     "UNKNOWN_EMAIL");
}

std::string SavesManager::Profile::GetNameInitials() const {
    // An Apple name goes before a Facebook one. The default is refused here, as an account without
    // a name would otherwise get the initials of the translated "unknown" text.
    std::string apple = GetAppleUserName(false).value_or("");
    if (!apple.empty()) return ExtensionMethods::ExtractInitialsFromName(apple);
    std::string facebook = GetFacebookUserName(false).value_or("");
    if (!facebook.empty()) return ExtensionMethods::ExtractInitialsFromName(facebook);
    return "??";
}

std::string SavesManager::Profile::ToString() {
    // Asking for default texts below affects linked accounts only. Without a link LinkValue gives
    // nothing, and the line shows False followed by blanks.
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    std::string out;
    out += "Id : " + _saveId + "\n";
    out += "first : " + GetFirstFirstname() + " " + GetFirstLastname() + "\n";
    out += "Apple : " + flag(IsLinkedToApple()) + " " + GetAppleUserName(true).value_or("") + " " +
           GetAppleUserEmail(true).value_or("") + "\n";
    out += "FB : " + flag(IsLinkedToFacebook()) + " " + GetFacebookUserName(true).value_or("") + " " +
           GetFacebookUserEmail(true).value_or("") + "\n";
    out += "Local : " + flag(IsLocal()) + "\n";
    out += "Active : " + flag(IsCurrentActive()) + "\n";
    return out;
}

// ---- links, merge and deletion ------------------------------------------------------------------

INetworkAccountManager* SavesManager::NetworkFor(const std::string& base) {
    // Any base other than the Apple one means Facebook, and TableFor divides them in the same way.
    // Another network would need a branch in both.
    if (base == KorvPlayerPrefs::PLAYER_APPLE_ID) return AppleSignInManager::Instance();
    return FBLinker::Instance();
}

SavesManager::AccountTable& SavesManager::TableFor(const std::string& base) {
    return base == KorvPlayerPrefs::PLAYER_APPLE_ID ? _appleSaveIdsAndInfos : _fbSaveIdsAndInfos;
}

void SavesManager::OnFBLoginChange(bool isLink) {
    ChangeNetworkLogin(isLink, FBLinker::Instance(), KorvPlayerPrefs::PLAYER_FB_ID, _fbSaveIdsAndInfos, false,
                       true, "fbid", ConfigSettings::Settings()->URL_FACEBOOK_LINK);
}

void SavesManager::OnAppleLoginChange(bool isLink) {
    ChangeNetworkLogin(isLink, AppleSignInManager::Instance(), KorvPlayerPrefs::PLAYER_APPLE_ID,
                       _appleSaveIdsAndInfos, true, false, "appleid",
                       ConfigSettings::Settings()->URL_APPLE_LINK);
}

void SavesManager::EndRequestInFlight(const std::string& base, const std::string& userId) {
    // Removes one matching pair at most and returns straight away, because erase makes the
    // iterator invalid. Finding none is harmless.
    for (auto it = _requestsInFlight.begin(); it != _requestsInFlight.end(); ++it)
        if (it->first == base && it->second == userId) {
            _requestsInFlight.erase(it);
            return;
        }
}

// Takes the first of these that fits: an account already in the table uses that link, a request in
// flight is left to finish, no current save or isLinker false asks the server for the account's
// save, and anything else links the account to the current save.
void SavesManager::ChangeNetworkLogin(bool isLinker, INetworkAccountManager* iNetwork,
                                      std::string playerprefKey, AccountTable& networkCurIdsAndInfos,
                                      bool addApple, bool addFacebook, std::string paramId, std::string url) {
    if (!iNetwork || !iNetwork->IsLogged()) {
        UpdateCurrentSaveId();
        return;
    }
    const std::string userId = iNetwork->GetUserId();
    // An empty user id must not reach the comparison: records without a stored id read as empty
    // there too, and would match an account they do not belong to.
    if (!userId.empty()) {
        for (auto& [saveId, infos] : networkCurIdsAndInfos) {
            if (infos.id.value_or("") != userId) continue;
            const std::string found = saveId;
            bool refreshed = false;
            // A link saved before the account's name was known is filled in from the live account
            // and stored again.
            if (infos.name.value_or("").empty()) {
                infos = iNetwork->GetUserInfos();
                SaveNetworkIdsAndInfos(playerprefKey, networkCurIdsAndInfos);
                refreshed = true;
            }
            // When linking, a save that is already current is kept, even if this account belongs
            // to another one. Without a current save, or when switching, the account's save takes
            // over.
            if (_currentSaveId.empty() || !isLinker) {
                _currentSaveId = found;
                UpdateCurrentSaveId();
                RaiseProfilesChange();
            } else if (refreshed) {
                RaiseProfilesChange();
            }
            return;
        }
    }

    // The linker raises its log-in event again once the profile has been fetched: the request of
    // the first event stands for both.
    for (const auto& [base, account] : _requestsInFlight)
        if (base == playerprefKey && account == userId) {
            if (ConsoleLog::EnableVerboseLogs())
                engine::Debug::Log(
                    ConsoleLog::LogFormat(ClassName, "log-in already being handled", playerprefKey));
            return;
        }
    // Noted before anything is sent. Each way the request can end must call EndRequestInFlight, or
    // later log-ins of this account would be ignored.
    _requestsInFlight.emplace_back(playerprefKey, userId);

    auto self = shared_from_this();
    if (_currentSaveId.empty() || !isLinker) {
        GetPlayerId(
            [self, playerprefKey, userId](const PlayerIdAnswer& answer) {
                // Cleared first, so a listener reached from the next call can start a new log-in
                // for the same account.
                self->EndRequestInFlight(playerprefKey, userId);
                self->OnNetworkSaveFound(playerprefKey, answer);
            },
            [self, playerprefKey, userId] {
                self->EndRequestInFlight(playerprefKey, userId);
                self->LinkFailure(playerprefKey);
            },
            addApple, addFacebook, false);
        return;
    }
    const std::string linkedSaveId = _currentSaveId;
    LinkNetworkAccount(iNetwork, paramId, url,
                       [self, playerprefKey, userId, linkedSaveId](const engine::Json* reply) {
                           self->EndRequestInFlight(playerprefKey, userId);
                           self->OnLinkReply(playerprefKey, linkedSaveId, reply);
                       });
    // A link that could not be sent leaves nothing in flight.
    if (!iNetwork->IsLogged()) EndRequestInFlight(playerprefKey, userId);
}

void SavesManager::OnNetworkSaveFound(const std::string& base, const PlayerIdAnswer& answer) {
    AccountTable& table = TableFor(base);
    table.Set(answer.id, NetworkFor(base)->GetUserInfos());
    SaveNetworkIdsAndInfos(base, table);
    auto profile = GetProfile(answer.id);
    if (answer.hasProgress) {
        profile->SetChapterAndSeason(answer.chapter, answer.season, answer.seasonChapter);
        if (answer.tokens) profile->LoadTokensFromJSON(&*answer.tokens);
    }
    // Replaces whichever save is current, as this request is made only when there was none or when
    // a switch was asked for.
    _currentSaveId = answer.id;
    UpdateCurrentSaveId();
    RaiseProfilesChange();
}

void SavesManager::OnLinkReply(const std::string& base, const std::string& linkedSaveId,
                               const engine::Json* reply) {
    AccountTable& table = TableFor(base);
    INetworkAccountManager* network = NetworkFor(base);
    if (reply && ReplyValue::Text(*reply, "ok").value_or("") == "1") {
        // The save the request named, even if another became current meanwhile.
        table.Set(linkedSaveId, network->GetUserInfos());
        SaveNetworkIdsAndInfos(base, table);
        RaiseProfilesChange();
        return;
    }
    // Without an ok, an accountId in the reply names the save to use for this account: it is
    // recorded in the table and becomes current in place of linkedSaveId. With neither, or with no
    // reply at all, the link has failed.
    std::string accountSave = reply ? ReplyValue::Text(*reply, "accountId").value_or("") : std::string();
    if (accountSave.empty()) {
        LinkFailure(base);
        return;
    }
    table.Set(accountSave, network->GetUserInfos());
    SaveNetworkIdsAndInfos(base, table);
    auto profile = GetProfile(accountSave);
    // The reply cannot be null from here on, since a null one leaves accountSave empty and has
    // returned above. Missing numbers become 0, which GetChapterString shows as the tutorial.
    profile->SetChapterAndSeason(Member(*reply, "chapitre").value_or(0), Member(*reply, "season").value_or(0),
                                 Member(*reply, "season_chap").value_or(0));
    if (auto tk = ReplyValue::Text(*reply, "tk")) {
        auto document = engine::ParseJson(*tk);
        if (document && document->is_object()) profile->LoadTokensFromJSON(&*document);
    }
    _currentSaveId = accountSave;
    UpdateCurrentSaveId();
    RaiseProfilesChange();
}

void SavesManager::LinkFailure(const std::string& base) {
    // Logs out only when no save is linked to this network; while a link exists, the session is
    // kept.
    if (TableFor(base).Empty()) NetworkFor(base)->LogOut();
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display(nullptr, i18n::Translate("ERROR_CONNEXION_SERVER"));
    else if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(ClassName, "link failed, no alert to show it"));
}

void SavesManager::LinkNetworkAccount(INetworkAccountManager* iNetwork, std::string paramKey, std::string URL,
                                      LinkCallback callback) {
    // Returns without calling the callback, which is why ChangeNetworkLogin checks the log-in
    // again after the call and ends the request itself.
    if (!iNetwork || !iNetwork->IsLogged()) {
        engine::Debug::LogError("Network Link : User ID NULL ! " + URL);
        return;
    }
    ServerRequest request;
    request.url = std::move(URL);
    request.fields[paramKey] = iNetwork->GetUserId();
    request.addPlayerId = true;
    request.Post(
        [callback](const engine::Json& reply) {
            // The pointer is good only during the call, so the callback must copy what it wants to
            // keep.
            if (callback) callback(&reply);
        },
        [callback] {
            // Null means the request itself failed, as distinct from a reply that does not grant
            // the link.
            if (callback) callback(nullptr);
        });
}

bool SavesManager::IsSaveId(std::string_view id) {
    if (id.empty() || id == "null") return false;
    // Spaces, control characters and delete are refused. The cast matters where char is signed:
    // the byte 0xC3 would be -61 and count as a control character, but as unsigned it is 195 and
    // passes.
    return std::none_of(id.begin(), id.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

void SavesManager::DoFusion(std::string fusionId) {
    // Checked before anything changes, because the id is about to be stored as the current save.
    if (!IsSaveId(fusionId)) {
        engine::Debug::LogError("SavesManager: not merging into \"" + fusionId + "\", which is no save id");
        return;
    }
    const std::string old = _currentSaveId;
    _currentSaveId = fusionId;
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_CURRENT_ID, _currentSaveId);
    // If the current save was also the local one, both move together. This includes the case where
    // both are empty, so a first id received this way becomes local too.
    if (_localSaveId == old) {
        _localSaveId = fusionId;
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LOCAL_ID, _localSaveId);
    }
    if (old != fusionId) {
        for (const char* base : {KorvPlayerPrefs::PLAYER_APPLE_ID, KorvPlayerPrefs::PLAYER_FB_ID}) {
            AccountTable& table = TableFor(base);
            const NetworkAccountInfos* record = table.Find(old);
            if (!record) continue;
            // Copied before Remove, after which record would point to an entry that is gone.
            NetworkAccountInfos moved = *record;
            table.Remove(old);
            table.Set(fusionId, std::move(moved));
            SaveNetworkIdsAndInfos(base, table);
        }
    }
    // Drops the old profile so that it is no longer listed. If both ids are the same, this makes
    // GetProfile read the save afresh from the preferences.
    _profiles.Remove(old);
    GetProfile(fusionId);
    RaiseProfilesChange();
}

void SavesManager::DestroyProfileLocally(std::shared_ptr<Profile> profile) {
    if (!profile) return;
    const std::string id = profile->Id();
    // Remove tells whether there was a link. Making the deleted save current, even if another one
    // was, lets the check further down clear it, so that UpdateCurrentSaveId chooses anew.
    if (_appleSaveIdsAndInfos.Remove(id)) {
        SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_APPLE_ID, _appleSaveIdsAndInfos);
        _currentSaveId = id;
    }
    if (_fbSaveIdsAndInfos.Remove(id)) {
        SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID, _fbSaveIdsAndInfos);
        _currentSaveId = id;
        // If the session stayed open with an empty table, ReInit would take the account up again
        // as a new log-in.
        FBLinker::Instance()->LogOut();
    }
    if (_localSaveId == id) {
        // While the local id is empty, SetId adopts the next id it is given as the local save.
        _localSaveId.clear();
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LOCAL_ID, _localSaveId);
        _currentSaveId = id;
    }
    if (_currentSaveId == id) {
        _currentSaveId.clear();
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_CURRENT_ID, _currentSaveId);
    }
    // The bare keys go too. Otherwise the next start could ask for a save because of them, and a
    // new profile would inherit the deleted player's first name.
    if (HasOlderLocalData()) {
        MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::PLAYER_FIRSTNAME);
        MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::PLAYER_IMAGEGAIN);
    }
    _profiles.Remove(id);
    // Runs once the links and ids of the deleted save are gone, so the fallback cannot pick it
    // again.
    UpdateCurrentSaveId();
    RaiseProfilesChange();
}

void SavesManager::DestroyProfileServerSide(std::shared_ptr<Profile> profile) {
    if (!profile) return;
    auto self = shared_from_this();
    // Local data is removed only after the server has replied with ok 1. Any other reply, or a
    // failed request, leaves everything on the device as it was.
    ServerRequest::Unlink(profile->Id())
        .Post(
            [self, profile](const engine::Json& reply) {
                if (ReplyValue::Int(reply, "ok") == 1) self->DestroyProfileLocally(profile);
            },
            nullptr);
}

namespace {
// The manager's own record of a profile; one made for the call when it was dropped already.
std::shared_ptr<SavesManager::Profile> Held(const std::string& id) {
    // A profile made for the call is not added to _profiles, so no change is announced for it; the
    // deletion works from its id alone.
    if (auto* held = SavesManager::Instance()->_profiles.Find(id)) return *held;
    return std::make_shared<SavesManager::Profile>(id);
}
}  // namespace

void SavesManager::Profile::DestroyLocally() {
    // The pointer from Held keeps the record alive while the manager drops it. After the call this
    // object may be gone unless somebody else still holds it.
    SavesManager::Instance()->DestroyProfileLocally(Held(_saveId));
}

void SavesManager::Profile::DestroyServerSide() {
    SavesManager::Instance()->DestroyProfileServerSide(Held(_saveId));
}

namespace {
// Registered when the program loads. Once the reset has run, the next Instance() call builds a new
// manager from the preferences.
const engine::RunReset runReset("SavesManager", engine::ResetStage::Game, &SavesManager::ResetForTests);
}  // namespace
