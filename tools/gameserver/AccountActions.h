#pragma once
// The actions of account links, referrals and tokens:
// - "fblink" / "applelink": links the save "id" to the account "fbid" / "appleid"; answers
//   "ok" "1", or, when the account already owns another save, "accountId" with that save's
//   "chapitre", "season", "season_chap" and "tk" (its tokens as JSON text); "ok" "0" when a
//   field is missing or the save is linked to another account of that network.
// - "unlink": forgets the save "id"; "ok" "1", or "0" for an unknown save.
// - "token_getall": the save's tokens as JSON text in "tk".
// - "addparrain": "MyId" (short device id) names "ParrainId" as its sponsor; "ok" "1" or "0".
// - "getnbfilleul": "nb", how many devices name "MyId" as their sponsor.
// Account ids are taken as sent: the protocol has no proof of the account behind an id.
#include <memory>

#include "engine/Json.h"
#include "tools/gameserver/SaveStore.h"

namespace gameserver {

class GameServer;

void AddAccountActions(GameServer& server, const std::shared_ptr<SaveStore>& saves);

}  // namespace gameserver
