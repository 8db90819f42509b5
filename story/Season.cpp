/*
 * Builds one season's chapters from its list of progress values and answers lookups among them by
 * absolute or relative id. Create needs MaxChaptersPerSeasonList to be set first: the season's own
 * entry gives its chapter maximum, and the entries before it fix where its absolute ids start.
 * SetChapters then makes the chapters in order, handing each a weak reference back to the season.
 */
#include "story/Season.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "story/SecretScene.h"

std::optional<std::vector<int32_t>> Season::MaxChaptersPerSeasonList;
std::vector<std::string> Season::ZeroBasedChapterApplications;

namespace {}  // namespace

// Without settings the answer is false, so seasons after the first number their chapters from 1.
bool Season::ZeroBasedChapters() {
    auto settings = ConfigSettings::Settings();
    if (!settings) return false;
    return std::find(ZeroBasedChapterApplications.begin(), ZeroBasedChapterApplications.end(),
                     settings->bundleID) != ZeroBasedChapterApplications.end();
}

std::shared_ptr<Season> Season::Create(int32_t id, std::vector<int32_t> progress) {
    if (!MaxChaptersPerSeasonList || id < 1 || static_cast<size_t>(id) > MaxChaptersPerSeasonList->size())
        return nullptr;
    auto season = std::make_shared<Season>();
    season->_id = id;
    season->_maxChaptersCount = (*MaxChaptersPerSeasonList)[id - 1];
    season->_displayName = i18n::Translate("SAISON") + " " + std::to_string(id);
    // Only short lists are changed here: a maximum of 4 with progress 2, 0 becomes 2, 0, -1, -1.
    // Longer lists are left for SetChapters to judge.
    if (progress.size() < static_cast<size_t>(std::max(season->_maxChaptersCount, 0)))
        progress.resize(static_cast<size_t>(season->_maxChaptersCount), -1);  // missing chapters are locked
    // Called once the shared pointer exists, because weak_from_this yields an empty reference
    // inside a constructor.
    season->SetChapters(&progress);
    return season;
}

void Season::SetChapters(const std::vector<int32_t>* progress) {
    if (!progress) return;
    _chapters.clear();
    int32_t first = 1;
    bool last = true;
    if (MaxChaptersPerSeasonList) {
        const auto& maxima = *MaxChaptersPerSeasonList;
        // Absolute ids continue from the seasons before: with maxima 3, 4 and 5, season 3 starts
        // at 1 + 3 + 4 = 8.
        for (int32_t s = 1; s < _id && static_cast<size_t>(s) <= maxima.size(); ++s) first += maxima[s - 1];
        last = static_cast<size_t>(_id) >= maxima.size();
    }
    size_t count = progress->size();
    // Extra chapters are cut except in the last season, where no later ids can clash. With maxima
    // 3 and 4, a fourth chapter in season 1 would take id 4, which is season 2's first.
    if (!last && count > static_cast<size_t>(std::max(_maxChaptersCount, 0))) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(
                "Season", "More chapters than the season's maximum, extra ones left out",
                std::to_string(_id) + ": " + std::to_string(count) + " > " +
                    std::to_string(_maxChaptersCount)));
        count = static_cast<size_t>(std::max(_maxChaptersCount, 0));
    }
    // The first season counts from 0 in every application, its chapter 0 being the tutorial.
    bool fromOne = _id > 1 && !ZeroBasedChapters();
    auto self = weak_from_this();
    for (size_t i = 0; i < count; ++i) {
        int32_t index = static_cast<int32_t>(i);
        int32_t relative = index + (fromOne ? 1 : 0);
        std::string name = _id == 1 && index == 0
                               ? i18n::Translate("TUTORIAL")
                               : i18n::Translate("CHAPTER") + " " + std::to_string(relative);
        auto chapter = std::make_shared<Chapter>(self, relative, first + index, std::move(name));
        chapter->SetProgressionStatus(Chapter::StatusFromProgress((*progress)[i]));
        _chapters.push_back(std::move(chapter));
    }
}

std::shared_ptr<Chapter> Season::GetChapterFromAbsoluteId(int32_t absoluteId) const {
    for (const auto& c : _chapters)
        if (c->AbsoluteConfigId() == absoluteId) return c;
    return nullptr;
}

std::shared_ptr<Chapter> Season::GetChapterFromRelativeId(int32_t relativeId) const {
    for (const auto& c : _chapters)
        if (c->RelativeSeasonId() == relativeId) return c;
    return nullptr;
}

std::vector<std::shared_ptr<SecretScene>> Season::GetAllSecretScenes() const {
    std::vector<std::shared_ptr<SecretScene>> all;
    // A chapter may have no list of secret scenes at all, so that is tested before its scenes are
    // appended.
    for (const auto& c : _chapters)
        if (const auto& scenes = c->SecretScenes()) all.insert(all.end(), scenes->begin(), scenes->end());
    return all;
}

void Season::SetChapterStatus(int32_t absoluteId, Chapter::ProgressionType status) {
    // An id outside this season is ignored.
    if (auto chapter = GetChapterFromAbsoluteId(absoluteId)) chapter->SetProgressionStatus(status);
}

std::string Season::ToString() const {
    std::string out =
        "Season " + std::to_string(_id) + " Chapters Count : " + std::to_string(_chapters.size()) + "\n";
    for (const auto& c : _chapters) out += c->ToString() + "\n";
    return out;
}

void Season::ResetForTests() {
    // Until a new list is stored, Create returns null for every id.
    MaxChaptersPerSeasonList.reset();
    ZeroBasedChapterApplications.clear();
}

namespace {
const engine::RunReset runReset("Season", engine::ResetStage::Game, &Season::ResetForTests);
}  // namespace
