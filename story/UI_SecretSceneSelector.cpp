/*
 * Runs the secret-scene offer from display to the player's choice. Init must come before Show,
 * which picks the score text from the stored condition. An earned scene is entered directly;
 * otherwise a purchase is started, and its completion message leads to the same GoToSecretScene.
 * The normal story is reached through a confirmation and a short wait.
 */
#include "story/UI_SecretSceneSelector.h"

#include "economy/Banque.h"
#include "engine/GameObject.h"
#include "engine/Messenger.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<UI_SecretSceneSelector> UI_SecretSceneSelector::_instance;

namespace {
using PurchaseHandler = engine::Delegate<void(std::string, int32_t)>;

// The sprite of a template's sprite renderer; false when there is no such template.
bool TemplateSprite(const std::string& path, std::shared_ptr<engine::Sprite>& sprite) {
    if (!engine::Prefab::Exists(path)) return false;
    const engine::GameObject* go = engine::Prefab::Load(path);
    if (!go) return false;
    auto* renderer = go->GetComponentInChildren<engine::SpriteRenderer>(true);
    // A template without a renderer still counts as found, with a null sprite, so the caller looks
    // no further.
    sprite = renderer ? renderer->sprite : nullptr;
    return true;
}
}  // namespace

void UI_SecretSceneSelector::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_SecretSceneSelector::Start() {
    KorvUI::Start();
    engine::Messenger::AddListener<std::string, int32_t>(
        Banque::PURCHASE_COMPLETE,
        PurchaseHandler::Bind(this, &UI_SecretSceneSelector::OnPurchaseCompletedEventHandler));
}

void UI_SecretSceneSelector::OnDestroy() {
    // Built from the same object and method as in Start, so that it names the listener added
    // there.
    engine::Messenger::RemoveListener<std::string, int32_t>(
        Banque::PURCHASE_COMPLETE,
        PurchaseHandler::Bind(this, &UI_SecretSceneSelector::OnPurchaseCompletedEventHandler));
    // A newer selector may have taken the slot on waking; it must stay registered when this one
    // goes.
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_SecretSceneSelector::Init(int32_t secretStep, bool scoreConditionValue) {
    _secretStep = secretStep;
    _scoreConditionValue = scoreConditionValue;
}

void UI_SecretSceneSelector::Show() {
    KorvUI::Show();
    if (_scoreResultLabel)
        _scoreResultLabel->text =
            i18n::Translate(_scoreConditionValue ? "SECRET_SCENE_GOOD_SCORE" : "SECRET_SCENE_BAD_SCORE");
    if (_imageNormalStory) ShowBackgroundPreview();
}

void UI_SecretSceneSelector::ShowBackgroundPreview() {
    HistoireEngine* story = HistoireEngine::Instance.get();
    std::shared_ptr<HistoireDBRow> row = story ? story->CurrentScreenDBRow() : nullptr;
    if (!row) return;
    for (const SceneryParameters& slot : row->GetBackgroundsParameters()) {
        std::string name = slot.AssetName();
        // Empty slots are passed over; the first named one decides the preview.
        if (name == SceneryParameters::Empty.name) continue;
        std::shared_ptr<engine::Sprite> sprite;
        // The BG folder is tried first, and GAIN only when BG has no such template. The sprite is
        // set even when it is null.
        if (TemplateSprite("BG/" + name, sprite) || TemplateSprite("GAIN/" + name, sprite))
            _imageNormalStory->set_sprite(std::move(sprite));
        // Leaves even when neither folder had the template: later slots are not tried and the
        // image keeps its former sprite.
        return;
    }
}

void UI_SecretSceneSelector::UI_ClickOnSecretScene() {
    // The condition given to Init decides between free entry and purchase.
    if (_scoreConditionValue)
        GoToSecretScene();
    else
        OpenInApp();
}

void UI_SecretSceneSelector::GoToSecretScene() {
    Hide();
    if (HistoireEngine* story = HistoireEngine::Instance.get()) story->ClickOnLongStory(_secretStep);
}

void UI_SecretSceneSelector::OpenInApp() {
    // The offer stays on screen during the purchase, because the completion handler ignores
    // purchases that finish while it is not shown. The shop's identifier is the application's root
    // followed by the short product name.
    Banque::PurchaseStatic(Config::inAppRoot() + _productId, 0);
}

void UI_SecretSceneSelector::OnPurchaseCompletedEventHandler(std::string productId, int32_t) {
    // The message may carry the short name or the one with the root in front, so for "secret2"
    // both "secret2" and the root plus "secret2" pass; other products are ignored.
    if (productId != _productId && productId != Config::inAppRoot() + _productId) return;
    // Only the offer on screen may branch the story: a purchase finishing after the player went
    // on (or one restored later) must not jump to a step the story has left.
    if (DisplayState() != DisplayStateAttribute::SHOWN) return;
    TrackingParameters parameters{{"itemID", _productId}, {"moneyCurrency", nullptr}, {"moneyIAP", nullptr}};
    TrackingService::Instance()->TrackCustomEvent("secretScene.purchase", parameters, false, true);
    // Hides the offer too, so a second completion message no longer finds it shown once the
    // display state has changed.
    GoToSecretScene();
}

void UI_SecretSceneSelector::UI_GoToNormalStory() {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) return;
    // Nothing is hidden or advanced yet; that happens in OnConfirmNormalStory, once the player
    // agrees.
    confirm->Display(
        UI_Confirm::CallbackEventHandler::Bind(this, &UI_SecretSceneSelector::OnConfirmNormalStory),
        i18n::Translate("HISTOIRE_LONGUE_CONFIRM_NORMALE_EXPLI"));
}

void UI_SecretSceneSelector::OnConfirmNormalStory() {
    Hide();
    StartCoroutine(GoToNormalStoryCoroutine());
}

engine::Routine UI_SecretSceneSelector::GoToNormalStoryCoroutine() {
    co_await engine::WaitForSeconds{NormalStoryDelay};
    // The engine is looked up after the wait, not before, as the story may have gone in the
    // meantime.
    if (HistoireEngine* story = HistoireEngine::Instance.get()) story->ClickOnPnjTexte();
}

void UI_SecretSceneSelector::UI_ClickOnMoreInfos() {
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display([] {}, i18n::Translate("SECRET_SCENE_MOREINFOS"));
}
