/*
 * Answers the story screen's requests from the save's stored state and the story data. Progress
 * picks the main story or a side story, asks SaveStore for the position in it and lets that
 * StorySource build the reply; the image handlers write and read the save's list of gained images.
 * All three refuse an empty save id before touching the store and are registered through
 * InOneTransaction.
 */
#include "tools/gameserver/StoryActions.h"

#include <map>
#include <set>
#include <string>

#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
engine::Json NoSave() {
    engine::Json reply = engine::Json::object();
    reply["ok"] = "0";
    reply["error"] = "no save id";
    return reply;
}

engine::Json Progress(SaveStore& saves, const StorySource& main, const SideStorySource& sides,
                      const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return NoSave();
    SaveState save = saves.Get(id);
    int number = StoryNumber(request);
    // A number of 0 or below selects the main story, so a null `side` means an unknown story just
    // when the number is above 0.
    const SideStoryOffer* side = number > 0 ? sides.Find(number) : nullptr;
    engine::Json reply = engine::Json::object();
    if (number > 0 && !side) {
        reply["ok"] = "0";
        reply["error"] = "no such story";
    } else {
        const StorySource& story = side ? *side->source : main;
        reply = story.PositionReply(saves.PositionIn(id, number, story.Start()));
    }
    // Has to follow the assignment above, which replaces the whole reply. An unknown story's "ok"
    // "0" carries the energy as well.
    AddEnergy(reply, save);
    return reply;
}

engine::Json ImageUnlock(SaveStore& saves, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return NoSave();
    engine::Json reply = engine::Json::object();
    std::string image = request.Value("image");
    if (image.empty()) {
        reply["ok"] = "0";
        return reply;
    }
    // The answer is "1" whether or not the save already had the image.
    saves.GainImage(id, image);
    reply["ok"] = "1";
    return reply;
}

// The save's gained images, in the stored form: names separated by ",".
engine::Json ImageGet(SaveStore& saves, const ActionRequest& request) {
    std::string id = request.Value("id");
    if (id.empty()) return NoSave();
    std::string list;
    // Images "a" and "b" give "a,b"; a save without images gets an empty text and still "ok" "1".
    for (const auto& image : saves.Get(id).images) list += (list.empty() ? "" : ",") + image;
    engine::Json reply = engine::Json::object();
    reply["ok"] = "1";
    reply["image"] = list;
    return reply;
}
}  // namespace

void AddStoryActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                     std::shared_ptr<const StorySource> story, std::shared_ptr<const SideStorySource> sides) {
    server.AddAction("histoire_progress",
                     InOneTransaction(saves, [saves, story, sides](const ActionRequest& r) {
                         return Progress(*saves, *story, *sides, r);
                     }));
    server.AddAction("imagegain_unlock", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return ImageUnlock(*saves, r);
                     }));
    server.AddAction("imagegain_get", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return ImageGet(*saves, r);
                     }));
}

}  // namespace gameserver
