/*
 * Start lays out the row of tiles and Update moves it and recycles at most one tile a frame. The
 * list order is also the order in space, front tile first to leave the view, and both the test and
 * the new position in Update depend on that.
 */
#include "stage/InfiniteScroll.h"

#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

void InfiniteScroll::Start() {
    KorvMono::Start();
    dir = Right2Left ? -1.0f : 1.0f;
    engine::GameObject* tile = InfiniteGO.get();
    if (!tile) return;
    auto* renderer = tile->GetComponent<engine::SpriteRenderer>();
    // A width of 0 makes Start keep the single tile and Update skip recycling, though the object
    // still moves.
    width = renderer ? renderer->bounds().size.x : 0;
    backgroundPart.clear();
    backgroundPart.emplace_back(tile->transform());
    // Without a width no number of copies covers the screen.
    if (!(width > 0)) return;
    const engine::Vector3 origin = tile->transform()->position();
    float covered = width;
    int k = 1;
    // At least one copy is made, even when the tile alone covers the screen. With width 10 and
    // ScreenWidth 21, covered goes 10, 20, 30, so two copies join the original.
    do {
        engine::GameObject* copy = engine::GameObject::Instantiate(*tile, transform());
        copy->transform()->localEulerAngles = engine::Vector3::zero();
        // -dir puts the copies opposite to the motion: moving left (dir -1) places them at +width,
        // +2 * width and so on.
        copy->transform()->set_position(
            {origin.x + static_cast<float>(k) * width * -dir, origin.y, origin.z});
        backgroundPart.emplace_back(copy->transform());
        covered += width;
        ++k;
    } while (covered < ScreenWidth);
}

void InfiniteScroll::Update() {
    engine::Transform* t = transform();
    t->localPosition.x += speed * dir * engine::Time::deltaTime;
    while (!backgroundPart.empty() && !backgroundPart.front()) backgroundPart.pop_front();
    if (backgroundPart.empty() || !(width > 0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform* first = backgroundPart.front().get();
    engine::Transform* last = backgroundPart.back().get();
    const engine::Vector3 at = first->position();
    const float cameraX = camera->transform()->position().x;
    float to = 0;
    if (Right2Left) {
        if (!(cameraX > at.x + width)) return;
        // Measured from where the last tile is now, so the spacing stays one width however far the
        // row has moved.
        to = last->position().x + width;
    } else {
        if (!(at.x > cameraX + ScreenWidth)) return;
        to = last->position().x - width;
    }
    first->set_position({to, at.y, at.z});
    backgroundPart.push_back(backgroundPart.front());
    backgroundPart.pop_front();
}
