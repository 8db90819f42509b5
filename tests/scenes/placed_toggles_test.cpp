// The settings' small switches on the built scenes: the note a copy of the save id shows for a
// moment, and the privacy page's details under their toggle.
#include <gtest/gtest.h>

#include <string>

#include "RealScenesFixture.h"
#include "ScreenState.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "framework/i18n.h"
#include "ui/screens/MenuOpen.h"
#include "ui/screens/SwitchBackgroundImage.h"
#include "ui/screens/UI_Settings.h"

using engine::Engine;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
using testsupport::Shown;

// Drives the settings screen of the built story scene through its own buttons, tabs and keys, and
// reads the result from the placed objects. Each test calls OpenSettings first, which loads the
// scene and fills `screen`; Below then looks objects up from that screen. Simulated time moves
// only through Step and StepSeconds, so every wait is an exact part of what is checked.
class SettingsToggles : public RealScenes {
protected:
    void OpenSettings() {
        LoadStory();
        screen = UI_Settings::Instance();
        ASSERT_TRUE(screen);
        screen->Show();
        Engine::StepSeconds(0.5);
    }
    // The path starts at the settings screen, so an object of the same name elsewhere in the scene
    // is not picked up. A path that matches nothing gives null, which callers assert on before
    // using the result.
    GameObject* Below(const std::string& path) const {
        engine::Transform* t = screen->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    UI_Settings* screen = nullptr;
};
}  // namespace

TEST_F(SettingsToggles, CopyingTheSaveIdShowsANoteThatLeavesAfterItsTimeOrWithTheScreen) {
    OpenSettings();
    GameObject* note = Below("OptionsPage/Copied");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->activeSelf());
    EXPECT_EQ(note->GetComponent<engine::RichText>()->text, i18n::Translate("SETTINGS_ID_COPIED"));

    Press(i18n::Translate("SETTINGS_COPY_ID"));
    EXPECT_TRUE(note->activeInHierarchy());
    // Still up at 1.5 s; the next second brings the total to 2.5 s, past the two-second limit.
    Engine::StepSeconds(1.5);
    EXPECT_TRUE(note->activeSelf());
    Engine::StepSeconds(1);
    EXPECT_FALSE(note->activeSelf()) << "off two seconds after the copy";

    // Closed before its time, the screen opens again without it.
    Press(i18n::Translate("SETTINGS_COPY_ID"));
    // Only about 1 s passes from this copy to the last check (0.5 closed, 0.5 reopened), less than
    // the note's two seconds, so its timer alone cannot explain the note being off.
    screen->Close();
    Engine::StepSeconds(0.5);
    screen->Show();
    Engine::StepSeconds(0.5);
    EXPECT_FALSE(note->activeSelf());
}

TEST_F(SettingsToggles, ThePrivacyDetailsOpenUnderTheirToggleAndCloseEveryWay) {
    OpenSettings();
    screen->_legalPages->Select();
    Engine::StepSeconds(0.5);
    GameObject* go = Below("PrivacyPage/MoreInfos");
    ASSERT_TRUE(go);
    auto* toggle = go->GetComponent<MenuOpen>();
    auto* picture = go->GetComponent<SwitchBackgroundImage>();
    auto* image = go->GetComponent<engine::Image>();
    ASSERT_TRUE(toggle && picture && image && toggle->Menu);
    auto* details = toggle->Menu->GetComponent<KorvUI>();
    ASSERT_TRUE(details);
    auto expectClosed = [&] {
        EXPECT_FALSE(Shown(details));
        EXPECT_FALSE(toggle->AlreadyOpen);
        EXPECT_EQ(image->sprite, picture->DefaultImage);
        EXPECT_FLOAT_EQ(image->color.a, 1) << "closed, it still takes taps: not faded";
    };
    // The consent popup's own "More information" button waits on the same canvas.
    auto press = [&] { ASSERT_TRUE(go->GetComponent<engine::Button>()->Press()); };
    auto open = [&] {
        press();
        Engine::Step();
        EXPECT_TRUE(Shown(details));
        EXPECT_EQ(image->sprite, picture->ChangedImage);
        EXPECT_FLOAT_EQ(image->color.a, 1);
    };
    expectClosed();
    // With one sprite for both states, the image checks in expectClosed and open could not tell
    // them apart.
    ASSERT_NE(picture->DefaultImage, picture->ChangedImage);

    open();
    EXPECT_EQ(toggle->Menu->transform()->Find("Text")->gameObject()->GetComponent<engine::RichText>()->text,
              i18n::Translate("GDPR_MORE_INFOS_EXPLI"));
    EXPECT_EQ(go->GetComponentInChildren<engine::RichText>()->text, i18n::Translate("GDPR_MORE_INFOS"));
    // No frame is stepped before the check, so the second press must close the details and restore
    // the picture within the press itself.
    press();
    expectClosed();

    {
        SCOPED_TRACE("back key");
        open();
        // The key is only queued here; the Step that follows delivers it.
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        Engine::Step();
        expectClosed();
        EXPECT_TRUE(Shown(screen)) << "the back key took the details only";
    }
    {
        SCOPED_TRACE("its time");
        open();
        // Checked half a second before the limit, then half a second after it.
        Engine::StepSeconds(toggle->secBeforeClose - 0.5f);
        EXPECT_TRUE(Shown(details));
        Engine::StepSeconds(1);
        expectClosed();
    }
    {
        SCOPED_TRACE("another tab");
        open();
        screen->_optionsPage->Select();
        Engine::StepSeconds(0.5);
        expectClosed();
    }
    {
        SCOPED_TRACE("the screen's close");
        // The previous case left the options tab selected, so the privacy page has to be brought
        // back before its toggle is pressed.
        screen->_legalPages->Select();
        Engine::StepSeconds(0.5);
        open();
        screen->Close();
        Engine::StepSeconds(0.5);
        expectClosed();
    }
}
