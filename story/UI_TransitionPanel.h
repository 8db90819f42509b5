#pragma once
// The full-screen fade panel laid over the story. Fading in shows it, fading out hides it. A
// fade asked while the panel is already in that mode changes nothing but still calls back at
// once: callers wait on the callback to go on. FadeInAndOut shows the panel, hides it after its
// time and then calls back; asked again meanwhile, it starts over and only the last callback
// comes. After it the mode stays Fade_In_And_Out, so the next FadeIn or FadeOut always acts.
#include "engine/Delegate.h"
#include "ui/toolkit/KorvUI.h"

class UI_TransitionPanel : public KorvUI {
public:
    enum class FadeMode { None = 0, Fade_In = 1, Fade_Out = 2, Fade_In_And_Out = 3 };
    using Callback = engine::Delegate<void()>;

    // Waits of the sequences that show a new position behind the panel.
    static constexpr float DefaultTimeBeforeOut = 1;
    static constexpr float DefaultTimeAfterIn = 1;
    static constexpr const char* FadeRoutineName = "FadeInAndOutCoroutine";

    static engine::Ref<UI_TransitionPanel> _instance;
    static UI_TransitionPanel* Instance() { return _instance.get(); }

    Callback _callbackFinished;
    float _timeBeforeOut = 1;
    FadeMode _fadeMode = FadeMode::None;

    void FadeIn(Callback callback);
    void FadeOut(Callback callback);
    void FadeInAndOut(float timeBeforeOut, Callback callback);

    void Awake() override;

private:
    engine::Routine FadeInAndOutCoroutine();
};
