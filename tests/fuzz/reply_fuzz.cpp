// A game-server reply as the client takes it: the checksum the client computes must be the one
// the server signs with, and a reply (signed when it is an object, so the dispatch and the
// caller see it) ends its request in exactly one callback.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "GameRun.h"
#include "engine/Json.h"
#include "engine/WebRequest.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/Signature.h"

namespace {

class Answering : public engine::WebTransport {
public:
    explicit Answering(std::string body) : _body(std::move(body)) {}
    std::unique_ptr<Call> Open(const engine::WebRequest&) override { return std::make_unique<Ready>(_body); }

private:
    class Ready : public Call {
    public:
        explicit Ready(std::string body) { _reply.body = std::move(body); }
        std::optional<Reply> Poll(double) override { return _reply; }

    private:
        Reply _reply;
    };
    std::string _body;
};

// The reads callers make of a verified reply.
void ReadLikeCallers(const engine::Json& reply) {
    for (const char* key :
         {"ok", "energie", "chapitre", "scene", "phrase", "time", "version_status", "image"}) {
        (void)ReplyValue::Int(reply, key);
        (void)ReplyValue::IsOne(reply, key);
        if (auto text = ReplyValue::Text(reply, key)) (void)ReplyValue::ParseBool(*text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::Text(data, size);
    fuzzsupport::FreshGame();

    std::string body(text);
    if (auto reply = engine::ParseJson(text); reply && reply->is_object()) {
        if (GetWWWCrypt::GetCheckSum(*reply) !=
            gameserver::Signature::OfReply(*reply, fuzzsupport::CryptoKey))
            fuzzsupport::Fail("client and server checksums differ");
        for (const auto& [key, value] : reply->items())
            if (GetWWWCrypt::GetValueText(value) != gameserver::Signature::ValueText(value))
                fuzzsupport::Fail("client and server read a value's text differently");
        gameserver::Signature::Sign(*reply, fuzzsupport::CryptoKey);
        body = engine::DumpJson(*reply);
    }

    engine::WebRequest::SetTransport(std::make_shared<Answering>(std::move(body)));
    int answers = 0;
    GetWWWCrypt::GetInstance()->POST("gateway.php?action=fuzz", {},
                                     GetWWWCrypt::CallbackEventHandler([&answers](const engine::Json& reply) {
                                         ++answers;
                                         ReadLikeCallers(reply);
                                     }),
                                     GetWWWCrypt::CallbackEventErrorHandler([&answers] { ++answers; }),
                                     false);
    fuzzsupport::StepFrames(4);
    if (answers != 1) fuzzsupport::Fail("a request did not end in exactly one callback");
    fuzzsupport::StepFrames(2);  // what the dispatch started
    return 0;
}
