#include "stage/Calque.h"

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Transform.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"

engine::GameObject* Calque::AddCalque(engine::Transform* root, std::string resource,
                                      std::string defaultLayerName, float x, float y, int depth) {
    StageCalls::Note("Calque " + resource);
    engine::GameObject* layer = engine::Prefab::Instantiate(resource, root);
    if (!layer) {
        engine::Debug::LogError(resource + " doesn't exist - Fallback Empty");
        RuntimeMissingAssetsStacktrace::AddMissingAsset(resource, MissingAssetType::FOREGROUND);
        layer = engine::Prefab::Instantiate(FallbackTemplate, root);
        if (!layer) layer = engine::GameObject::Create(FallbackTemplate, root);
    }
    engine::Vector3 origin = root ? root->position() : engine::Vector3::zero();
    layer->transform()->set_position(origin + engine::Vector3{x, y, static_cast<float>(depth) * 20.0f});

    auto* sprite = layer->GetComponent<SpriteController>();
    if (!sprite) sprite = layer->AddComponent<SpriteController>();
    // Templates carry no sorting layer of their own yet, so every layer takes the default one.
    if (sprite->sortingLayerName.empty() || sprite->sortingLayerName == "Default")
        sprite->sortingLayerName = std::move(defaultLayerName);
    sprite->sortingOrder = resource.find("piano") != std::string::npos ? depth + 2000 : depth;
    return layer;
}
