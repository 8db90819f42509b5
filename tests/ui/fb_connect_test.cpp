// The Facebook-connect popup holds the back key and the focus while it is shown, and hands the
// focus to the side-menu button when it hides.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "ui/screens/UI_FBConnect.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"

using State = KorvUI::DisplayStateAttribute;

class FBConnectPopup : public testsupport::GameTest {};

TEST_F(FBConnectPopup, HoldsTheBackKeyAndTheFocusWhileShown) {
    auto* stack = engine::GameObject::Create("BackButton")->AddComponent<BackButton>();
    auto* menu = engine::GameObject::Create("UI_MenuButton");
    menu->AddComponent<UI_MenuButton>();
    auto* go = engine::GameObject::Create("UI_FBConnect");
    auto* container = engine::GameObject::Create("container", go->transform());
    auto* focus = engine::GameObject::Create("FBConnect", container->transform());
    auto* popup = go->AddComponent<UI_FBConnect>();
    engine::Engine::Step();
    EXPECT_EQ(UI_FBConnect::Instance(), popup);

    popup->Show();
    engine::Engine::StepSeconds(1);
    EXPECT_EQ(popup->DisplayState(), State::SHOWN);
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), focus);
    ASSERT_EQ(stack->List.size(), 1u);

    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::StepSeconds(1);
    EXPECT_NE(popup->DisplayState(), State::SHOWN) << "the back key hides it";
    EXPECT_TRUE(stack->List.empty());
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), menu);

    // Hidden another way, it takes its entry off the stack as well.
    popup->Show();
    popup->Hide();
    EXPECT_TRUE(stack->List.empty());
    engine::EventSystem::SetSelectedGameObject(nullptr);
}
