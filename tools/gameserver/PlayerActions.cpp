/*
 * Turns gateway requests about a player's save into calls on the save store and builds the JSON
 * replies. The story step is the one with an order to keep: load the save and its story, compare
 * the position the client sent with the stored one, find the next screen, and charge for it last.
 * A refused, stale or repeated step therefore costs no energy.
 */
#include "tools/gameserver/PlayerActions.h"

#include <algorithm>

#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
// Without `why` the reply has no "error" member; that is how running out of energy differs from an
// unknown story or a missing screen.
engine::Json Refused(const SaveState& save, const char* why = nullptr) {
    engine::Json reply = engine::Json::object();
    reply["ok"] = "0";
    if (why) reply["error"] = why;
    AddEnergy(reply, save);
    return reply;
}

// The position a step was sent from: "chapitre", "scene" and "phrase".
std::optional<StoryPosition> SentPosition(const ActionRequest& request) {
    auto chapitre = Whole(request.Value("chapitre"));
    auto scene = Whole(request.Value("scene"));
    auto phrase = Whole(request.Value("phrase"));
    // One part missing or unreadable makes the whole position absent; SpendEnergy then treats the
    // step as stale and answers where the save stands.
    if (!chapitre || !scene || !phrase) return std::nullopt;
    return StoryPosition{*chapitre, *scene, *phrase};
}

engine::Json GetId(SaveStore& saves, const ActionRequest& request) {
    engine::Json reply = engine::Json::object();
    Network network = Network::Facebook;
    std::string account = request.Value("fbid");
    if (account.empty()) {
        account = request.Value("appleid");
        network = Network::Apple;
    }
    if (account.empty()) {
        reply["id"] = saves.Issue();
        return reply;
    }
    // ForAccount makes and links a save when the account has none, so an id comes back either way.
    SaveState save = saves.Get(saves.ForAccount(account, network));
    reply["id"] = save.id;
    if (save.stepped) {
        reply["chapitre"] = std::to_string(save.position.chapitre);
        reply["season"] = "0";
        reply["season_chap"] = "0";
        reply["bonus_energy"] = std::to_string(save.bonus);
        // Held at 0 when the clock reads earlier than the last step, as it can after a test sets
        // it: 1000 - 1010 answers "0".
        reply["dt"] = std::to_string(std::max<int64_t>(0, saves.Now() - save.lastPlayed));
        reply["tk"] = engine::DumpJson(save.tokens);
    }
    return reply;
}

engine::Json TsNrj(SaveStore& saves, const ActionRequest& request) {
    engine::Json reply = engine::Json::object();
    reply["time"] = std::to_string(saves.Now());
    std::string id = request.Value("id");
    if (!id.empty()) AddEnergy(reply, saves.Get(id));
    return reply;
}

engine::Json SpendEnergy(SaveStore& saves, const StorySource& main, const SideStorySource& sides,
                         ScoreBook* scores, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) {
        engine::Json reply = engine::Json::object();
        reply["ok"] = "0";
        reply["error"] = "no save id";
        return reply;
    }
    // A copy from before the step. Get also creates a save it does not know and gives the day's
    // refill.
    SaveState save = saves.Get(id);
    int number = StoryNumber(request);
    const SideStoryOffer* side = number > 0 ? sides.Find(number) : nullptr;
    if (number > 0 && !side) return Refused(save, "no such story");
    const StorySource& story = side ? *side->source : main;
    StoryPosition at = saves.PositionIn(id, number, story.Start());
    auto sent = SentPosition(request);
    if (!sent || !story.OnScreen(at, *sent)) {
        // Sent from a screen the save has already left: a step answered after the client gave
        // up on it, or the same request again. Where the save stands, charging nothing.
        engine::Json reply = story.PositionReply(at);
        AddEnergy(reply, save);
        return reply;
    }
    // Looked up before Spend, so a choice that leads nowhere is refused with the energy intact.
    auto target = story.After(at, request.Value("next"));
    if (!target) return Refused(save, "no screen there");
    if (!saves.Spend(id, *target, number)) return Refused(save);
    // Side stories leave the scores alone, and so does a server set up without a score book.
    if (scores && number == 0)
        if (const engine::Json* row = story.Row(*sent)) scores->Move(id, *row);
    engine::Json reply = story.PositionReply(*target);
    // Read again because `save` still holds the energy from before Spend.
    AddEnergy(reply, saves.Get(id));
    return reply;
}

engine::Json TokenSave(SaveStore& saves, const ActionRequest& request) {
    engine::Json reply = engine::Json::object();
    std::string id = request.Value("id");
    std::string name = request.Value("token_name");
    // An empty "token_value" passes and is stored as an empty text; a missing id or name is
    // refused.
    if (id.empty() || name.empty()) {
        reply["ok"] = "0";
        return reply;
    }
    saves.SetToken(id, name, request.Value("token_value"));
    reply["ok"] = "1";
    return reply;
}
}  // namespace

void AddPlayerActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                      const std::shared_ptr<const StorySource>& story,
                      const std::shared_ptr<const SideStorySource>& sides,
                      const std::shared_ptr<ScoreBook>& scores) {
    // The lambdas hold shared pointers, so the store and the stories live as long as the actions
    // registered here.
    server.AddAction("getid",
                     InOneTransaction(saves, [saves](const ActionRequest& r) { return GetId(*saves, r); }));
    server.AddAction("ts_nrj",
                     InOneTransaction(saves, [saves](const ActionRequest& r) { return TsNrj(*saves, r); }));
    server.AddAction("histoire_spendenergie",
                     InOneTransaction(saves, [saves, story, sides, scores](const ActionRequest& r) {
                         return SpendEnergy(*saves, *story, *sides, scores.get(), r);
                     }));
    server.AddAction("token_save", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return TokenSave(*saves, r);
                     }));
}

}  // namespace gameserver
