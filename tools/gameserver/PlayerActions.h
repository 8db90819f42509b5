#pragma once
// The actions of save ids, server time, energy spending and story tokens:
// - "getid": a new save id, or with "fbid" (else "appleid") the save linked to that account
//   (made when none is);
//   a save that has progress also answers "chapitre", "season", "season_chap", "bonus_energy",
//   "dt" (seconds since last played) and "tk" (its tokens as JSON text).
// - "ts_nrj": "time" (Unix seconds) and the save's energy numbers.
// - "histoire_spendenergie": one energy for one step from the save's position along "next", in
//   the main story or, with "story" N, in side story N; answers the position reply of the next
//   screen, or "ok" "0" when energy is out or the story is unknown.
// - "token_save": keeps "token_name" = "token_value" for the save.
// Replies that know the save carry "energie", "energie_bonus" and "max_nrj".
#include <memory>

#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/ScoreActions.h"
#include "tools/gameserver/SideStorySource.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

class GameServer;

// A main-story step taken moves the save's influence scores by the row it was taken from.
void AddPlayerActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                      const std::shared_ptr<const StorySource>& story,
                      const std::shared_ptr<const SideStorySource>& sides,
                      const std::shared_ptr<ScoreBook>& scores = nullptr);

}  // namespace gameserver
