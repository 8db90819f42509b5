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

template <class Target, class Method>
engine::Delegate<void()> Call(Target* target, Method method) {
    return engine::Delegate<void()>::Bind(target, method);
}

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
    Label("Label", go->transform(), 36, i18n::Translate(key));
    return go;
}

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
    auto* bonus =
        Label("Bonus", row->transform(), 30)->gameObject()->AddComponent<DisplayInAppEnergieBonus>();
    bonus->palier = palier;
    bonus->productId = key;
    Label("Price", row->transform(), 30)->gameObject()->AddComponent<DisplayInAppPrice>();
    AddButton("Buy", row->transform(), "SHOP_BUY",
              Call(row->GetComponent<buyOnclick>(), &buyOnclick::OnClick));
}

// The header and the early-bird button beside it; returns the button.
KorvUI* BuildHeader() {
    Transform* canvas = CanvasObject("EnergyHeaderCanvas", kHeaderSortingOrder)->transform();
    auto* go = UiObject("HUDEnergyWidget", canvas);
    auto* widget = go->AddComponent<HUDEnergyWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->_deactivateObjectByDefaultOnHide = false;
    Label("Title", go->transform(), 30, i18n::Translate("ENERGIE"));
    AddEnergyCounters(go->transform(), widget);
    AddButton("Shop", go->transform(), "SHOP_OPEN", engine::Delegate<void()>(OpenShop));

    auto* buttonGo = UiObject("UI_EarlybirdButton", canvas);
    auto* button = buttonGo->AddComponent<KorvUI>();
    Label("Chrono", buttonGo->transform(), 30);
    AddButton("Offer", buttonGo->transform(), "EARLYBIRD_BUTTON", engine::Delegate<void()>([] {
                  if (UI_Earlybird* offer = UI_Earlybird::Instance.get()) offer->Toggle();
              }));
    buttonGo->SetActive(false);
    return button;
}
}  // namespace

void BuildShopScreens() {
    KorvUI* offerButton = BuildHeader();

    Transform* canvas = CanvasObject("ShopCanvas", kShopSortingOrder)->transform();
    auto* go = UiObject("UI_Shop", canvas);
    auto* popup = go->AddComponent<BanquePopup>();
    auto* shop = go->AddComponent<UI_Shop>();
    go->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.08f, 0.12f, 0.96f};
    Stretch(go);
    Label("Title", go->transform(), 44, i18n::Translate("SHOP_TITLE"));
    // Not a screen of its own: its labels are the shop's.
    AddEnergyCounters(go->transform(),
                      UiObject("Counters", go->transform())->AddComponent<HUDEnergyWidget>());

    auto* rows = UiObject("Rows", go->transform());
    for (int tier = 1; tier <= 7; ++tier)
        AddRow("Row" + std::to_string(tier), rows->transform(), go->transform(),
               "inapp" + std::to_string(tier), tier);
    AddRow("RowEarlybird", rows->transform(), go->transform(), "earlybird", -1);
    popup->HideIfFreeOne.emplace_back(rows);

    auto* free = UiObject("FreePack", go->transform());
    Label("Text", free->transform(), 36, i18n::Translate("SHOP_FREE_PACK"));
    auto* claim = AddButton("Claim", free->transform(), "SHOP_FREE_CLAIM", {});
    claim->GetComponent<engine::Button>()->onClick += Call(claim->AddComponent<freeBuy>(), &freeBuy::OnClick);
    free->SetActive(false);
    popup->freeOneGO = free;

    auto* offerWall = UiObject("FreeOffer", go->transform());
    offerWall->AddComponent<FreeOffer>();
    offerWall->SetActive(false);

    // The free-energy video, asked for at each opening of the shop.
    auto* video = BuildVideoWidget(go->transform())->GetComponent<engine::RectTransform>();
    video->anchorMin = video->anchorMax = {0.5f, 0};
    video->anchoredPosition = {0, 460};

    auto* restore = AddButton("Restore", go->transform(), "SHOP_RESTORE", {});
    restore->GetComponent<engine::Button>()->onClick +=
        Call(restore->AddComponent<buyOnclick>(), &buyOnclick::Restore);
    AddButton("Close", go->transform(), "CLOSE", Call(popup, &BanquePopup::Close));

    auto* answerGo = UiObject("AnswerPanel", go->transform());
    auto* answer = answerGo->AddComponent<KorvUI>();
    answerGo->AddComponent<engine::Image>();
    Label("Text_question", answerGo->transform(), 36);
    Label("Text_reponse", answerGo->transform(), 32);
    AddButton("Ok", answerGo->transform(), "OK", Call(shop, &UI_Shop::CloseReponse));
    answerGo->SetActive(false);
    shop->popupErrorContact = answer;

    Transform* popups = CanvasObject("ShopPopupCanvas", kShopPopupSortingOrder)->transform();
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
