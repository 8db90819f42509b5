/*
 * Shows one story background as a root object with up to two prefab copies beneath it, a normal
 * and a blurred one, each made when first asked for. Create only prepares the object; Load applies
 * the scenery parameters as fades, zoom, depth and position, and runs again on the story's reload
 * event. After that, LateUpdate keeps the position within limits and enlarges the copies until
 * they cover the camera's view. The characters on screen, reached through the controller, decide
 * whether the blurred copy shows and add to the zoom.
 */
#include "stage/BackgroundInstance.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "framework/ExtensionMethods.h"
#include "framework/MathAndConversions.h"
#include "stage/BackgroundsController.h"
#include "stage/LooksController.h"
#include "story/HistoireEngine.h"

namespace {
using engine::Split;

// The seconds of an "in"/"out" text; one without seconds, or with empty ones, takes the
// default instead of an instant fade.
float FadeSeconds(const std::vector<std::string>& parts) {
    // "in" and "in|" give the default, "in|2" gives 2.
    if (parts.size() < 2 || engine::Trim(parts[1]).empty()) return BackgroundInstance::DefaultFadeTime;
    return MathAndConversions::FloatParse(parts[1]);
}
}  // namespace

BackgroundInstance* BackgroundInstance::Create(std::string name, SceneryParameters sceneryParameters,
                                               engine::Transform* parent) {
    name = std::string(engine::Trim(name));
    // The object keeps the full name, but the prefab is looked up without the part from '?' on:
    // "street?2" loads "street". Without a '?', find returns npos and substr takes the whole name.
    std::string prefabName = name.substr(0, name.find('?'));
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->localPosition = engine::Vector3::zero();
    auto* instance = go->AddComponent<BackgroundInstance>();
    // Awake calls Init too; whichever comes first does the work, and the flag keeps the story
    // event from being subscribed twice.
    instance->Init();
    instance->_parameters = std::move(sceneryParameters);
    instance->_prefabName = std::move(prefabName);
    return instance;
}

BackgroundsController* BackgroundInstance::Controller() const {
    return _controller.get();
}

void BackgroundInstance::SetController(BackgroundsController* controller) {
    _controller = controller;
}

void BackgroundInstance::Awake() {
    KorvMono::Awake();
    Init();
}

void BackgroundInstance::Init() {
    if (_init) return;
    _init = true;
    _tr = transform();
    // Taken once: a later camera zoom does not move the limits.
    _cameraBounds = ExtensionMethods::OrthographicBounds(engine::Camera::main());
    _rootSpriteController = gameObject()->GetOrAddComponent<SpriteController>();
    // Outside the story scene (tests, tools) there is no story to reload.
    if (HistoireEngine* story = HistoireEngine::Instance.get()) {
        story->OnReloadEvent += engine::Delegate<void()>::Bind(this, &BackgroundInstance::OnReloadEvent);
        _subscribedToStory = true;
    }
}

void BackgroundInstance::OnDestroy() {
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && _subscribedToStory)
        story->OnReloadEvent -= engine::Delegate<void()>::Bind(this, &BackgroundInstance::OnReloadEvent);
    _subscribedToStory = false;
    KorvMono::OnDestroy();
}

// Unsubscribes at once instead of leaving it to OnDestroy, so a reload event arriving in between
// cannot reload a background on its way out. OnDestroy covers removal by other routes, and the
// cleared flag makes the second attempt do nothing.
void BackgroundInstance::Destroy() {
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && _subscribedToStory)
        story->OnReloadEvent -= engine::Delegate<void()>::Bind(this, &BackgroundInstance::OnReloadEvent);
    _subscribedToStory = false;
    if (IsAlive()) engine::Object::Destroy(gameObject());
}

void BackgroundInstance::OnReloadEvent() {
    if (IsAlive() && gameObject()) Load();
}

// The order matters. UpdateImage comes first so that the zoom finds the copies in place, UpdateZ
// sets the depth that StartTranslate then preserves, and the limits are applied last, to the new
// position.
void BackgroundInstance::Load() {
    UpdateImage();
    StartZoom();
    UpdateZ();
    StartTranslate();
    ConstraintPositionToViewport();
}

void BackgroundInstance::LateUpdate() {
    // Moves the image first, because CoverView measures the gap that is left at the final
    // position.
    ConstraintPositionToViewport();
    CoverView();
}

