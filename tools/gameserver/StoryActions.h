#pragma once
// The actions of the story screen:
// - "histoire_progress": the position reply of the save's current position, with its energy.
// - "imagegain_unlock": records "image" as gained by the save, once however often it is asked.
// - "imagegain_get": the save's gained images as "image", names separated by ",".
#include <memory>

#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

class GameServer;

void AddStoryActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                     std::shared_ptr<const StorySource> story);

}  // namespace gameserver
