#pragma once
// The saves this device knows: the current save (sent as "id" with game-server requests), the
// device's local save, the saves linked to Facebook and Apple accounts, and one profile per save
// with its chapter numbers and story tokens.
//
// Per-save keys are the save id immediately followed by the key name ("S##chapter",
// "Sfirstname"), with no separator: stored files depend on that exact form, even though two
// ids could in principle produce the same key. A read takes the per-save value, else (for the
// keys that allow it) the pre-profile bare key, else the default; a write goes to the per-save
// key only.
//
// A link table under a base key B keeps B + "_COUNT" and, for entry i (from 1), the save id under
// E(i) (B for the first, B followed by i after that) with E(i) + "_NAME", "_EMAIL", "_ID". The
// account's access token E(i) + "_TOKEN" is a credential: it lives in the protected credential
// store only, never among the plain preferences.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "engine/Routine.h"
#include "player/NetworkAccountInfos.h"

class HistoireDB;
class INetworkAccountManager;

// A table that enumerates in the order its keys were first added; setting a present key keeps
// its place.
template <class V>
class InsertionOrderedTable {
public:
    using Entry = std::pair<std::string, V>;

    V* Find(std::string_view key) {
        for (auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const V* Find(std::string_view key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    void Set(std::string key, V value) {
        if (V* present = Find(key))
            *present = std::move(value);
        else
            _entries.emplace_back(std::move(key), std::move(value));
    }
    bool Remove(std::string_view key) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->first == key) {
                _entries.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { _entries.clear(); }
    size_t Count() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    const Entry& First() const { return _entries.front(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

class SavesManager : public std::enable_shared_from_this<SavesManager> {
public:
    class Profile;
    using ProfileTable = InsertionOrderedTable<std::shared_ptr<Profile>>;
    using AccountTable = InsertionOrderedTable<NetworkAccountInfos>;
    using EventProfilesChange = engine::Event<const ProfileTable&>;

    // What getid answered: the save id and, when the save has progress, where it stands.
    struct PlayerIdAnswer {
        std::string id;
        bool hasProgress = false;
        int chapter = 0;
        int season = 0;
        int seasonChapter = 0;
        int bonusEnergy = 0;
        int secondsSinceLastPlay = 0;
        std::optional<engine::Json> tokens;  // absent without "tk"
    };
    using PlayerIdSuccessHandler = engine::Delegate<void(const PlayerIdAnswer&)>;
    using PlayerIdFailedHandler = engine::Delegate<void()>;
    // The save id, or nothing when none could be had.
    using SaveIdCallback = engine::Delegate<void(std::optional<std::string>)>;

    // Made on first use; starts WaitForInit on the shared routine host.
    static std::shared_ptr<SavesManager> Instance();

    engine::Event<> onSwitchActiveProfile;
    std::string _currentSaveId;
    std::string _localSaveId;
    AccountTable _fbSaveIdsAndInfos;
    AccountTable _appleSaveIdsAndInfos;
    ProfileTable _profiles;
    EventProfilesChange onProfilesChange;

    // Starts WaitForInit once more.
    void Init();
    // Reloads the ids, both link tables and the profiles from storage.
    void ReInit();

    const std::string& GetSaveId() const { return _currentSaveId; }
    // The current save id at once when there is one; otherwise fetched (getid), with the
    // old-save prompt when the server keeps a save with progress for this device.
    void GetSaveId(SaveIdCallback callback);
    void GetPlayerId(PlayerIdSuccessHandler success, PlayerIdFailedHandler failed, bool addApple, bool addFB,
                     bool addOldIds);
    void SetId(std::string id);
    void UpdateCurrentSaveId();
    void SetCurrentActiveProfile(std::string id);

    // The profile of a save id, made first when missing.
    std::shared_ptr<Profile> GetProfile(const std::string& id);
    const ProfileTable& GetProfiles() const { return _profiles; }
    // Nothing while there is no current save.
    std::shared_ptr<Profile> GetCurrentActiveProfile();

    static std::string GetChapterString(int chapter, int season, int seasonChapter);

    bool isFBReadyForLogin();
    bool isAppleReadyForLogin();

    void SaveNetworkIdsAndInfos(const std::string& base, const AccountTable& table);
    void LoadNetworkIdsAndInfos(const std::string& base, AccountTable& table,
                                INetworkAccountManager* network);
    void ReadPlayerPrefsNetworkId();

    // The pre-profile keys "firstname" or "imagegain" are stored: this device played before
    // profiles existed.
    static bool HasOlderLocalData();

    // Per-save key reads and writes (see the top of this file).
    static std::string SaveKey(const std::string& saveId, std::string_view name);
    static std::string GetSaveString(const std::string& saveId, std::string_view name,
                                     std::string_view defaultValue, bool fallbackToBareKey);
    static int GetSaveInt(const std::string& saveId, std::string_view name, int defaultValue,
                          bool fallbackToBareKey);
    static void SetSaveString(const std::string& saveId, std::string_view name, std::string value);
    static void SetSaveInt(const std::string& saveId, std::string_view name, int value);

    // The entry key of link i (from 1) under a base key.
    static std::string EntryKey(const std::string& base, int index);

    // Raises onProfilesChange with the whole table.
    void RaiseProfilesChange();

    // ---- links, merge and deletion ----
    // The link reply, or nothing on a transport or checksum failure.
    using LinkCallback = engine::Delegate<void(const engine::Json*)>;
    // A log-in (with its linked-connection flag) or a log-out (flag true) of a network.
    void OnFBLoginChange(bool isLink = true);
    void OnAppleLoginChange(bool isLink = true);
    // Switches to the account's save, fetches it, or links the current save to the account.
    // One log-in sends at most one request: a repeated log-in event for the account whose
    // request is still in flight is dropped.
    void ChangeNetworkLogin(bool isLinker, INetworkAccountManager* iNetwork, std::string playerprefKey,
                            AccountTable& networkCurIdsAndInfos, bool addApple, bool addFacebook,
                            std::string paramId, std::string url);
    void LinkNetworkAccount(INetworkAccountManager* iNetwork, std::string paramKey, std::string URL,
                            LinkCallback callback);
    // The server merged the current save into fusionId.
    // The save becomes `fusionId` (a merge on the server); an id that is no save id is refused.
    void DoFusion(std::string fusionId);
    // Text a server may name a save with: not empty, not "null", no spaces or control characters.
    static bool IsSaveId(std::string_view id);
    void DestroyProfileLocally(std::shared_ptr<Profile> profile);
    void DestroyProfileServerSide(std::shared_ptr<Profile> profile);

    // A new manager with empty tables, as the first access of a fresh process makes it.
    static void ResetForTests();

private:
    engine::Routine WaitForInit();
    void ListenToNetworks();
    void OnFBLogIn(bool isLink) { OnFBLoginChange(isLink); }
    void OnFBLogOut() { OnFBLoginChange(true); }
    void OnAppleLogIn(bool isLink) { OnAppleLoginChange(isLink); }
    void OnAppleLogOut() { OnAppleLoginChange(true); }
    // The linker behind a link table's base key.
    static INetworkAccountManager* NetworkFor(const std::string& base);
    AccountTable& TableFor(const std::string& base);
    void OnNetworkSaveFound(const std::string& base, const PlayerIdAnswer& answer);
    void OnLinkReply(const std::string& base, const std::string& linkedSaveId, const engine::Json* reply);
    void LinkFailure(const std::string& base);
    void EndRequestInFlight(const std::string& base, const std::string& userId);
    void OnPlayerIdForSaveId(const PlayerIdAnswer& answer);
    void OnPlayerIdForSaveIdFailed();
    void OnOldSaveContinue();
    void OnOldSaveIgnore();
    void OnIgnoredSaveAnswer(const PlayerIdAnswer& answer);
    void TakeSaveWithProgress(const PlayerIdAnswer& answer);
    void FinishGetSaveId(std::optional<std::string> id);
    void ShowOldSavePrompt(const PlayerIdAnswer& answer);
    // Removes every key of link entries from `firstIndex` on, tokens included.
    static void RemoveStaleEntries(const std::string& base, int firstIndex, int previousCount);

    static std::shared_ptr<SavesManager> _instance;
    SaveIdCallback _pendingSaveIdCallback;
    // Per link table: the account whose getid or link request is in flight.
    std::vector<std::pair<std::string, std::string>> _requestsInFlight;
    PlayerIdAnswer _pendingOldSave;
};

class SavesManager::Profile {
public:
    using TokenTable = InsertionOrderedTable<std::string>;

    explicit Profile(std::string saveId);

    const std::string& Id() const { return _saveId; }
    int GetChapter() const { return _chapter; }
    int GetSeason() const { return _season; }
    int GetSeasonChapter() const { return _season_chapter; }
    std::string GetChapterString() const;
    void SetChapterAndSeason(int chapter, int season, int seasonChapter);

    TokenTable& GetTokens() { return _hashTokens; }
    std::string GetToken(const std::string& name);
    void SetToken(std::string name, std::string value);
    // Document absent: nothing changes and nothing is raised.
    void LoadTokensFromJSON(const engine::Json* document);
    void LoadTokensFromHistoire(const HistoireDB& rows);
    std::string GetFirstFirstname() { return GetToken("firstname"); }
    std::string GetFirstLastname() { return GetToken("name"); }

    bool IsLinkedToFacebook() const;
    bool IsLinkedToApple() const;
    bool IsLinked() const { return IsLinkedToApple() || IsLinkedToFacebook(); }
    bool IsFacebookConnected() const;
    bool IsAppleConnected() const { return false; }
    bool IsLinkedAndConnected() const { return IsLinkedToFacebook() && IsFacebookConnected(); }
    bool IsLocal() const;
    bool IsCurrentActive() const;
    std::optional<NetworkAccountInfos> GetFBAccountInfos() const;
    std::optional<NetworkAccountInfos> GetAppleAccountInfos() const;
    std::optional<std::string> GetFacebookUserName(bool getDefaultIfNotFound) const;
    std::optional<std::string> GetAppleUserName(bool getDefaultIfNotFound) const;
    std::optional<std::string> GetFacebookUserEmail(bool getDefaultIfNotFound) const;
    std::optional<std::string> GetAppleUserEmail(bool getDefaultIfNotFound) const;
    std::string GetNameInitials() const;
    std::string ToString();
    void DestroyLocally();
    void DestroyServerSide();

private:
    std::string _saveId;
    int _chapter = 0;
    int _season = 0;
    int _season_chapter = 0;
    TokenTable _hashTokens;
};
