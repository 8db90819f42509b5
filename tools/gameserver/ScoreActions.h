#pragma once
// Influence scores of the saves, for the debug status page:
// - "score": the save's influences as "score", a text holding a JSON object of influence name to
//   value ("{}" before any choice).
// A main-story step taken from a row with an "influence" moves the influence named by the row's
// "influence_name" ("_", the default influence, when it has none) by that amount. The scores are
// kept in memory for the server's run.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Json.h"

namespace gameserver {

class GameServer;

class ScoreBook {
public:
    // The step of save `id` from `row` (the row it was on) was taken.
    void Move(const std::string& id, const engine::Json& row);
    std::map<std::string, int> Scores(const std::string& id) const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::map<std::string, int>> _scores;
};

void AddScoreActions(GameServer& server, const std::shared_ptr<ScoreBook>& scores);

}  // namespace gameserver
