#pragma once
// The backgrounds on stage, brought in line with each screen by a keyed difference: the key is
// the asset name, "?" and the slot ("harbour?1"), so a background keeps its object and images
// while it stays in its slot; one that moves to another slot is a new object, and one the
// screen no longer names is destroyed at once (no fade).
#include <string>
#include <utility>
#include <vector>

#include "framework/KorvMono.h"
#include "stage/BackgroundInstance.h"
#include "stage/CharactersController.h"
#include "stage/SceneryParameters.h"

class BackgroundsController : public KorvMono {
public:
    // Key -> background, in insertion order.
    using BackgroundMap = std::vector<std::pair<std::string, engine::Ref<BackgroundInstance>>>;

    static engine::Ref<BackgroundsController> _instance;
    // Made on first use on a new object "BackgroundsController".
    static BackgroundsController* Instance();
    // Another controller on a new object; the singleton only when there is none.
    static BackgroundsController* CreateInstance();

    // Set by the story engine before each load: backgrounds blur and zoom by what stands there.
    // While it is unset the twins are left alone.
    engine::Ref<CharactersController> charactersController;

    void LoadBackgrounds(std::vector<SceneryParameters> parameters);
    BackgroundInstance* GetInstance(const std::string& nameChar) const;
    std::vector<BackgroundInstance*> ListCharactersInstances() const;
    // Lower case of the asset name, "?" and the slot number.
    static std::string GetKey(const SceneryParameters& slot);

    BackgroundMap _dict;
    BackgroundMap _dictTempExisting;
    BackgroundMap _dictTempCreated;
    std::vector<SceneryParameters> _parameters;  // the last screen's slots, for the terminal
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
