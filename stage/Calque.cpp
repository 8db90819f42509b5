#include "stage/Calque.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "framework/MissingAssetReporter.h"
#include "stage/LayerSorting.h"
#include "stage/SpriteController.h"
#include "stage/StageCalls.h"

engine::GameObject* Calque::AddCalque(engine::Transform* root, std::string resource,
                                      std::string defaultLayerName, float x, float y, int depth) {
    StageCalls::Note("Calque " + resource);
    // Made outside any parent, so it keeps the template's own position until it is placed.
    engine::GameObject* layer = engine::Prefab::Instantiate(resource);
    if (!layer) {
        // A substring test on purpose: "FG/CHAIR" reports a character too.
        if (resource.find("CH") != std::string::npos)
            MissingAssetReporter::Report(resource, MissingAssetType::CHARACTER);
        engine::Debug::LogError(resource + " doesn't exist - Fallback Empty");
        MissingAssetReporter::Report(resource, MissingAssetType::BACKGROUND);
        layer = engine::Prefab::Instantiate(FallbackTemplate);
        // The scenes register "empty"; without it (a process that registered no templates) a
        // bare object of that name stands in, so the story still gets its layer.
        if (!layer) layer = engine::GameObject::Create(FallbackTemplate);
    }
    const engine::Vector3 origin = root ? root->position() : engine::Vector3::zero();
    const float ownZ = layer->transform()->position().z;
    layer->transform()->set_position(origin +
                                     engine::Vector3{x, y, static_cast<float>(depth) * 20.0f + ownZ});

    // The template's own sorting layer wins unless it is the default one.
    auto* top = layer->GetComponent<engine::SpriteRenderer>();
    const std::string sortingLayer =
        top && !top->sortingLayerName.empty() && top->sortingLayerName != "Default"
            ? top->sortingLayerName
            : std::move(defaultLayerName);
    const int order = resource.find("piano") != std::string::npos ? depth + 2000 : depth;
    LayerSorting::ChangeLayer(layer, sortingLayer, order);
    if (root) layer->transform()->SetParent(root, true);

    // A template may carry its own controller already; two would run every move twice.
    layer->GetOrAddComponent<SpriteController>();
    return layer;
}
