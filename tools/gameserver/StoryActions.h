#pragma once
// The actions of the story screen:
// - "histoire_progress": the position reply of the save's current position, with its energy; with
//   "story" N, its position in side story N (the story's start before its first step), "ok" "0"
//   for an unknown story.
// - "imagegain_unlock": records "image" as gained by the save, once however often it is asked.
// - "imagegain_get": the save's gained images as "image", names separated by ",".
#include <memory>

#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/SideStorySource.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

class GameServer;

void AddStoryActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                     std::shared_ptr<const StorySource> story, std::shared_ptr<const SideStorySource> sides);

}  // namespace gameserver
