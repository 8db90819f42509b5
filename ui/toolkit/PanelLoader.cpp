/*
 * Awake looks up the screen once, and hide later works through that same reference.
 */
#include "ui/toolkit/PanelLoader.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

engine::Ref<PanelLoader> PanelLoader::instance;

void PanelLoader::Awake() {
    _ui = GetComponent<KorvUI>();
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (scene && scene->name() == "Main" && _ui) {
        if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = 1;
        _ui->Show();
    }
    // The first panel to wake keeps the slot; a later one destroys its whole object, not just this
    // component.
    if (!instance)
        instance = this;
    else if (instance.get() != this)
        engine::Object::Destroy(gameObject());
}

void PanelLoader::hide() {
    if (_ui)
        _ui->Hide();
    else
        gameObject()->SetActive(false);
}
