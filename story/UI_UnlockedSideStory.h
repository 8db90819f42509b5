#pragma once
// The popup that tells the player a side story has just unlocked: its title, description and
// thumbnail, and a button to the side stories of the chapter screen.
#include <memory>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class SideStory;

class UI_UnlockedSideStory : public KorvUI {
public:
    static engine::Ref<UI_UnlockedSideStory> _instance;
    static UI_UnlockedSideStory* Instance() { return _instance.get(); }

    engine::Ref<engine::Image> _thumbnail;
    engine::Ref<engine::RichText> _sideStoryTitleLabel;
    engine::Ref<engine::RichText> _sideStoryDescriptionLabel;

    const std::shared_ptr<SideStory>& SideStoryUnlocked() const { return _sideStoryUnlocked; }
    // Refreshes the popup only for another story than the one it holds.
    void SetSideStoryUnlocked(std::shared_ptr<SideStory> story);
    void UpdateUI();
    // The popup's button: closes it and opens the chapter screen on its side stories.
    void GoToChaptersMenu();

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<SideStory> _sideStoryUnlocked;
};
