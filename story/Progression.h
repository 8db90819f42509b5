#pragma once
// The player's story graph and current position, kept for the whole run. Least form for now:
// the current story and position; the graph built from the progress document comes later.
#include <cstdint>

#include "framework/KorvMono.h"

// A story position: absolute chapter id (0 when unknown), scene, phrase, and the phrase of a
// choice screen's second answer row (0 otherwise).
struct ProgressionValues {
    int32_t chapterAbsoluteId = 0;
    int32_t sceneId = 0;
    int32_t phraseId = 0;
    int32_t phrase2Id = 0;
    friend bool operator==(const ProgressionValues&, const ProgressionValues&) = default;
};

class Progression : public KorvMono {
public:
    static constexpr const char* ObjectName = "Progression";
    static engine::Ref<Progression> _instance;
    // 0 for the main story, N for side or event story N; survives scene loads, never stored.
    static int32_t _currentStory;

    // Made on first use on an object kept across scene loads.
    static Progression* Instance();

    static int32_t GetCurrentStory() { return _currentStory; }
    static void SetCurrentStory(int32_t story, bool reload);

    // A copy of the current position.
    ::ProgressionValues ProgressionValues() const { return _progressionValues; }
    void SetCurrentProgressionValues(::ProgressionValues values) { _progressionValues = values; }

    void Awake() override;

private:
    ::ProgressionValues _progressionValues;
};
