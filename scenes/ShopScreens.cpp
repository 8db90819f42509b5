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
#include "player/Energie.h"
#include "scenes/AdScreens.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/CountdownLabel.h"
#include "ui/toolkit/ReadingMark.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::TextAlignmentOptions;
using engine::Transform;

// The energy counters' text sizes: the energy, then its bonus.
constexpr float kEnergyTextSize = 36;
constexpr float kBonusTextSize = 32;

// The shop: its title and counters over the column of rows, the free-energy video and the
// footer's two buttons at its foot.
constexpr float kShopWidth = 980;
constexpr float kTitleTextSize = 44;
constexpr float kTitleTop = 60;
constexpr engine::Vector2 kTitleSize{900, 70};
constexpr float kCountersTop = 150;
constexpr engine::Vector2 kCounterSize{300, 50};
constexpr float kCounterOffset = 160;  // each counter's centre from the shop's middle
constexpr float kRowsTop = 240;
constexpr engine::Vector2 kFooterButtonSize{460, 110};
constexpr float kFooterButtonOffset = 250;
constexpr engine::Vector2 kVideoSize{900, 300};
constexpr float kVideoGap = 60;  // between the video and the footer's buttons

// A row: its columns from its left edge, the energy, its bonus against tier 1 and the price;
// the buy button at its right end.
constexpr float kRowHeight = 110;
constexpr float kRowGap = 10;
struct RowColumn {
    float left;
    float width;
};
constexpr RowColumn kEnergyColumn{30, 280};
constexpr RowColumn kBonusColumn{320, 150};
constexpr RowColumn kPriceColumn{480, 200};
constexpr float kRowTextHeight = 60;
constexpr engine::Vector2 kBuySize{240, 90};

// The popups over the shop: a column this wide.
constexpr float kPopupWidth = 900;
// The early-bird popup's offer row: the price at its left, the buy button at its right.
constexpr float kOfferPriceLeft = 30;
constexpr engine::Vector2 kOfferPriceSize{400, 70};
constexpr float kOfferBuyInset = 10;

// The story's energy header in the top right corner, its three lines of text at its left and
// the Shop button at its right.
constexpr engine::Vector2 kHeaderSize{420, 150};
struct HeaderLine {
    float fromTop;
    float height;
};
constexpr HeaderLine kHeaderTitle{10, 40};
constexpr HeaderLine kHeaderEnergy{55, 45};
constexpr HeaderLine kHeaderBonus{100, 40};
// The header's buttons (Shop, and the early-bird bar's offer) from its right edge.
constexpr float kHeaderButtonInset = 15;
// Wide enough for the longest of its words ("Boutique") at the buttons' text size.
constexpr engine::Vector2 kShopButtonSize{220, 100};
// The texts keep clear of the Shop button beside them.
constexpr float kHeaderTextWidth = kHeaderSize.x - kHeaderButtonInset - kShopButtonSize.x - 2 * kit::kInset;
// The early-bird bar between the sound button and the header, in the header's band: its
// countdown at its left, its offer button at its right.
constexpr engine::Vector2 kEarlybirdSize{400, 100};
constexpr engine::Vector2 kChronoSize{200, 60};
constexpr engine::Vector2 kOfferButtonSize{180, 90};

void OpenShop() {
    if (Energie* energy = Energie::GetInstance()) energy->PopupBanque();
}

// The two counters, written into labels of `parent` by a widget that is not a screen of its own.
// They shrink as far as the largest figures the server sends take (ten digits each).
void AddEnergyCounters(Transform* parent, HUDEnergyWidget* widget, TextAlignmentOptions alignment) {
    constexpr float kSmallestCounterSize = 16;
    widget->energyLabel = kit::Label("Energy", parent, kEnergyTextSize, {}, alignment);
    widget->energyBonusLabel = kit::Label("EnergyBonus", parent, kBonusTextSize, {}, alignment);
    widget->energyLabel->fontSizeMin = widget->energyBonusLabel->fontSizeMin = kSmallestCounterSize;
}

// A text of a popup's column: `lines` lines of its size high, across the column.
engine::RichText* ColumnText(engine::RichText* label, float lines) {
    return kit::ColumnText(label, kPopupWidth, lines);
}

// A popup's panel fits its column: its texts, then its rows and buttons.
void FitColumn(GameObject* panel) {
    kit::FitStack(panel, kPopupWidth);
}

