#pragma once
// The kit's drawing layers: every canvas order the game's scenes draw at, back to front, with
// the scenes each is drawn in. A builder takes a screen's order from here and nowhere else, so
// what covers what (the side menu over its own toggle, the ticket view's bar over the energy
// header) reads from this one table. Canvases of one order draw in the order they were built;
// two layers of one scene share an order only where kSharedLayers says why that is safe.
#include <array>
#include <cstddef>
#include <limits>

namespace scenes::kit {

enum class Layer {
    Home,
    Vignette,
    StoryMenu,
    Dialogue,
    DebugBar,
    Hud,
    LanguageList,
    Chapters,
    Loader,
    Album,
    EnergyHeader,
    DebugWindow,
    SideMenu,
    UnlockedSideStory,
    Settings,
    News,
    Profiles,
    Overlays,
    Ads,
    Support,
    EnergyHeaderCanvas,
    Shop,
    ShopPopups,
    Cards,
    Consent,
    LogoZoom,
    Zoom,
    LoadingPanel,
    Popups,
    AdNetwork,
};

// The scenes a layer is drawn in.
inline constexpr unsigned kInHome = 1;
inline constexpr unsigned kInStory = 2;
inline constexpr unsigned kInBoth = kInHome | kInStory;

struct LayerEntry {
    Layer layer;
    int order;        // the canvas's sorting order: a higher one draws on top
    unsigned scenes;  // kInHome, kInStory or both
};

inline constexpr std::array kLayers{
    // The home screen, beneath everything else of its scene.
    LayerEntry{Layer::Home, 0, kInHome},
    // The screen vignette's tint: over the stage, under the dialogue box.
    LayerEntry{Layer::Vignette, 5, kInStory},
    // The side menu's toggle: beneath the box (beside it, not over it), so a plain tap is the
    // box's and the box's answers are numbered first.
    LayerEntry{Layer::StoryMenu, 5, kInStory},
    // The dialogue box.
    LayerEntry{Layer::Dialogue, 10, kInStory},
    // The debug tools' bar: over the dialogue box, under the HUD.
    LayerEntry{Layer::DebugBar, 12, kInStory},
    // The story's HUD and its sound button.
    LayerEntry{Layer::Hud, 20, kInStory},
    // The home's language list, drawn apart over the home screen it opens from.
    LayerEntry{Layer::LanguageList, 30, kInHome},
    // The chapter screen: over the HUD.
    LayerEntry{Layer::Chapters, 30, kInStory},
    // The small loading ring: over the HUD, under the side menu.
    LayerEntry{Layer::Loader, 30, kInStory},
    // The album: over the chapter screen.
    LayerEntry{Layer::Album, 32, kInStory},
    // The energy header and its early-bird button as drawn: over the full-screen screens that
    // leave its band free (the chapters, the album), under every screen that dims the game.
    LayerEntry{Layer::EnergyHeader, 33, kInStory},
    // The debug tools' main window: its dim over the HUD and the energy header too.
    LayerEntry{Layer::DebugWindow, 34, kInStory},
    // The side menu: over the chapter screen, the album and its own toggle.
    LayerEntry{Layer::SideMenu, 35, kInStory},
    // The unlocked side story popup: over the chapter screen.
    LayerEntry{Layer::UnlockedSideStory, 35, kInStory},
    // The settings (with the story's language popup and profile page): over the side menu,
    // under the story's curtain.
    LayerEntry{Layer::Settings, 37, kInBoth},
    // The news: over the settings.
    LayerEntry{Layer::News, 38, kInStory},
    // The home's profile screens: over the home screen, under the consent popup.
    LayerEntry{Layer::Profiles, 40, kInHome},
    // The story's overlays: the secret-scene selector, the transitions and the curtain between scenes.
    LayerEntry{Layer::Overlays, 40, kInStory},
    // The card game and the promoted games: over the overlays, under the zoomed picture.
    LayerEntry{Layer::Ads, 42, kInStory},
    // Help and support and the ticket view: over the story's screens (the ticket view's bar over
    // the energy header), under the global popups (a connection error shows over it).
    LayerEntry{Layer::Support, 42, kInStory},
    // The energy header's canvas, which draws at EnergyHeader: the screen walker lists it after
    // the story's screens, so its buttons take the next free numbers and leave theirs as they are.
    LayerEntry{Layer::EnergyHeaderCanvas, 46, kInStory},
    // The shop: over the energy header.
    LayerEntry{Layer::Shop, 47, kInStory},
    // The shop's popups: over the shop.
    LayerEntry{Layer::ShopPopups, 48, kInStory},
    // The story's cards (new chapter, gained image, rating prompt, end of story): their dim over
    // the energy header, the shop and its popups; under the loading panel and the global popups.
    LayerEntry{Layer::Cards, 49, kInStory},
    // The consent popup: over the home and profile screens, under the global popups.
    LayerEntry{Layer::Consent, 50, kInHome},
    // The home logo's zoomed picture.
    LayerEntry{Layer::LogoZoom, 50, kInHome},
    // The story's zoomed picture: over the cards it is opened from.
    LayerEntry{Layer::Zoom, 51, kInStory},
    // The story's loading panel: over every story screen, under the global popups.
    LayerEntry{Layer::LoadingPanel, 60, kInStory},
    // The shared popups (alert, confirm, choice) and their dim: over every screen of the scene.
    LayerEntry{Layer::Popups, 100, kInBoth},
    // The ad network's own player, over the whole game. platform/ads draws it and lies below the
    // kit: platform::AdMediation::ScreenSortingOrder equals this (scenes/AdScreens.cpp asserts it).
    LayerEntry{Layer::AdNetwork, 1000, kInBoth},
};

// The canvas order of a layer.
constexpr int Order(Layer layer) {
    return kLayers[static_cast<std::size_t>(layer)].order;
}

// Lower than every layer: the order of an object on no canvas.
inline constexpr int kBelowEveryLayer = std::numeric_limits<int>::min();

// Two layers of one scene at one order, where each draws over the other as it was built.
struct SharedLayer {
    Layer first;
    Layer second;
};

inline constexpr std::array kSharedLayers{
    // The vignette takes no taps and only tints the stage; the toggle, built later, is drawn over
    // the tint.
    SharedLayer{Layer::Vignette, Layer::StoryMenu},
    // The ring takes no taps; built later, it is drawn over the chapter screen while a request is
    // on its way.
    SharedLayer{Layer::Chapters, Layer::Loader},
    // Up together only when a side story unlocks while the menu is open: the menu, built later,
    // then stays over the popup's dim.
    SharedLayer{Layer::UnlockedSideStory, Layer::SideMenu},
    // Each opens from a side menu entry that closes the menu, and each dims the game beneath, so
    // the other is not opened while one is up.
    SharedLayer{Layer::Ads, Layer::Support},
    // The consent popup dims the home screen with its logo, so the zoom is not opened under it.
    SharedLayer{Layer::Consent, Layer::LogoZoom},
};

namespace detail {
constexpr bool InDrawingOrder() {
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i].layer != static_cast<Layer>(i)) return false;
        if (i > 0 && kLayers[i - 1].order > kLayers[i].order) return false;
    }
    return true;
}
constexpr bool SharedAtOneOrder() {
    for (const SharedLayer& s : kSharedLayers)
        if (Order(s.first) != Order(s.second) || (kLayers[static_cast<std::size_t>(s.first)].scenes &
                                                  kLayers[static_cast<std::size_t>(s.second)].scenes) == 0)
            return false;
    return true;
}
}  // namespace detail
static_assert(detail::InDrawingOrder(), "kLayers lists every Layer, in its enum's order, back to front");
static_assert(detail::SharedAtOneOrder(), "a shared pair is two layers of one scene at one order");

}  // namespace scenes::kit