// Finds the smallest enlargement, at least 1, at which the image reaches the farthest view edge on
// both axes. With a view half-width of 8, an image centre 1 unit off and an image half-width of 6,
// the reach is 9 and the scale 9 / 6 = 1.5.
void BackgroundInstance::CoverView() {
    SpriteController* root = _rootSpriteController.get();
    const engine::Camera* camera = engine::Camera::main();
    if (!root || !camera || root->SpriteRenderers().empty()) return;
    const engine::Bounds view = ExtensionMethods::OrthographicBounds(camera);
    const engine::Bounds image = root->Bounds();
    float scale = 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float reach = axis == 0 ? std::fabs(view.center.x - image.center.x) + view.extents().x
                                      : std::fabs(view.center.y - image.center.y) + view.extents().y;
        // The measured bounds already include the current enlargement, so it is divided out. In
        // the example the next frame measures 9, and 9 / 1.5 is 6 again, so the scale settles
        // instead of growing each frame.
        const float half = (axis == 0 ? image.extents().x : image.extents().y) / _coverScale;
        if (half > 0) scale = std::max(scale, reach / half);
    }
    // Changes below 0.0001 are ignored, so rounding noise does not rewrite the scales every frame.
    if (!std::isfinite(scale) || std::fabs(scale - _coverScale) < 1e-4f) return;
    _coverScale = scale;
    auto grown = [scale](engine::Vector3 s) { return engine::Vector3{s.x * scale, s.y * scale, s.z}; };
    // Scaled from the stored prefab scale, not the current one, so repeated changes do not
    // multiply up.
    if (_normal) _normal->transform()->localScale = grown(_normalScale);
    if (_blurred) _blurred->transform()->localScale = grown(_blurredScale);
}

// Null when the prefab does not exist. That result is not remembered, so the next call looks
// again.
SpriteController* BackgroundInstance::GetNormal() {
    if (!_normal) _normal = MakeCopy(NormalFolder, false);
    return _normal.get();
}

SpriteController* BackgroundInstance::GetBlurred() {
    if (!_blurred) _blurred = MakeCopy(BlurredFolder, true);
    return _blurred.get();
}

