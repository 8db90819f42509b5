#pragma once
// The story scene's shop: the energy header with its shop button and the early-bird button,
// the shop popup (tier rows, the early-bird row, the free pack, restore, close, the answer
// panel), the energy-bought popup, the early-bird popup and the purchase listener.
namespace scenes {

void BuildShopScreens();

}  // namespace scenes