// A popup over the dimmed shop whose texts the game writes into direct children of `screen`:
// the screen is the centred column itself, the dim and its opaque backing its first children.
void DimmedColumn(GameObject* screen) {
    kit::AtCentre(screen, {kPopupWidth, kPopupWidth});  // its width for the column; FitColumn sets its height
    kit::Dim(screen->transform());
    Stretch(kit::Panel("Backing", screen->transform()));
}

// One row: energy, bonus against tier 1, price and the buy button of the product `key`.
void AddRow(const std::string& name, Transform* parent, Transform* shop, const std::string& key,
            int32_t palier, float fromTop) {
    auto* row = kit::Panel(name, parent, kit::kShopRowColour);
    kit::AtTop(row, fromTop, {kShopWidth, kRowHeight - kRowGap});
    // A reader reads the tier on one line: its amount, bonus and price with its Buy.
    ReadingMark::Row(row);
    row->AddComponent<buyOnclick>()->productId = key;
    // The energy label follows the shop's showings, so it hangs under the shop itself; it writes
    // into the visible label of the row.
    auto* energy = UiObject(name + "EnergyLabel", shop)->AddComponent<DisplayInAppEnergie>();
    energy->palier = palier;
    energy->label = kit::Label("Energy", row->transform(), kEnergyTextSize, {}, TextAlignmentOptions::Left);
    kit::AtLeft(energy->label->gameObject(), kEnergyColumn.left, {kEnergyColumn.width, kRowTextHeight});
    engine::RichText* bonusLabel =
        kit::Label("Bonus", row->transform(), kit::kSmallTextSize, {}, TextAlignmentOptions::Left);
    auto* bonus = bonusLabel->gameObject()->AddComponent<DisplayInAppEnergieBonus>();
    bonus->palier = palier;
    bonus->productId = key;
    kit::AtLeft(bonusLabel->gameObject(), kBonusColumn.left, {kBonusColumn.width, kRowTextHeight});
    engine::RichText* price =
        kit::Label("Price", row->transform(), kit::kSmallTextSize, {}, TextAlignmentOptions::Left);
    price->gameObject()->AddComponent<DisplayInAppPrice>();
    kit::AtLeft(price->gameObject(), kPriceColumn.left, {kPriceColumn.width, kRowTextHeight});
    kit::AtRight(kit::KeyButton("Buy", row->transform(), "SHOP_BUY",
                                Call(row->GetComponent<buyOnclick>(), &buyOnclick::OnClick))
                     .go,
                 kit::kInset, kBuySize);
}

// The early-bird button beside the header, and the countdown it shows.
struct EarlybirdButton {
    KorvUI* button = nullptr;
    engine::RichText* chrono = nullptr;
};

// The header and the early-bird button beside it; returns the button.
EarlybirdButton BuildHeader() {
    Transform* canvas = ScreenCanvas("EnergyHeaderCanvas", kit::Layer::EnergyHeaderCanvas)->transform();
    auto* go = kit::Panel("HUDEnergyWidget", canvas, kit::kHeaderColour);
    DrawAt(go, kit::Layer::EnergyHeader);
    auto* widget = go->AddComponent<HUDEnergyWidget>();
    widget->_screenRole = KorvUI::ScreenRole::Counters;
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->_deactivateObjectByDefaultOnHide = false;
    // The top right corner, clear of the sound button on the left.
    kit::AtTopRight(go, {kit::kInset, kit::kInset}, kHeaderSize);
    auto line = [](engine::RichText* label, HeaderLine at) {
        kit::AtTopLeft(label->gameObject(), {kit::kInset, at.fromTop}, {kHeaderTextWidth, at.height});
    };
    line(kit::KeyTitle(go->transform(), kit::kSmallTextSize, "ENERGIE"), kHeaderTitle);
    AddEnergyCounters(go->transform(), widget, TextAlignmentOptions::TopLeft);
    line(widget->energyLabel.get(), kHeaderEnergy);
    line(widget->energyBonusLabel.get(), kHeaderBonus);
    GameObject* shopButton =
        kit::KeyButton("Shop", go->transform(), "SHOP_OPEN", engine::Delegate<void()>(OpenShop)).go;
    kit::AtRight(shopButton, kHeaderButtonInset, kShopButtonSize);
    // One key for the whole play: its number would move with every screen listed before it.
    ReadingMark::Key(shopButton, "s");

    auto* buttonGo = kit::Panel("UI_EarlybirdButton", canvas, kit::kHeaderColour);
    DrawAt(buttonGo, kit::Layer::EnergyHeader);
    auto* button = buttonGo->AddComponent<KorvUI>();
    button->_screenRole = KorvUI::ScreenRole::SideBar;
    // In the header's band, at its left: the band under it holds a test build's debug bar and
    // the debug windows' titles.
    kit::AtTopRight(buttonGo, {kHeaderSize.x + 2 * kit::kInset, kit::kInset}, kEarlybirdSize);
    engine::RichText* chrono =
        kit::Label("Chrono", buttonGo->transform(), kit::kSmallTextSize, {}, TextAlignmentOptions::Left);
    kit::AtLeft(chrono->gameObject(), kit::kInset, kChronoSize);
    chrono->gameObject()->AddComponent<CountdownLabel>();
    kit::AtRight(
        kit::KeyButton("Offer", buttonGo->transform(), "EARLYBIRD_BUTTON", engine::Delegate<void()>([] {
                           if (UI_Earlybird* offer = UI_Earlybird::Instance.get()) offer->Toggle();
                       }),
                       kit::kSmallTextSize)
            .go,
        kHeaderButtonInset, kOfferButtonSize);
    buttonGo->SetActive(false);
    return {button, chrono};
}

