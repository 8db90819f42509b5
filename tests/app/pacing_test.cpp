// Lines typed ahead wait while the game is at work: a request in flight, a scene load asked for,
// a story screen still waiting for its gained image.
#include <gtest/gtest.h>

#include "../story/DialogueFixture.h"
#include "app/TerminalPresenter.h"
#include "engine/WebRequest.h"

using quendal::TerminalPresenter;

TEST_F(DialogueFixture, LinesWaitWhileARequestIsInFlightOrASceneLoadIsAsked) {
    Play(1, {{"text", "Tide is low."}});
    engine::Engine::StepSeconds(0.2);  // the box shows once its first letter is out
    ASSERT_TRUE(StepUntil([] { return engine::WebRequest::InFlight() == 0; }));
    ASSERT_TRUE(TerminalPresenter::AcceptsInput()) << "the dialogue box takes a tap";

    auto request = engine::WebRequest::Get("http://127.0.0.1:9/")->SendWebRequest();
    EXPECT_TRUE(TerminalPresenter::Busy());
    EXPECT_FALSE(TerminalPresenter::AcceptsInput());
    request->Abort();
    EXPECT_TRUE(TerminalPresenter::AcceptsInput());

    engine::SceneManager::LoadSceneAsync("Main");
    EXPECT_FALSE(TerminalPresenter::AcceptsInput()) << "the screens shown are about to go";
}

TEST_F(DialogueFixture, TheDialogueBoxTakesNoLineUntilTheNextScreenIsUp) {
    Play(1, {{"text", "Tide is low."}});
    engine::Engine::StepSeconds(0.2);
    // No card template: the screen waits for the server's answer to the image, then half a second.
    Play(2, {{"text", "A pearl."}, {"imagegain", "pearl"}});
    ASSERT_TRUE(StepUntil([] { return engine::WebRequest::InFlight() == 0; }));
    EXPECT_TRUE(story->ScreenPending());
    EXPECT_FALSE(TerminalPresenter::AcceptsInput()) << "the box still shows the row before";
    engine::Engine::StepSeconds(0.6);
    EXPECT_FALSE(story->ScreenPending());
    EXPECT_TRUE(TerminalPresenter::AcceptsInput());
}
