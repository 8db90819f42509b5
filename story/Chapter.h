#pragma once
// One chapter of the main story: its two ids, name, status and collectible images, and the
// player's way into it: the entry popups and the chapter jump ("chapter_set"), whose reply is
// shown behind a fade. Rebuilt with its season at every progress document.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"

class Season;
class SecretScene;

class Chapter : public std::enable_shared_from_this<Chapter> {
public:
    enum class ProgressionType : int32_t {
        LOCKED = 0,
        AVAILABLE = 1,
        IN_PROGRESS = 2,
        COMPLETED = 3,
        COMPLETED_WITH_COLLECTABLES = 4,
        REPLAY_IN_PROGRESS = 5,
    };
    using Action = engine::Delegate<void()>;

    static constexpr const char* ChaptersScreenName = "UI_Chapters";
    static constexpr const char* ChapterTableName = "chapters";

    Chapter(std::weak_ptr<::Season> season, int32_t relativeSeasonId, int32_t absoluteConfigId,
            std::string displayName);

    static const char* ProgressionTypeName(ProgressionType status);
    // Below 0 LOCKED, 0 AVAILABLE, 1 to 99 IN_PROGRESS, 100 COMPLETED, above REPLAY_IN_PROGRESS.
    static ProgressionType StatusFromProgress(int32_t value);
    // IN_PROGRESS on a COMPLETED chapter is a replay; every other status is taken as given.
    static ProgressionType ApplyStatusRule(ProgressionType current, ProgressionType wanted);

    int32_t RelativeSeasonId() const { return _relativeSeasonId; }
    int32_t AbsoluteConfigId() const { return _absoluteConfigId; }
    const std::string& DisplayName() const { return _displayName; }
    std::shared_ptr<::Season> Season() const { return _season.lock(); }
    ProgressionType ProgressionStatus() const { return _progressionType; }
    void SetProgressionStatus(ProgressionType status);

    bool IsUnlocked() const;
    bool HasAlreadyBeenPlayed() const;
    bool HasBeenCompleted() const;
    int SecretScenesToUnlockCount() const;
    int SecretScenesUnlockedCount() const;
    bool SecretScenesCompleted() const;
    const std::optional<std::vector<std::shared_ptr<SecretScene>>>& SecretScenes() const {
        return _secretScenes;
    }
    // The chapter table's thumbnail template path; empty when the table has none.
    std::string ThumbnailPath() const;
    // The tile picture of the chapter table's template: a path holding "BG" names a template
    // whose own renderer carries it, any other path one whose first child's renderer does.
    // Looked up at every query; none for an empty path, a missing template or entry.
    std::shared_ptr<engine::Sprite> Thumbnail() const;

    // Sets the state of the collectible of that name, adding one when the chapter has none.
    void SetSecretSceneStatus(const std::string& textureName, bool gained, bool notify);

    // The entry popup for the chapter's status; the actions may be empty. Accepting makes the
    // main story current and jumps to the chapter.
    void ConfirmPlayChapter(Action accept, Action decline);
    void AlertChapterNotAvailable();
    // Posts "chapter_set" and hides the chapter screen. The reply is shown behind the fade; a
    // failed request shows "ERROR_CONNEXION_SERVER" and, however the alert is closed, the story
    // scene restarts from the server's position.
    void Teleport(int32_t chapterAbsoluteId, bool reset);
    engine::Routine ReloadSceneCoroutine(engine::Json reply, bool reset);

    std::string ToString() const;

    // The chapter table (absolute id to thumbnail path), read once per run; entries beyond the
    // main story's chapters are left out of the answer.
    static std::unordered_map<int32_t, std::string> GetAllInfos();
    static std::optional<std::vector<std::pair<int32_t, std::string>>> _allInfos;  // as read

    int32_t _currentSceneId = 1;
    // Tests: back to a fresh process's state.
    static void ResetForTests();
    int32_t _currentPhraseId = 1;

private:
    // "{X}" and "{Y}" of a popup text.
    std::string PopupText(const std::string& key) const;
    void Accept(Action accept, bool reset);
    void DeclineAndReopen(Action decline);
    void OnTeleportReply(const engine::Json& reply, bool reset);

    int32_t _relativeSeasonId = 0;
    int32_t _absoluteConfigId = 0;
    std::string _displayName;
    ProgressionType _progressionType = ProgressionType::LOCKED;
    std::weak_ptr<::Season> _season;  // the season owns its chapters
    std::optional<std::vector<std::shared_ptr<SecretScene>>> _secretScenes;
};
