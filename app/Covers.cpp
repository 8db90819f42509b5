/*
 * Judges covers afresh on each call from role, shown state and group alpha, storing nothing. The
 * listing test ends once a cover leaves SHOWN; the picture test lasts through its fade.
 */
#include "app/Covers.h"

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"

namespace quendal {

namespace {
// A group this faint draws nothing a picture would show.
constexpr float kGoneAlpha = 0.01f;

bool Up(const KorvUI& screen) {
    return screen.gameObject()->activeInHierarchy() &&
           screen.DisplayState() == KorvUI::DisplayStateAttribute::SHOWN;
}

bool UpOrFading(const KorvUI& screen) {
    // No longer SHOWN, a cover at alpha 0.5 still counts; at 0.01, or on an inactive object, it
    // does not.
    return Up(screen) || (screen.gameObject()->activeInHierarchy() &&
                          engine::CanvasGroup::GroupAlpha(screen.gameObject()) > kGoneAlpha);
}
}  // namespace

bool IsCover(const KorvUI& screen) {
    return screen.Role() == KorvUI::ScreenRole::LoadingCover || screen.Role() == KorvUI::ScreenRole::Curtain;
}

bool HidesFromTheListing(const KorvUI& cover, bool opaquePanel) {
    return cover.Role() == KorvUI::ScreenRole::LoadingCover && opaquePanel && Up(cover);
}

bool HidesFromAPicture(const KorvUI& cover, int order) {
    if (!UpOrFading(cover)) return false;
    switch (cover.Role()) {
        case KorvUI::ScreenRole::Curtain:
            return true;
        case KorvUI::ScreenRole::LoadingCover:
            // Strictly beneath: a cover on order 50 hides 49 but not 50.
            return order < CanvasOrder(cover.transform());
        default:
            return false;
    }
}

int CanvasOrder(const engine::Transform* t) {
    // The nearest canvas wins, the object's own first; a null transform falls through to
    // kBelowEveryLayer.
    for (; t; t = t->parent())
        if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) return canvas->sortingOrder;
    return scenes::kit::kBelowEveryLayer;
}

}  // namespace quendal