SpriteController* BackgroundInstance::MakeCopy(const std::string& folder, bool blurred) {
    const std::string path = folder + _prefabName;
    if (!engine::Prefab::Exists(path)) return nullptr;
    engine::GameObject* copy = engine::Prefab::Instantiate(path, transform());
    if (!copy) return nullptr;
    // Uses the prefab's own local scale, whatever scale the copy had after being placed under its
    // parent. It is stored before the enlargement below, because CoverView needs the plain value.
    if (const engine::GameObject* loaded = engine::Prefab::Load(path))
        copy->transform()->localScale = loaded->transform()->localScale;
    (blurred ? _blurredScale : _normalScale) = copy->transform()->localScale;
    // A copy made late must join the enlargement already in force: CoverView returns early while
    // the scale is unchanged and would leave it small.
    copy->transform()->localScale.x *= _coverScale;
    copy->transform()->localScale.y *= _coverScale;
    auto* sprite = copy->GetOrAddComponent<SpriteController>();
    if (blurred) {
        // Starts invisible, one layer above the normal copy, so fading it in gradually hides the
        // sharp image.
        sprite->SetAlpha(0);
        sprite->SetSortingOrder(1);
    } else {
        sprite->SetSortingOrder(0);
    }
    // One material for every background, so a colour mood reaches them all. It stays white:
    // each renderer keeps its own tint, instead of the last renderer's tint landing on all.
    std::shared_ptr<engine::Material> material = LooksController::Instance()->BackgroundMaterial();
    for (auto* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sharedMaterial = material;
    return sprite;
}

void BackgroundInstance::UpdateImage() {
    const std::vector<std::string> fade = Split(_parameters.fadeExpression, '|');
    // Relies on Split returning at least one part, even for an empty text.
    const std::string& f1 = fade[0];
    BackgroundsController* controller = _controller.get();
    CharactersController* characters = controller ? controller->charactersController.get() : nullptr;
    if (characters) {
        SpriteController* twin = GetBlurred();
        // The blurred copy follows the characters, not the fade text; the text only lends its
        // seconds when the direction matches. With characters on screen, "in|2" blurs over 2
        // seconds, while "out|2" blurs over the default time. The alpha checks skip a fade that
        // has already finished.
        if (characters->HasCharactersOnScreen()) {
            if (twin && twin->Alpha() < 1) {
                twin->FadeIn(f1 == "in" ? FadeSeconds(fade) : DefaultFadeTime);
                _blurredOn = true;
            }
        } else if (twin && twin->Alpha() > 0) {
            twin->FadeOut(f1 == "out" ? FadeSeconds(fade) : DefaultFadeTime);
            _blurredOn = false;
        }
    }
    SpriteController* normal = GetNormal();
    if (!normal) return;
    if (f1 == "in") normal->FadeIn(FadeSeconds(fade));
    if (f1 == "out") normal->FadeOut(FadeSeconds(fade));
}

void BackgroundInstance::StartZoom() {
    SpriteController* root = _rootSpriteController.get();
    if (!root) return;
    BackgroundsController* controller = _controller.get();
    CharactersController* characters = controller ? controller->charactersController.get() : nullptr;
    const bool zoomed = characters && characters->HasCharactersZoomedOnScreen();
    const std::string& text = _parameters.zoomExpression;
    if (text.empty()) {
        if (zoomed)
            root->Zoom({1 + ZoomedCharacterZoom, 1 + ZoomedCharacterZoom}, ZoomTime);
        else
            root->Zoom({1, 1}, root->ZoomValue() == 1 ? 0 : ZoomTime);
        return;
    }
    const std::vector<std::string> parts = Split(text, '|');
    if (parts[0].empty()) return;
    float v = MathAndConversions::FloatParse(parts[0]);
    if (!std::isfinite(v)) v = 0;  // the image vanishes, as for an unreadable text
    // Sizes between 0 and 1 are raised to full size with the sign kept: 0.5 becomes 1 and -0.5
    // becomes -1. Exactly 0 stays 0.
    if (v > 0 && v < 1) v = 1;
    if (v > -1 && v < 0) v = -1;
    float t = parts.size() > 1 ? MathAndConversions::FloatParse(parts[1]) : 0;
    if (zoomed) {
        v += ZoomedCharacterZoom;
        if (t == 0) t = ZoomTime;
    }
    // The sign reaches only the horizontal scale, so a negative zoom mirrors the image without
    // turning it upside down: -1.5 gives {-1.5, 1.5}.
    root->Zoom({v, std::fabs(v)}, t);
}

void BackgroundInstance::UpdateZ() {
    engine::Transform* t = transform();
    // A higher id gets a smaller z: id 3 lies at 7.
    t->localPosition = {t->localPosition.x, t->localPosition.y, 10.0f - static_cast<float>(_parameters.id)};
    const std::string& fade = _parameters.fadeExpression;
    // The layers keep an incoming background (3 and 2) above a steady one (1 and 0), and that
    // above an outgoing one (0 and -1), with the blurred copy directly over its normal one. A text
    // holding both words counts as "out"; one holding neither leaves the layers as they were.
    int twinOrder = 0, normalOrder = 0;
    if (fade.empty()) {
        twinOrder = 1;
        normalOrder = 0;
    } else if (fade.find("out") != std::string::npos) {
        twinOrder = 0;
        normalOrder = -1;
    } else if (fade.find("in") != std::string::npos) {
        twinOrder = 3;
        normalOrder = 2;
    } else {
        return;
    }
    if (SpriteController* twin = GetBlurred()) twin->SetSortingOrder(twinOrder);
    if (SpriteController* normal = GetNormal()) normal->SetSortingOrder(normalOrder);
}

void BackgroundInstance::StartTranslate() {
    // A reference into the transform, so assigning to it moves the object.
    engine::Vector3& position = transform()->localPosition;
    const std::string& text = _parameters.translateExpression;
    if (text.empty()) {
        position = {_parameters.x, _parameters.y, position.z};
        return;
    }
    SpriteController::StartTranslationText(_rootSpriteController.get(), text, position,
                                           {_parameters.x, _parameters.y});
}

void BackgroundInstance::ConstraintPositionToViewport() {
    SpriteController* root = _rootSpriteController.get();
    if (!root) return;
    _bounds = root->Bounds();
    if (root->SpriteRenderers().empty()) return;  // no image to keep in view
    // How far the image can shift before its edge meets the view's edge: half-widths of 12 and 8
    // leave 4. The absolute value gives a range for an image smaller than the view as well.
    const float X = std::fabs(_bounds.extents().x - _cameraBounds.extents().x);
    const float Y = std::fabs(_bounds.extents().y - _cameraBounds.extents().y);
    engine::Transform* t = transform();
    if (!_rootTransform) _rootTransform = t->parent();
    const engine::Vector3 p = _rootTransform ? _rootTransform->position() : engine::Vector3::zero();
    const float s = t->localScale.x;
    // Turns the range into local limits by taking off the parent's offset. With a range of 4, a
    // parent at x = 1, scale 1 and margin m, x may run from m - 5 to 3 - m.
    const float upperX = X - (p.x + ViewportMargin) * s;
    const float lowerX = -(X + (p.x - ViewportMargin) * s);
    const float upperY = Y - p.y * s;
    const float lowerY = -(Y - p.y * s);
    // The lower limit is stored with its sign reversed.
    _xConstraintValues = {upperX, -lowerX};
    _yConstraintValues = {upperY, -lowerY};
    // A limit that is not a number (a broken scale or camera) leaves the position as it is.
    if (!std::isfinite(upperX) || !std::isfinite(lowerX) || !std::isfinite(upperY) || !std::isfinite(lowerY))
        return;
    engine::Vector3& position = t->localPosition;
    if (position.x < lowerX) position.x = lowerX;
    if (position.x > upperX) position.x = upperX;
    if (position.y < lowerY) position.y = lowerY;
    if (position.y > upperY) position.y = upperY;
}
