#pragma once
// The colour mood of the stage. Least form: it keeps the last mood expression asked for; the
// material work comes with the stage.
#include <string>

#include "framework/KorvMono.h"

class LooksController : public KorvMono {
public:
    static engine::Ref<LooksController> _instance;
    // Made on first use on a new object named after the class.
    static LooksController* Instance();

    // An empty expression changes nothing.
    void Load(std::string expression);

    std::string _expression;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
