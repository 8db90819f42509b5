#pragma once
// The publisher analytics tracker. Until the publisher's native services library is wired in,
// the outcome of its first sign-in is the editor setting _signInOutcome; whatever it is,
// readiness is reported exactly once: at a start-up error (no settings, no application id), or
// when the first sign-in ends, by success, failure or the 15-second time-out.
#include <memory>
#include <string>

#include "services/tracking/Tracker.h"
#include "services/tracking/VarnServicesQRXAsset.h"

class VarnServicesQRXTracker : public Tracker {
public:
    enum class SignInOutcome { Success = 0, Failure = 1, NoAnswer = 2 };

    static constexpr float SignInTimeoutSeconds = 15.0f;

    std::shared_ptr<VarnServicesQRXAsset> _settings;
    SignInOutcome _signInOutcome = SignInOutcome::Success;
    bool _initEnded = false;
    bool _isLoggedIn = false;

    VarnServicesQRXTracker() { _trackerType = ::TrackerType::VARNOK_QRX; }

    void Init() override;

    std::string GetGameSku() const;
    std::string GetGameVersion() const;
    std::string GetSubVersion() const;

private:
    engine::Routine LoginToQRX();
    void OnLoginResult(bool success);

    bool _signingIn = false;
};
