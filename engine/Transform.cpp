/*
 * Maintains the object tree and derives world position and scale from it on demand, walking up the
 * parents at each call, with no cached result. The parent link and the parent's child list
 * describe the same relation, so SetParent changes both together. Sibling order is the order of
 * that list.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Transform* Component::transform() const {
    return _gameObject ? _gameObject->transform() : nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // no cycles
    // Read before relinking, because position() depends on the current parent.
    const Vector3 world = position();
    bool wasActive = gameObject()->activeInHierarchy();
    NoteChange();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        // An object lives in its root's scene.
        Scene* target = parent->gameObject()->scene();
        if (target && target != gameObject()->scene()) {
            // The subtree is listed first, parents before children, and then each object is moved
            // from its own scene to the target.
            std::vector<GameObject*> subtree;
            std::function<void(Transform*)> collect = [&](Transform* t) {
                subtree.push_back(t->gameObject());
                for (auto* c : t->_children) collect(c);
            };
            collect(this);
            for (GameObject* go : subtree) {
                if (go->scene()) target->Adopt(go->scene()->Release(go));
            }
        }
    }
    // Activity depends on the ancestors, so it is recomputed after the move; ActivationChanged is
    // called below only if the effective state differs from the one noted at the start.
    gameObject()->RefreshActiveInHierarchy();
    if (worldPositionStays) set_position(world);
    bool nowActive = gameObject()->activeInHierarchy();
    if (wasActive != nowActive) gameObject()->ActivationChanged(nowActive);
}

int Transform::GetSiblingIndex() const {
    // A root reports 0, and SetSiblingIndex leaves it alone.
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    NoteChange();
    std::erase(s, this);
    // The index counts positions after removal: moving A to 2 in A, B, C leaves B, C, and
    // inserting at 2 gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Far beyond any real child count; the clamp brings it down to the end.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Each path part is matched against direct children only, and the first live match is taken
// without going back: if two children are named a and only the second has b, "a/b" gives null. An
// empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : current->_children) {
            if (c->IsAlive() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

Vector3 Transform::position() const {
    if (!_parent) return localPosition;
    Vector3 ps = _parent->lossyScale();
    Vector3 pp = _parent->position();
    // With the parent at x 10 and its world scale 2, a local x of 3 gives 10 + 3 * 2 = 16.
    return {pp.x + localPosition.x * ps.x, pp.y + localPosition.y * ps.y, pp.z + localPosition.z * ps.z};
}

void Transform::set_position(Vector3 world) {
    if (!_parent) {
        localPosition = world;
        return;
    }
    Vector3 ps = _parent->lossyScale();
    Vector3 pp = _parent->position();
    // Under a parent scale of 0 no local offset can reach the world position, so that axis becomes
    // 0 instead of dividing by zero.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localPosition = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (Transform* p = _parent; p; p = p->_parent) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

}  // namespace engine
