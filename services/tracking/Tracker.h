#pragma once
// Base of the analytics trackers, one per back end. Init starts the back end; readiness is
// reported once, through SetAsInitialized, whether the back end started or failed. Every Track
// operation does nothing here; each tracker overrides those it sends.
#include <string>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"
#include "services/tracking/EnergySpentType.h"
#include "services/tracking/TrackerType.h"

// Event parameters: text keys to values, in the order the caller added them.
using TrackingParameters = engine::Json;

class Tracker : public KorvMono, public IInitializable {
public:
    bool _isInit = false;
    bool _consent = true;

    ::TrackerType GetTrackerType() const { return _trackerType; }
    bool Consent() const { return _consent; }

    bool IsInit() const override { return _isInit; }
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    void Init() override = 0;

    virtual void SetConsent(bool consent) { _consent = consent; }
    // The base records nothing; each vendor's tracker overrides what it reports.
    virtual void TrackCustomEvent(const std::string& /*eventName*/,
                                  const TrackingParameters& /*eventParameters*/, bool /*trackCurrentEnergy*/,
                                  bool /*trackCurrentProgress*/) {}
    virtual void TrackConsentPopupDisplay(bool /*fromSettingsMenu*/) {}
    virtual void TrackProgress(int /*story*/, int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/,
                               EnergySpentType /*energy*/) {}
    virtual void TrackProgress(int /*levelID*/) {}
    virtual void TrackProgressChoice(int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/,
                                     int /*choice*/) {}
    virtual void TrackSecretSceneOpen(int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/) {}
    virtual void TrackTutorialCompleted() {}
    virtual void TrackPurchase(const std::string& /*productId*/, double /*amount*/,
                               const std::string& /*currency*/, const std::string& /*transactionId*/,
                               const std::string& /*description*/) {}
    virtual void TrackRated(float /*stars*/) {}

    // Marks the tracker ready and raises OnInitializedEvent; later calls do nothing.
    void SetAsInitialized();

protected:
    ::TrackerType _trackerType = ::TrackerType::NOT_DEFINED;

private:
    engine::Event<IInitializable*> _initializedEvent;
};
