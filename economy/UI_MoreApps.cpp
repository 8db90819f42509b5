/*
 * Carries a promotion from the server's reply to the screen. GetACrossPromo posts the request;
 * OnReply checks both addresses, reports the promotion and starts the download. Only once the
 * picture has decoded does the routine store the link, set the sprite and show the popup, and
 * OpenURL later uses that stored link. A failure on the way leaves the popup as it was, with at
 * most a warning in the log.
 */
#include "economy/UI_MoreApps.h"

#include <span>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Texture2D.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"
#include "server/ServerRequest.h"
#include "services/tracking/TrackingService.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_MoreApps> UI_MoreApps::Instance;

// Only the scheme at the front counts, in upper or lower case; an empty address is refused.
bool UI_MoreApps::IsWebAddress(const std::string& address) {
    return engine::StartsWithIgnoreCase(address, "http://") ||
           engine::StartsWithIgnoreCase(address, "https://");
}

bool UI_MoreApps::IsOpenableLink(const std::string& link) {
    return IsWebAddress(link) || engine::StartsWithIgnoreCase(link, "open://") ||
           engine::StartsWithIgnoreCase(link, "exit://");
}

void UI_MoreApps::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_MoreApps::GetACrossPromo() {
    ServerRequest::ViralPopup().Post(
        GetWWWCrypt::CallbackEventHandler::Bind(this, &UI_MoreApps::OnReply),
        GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &UI_MoreApps::OnError));
}

void UI_MoreApps::OnError() {
    // Nothing to promote: the player simply leaves the shop.
}

void UI_MoreApps::OnReply(const engine::Json& reply) {
    auto picture = ReplyValue::Text(reply, "imgPopup");
    // A reply with no picture ends here without a log line; the warning below is for a promotion
    // that is present but unusable.
    if (!picture) return;
    auto link = ReplyValue::Text(reply, "url");
    // The popup is a picture that leads somewhere: without both there is nothing to show.
    if (!link || !IsOpenableLink(*link) || !IsWebAddress(*picture)) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                            "Cross promotion refused",
                                                            *picture + " " + link.value_or("(no url)")));
        return;
    }
    // Reported before the download, so the event is sent even when the picture then fails to load.
    TrackCrossPromo(*link);
    KorvCoroutine::Start(DownloadPicture(*picture, *link));
}

void UI_MoreApps::TrackCrossPromo(const std::string& link) {
    TrackingParameters parameters;
    parameters.Set("cpAdZone", engine::Value(8));
    // A promotion of the game server's own names no promotion or partner campaign: null.
    parameters.Set("cpPromotionID", engine::Value(nullptr));
    parameters.Set("partnerCampaignID", engine::Value(nullptr));
    auto settings = ConfigSettings::Settings();
    parameters.Set("merrowProductID", settings ? settings->merrowId : std::string());
    parameters.Set("cpType", std::string("moregames"));
    parameters.Set("targetType", std::string("external_web_view"));
    parameters.Set("targetURL", link);
    // Gives 1 when the link contains an in-app scheme and 0 for a plain web link.
    const bool followed =
        link.find("open://") != std::string::npos || link.find("exit://") != std::string::npos;
    parameters.Set("cpIsFollowed", engine::Value(followed ? 1 : 0));
    TrackingService::Instance()->TrackCustomEvent("game.cp", parameters, false, false);
}

// Both strings are taken by value: the routine outlives the OnReply call that owns the originals,
// and references would dangle after the co_await.
engine::Routine UI_MoreApps::DownloadPicture(std::string address, std::string link) {
    auto request = engine::WebRequest::Get(address);
    request->SendWebRequest();
    co_await request;
    std::shared_ptr<engine::Texture2D> texture;
    if (!request->IsNetworkError() && !request->IsHttpError()) {
        const std::string& body = request->Text();
        // The body is binary data held in a string, so it is viewed as bytes without a copy; the
        // request keeps it alive during the decoding. A null texture then takes the same path as a
        // failed transfer.
        texture = engine::Texture2D::Decode(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    }
    if (!texture) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                            "Cross promotion picture not loaded", address));
        co_return;
    }
    // Brought to the fixed size because the sprite rectangle below assumes it, whatever the size
    // of the downloaded picture.
    auto resized = texture->Resized(PictureWidth, PictureHeight);
    // Set only after a successful decode, so a failed promotion leaves the earlier link in place
    // beside the earlier picture.
    url = link;
    if (engine::Image* picture = image.get())
        picture->set_sprite(engine::Sprite::Create(
            resized, engine::Rect{0, 0, static_cast<float>(PictureWidth), static_cast<float>(PictureHeight)},
            engine::Vector2{0.5f, 0.5f}));
    // One entry on the back-key stack however many promotions arrive.
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_MoreApps::HideFromBackKey));
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &UI_MoreApps::HideFromBackKey));
    Show();
}

void UI_MoreApps::HideFromBackKey() {
    // Goes through Hide, which also takes the back-key entry off the stack.
    Hide();
}

void UI_MoreApps::Hide() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_MoreApps::HideFromBackKey));
    KorvUI::Hide();
}

void UI_MoreApps::OpenURL() {
    // Checked again at the tap, because url is a public field that other code can set.
    if (url && !url->empty() && IsOpenableLink(*url)) engine::Device::OpenURL(*url);
}
