/*
 * Keeps a running integer total per save and influence name, moved by the rows whose steps are
 * taken, and hands a save's totals out through the "score" action.
 */
#include "tools/gameserver/ScoreActions.h"

#include "tools/gameserver/GameServer.h"

namespace gameserver {

void ScoreBook::Move(const std::string& id, const engine::Json& row) {
    if (id.empty() || !row.is_object()) return;
    auto influence = row.find("influence");
    if (influence == row.end() || !influence->is_number_integer()) return;
    // A missing, non-text or empty name falls to "_", so such rows share one total.
    std::string name = "_";
    auto named = row.find("influence_name");
    if (named != row.end() && named->is_string() && !named->get<std::string>().empty())
        name = named->get<std::string>();
    std::lock_guard lock(_mutex);
    // Both lookups create what is missing, a new total starting at 0: moves of 2 and then -3 under
    // one name leave -1.
    _scores[id][name] += influence->get<int>();
}

std::map<std::string, int> ScoreBook::Scores(const std::string& id) const {
    std::lock_guard lock(_mutex);
    // Looked up with find, so asking about an unknown save adds no entry for it.
    auto found = _scores.find(id);
    return found == _scores.end() ? std::map<std::string, int>{} : found->second;
}

void AddScoreActions(GameServer& server, const std::shared_ptr<ScoreBook>& scores) {
    server.AddAction("score", [scores](const ActionRequest& request) {
        engine::Json values = engine::Json::object();
        for (const auto& [name, value] : scores->Scores(request.Value("id"))) values[name] = value;
        engine::Json reply = engine::Json::object();
        reply["score"] = values.dump();
        return reply;
    });
}

}  // namespace gameserver
