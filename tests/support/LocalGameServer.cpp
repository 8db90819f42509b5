/*
 * Runs the local game server on a real loopback port and posts signed gateway actions to it with a
 * plain HTTP client. StartGameServer must come first, since CallGateway takes its port from the
 * started server.
 */
#include "LocalGameServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/WebRequest.h"
#include "server/GetWWWCrypt.h"

namespace testsupport {

std::unique_ptr<gameserver::GameServer> StartGameServer(const std::string& cryptoKey,
                                                        std::filesystem::path dataDir) {
    engine::WebRequest::SetTransport(nullptr);
    auto server = std::make_unique<gameserver::GameServer>(
        gameserver::GameServer::Options{.contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content",
                                        .cryptoKey = cryptoKey,
                                        .dataDir = std::move(dataDir)});
    // The reported failure does not end the test, so the caller has to check for null before using
    // the server.
    if (!server->Start()) {
        ADD_FAILURE() << "the local game server did not start: " << server->Error();
        return nullptr;
    }
    return server;
}

engine::Json CallGateway(const gameserver::GameServer& server, const std::string& action,
                         std::vector<std::pair<std::string, std::string>> fields) {
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(std::chrono::seconds(5));
    GetWWWCrypt::Fields table(fields.begin(), fields.end());
    // Set before the form is built, so the field is encoded with the others; it replaces an "apps"
    // given by the caller.
    table["apps"] = "apps1";
    auto res =
        client.Post(("/gateway.php?action=" + action).c_str(),
                    GetWWWCrypt::BuildFormFromDict(table).Encoded(), "application/x-www-form-urlencoded");
    if (!res || res->status != 200) return engine::Json();
    // A 200 whose body is not JSON gives null too.
    return engine::ParseJson(res->body).value_or(engine::Json());
}

}  // namespace testsupport
