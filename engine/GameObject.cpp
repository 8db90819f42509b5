/*
 * Runs the life cycle of scene objects: creation, waking of components, switching on and off,
 * copying and destruction. SetActive works in two steps: RefreshActiveInHierarchy first updates
 * the cached flags of the changed subtree, then ActivationChanged runs the hooks, so a hook sees
 * the new state everywhere. Hooks may change the tree, so activation and destruction walk
 * snapshots of Refs and test each one before use. The flags _awoken and _enabledCalled record
 * which hooks have run and keep them from running twice.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

namespace detail {
// Behaviours added while a scene is being built wake after the whole scene exists.
std::vector<Ref<Behaviour>>& PendingWake() {
    static std::vector<Ref<Behaviour>> pending;
    return pending;
}
}  // namespace detail

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->set_name(std::move(name));
    go->_scene = scene;
    auto t = std::make_unique<Transform>();
    go->_transform = t.get();
    t->_gameObject = go;
    go->_components.push_back(std::move(t));
    scene->Adopt(std::move(owned));
    if (parent) go->_transform->SetParent(parent);
    return go;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* copy = Create(original.name(), parent);
    // While the copy is off, Attach does not wake the components that CopyTo adds outside a scene
    // build. The last SetActive wakes them through ActivationChanged; if the original is off too,
    // that call changes nothing and they stay unwoken.
    copy->SetActive(false);
    CopyTree(original, *copy, copy);
    copy->SetActive(original._activeSelf);
    return copy;
}

// root is the top of the new copy, handed down unchanged through the recursion so that the child
// loop can recognise it.
void GameObject::CopyTree(const GameObject& original, GameObject& copy, const GameObject* root) {
    copy.tag = original.tag;
    const Transform* from = original._transform;
    copy._transform->localPosition = from->localPosition;
    copy._transform->localScale = from->localScale;
    copy._transform->localEulerAngles = from->localEulerAngles;
    // The list may grow under a component's own copy: walk what the original held at the start.
    std::vector<const Component*> components;
    // The Transform is left out because Create has already given the copy its own, and its values
    // are set above.
    for (const auto& c : original._components)
        if (c->IsAlive() && c.get() != from) components.push_back(c.get());
    for (const Component* c : components) c->CopyTo(copy);
    // A snapshot; a copy made under its own original does not copy itself.
    std::vector<Transform*> children = from->children();
    for (Transform* child : children) {
        const GameObject& source = *child->gameObject();
        // Instantiating A under A itself makes the copy a child of A before this list is read;
        // without the root test the recursion would copy the copy.
        if (!source.IsAlive() || &source == root) continue;
        GameObject* made = Create(source.name(), copy._transform);
        made->SetActive(source._activeSelf);  // under the switched-off copy: no hook runs yet
        CopyTree(source, *made, root);
    }
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform->parent();
    // Reads the parent's cached flag, so a parent must be refreshed before its children; the
    // recursion at the end keeps that order.
    const bool now = _activeSelf && (!parent || parent->gameObject()->_activeInHierarchy);
    if (now == _activeInHierarchy) return;  // then no descendant changes either
    _activeInHierarchy = now;
    for (auto& c : _components)
        if (auto* b = ComponentCast<Behaviour>(c.get())) {
            b->_inActiveHierarchy = now;
            b->RefreshUpdatable();
        }
    for (Transform* child : _transform->children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->_inActiveHierarchy = _activeInHierarchy;
    b->RefreshUpdatable();
    Engine::Register(b, hasUpdate, hasLateUpdate);
    // Three cases: during a build of the active scene the wake is queued, on an active object it
    // happens at once, and on an inactive one it waits until ActivationChanged finds the behaviour
    // not yet awoken.
    if (SceneManager::IsBuilding() && _scene == SceneManager::GetActiveScene()) {
        detail::PendingWake().push_back(b);
    } else if (activeInHierarchy()) {
        Wake(b);
    }
}

void GameObject::Wake(Behaviour* b) {
    if (b->_awoken || !b->IsAlive()) return;
    detail::FreeHold hold;
    // Set before Awake, so an Awake that switches its own object off and on does not start a
    // second wake. That inner switch may already call OnEnable, which is why _enabledCalled is
    // tested afterwards.
    b->_awoken = true;
    b->Awake();
    if (b->IsAlive() && b->_enabled && !b->_enabledCalled && activeInHierarchy()) {
        b->_enabledCalled = true;
        b->OnEnable();
    }
    Engine::QueueStart(b);
}

void GameObject::SetActive(bool value) {
    if (!IsAlive() || _activeSelf == value) return;
    bool was = activeInHierarchy();
    _activeSelf = value;
    NoteChange();
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    // Under an inactive parent only _activeSelf changes: was and now are both false, and no hook
    // runs until the parent is switched on.
    if (was != now) ActivationChanged(now);
}

void GameObject::ActivationChanged(bool nowActive) {
    detail::FreeHold hold;
    // Walk a snapshot: hooks may reshape the tree.
    std::vector<Ref<GameObject>> order;
    std::function<void(GameObject*)> collect = [&](GameObject* go) {
        order.push_back(go);
        for (Transform* child : go->_transform->children())
            if (child->gameObject()->_activeSelf) collect(child->gameObject());
    };
    collect(this);
    for (auto& ref : order) {
        GameObject* go = ref.get();
        // An earlier hook may have destroyed this object or switched it back; its state then no
        // longer matches this change.
        if (!go || go->activeInHierarchy() != nowActive) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : go->_components)
            if (auto* b = ComponentCast<Behaviour>(c.get())) behaviours.push_back(b);
        for (auto& bref : behaviours) {
            Behaviour* b = bref.get();
            if (!b) continue;
            if (nowActive) {
                if (!b->_awoken) {
                    go->Wake(b);
                } else if (b->_enabled && !b->_enabledCalled) {
                    b->_enabledCalled = true;
                    b->OnEnable();
                }
                Engine::QueueStart(b);
            } else {
                Scheduler::StopAll(b);
                if (b->_enabledCalled) {
                    b->_enabledCalled = false;
                    b->OnDisable();
                }
            }
        }
    }
}

void GameObject::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->_destroying) return;
    if (c == _transform) {
        Debug::LogError("Can't remove Transform; destroy the game object instead");
        return;
    }
    // Guards against re-entry: the component stays alive while its hooks run, so a hook that
    // destroys it again must return at the top.
    c->_destroying = true;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b) {
        detail::FreeHold hold;
        Scheduler::StopAll(b);
        if (b->_enabledCalled) {
            b->_enabledCalled = false;
            b->OnDisable();
        }
        if (b->_awoken) b->OnDestroy();
        // Repeated because OnDisable or OnDestroy may have started new scheduled work for this
        // behaviour.
        Scheduler::StopAll(b);
        Engine::NoteDestroyed();
    }
    // The component stays in _components; the lookups skip it from here on through IsAlive.
    c->MarkDestroyed();
    if (b) b->RefreshUpdatable();
    if (!_destroying) SceneManager::NoteComponentDestroyed(this);  // else it goes with this object
}

void GameObject::DestroyNow() {
    if (!IsAlive() || _destroying) return;
    _destroying = true;
    detail::FreeHold hold;
    auto destroyChildren = [this] {
        // A snapshot is needed because each destroyed child erases itself from this transform's
        // child list.
        std::vector<Ref<GameObject>> children;
        for (Transform* child : _transform->children()) children.push_back(child->gameObject());
        for (auto& child : children)
            if (child) child->DestroyNow();
    };
    // Children go first, so a parent's OnDestroy still sees a consistent (empty) subtree.
    destroyChildren();
    // Components added by the hooks of others go too: none may outlive this object's memory.
    for (;;) {
        std::vector<Ref<Component>> comps;
        // The Transform and components already being destroyed further up the call stack are left
        // out: DestroyComponentNow returns early for both while they are still alive, so the loop
        // would never end.
        for (auto& c : _components)
            if (c->IsAlive() && c.get() != _transform && !c->_destroying) comps.push_back(c.get());
        if (comps.empty()) break;
        for (auto& c : comps)
            if (c) DestroyComponentNow(c.get());
    }
    // A child added by one of those hooks must not outlive its parent's memory.
    destroyChildren();
    // Unlinked only after the hooks, which can therefore still reach the parent.
    if (Transform* p = _transform->parent()) std::erase(p->_children, _transform);
    _transform->_parent = nullptr;
    _transform->MarkDestroyed();
    MarkDestroyed();
    if (_scene) _scene->_objectsDied = true;
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : _transform->children()) child->gameObject()->CollectSubtree(out);
}

void GameObject::ForEachLoaded(const std::function<void(GameObject*)>& fn) {
    for (Scene* scene : SceneManager::LoadedScenes()) {
        auto& objects = scene->objects();
        // Indexed with the size read afresh, so objects that fn appends neither break the loop nor
        // get missed.
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->IsAlive()) fn(objects[i].get());
    }
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    ForEachLoaded([&](GameObject* go) {
        // The walk cannot stop early, so the test on found keeps the first match.
        if (!found && go->activeInHierarchy() && go->name() == name) found = go;
    });
    return found;
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    GameObject* root = go->transform()->root()->gameObject();
    // Only a warning: the whole tree is still moved, starting from its root.
    if (root != go) Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects");
    Scene* kept = SceneManager::KeptScene();
    if (root->scene() == kept) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        subtree.push_back(g);
        for (Transform* c : g->transform()->children()) collect(c->gameObject());
    };
    collect(root);
    // Scenes hold descendants in their object lists too, so each object of the subtree must change
    // owner, not just the root.
    for (GameObject* g : subtree)
        if (g->scene() && g->scene() != kept) kept->Adopt(g->scene()->Release(g));
}

}  // namespace engine
