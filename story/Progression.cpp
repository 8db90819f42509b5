/*
 * Builds the story graph from a progress document, keeps the current chapter linked to it, and
 * mirrors the badges of collectibles and stories into one aggregate handler.
 * CreateSeasonsAndStories drives a rebuild: main story, side and event stories, the link to the
 * current chapter, then a refresh of the collectibles that ends by hooking up their badges. A
 * rebuild replaces the season, chapter and story objects, while the position, the sponsor images
 * and the aggregate handler carry over. Badge sources are remembered by raw pointer, so their
 * entries must be dropped whenever the objects behind them are replaced.
 */
#include "story/Progression.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "server/GetWWWCrypt.h"
#include "story/HistoireEngine.h"

engine::Ref<Progression> Progression::_instance;
int32_t Progression::_currentStory = 0;

namespace {

using Json = engine::Json;
using BadgeHandler = engine::Delegate<void(NotificationsHandler*)>;

// A whole number of the progress document or a story table: a JSON number (truncated) or its
// integer text.
std::optional<int32_t> ReadWhole(const Json& value) {
    // The range is checked on the double before the cast, because converting an out-of-range or
    // non-finite double to an integer is undefined behaviour. So 3.9 gives 3, -0.5 gives 0, and
    // 3000000000 gives no value.
    if (value.is_number()) {
        double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d > std::numeric_limits<int32_t>::max() ||
            d < std::numeric_limits<int32_t>::min())
            return std::nullopt;
        return static_cast<int32_t>(d);
    }
    if (value.is_string()) return ReplyValue::ParseInt(value.get_ref<const std::string&>());
    return std::nullopt;
}

// Stops at the first element that is not a whole number, leaving the earlier ones in the output,
// so a caller must discard the list on false. An empty array succeeds with an empty list.
bool ReadWholeList(const Json& value, std::vector<int32_t>& out) {
    if (!value.is_array()) return false;
    out.clear();
    out.reserve(value.size());
    for (const auto& element : value) {
        std::optional<int32_t> n = ReadWhole(element);
        if (!n) return false;
        out.push_back(*n);
    }
    return true;
}

// Both conditions must hold: verbose logging on, and either a test build or the editor. Missing
// settings count as not being a test build.
bool VerboseInTestBuild() {
    auto settings = ConfigSettings::Settings();
    return ConsoleLog::EnableVerboseLogs() &&
           ((settings && settings->testBuild) || engine::Application::isEditor);
}

}  // namespace

Progression* Progression::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    go->AddComponent<Progression>();  // Awake makes it the instance
    return _instance.get();
}

void Progression::Awake() {
    KorvMono::Awake();
    _instance = this;
    // Forward does nothing without this handler, and it outlives each rebuild of the graph, which
    // is why stale entries have to be removed from it by hand.
    _notificationsHandler = std::make_shared<::NotificationsHandler>();
}

void Progression::SetCurrentStory(int32_t story, bool reload) {
    // Stored before the reload so that whatever Reload runs already sees the new story.
    _currentStory = story;
    if (reload)
        if (HistoireEngine* engine = HistoireEngine::Instance.get()) engine->Reload();
}

int32_t Progression::MainStoryLastChapterId() {
    if (!Season::MaxChaptersPerSeasonList) return 0;
    const auto& maxima = *Season::MaxChaptersPerSeasonList;
    // Maxima of 3, 4 and 5 give 12, the absolute id of the final chapter when no season exceeds
    // its maximum. ReadMainStory refuses lists whose total reaches the int32 limit, so a list it
    // stored cannot overflow this sum.
    return std::accumulate(maxima.begin(), maxima.end(), 0);
}

int32_t Progression::LastChapterId() {
    if (_currentStory != 0) return 1;
    return MainStoryLastChapterId();
}

void Progression::SetCurrentProgressionValues(::ProgressionValues values) {
    _progressionValues = values;
    // Without seasons only the raw position is stored; CreateSeasonsAndStories passes it in again
    // once there is a graph to link to.
    if (_seasons.empty()) return;
    int32_t wanted = values.chapterAbsoluteId;
    // An id of 0 keeps the chapter already held instead of clearing it. With chapter 7 current, a
    // position with id 0 stays on 7, while id 9 moves to chapter 9, or to no chapter if the graph
    // has no 9.
    if (_currentChapter && (wanted == 0 || _currentChapter->AbsoluteConfigId() == wanted)) {
        // Kept, but always the chapter of the graph now held (a rebuild replaces them all).
        _currentChapter = GetChapter(_currentChapter->AbsoluteConfigId());
        return;
    }
    _currentChapter = GetChapter(wanted);
}

