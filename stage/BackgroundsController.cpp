#include "stage/BackgroundsController.h"

#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "stage/StageCalls.h"
engine::Ref<BackgroundsController> BackgroundsController::_instance;

BackgroundsController* BackgroundsController::Instance() {
    if (!_instance)
        engine::GameObject::Create("BackgroundsController")->AddComponent<BackgroundsController>();
    return _instance.get();
}

void BackgroundsController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void BackgroundsController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

namespace {
// A copy of the template under `parent`, its renderers at `order`; none when it is missing
// (the stage's missing-background path logs nothing).
engine::GameObject* Copy(const std::string& path, engine::Transform* parent, int order) {
    if (!engine::Prefab::Exists(path)) return nullptr;
    engine::GameObject* copy = engine::Prefab::Instantiate(path, parent);
    if (!copy) return nullptr;
    for (auto* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sortingOrder = order;
    return copy;
}

bool CharactersStand(const CharactersController* characters) {
    return characters && characters->HasCharactersOnScreen();
}
}  // namespace

void BackgroundsController::LoadBackgrounds(std::vector<SceneryParameters> slots) {
    StageCalls::Note("Backgrounds");
    _parameters = std::move(slots);
    ++_loadCount;

    std::map<int32_t, Shown> kept;
    for (const SceneryParameters& slot : _parameters) {
        if (slot.id == 0 || slot.name.empty() || slot.name == SceneryParameters::Empty.name) continue;
        auto it = _shown.find(slot.id);
        if (it != _shown.end() && it->second.name == slot.name && it->second.root) {
            kept[slot.id] = it->second;
            _shown.erase(it);
        } else {
            Shown shown;
            shown.name = slot.name;
            shown.root = engine::GameObject::Create(slot.name, transform());
            std::string asset = slot.AssetName();
            shown.normal = Copy("BG/" + asset, shown.root->transform(), 0);
            shown.blurred = Copy("BG_flou/" + asset, shown.root->transform(), 1);
            kept[slot.id] = shown;
        }
        Shown& shown = kept[slot.id];
        shown.root->transform()->localPosition = {slot.x, slot.y, 10.0f - static_cast<float>(slot.id)};
    }
    for (auto& [id, old] : _shown)
        if (old.root) engine::Object::Destroy(old.root.get());
    _shown = std::move(kept);

    const bool blur = CharactersStand(charactersController.get());
    for (auto& [id, shown] : _shown)
        if (shown.blurred) shown.blurred->SetActive(blur);
}
