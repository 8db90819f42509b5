/*
 * Opens and closes the album together with its default panel, and pairs each opening with one
 * back-key entry that Hide removes.
 */
#include "ui/screens/UI_Album.h"

#include "ui/toolkit/BackButton.h"

engine::Ref<UI_Album> UI_Album::_instance;

namespace {
using Callback = BackButton::BackButtonCallback;
}

void UI_Album::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_Album::OnDestroy() {
    // Another album may have taken the slot in its own Awake, so only the current holder clears
    // it.
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_Album::Show() {
    // Read before KorvUI::Show runs, since that call can change the state it tests.
    const bool opening = _displayState != DisplayStateAttribute::SHOWN || !_displayStateInit;
    KorvUI::Show();
    if (_defaultUI) _defaultUI->Show();
    // The bound method is virtual, so the back key runs this class's Hide. Hide must build the
    // same binding to take the entry off.
    if (opening) BackButton::Register(Callback::Bind(static_cast<KorvUI*>(this), &KorvUI::Hide));
}

void UI_Album::Hide() {
    KorvUI::Hide();
    for (const auto& page : _pages)
        if (page && page->gameObject()->activeInHierarchy()) page->Hide();
    if (_defaultUI) _defaultUI->Hide();
    BackButton::Unregister(Callback::Bind(static_cast<KorvUI*>(this), &KorvUI::Hide));
}
