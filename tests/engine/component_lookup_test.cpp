// Component lookups remember per class whether a component is of the asked kind: every answer
// must stay the one a dynamic_cast gives, however many classes pass through.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"

using namespace engine;

namespace {
struct Base : Behaviour {};
struct Mid : Base {};
struct Leaf : Mid {};
struct Other : Behaviour {};
// Not a component itself: from a Component it can be reached only by a cast across, through a
// class such as Heard that is both.
struct Listener {
    virtual ~Listener() = default;
};
// Listener is the second base, so the pointer to it normally differs from the component's own
// address. A remembered yes has to be turned into the right pointer as well.
struct Heard : Other, Listener {};
// Each N is a class of its own, which gives the lookups many classes without writing them out.
template <int N>
struct Many : Behaviour {};

template <class T>
GameObject* WithComponent(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<T>();
    return go;
}

template <int... N>
void AddMany(std::vector<GameObject*>& objects, std::integer_sequence<int, N...>) {
    (objects.push_back(WithComponent<Many<N>>("many " + std::to_string(N))), ...);
}

// Each kind asked for, on every object, against dynamic_cast over the same components.
template <class T>
void ExpectSameAnswers(const std::vector<GameObject*>& objects) {
    for (GameObject* go : objects) {
        // Asking for Component itself returns every component, and from that list the expected
        // answers are worked out: the first match in order for the single lookup, all matches in
        // order for the list.
        const std::vector<Component*> all = go->GetComponents<Component>();
        T* expected = nullptr;
        std::vector<T*> every;
        for (Component* c : all)
            if (T* t = dynamic_cast<T*>(c)) {
                if (!expected) expected = t;
                every.push_back(t);
            }
        EXPECT_EQ(go->GetComponent<T>(), expected) << go->name();
        // The list is never empty, since WithComponent added a component to each object. Asking
        // through a component must answer as its object does.
        EXPECT_EQ(all.back()->GetComponent<T>(), expected) << go->name();
        EXPECT_EQ(go->GetComponents<T>(), every) << go->name();
    }
}

template <class... T>
void ExpectSameAnswersForAll(const std::vector<GameObject*>& objects) {
    (ExpectSameAnswers<T>(objects), ...);
}
}  // namespace

class ComponentLookup : public testsupport::EngineTest {};

TEST_F(ComponentLookup, AnswersAsADynamicCastDoesAcrossManyClasses) {
    std::vector<GameObject*> objects{WithComponent<Base>("base"), WithComponent<Mid>("mid"),
                                     WithComponent<Leaf>("leaf"), WithComponent<Other>("other"),
                                     WithComponent<Heard>("heard")};
    // More classes than the lookups remember at once, so answers are dropped and worked out again.
    AddMany(objects, std::make_integer_sequence<int, 40>{});
    // The second round asks again after 40 other classes have gone through, when early answers
    // have been dropped and must come out the same.
    for (int round = 0; round < 2; ++round)
        ExpectSameAnswersForAll<Component, Behaviour, Base, Mid, Leaf, Other, Heard, Listener, Many<7>,
                                Transform>(objects);

    GameObject* leaf = objects[2];
    EXPECT_NE(leaf->GetComponent<Base>(), nullptr);
    EXPECT_EQ(leaf->GetComponent<Other>(), nullptr);
    EXPECT_EQ(objects[4]->GetComponent<Listener>(),
              dynamic_cast<Listener*>(objects[4]->GetComponent<Heard>()));
    EXPECT_NE(objects[4]->GetComponent<Listener>(), nullptr);
}

TEST_F(ComponentLookup, ChildrenAndDestroyedComponents) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    Leaf* leaf = root->AddComponent<Leaf>();
    Mid* mid = child->AddComponent<Mid>();
    child->AddComponent<Other>();
    // The object itself is searched too and comes before its child.
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{leaf, mid}));
    EXPECT_EQ(root->GetComponentsInChildren<Leaf>(), (std::vector<Leaf*>{leaf}));
    Object::Destroy(leaf);
    // No frame has run since Destroy, yet the lookups must already pass the component over.
    EXPECT_EQ(root->GetComponent<Base>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{mid}));
}
