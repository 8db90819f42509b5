#include "LocalGameServer.h"

#include <gtest/gtest.h>

namespace testsupport {

std::unique_ptr<gameserver::GameServer> StartGameServer(const std::string& cryptoKey) {
    auto server = std::make_unique<gameserver::GameServer>(gameserver::GameServer::Options{
        .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = cryptoKey});
    if (!server->Start()) {
        ADD_FAILURE() << "the local game server did not start: " << server->Error();
        return nullptr;
    }
    return server;
}

}  // namespace testsupport