// The shop's answer to a failed purchase, over the dimmed shop.
KorvUI* BuildAnswerPanel(Transform* shopGo, UI_Shop* shop) {
    auto* go = UiObject("AnswerPanel", shopGo);
    auto* answer = go->AddComponent<KorvUI>();
    DimmedColumn(go);
    ColumnText(kit::Label("Text_question", go->transform(), kit::kTextSize, {}, TextAlignmentOptions::Top),
               2);
    ColumnText(
        kit::Label("Text_reponse", go->transform(), kit::kSmallTextSize, {}, TextAlignmentOptions::Top), 2);
    kit::KeyButton("Ok", go->transform(), "OK", Call(shop, &UI_Shop::CloseReponse));
    FitColumn(go);
    go->SetActive(false);
    return answer;
}

void BuildEnergyPurchased(Transform* popups) {
    auto* go = UiObject("UI_EnergyPurchased", popups);
    auto* bought = go->AddComponent<UI_EnergyPurchased>();
    bought->_registerBackButtonOnShowHide = true;
    // Hidden, it stays awake: the next purchase starts its display on it.
    bought->_deactivateObjectByDefaultOnHide = false;
    GameObject* panel = kit::PopupFrame(go, {kPopupWidth, kPopupWidth});
    ColumnText(kit::KeyTitle(panel->transform(), kit::kTitleSize, "ENERGY_PURCHASED_TITLE",
                             TextAlignmentOptions::Top),
               1);
    ColumnText(kit::KeyLabel("Text", panel->transform(), kit::kTextSize, "ENERGY_PURCHASED_TEXT",
                             TextAlignmentOptions::Top),
               2);
    kit::KeyButton("Ok", panel->transform(), "OK", Call(static_cast<KorvUI*>(bought), &KorvUI::Hide));
    FitColumn(panel);
}

void BuildEarlybird(Transform* popups, const EarlybirdButton& offerButton) {
    auto* go = UiObject("UI_Earlybird", popups);
    auto* offer = go->AddComponent<UI_Earlybird>();
    // Hidden, it stays awake: its countdown runs every frame.
    offer->_deactivateObjectByDefaultOnHide = false;
    offer->gameEarlyBirdButton = offerButton.button;
    offer->chronoText = offerButton.chrono;
    GameObject* panel = kit::PopupFrame(go, {kPopupWidth, kPopupWidth});
    ColumnText(
        kit::KeyTitle(panel->transform(), kit::kTitleSize, "EARLYBIRD_TITLE", TextAlignmentOptions::Top), 1);
    ColumnText(kit::KeyLabel("Text", panel->transform(), kit::kTextSize, "EARLYBIRD_TEXT",
                             TextAlignmentOptions::Top),
               2);
    // The pack's price beside its buy button, on a row of its own.
    auto* row = kit::Panel("Offer", panel->transform(), kit::kShopRowColour);
    kit::AtTop(row, 0, {kPopupWidth - 2 * kit::kPadding, kRowHeight});
    row->AddComponent<buyOnclick>()->productId = "earlybird";
    engine::RichText* price =
        kit::Label("Price", row->transform(), kit::kTextSize, {}, TextAlignmentOptions::Left);
    price->gameObject()->AddComponent<DisplayInAppPrice>();
    kit::AtLeft(price->gameObject(), kOfferPriceLeft, kOfferPriceSize);
    offer->priceButton = kit::KeyButton("Buy", row->transform(), "SHOP_BUY",
                                        Call(row->GetComponent<buyOnclick>(), &buyOnclick::OnClick))
                             .go;
    kit::AtRight(offer->priceButton.get(), kOfferBuyInset, kit::kSmallButtonSize);
    kit::KeyButton("Close", panel->transform(), "CLOSE", Call(offer, &UI_Earlybird::Hide));
    FitColumn(panel);
}
}  // namespace

