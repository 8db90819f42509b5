#pragma once
// One season of the main story and its chapters, built from the progress document.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "story/Chapter.h"

class SecretScene;

class Season : public std::enable_shared_from_this<Season> {
public:
    // The per-season maxima of the last document read ("sl"); none before the first.
    static std::optional<std::vector<int32_t>> MaxChaptersPerSeasonList;
    // Application ids whose seasons all number their chapters from 0 (a build setting).
    static std::vector<std::string> ZeroBasedChapterApplications;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // Season `id` (1-based) from its chapters' progress values; none when the maxima do not
    // cover the season.
    static std::shared_ptr<Season> Create(int32_t id, std::vector<int32_t> progress);
    // Builds the chapters, one per value. Values beyond the season's maximum are kept only in
    // the last season of the maxima: elsewhere their ids belong to the next season.
    void SetChapters(const std::vector<int32_t>* progress);

    int32_t Id() const { return _id; }
    const std::string& DisplayName() const { return _displayName; }
    const std::vector<std::shared_ptr<Chapter>>& Chapters() const { return _chapters; }
    int32_t MaxChaptersCount() const { return _maxChaptersCount; }

    std::shared_ptr<Chapter> GetChapterFromAbsoluteId(int32_t absoluteId) const;
    std::shared_ptr<Chapter> GetChapterFromRelativeId(int32_t relativeId) const;
    std::vector<std::shared_ptr<SecretScene>> GetAllSecretScenes() const;
    void SetChapterStatus(int32_t absoluteId, Chapter::ProgressionType status);
    std::string ToString() const;

    // Whether the running application numbers every season's chapters from 0.
    static bool ZeroBasedChapters();

private:
    int32_t _id = 0;
    std::string _displayName;
    std::vector<std::shared_ptr<Chapter>> _chapters;
    int32_t _maxChaptersCount = 12;
};
