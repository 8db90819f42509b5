// Effects and sounds of the shipped content on the story screen: the terminal's stage line,
// the mute button, and the picture of rain under the vignette.
#include <gtest/gtest.h>

#include <sstream>

#include "../story/DialogueFixture.h"
#include "app/TerminalPresenter.h"
#include "engine/AudioSource.h"
#include "engine/Resources.h"
#include "engine/render/Compositor.h"
#include "framework/Performance.h"
#include "framework/i18n.h"
#include "scenes/StageTemplates.h"
#include "stage/SoundMute.h"
#include "story/UI_TransitionPanel.h"

using quendal::TerminalPresenter;

class StageEffectsPresenter : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
        scenes::RegisterStageTemplates();
        Performance::Instance()->SetQuality(PerformanceQuality::HIGH);
        // As the shipped scenes set it: a screen that is not shown draws nothing.
        engine::render::Compositor::SetHiddenTest([](const engine::GameObject& go) {
            auto* screen = go.GetComponent<KorvUI>();
            return screen && screen->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN;
        });
    }
    void TearDown() override {
        engine::render::Compositor::SetHiddenTest(nullptr);
        DialogueFixture::TearDown();
    }
    std::string StageLineAfter(double seconds) {
        engine::Engine::StepSeconds(seconds);
        return TerminalPresenter::StageLine();
    }
};

TEST_F(StageEffectsPresenter, TheStageLineShowsEffectsVignetteSoundsAndTheMuteButton) {
    Play(1, {{"fx", "rain(speed=2);fog;vignette(color=#400000,alpha=0.5,time=2)"},
             {"sound1", "rain"},
             {"sound2", "door"}});
    std::string line = StageLineAfter(2.8);
    EXPECT_NE(line.find("| sounds: rain (loop, 0.50), door (once, fading out) |"), std::string::npos) << line;
    EXPECT_NE(line.find("| fx: rain(speed=2) 140/s, fog 20/s | vignette #400000 50% |"), std::string::npos)
        << line;
    EXPECT_NE(line.find("| [0] sound on"), std::string::npos) << line;

    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    ASSERT_TRUE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("0")));
    presenter.Handle("0");
    EXPECT_TRUE(engine::AudioListener::pause);
    line = TerminalPresenter::StageLine();
    EXPECT_NE(line.find("| sounds: paused, rain (loop, 0.50), door (once, fading out) |"), std::string::npos)
        << line;
    EXPECT_NE(line.find("| [0] sound off"), std::string::npos) << line;
    presenter.Handle("0");
    EXPECT_FALSE(engine::AudioListener::pause);

    // The line follows the scene as it changes: the button switched off and on, a new screen's
    // effects and sounds.
    engine::GameObject* mute = engine::GameObject::FindObjectOfType<SoundMute>()->gameObject();
    mute->SetActive(false);
    EXPECT_EQ(TerminalPresenter::StageLine().find("[0] sound"), std::string::npos);
    mute->SetActive(true);
    EXPECT_NE(TerminalPresenter::StageLine().find("| [0] sound on"), std::string::npos);
    Play(2, {{"fx", "fog"}, {"sound1", "wind"}});
    line = StageLineAfter(3);
    EXPECT_NE(line.find("| sounds: wind (loop, "), std::string::npos) << line;
    EXPECT_NE(line.find("| fx: fog 20/s |"), std::string::npos) << line;
}

// What a player reads of the same stage: the loops heard and the effects by their titles, the
// vignette as the light it gives, each effect once however often the row names it, the mute
// button in the interface language.
TEST_F(StageEffectsPresenter, ThePlayersLineNamesWhatIsHeardAndInTheAirOnceEach) {
    Play(1, {{"bg1img", "storm"},
             {"fx", "rain(speed=2);fog;fog;vignette(color=#400000,alpha=0.5,time=2)"},
             {"sound1", "rain"},
             {"sound2", "door"}});
    engine::Engine::StepSeconds(2.8);
    EXPECT_NE(TerminalPresenter::StageLine().find("| fx: rain(speed=2) 140/s, fog 20/s | vignette"),
              std::string::npos)
        << "the technical line lists the fog once too: " << TerminalPresenter::StageLine();
    EXPECT_EQ(
        TerminalPresenter::PlayerStageLine(),
        "[stage] The storm over the reef | Heard: the rain | In the air: rain, fog | Light: darkened edges | "
        "[0] Sound on");
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    presenter.Handle("0");
    EXPECT_TRUE(TerminalPresenter::PlayerStageLine().ends_with("| [0] Sound off"))
        << TerminalPresenter::PlayerStageLine();
    presenter.Handle("0");
    i18n::GetInstance()->SetLocalLanguage("FR");
    const std::string french = TerminalPresenter::PlayerStageLine();
    i18n::GetInstance()->SetLocalLanguage("EN");
    EXPECT_EQ(
        french,
        "[scène] La tempête sur le récif | On entend : la pluie | Dans l'air : pluie, brouillard | Lumière : "
        "bords assombris | [0] Son activé");
}

TEST_F(StageEffectsPresenter, ASnapshotShowsTheVignettesColourOverTheStageAndTheRain) {
    Play(1, {{"fx", "rain(speed=2);vignette(color=#400000,alpha=0.5,time=2)"}});
    UI_TransitionPanel::Instance()->FadeOut(nullptr);  // the scene's opening fade, out of the way
    engine::Engine::StepSeconds(2.5);
    auto picture = engine::render::Compositor::Render(90, 160);
    // The upper stage, where only the sky, the rain and the vignette are drawn.
    int tinted = 0, drops = 0, total = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 70; ++x) {
            engine::Color32 c = picture->GetPixel32(x, y);
            ++total;
            // The sky (0.05, 0.06, 0.09) half under #400000.
            if (std::abs(c.r - 39) <= 3 && std::abs(c.g - 8) <= 3 && std::abs(c.b - 11) <= 3) ++tinted;
            if (c.b > 60) ++drops;
        }
    EXPECT_GT(tinted, total / 2) << "the vignette's colour lies over the stage";
    EXPECT_GT(drops, 10) << "rain drawn as it runs";
}
