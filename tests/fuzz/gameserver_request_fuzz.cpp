// The local game server's request handling: the target's query, the form body and its fields,
// and every action behind them. The first line is the target ("/gateway.php?action=getid");
// the rest is the raw body after a "!", else one "name=value" field a line, posted encoded and
// signed so that the action runs. Every gateway answer must be a signed JSON object.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "engine/Json.h"
#include "engine/Text.h"
#include "engine/WWWForm.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/Signature.h"

namespace {

constexpr const char* kKey = "fuzz-signing-constant-30-chars";

// One server for many inputs, made again now and then so the saves it keeps stay small.
gameserver::GameServer& Server() {
    static std::unique_ptr<gameserver::GameServer> server;
    static int uses = 0;
    if (!server || ++uses % 2000 == 0)
        server = std::make_unique<gameserver::GameServer>(gameserver::GameServer::Options{
            .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = kKey});
    return *server;
}

std::string SignedBody(std::string_view lines) {
    engine::WWWForm form;
    std::vector<gameserver::Signature::Field> fields;
    for (const auto& line : engine::Split(lines, '\n')) {
        const size_t eq = line.find('=');
        std::string name = line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        fields.emplace_back(name, value);
        form.AddField(std::move(name), std::move(value));
    }
    form.AddField("chk", gameserver::Signature::OfFields(fields, kKey));
    return form.Encoded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzzsupport::QuietLog(), true);
    (void)quiet;
    const std::string_view text = fuzzsupport::Text(data, size);
    const size_t end = text.find('\n');
    gameserver::GameServer::Exchange exchange;
    exchange.method = "POST";
    exchange.target = std::string(text.substr(0, end));
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    exchange.body = rest.starts_with('!') ? std::string(rest.substr(1)) : SignedBody(rest);

    auto& server = Server();
    const auto arrival = server.Receive(exchange);
    const auto reply = server.Answer(arrival, std::chrono::milliseconds(0));
    server.ClearRequests();
    if (!reply) fuzzsupport::Fail("a request without a fault switch was held");
    if (arrival.route != gameserver::GameServer::Arrival::Route::Gateway || reply->status != 200) return 0;
    auto answer = engine::ParseJson(reply->body);
    if (!answer || !answer->is_object()) fuzzsupport::Fail("a gateway answer is not a JSON object");
    auto chk = answer->find("chk");
    if (chk == answer->end() || !chk->is_string() ||
        chk->get<std::string>() != gameserver::Signature::OfReply(*answer, kKey))
        fuzzsupport::Fail("a gateway answer is not signed");
    return 0;
}
