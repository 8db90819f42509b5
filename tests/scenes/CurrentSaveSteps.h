#pragma once
// What changes the current save, each step with the id current after it: a first save, a
// switch, a merge and the deletion of the save in use. For what the game shows of that save.
#include <functional>
#include <vector>

#include "player/SavesManager.h"

struct CurrentSaveStep {
    const char* step;
    std::function<void()> act;
    const char* current;
};

inline std::vector<CurrentSaveStep> CurrentSaveSteps() {
    auto saves = SavesManager::Instance();
    return {
        {"first save", [saves] { saves->SetId("first-save"); }, "first-save"},
        {"switch",
         [saves] {
             saves->GetProfile("other-save");
             saves->SetCurrentActiveProfile("other-save");
         },
         "other-save"},
        {"merge", [saves] { saves->DoFusion("kept-save"); }, "kept-save"},
        {"deletion", [saves] { saves->GetCurrentActiveProfile()->DestroyLocally(); }, "first-save"},
    };
}
