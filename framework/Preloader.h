#pragma once
// Loads a scene in the background and fades a texture in over the screen as the load advances.
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GUI.h"
#include "engine/Sprite.h"

// No scene of this game holds it: the home screen and the transition panel load the scenes.
class Preloader : public engine::Behaviour, public engine::IOnGUI {
public:
    std::string lvlName;
    float progress = 0;
    std::shared_ptr<engine::Sprite> fadeTexture;
    int fadeDir = 1;
    int depth = -1000;

    void Start() override;
    void OnGUI() override;

private:
    engine::Routine Load();
};
