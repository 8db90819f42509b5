/*
 * Collects the assets the game could not find, each with its place in the story, and on quitting a
 * test build adds them to a JSON file for the day. Reports enter through the static Recorder at
 * the end, which passes them to the current scene's instance, made on demand. SearchAllSuggestions
 * compares the recorded names with folder listings that are loaded once and kept. LogText and
 * WriteLogFile depend on each other: the merge with an earlier file cuts and joins the array text
 * directly.
 */
#include "debug/RuntimeMissingAssetsStacktrace.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/Notification.h"
#include "story/Progression.h"

engine::Ref<RuntimeMissingAssetsStacktrace> RuntimeMissingAssetsStacktrace::_instance;

namespace {
constexpr const char* kAssetClass = "MissingAsset";
constexpr const char* kSuggestionError = "an error occured while trying to retrieve suggestions";

void LogSuggestionError(const char* reason) {
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(kAssetClass, kSuggestionError, reason));
}

void Verbose(const LogText& param, const LogText& value) {
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log(ConsoleLog::LogFormat(kAssetClass, param, value));
}

using engine::Split;

std::string JsonString(const std::string& text) {
    std::string out;
    engine::AppendJsonString(out, text, engine::JsonEscape::Utf16Units);
    return out;
}
}  // namespace

// The names are also keys into the resource lists, so those in LoadAllResources and
// GetResourceListByType must change along with them.
std::string MissingAssetTypeName(MissingAssetType type) {
    switch (type) {
        case MissingAssetType::CHARACTER:
            return "CHARACTER";
        case MissingAssetType::BACKGROUND:
            return "BACKGROUND";
        case MissingAssetType::FOREGROUND:
            return "FOREGROUND";
        case MissingAssetType::SOUND:
            return "SOUND";
        case MissingAssetType::TEXTURE:
            return "TEXTURE";
        case MissingAssetType::SECRET_SCENE:
            return "SECRET_SCENE";
        case MissingAssetType::SPEAKING_CHARACTER:
            return "SPEAKING_CHARACTER";
    }
    return "";
}

// ---- MissingAsset ----

MissingAsset::MissingAsset(std::string name, int32_t chapterId, int32_t sceneId, int32_t phraseId,
                           MissingAssetType assetType)
    : chapter(chapterId),
      scene(sceneId),
      phrase(phraseId),
      assetName(std::move(name)),
      type(assetType),
      suggestions(std::make_shared<std::vector<std::string>>()) {
    // Logged on construction, so an asset is reported even if no one opens the list or the file is
    // never written.
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(kAssetClass, "Creating Missing Asset", ToString()));
}

// A sound named rain missing at chapter 4, scene 2, phrase 7 reads "[SOUND] 4_2_7 : rain "; a
// count of 3 adds " (3)".
std::string MissingAsset::ToString() const {
    std::string text = "[" + MissingAssetTypeName(type) + "] " + std::to_string(chapter) + "_" +
                       std::to_string(scene) + "_" + std::to_string(phrase) + " : " + assetName + " ";
    if (missingCount >= 2) text += " (" + std::to_string(missingCount) + ")";
    return text;
}

std::string MissingAsset::ToStringSuggestions() const {
    std::string text;
    if (!suggestions) return text;
    for (size_t i = 0; i < suggestions->size(); ++i) text += (i == 0 ? "" : ", ") + (*suggestions)[i] + " ";
    return text;
}

// Splits the name into parts and keeps the resources that contain at least two of them, or the
// only one. For "BG/bar_night" the parts are bar and night: "bar_night2" is kept, "bar_day" is
// dropped. Case matters. The early returns leave earlier suggestions as they were.
void MissingAsset::SearchForSuggestions(const std::map<std::string, std::vector<std::string>>* resources) {
    if (!resources) {
        LogSuggestionError("The dictionary is null");
        return;
    }
    // Only four types have a list in LoadAllResources; FOREGROUND, TEXTURE and SPEAKING_CHARACTER
    // end in the error below when searched from there.
    auto list = resources->find(MissingAssetTypeName(type));
    if (list == resources->end()) {
        LogSuggestionError("Resource list can not be found");
        return;
    }
    const size_t slash = assetName.find('/');
    const std::string key = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    // The underscore wins over the space: "old bar_night" splits into "old bar" and "night".
    std::vector<std::string> parts = key.find('_') != std::string::npos   ? Split(key, '_')
                                     : key.find(' ') != std::string::npos ? Split(key, ' ')
                                                                          : std::vector<std::string>{key};
    std::vector<std::string> candidates;
    std::vector<std::string> searched;
    for (const std::string& part : parts) {
        // An empty part is found in every string, so it would make the whole list a suggestion.
        if (part.empty() || part == "_") continue;
        searched.push_back(part);
        Verbose("Searching suggestions for", part);
        bool found = false;
        for (const std::string& resource : list->second) {
            if (resource.find(part) == std::string::npos) continue;
            // Keeps each resource once. A part that finds only resources already held counts as
            // having found nothing new, and is logged so.
            if (std::find(candidates.begin(), candidates.end(), resource) != candidates.end()) continue;
            Verbose("Suggestion found", resource);
            candidates.push_back(resource);
            found = true;
        }
        if (!found) Verbose("No Suggestion found for ", part);
    }
    // The list is held by shared pointer and refilled in place, so every holder of it sees the new
    // result.
    if (!suggestions) suggestions = std::make_shared<std::vector<std::string>>();
    suggestions->clear();
    if (parts.size() < 2) {
        *suggestions = std::move(candidates);
        return;
    }
    for (const std::string& candidate : candidates) {
        int matches = 0;
        for (const std::string& part : searched) matches += candidate.find(part) != std::string::npos ? 1 : 0;
        if (matches > 1) suggestions->push_back(candidate);
    }
}

