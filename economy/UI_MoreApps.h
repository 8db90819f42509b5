#pragma once
// The cross-promotion popup: asks the game server for a promotion, reports it, downloads its
// picture and shows it; a tap on the picture opens the promotion's link. Without a promotion,
// a picture that cannot be had or a link that is missing nothing is shown. The picture comes
// only over http(s); the link opens only as http(s) or one of the two in-app schemes.
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Routine.h"
#include "ui/toolkit/KorvUI.h"

class UI_MoreApps : public KorvUI {
public:
    static constexpr int PictureWidth = 1200;
    static constexpr int PictureHeight = 627;
    static engine::Ref<UI_MoreApps> Instance;

    engine::Ref<engine::Image> image;
    std::optional<std::string> url;

    void GetACrossPromo();
    void OpenURL();

    // Whether an address may be fetched as a picture (http or https).
    static bool IsWebAddress(const std::string& address);
    // Whether a link may be opened: a web address or an in-app "open://" or "exit://" link.
    static bool IsOpenableLink(const std::string& link);

    void Awake() override;
    void Hide() override;

private:
    void OnReply(const engine::Json& reply);
    void OnError();
    void TrackCrossPromo(const std::string& link);
    void HideFromBackKey();
    engine::Routine DownloadPicture(std::string address, std::string link);
};
