#pragma once
// The story the server steps players through, read from "server/story.json" of its content
// folder: {"start": {"chapitre", "scene", "phrase"}, "sl": [chapters per season], "rows": [row
// objects]}. Each row carries its own position; a position's reply sends the row as the JSON text
// the client parses. Members whose name starts with "_" are the server's own and never sent:
// "_alternative" (the phrase id of a choice's second option row, in the same scene) and
// "_secret" (phrase ids of the extra rows of a secret-scene offer).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Json.h"

namespace gameserver {

// Nesting accepted in any JSON the server reads (content files, stored values): deeper text is
// refused as unreadable rather than risking a stack overflow when it is copied or written out.
inline constexpr int MaxJsonDepth = 64;

// A whole number written out in full ("12", "-3"); none for anything else ("", "1.5", "7a").
std::optional<int> Whole(std::string_view text);

// The JSON text of a file; none when the file cannot be read or holds no JSON nested `depth`
// deep at most.
std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file, int depth = MaxJsonDepth);

struct StoryPosition {
    int chapitre = 1;
    int scene = 1;
    int phrase = 1;
    friend auto operator<=>(const StoryPosition&, const StoryPosition&) = default;
};

class StorySource {
public:
    static constexpr const char* RelativePath = "server/story.json";

    // A missing or unreadable file gives an empty story (Error() says why).
    explicit StorySource(const std::filesystem::path& contentDir);
    // A story of the same shape already read (a side story's own part of its file).
    static StorySource FromJson(const engine::Json& document);

    const StoryPosition& Start() const { return _start; }
    const engine::Json* Row(const StoryPosition& at) const;
    bool Empty() const { return _rows.empty(); }
    const std::string& Error() const { return _error; }
    // The maximum chapter count of each season ("sl"; one season of one chapter when absent).
    const std::vector<int>& SeasonLengths() const { return _seasons; }
    int ChapterCount() const;

    // Where "next" leads from a position: a phrase id in the same scene, "-1" the next scene,
    // "-2" the next chapter; nothing for the ends of the story or a position without a row.
    std::optional<StoryPosition> After(const StoryPosition& at, const std::string& next) const;

    // Whether a client showing the screen at `screen` stands at `sent`: its row's position, or
    // on a choice the second option's, which the client takes as its position once chosen.
    bool OnScreen(const StoryPosition& screen, const StoryPosition& sent) const;

    // The position reply of one screen: "ok" "1", the ids and the row as "info"; a choice adds
    // "phrase2" and "alternative" ("type" "choix"), a secret-scene offer its rows as "secret"
    // ("type" "secret").
    engine::Json PositionReply(const StoryPosition& at) const;

private:
    StorySource() = default;
    void Read(const engine::Json& document);

    StoryPosition _start;
    // A row as the client gets it: without the server's own members.
    static std::string RowText(const engine::Json& row);

    std::map<StoryPosition, engine::Json> _rows;
    std::vector<int> _seasons{1};
    std::string _error;
};

}  // namespace gameserver
