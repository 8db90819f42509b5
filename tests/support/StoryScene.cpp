/*
 * Registers a builder under the name "Main" that puts together the popups, the session objects and
 * the story. Registering only stores the builder; the objects are created when it runs for a
 * scene.
 */
#include "StoryScene.h"

#include "economy/Banque.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"

namespace testsupport {

void RegisterShippedStoryScene() {
    engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        // The session objects are created before the story is built, so they already exist while
        // its builder runs.
        engine::GameObject::Create("Config")->AddComponent<Config>();
        engine::GameObject::Create("Banque")->AddComponent<Banque>();
        engine::GameObject::Create("Energie")->AddComponent<Energie>();
        engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
        scenes::BuildStoryScene(scene);
    });
}

}  // namespace testsupport