// ---- the recorder ----

RuntimeMissingAssetsStacktrace* RuntimeMissingAssetsStacktrace::Instance() {
    // Awake sets _instance while the component is being added, as in Autobot::Instance.
    if (!_instance) engine::GameObject::Create(ObjectName)->AddComponent<RuntimeMissingAssetsStacktrace>();
    return _instance.get();
}

void RuntimeMissingAssetsStacktrace::Awake() {
    KorvMono::Awake();
    _instance = this;
    // Made here so that AddMissingAsset can use it on any instance without a check.
    _notificationsHandler = std::make_shared<NotificationsHandler>();
}

void RuntimeMissingAssetsStacktrace::OnDestroy() {
    // Leaves _instance alone if a newer recorder has already replaced this one.
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void RuntimeMissingAssetsStacktrace::AddMissingAsset(std::string assetName, MissingAssetType type) {
    RuntimeMissingAssetsStacktrace* self = Instance();
    if (!self) return;
    if (!self->_missingAssets) self->_missingAssets = std::make_shared<std::vector<MissingAsset>>();
    // The place is read when the report arrives, so an asset reported late carries the later
    // place.
    const ::ProgressionValues at = Progression::Instance()->ProgressionValues();
    // Each report adds its own entry, even for a name already listed.
    self->_missingAssets->emplace_back(std::move(assetName), at.chapterAbsoluteId, at.sceneId, at.phraseId,
                                       type);
    self->_notificationsHandler->AddNotification(std::make_shared<Notification>());
    // Comes last, so listeners find both the entry and its notification in place.
    self->OnNewMissingAssetAddedEvent.Invoke();
}

void RuntimeMissingAssetsStacktrace::ClearNotifications() {
    _notificationsHandler->ClearNotifications();
}

void RuntimeMissingAssetsStacktrace::ClearList() {
    // A new list replaces the old one instead of emptying it, so whoever still holds the old
    // pointer keeps its entries. Listeners get the same event as for an addition.
    _missingAssets = std::make_shared<std::vector<MissingAsset>>();
    OnNewMissingAssetAddedEvent.Invoke();
}

void RuntimeMissingAssetsStacktrace::LoadAllResources() {
    // The folders are listed once per instance; files added to them later are not seen.
    if (_resources) return;
    _resources.emplace();
    for (auto [key, folder] : {std::pair{"BACKGROUND", "BG"}, std::pair{"CHARACTER", "CH"},
                               std::pair{"SOUND", "Sounds"}, std::pair{"SECRET_SCENE", "GAIN"}})
        (*_resources)[key] = engine::Resources::ListFolder(folder);
}

// Returns a pointer into _resources, not a copy. Foregrounds and textures share the background
// list here, whereas SearchForSuggestions looks them up under their own names.
const std::vector<std::string>* RuntimeMissingAssetsStacktrace::GetResourceListByType(MissingAssetType type) {
    LoadAllResources();
    const char* key = nullptr;
    switch (type) {
        case MissingAssetType::CHARACTER:
            key = "CHARACTER";
            break;
        case MissingAssetType::SOUND:
            key = "SOUND";
            break;
        case MissingAssetType::SECRET_SCENE:
            key = "SECRET_SCENE";
            break;
        case MissingAssetType::BACKGROUND:
        case MissingAssetType::FOREGROUND:
        case MissingAssetType::TEXTURE:
            key = "BACKGROUND";
            break;
        default:
            return nullptr;
    }
    auto it = _resources->find(key);
    return it == _resources->end() ? nullptr : &it->second;
}

void RuntimeMissingAssetsStacktrace::SearchAllSuggestions() {
    if (!_missingAssets || _missingAssets->empty()) return;
    LoadAllResources();
    for (MissingAsset& asset : *_missingAssets) asset.SearchForSuggestions(&*_resources);
}

// ---- the log file ----

std::string RuntimeMissingAssetsStacktrace::LogFileName(int year, int month, int day) {
    std::string date = std::to_string(year) + "_" + std::to_string(month) + "_" + std::to_string(day);
    std::string name = LOG_FILENAME_PATTERN;
    engine::ReplaceAll(name, "{0}", date);
    return name;
}

// The text starts with a bare "[" and has no space after it; WriteLogFile drops exactly that one
// character when it appends to an earlier array.
std::string RuntimeMissingAssetsStacktrace::LogText(const std::vector<MissingAsset>& assets) {
    std::string text = "[";
    for (size_t i = 0; i < assets.size(); ++i) text += (i == 0 ? "" : ",") + JsonString(assets[i].ToString());
    return text + "]";
}

// Having nothing to record counts as success and touches no file. Otherwise the earlier file is
// read and merged before the whole text is written, and each failure is logged with the path.
bool RuntimeMissingAssetsStacktrace::WriteLogFile(const std::string& folder,
                                                  const std::string& fileName) const {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(folder) / fileName;
    auto fail = [&](const std::string& why) {
        engine::Debug::LogError(ConsoleLog::LogFormat("RuntimeMissingAssetsStacktrace", why, path.string()));
        return false;
    };
    if (!_missingAssets || _missingAssets->empty()) return true;
    // Personal as the rest of the data folder: its folders the owner's alone, the file too.
    std::error_code ec;
    engine::DataFolder::MakePrivate(folder, ec);
    if (ec) return fail("Could not create the folder for");
    engine::Debug::Log(ConsoleLog::LogFormat("RuntimeMissingAssetsStacktrace",
                                             "Writing Missing Asset file to", path.string()));
    // Earlier quits of the same day are kept: their entries come first in the one array.
    std::string text = LogText(*_missingAssets);
    const engine::JsonFileRead read = engine::ReadJsonFile(path);
    // A file that exists but cannot be read may hold earlier entries, so it is not overwritten.
    if (read.result == engine::AtomicFile::ReadResult::Failed) return fail("Could not read");
    if (read.result == engine::AtomicFile::ReadResult::Ok) {
        const std::string& earlier = read.text;
        const std::optional<engine::Json>& previous = read.document;
        // Only an array made up of strings counts as an earlier log. An empty array passes too,
        // and is simply replaced, as it holds nothing to keep.
        const bool isArray =
            previous && previous->is_array() &&
            std::all_of(previous->begin(), previous->end(), [](const auto& v) { return v.is_string(); });
        if (isArray && !previous->empty()) {
            // Cuts the earlier text at its closing bracket, which also drops anything after it,
            // and skips the new opening one: ["a"] and ["b"] become ["a","b"]. An empty earlier
            // array must not get here, or the result would start with a comma.
            text = earlier.substr(0, earlier.find_last_of(']')) + "," + text.substr(1);
        } else if (!isArray && !engine::AtomicFile::MoveAside(path, "unreadable")) {
            // Content of any other form is moved aside before the write below replaces it; if that
            // fails, nothing is written.
            return fail("Could not keep the unreadable");
        }
    }
    if (!engine::AtomicFile::Write(path, text)) return fail("Could not write");
    return true;
}

void RuntimeMissingAssetsStacktrace::OnApplicationQuit() {
    KorvMono::OnApplicationQuit();
    auto settings = ConfigSettings::Settings();
    // Only a test build with something recorded leaves a file.
    if (!settings || !settings->testBuild || !_missingAssets || _missingAssets->empty()) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The directory is joined as plain text, so LOG_DIRECTORY_PATH has to bring its own leading
    // separator. The tm fields count years from 1900 and months from 0, hence the additions. The
    // result can be ignored, as a failure has been logged by then.
    WriteLogFile(engine::DataFolder::Get().string() + LOG_DIRECTORY_PATH,
                 LogFileName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

namespace {
// Drops the static instance on a run reset, so the next report makes or finds a fresh recorder.
const engine::RunReset runReset("RuntimeMissingAssetsStacktrace", engine::ResetStage::Game,
                                &RuntimeMissingAssetsStacktrace::ResetForTests);
}  // namespace

namespace {
// The stage's and the story's reports reach the recorder of the current scene.
class Recorder final : public MissingAssetReporter {
public:
    // Forwards to the static function instead of holding a recorder, so one registration serves
    // every scene.
    Recorder() { Register(this); }
    void AddMissingAsset(std::string assetName, MissingAssetType type) override {
        RuntimeMissingAssetsStacktrace::AddMissingAsset(std::move(assetName), type);
    }
};
// Has static lifetime, so the pointer given to Register stays valid while the game runs.
Recorder recorder;
}  // namespace
