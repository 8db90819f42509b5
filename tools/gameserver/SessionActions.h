#pragma once
// The actions of a player's session and chapters:
// - "connect": "ab_grp", the save's tokens as JSON text ("token"), the progress document as JSON
//   text ("progress": {"s0": {"pg": per season the chapters' progress values, "sl": chapters per
//   season}, "s<N>": one entry per side story on offer}), the energy of the day's refill once
//   ("energieDuJour", "0" after that), "nbFilleuls", and the energy numbers. A side story's
//   entry carries its "p" (left out once the save has played a story to be bought: it was
//   bought), its "ch" and "sc" while the save has not reached that point of the main story, its
//   progress as "pg" [[progress]] and, for an event story, "xp": the seconds left of its offer.
//   An event story whose offer is over is no longer listed, unless the save has played it.
//   A save merged into another since is told so once ("fusion_id", after "ab_grp"), and the
//   rest of that reply is the merged save's, which took the other's over (SaveStore::TakeMerge).
// - "chapter_set": a jump to "chapitre" of the main story ("reset" "1" starts it over), or with
//   "story" N of side story N; answers the position reply there, or "ok" "0" for a locked or
//   unknown chapter or an unknown story.
// - "chapter_end": the save's current chapter completed, the next one made available; with
//   "story" N, side story N finished.
#include <memory>

#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/SideStorySource.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

class GameServer;

void AddSessionActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                       const std::shared_ptr<const StorySource>& story,
                       const std::shared_ptr<const SideStorySource>& sides);

}  // namespace gameserver
