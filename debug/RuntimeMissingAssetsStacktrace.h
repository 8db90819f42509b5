#pragma once
// The assets the stage or the story failed to load in this scene, each with the story
// position at which it happened. A report never changes what the screen shows: it appends,
// adds a badge entry and raises OnNewMissingAssetAddedEvent. Repeats are never merged. Test
// builds write the list at quit into <data>/KorvLogs/MissingAssets/MissingAssets_<y>_<m>_<d>.json,
// one JSON array of the entries' text forms; a later quit the same day merges into it. Linked
// into a program, it is the game's MissingAssetReporter from start-up.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"
#include "framework/MissingAssetReporter.h"
#include "framework/NotificationsHandler.h"

// "CHARACTER", "BACKGROUND", ...; empty for a value outside the enumeration.
std::string MissingAssetTypeName(MissingAssetType type);

// One failed load. Copies share the suggestion list.
struct MissingAsset {
    MissingAsset(std::string assetName, int32_t chapter, int32_t scene, int32_t phrase,
                 MissingAssetType type);

    int32_t chapter = 0;
    int32_t scene = 0;
    int32_t phrase = 0;
    int32_t missingCount = 1;
    std::string assetName;
    MissingAssetType type = MissingAssetType::CHARACTER;
    std::shared_ptr<std::vector<std::string>> suggestions;

    bool HasSuggestions() const { return suggestions && !suggestions->empty(); }
    void SetMissingAgain() { ++missingCount; }
    // Names of resources that resemble the asset name, from the lists of its own type only.
    void SearchForSuggestions(const std::map<std::string, std::vector<std::string>>* resources);
    // "[SOUND] 12_3_45 : rain " (then " (3)" once reported three times).
    std::string ToString() const;
    // "a , b ".
    std::string ToStringSuggestions() const;
};

class RuntimeMissingAssetsStacktrace : public KorvMono {
public:
    using Callback = engine::Delegate<void()>;
    static constexpr const char* LOG_DIRECTORY_PATH = "/KorvLogs/MissingAssets/";
    static constexpr const char* LOG_FILENAME_PATTERN = "MissingAssets_{0}.json";
    static constexpr const char* ObjectName = "RuntimeMissingAssetsStacktrace";

    static engine::Ref<RuntimeMissingAssetsStacktrace> _instance;
    // The recorder of the current scene, made on a new object when none is alive.
    static RuntimeMissingAssetsStacktrace* Instance();

    // Records one failed load with the current story position, on the current recorder.
    static void AddMissingAsset(std::string assetName, MissingAssetType type);

    // Null before the first report.
    std::shared_ptr<std::vector<MissingAsset>> MissingAssets() const { return _missingAssets; }
    NotificationsHandler& GetNotificationsHandler() { return *_notificationsHandler; }
    engine::Event<> OnNewMissingAssetAddedEvent;

    void ClearNotifications();
    // A new empty list; the badge entries stay.
    void ClearList();
    void LoadAllResources();
    // The resource names a type is compared with; nullptr for SPEAKING_CHARACTER and above.
    const std::vector<std::string>* GetResourceListByType(MissingAssetType type);
    void SearchAllSuggestions();

    // The log file's name for a date: MissingAssets_2025_3_7.json.
    static std::string LogFileName(int year, int month, int day);
    // The array's text: ["…","…"], JSON escapes with \u per UTF-16 unit outside 32..126.
    static std::string LogText(const std::vector<MissingAsset>& assets);
    // Writes or merges the log file in `folder`; false (one error line) on failure.
    bool WriteLogFile(const std::string& folder, const std::string& fileName) const;

    std::shared_ptr<std::vector<MissingAsset>> _missingAssets;
    std::optional<std::map<std::string, std::vector<std::string>>> _resources;
    std::shared_ptr<NotificationsHandler> _notificationsHandler;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    static void ResetForTests() { _instance = nullptr; }
};
