/*
 * Holds a subscription to one skin entry at a time. Starting or changing the id looks the entry
 * up, moves the subscription to it and copies its sprite and type, while the entry's own change
 * event repeats just the copy.
 */
#include "ui/toolkit/ImageExtended.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/ConfigSettings.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"

namespace {
// Adding and removing a handler need equal delegates, so both build theirs here.
engine::Delegate<void()> Handler(ImageExtended* image) {
    return engine::Delegate<void()>::Bind(image, &ImageExtended::OnSpriteLinkerChangeEvent);
}
}  // namespace

void ImageExtended::Start() {
    engine::Image::Start();
    UpdateSpriteFromSpriteLinker();
}

void ImageExtended::OnDestroy() {
    // The entry is shared and can outlive this image, so the handler must come off first.
    Unlink();
    engine::Image::OnDestroy();
}

void ImageExtended::Unlink() {
    if (_spriteLinkerItem) _spriteLinkerItem->OnSpriteChangeEvent -= Handler(this);
    _spriteLinkerItem.reset();
}

void ImageExtended::UpdateSpriteFromSpriteLinker() {
    // An entry that still matches the id is kept, which avoids a second subscription.
    if (!_spriteLinkerItem || _spriteLinkerItem->itemID != _spriteID) {
        // Leaving the old entry keeps tab switches from piling handlers onto it.
        Unlink();
        auto settings = ConfigSettings::Settings();
        if (settings && settings->uiSpriteLinker)
            _spriteLinkerItem = settings->uiSpriteLinker->GetSprite(_spriteID);
        // By now the old entry has been left, so its later changes no longer reach this image.
        if (!_spriteLinkerItem) {
            engine::Debug::LogError("no sprite linker found : " + ToString(_spriteID) + " : " +
                                    gameObject()->name());
            return;
        }
        _spriteLinkerItem->OnSpriteChangeEvent += Handler(this);
    }
    OnSpriteLinkerChangeEvent();
}

void ImageExtended::OnSpriteLinkerChangeEvent() {
    if (!_spriteLinkerItem) return;
    set_sprite(_spriteLinkerItem->sprite);
    type = _spriteLinkerItem->type;
}
