#pragma once
// A collectible image of the album: an image of a chapter, or a sponsor image without chapter.
// Least form for now: the record, its gained state and badges, the per-save set of gained
// images, the image table and the server's list; sprites and album texts come later.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "framework/NotificationsHandler.h"

class Chapter;

class SecretScene {
public:
    enum class NotificationType { Locked = 0, Unlocked = 1 };
    using Action = engine::Delegate<void()>;
    // The image table: image name and the absolute chapter id where it can be gained.
    using AppInfos = std::vector<std::pair<std::string, int32_t>>;

    static constexpr const char* PLAYER_IMAGEGAIN = "imagegain";
    static constexpr const char* ImageTableName = "images";

    // A chapter image.
    SecretScene(std::string name, bool gained, std::weak_ptr<Chapter> chapter, bool notify);
    // A sponsor image.
    SecretScene(std::string name, bool gained, int32_t viralId, bool notify);

    bool Unlocked() const { return _unlocked; }
    const std::string& Name() const { return _textureName; }
    std::shared_ptr<::Chapter> Chapter() const { return _chapter.lock(); }
    int32_t ViralId() const { return _viralId; }
    const std::shared_ptr<::NotificationsHandler>& NotificationsHandler() const {
        return _notificationsHandler;
    }

    // With notify: the state-change event and an "Unlocked" or "Locked" badge.
    void SetUnlockState(bool gained, bool notify);
    std::string ToString() const;

    engine::Event<> OnStateChange;

    // The image table, read once per run; entries beyond the main story's chapters are left out
    // of the answer, so reading it before the progress document loses nothing.
    static AppInfos GetAllSecretScenesAppInfos();
    // Loads the gained set of the current save, once, when the save has a stored list.
    static void ReadPlayerPrefs();
    static bool HaveReceivedImageGains();
    static bool HaveImageGain(const std::string& name);
    // Asks the server for the gained list once per run, then runs the action; when asked
    // already, runs it at once.
    static void UpdatePlayerStatsFromServer(Action action);
    // Stores the server's list ("," separated names) as the current save's; an empty value or
    // "false" deletes it. The gained set is then read again.
    static void CallbackFromServer(std::string value);

    // Set once the server's list has been asked for or received in this run.
    static bool _serverChecked;
    static std::optional<std::set<std::string>> _imageGains;
    static std::optional<AppInfos> _allInfos;  // the table as read, before the chapter cut

private:
    bool _unlocked = false;
    std::string _textureName;
    std::weak_ptr<::Chapter> _chapter;
    int32_t _viralId = -1;
    std::shared_ptr<::NotificationsHandler> _notificationsHandler =
        std::make_shared<::NotificationsHandler>();
};
