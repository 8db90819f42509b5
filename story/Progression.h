#pragma once
// The player's story graph and current position, kept for the whole run. The game server owns
// the real progress: each connect's progress document rebuilds the seasons, chapters, side and
// event stories here; between documents the story engine moves the position and the chapter
// statuses forward. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"
#include "framework/NotificationsHandler.h"
#include "story/Chapter.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "story/SideStory.h"

// A story position: absolute chapter id (0 when unknown), scene, phrase, and the phrase of a
// choice screen's second answer row (0 otherwise).
struct ProgressionValues {
    int32_t chapterAbsoluteId = 0;
    int32_t sceneId = 0;
    int32_t phraseId = 0;
    int32_t phrase2Id = 0;
    friend bool operator==(const ProgressionValues&, const ProgressionValues&) = default;
};

class Progression : public KorvMono {
public:
    using StatusCallback = engine::Delegate<void(Progression*)>;
    using Callback = engine::Delegate<void()>;

    static constexpr const char* ObjectName = "Progression";
    // Names of the aggregate badge entries.
    static constexpr const char* SecretSceneBadge = "secretscene";
    static constexpr const char* SideStoryBadge = "sidestory";
    static constexpr const char* EventStoryBadge = "eventstory";

    static engine::Ref<Progression> _instance;
    // 0 for the main story, N for side or event story N; survives scene loads, never stored.
    static int32_t _currentStory;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // Made on first use on an object kept across scene loads.
    static Progression* Instance();

    static int32_t GetCurrentStory() { return _currentStory; }
    // With reload and a story engine present, the engine shows the new story's position.
    static void SetCurrentStory(int32_t story, bool reload);

    // The sum of the per-season maxima of the last document; 1 while a side or event story is
    // current; 0 before any document.
    static int32_t LastChapterId();
    // The sum of the per-season maxima of the last document, whatever story is current; 0
    // before any document. The story tables are cut at it.
    static int32_t MainStoryLastChapterId();

    // A copy of the current position.
    ::ProgressionValues ProgressionValues() const { return _progressionValues; }
    // Stores the position, then links the current chapter to it.
    void SetCurrentProgressionValues(::ProgressionValues values);

    const std::vector<std::shared_ptr<Season>>& Seasons() const { return _seasons; }
    const std::vector<std::shared_ptr<SideStory>>& SideStories() const { return _sideStories; }
    std::vector<std::shared_ptr<SideStory>>& EventStories() { return _eventStories; }
    // Every chapter, season by season.
    std::vector<std::shared_ptr<Chapter>> Chapters() const;
    const std::shared_ptr<Chapter>& CurrentChapter() const { return _currentChapter; }
    int32_t CurrentSeasonId() const;
    int32_t CurrentChapterAbsoluteId() const;
    int32_t CurrentChapterRelativeId() const;
    std::shared_ptr<Chapter> GetChapter(int32_t absoluteId) const;
    std::shared_ptr<Chapter> GetNextChapter() const;
    std::shared_ptr<Season> GetNextSeason() const;
    std::shared_ptr<SideStory> GetSideStory(int32_t index) const;
    std::shared_ptr<SideStory> GetEventStory(int32_t index) const;
    // Only while the main story is current.
    void SetChapterStatus(int32_t absoluteId, Chapter::ProgressionType status);

    // Builds the graph from a parsed progress document.
    void CreateSeasonsAndStories(const engine::Json& document);
    // With seasons: refreshes the collectibles from stored data and calls back; without, an
    // error line and no callback.
    void GetProgressionStatus(StatusCallback callback);
    // Refreshes the collectibles (asking the server first when told to), then calls back;
    // nothing at all without seasons.
    void UpdateImageGainStatus(bool serverCheck, Callback callback);
    // Sponsor images first, then every season's, in season and chapter order.
    std::vector<std::shared_ptr<SecretScene>> GetAllSecretScenes() const;
    const std::shared_ptr<::NotificationsHandler>& NotificationsHandler() const {
        return _notificationsHandler;
    }

    std::string ToString() const;

    // Entries of a story table "HISTOIRE/<application>-main_chapitre_<name>": the text member
    // and the id of each object of its list `name`, in order, uncut.
    static std::vector<std::pair<std::string, int32_t>> ReadStoryTable(const std::string& name,
                                                                       const std::string& textKey,
                                                                       const std::string& idKey);

    void Awake() override;

private:
    void ReadMainStory(const engine::Json& document);
    void ReadStories(const engine::Json& document);
    void RefreshFromStoredData();
    void OnImageGainsRefreshed();
    void OnSecretSceneBadges(::NotificationsHandler* source);
    void OnSideStoryBadges(::NotificationsHandler* source);
    void OnEventStoryBadges(::NotificationsHandler* source);
    // One aggregate entry per source that holds badges, however often the source changes.
    void Forward(const std::string& name, const ::NotificationsHandler* source);
    void DropForwarded(const std::string& name);

    std::vector<std::shared_ptr<Season>> _seasons;
    std::vector<std::shared_ptr<SideStory>> _sideStories;
    std::vector<std::shared_ptr<SideStory>> _eventStories;
    std::shared_ptr<Chapter> _currentChapter;
    std::optional<std::vector<std::shared_ptr<SecretScene>>> _sponsorUnlockedImages;
    ::ProgressionValues _progressionValues;
    std::shared_ptr<::NotificationsHandler> _notificationsHandler;
    std::map<std::string, std::set<const ::NotificationsHandler*>> _forwarded;
};
