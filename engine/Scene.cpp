/*
 * Carries out scene loads in two steps: a request only records a name and an operation, and
 * ApplyPendingLoad later swaps the active scene, unloads the old one, runs the builder and wakes
 * the result. Destroying and freeing are kept apart, so hooks can still read objects that died
 * moments ago. Destroyed objects stay in their scene's list, and unloaded scenes in a list of
 * their own, until a collect that finds no hold on frees. All of it works on one shared state.
 */
#include "engine/Scene.h"

#include "engine/Messenger.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

namespace detail {
std::vector<Ref<Behaviour>>& PendingWake();
}

namespace {
struct SceneState {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> kept;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> templates;               // object templates read in place; never walked or found
    std::vector<std::unique_ptr<Scene>> unloading;  // freed at the end of the frame
    std::vector<Ref<GameObject>> componentsDied;    // live objects holding destroyed components
    std::string pending;
    std::shared_ptr<SceneLoadOperation> pendingOp;
    // This flag, not the name, says whether a load waits: pending is unspecified once moved from.
    bool hasPending = false;
    bool building = false;
};
SceneState& State() {
    static SceneState* s = new SceneState();  // never destroyed: no hooks run during exit
    return *s;
}
void EnsureScenes() {
    auto& s = State();
    if (!s.kept) s.kept = std::make_unique<Scene>("DontDestroyOnLoad");
    if (!s.active) s.active = std::make_unique<Scene>("Untitled");
}
}  // namespace

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // Destroyed objects stay listed until collected, so they are skipped here.
    for (auto& go : _objects)
        if (go->IsAlive() && !go->transform()->parent()) roots.push_back(go.get());
    return roots;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    Object::NoteChange();  // a new root, or one moved to another scene
    go->_scene = this;
    _objects.push_back(std::move(go));
}

// Hands ownership to the caller, or null if the object is not in this scene. Its _scene still
// points here until another scene adopts it; dropping the result frees it.
std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [go](auto& p) { return p.get() == go; });
    if (it == _objects.end()) return nullptr;
    auto owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::Unload() {
    // Set before the walk, so hooks that ask find the scene no longer loaded.
    _loaded = false;
    // Roots first, each destroying its subtree; index walk because hooks may add objects.
    for (size_t i = 0; i < _objects.size(); ++i) {
        GameObject* go = _objects[i].get();
        if (go->IsAlive() && !go->transform()->parent()) go->DestroyNow();
    }
    // Catches what the walk over the roots left alive; the size is read anew each turn, so objects
    // added meanwhile are met too.
    for (size_t i = 0; i < _objects.size(); ++i)
        if (_objects[i]->IsAlive()) _objects[i]->DestroyNow();
}

void Scene::Collect() {
    if (!_objectsDied) return;
    // Lowered before the erase, so if it is raised again meanwhile the next call still collects.
    _objectsDied = false;
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& go) { return !go->IsAlive(); });
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    // A name registered again takes the newer builder.
    State().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return State().builders.count(name) > 0;
}

void SceneManager::LoadScene(std::string_view name) {
    LoadSceneAsync(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto& s = State();
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it has not been registered");
        // Done at once, so a routine waiting on an unknown scene is not held for ever; an earlier
        // request stays in place.
        op->_done = true;
        return op;
    }
    // Its scene will not load, but whoever waits on it must go on.
    if (s.pendingOp) s.pendingOp->_done = true;  // replaced by this request
    s.pending = std::string(name);
    s.pendingOp = op;
    s.hasPending = true;
    return op;
}

bool SceneManager::HasPendingLoad() {
    return State().hasPending;
}

bool SceneManager::LoadSceneImmediate(std::string_view name) {
    auto op = LoadSceneAsync(name);
    if (!State().hasPending) return false;
    ApplyPendingLoad();
    return true;
}

void SceneManager::ApplyPendingLoad() {
    auto& s = State();
    if (!s.hasPending) return;
    detail::FreeHold hold;
    EnsureScenes();
    // Cleared before any hook or builder runs: a LoadScene called from one of them then stands as
    // a new request, and cannot finish this operation early, because it has been moved out of the
    // state.
    s.hasPending = false;
    std::string name = std::move(s.pending);
    auto op = std::move(s.pendingOp);
    auto it = s.builders.find(name);

    std::unique_ptr<Scene> old = std::move(s.active);
    // The new scene is already the active one while the old one's hooks run.
    s.active = std::make_unique<Scene>(name);
    if (old) {
        old->Unload();
        s.unloading.push_back(std::move(old));
    }
    // Broadcast listeners do not survive a scene load; the new scene's objects subscribe anew.
    Messenger::Reset();
    s.building = true;
    if (it != s.builders.end()) it->second(*s.active);
    s.building = false;
    // Moved to a local list first, so a Wake that queues more behaviours cannot disturb the loop;
    // the clear gives the moved-from list a known state.
    auto pending = std::move(detail::PendingWake());
    detail::PendingWake().clear();
    for (auto& ref : pending) {
        // Checked at its own turn, since an earlier Wake may have destroyed or deactivated it.
        Behaviour* b = ref.get();
        if (b && b->gameObject()->activeInHierarchy()) b->gameObject()->Wake(b);
    }
    if (op) op->_done = true;
}

