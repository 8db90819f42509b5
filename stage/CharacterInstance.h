#pragma once
// One character standing in one slot. The copy of its template "CH/<name>" sits inside a root
// object "<name>_root" that carries the zoom mode's scale and vertical offset; the character
// object itself is moved by the slot's translation text through its SpriteController and drawn
// by a display that shows the layers its asset name names.
//   controller object -> "<name>_root" -> character object (named by its key) -> layers
#include <string>

#include "framework/KorvMono.h"
#include "stage/CharacterInstanceDisplay.h"
#include "stage/SceneryParameters.h"
#include "stage/SpriteController.h"
#include "stage/ZoomParameters.h"

class CharacterInstance : public KorvMono {
public:
    // The copy of "CH/" + the key's character name under `parent`, placed from its slot; none
    // (one error line) when that template is missing.
    static CharacterInstance* Create(std::string name, SceneryParameters sceneryParameters,
                                     engine::Transform* parent);

    SceneryParameters GetSceneryParameters() const { return _sceneryParameters; }
    void SetSceneryParameters(SceneryParameters value) { _sceneryParameters = std::move(value); }
    CharacterInstanceDisplay* DisplayComponent() const { return _displayComponent.get(); }
    engine::GameObject* RootObject() const { return _rootGo.get(); }

    // From the translation text; the position only when the text is empty.
    bool IsOnScreen() const;
    // Shows the slot: stops moves, hides the layers, zooms, shows the asset name, moves. It never
    // places the character: one kept from the last screen stays where it stands.
    void Load();
    void UpdatePosition();
    void UpdateZoom();
    void StartSpriteControllerOperations();
    void StopSpriteControllerOperations();
    // Leaves the reload event and destroys the root with the character, at once.
    void Destroy();
    void LaunchDebugExpression();

    SceneryParameters _sceneryParameters;
    ZoomParameters::ZoomMode _zoomMode = ZoomParameters::ZoomMode::NORMAL;
    bool _init = false;
    engine::Ref<engine::GameObject> _go;
    engine::Ref<engine::Transform> _tr;
    engine::Ref<engine::GameObject> _rootGo;
    engine::Ref<engine::Transform> _rootTr;
    engine::Vector3 _defaultScale = engine::Vector3::one();
    engine::Ref<SpriteController> _spriteController;
    engine::Ref<CharacterInstanceDisplay> _displayComponent;
    std::string _debugExpression;

    // The creation step: root, display, sprite controller, reload event.
    void Awake() override;
    // Keeps the character at its local x whatever the root's scale, at the mode's height.
    void Update() override;
    void OnDestroy() override;

private:
    SpriteController* EnsureSpriteController();
    void OnSceneReloadEvent();
    bool _subscribedToStory = false;
};
