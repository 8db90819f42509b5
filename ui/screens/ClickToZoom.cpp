/*
 * Turns two close taps into an opened viewer and follows that viewer until it is hidden. Click
 * measures the gap and calls Zoom, which sets the sprite, shows the viewer and registers Close on
 * the back key. The viewer can be hidden through Close or by others; both routes end in Closed,
 * which clears _open and removes the back entry.
 */
#include "ui/screens/ClickToZoom.h"

#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/BackButton.h"

namespace {
using Callback = BackButton::BackButtonCallback;
using HideHandler = engine::Delegate<void(KorvUI*)>;
}  // namespace

void ClickToZoom::Start() {
    SoundUI = engine::GameObject::Find(SoundObjectName);
}

void ClickToZoom::OnDestroy() {
    if (_open) BackButton::Unregister(Callback::Bind(this, &ClickToZoom::Close));
    if (_followsViewer && _uiZoomImage)
        _uiZoomImage->OnHideEvent -= HideHandler::Bind(this, &ClickToZoom::OnViewerHidden);
}

void ClickToZoom::OnPointerClick(const engine::PointerEventData&) {
    Click();
}

void ClickToZoom::Click() {
    const float now = engine::Time::time;
    // Taps at 10.0 and 10.3 are 0.3 s apart and zoom; a third at 10.6 zooms again, since lastClick
    // moves with every tap.
    if (now - lastClick < DoubleTapSeconds) Zoom();
    lastClick = now;
}

UI_ZoomImage* ClickToZoom::Viewer() {
    if (!_uiZoomImage) {
        _uiZoomImage = UI_ZoomImage::Instance();
        // A newly found viewer does not have this object's handler yet.
        _followsViewer = false;
    }
    if (_uiZoomImage && !_followsViewer) {
        // Closed by its own control or another owner, the viewer takes this entry off the back key.
        _uiZoomImage->OnHideEvent += HideHandler::Bind(this, &ClickToZoom::OnViewerHidden);
        _followsViewer = true;
    }
    return _uiZoomImage.get();
}

void ClickToZoom::Zoom() {
    std::shared_ptr<engine::Sprite> sprite = Img;
    if (!sprite)
        if (auto* image = GetComponent<engine::Image>()) sprite = image->sprite;
    if (SoundUI)
        if (auto* source = SoundUI->GetComponent<engine::AudioSource>()) source->PlayOneShot(sonOuverture);
    if (UI_ZoomImage* viewer = Viewer()) {
        viewer->SetSprite(sprite);
        viewer->Show();
    }
    // A repeated Zoom must not register the back entry twice.
    if (!_open) {
        _open = true;
        BackButton::Register(Callback::Bind(this, &ClickToZoom::Close));
    }
    engine::EventSystem::SetSelectedGameObject(gameObject());
}

void ClickToZoom::Close() {
    if (UI_ZoomImage* viewer = _uiZoomImage.get()) viewer->Hide();
    Closed();
}

void ClickToZoom::OnViewerHidden(KorvUI*) {
    // The viewer is shared, so its hide event can also come when this object did not open it.
    if (_open) Closed();
}

void ClickToZoom::Closed() {
    _open = false;
    BackButton::Unregister(Callback::Bind(this, &ClickToZoom::Close));
    if (UI_Album* album = UI_Album::Instance())
        if (engine::GameObject* close = album->CloseButton())
            engine::EventSystem::SetSelectedGameObject(close);
}
