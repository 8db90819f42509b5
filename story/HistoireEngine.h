#pragma once
// The story engine of the scene "Main". Least form for now: the doors other code walks
// through (a jump reply to apply, a reload of the current story) and the busy flag; stepping
// through the story comes later.
#include <vector>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class HistoireEngine : public KorvMono {
public:
    static engine::Ref<HistoireEngine> Instance;

    // The only guard against overlapping story steps.
    bool nextInProgress = false;

    // Applies a jump reply ("chapter_set") and shows its screen.
    void SetANewPhrase(engine::Json reply);
    // Fetches and shows the position of the now current story.
    void Reload();

    // What was asked so far.
    std::vector<engine::Json> _newPhrases;
    int _reloadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
