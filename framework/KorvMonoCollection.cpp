/*
 * Gathers child components on wake and passes each manual hook on to them in turn.
 */
#include "framework/KorvMonoCollection.h"

void KorvMonoCollection::Awake() {
    KorvMono::Awake();
    if (!_monoList.empty()) return;
    // Including itself would make each hook call itself without end.
    for (KorvMono* mono : GetComponentsInChildren<KorvMono>(false))
        if (mono != this) _monoList.emplace_back(mono);
}

// A member whose link is broken (destroyed) is skipped.
void KorvMonoCollection::ManualStart() {
    // The loop runs over a copy, so a hook may change _monoList.
    for (auto& mono : std::vector(_monoList))
        if (mono) mono->ManualStart();
}

void KorvMonoCollection::ManualStop() {
    for (auto& mono : std::vector(_monoList))
        if (mono) mono->ManualStop();
}

void KorvMonoCollection::ManualUpdate() {
    for (auto& mono : std::vector(_monoList))
        if (mono) mono->ManualUpdate();
}
