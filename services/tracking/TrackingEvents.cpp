/*
 * Splits progress texts and works out the energy and story-position values that custom events
 * carry beside their own keys. DefaultParameters reads the energy component and the progression
 * and collects pairs without touching the raiser's map. AddDefaultParameters then appends those
 * pairs to the map. Both components may be absent, and their values are then left out.
 */
#include "services/tracking/TrackingEvents.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "player/Energie.h"
#include "story/Progression.h"

std::vector<std::string> TrackingEvents::SplitProgress(const std::string& eventName) {
    return engine::Split(eventName, ':');
}

TrackingEvents::Defaults TrackingEvents::DefaultParameters(const TrackingParameters& parameters,
                                                           bool trackCurrentEnergy, bool trackCurrentProgress,
                                                           const Tracker& tracker) {
    // The first key found already present stops the adding; what was found before stays. The
    // default keys differ from each other, so only the raiser's keys can clash.
    Defaults defaults;
    const char* clash = nullptr;
    // Once a clash is noted, later calls do nothing. A map holding "energyBonus" but not
    // "energyDaily" gets "energyDaily" alone: the second add clashes and the progress block is
    // skipped. At most 2 + 1 + 4 = 7 pairs are collected, the size of `entries`, so a new default
    // key needs a larger array.
    auto add = [&](const char* key, int32_t value) {
        if (clash) return;
        if (parameters.Contains(key))
            clash = key;
        else
            defaults.entries[defaults.count++] = {key, value};
    };
    Energie* energy = Energie::GetInstance();
    if (energy && !parameters.Contains("energyDaily") && trackCurrentEnergy) {
        add("energyDaily", energy->CurrentEnergy());
        add("energyBonus", energy->CurrentEnergyBonus());
    }
    if (trackCurrentProgress && !clash) {
        Progression* progression = Progression::Instance();
        // The default position must have chapter id 0: that keeps a null progression from being
        // used in the block below.
        const ::ProgressionValues position =
            progression ? progression->ProgressionValues() : ::ProgressionValues{};
        if (position.chapterAbsoluteId != 0) {
            if (!parameters.Contains("story")) add("story", Progression::GetCurrentStory());
            if (!parameters.Contains("progressChapter") && !parameters.Contains("chapter")) {
                add("progressSeason", progression->CurrentSeasonId());
                add("progressChapter", position.chapterAbsoluteId);
                add("progressScene", position.sceneId);
                add("progressPhrase", position.phraseId);
            }
        }
    }
    if (!clash || !ConsoleLog::EnableErrorLogs()) return defaults;
    const std::string reporter = ConsoleLog::TypeName(tracker);
    engine::Debug::LogError(ConsoleLog::LogFormat(
        reporter,
        "Error while trying to put default parameters on qrx tracking event : An item with the same key has "
        "already been added. Key: " +
            std::string(clash),
        reporter + ".TrackCustomEvent > TrackingEvents.AddDefaultParameters"));
    return defaults;
}

void TrackingEvents::AddDefaultParameters(TrackingParameters& parameters, bool trackCurrentEnergy,
                                          bool trackCurrentProgress, const Tracker& tracker) {
    // The pairs are worked out in full before the first Add, so keys added here can't count as
    // clashes.
    for (const auto& [key, value] :
         DefaultParameters(parameters, trackCurrentEnergy, trackCurrentProgress, tracker))
        parameters.Add(key, value);
}
