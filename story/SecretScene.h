#pragma once
// A collectible image of the album: an image of a chapter, or a sponsor image without chapter.
// The set of gained images is kept per save on the device ("<save id>imagegain", names joined
// by ",") and refreshed from the game server once per run; the image table says which images
// exist and where; the pictures come from the object templates under "GAIN/".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Sprite.h"
#include "framework/NotificationsHandler.h"

class Chapter;
class SavesManager;

class SecretScene {
public:
    enum class NotificationType { Locked = 0, Unlocked = 1 };
    using Action = engine::Delegate<void()>;
    // The image table: image name and the absolute chapter id where it can be gained.
    using AppInfos = std::vector<std::pair<std::string, int32_t>>;

    // The picture of a template's first child and the locked picture of its second.
    struct SecretSceneSprite {
        std::shared_ptr<engine::Sprite> mainSprite;
        std::shared_ptr<engine::Sprite> offSprite;
    };
    using SpriteTable = std::map<std::string, SecretSceneSprite>;

    static constexpr const char* PLAYER_IMAGEGAIN = "imagegain";
    static constexpr const char* ImageTableName = "images";
    static constexpr const char* SpriteFolder = "GAIN/";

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

    // With notify: the state-change event and an "Unlocked" or "Locked" badge. A gain is recorded.
    void SetUnlockState(bool gained, bool notify);
    // The album looked at this image: its badges go.
    void Play();
    // The picture when gained, the locked one otherwise; none when the image has no template.
    std::shared_ptr<engine::Sprite> Sprite() const;
    std::string HowToGetTitleText() const;
    std::string HowToGetMainText() const;
    std::string ToString() const;

    engine::Event<> OnStateChange;

    // Every template under "GAIN/", loaded at first use and kept for the run.
    static const SpriteTable& GetAllSprites();
    // The image table, read once per run; entries beyond the main story's chapters are left out
    // of the answer, so reading it before the progress document loses nothing.
    static AppInfos GetAllSecretScenesAppInfos();
    // Loads the gained set once: the save's list, or the older list kept from before profiles.
    static void ReadPlayerPrefs();
    // The current save has a list of its own.
    static bool HaveReceivedImageGains();
    static bool HaveImageGain(const std::string& name);
    static void SaveSecretSceneToPlayerPrefs(const std::string& name);
    // Asks the server for the gained list once per run, then runs the action; when asked
    // already, runs it at once.
    static void UpdatePlayerStatsFromServer(Action action);
    // Merges the server's list ("," separated names) into the save's: what the device holds is
    // kept, in its order, and new names follow. An empty value or "false" changes nothing.
    static void CallbackFromServer(std::string value);

    // Set once the server's list has been asked for or received in this run (for this save).
    static bool _updatedFromServer;
    static std::optional<std::set<std::string>> _imageGains;
    static std::optional<AppInfos> _allInfos;  // the table as read, before the chapter cut
    static std::optional<SpriteTable> _allSprites;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

private:
    // Another save's images must not show as this one's: the set follows the profile switch.
    static void FollowProfileSwitch();
    static void OnSwitchActiveProfile();
    static std::weak_ptr<SavesManager> _followedSaves;
    static std::string _followedSaveId;  // the save the loaded set and the server flag are about

    bool _unlocked = false;
    std::string _textureName;
    std::weak_ptr<::Chapter> _chapter;
    int32_t _viralId = -1;
    std::shared_ptr<::NotificationsHandler> _notificationsHandler =
        std::make_shared<::NotificationsHandler>();
};
