#pragma once
// Forwards the manual hooks to a list of components, in list order. An empty editor list is
// filled on wake with every KorvMono of the object and its active children (itself left out).
#include <vector>

#include "framework/KorvMono.h"

class KorvMonoCollection : public KorvMono {
public:
    std::vector<engine::Ref<KorvMono>> _monoList;

    void Awake() override;
    void ManualStart() override;
    void ManualStop() override;
    void ManualUpdate() override;
};
