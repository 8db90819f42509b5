#pragma once
// The actions of a player's session and chapters:
// - "connect": "ab_grp", the save's tokens as JSON text ("token"), the progress document as JSON
//   text ("progress": {"s0": {"pg": per season the chapters' progress values, "sl": chapters per
//   season}}), the energy of the day's refill once ("energieDuJour", "0" after that),
//   "nbFilleuls", and the energy numbers.
// - "chapter_set": a jump to "chapitre" of the main story ("reset" "1" starts it over); answers
//   the position reply there, or "ok" "0" for a locked or unknown chapter or a side story.
// - "chapter_end": the save's current chapter completed, the next one made available.
#include <memory>

#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

class GameServer;

void AddSessionActions(GameServer& server, std::shared_ptr<SaveStore> saves,
                       std::shared_ptr<const StorySource> story);

}  // namespace gameserver
