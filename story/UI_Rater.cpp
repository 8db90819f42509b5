/*
 * Remembers through one stored preference which version the player went to rate. Start loads it,
 * UserHasAlreadyRated compares the loaded copy with the running version, and OpenOSRater writes
 * the new value.
 */
#include "story/UI_Rater.h"

#include "engine/Device.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "services/tracking/TrackingService.h"

engine::Ref<UI_Rater> UI_Rater::_instance;

namespace {
constexpr const char* kNeverStarted = "-1";
constexpr const char* kStarted = "0";
constexpr float kStoreRatingStars = 5;
}  // namespace

void UI_Rater::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_Rater::Start() {
    KorvUI::Start();
    // Read before the write below, so on the very first start the copy stays "-1" while the store
    // already holds "0".
    _lastRate = MyPlayerPrefs::GetString(KorvPlayerPrefs::SHOP_RATER, kNeverStarted);
    if (_lastRate == kNeverStarted)
        MyPlayerPrefs::SetString(KorvPlayerPrefs::SHOP_RATER, std::string(kStarted));
}

bool UI_Rater::UserHasAlreadyRated() const {
    auto settings = ConfigSettings::Settings();
    // An update changes the version, so an earlier rating no longer counts.
    return settings && _lastRate == settings->bundleVersion;
}

void UI_Rater::OpenOSRater() {
    // Comes first, so the prompt closes even without settings.
    Hide();
    auto settings = ConfigSettings::Settings();
    if (!settings) return;
    MyPlayerPrefs::SetString(KorvPlayerPrefs::SHOP_RATER, settings->bundleVersion);
    TrackingService::Instance()->TrackRated(kStoreRatingStars);
    const std::string& prefix = _raterUrlAndroid.empty() ? settings->storePageUrl : _raterUrlAndroid;
    engine::Device::OpenURL(prefix + settings->bundleID);
}
