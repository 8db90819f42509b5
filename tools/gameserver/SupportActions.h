#pragma once
// The help screen's action:
// - "getfaq": the frequently asked questions in the language of "lg" (upper or lower case;
//   English when the language has none), answered as {"faq": "<JSON array as text>"}, each
//   element {"q": question, "r": answer, "act": action}. The questions come from the content's
//   "server/faq.json" (an object of language code to array); without it, the list is empty.
// Its faults go through the server's switches by the action's name: refused (Http500),
// dropped (NoAnswer, which the client's time-out ends) and unreadable (Html).
#include <filesystem>

namespace gameserver {

class GameServer;

void AddSupportActions(GameServer& server, const std::filesystem::path& contentDir);

}  // namespace gameserver