void BuildShopScreens() {
    const EarlybirdButton offerButton = BuildHeader();

    Transform* canvas = ScreenCanvas("ShopCanvas", kit::Layer::Shop)->transform();
    auto* go = kit::Panel("UI_Shop", canvas, kit::kShopColour);
    auto* popup = go->AddComponent<BanquePopup>();
    auto* shop = go->AddComponent<UI_Shop>();
    Stretch(go);
    kit::AtTop(kit::KeyTitle(go->transform(), kTitleTextSize, "SHOP_TITLE", TextAlignmentOptions::Center)
                   ->gameObject(),
               kTitleTop, kTitleSize);
    // Not a screen of its own: its labels are the shop's.
    auto* counters = UiObject("Counters", go->transform())->AddComponent<HUDEnergyWidget>();
    counters->_screenRole = KorvUI::ScreenRole::Counters;
    AddEnergyCounters(go->transform(), counters, TextAlignmentOptions::Center);
    kit::AtTop(counters->energyLabel->gameObject(), kCountersTop, kCounterSize, -kCounterOffset);
    kit::AtTop(counters->energyBonusLabel->gameObject(), kCountersTop, kCounterSize, kCounterOffset);

    auto* rows = UiObject("Rows", go->transform());
    kit::AtTop(rows, kRowsTop, {kShopWidth, 8 * kRowHeight});
    for (int tier = 1; tier <= 8; ++tier) {
        const bool early = tier == 8;
        AddRow(early ? "RowEarlybird" : "Row" + std::to_string(tier), rows->transform(), go->transform(),
               early ? "earlybird" : "inapp" + std::to_string(tier), early ? -1 : tier,
               static_cast<float>(tier - 1) * kRowHeight);
    }
    popup->HideIfFreeOne.emplace_back(rows);

    // Shown in place of the rows while the server offers a free pack.
    auto* free = kit::Panel("FreePack", go->transform(), kit::kShopRowColour);
    kit::AtTop(free, kRowsTop, {kPopupWidth, kPopupWidth});
    ColumnText(
        kit::KeyLabel("Text", free->transform(), kit::kTextSize, "SHOP_FREE_PACK", TextAlignmentOptions::Top),
        2);
    // What the pack holds: tier 0, the tier with no product of its own, written as the rows' are.
    auto* amount = UiObject("FreePackEnergyLabel", go->transform())->AddComponent<DisplayInAppEnergie>();
    amount->palier = 0;
    amount->label =
        kit::Label("Energy", free->transform(), kit::kTitleSize, {}, TextAlignmentOptions::Center);
    ColumnText(amount->label.get(), 1);
    auto claim = kit::KeyButton("Claim", free->transform(), "SHOP_FREE_CLAIM");
    claim.button->onClick += Call(claim.go->AddComponent<freeBuy>(), &freeBuy::OnClick);
    kit::AtTop(free, kRowsTop, {kPopupWidth, kit::Stack(free) + kit::kPadding});
    free->SetActive(false);
    popup->freeOneGO = free;

    auto* offerWall = UiObject("FreeOffer", go->transform());
    offerWall->AddComponent<FreeOffer>();
    offerWall->SetActive(false);

    // The free-energy video, asked for at each opening of the shop, above the footer.
    kit::AtBottom(BuildVideoWidget(go->transform()), 2 * kit::kMargin + kFooterButtonSize.y + kVideoGap,
                  kVideoSize);

    auto restore = kit::KeyButton("Restore", go->transform(), "SHOP_RESTORE");
    restore.button->onClick += Call(restore.go->AddComponent<buyOnclick>(), &buyOnclick::Restore);
    kit::AtBottom(restore.go, kFooterButtonSize.y, kFooterButtonSize, -kFooterButtonOffset);
    kit::AtBottom(kit::KeyButton("Close", go->transform(), "CLOSE", Call(popup, &BanquePopup::Close)).go,
                  kFooterButtonSize.y, kFooterButtonSize, kFooterButtonOffset);

    shop->popupErrorContact = BuildAnswerPanel(go->transform(), shop);

    Transform* popups = ScreenCanvas("ShopPopupCanvas", kit::Layer::ShopPopups)->transform();
    BuildEnergyPurchased(popups);
    BuildEarlybird(popups, offerButton);

    GameObject::Create("BanqueCallback")->AddComponent<BanqueCallback>();
}

}  // namespace scenes
