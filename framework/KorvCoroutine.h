#pragma once
// The shared routine host of plain objects and static code. It belongs to the scene that was
// active when it was found or made, and ends with it, every routine on it included.
#include "framework/KorvMono.h"

class KorvCoroutine : public KorvMono {
public:
    static engine::Ref<KorvCoroutine> _instance;

    static KorvCoroutine* Instance();
    // Runs the routine on the shared host; an empty handle when no host can be had.
    static engine::Coroutine Start(engine::Routine routine);

    void Awake() override;
};
