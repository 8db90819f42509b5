#include "stage/Calque.h"

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"

engine::GameObject* Calque::AddCalque(engine::Transform* root, std::string resource,
                                      std::string defaultLayerName, float x, float y, int depth) {
    StageCalls::Note("Calque " + resource);
    engine::GameObject* layer = engine::Prefab::Instantiate(resource, root);
    if (!layer) {
        if (resource.find("CH") != std::string::npos)
            RuntimeMissingAssetsStacktrace::AddMissingAsset(resource, MissingAssetType::CHARACTER);
        engine::Debug::LogError(resource + " doesn't exist - Fallback Empty");
        RuntimeMissingAssetsStacktrace::AddMissingAsset(resource, MissingAssetType::BACKGROUND);
        layer = engine::Prefab::Instantiate(FallbackTemplate, root);
        if (!layer) layer = engine::GameObject::Create(FallbackTemplate, root);
    }
    engine::Vector3 origin = root ? root->position() : engine::Vector3::zero();
    layer->transform()->set_position(origin + engine::Vector3{x, y, static_cast<float>(depth) * 20.0f});

    // The template's own sorting layer wins unless it is the default one.
    auto* top = layer->GetComponent<engine::SpriteRenderer>();
    std::string sortingLayer = top && !top->sortingLayerName.empty() && top->sortingLayerName != "Default"
                                   ? top->sortingLayerName
                                   : std::move(defaultLayerName);
    for (auto* r : layer->GetComponentsInChildren<engine::SpriteRenderer>(true))
        r->sortingLayerName = sortingLayer;
    if (top) top->sortingOrder = resource.find("piano") != std::string::npos ? depth + 2000 : depth;

    if (!layer->GetComponent<SpriteController>()) layer->AddComponent<SpriteController>();
    return layer;
}
