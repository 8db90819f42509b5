/*
 * Keeps one result callback from the start of a video to its answer, and passes initialization and
 * availability on to subscribers.
 */
#include "economy/RewardingVideoAds.h"

#include <utility>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"

void RewardingVideoAds::PlayRewardingVideo(ResultCallback resultCallback) {
    // Must come before the new callback is stored, or the false would go to the newcomer.
    TriggerOnVideoWatchedCallbackEvent(false);
    _onVideoWatchedCallback = std::move(resultCallback);
}

void RewardingVideoAds::SetAsInitialized() {
    // Set before the event fires, so a listener that reads IsInit() sees true.
    _isInit = true;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                 "Rewarding Video ads Initialized", gameObject()->name()));
    _initializedEvent.Invoke(this);
}

void RewardingVideoAds::TriggerOnVideoWatchedCallbackEvent(bool result) {
    if (!_onVideoWatchedCallback) return;
    // Cleared before the call: the callback may start the next video.
    ResultCallback callback = std::move(_onVideoWatchedCallback);
    _onVideoWatchedCallback = nullptr;
    callback(result);
}

void RewardingVideoAds::TriggerOnVideoReady(bool isReady) {
    _onVideoReadyCallback.Invoke(isReady);
}
