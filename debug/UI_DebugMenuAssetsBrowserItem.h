#pragma once
// One row of the assets browser: opening it previews its asset (an image in the image viewer, a
// sound on the one audio source all rows share, a character in the character explorer) and
// highlights it among the rows opened so far. The shared source and the opened rows are held
// as weak handles, so a row or source destroyed with its page is simply gone.
#include <string>
#include <vector>

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/AudioSource.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

class UI_DebugMenuAssetsBrowserItem : public KorvUI {
public:
    static engine::Ref<engine::AudioSource> _audioSource;
    static std::vector<engine::Ref<UI_DebugMenuAssetsBrowserItem>> _listItems;

    std::string _filename;
    engine::Ref<engine::RichText> _label;
    engine::Ref<TweenUICanvasGroupAlpha> _alphaTweener;
    MissingAssetType _type = MissingAssetType::BACKGROUND;

    void SetFilename(std::string value);
    void OpenFile();
    void Select();
    void Unselect();

    static void ResetForTests();

private:
    void PreviewImage(const std::string& path, bool firstChild);
    void PlaySound();
};