std::vector<std::shared_ptr<Chapter>> Progression::Chapters() const {
    std::vector<std::shared_ptr<Chapter>> all;
    for (const auto& season : _seasons)
        all.insert(all.end(), season->Chapters().begin(), season->Chapters().end());
    return all;
}

int32_t Progression::CurrentSeasonId() const {
    if (_currentChapter)
        if (auto season = _currentChapter->Season()) return season->Id();
    // Reached without a current chapter, or when its season no longer exists, since a chapter is
    // given only a weak reference to its season.
    return 1;
}

int32_t Progression::CurrentChapterAbsoluteId() const {
    return _currentChapter ? _currentChapter->AbsoluteConfigId() : 0;
}

int32_t Progression::CurrentChapterRelativeId() const {
    return _currentChapter ? _currentChapter->RelativeSeasonId() : 0;
}

// Absolute ids run on from season to season without overlap, so the first match is the only one.
std::shared_ptr<Chapter> Progression::GetChapter(int32_t absoluteId) const {
    for (const auto& season : _seasons)
        if (auto chapter = season->GetChapterFromAbsoluteId(absoluteId)) return chapter;
    return nullptr;
}

std::shared_ptr<Season> Progression::GetNextSeason() const {
    // The check on the current chapter matters because CurrentSeasonId falls back to 1, which
    // would otherwise make season 2 the answer when nothing is current.
    if (_seasons.empty() || !_currentChapter) return nullptr;
    int32_t next = CurrentSeasonId() + 1;
    for (const auto& season : _seasons)
        if (season->Id() == next) return season;
    return nullptr;
}

std::shared_ptr<Chapter> Progression::GetNextChapter() const {
    if (_seasons.empty() || !_currentChapter) return nullptr;
    // The following absolute id is tried inside the current season first; only when that season
    // has no such chapter does the search move to the next one.
    if (auto season = _currentChapter->Season())
        if (auto chapter = season->GetChapterFromAbsoluteId(_currentChapter->AbsoluteConfigId() + 1))
            return chapter;
    auto season = GetNextSeason();
    if (!season) return nullptr;
    // A season's first chapter has relative id 0 or 1 depending on how the application numbers
    // chapters, so both are tried, 0 first. With maxima 3 and 4 and numbering from 1, the chapter
    // after absolute id 3 is season 2's relative 1, absolute id 4.
    if (auto chapter = season->GetChapterFromRelativeId(0)) return chapter;
    return season->GetChapterFromRelativeId(1);
}

// Matched by the story's own index, not by its place in the list, because the document may skip
// indexes and event stories are held in a separate list.
std::shared_ptr<SideStory> Progression::GetSideStory(int32_t index) const {
    for (const auto& story : _sideStories)
        if (story->Index() == index) return story;
    return nullptr;
}

std::shared_ptr<SideStory> Progression::GetEventStory(int32_t index) const {
    for (const auto& story : _eventStories)
        if (story->Index() == index) return story;
    return nullptr;
}

void Progression::SetChapterStatus(int32_t absoluteId, Chapter::ProgressionType status) {
    // Absolute ids number main story chapters, so a status reported while another story is current
    // must not touch them.
    if (_currentStory != 0) return;
    auto chapter = GetChapter(absoluteId);
    if (!chapter) return;
    chapter->SetProgressionStatus(status);
    // The status is read back from the chapter, so the log shows what it holds after the call and
    // not merely what was asked for.
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                 "Changing chapter " + std::to_string(absoluteId) + " status",
                                                 Chapter::ProgressionTypeName(chapter->ProgressionStatus())));
}

