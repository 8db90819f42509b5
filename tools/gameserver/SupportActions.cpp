/*
 * Loads the questions once, when the action is registered, and answers each request from that
 * shared copy, so an edited file shows only after a restart.
 */
#include "tools/gameserver/SupportActions.h"

#include <memory>

#include "engine/Json.h"
#include "engine/Text.h"
#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
engine::Json ReadFaq(const std::filesystem::path& file) {
    auto parsed = ReadJsonFile(file, engine::MaxJsonDepth);
    return parsed && parsed->is_object() ? *parsed : engine::Json::object();
}

}  // namespace

void AddSupportActions(GameServer& server, const std::filesystem::path& contentDir) {
    auto faq = std::make_shared<const engine::Json>(ReadFaq(contentDir / "server" / "faq.json"));
    server.AddAction("getfaq", [faq](const ActionRequest& request) {
        engine::Json list = engine::Json::array();
        for (const std::string& code : {engine::ToUpperAscii(request.Value("lg")), std::string("EN")}) {
            auto found = faq->find(code);
            // A language with an empty list counts as found and is sent empty; a missing one, or a
            // value that is no array, falls through to English.
            if (found != faq->end() && found->is_array()) {
                list = *found;
                break;
            }
        }
        return engine::Json{{"faq", engine::DumpJson(list)}};
    });
}

}  // namespace gameserver
