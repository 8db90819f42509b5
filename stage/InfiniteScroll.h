#pragma once
// Scrolls a sprite endlessly sideways: copies of it are laid one tile width apart on the side
// the scrolling brings into view until they cover ScreenWidth, the component's object moves at
// `speed`, and the tile that has left the camera's view goes to the far end of the row.
// No scene or game code places it: it has no caller in the game.
#include <list>

#include "engine/GameObject.h"
#include "framework/KorvMono.h"

class InfiniteScroll : public KorvMono {
public:
    engine::Ref<engine::GameObject> InfiniteGO;
    float speed = 10;
    bool Right2Left = true;
    float dir = -1;
    float ScreenWidth = 21;
    float width = 0;
    std::list<engine::Ref<engine::Transform>> backgroundPart;  // the next to recycle first

    void Start() override;
    void Update() override;
};
