#include "scenes/AdScreens.h"

#include <memory>

#include <string>
#include <vector>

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
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/MyLocalize.h"
#include "framework/i18n.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/Chrono.h"

namespace scenes {

using engine::GameObject;
using engine::Transform;

namespace {
constexpr int kAdSortingOrder = 42;  // over the overlays, under the zoomed picture
constexpr int kCards = 5;

// A plain card face of one colour.
std::shared_ptr<engine::Sprite> Face(engine::Color32 colour) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4, std::vector<engine::Color32>(16, colour));
    return engine::Sprite::Create(texture, engine::Rect{0, 0, 4, 4}, engine::Vector2{0.5f, 0.5f});
}

engine::RichText* Label(const std::string& name, Transform* parent, float size, const std::string& key = {}) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    if (key.empty()) return label;
    // Written now as well: a screen shown in its first frame reads its texts before they localize.
    label->text = i18n::Translate(key);
    label->gameObject()->AddComponent<MyLocalize>()->key = key;
    return label;
}

GameObject* AddButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* button = go->AddComponent<engine::Button>();
    if (onClick) button->onClick += std::move(onClick);
    Label("Label", go->transform(), 36, key);
    return go;
}

void BuildMiniGame(Transform* canvas) {
    auto* go = GameObject::Create(MiniGame::ObjectName);
    auto* game = go->AddComponent<MiniGame>();
    game->GoodDrawSprite = Face({70, 170, 90, 255});
    game->BadDrawSprite = Face({190, 50, 50, 255});
    game->BackSprite = Face({40, 70, 150, 255});
    // The story UI steps aside while the game is open, the menu button beneath it too.
    for (const char* name : {"DialogueCanvas", "HudCanvas", "StoryMenuCanvas"})
        if (GameObject* storyUi = GameObject::Find(name)) game->ToHide.emplace_back(storyUi);

    auto* panelGo = UiObject("UI_MiniGame", canvas);
    auto* panel = panelGo->AddComponent<KorvUI>();
    game->Panel = panel;
    Label("Title", panelGo->transform(), 48, "MINIGAME_TITLE");
    game->Expli = Label("Expli", panelGo->transform(), 36, "MINIGAME_EXPLI");
    auto* row = UiObject("Cards", panelGo->transform());
    for (int i = 0; i < kCards; ++i) {
        auto* card = UiObject("Card" + std::to_string(i + 1), row->transform());
        card->AddComponent<engine::Image>()->sprite = game->BackSprite;
        card->AddComponent<MiniGameCardSlotFX>();
        card->AddComponent<engine::Button>()->onClick +=
            engine::Delegate<void()>([game = engine::Ref<MiniGame>(game), i] {
                if (game) game->Choose(i);
            });
        const int column = i - kCards / 2;  // the middle card at 0
        card->transform()->set_position({static_cast<float>(column) * 2.0f, 0, 0});
        Label("Label", card->transform(), 36)->text = std::to_string(i + 1);
        game->CardSlots.emplace_back(card);
    }
    // Pressed, the start button gives way to the cards until the round ends.
    GameObject* start = AddButton("ButtonStart", panelGo->transform(), "MINIGAME_START", {});
    start->GetComponent<engine::Button>()->onClick += engine::Delegate<void()>(
        [game = engine::Ref<MiniGame>(game), start = engine::Ref<GameObject>(start)] {
            if (!game || !start) return;
            start->SetActive(false);
            game->Turn();
        });
    game->StartBtn = start;
    AddButton("ButtonClose", panelGo->transform(), "CLOSE",
              engine::Delegate<void()>::Bind(game, &MiniGame::Close));
    Column(panelGo, {900, 1300});
    panel->_displayState = KorvUI::DisplayStateAttribute::HIDDEN;
    panelGo->SetActive(false);
}

void BuildCrossPromo(Transform* canvas) {
    auto* go = UiObject("UI_MoreApps", canvas);
    auto* popup = go->AddComponent<UI_MoreApps>();
    Label("Title", go->transform(), 44, "MORE_APPS");
    auto* picture = UiObject("Picture", go->transform());
    popup->image = picture->AddComponent<engine::Image>();
    picture->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(popup, &UI_MoreApps::OpenURL);
    AddButton("Close", go->transform(), "CLOSE",
              engine::Delegate<void()>::Bind(static_cast<KorvUI*>(popup), &KorvUI::Hide));
    Column(go, {1000, 900});
    // Left active though hidden: it wakes with the scene and so is the one the shop finds.
}

}  // namespace

GameObject* BuildVideoWidget(Transform* shop) {
    auto* go = UiObject("UI_VideoEveryXHours", shop);
    auto* widget = go->AddComponent<UI_VideoEveryXHours>();
    Label("Title", go->transform(), 40, "VIDEO_DISPO");
    widget->image = go->AddComponent<engine::Image>();
    widget->spriteOn = UiSprite("button");
    widget->spriteOff = UiSprite("button");
    auto* timerGo = UiObject("Timer", go->transform());
    auto* chrono = timerGo->AddComponent<Chrono>();
    chrono->_label = timerGo->AddComponent<engine::RichText>();
    // The countdown shows whenever it runs: it switches its own object on and off.
    chrono->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->timer = chrono;
    auto* watch = AddButton("ButtonWatch", go->transform(), "OUI",
                            engine::Delegate<void()>::Bind(widget, &UI_VideoEveryXHours::PlayVideo));
    widget->mainButton = watch->GetComponent<engine::Button>();
    widget->subButton = UiObject("Available", go->transform());
    Column(go, {700, 400});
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

void BuildAdScreens() {
    Transform* canvas = ScreenCanvas("AdCanvas", kAdSortingOrder)->transform();
    BuildInterfaceSound();
    BuildMiniGame(canvas);
    BuildCrossPromo(canvas);
}

}  // namespace scenes