// The order matters: the stories have their badge forwarders bound in ReadStories before
// StartNotificationStatus runs, so a badge change raised there reaches the aggregate handler.
void Progression::CreateSeasonsAndStories(const engine::Json& document) {
    ReadMainStory(document);
    ReadStories(document);
    for (const auto& story : _sideStories) story->StartNotificationStatus();
    for (const auto& story : _eventStories) story->StartNotificationStatus();
    // Passing the stored position back in swaps a current chapter of the old graph for the one
    // with the same id in the new graph.
    SetCurrentProgressionValues(_progressionValues);
    // Comes before the refresh below, which asks SecretScene both whether gains were received and
    // which images are held.
    SecretScene::ReadPlayerPrefs();
    // The collectibles of the old graph are gone; their aggregate entries go with them.
    DropForwarded(SecretSceneBadge);
    // The server is asked only while no gains have been received. OnImageGainsRefreshed therefore
    // runs either within this call or once the server request calls back, and not at all when
    // there are no seasons.
    UpdateImageGainStatus(!SecretScene::HaveReceivedImageGains(),
                          Callback::Bind(this, &Progression::OnImageGainsRefreshed));
    if (VerboseInTestBuild())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Chapters Graph", ToString()));
}

// Replaces the seasons only after the whole "s0" member has been checked. A missing "s0" or an
// empty progress list clears them silently; malformed content clears them with an error line. In
// those cases the per-season maxima of the previous document stay in place.
void Progression::ReadMainStory(const engine::Json& document) {
    auto main = document.is_object() ? document.find("s0") : document.end();
    if (!document.is_object() || main == document.end()) {
        _seasons.clear();
        return;
    }
    auto fail = [&](const char* reason) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Json result couldn't be parsed", reason));
        _seasons.clear();
    };
    if (!main->is_object()) return fail("s0 is not an object");
    auto pg = main->find("pg");
    auto sl = main->find("sl");
    bool hasPg = pg != main->end();
    bool hasSl = sl != main->end();
    if (!hasPg && !hasSl) return fail("neither pg nor sl");

    // Without "sl" the story is taken to be one season with a maximum of one chapter.
    std::vector<int32_t> maxima{1};
    if (hasSl) {
        if (!ReadWholeList(*sl, maxima)) return fail("sl is not a list of whole numbers");
        // Summed in 64 bits so that large maxima cannot wrap around before the limit is checked.
        int64_t total = 0;
        for (int32_t m : maxima) {
            if (m < 0) return fail("sl holds a negative maximum");
            total += m;
        }
        // Chapters are numbered across seasons from 1: the last number must be an id.
        if (total >= std::numeric_limits<int32_t>::max())
            return fail("sl holds more chapters than ids can number");
    }
    std::vector<std::vector<int32_t>> progress;
    if (hasPg) {
        if (!pg->is_array()) return fail("pg is not a list");
        for (const auto& season : *pg) {
            progress.emplace_back();
            if (!ReadWholeList(season, progress.back()))
                return fail("pg is not a list of lists of whole numbers");
        }
    } else {
        // Without "pg" every season starts with a single progress value of 0, and Season::Create
        // fills the rest with -1. Maxima of 3 and 4 become 0, -1, -1 and 0, -1, -1, -1.
        progress.assign(maxima.size(), std::vector<int32_t>{0});
    }
    if (progress.empty()) {
        _seasons.clear();
        return;
    }
    // The reverse is accepted: seasons that have a maximum but no progress are not created, yet
    // their chapters still count in MainStoryLastChapterId.
    if (maxima.size() < progress.size()) return fail("sl has fewer seasons than pg");

    // Must be stored before the loop, because Season::Create reads it for the season's maximum and
    // for the absolute id of its first chapter.
    Season::MaxChaptersPerSeasonList = std::move(maxima);
    std::vector<std::shared_ptr<Season>> seasons;
    for (size_t i = 0; i < progress.size(); ++i)
        if (auto season = Season::Create(static_cast<int32_t>(i + 1), std::move(progress[i])))
            seasons.push_back(std::move(season));
    _seasons = std::move(seasons);
}

