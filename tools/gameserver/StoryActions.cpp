#include "tools/gameserver/StoryActions.h"

#include <map>
#include <set>
#include <string>

#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
// Actions run one at a time, so this needs no lock of its own.
struct GainedImages {
    std::map<std::string, std::set<std::string>> bySave;
};

engine::Json NoSave() {
    engine::Json reply = engine::Json::object();
    reply["ok"] = "0";
    reply["error"] = "no save id";
    return reply;
}

void AddEnergy(engine::Json& reply, const SaveState& save) {
    reply["energie"] = std::to_string(save.energy);
    reply["energie_bonus"] = std::to_string(save.bonus);
    reply["max_nrj"] = std::to_string(SaveStore::DailyEnergy);
}

engine::Json Progress(SaveStore& saves, const StorySource& story, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return NoSave();
    SaveState save = saves.Get(id);
    engine::Json reply = story.PositionReply(save.position);
    AddEnergy(reply, save);
    return reply;
}

engine::Json ImageUnlock(GainedImages& gained, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return NoSave();
    engine::Json reply = engine::Json::object();
    std::string image = request.Value("image");
    if (image.empty()) {
        reply["ok"] = "0";
        return reply;
    }
    gained.bySave[id].insert(image);
    reply["ok"] = "1";
    return reply;
}
}  // namespace

void AddStoryActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                     std::shared_ptr<const StorySource> story) {
    auto gained = std::make_shared<GainedImages>();
    server.AddAction("histoire_progress",
                     [saves, story](const ActionRequest& r) { return Progress(*saves, *story, r); });
    server.AddAction("imagegain_unlock",
                     [gained](const ActionRequest& r) { return ImageUnlock(*gained, r); });
}

}  // namespace gameserver
