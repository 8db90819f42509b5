#include "scenes/ShopScreens.h"

#include <string>

#include "economy/BanqueCallback.h"
#include "economy/BanquePopup.h"
#include "economy/DisplayInAppEnergie.h"
#include "economy/DisplayInAppEnergieBonus.h"
#include "economy/DisplayInAppPrice.h"
#include "economy/FreeOffer.h"
#include "economy/HUDEnergyWidget.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_EnergyPurchased.h"
#include "economy/UI_Shop.h"
#include "economy/buyOnclick.h"
#include "economy/freeBuy.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "scenes/AdScreens.h"
#include "scenes/SceneObjects.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// The header comes after the story's screens, so its button takes the next free number and
// leaves theirs as they are; the shop and its popups cover it.
constexpr int kHeaderSortingOrder = 46;
constexpr int kShopSortingOrder = 47;
constexpr int kShopPopupSortingOrder = 48;

engine::RichText* Label(const std::string& name, Transform* parent, float size,
                        const std::string& text = {}) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = text;
    return label;
}

GameObject* AddButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    engine::RichText* label = Label("Label", go->transform(), 36, i18n::Translate(key));
    label->alignment = engine::TextAlignmentOptions::Center;
    Stretch(label->gameObject());
    return go;
}

// Places `go` by the anchor it hangs from (its pivot the same corner or edge).
GameObject* Put(GameObject* go, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    Place(go, anchor, position, size);
    return go;
}
GameObject* Put(engine::Component* part, engine::Vector2 anchor, engine::Vector2 position,
                engine::Vector2 size) {
    return Put(part->gameObject(), anchor, position, size);
}

constexpr float kRowHeight = 110;

void OpenShop() {
    if (Energie* energy = Energie::GetInstance()) energy->PopupBanque();
}

// The two counters, written into labels of `parent` by a widget that is not a screen of its own.
void AddEnergyCounters(Transform* parent, HUDEnergyWidget* widget) {
    widget->energyLabel = Label("Energy", parent, 36);
    widget->energyBonusLabel = Label("EnergyBonus", parent, 32);
}

// One row: energy, bonus against tier 1, price and the buy button of the product `key`.
void AddRow(const std::string& name, Transform* parent, Transform* shop, const std::string& key,
            int32_t palier) {
    auto* row = UiObject(name, parent);
    // A part of the shop of its own, so a reader sees each row's labels with its button.
    auto* part = row->AddComponent<KorvUI>();
    part->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    part->_deactivateObjectByDefaultOnHide = false;
    row->AddComponent<buyOnclick>()->productId = key;
    // The energy label follows the shop's showings, so it hangs under the shop itself; it writes
    // into the visible label of the row.
    auto* energy = UiObject(name + "EnergyLabel", shop)->AddComponent<DisplayInAppEnergie>();
    energy->palier = palier;
    energy->label = Label("Energy", row->transform(), 36);
    Put(energy->label.get(), {0, 0.5f}, {30, 0}, {280, 60});
    auto* bonus =
        Label("Bonus", row->transform(), 30)->gameObject()->AddComponent<DisplayInAppEnergieBonus>();
    bonus->palier = palier;
    bonus->productId = key;
    Put(bonus, {0, 0.5f}, {320, 0}, {150, 60});
    Put(Label("Price", row->transform(), 30)->gameObject()->AddComponent<DisplayInAppPrice>(), {0, 0.5f},
        {480, 0}, {200, 60});
    Put(AddButton("Buy", row->transform(), "SHOP_BUY",
                  Call(row->GetComponent<buyOnclick>(), &buyOnclick::OnClick)),
        {1, 0.5f}, {-20, 0}, {240, 90});
}