void Progression::ReadStories(const engine::Json& document) {
    // The old stories are released and their aggregate entries dropped before new ones are made. A
    // new handler could reuse the address of a destroyed one, and a leftover pointer would make
    // Forward believe it was already counted.
    for (const auto& story : _sideStories) story->Release();
    for (const auto& story : _eventStories) story->Release();
    _sideStories.clear();
    _eventStories.clear();
    DropForwarded(SideStoryBadge);
    DropForwarded(EventStoryBadge);
    if (!document.is_object()) return;

    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        if (key == "s0" || key.size() < 2) continue;
        // The first character is skipped and the remainder must be a positive whole number: "s12"
        // gives story 12, while "s-2" and keys with other text after the first character are
        // passed over.
        std::optional<int> index = ReplyValue::ParseInt(std::string_view(key).substr(1));
        if (!index || *index <= 0) continue;
        // A null story is logged and skipped, so the other stories in the document still load.
        if (it.value().is_null()) {
            if (ConsoleLog::EnableErrorLogs())
                engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                              "Error while parsing side stories",
                                                              "sideStoryJsonNode is null"));
            continue;
        }
        auto story = SideStory::Create(*index, it.value());
        // The story itself decides which list and which aggregate entry it belongs to; the key
        // plays no part in that.
        if (story->IsEventStory()) {
            story->NotificationsHandler()->OnNotificationUpdateStatus +=
                BadgeHandler::Bind(this, &Progression::OnEventStoryBadges);
            _eventStories.push_back(std::move(story));
        } else {
            story->NotificationsHandler()->OnNotificationUpdateStatus +=
                BadgeHandler::Bind(this, &Progression::OnSideStoryBadges);
            _sideStories.push_back(std::move(story));
        }
    }
}

void Progression::GetProgressionStatus(StatusCallback callback) {
    if (_seasons.empty()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                      "Seasons and chapters infos not found, error on connect response !"));
        return;
    }
    RefreshFromStoredData();
    if (VerboseInTestBuild())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), ToString()));
    if (callback) callback(this);
}

void Progression::UpdateImageGainStatus(bool serverCheck, Callback callback) {
    if (_seasons.empty()) return;
    // Done even when the server will be asked, so the collectibles match the stored data while the
    // request is pending.
    RefreshFromStoredData();
    if (!serverCheck) {
        if (callback) callback();
        return;
    }
    // The answer may arrive after this component is gone, so the lambda holds a reference it can
    // test instead of a bare this.
    engine::Ref<Progression> self(this);
    SecretScene::UpdatePlayerStatsFromServer([self, callback] {
        if (self) self->RefreshFromStoredData();
        if (callback) callback();
    });
}

void Progression::RefreshFromStoredData() {
    // Names whose chapter is not in the current graph are skipped. The others take their status
    // from the stored gains, so running this repeatedly is harmless.
    for (const auto& [name, chapterId] : SecretScene::GetAllSecretScenesAppInfos())
        if (auto chapter = GetChapter(chapterId))
            chapter->SetSecretSceneStatus(name, SecretScene::HaveImageGain(name), false);
    if (!_sponsorUnlockedImages) _sponsorUnlockedImages.emplace();
    // After a profile switch the previous save's sponsor images are not this save's.
    std::erase_if(*_sponsorUnlockedImages,
                  [](const auto& image) { return !SecretScene::HaveImageGain(image->Name()); });
    // Each sponsor image is added at most once, by name. One already in the list keeps its object,
    // and with it its notification handler and badge state, across refreshes and rebuilds.
    for (const auto& [name, viralId] : {std::pair<const char*, int32_t>{"viral-1", 1}, {"viral-5", 5}}) {
        if (!SecretScene::HaveImageGain(name)) continue;
        bool known = false;
        for (const auto& image : *_sponsorUnlockedImages) known = known || image->Name() == name;
        if (!known)
            _sponsorUnlockedImages->push_back(std::make_shared<SecretScene>(name, true, viralId, false));
    }
}

std::vector<std::shared_ptr<SecretScene>> Progression::GetAllSecretScenes() const {
    std::vector<std::shared_ptr<SecretScene>> all;
    // Without seasons the result is empty even when sponsor images are held.
    if (_seasons.empty()) return all;
    if (_sponsorUnlockedImages) all = *_sponsorUnlockedImages;
    for (const auto& season : _seasons) {
        auto scenes = season->GetAllSecretScenes();
        all.insert(all.end(), scenes.begin(), scenes.end());
    }
    return all;
}

// Binds the forwarder to each collectible, then calls Forward directly, because a badge lit before
// the binding would otherwise stay uncounted until its next change.
void Progression::OnImageGainsRefreshed() {
    auto forwarder = BadgeHandler::Bind(this, &Progression::OnSecretSceneBadges);
    for (const auto& image : GetAllSecretScenes()) {
        ::NotificationsHandler* handler = image->NotificationsHandler().get();
        handler->OnNotificationUpdateStatus -= forwarder;  // sponsor images outlive the graph
        handler->OnNotificationUpdateStatus += forwarder;
        Forward(SecretSceneBadge, handler);
    }
}

