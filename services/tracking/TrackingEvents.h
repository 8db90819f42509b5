#pragma once
// The names of the custom analytics events, and the default parameters that the trackers
// handling custom events add to them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/tracking/Tracker.h"

class TrackingEvents {
public:
    static constexpr const char* GAME_START = "game.start";
    static constexpr const char* CONSENT_POPUP_DISPLAY = "game.consentpopup_display";
    static constexpr const char* CONSENT_POPUP_RESULT = "game.consentpopup";
    static constexpr const char* CUSTOMER_SERVICE = "game.cs";
    static constexpr const char* CROSS_PROMOTION = "game.cp";
    static constexpr const char* PLAYER_START = "player.start";
    static constexpr const char* PLAYER_INFO = "player.info";
    static constexpr const char* PLAYER_IAP = "player.iap";
    static constexpr const char* PLAYER_AUTHENTICATION = "player.authentication";
    static constexpr const char* MOBILE_START = "mobile.start";
    static constexpr const char* MOBILE_STOP = "mobile.stop";
    static constexpr const char* AD_START = "ad.start";
    static constexpr const char* AD_FINISHED = "ad.finished";
    static constexpr const char* POPUP_ENERGY_DISPLAY = "popup.energy_display";
    static constexpr const char* FAQ_PAGE_OPEN = "faq";
    static constexpr const char* CHAPTER_REPLAY = "chapter.replay";
    static constexpr const char* STORY_CHOICE = "story.choice";
    static constexpr const char* STORY_STEP = "story.step";
    static constexpr const char* SECRETSCENE_OPEN = "secretScene.opening";
    static constexpr const char* SECRETSCENE_PURCHASE = "secretScene.purchase";
    static constexpr const char* SIDESTORY_START = "sidelark.start";
    static constexpr const char* SIDESTORY_STOP = "sidelark.stop";

    // A progress text split at every ":" ("a:b:c" gives a, b, c); trackers need two parts.
    static std::vector<std::string> SplitProgress(const std::string& eventName);

    // The default parameters a custom event gets after the raiser's keys: "energyDaily" and
    // "energyBonus" when asked and the energy component exists and the map has no
    // "energyDaily"; when asked and a chapter is known, "story" unless present, and the four
    // position keys unless "progressChapter" or "chapter" is present. A key already present
    // where one is added stops the adding there, with an error line naming the reporting
    // tracker; the keys found before it stay.
    struct Defaults {
        std::array<std::pair<const char*, int32_t>, 7> entries{};
        size_t count = 0;
        auto begin() const { return entries.begin(); }
        auto end() const { return entries.begin() + static_cast<std::ptrdiff_t>(count); }
    };
    // Read without copying the raiser's map, for trackers that convert it anyway.
    static Defaults DefaultParameters(const TrackingParameters& parameters, bool trackCurrentEnergy,
                                      bool trackCurrentProgress, const Tracker& reporter);
    static void AddDefaultParameters(TrackingParameters& parameters, bool trackCurrentEnergy,
                                     bool trackCurrentProgress, const Tracker& reporter);
};