// The header and the early-bird button beside it; returns the button.
KorvUI* BuildHeader() {
    Transform* canvas = ScreenCanvas("EnergyHeaderCanvas", kHeaderSortingOrder)->transform();
    auto* go = UiObject("HUDEnergyWidget", canvas);
    auto* widget = go->AddComponent<HUDEnergyWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->_deactivateObjectByDefaultOnHide = false;
    // The top right corner, clear of the sound button on the left.
    Put(go, {1, 1}, {-20, -20}, {420, 150});
    go->AddComponent<engine::Image>()->color = engine::Color{0.05f, 0.06f, 0.1f, 0.8f};
    Put(Label("Title", go->transform(), 30, i18n::Translate("ENERGIE")), {0, 1}, {20, -10}, {220, 40});
    AddEnergyCounters(go->transform(), widget);
    Put(widget->energyLabel.get(), {0, 1}, {20, -55}, {220, 45});
    Put(widget->energyBonusLabel.get(), {0, 1}, {20, -100}, {220, 40});
    Put(AddButton("Shop", go->transform(), "SHOP_OPEN", engine::Delegate<void()>(OpenShop)), {1, 0.5f},
        {-15, 0}, {160, 100});

    auto* buttonGo = UiObject("UI_EarlybirdButton", canvas);
    auto* button = buttonGo->AddComponent<KorvUI>();
    Put(buttonGo, {1, 1}, {-20, -190}, {420, 100});
    Put(Label("Chrono", buttonGo->transform(), 30), {0, 0.5f}, {20, 0}, {200, 60});
    Put(AddButton("Offer", buttonGo->transform(), "EARLYBIRD_BUTTON", engine::Delegate<void()>([] {
                      if (UI_Earlybird* offer = UI_Earlybird::Instance.get()) offer->Toggle();
                  })),
        {1, 0.5f}, {-15, 0}, {180, 90});
    buttonGo->SetActive(false);
    return button;
}
}  // namespace

