/*
 * Hides the other listed tooltips whenever one is shown. The list is static, shared by all
 * tooltips and filled as they wake; destroyed ones are not taken out, so the loop over it tests
 * each reference first. A toggle click reaches Show or Hide one frame later.
 */
#include "ui/toolkit/UI_Tooltip.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"

std::vector<engine::Ref<UI_Tooltip>> UI_Tooltip::_tooltipList;

void UI_Tooltip::set_LocalizationKey(std::string key) {
    _localizationKey = std::move(key);
    UpdateText();
}

void UI_Tooltip::UpdateText() {
    if (_richText) _richText->text = "(KEY) " + _localizationKey;
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::LogError(
            ConsoleLog::LogFormat("UI_Tooltip",
                                  "TODO : This not the final result. The UpdateText method needs to be "
                                  "connected to a localization system"));
}

void UI_Tooltip::RegisterToolTip(UI_Tooltip* tooltip) {
    if (!tooltip) return;
    auto same = [tooltip](const engine::Ref<UI_Tooltip>& t) { return t.get() == tooltip; };
    if (std::none_of(_tooltipList.begin(), _tooltipList.end(), same)) _tooltipList.emplace_back(tooltip);
}

void UI_Tooltip::HideAllTooltipsExcept(UI_Tooltip* tooltip) {
    // A copy: hiding may wake or destroy tooltips.
    auto list = _tooltipList;
    for (auto& t : list)
        if (t && t.get() != tooltip) t->Hide();
}

void UI_Tooltip::Show() {
    HideAllTooltipsExcept(this);
    KorvUI::Show();
}

void UI_Tooltip::UIClick_OnToggleChangeState(engine::Toggle* toggle) {
    // Not started on this object, which may be inactive while the tooltip is hidden.
    KorvCoroutine::Start(ToggleChangeState(toggle));
}

engine::Routine UI_Tooltip::ToggleChangeState(engine::Ref<engine::Toggle> toggle) {
    co_await engine::NextFrame{};
    // The toggle may have been destroyed during the one-frame wait.
    if (!toggle) co_return;
    if (toggle->isOn())
        Hide();
    else
        Show();
}

void UI_Tooltip::Awake() {
    KorvUI::Awake();
    RegisterToolTip(this);
    // Comes after registration, so a tooltip that starts hidden is still on the list.
    Hide();
}

void UI_Tooltip::Start() {
    KorvUI::Start();
}

void UI_Tooltip::OnDisable() {
    KorvUI::OnDisable();
    Hide();
}

void UI_Tooltip::ResetForTests() {
    _tooltipList.clear();
}

namespace {
// Ties the clearing of the shared list to the game-stage reset, so no entries carry over.
const engine::RunReset runReset("UI_Tooltip", engine::ResetStage::Game, &UI_Tooltip::ResetForTests);
}  // namespace
