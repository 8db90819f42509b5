#pragma once
// The local game server as the loopback tests run it: a free port, the packaged content and the
// test's signing constant. The caller points the settings at it and stops it after the engine
// has been reset, so no request is in flight when it goes.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Json.h"

#include "tools/gameserver/GameServer.h"

namespace testsupport {

// Started, or none with the reason reported as a test failure. The test transport is taken away:
// the test's requests go on the wire. With a data folder its saves outlive it.
std::unique_ptr<gameserver::GameServer> StartGameServer(const std::string& cryptoKey,
                                                        std::filesystem::path dataDir = {});

// One gateway action posted the client's way (signed, with the application field) over plain
// HTTP; the reply's JSON, or null when the answer is not a 200.
engine::Json CallGateway(const gameserver::GameServer& server, const std::string& action,
                         std::vector<std::pair<std::string, std::string>> fields);

}  // namespace testsupport
