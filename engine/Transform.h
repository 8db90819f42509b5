#pragma once
// Position in the object tree. World position adds each parent's position, scaled by the
// parent's scale (no rotation of children: the game only rotates leaves).
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
public:
    Vector3 localPosition;
    Vector3 localScale = Vector3::one();
    Vector3 localEulerAngles;

    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name, or by path "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    Vector3 position() const;
    void set_position(Vector3 world);
    Vector3 lossyScale() const;

private:
    friend class GameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace engine
