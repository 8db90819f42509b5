#pragma once
// Scenes own their objects. A scene is built by a builder function registered by name
// (scenes/); loading one replaces the active scene, whose objects are destroyed with their
// routines, except those moved to the kept scene (DontDestroyOnLoad).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsyncOperation.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return _name; }
    bool isLoaded() const { return _loaded; }
    // Objects in creation order (destroyed ones included until the end of the frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void Unload();   // destroys every object
    void Collect();  // frees destroyed objects, if any

    std::string _name;
    bool _loaded = true;
    bool _objectsDied = false;  // Collect has destroyed objects to free
    std::vector<std::unique_ptr<GameObject>> _objects;
};

class SceneLoadOperation : public AsyncOperation {
public:
    bool IsDone() override { return _done; }
    std::string sceneName;

private:
    friend class SceneManager;
    bool _done = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);

    // Both take effect at the start of the next frame; a later request replaces an earlier one.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // Loads now (start-up and tests).
    static bool LoadSceneImmediate(std::string_view name);

    static Scene* GetActiveScene();
    static Scene* KeptScene();  // "DontDestroyOnLoad"
    static bool IsBuilding();
    // A load asked for and not yet applied.
    static bool HasPendingLoad();

    // Engine internals.
    static void ApplyPendingLoad();
    // Frees every destroyed object and component, unless a walk or an engine call is running.
    static void CollectDestroyed();
    // Frees those of these objects (or this component) that are destroyed, on the same terms.
    static void FreeDestroyed(const std::vector<GameObject*>& objects);
    static void FreeDestroyed(Component* component);
    // A component of this live object was destroyed: its memory goes at the end of the frame.
    static void NoteComponentDestroyed(GameObject* owner);
    // Parent of the object templates read in place (Prefab::Load): an inactive root in a scene
    // of its own, which frames, lookups and scene loads never see.
    static Transform* TemplateRoot();
    static void Reset();
    static std::vector<Scene*> LoadedScenes();
};

}  // namespace engine