void BuildShopScreens() {
    KorvUI* offerButton = BuildHeader();

    Transform* canvas = ScreenCanvas("ShopCanvas", kShopSortingOrder)->transform();
    auto* go = UiObject("UI_Shop", canvas);
    auto* popup = go->AddComponent<BanquePopup>();
    auto* shop = go->AddComponent<UI_Shop>();
    go->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.08f, 0.12f, 0.96f};
    Stretch(go);
    Put(Label("Title", go->transform(), 44, i18n::Translate("SHOP_TITLE")), {0.5f, 1}, {0, -60}, {900, 70});
    // Not a screen of its own: its labels are the shop's.
    auto* counters = UiObject("Counters", go->transform())->AddComponent<HUDEnergyWidget>();
    AddEnergyCounters(go->transform(), counters);
    Put(counters->energyLabel.get(), {0.5f, 1}, {-160, -150}, {300, 50});
    Put(counters->energyBonusLabel.get(), {0.5f, 1}, {160, -150}, {300, 50});

    auto* rows = Put(UiObject("Rows", go->transform()), {0.5f, 1}, {0, -240}, {980, 8 * kRowHeight});
    for (int tier = 1; tier <= 8; ++tier) {
        const bool early = tier == 8;
        const std::string name = early ? "RowEarlybird" : "Row" + std::to_string(tier);
        AddRow(name, rows->transform(), go->transform(), early ? "earlybird" : "inapp" + std::to_string(tier),
               early ? -1 : tier);
        GameObject* row = rows->transform()->Find(name)->gameObject();
        Put(row, {0.5f, 1}, {0, -(tier - 1) * kRowHeight}, {980, kRowHeight - 10});
        row->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.06f};
    }
    popup->HideIfFreeOne.emplace_back(rows);

    auto* free = UiObject("FreePack", go->transform());
    Label("Text", free->transform(), 36, i18n::Translate("SHOP_FREE_PACK"));
    auto* claim = AddButton("Claim", free->transform(), "SHOP_FREE_CLAIM", {});
    claim->GetComponent<engine::Button>()->onClick += Call(claim->AddComponent<freeBuy>(), &freeBuy::OnClick);
    Column(free, {900, 420});
    free->SetActive(false);
    popup->freeOneGO = free;

    auto* offerWall = UiObject("FreeOffer", go->transform());
    offerWall->AddComponent<FreeOffer>();
    offerWall->SetActive(false);

    // The free-energy video, asked for at each opening of the shop.
    auto* video = BuildVideoWidget(go->transform())->GetComponent<engine::RectTransform>();
    video->anchorMin = video->anchorMax = {0.5f, 0};
    video->anchoredPosition = {0, 500};
    video->sizeDelta = {900, 520};

    auto* restore = AddButton("Restore", go->transform(), "SHOP_RESTORE", {});
    restore->GetComponent<engine::Button>()->onClick +=
        Call(restore->AddComponent<buyOnclick>(), &buyOnclick::Restore);
    Put(restore, {0.5f, 0}, {-250, 110}, {460, 110});
    Put(AddButton("Close", go->transform(), "CLOSE", Call(popup, &BanquePopup::Close)), {0.5f, 0}, {250, 110},
        {460, 110});

    auto* answerGo = UiObject("AnswerPanel", go->transform());
    auto* answer = answerGo->AddComponent<KorvUI>();
    answerGo->AddComponent<engine::Image>();
    Label("Text_question", answerGo->transform(), 36);
    Label("Text_reponse", answerGo->transform(), 32);
    AddButton("Ok", answerGo->transform(), "OK", Call(shop, &UI_Shop::CloseReponse));
    Column(answerGo, {900, 640});
    answerGo->SetActive(false);
    shop->popupErrorContact = answer;

    Transform* popups = ScreenCanvas("ShopPopupCanvas", kShopPopupSortingOrder)->transform();
    auto* boughtGo = UiObject("UI_EnergyPurchased", popups);
    auto* bought = boughtGo->AddComponent<UI_EnergyPurchased>();
    bought->_registerBackButtonOnShowHide = true;
    // Hidden, it stays awake: the next purchase starts its display on it.
    bought->_deactivateObjectByDefaultOnHide = false;
    Label("Title", boughtGo->transform(), 44, i18n::Translate("ENERGY_PURCHASED_TITLE"));
    Label("Text", boughtGo->transform(), 36, i18n::Translate("ENERGY_PURCHASED_TEXT"));
    AddButton("Ok", boughtGo->transform(), "OK", Call(static_cast<KorvUI*>(bought), &KorvUI::Hide));
    boughtGo->AddComponent<engine::Image>();
    Column(boughtGo, {900, 520});

    auto* offerGo = UiObject("UI_Earlybird", popups);
    auto* offer = offerGo->AddComponent<UI_Earlybird>();
    // Hidden, it stays awake: its countdown runs every frame.
    offer->_deactivateObjectByDefaultOnHide = false;
    offer->gameEarlyBirdButton = offerButton;
    offer->chronoText =
        offerButton->transform()->Find("Chrono")->gameObject()->GetComponent<engine::RichText>();
    Label("Title", offerGo->transform(), 44, i18n::Translate("EARLYBIRD_TITLE"));
    Label("Text", offerGo->transform(), 36, i18n::Translate("EARLYBIRD_TEXT"));
    auto* offerRow = UiObject("Offer", offerGo->transform());
    offerRow->AddComponent<buyOnclick>()->productId = "earlybird";
    Label("Price", offerRow->transform(), 30)->gameObject()->AddComponent<DisplayInAppPrice>();
    offer->priceButton = AddButton("Buy", offerRow->transform(), "SHOP_BUY",
                                   Call(offerRow->GetComponent<buyOnclick>(), &buyOnclick::OnClick));
    AddButton("Close", offerGo->transform(), "CLOSE", Call(offer, &UI_Earlybird::Hide));
    offerGo->AddComponent<engine::Image>();
    Column(offerGo, {900, 700});

    GameObject::Create("BanqueCallback")->AddComponent<BanqueCallback>();
}

}  // namespace scenes
