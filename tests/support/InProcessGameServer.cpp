/*
 * Answers web requests inside the test process: TestTransport looks at the address and returns a
 * call object, which the engine polls for its reply. File addresses and refusals are settled as
 * the call opens and wrapped in a Ready. A request under the server's base address is received by
 * the GameServer at once, and ServerCall asks for its answer at each poll. The transport and its
 * server calls share ownership of the server, so it stays alive while either still needs it.
 */
#include "InProcessGameServer.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {
using Reply = engine::WebTransport::Reply;

Reply NetworkError(std::string error) {
    Reply reply;
    reply.networkError = std::move(error);
    return reply;
}

// Refused, as by a port nobody listens on.
Reply Refused(const std::string& url) {
    return NetworkError("Failed to connect to " + url + ": Connection refused");
}

Reply ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened becomes a network error, while an empty file is a normal reply
    // with an empty body.
    if (!in) return NetworkError("Couldn't open file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    Reply reply;
    reply.status = 0;  // no HTTP status for a file, as curl reports it
    reply.body = text.str();
    return reply;
}

// A reply ready at once, at the first poll.
class Ready : public engine::WebTransport::Call {
public:
    explicit Ready(Reply reply) : _reply(std::move(reply)) {}
    // The waited time is ignored and the reply is copied out, so polling again gives the same
    // answer.
    std::optional<Reply> Poll(double) override { return _reply; }

private:
    Reply _reply;
};

class ServerCall : public engine::WebTransport::Call {
public:
    ServerCall(std::shared_ptr<gameserver::GameServer> server, gameserver::GameServer::Arrival arrival)
        : _server(std::move(server)), _arrival(std::move(arrival)) {}

    std::optional<Reply> Poll(double waited) override {
        // Polls count in seconds and the server in milliseconds: 0.25 becomes 250. Rounding keeps
        // a product just under a whole millisecond from being cut to the one before.
        const auto ms = std::chrono::milliseconds(std::llround(waited * 1000.0));
        auto reply = _server->Answer(_arrival, ms);
        // No answer yet leaves the call pending; the arrival is kept for the next poll.
        if (!reply) return std::nullopt;
        Reply out;
        out.status = reply->status;
        out.reason = std::move(reply->reason);
        out.headers = std::move(reply->headers);
        out.body = std::move(reply->body);
        return out;
    }

private:
    std::shared_ptr<gameserver::GameServer> _server;
    gameserver::GameServer::Arrival _arrival;
};

class TestTransport : public engine::WebTransport {
public:
    explicit TestTransport(std::shared_ptr<gameserver::GameServer> server) : _server(std::move(server)) {}

    std::unique_ptr<Call> Open(const engine::WebRequest& request) override {
        const std::string& url = request.Url();
        // Tested before the server is looked at, so files can be read with no server at all. The
        // prefix is 7 characters long, and what follows is the path.
        if (url.starts_with("file://")) return std::make_unique<Ready>(ReadFile(url.substr(7)));
        // The base ends in "/", which starts the target.
        const std::string base = _server ? _server->BaseUrl() : std::string();
        // The empty check must come first: every address starts with an empty base, and the size
        // minus one below would then wrap round.
        if (base.empty() || !url.starts_with(base)) return std::make_unique<Ready>(Refused(url));
        gameserver::GameServer::Exchange exchange{.method = request.Method(),
                                                  .target = url.substr(base.size() - 1),
                                                  .headers = request.RequestHeaders(),
                                                  .body = request.Body()};
        // The server receives the request here, as it opens, and not at the first poll.
        return std::make_unique<ServerCall>(_server, _server->Receive(exchange));
    }

private:
    std::shared_ptr<gameserver::GameServer> _server;
};
}  // namespace

// With no server the base stays empty, so whatever is not a file is refused.
std::shared_ptr<engine::WebTransport> OfflineTransport() {
    return std::make_shared<TestTransport>(nullptr);
}

std::shared_ptr<engine::WebTransport> InProcessTransport(std::shared_ptr<gameserver::GameServer> server) {
    return std::make_shared<TestTransport>(std::move(server));
}

std::shared_ptr<gameserver::GameServer> ServeInProcess(const std::string& cryptoKey,
                                                       std::filesystem::path dataDir) {
    auto server = std::make_shared<gameserver::GameServer>(
        gameserver::GameServer::Options{.contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content",
                                        .cryptoKey = cryptoKey,
                                        .dataDir = std::move(dataDir)});
    // Calls on their way share the server, so it lives until the transport is replaced.
    engine::WebRequest::SetTransport(std::make_shared<TestTransport>(server));
    return server;
}

}  // namespace testsupport
