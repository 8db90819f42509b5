#include "player/SaveParrain.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/UniqueId.h"
#include "server/ServerRequest.h"

void SaveParrain::Save(std::string code) {
    parrainId = code;
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log("PARRAIN " + parrainId);
    ServerRequest::AddParrain(UniqueId::GetUniqueIdShort(), std::move(code))
        .Post(GetWWWCrypt::CallbackEventHandler::Bind(this, &SaveParrain::Callback), nullptr);
}

void SaveParrain::Callback(const engine::Json& reply) {
    // A code the server refused is not kept: the button shows again at the next visit.
    if (ReplyValue::Text(reply, "ok") != "1") return;
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID, parrainId);
    MyPlayerPrefs::Save();
}
