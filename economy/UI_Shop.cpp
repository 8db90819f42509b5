/*
 * Ties side effects to the shop's visibility: Show has the bank play its notifications and counts
 * the visit, and Hide may ask for a cross promotion. Start has to create the timer first, since
 * Hide makes no offer without one. The answer panel works apart from this and has its own back-key
 * entry.
 */
#include "economy/UI_Shop.h"

#include "economy/Banque.h"
#include "economy/UI_MoreApps.h"
#include "engine/RichText.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/Energie.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_Shop> UI_Shop::Instance;

namespace {
// Looks at direct children and stops at the first with that name; a missing child or one without a
// RichText is ignored.
void WriteChild(KorvUI* panel, const char* child, const std::string& text) {
    for (engine::Transform* t : panel->transform()->children())
        if (t->gameObject()->name() == child) {
            if (auto* label = t->gameObject()->GetComponent<engine::RichText>()) label->text = text;
            return;
        }
}
}  // namespace

void UI_Shop::Start() {
    KorvUI::Start();
    timer = std::make_shared<Timer>(CrossPromoSeconds);
    timer->OnTimerFinishedEvent += engine::Delegate<void()>::Bind(this, &UI_Shop::OnTimerFinished);
    Instance = this;
}

void UI_Shop::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    // The timer's finish event is bound to this object, so it must not run on after it.
    if (timer) timer->StopTimer();
    KorvUI::OnDestroy();
}

void UI_Shop::OnTimerFinished() {
    // Hide asks for a percentage of 0, so a finished timer is wound back to allow the next offer.
    if (timer) timer->ElapsedTime = 0;
}

void UI_Shop::Show() {
    const bool wasShown = DisplayState() == DisplayStateAttribute::SHOWN;
    KorvUI::Show();
    if (Banque* bank = Banque::Instance.get()) bank->PlayNotifications();
    // Each showing counts once (the shop is asked to show twice when it opens).
    if (!wasShown || !_counted)
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::SHOP_TOTAL_VISITS,
                              MyPlayerPrefs::GetInt(KorvPlayerPrefs::SHOP_TOTAL_VISITS, 0) + 1);
    _counted = true;
}

void UI_Shop::Hide() {
    KorvUI::Hide();
    // Ends this visit, so the next Show counts again; a repeated Show while visible adds nothing.
    _counted = false;
    Energie* energy = Energie::GetInstance();
    if (energy && timer && energy->CurrentEnergyWithBonus() == 0 && timer->Percent() == 0) OpenCrossPromo();
}

void UI_Shop::OpenCrossPromo() {
    // Started before the request, so the wait runs even when the server has nothing to promote.
    if (timer) timer->StartTimer();
    if (UI_MoreApps* promo = UI_MoreApps::Instance.get()) promo->GetACrossPromo();
}

void UI_Shop::OpenReponse(const std::string& quest, const std::string& resp) {
    KorvUI* panel = popupErrorContact.get();
    if (!panel) return;  // no panel to close: the back key keeps its own entry
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &UI_Shop::CloseReponse));
    panel->Show();
    WriteChild(panel, "Text_question", quest);
    WriteChild(panel, "Text_reponse", resp);
}

void UI_Shop::CloseReponse() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_Shop::CloseReponse));
    if (KorvUI* panel = popupErrorContact.get()) panel->Hide();
}