void SceneManager::CollectDestroyed() {
    if (detail::FreesHeld()) return;  // the outer walk or call collects when it is done
    auto& s = State();
    // The engine lets go of destroyed behaviours before their memory is freed below.
    Engine::ForgetDestroyed();
    if (!s.componentsDied.empty()) {
        // Taken out of the state first, so an owner noted during the erases is kept for the next
        // collect.
        const auto owners = std::move(s.componentsDied);
        s.componentsDied.clear();
        for (const auto& go : owners)
            if (go)
                std::erase_if(go->_components,
                              [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    }
    s.unloading.clear();
    if (s.kept) s.kept->Collect();
    if (s.active) s.active->Collect();
    if (s.templates) s.templates->Collect();
}

void SceneManager::FreeDestroyed(const std::vector<GameObject*>& objects) {
    if (detail::FreesHeld()) return;
    // Filled before anything is freed, so that the last loop can skip living objects by address
    // alone. The caller must list a destroyed object only once, as its turn there frees it.
    std::unordered_set<const GameObject*> dead;
    for (GameObject* go : objects)
        if (!go->IsAlive()) dead.insert(go);
    if (dead.empty()) return;
    // Has to come before the release, while each behaviour can still be asked for its object.
    std::erase_if(Engine::Behaviours(),
                  [&](Behaviour* b) { return !b->IsAlive() && dead.count(b->gameObject()); });
    Engine::DropDestroyed();
    for (GameObject* go : objects) {
        if (!dead.count(go) || !go->_scene) continue;
        go->_scene->Release(go);  // frees it, unless no scene owns it
    }
}

void SceneManager::FreeDestroyed(Component* component) {
    if (detail::FreesHeld() || component->IsAlive()) return;
    GameObject* go = component->gameObject();
    if (!go || !go->IsAlive()) return;  // goes with its object
    // Only behaviours are in the engine's list; other components go straight to the erase.
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        std::erase(Engine::Behaviours(), b);
        Engine::DropDestroyed();
    }
    // Comes last, since the pointer dangles from here on.
    std::erase_if(go->_components,
                  [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
}

void SceneManager::NoteComponentDestroyed(GameObject* owner) {
    State().componentsDied.emplace_back(owner);
}

Scene* SceneManager::GetActiveScene() {
    EnsureScenes();
    return State().active.get();
}

Scene* SceneManager::KeptScene() {
    EnsureScenes();
    return State().kept.get();
}

Transform* SceneManager::TemplateRoot() {
    auto& s = State();
    EnsureScenes();
    if (!s.templates) s.templates = std::make_unique<Scene>("Templates");
    // A living root is reused; if it was destroyed, a new one is made.
    for (auto& go : s.templates->_objects)
        if (go->IsAlive() && !go->transform()->parent()) return go->transform();
    // Inactive, so nothing built under it wakes; created in the active scene, then moved.
    GameObject* root = GameObject::Create("Templates");
    root->SetActive(false);
    // Adopt also points the root at the template scene, which Release does not do.
    s.templates->Adopt(root->scene()->Release(root));
    return root->transform();
}

bool SceneManager::IsBuilding() {
    return State().building;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    EnsureScenes();
    // The active scene comes first; the template scene is left out.
    return {State().active.get(), State().kept.get()};
}

void SceneManager::Reset() {
    auto& s = State();
    s.hasPending = false;
    s.pending.clear();
    s.pendingOp.reset();
    {
        // The hold spans all three unloads, so hooks in a later scene can still read objects
        // destroyed in an earlier one.
        detail::FreeHold hold;
        if (s.active) s.active->Unload();
        if (s.kept) s.kept->Unload();
        if (s.templates) s.templates->Unload();
    }
    // Routines and the behaviour list refer to the objects, so both are emptied before the scenes
    // are freed.
    Scheduler::Clear();
    Engine::ClearBehaviours();
    s.componentsDied.clear();
    s.unloading.clear();
    s.active.reset();
    s.kept.reset();
    s.templates.reset();
    detail::PendingWake().clear();
    EnsureScenes();
}

}  // namespace engine
