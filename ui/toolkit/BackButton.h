#pragma once
// The stack of back-key callbacks. Screens push a callback while they are open and pop it when
// they close; each press of the back key takes the newest one off the stack and runs it. With
// nothing on the stack the back key asks whether to quit (or quits when no confirm popup
// exists). The stack is created empty each time a scene with it wakes.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Delegate.h"

class KorvUI;

// A component whose back-key entry stands for a screen it does not lie in (a controller that
// sits beside the panel it opens) names that screen; an entry bound to any other component
// stands for the screen its object lies in.
class IBackKeyScreen {
public:
    virtual ~IBackKeyScreen() = default;
    virtual KorvUI* BackKeyScreen() const = 0;
};

class BackButton : public engine::Behaviour {
public:
    using BackButtonCallback = engine::Delegate<void()>;

    static engine::Ref<BackButton> Instance;
    std::vector<BackButtonCallback> List;

    static BackButton* GetInstance() { return Instance.get(); }
    // Both do nothing when the scene has no back-key stack.
    static void Register(BackButtonCallback callback);           // appends, duplicates allowed
    static void Unregister(const BackButtonCallback& callback);  // removes the first equal entry

    void Awake() override;
    void Update() override;

private:
    void QuitConfirmation();
    void QuitGame();
};
