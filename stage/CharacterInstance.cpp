/*
 * Puts a character on stage as a copy of its template, hung under a root object of its own. The
 * root carries the zoom scale and the character's own transform carries the position, so movement
 * and zoom do not overwrite each other. Create sets the starting position, and Load then swaps the
 * visible layer, applies the zoom and starts the movement the slot's text asks for. A story reload
 * repeats the placing and the loading in that order.
 */
#include "stage/CharacterInstance.h"

#include <charconv>
#include <cmath>

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "framework/MathAndConversions.h"
#include "stage/CharacterInstanceDisplayLegacy.h"
#include "stage/CharacterInstanceDisplayPSD.h"
#include "story/HistoireEngine.h"

namespace {
constexpr const char* kClassName = "CharacterInstance";
constexpr const char* kTemplateFolder = "CH/";
// Beyond this distance from the centre a character stands off screen.
constexpr float kOffScreenX = 16;

using engine::Split;

}  // namespace

CharacterInstance* CharacterInstance::Create(std::string name, SceneryParameters sceneryParameters,
                                             engine::Transform* parent) {
    name = std::string(engine::Trim(name));
    // The template is named by the part before the first underscore: "anna_happy" loads "CH/anna".
    // Without an underscore the whole name is used.
    const std::string characterName = std::string(engine::Trim(name.substr(0, name.find('_'))));
    const std::string path = kTemplateFolder + characterName;
    // Checking first keeps a missing template from being instantiated; the caller then gets null
    // and must handle it.
    engine::GameObject* copy =
        engine::Prefab::Exists(path) ? engine::Prefab::Instantiate(path, parent) : nullptr;
    if (!copy) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(kClassName, "Character prefab could not be found", characterName));
        return nullptr;
    }
    auto* instance = copy->GetComponent<CharacterInstance>();
    if (!instance) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(kClassName,
                                                          "CharacterInstance script could not be found",
                                                          name + " : searching : " + characterName));
        instance = copy->AddComponent<CharacterInstance>();
    }
    // UpdatePosition below reads these parameters, so they have to be stored first.
    instance->_sceneryParameters = std::move(sceneryParameters);
    copy->set_name(name);
    instance->UpdatePosition();
    return instance;
}

void CharacterInstance::Awake() {
    KorvMono::Awake();
    _go = gameObject();
    _tr = transform();
    // The root is made under the character's present parent before the character moves below it,
    // which gives parent -> root -> character.
    auto* root = engine::GameObject::Create(gameObject()->name() + "_root", transform()->parent());
    _rootGo = root;
    _rootTr = root->transform();
    transform()->SetParent(root->transform());

    const auto& children = transform()->children();
    CharacterInstanceDisplay* display = nullptr;
    // Only a single child with "psd" in its name, in lower case, selects the PSD display; any
    // other arrangement gets the legacy one.
    if (children.size() == 1 && children.front()->gameObject()->name().find("psd") != std::string::npos)
        display = gameObject()->AddComponent<CharacterInstanceDisplayPSD>();
    else
        display = gameObject()->AddComponent<CharacterInstanceDisplayLegacy>();
    _displayComponent = display;
    // The display is given its character before Init runs.
    display->SetCharacterInstance(this);
    display->Init();

    // May be null when the template has no controller; EnsureSpriteController adds one on first
    // use.
    _spriteController = gameObject()->GetComponent<SpriteController>();
    // Outside the story scene (explorers, tests) there is no story to reload.
    if (HistoireEngine* story = HistoireEngine::Instance.get()) {
        story->OnReloadEvent += engine::Delegate<void()>::Bind(this, &CharacterInstance::OnSceneReloadEvent);
        // Remembers that there is a subscription to undo, so that Destroy and OnDestroy together
        // remove it once.
        _subscribedToStory = true;
    }
}

void CharacterInstance::OnDestroy() {
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && _subscribedToStory)
        story->OnReloadEvent -= engine::Delegate<void()>::Bind(this, &CharacterInstance::OnSceneReloadEvent);
    _subscribedToStory = false;
    KorvMono::OnDestroy();
}

void CharacterInstance::Update() {
    if (!_rootTr || !_tr) return;
    const float x = _tr->localPosition.x;
    const float r = _rootTr->localScale.x;
    // Cancels the sideways shift that scaling the root would cause. With x = 4 and scale 1.5 the
    // root moves to -2, and the character stands at -2 + 1.5 * 4 = 4, as without zoom. It is
    // redone every frame because x changes while the character moves.
    _rootTr->localPosition = {-(x * (r - 1)), _sceneryParameters.GetZoomParameters().ZoomYOffsetValue(), 0};
}

