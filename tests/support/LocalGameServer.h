#pragma once
// The local game server as the loopback tests run it: a free port, the packaged content and the
// test's signing constant. The caller points the settings at it and stops it after the engine
// has been reset, so no request is in flight when it goes.
#include <memory>
#include <string>

#include "tools/gameserver/GameServer.h"

namespace testsupport {

// Started, or none with the reason reported as a test failure.
std::unique_ptr<gameserver::GameServer> StartGameServer(const std::string& cryptoKey);

}  // namespace testsupport
