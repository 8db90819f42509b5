#pragma once
// The full-screen fade panel laid over the story. Fading in shows it, fading out hides it; a
// fade asked while already in that mode changes nothing and drops its callback.
#include "engine/Delegate.h"
#include "ui/toolkit/KorvUI.h"

class UI_TransitionPanel : public KorvUI {
public:
    enum class FadeMode { None = 0, Fade_In = 1, Fade_Out = 2, Fade_In_And_Out = 3 };
    using Callback = engine::Delegate<void()>;

    // Waits of the sequences that show a new position behind the panel.
    static constexpr float DefaultTimeBeforeOut = 1;
    static constexpr float DefaultTimeAfterIn = 1;

    static engine::Ref<UI_TransitionPanel> _instance;
    static UI_TransitionPanel* Instance() { return _instance.get(); }

    FadeMode _fadeMode = FadeMode::None;

    void FadeIn(Callback callback);
    void FadeOut(Callback callback);
    // Fades in, waits `timeBeforeOut` seconds, fades out, then calls back.
    void FadeInAndOut(float timeBeforeOut, Callback callback);

    void Awake() override;

private:
    engine::Routine FadeInAndOutCoroutine(float timeBeforeOut, Callback callback);
};