void Progression::OnSecretSceneBadges(::NotificationsHandler* source) {
    Forward(SecretSceneBadge, source);
}

void Progression::OnSideStoryBadges(::NotificationsHandler* source) {
    Forward(SideStoryBadge, source);
}

void Progression::OnEventStoryBadges(::NotificationsHandler* source) {
    Forward(EventStoryBadge, source);
}

// Acts only when a source changes between no badges and some. A source whose count goes 0, 3, 5, 0
// adds one entry at 3, does nothing at 5 and removes the entry at the final 0. The stored pointers
// serve only as identities and are not dereferenced from the set.
void Progression::Forward(const std::string& name, const ::NotificationsHandler* source) {
    if (!source || !_notificationsHandler) return;
    auto& sources = _forwarded[name];
    bool lit = source->GetNotificationsCount() > 0;
    bool counted = sources.contains(source);
    if (lit && !counted) {
        sources.insert(source);
        _notificationsHandler->AddNotification(std::make_shared<Notification>(name));
    } else if (!lit && counted) {
        sources.erase(source);
        _notificationsHandler->RemoveNotification(name);
    }
}

void Progression::DropForwarded(const std::string& name) {
    auto it = _forwarded.find(name);
    if (it == _forwarded.end()) return;
    // The number of sources counted equals the number of entries Forward added under this name, so
    // one removal is made for each.
    size_t count = it->second.size();
    _forwarded.erase(it);
    if (_notificationsHandler)
        for (size_t i = 0; i < count; ++i) _notificationsHandler->RemoveNotification(name);
}

// A missing asset, unparsable text or a missing list gives an empty result, so a caller cannot
// tell these from an empty table. An entry without a readable id is skipped, but one without text
// is kept with an empty string, so an object holding only the id "4" yields an empty text and 4.
std::vector<std::pair<std::string, int32_t>> Progression::ReadStoryTable(const std::string& name,
                                                                         const std::string& textKey,
                                                                         const std::string& idKey) {
    std::vector<std::pair<std::string, int32_t>> entries;
    auto asset =
        engine::Resources::LoadText("HISTOIRE/" + Config::LowerCaseAppName() + "-main_chapitre_" + name);
    if (!asset || asset->text.empty()) return entries;
    std::optional<Json> table = engine::ParseJson(asset->text);
    if (!table || !table->is_object()) return entries;
    auto list = table->find(name);
    if (list == table->end() || !list->is_array()) return entries;
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        auto text = entry.find(textKey);
        auto id = entry.find(idKey);
        if (id == entry.end()) continue;
        std::optional<int32_t> number = ReadWhole(*id);
        if (!number) continue;
        entries.emplace_back(
            text != entry.end() && text->is_string() ? text->get<std::string>() : std::string(), *number);
    }
    return entries;
}

std::string Progression::ToString() const {
    std::string out;
    // These lines print the stored position and the chapter line further down prints the linked
    // chapter. The two can differ, since a position with chapter id 0 leaves the earlier chapter
    // linked.
    out += "current chapter absolute Id : " + std::to_string(_progressionValues.chapterAbsoluteId) + "\n";
    out += "current scene Id : " + std::to_string(_progressionValues.sceneId) + "\n";
    out += "current phrase Id : " + std::to_string(_progressionValues.phraseId) + "\n";
    out += "current phrase 2 Id : " + std::to_string(_progressionValues.phrase2Id) + "\n";
    out += _currentChapter ? "current chapter : " + _currentChapter->ToString() + "\n"
                           : "no current chapter set\n";
    if (_seasons.empty()) return out + "no seasons yet: call Progression.GetProgressionStatus\n";
    for (const auto& season : _seasons) out += season->ToString();
    if (_sponsorUnlockedImages)
        for (const auto& image : *_sponsorUnlockedImages) out += image->ToString() + "\n";
    for (const auto& story : _sideStories) out += story->ToString() + "\n";
    return out;
}

void Progression::ResetForTests() {
    _currentStory = 0;
}

namespace {
const engine::RunReset runReset("Progression", engine::ResetStage::Game, &Progression::ResetForTests);
}  // namespace
