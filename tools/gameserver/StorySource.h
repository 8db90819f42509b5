#pragma once
// The story the server steps players through, read from "server/story.json" of its content
// folder: {"start": {"chapitre", "scene", "phrase"}, "rows": [row objects]}. Each row carries its
// own position; a position's reply sends the row as the JSON text the client parses.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/Json.h"

namespace gameserver {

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

    const StoryPosition& Start() const { return _start; }
    const engine::Json* Row(const StoryPosition& at) const;
    bool Empty() const { return _rows.empty(); }
    const std::string& Error() const { return _error; }

    // Where "next" leads from a position: a phrase id in the same scene, "-1" the next scene,
    // "-2" the next chapter; nothing for the ends of the story or a position without a row.
    std::optional<StoryPosition> After(const StoryPosition& at, const std::string& next) const;

    // The position reply of one screen: "ok" "1", the ids and the row as "info".
    engine::Json PositionReply(const StoryPosition& at) const;

private:
    StoryPosition _start;
    std::map<StoryPosition, engine::Json> _rows;
    std::string _error;
};

}  // namespace gameserver
