/*
 * Listens for the completed-purchase broadcast from Start until OnDestroy and sorts each product
 * by its full id. Exact ids, built from the configured root, choose the bookkeeping: an energy
 * refresh or the early-bird mark in the save. A separate substring test then opens the popup, so
 * an early-bird purchase goes through both steps.
 */
#include "economy/BanqueCallback.h"

#include "economy/Banque.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_EnergyPurchased.h"
#include "engine/Messenger.h"
#include "framework/Config.h"
#include "framework/KorvPlayerPrefs.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "server/GetTimeStamp.h"

namespace {
using Handler = engine::Delegate<void(std::string, int32_t)>;
}

void BanqueCallback::Start() {
    KorvMono::Start();
    engine::Messenger::AddListener<std::string, int32_t>(Banque::PURCHASE_COMPLETE,
                                                         Handler::Bind(this, &BanqueCallback::callback));
}

void BanqueCallback::OnDestroy() {
    engine::Messenger::RemoveListener<std::string, int32_t>(Banque::PURCHASE_COMPLETE,
                                                            Handler::Bind(this, &BanqueCallback::callback));
    KorvMono::OnDestroy();
}

void BanqueCallback::callback(const std::string& sku, int32_t story) {
    const std::string root = Config::inAppRoot();
    if (sku == root + "timeconsuming") {
        RefreshEnergyCount(sku, story);
    } else if (sku == root + "earlybird") {
        SavesManager::SetSaveInt(SavesManager::Instance()->GetSaveId(), KorvPlayerPrefs::EARLYBIRD_ALREADY,
                                 1);
        // The save is marked even when no offer object exists; a live one is also flagged and
        // hidden.
        if (UI_Earlybird* offer = UI_Earlybird::Instance.get()) {
            offer->alreadyBought = true;
            offer->Hide();
        }
    }
    // The root followed by "inapp2", for instance, matches neither exact id above and only opens
    // the popup.
    if (sku.find("inapp") != std::string::npos || sku.find("earlybird") != std::string::npos)
        if (UI_EnergyPurchased* popup = UI_EnergyPurchased::Instance.get()) popup->Display(sku, story);
}

void BanqueCallback::RefreshEnergyCount(const std::string& sku, int32_t story) {
    if (Energie* energy = Energie::GetInstance()) energy->LocalUpdateEnergyDisplayed(sku, story);
    // Puts the elapsed time one past the check interval, so the poll counts as due at once.
    if (GetTimeStamp* poll = GetTimeStamp::GetInstance())
        poll->elapseTime = poll->secondesBetweenCheckServer + 1;
}
