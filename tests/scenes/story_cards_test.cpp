// The story's cards (the gained image, the new chapter, the rater, the end of the story) in the
// built story scene, as a player sees them: popups over the dimmed story, the energy header
// dimmed with it, and the gained image's Close button in place by the time the card is looked at.
#include <gtest/gtest.h>

#include <string>

#include "RealScenesFixture.h"
#include "economy/HUDEnergyWidget.h"
#include "engine/CanvasGroup.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/render/Compositor.h"
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_UnlockedImage.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Engine;

namespace {

// A popup is pictured half a second after it opens.
constexpr float kLookedAtSeconds = 0.5f;

// The mean brightness of the picture in the object's rectangle, 0 to 255.
double Brightness(const engine::GameObject* go) {
    auto picture = engine::render::Compositor::Render();
    const engine::Rect r =
        engine::RectTransformUtility::PixelRect(*go->GetComponent<engine::RectTransform>());
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 4)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 4) {
            const engine::Color32 c = picture->GetPixel32(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
            ++count;
        }
    return count ? sum / count : 0;
}

// Answers the alerts the story brings on its own (the day's energy gift), then lets them fade.
void AnswerAlerts() {
    for (int i = 0; i < 3; ++i) {
        if (UI_Alert* alert = UI_Alert::Instance();
            alert && alert->DisplayState() != KorvUI::DisplayStateAttribute::HIDDEN)
            alert->Yes();
        Engine::StepSeconds(0.5, 0.05);
    }
}

class StoryCards : public RealScenes {};

}  // namespace

TEST_F(StoryCards, EachCardDimsTheStoryAndTheEnergyHeaderAbove) {
    LoadStory();
    const engine::GameObject* header = nullptr;
    for (HUDEnergyWidget* widget : engine::GameObject::FindObjectsOfType<HUDEnergyWidget>(true))
        if (widget->transform()->root()->gameObject()->name() == "EnergyHeaderCanvas")
            header = widget->gameObject();
    ASSERT_TRUE(header);
    Engine::StepSeconds(8, 0.05);  // past the first screen's fade and the gift that follows it
    struct Card {
        const char* name;
        KorvUI* screen;
    };
    for (Card card :
         {Card{"gained image", UI_UnlockedImage::Instance()}, Card{"new chapter", UI_NewChapter::Instance()},
          Card{"rater", UI_Rater::Instance()}, Card{"end of the story", UI_EndGame::Instance()}}) {
        ASSERT_TRUE(card.screen) << card.name;
        AnswerAlerts();
        const double bright = Brightness(header);
        ASSERT_GT(bright, 10) << "the header is drawn";
        card.screen->Show();
        Engine::StepSeconds(kLookedAtSeconds, 0.02);
        EXPECT_LT(Brightness(header), bright * 0.6) << card.name << " leaves the header bright";
        card.screen->Hide();
        AnswerAlerts();
        EXPECT_NEAR(Brightness(header), bright, bright * 0.05) << "the header after the " << card.name;
    }
}

TEST_F(StoryCards, TheGainedImagesCloseButtonIsInPlaceWhenTheCardIsLookedAt) {
    LoadStory();
    UI_UnlockedImage* card = UI_UnlockedImage::Instance();
    ASSERT_TRUE(card);
    card->Show();
    Engine::StepSeconds(kLookedAtSeconds, 1.0f / 60);
    ASSERT_TRUE(card->_closeBtnTweener);
    EXPECT_GT(engine::CanvasGroup::GroupAlpha(card->_closeBtnTweener->gameObject()), 0.99f);
}
