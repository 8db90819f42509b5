/*
 * Joins the product root from Config with the button's short key to form the id Banque buys.
 */
#include "economy/buyOnclick.h"

#include "economy/Banque.h"
#include "engine/Log.h"
#include "framework/Config.h"

void buyOnclick::OnClick() {
    Banque::PurchaseStatic(Config::inAppRoot() + productId, 0);
}

void buyOnclick::Restore() {
    engine::Debug::Log("Restore");
    Banque::RestoreStatic();
}
