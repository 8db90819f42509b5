/*
 * Shows the popup through a named routine that both Display overloads stop and start anew, so two
 * runs never overlap. The product and story are left in fields, which the routine reads after its
 * wait and not when it starts.
 */
#include "economy/UI_EnergyPurchased.h"

#include "engine/Routine.h"
#include "player/Energie.h"
#include "server/GetTimeStamp.h"

engine::Ref<UI_EnergyPurchased> UI_EnergyPurchased::Instance;

namespace {
constexpr const char* RoutineName = "DisplayRoutine";
}

void UI_EnergyPurchased::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_EnergyPurchased::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_EnergyPurchased::Display() {
    // A product left by an earlier purchase would otherwise be added to the display again.
    sku.reset();
    StopCoroutine(RoutineName);
    StartCoroutine(RoutineName, DisplayRoutine());
}

void UI_EnergyPurchased::Display(std::string productId, int32_t storyIndex) {
    sku = std::move(productId);
    story = storyIndex;
    StopCoroutine(RoutineName);
    StartCoroutine(RoutineName, DisplayRoutine());
}

engine::Routine UI_EnergyPurchased::DisplayRoutine() {
    if (DisplayState() == DisplayStateAttribute::SHOWN) co_return;
    Show();
    co_await engine::WaitForSeconds{timeBeforeUpdate};
    if (sku && !sku->empty())
        if (Energie* energy = Energie::GetInstance()) energy->LocalUpdateEnergyDisplayed(*sku, story);
    // Puts the elapsed time past the polling interval: an interval of 30 gives 31.
    if (GetTimeStamp* poll = GetTimeStamp::GetInstance())
        poll->elapseTime = poll->secondesBetweenCheckServer + 1;
}
