#pragma once
// The network of unit tests: the engine's test transport, answering in-process at the next
// frame's poll, with no socket and no wall clock.
// - OfflineTransport(): every address is refused as a closed port would be; file:// addresses
//   are read from disk. GameTest installs it for every test.
// - ServeInProcess: the local game server behind that transport. Requests to its BaseUrl()
//   go to its action table through the same checks, signing, fault switches and request log as
//   its HTTP side; Delay and NoAnswer hold a request in game time.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/WebRequest.h"
#include "tools/gameserver/GameServer.h"

namespace testsupport {

std::shared_ptr<engine::WebTransport> OfflineTransport();

// A fresh server behind the transport, installed for the rest of the test. Its BaseUrl() is the
// host setting a client needs (nothing listens there on the wire).
// The transport ServeInProcess installs, for a test's own transport to hand requests on to.
std::shared_ptr<engine::WebTransport> InProcessTransport(std::shared_ptr<gameserver::GameServer> server);

std::shared_ptr<gameserver::GameServer> ServeInProcess(const std::string& cryptoKey,
                                                       std::filesystem::path dataDir = {});

}  // namespace testsupport
