#pragma once
// The network of unit tests: the engine's test transport, answering in-process at the next
// frame's poll, with no socket and no wall clock.
// - OfflineTransport(): every address is refused as a closed port would be; file:// addresses
//   are read from disk. GameTest installs it for every test.
// - InProcessGameServer: the local game server behind that transport. Requests to its BaseUrl()
//   go to its action table through the same checks, signing, fault switches and request log as
//   its HTTP side; Delay and NoAnswer hold a request in game time.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/WebRequest.h"
#include "tools/gameserver/GameServer.h"

namespace testsupport {

std::shared_ptr<engine::WebTransport> OfflineTransport();

class InProcessGameServer {
public:
    // Installs the transport; a server that cannot serve is reported as a test failure.
    explicit InProcessGameServer(const std::string& cryptoKey, std::filesystem::path dataDir = {});

    gameserver::GameServer* operator->() const { return _server.get(); }
    gameserver::GameServer& operator*() const { return *_server; }
    // The host setting a client needs; nothing listens there on the wire.
    std::string BaseUrl() const { return _server->BaseUrl(); }

private:
    std::shared_ptr<gameserver::GameServer> _server;  // shared with the calls still on their way
};

}  // namespace testsupport
