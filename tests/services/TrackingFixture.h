#pragma once
// Fixture for the analytics trackers: the four SDK stand-ins start and end empty, the
// player's consent and the launch count are set as a test says.
#include <optional>

#include "GameTest.h"
#include "engine/Engine.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/social/SocialLoginSdk.h"

namespace testsupport {

class TrackingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetSdks();
    }
    void TearDown() override {
        ResetSdks();  // joins a dependency check still running before the engine goes
        GameTest::TearDown();
    }
    static void ResetSdks() {
        platform::AnalyticsSdk::ResetForTests();
        platform::AttributionSdk::ResetForTests();
        platform::EngineAnalytics::ResetForTests();
        platform::SocialLoginSdk::ResetForTests();
    }
    // The stored tracking answer (none: never answered) and this run's launch number, read
    // by the consent service made next.
    static void Player(std::optional<bool> trackingConsent, int launch) {
        if (trackingConsent)
            MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, *trackingConsent ? 1 : 0);
        else
            MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::GDPR_TRACKING);
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, launch);
    }
    // The player answers again, as from the settings: stored and announced.
    static void Answer(bool trackingConsent) {
        GDPRService::Instance()->TrackingConsent = trackingConsent;
        GDPRService::Instance()->ValidateSettings();
    }
};

}  // namespace testsupport
