/*
 * Fills the unlocked side story's card when its story changes, and leads from there to the
 * side-story tab of the chapters menu.
 */
#include "story/UI_UnlockedSideStory.h"

#include "story/SideStory.h"
#include "ui/screens/UI_Chapters.h"

engine::Ref<UI_UnlockedSideStory> UI_UnlockedSideStory::_instance;

void UI_UnlockedSideStory::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_UnlockedSideStory::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_UnlockedSideStory::SetSideStoryUnlocked(std::shared_ptr<SideStory> story) {
    // Compares pointers, not contents: giving the same object again redraws nothing, even if its
    // texts have changed.
    if (story == _sideStoryUnlocked) return;
    _sideStoryUnlocked = std::move(story);
    UpdateUI();
}

void UI_UnlockedSideStory::UpdateUI() {
    // After a null story the card keeps the former texts and picture.
    if (!_sideStoryUnlocked) return;
    if (_sideStoryTitleLabel) _sideStoryTitleLabel->text = _sideStoryUnlocked->DisplayName();
    if (_sideStoryDescriptionLabel)
        _sideStoryDescriptionLabel->text = _sideStoryUnlocked->DisplayDescription();
    if (_thumbnail) _thumbnail->set_sprite(_sideStoryUnlocked->Thumbnail());
}

void UI_UnlockedSideStory::GoToChaptersMenu() {
    Hide();
    if (UI_Chapters* chapters = UI_Chapters::Instance()) {
        // The menu is shown first, then switched to its side-story tab.
        chapters->Show();
        chapters->SelectTabSideStory();
    }
}