SpriteController* CharacterInstance::EnsureSpriteController() {
    if (!_spriteController) _spriteController = gameObject()->GetOrAddComponent<SpriteController>();
    return _spriteController.get();
}

void CharacterInstance::UpdateZoom() {
    const ZoomParameters& zoom = _sceneryParameters.GetZoomParameters();
    // The scale is written on the first load and when the zoom mode changes; otherwise the root
    // keeps the scale it has.
    if ((zoom.Zoom() != _zoomMode || !_init) && _rootTr) {
        const float s = zoom.ZoomScaleValue();
        _rootTr->localScale = {s, s, 1};
        _defaultScale = _rootTr->localScale;
    }
    _zoomMode = zoom.Zoom();
}

// The order matters: the old movement stops before anything changes, the old layers are hidden
// before the new one shows, and the new movement starts last. _init is set at the end because
// UpdateZoom needs to see the first load. The position is not set here, so callers that want it
// reset call UpdatePosition first.
void CharacterInstance::Load() {
    StopSpriteControllerOperations();
    CharacterInstanceDisplay* display = _displayComponent.get();
    if (display) display->HideAllLayers();
    UpdateZoom();
    if (display) display->ShowLayer(_sceneryParameters.AssetName());
    StartSpriteControllerOperations();
    _init = true;
}

void CharacterInstance::UpdatePosition() {
    // This refers to the live transform, so each assignment below moves the character at once.
    engine::Vector3& position = transform()->localPosition;
    const std::string& text = _sceneryParameters.translateExpression;
    if (text.empty()) {
        position = {_sceneryParameters.x, _sceneryParameters.y, 0};
        return;
    }
    const std::vector<std::string> parts = Split(text, '|');
    // The number of parts decides the starting point. "3|-1" places the character at x 3, y -1 and
    // keeps z, as do the first two of five parts. Three parts starting with a whole number leave x
    // and y alone, while "out|16|1" starts from the slot's own x and y. Any other count leaves the
    // position untouched.
    switch (parts.size()) {
        case 3:
            position = MathAndConversions::IsWholeNumber(parts[0])
                           ? engine::Vector3{position.x, position.y, 0}
                           : engine::Vector3{_sceneryParameters.x, _sceneryParameters.y, 0};
            break;
        case 2:
        case 5:
            position = {MathAndConversions::FloatParse(parts[0]), MathAndConversions::FloatParse(parts[1]),
                        position.z};
            break;
        default:
            break;
    }
}

void CharacterInstance::StartSpriteControllerOperations() {
    SpriteController* sprite = EnsureSpriteController();
    std::string text = _sceneryParameters.translateExpression;
    if (text.empty()) return;
    // The movement starts from the current local position, which is why UpdatePosition has to come
    // before Load when a move is to be replayed.
    SpriteController::StartTranslationText(sprite, text, transform()->localPosition,
                                           {_sceneryParameters.x, _sceneryParameters.y});
}

void CharacterInstance::StopSpriteControllerOperations() {
    if (SpriteController* sprite = EnsureSpriteController()) sprite->StopAllCoroutinesRunning();
}

// With a movement text the answer comes from where the text leads, not from where the character is
// at this moment. Without one, the current x decides.
bool CharacterInstance::IsOnScreen() const {
    const std::string& text = _sceneryParameters.translateExpression;
    if (text.empty()) return std::abs(transform()->localPosition.x) < kOffScreenX;
    if (text.find("out|16") != std::string::npos || text.find("out|-16") != std::string::npos) return false;
    const std::vector<std::string> parts = Split(text, '|');
    // Fewer than four parts give no target to test here, so the character counts as on screen.
    if (parts.size() < 4) return true;
    // The third part is the target x: "0|0|16|0|1" is off screen, because 16 is not below the
    // limit.
    return std::abs(MathAndConversions::FloatParse(parts[2])) < kOffScreenX;
}

void CharacterInstance::Destroy() {
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && _subscribedToStory)
        story->OnReloadEvent -= engine::Delegate<void()>::Bind(this, &CharacterInstance::OnSceneReloadEvent);
    _subscribedToStory = false;
    // Destroying the root takes the character below it along; destroying only the character would
    // leave an empty root on stage.
    if (engine::GameObject* root = _rootGo.get()) engine::Object::Destroy(root);
    if (IsAlive()) engine::Object::Destroy(this);
}

// Reloads under the debug text as the slot's name, without resetting the position.
void CharacterInstance::LaunchDebugExpression() {
    _sceneryParameters.name = _debugExpression;
    Load();
}

void CharacterInstance::OnSceneReloadEvent() {
    // The event may arrive when the object is already gone.
    if (!_go) return;
    // Puts the character back at its starting point, since Load would otherwise start the movement
    // from wherever the last one left it.
    UpdatePosition();
    Load();
}
