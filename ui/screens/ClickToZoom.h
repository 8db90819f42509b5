#pragma once
// Opens an image full screen in the shared viewer on a double tap: two taps less than 0.4 s
// apart by the engine clock. Opening plays a sound and puts Close on the back key for as long
// as the viewer stays open; closing gives the selection back to the album's close button.
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/toolkit/DoubleTapTarget.h"

class KorvUI;
class UI_ZoomImage;

class ClickToZoom : public engine::Behaviour, public engine::IPointerClickHandler, public IDoubleTapTarget {
public:
    static constexpr float DoubleTapSeconds = 0.4f;
    static constexpr const char* SoundObjectName = "Sounds/Sound_ui";

    engine::Ref<engine::GameObject> SoundUI;
    float lastClick = 0;
    std::shared_ptr<engine::AudioClip> sonOuverture;
    std::shared_ptr<engine::Sprite> Img;  // the object's own image's when unset

    void Click();
    void Zoom();
    void Close();
    bool IsOpen() const { return _open; }
    bool OpensOnDoubleTap() const override { return isActiveAndEnabled(); }

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;

private:
    UI_ZoomImage* Viewer();
    void OnViewerHidden(KorvUI* viewer);
    void Closed();
    engine::Ref<UI_ZoomImage> _uiZoomImage;
    bool _open = false;
    bool _followsViewer = false;
};
