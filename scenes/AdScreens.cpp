#include "scenes/AdScreens.h"

#include <memory>

#include <string>

#include "economy/AdsService.h"
#include "economy/IronSourceInterstitialAds.h"
#include "economy/IronSourceRewardingVideoAds.h"
#include "economy/MiniGame.h"
#include "economy/MiniGameCardSlotFX.h"
#include "economy/UI_MoreApps.h"
#include "economy/UI_VideoEveryXHours.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "scenes/Kit.h"
#include "scenes/Layers.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/Chrono.h"
#include "ui/toolkit/CountdownLabel.h"

namespace scenes {

using engine::GameObject;
using engine::Transform;

// The ad network's player lies below the kit and keeps its own order, the kit's top layer.
static_assert(platform::AdMediation::ScreenSortingOrder == kit::Order(kit::Layer::AdNetwork));

namespace {
constexpr int kCards = 5;

// A plain card face of one colour.
constexpr float kPanelWidth = 900;
constexpr float kCardGap = 25;
constexpr float kCardAspect = 1.5f;  // a card's height for its width
constexpr float kCardNumberSize = 28;
constexpr engine::Vector2 kCardNumberInset{14, 12};
constexpr float kFrameBorder = 8;  // the promoted picture's frame around it
constexpr float kPromoWidth = kPanelWidth - 2 * kit::kPadding;
// The video panel's texts start right of the badge its pictures draw at their left: its title
// from the top, its countdown from the foot; its watch button at its right, below the middle.
constexpr float kVideoTextLeft = 250;
constexpr engine::Vector2 kVideoTitleInset{kVideoTextLeft, 30};
constexpr engine::Vector2 kVideoTitleSize{620, 120};
constexpr engine::Vector2 kVideoTimerInset{kVideoTextLeft, 40};
constexpr engine::Vector2 kVideoTimerSize{300, 90};
constexpr float kWatchInset = 30;
constexpr float kWatchBelowMiddle = 70;

// A text of a popup's column: `lines` lines of its size high, across the column.
engine::RichText* ColumnText(engine::RichText* label, float lines) {
    return kit::ColumnText(label, kPanelWidth, lines);
}

// A popup's panel fits its column.
void FitColumn(GameObject* panel) {
    kit::FitStack(panel, kPanelWidth);
}

void BuildMiniGame(Transform* canvas, const std::vector<GameObject*>& storyUi) {
    auto* go = GameObject::Create(MiniGame::ObjectName);
    auto* game = go->AddComponent<MiniGame>();
    // The cards' art: a winning star, a losing wave, and the lighthouse on their backs.
    game->GoodDrawSprite = UiSprite("card_good");
    game->BadDrawSprite = UiSprite("card_bad");
    game->BackSprite = UiSprite("card_back");
    // The story UI steps aside while the game is open, the menu button beneath it too.
    for (GameObject* part : storyUi)
        if (part) game->ToHide.emplace_back(part);

    auto* screen = UiObject("UI_MiniGame", canvas);
    auto* panel = screen->AddComponent<KorvUI>();
    game->Panel = panel;
    Transform* column = kit::PopupFrame(screen, {kPanelWidth, kPanelWidth})->transform();
    ColumnText(kit::KeyTitle(column, kit::kTitleSize, "MINIGAME_TITLE", engine::TextAlignmentOptions::Top),
               1);
    game->Expli = ColumnText(
        kit::KeyLabel("Expli", column, kit::kTextSize, "MINIGAME_EXPLI", engine::TextAlignmentOptions::Top),
        2);
    // The cards side by side across the column; the shuffle moves them by their positions.
    const float rowWidth = kPanelWidth - 2 * kit::kPadding;
    const float cardWidth = (rowWidth - (kCards - 1) * kCardGap) / kCards;
    const engine::Vector2 cardSize{cardWidth, cardWidth * kCardAspect};
    auto* row = UiObject("Cards", column);
    kit::AtTop(row, 0, {rowWidth, cardSize.y});
    for (int i = 0; i < kCards; ++i) {
        auto* card = UiObject("Card" + std::to_string(i + 1), row->transform());
        card->AddComponent<engine::Image>()->sprite = game->BackSprite;
        card->AddComponent<MiniGameCardSlotFX>();
        card->AddComponent<engine::Button>()->onClick +=
            engine::Delegate<void()>([game = engine::Ref<MiniGame>(game), i] {
                if (game) game->Choose(i);
            });
        kit::AtLeft(card, static_cast<float>(i) * (cardWidth + kCardGap), cardSize);
        // Its number in the frame's lower corner, off the art.
        kit::AtBottomRight(kit::Label("Label", card->transform(), kCardNumberSize, std::to_string(i + 1),
                                      engine::TextAlignmentOptions::Center)
                               ->gameObject(),
                           kCardNumberInset, {kCardNumberSize * 1.5f, kCardNumberSize * 1.5f});
        game->CardSlots.emplace_back(card);
    }
    // Pressed, the start button gives way to the cards until the round ends.
    GameObject* start = kit::KeyButton("ButtonStart", column, "MINIGAME_START").go;
    start->GetComponent<engine::Button>()->onClick += engine::Delegate<void()>(
        [game = engine::Ref<MiniGame>(game), start = engine::Ref<GameObject>(start)] {
            if (!game || !start) return;
            start->SetActive(false);
            game->Turn();
        });
    game->StartBtn = start;
    kit::KeyButton("ButtonClose", column, "CLOSE", engine::Delegate<void()>::Bind(game, &MiniGame::Close));
    FitColumn(column->gameObject());
    panel->_displayState = KorvUI::DisplayStateAttribute::HIDDEN;
    screen->SetActive(false);
}

void BuildCrossPromo(Transform* canvas) {
    auto* go = UiObject("UI_MoreApps", canvas);
    auto* popup = go->AddComponent<UI_MoreApps>();
    Transform* column = kit::PopupFrame(go, {kPanelWidth, kPanelWidth})->transform();
    ColumnText(kit::KeyTitle(column, kit::kTitleSize, "MORE_APPS", engine::TextAlignmentOptions::Top), 1);
    // The promoted game's picture, tapped to open it, framed at its own proportions.
    auto* frame = kit::Panel("Frame", column, kit::kRowColour);
    kit::AtTop(frame, 0, {kPromoWidth, kPromoWidth * UI_MoreApps::PictureHeight / UI_MoreApps::PictureWidth});
    auto* picture = UiObject("Picture", frame->transform());
    kit::Inset(picture, kFrameBorder, kFrameBorder, kFrameBorder, kFrameBorder);
    popup->image = picture->AddComponent<engine::Image>();
    popup->image->preserveAspect = true;
    picture->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(popup, &UI_MoreApps::OpenURL);
    kit::KeyButton("Close", column, "CLOSE",
                   engine::Delegate<void()>::Bind(static_cast<KorvUI*>(popup), &KorvUI::Hide));
    FitColumn(column->gameObject());
    // Left active though hidden: it wakes with the scene and so is the one the shop finds.
}

}  // namespace

GameObject* BuildVideoWidget(Transform* shop) {
    auto* go = UiObject("UI_VideoEveryXHours", shop);
    auto* widget = go->AddComponent<UI_VideoEveryXHours>();
    // The picture is the panel: a play sign once a video is ready, a clock while one is awaited;
    // the texts sit right of its badge.
    widget->image = go->AddComponent<engine::Image>();
    widget->spriteOff = UiSprite("video_waiting");
    widget->spriteOn = UiSprite("video_ready");
    widget->image->sprite = widget->spriteOff;
    // The widget writes its title as its state changes.
    widget->title = kit::Title(go->transform(), kit::kTextSize, i18n::Translate("VIDEO_DISPO"),
                               engine::TextAlignmentOptions::Left);
    kit::AtTopLeft(widget->title->gameObject(), kVideoTitleInset, kVideoTitleSize);
    engine::RichText* countdown =
        kit::Label("Timer", go->transform(), kit::kTitleSize, {}, engine::TextAlignmentOptions::Left);
    auto* chrono = countdown->gameObject()->AddComponent<Chrono>();
    countdown->gameObject()->AddComponent<CountdownLabel>();
    chrono->_label = countdown;
    kit::AtBottomLeft(countdown->gameObject(), kVideoTimerInset, kVideoTimerSize);
    // The countdown shows whenever it runs: it switches its own object on and off.
    chrono->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->timer = chrono;
    auto watch = kit::KeyButton("ButtonWatch", go->transform(), "OUI",
                                engine::Delegate<void()>::Bind(widget, &UI_VideoEveryXHours::PlayVideo));
    kit::AtRight(watch.go, kWatchInset, kit::kSmallButtonSize, -kWatchBelowMiddle);
    widget->mainButton = watch.button;
    widget->subButton = UiObject("Available", go->transform());
    return go;
}

namespace {

void BuildInterfaceSound() {
    auto* sounds = GameObject::Find("Sounds");
    if (!sounds) sounds = GameObject::Create("Sounds");
    GameObject::Create("Sound_ui", sounds->transform())->AddComponent<engine::AudioSource>();
}

// The ad network's application key, an editor setting.
std::shared_ptr<IronSourceAsset> AdNetworkSettings() {
    auto settings = std::make_shared<IronSourceAsset>();
    settings->_key._androidKey = "quendal-local-ads";
    return settings;
}
}  // namespace

AdsService* KeptAdsService() {
    // A service made on demand has no linkers; only one built here is reused.
    if (AdsService::Instance && AdsService::Instance->_rewardingVideoAdsComponent)
        return AdsService::Instance.get();
    auto* go = GameObject::Create(AdsService::ObjectName);
    auto* ads = go->AddComponent<AdsService>();
    auto settings = AdNetworkSettings();
    auto* interstitial = GameObject::Create("IronSourceInterstitialAds", go->transform())
                             ->AddComponent<IronSourceInterstitialAds>();
    interstitial->_settings = settings;
    auto* rewarded = GameObject::Create("IronSourceRewardingVideoAds", go->transform())
                         ->AddComponent<IronSourceRewardingVideoAds>();
    rewarded->_settings = settings;
    ads->_interstitialAdsComponent = interstitial;
    ads->_rewardingVideoAdsComponent = rewarded;
    GameObject::DontDestroyOnLoad(go);
    return ads;
}

void BuildAdScreens(const std::vector<GameObject*>& storyUi) {
    Transform* canvas = ScreenCanvas("AdCanvas", kit::Layer::Ads)->transform();
    BuildInterfaceSound();
    BuildMiniGame(canvas, storyUi);
    BuildCrossPromo(canvas);
}

}  // namespace scenes
