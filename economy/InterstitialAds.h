#pragma once
// Base of an interstitial linker: the advertisement service's link to one ad network. The base
// shows nothing; a concrete linker overrides Init, SetConsent, LoadInterstitial and
// DisplayInterstitial and reports itself ready through SetAsInitialized.
#include "engine/Delegate.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"

class InterstitialAds : public KorvMono, public IInitializable {
public:
    bool IsInit() const override { return _isInit; }
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    void Init() override {}
    virtual void SetConsent(bool consent) { _consent = consent; }
    virtual void LoadInterstitial() {}
    virtual void DisplayInterstitial() {}

    bool Consent() const { return _consent; }
    void SetConsentValue(bool consent) { _consent = consent; }

protected:
    // Marks the linker ready and raises OnInitializedEvent with it.
    void SetAsInitialized();

    bool _isInit = false;
    bool _consent = true;

private:
    engine::Event<IInitializable*> _initializedEvent;
};
