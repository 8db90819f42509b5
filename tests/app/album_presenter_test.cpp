// The album's slideshow as the terminal shows it: an opaque page over the album's tiles.
#include <gtest/gtest.h>

#include <sstream>

#include "../story/DialogueFixture.h"
#include "app/TerminalPresenter.h"
#include "framework/i18n.h"
#include "scenes/SpriteTemplates.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_AlbumSecretScenes.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/PanelLoader.h"

using quendal::TerminalPresenter;

namespace {
// Every numbered control, as listed.
std::vector<std::string> Numbered() {
    std::vector<std::string> labels;
    for (const auto& view : TerminalPresenter::Collect())
        if (!view.covered)
            for (const auto& control : view.controls) labels.push_back(view.name + ": " + control.label);
    return labels;
}
}  // namespace

class AlbumPresenter : public DialogueFixture {};

// The zoomed image closes back onto the slideshow, which still hides the tiles beneath it.
TEST_F(AlbumPresenter, TheTilesStayOutOfReachUnderTheSlideshowAfterTheZoomCloses) {
    scenes::RegisterSpriteTemplates("GAIN");
    SecretScene::_imageGains = {"gain_harbour_dawn"};
    Progression* progression = Build(engine::Json{{"s0", {{"sl", {2, 1}}}}});
    progression->SetCurrentProgressionValues({1, 1, 1, 0});
    PanelLoader::GetInstance()->hide();  // the story is on screen
    UI_Album::Instance()->Show();
    engine::Engine::StepSeconds(1, 0.05);
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    presenter.Present();
    // A gained tile opens the slideshow on its image.
    const std::vector<std::string> listed = Numbered();
    const auto tile = std::find_if(listed.begin(), listed.end(), [](const std::string& label) {
        return label.find("See the image") != std::string::npos;
    });
    ASSERT_NE(tile, listed.end()) << out.str();
    presenter.Handle(std::to_string(tile - listed.begin() + 1));
    engine::Engine::StepSeconds(1, 0.05);
    presenter.Present();
    const std::vector<std::string> slideshow = Numbered();
    ASSERT_FALSE(slideshow.empty());

    // What the tiles say lies under the slideshow's opaque page too: not listed.
    std::string beneath;
    for (const auto& view : TerminalPresenter::Collect())
        if (std::string shown = view.Render(); shown.find("Tap twice to zoom") == std::string::npos)
            beneath += shown;
    EXPECT_EQ(beneath.find("Tutorial"), std::string::npos) << beneath;

    // The image takes a double tap: its number typed once taps it twice.
    ASSERT_EQ(slideshow.size(), 2u) << out.str();
    ASSERT_NE(slideshow[1].find("Tap twice to zoom"), std::string::npos) << out.str();
    presenter.Handle("2");
    engine::Engine::StepSeconds(1, 0.05);
    ASSERT_EQ(UI_ZoomImage::Instance()->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    presenter.Present();
    ASSERT_NE(out.str().find("  [1] Close\n  [2] Share\n"), std::string::npos) << out.str();
    presenter.Handle("1");
    engine::Engine::StepSeconds(1, 0.05);
    presenter.Present();
    EXPECT_EQ(Numbered(), slideshow) << out.str();
}

// What a chapter tile draws on its gained-images counter (its "0/1") is listed with the counter's
// caption, as drawn on it, and as the plain button it looks: it draws no on mark.
TEST_F(AlbumPresenter, AChapterTilesCounterIsListedWithItsCaption) {
    SecretScene::_imageGains = {"gain_harbour_dawn"};
    // Chapter one done, the player in chapter two with its image still to find.
    Progression* progression =
        Build(engine::Json{{"s0", {{"sl", {2, 1}}, {"pg", engine::Json::array({{100, 50}, {-1}})}}}});
    progression->SetCurrentProgressionValues({2, 1, 1, 0});
    PanelLoader::GetInstance()->hide();
    UI_Chapters::Instance()->Show();
    engine::Engine::StepSeconds(1, 0.05);
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    presenter.Present();
    const std::string counter = i18n::Translate("CHAPTER_IMAGES_TO_FIND") + " (0/1)";
    const std::vector<std::string> listed = Numbered();
    const auto tile = std::find_if(listed.begin(), listed.end(), [&](const std::string& label) {
        return label.find(counter) != std::string::npos;
    });
    ASSERT_NE(tile, listed.end()) << out.str();
    // A tap area that shows or hides the explanation, with no on mark drawn: a button, not a switch.
    EXPECT_EQ(tile->find("[x] "), std::string::npos) << *tile;
    EXPECT_EQ(tile->find("[ ] "), std::string::npos) << *tile;
}
