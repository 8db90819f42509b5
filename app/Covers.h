#pragma once
// What is drawn over what: the one rule by which the screen walker leaves out or covers what a
// finger cannot reach, and by which the snapshot writer waits for a picture to show the game.
//
// A colour panel (an image with no picture of its own) that takes taps covers what lies
// beneath it by its alpha: from 0.9 up it is opaque and hides what it lies over; from 0.2 up, and
// over the whole screen, it dims: what lies beneath is seen but out of a finger's reach; fainter,
// it is a veil and covers nothing.
//
// Screens cover by their role (KorvUI::ScreenRole):
// - the loading cover (the story's loading panel), while shown on its opaque panel, hides every
//   screen drawn beneath it: neither listed nor tapped nor pictured. Once hidden it fades out,
//   seen through: the screens beneath are listed again, and a picture of them waits until the
//   panel has gone.
// - the curtain (the black panel between scenes) lies over the whole game, and a picture waits
//   for it to go. The listing reads the story through it: the screen it lifts on is the one the
//   player reads, and a line meant for that screen goes to it.
// - the shared dim follows its popups a poll behind and covers nothing itself: its popups cover
//   through the answers they put on the back-key stack.
// Within one screen, an opaque part drawn after a control hides that control.
#include "engine/Image.h"
#include "scenes/Layers.h"
#include "ui/toolkit/KorvUI.h"

namespace quendal {

enum class CoverKind { None, Dims, Opaque };

// How a colour panel covers what it is drawn over, by its own look. A translucent one (Dims)
// dims the game only where it spans the whole screen; a smaller one covers nothing.
inline CoverKind PanelCover(const engine::Image& image) {
    if (!image.raycastTarget || (image.sprite && image.sprite->texture)) return CoverKind::None;
    if (image.color.a >= 0.9f) return CoverKind::Opaque;
    return image.color.a >= 0.2f ? CoverKind::Dims : CoverKind::None;
}

// True when the screen, by its role, is a cover over the screens drawn beneath it.
bool IsCover(const KorvUI& screen);
// The cover hides the screens drawn beneath it from the listing: it is shown, on its own opaque
// panel (`opaquePanel`: the screen's panel is opaque, as PanelCover tells).
bool HidesFromTheListing(const KorvUI& cover, bool opaquePanel);
// The cover hides from a picture what is drawn at canvas order `order`: while it is up or still
// fading out, over everything (the curtain) or over the orders beneath its own.
bool HidesFromAPicture(const KorvUI& cover, int order);

// The sorting order of the canvas an object is drawn on (a higher one draws on top: the kit's
// layers); kBelowEveryLayer for an object on none.
int CanvasOrder(const engine::Transform* t);

}  // namespace quendal
