#pragma once
// One background standing in one slot: an empty object named by its key under the controller,
// holding the blurred twin "BG_flou/" + asset name (made first, alpha 0, order 1) and the sharp
// image "BG/" + asset name (order 0). The twin fades in while characters stand on stage and out
// when none do; the object fades, zooms (a negative zoom mirrors), moves by its slot's texts and
// is held, at each load and after every frame's updates, so that it keeps covering the view
// the camera had when the background was made; a camera that then sees past its edges gets the
// image grown to cover its view.
//   controller object -> background object (key) -> twin copy, image copy
#include <string>

#include "engine/Bounds.h"
#include "engine/Math.h"
#include "framework/KorvMono.h"
#include "stage/SceneryParameters.h"
#include "stage/SpriteController.h"

class BackgroundsController;

class BackgroundInstance : public KorvMono {
public:
    static constexpr const char* NormalFolder = "BG/";
    static constexpr const char* BlurredFolder = "BG_flou/";
    // Seconds of a twin fade the fade text does not time, and of an "in"/"out" text without its
    // seconds.
    static constexpr float DefaultFadeTime = 0.5f;
    static constexpr float ZoomedCharacterZoom = 0.05f;
    static constexpr float ZoomTime = 0.2f;
    static constexpr float ViewportMargin = 0.2f;

    // A new background object named by the trimmed key under `parent`, its asset name the key's
    // text before the first "?".
    static BackgroundInstance* Create(std::string name, SceneryParameters sceneryParameters,
                                      engine::Transform* parent);

    BackgroundsController* Controller() const;
    void SetController(BackgroundsController* controller);
    const std::string& PrefabName() const { return _prefabName; }
    void SetPrefabName(std::string value) { _prefabName = std::move(value); }
    SceneryParameters GetSceneryParameters() const { return _parameters; }
    void SetSceneryParameters(SceneryParameters value) { _parameters = std::move(value); }
    bool IsBlurOn() const { return _blurredOn; }

    // UpdateImage, StartZoom, UpdateZ, StartTranslate, ConstraintPositionToViewport.
    void Load();
    void UpdateImage();
    void StartZoom();
    void UpdateZ();
    void StartTranslate();
    void ConstraintPositionToViewport();
    // The copies, made on first use; none when the template is missing.
    SpriteController* GetNormal();
    SpriteController* GetBlurred();
    // Leaves the reload event and destroys the object with its copies at once.
    void Destroy();

    engine::Ref<BackgroundsController> _controller;
    SceneryParameters _parameters;
    std::string _prefabName;
    engine::Ref<SpriteController> _rootSpriteController;
    engine::Ref<SpriteController> _normal;
    engine::Ref<SpriteController> _blurred;
    engine::Bounds _bounds;
    engine::Bounds _cameraBounds;
    engine::Ref<engine::Transform> _tr;
    engine::Ref<engine::Transform> _rootTransform;
    engine::Vector2 _xConstraintValues;
    engine::Vector2 _yConstraintValues;
    bool _blurredOn = false;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The creation step; runs once, from Awake or from Create when the object wakes later.
    void Init();
    // Grows the copies, never past what is needed, while the camera sees past the image's edges
    // (zoomed out or moved beyond the view the clamp keeps covered); back to their size after.
    void CoverView();
    float _coverScale = 1;
    engine::Vector3 _normalScale = engine::Vector3::one();
    engine::Vector3 _blurredScale = engine::Vector3::one();
    SpriteController* MakeCopy(const std::string& folder, bool blurred);
    void OnReloadEvent();
    bool _init = false;
    bool _subscribedToStory = false;
};
