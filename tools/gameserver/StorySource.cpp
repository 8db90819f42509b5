/*
 * Loads a story's rows, keyed by chapter, scene and phrase, and answers questions about positions
 * in it. Both ways of building a StorySource end in Read, which fills the start, the season
 * lengths and the rows, or sets _error. Row is the lookup the rest stands on: After uses it to
 * refuse a step to a place without a row, OnScreen to check a choice's second phrase, and
 * PositionReply to gather what is shown.
 */
#include "tools/gameserver/StorySource.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace gameserver {

namespace {
int IntOf(const engine::Json& object, const char* key, int fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (it->is_number()) return it->get<int>();
    if (it->is_string()) return Whole(it->get_ref<const std::string&>()).value_or(fallback);
    return fallback;
}

std::optional<int> PhraseId(const std::string& next) {
    const std::optional<int> value = Whole(next);
    if (!value || *value <= 0) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int> Whole(std::string_view text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a", " 12" and a value too large for an int give none,
    // while "-1" is read as -1.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file, int depth) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return engine::ParseJson(text.str(), depth);
}

StorySource::StorySource(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / RelativePath;
    auto document = ReadJsonFile(file);
    if (!document) {
        std::error_code ec;
        _error = std::filesystem::exists(file, ec) ? "the story is not a JSON object"
                                                   : "no story at " + file.string();
        return;
    }
    Read(*document);
}

StorySource StorySource::FromJson(const engine::Json& document) {
    StorySource story;
    story.Read(document);
    return story;
}

void StorySource::Read(const engine::Json& document) {
    if (!document.is_object()) {
        _error = "the story is not a JSON object";
        return;
    }
    // Start and season lengths are read before the rows are checked, so a document without rows
    // still sets them. A number missing from "start" counts as 1.
    if (auto start = document.find("start"); start != document.end() && start->is_object())
        _start = {IntOf(*start, "chapitre", 1), IntOf(*start, "scene", 1), IntOf(*start, "phrase", 1)};
    if (auto sl = document.find("sl"); sl != document.end() && sl->is_array() && !sl->empty()) {
        _seasons.clear();
        // An entry that is not an integer counts 0 chapters but keeps its place, so later seasons
        // do not shift.
        for (const auto& n : *sl) _seasons.push_back(n.is_number_integer() ? n.get<int>() : 0);
    }
    auto rows = document.find("rows");
    if (rows == document.end() || !rows->is_array()) {
        _error = "the story has no rows";
        return;
    }
    for (const auto& row : *rows) {
        if (!row.is_object()) continue;
        StoryPosition at{IntOf(row, "chapitre", 0), IntOf(row, "scene", 0), IntOf(row, "phrase", 0)};
        _rows.emplace(at, row);
    }
}

const engine::Json* StorySource::Row(const StoryPosition& at) const {
    auto it = _rows.find(at);
    return it == _rows.end() ? nullptr : &it->second;
}

// From chapter 2, scene 3, phrase 7: "9" leads to 2/3/9, "-1" to 2/4/1 and "-2" to 3/1/1. PhraseId
// refuses the negative values, which lets them reach their own branches. After a chapter's last
// scene "-1" gives none; it does not roll over into the next chapter.
std::optional<StoryPosition> StorySource::After(const StoryPosition& at, const std::string& next) const {
    StoryPosition target = at;
    if (auto phrase = PhraseId(next)) {
        target.phrase = *phrase;
    } else if (next == "-1") {
        target = {at.chapitre, at.scene + 1, 1};
    } else if (next == "-2") {
        target = {at.chapitre + 1, 1, 1};
    } else {
        return std::nullopt;
    }
    if (!Row(target)) return std::nullopt;
    return target;
}

bool StorySource::OnScreen(const StoryPosition& screen, const StoryPosition& sent) const {
    if (sent == screen) return true;
    const engine::Json* row = Row(screen);
    if (!row || sent.chapitre != screen.chapitre || sent.scene != screen.scene) return false;
    // A screen at 1/2/5 whose row has "_alternative" 6 also accepts 1/2/6, provided that row
    // exists. The reverse holds only if row 6 names 5 in turn.
    int second = IntOf(*row, "_alternative", 0);
    return second > 0 && sent.phrase == second && Row(sent);
}

int StorySource::ChapterCount() const {
    int count = 0;
    for (int n : _seasons) count += n;
    return count;
}

std::string StorySource::RowText(const engine::Json& row) {
    engine::Json sent = engine::Json::object();
    // Members starting with "_" steer the server, as "_alternative" and "_secret" do, and are kept
    // out of the text sent.
    for (const auto& [key, value] : row.items())
        if (key.empty() || key[0] != '_') sent[key] = value;
    return engine::DumpJson(sent);
}

engine::Json StorySource::PositionReply(const StoryPosition& at) const {
    engine::Json reply = engine::Json::object();
    const engine::Json* row = Row(at);
    const engine::Json* alternative = nullptr;
    std::string secret;
    if (row) {
        int second = IntOf(*row, "_alternative", 0);
        // A second phrase without a row leaves `alternative` null, and the reply then falls back
        // to "phrase2" "0".
        if (second > 0) alternative = Row({at.chapitre, at.scene, second});
        if (auto it = row->find("_secret"); it != row->end() && it->is_array())
            for (const auto& phrase : *it) {
                const engine::Json* extra =
                    phrase.is_number_integer() ? Row({at.chapitre, at.scene, phrase.get<int>()}) : nullptr;
                if (!extra) continue;
                if (!secret.empty()) secret += ",";
                // Two secret rows become "{...},{...}", objects joined by a comma without list
                // brackets.
                secret += RowText(*extra);
            }
    }
    reply["ok"] = row ? "1" : "0";
    reply["chapitre"] = std::to_string(at.chapitre);
    reply["scene"] = std::to_string(at.scene);
    reply["phrase"] = std::to_string(at.phrase);
    reply["phrase2"] = alternative ? std::to_string(IntOf(*alternative, "phrase", 0)) : "0";
    // A choice wins over a secret for the type, but the "secret" text is still sent beside it.
    reply["type"] = alternative ? "choix" : !secret.empty() ? "secret" : "normal";
    if (row) reply["info"] = RowText(*row);
    if (alternative) reply["alternative"] = RowText(*alternative);
    if (!secret.empty()) reply["secret"] = secret;
    return reply;
}

}  // namespace gameserver
