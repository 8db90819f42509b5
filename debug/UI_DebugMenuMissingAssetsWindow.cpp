/*
 * Shows the recorder's missing assets as coloured text in one label. In a test build Start
 * launches a routine that waits a second and then binds to the recorder's event; from then on a
 * new entry leads to OnNewMissingAssetAdded, which rebuilds the whole text and may raise the
 * window's own event. SearchSuggestionsForAll ends in the same rebuild.
 */
#include "debug/UI_DebugMenuMissingAssetsWindow.h"

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvCoroutine.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/TabButton.h"

void UI_DebugMenuMissingAssetsWindow::Start() {
    UI_SelectionWindow::Start();
    auto settings = ConfigSettings::Settings();
    if (!settings || !settings->testBuild) return;
    _strBuilder.clear();
    if (_notificationWidget)
        _notificationWidget->SetNotificationsHandler(
            RuntimeMissingAssetsStacktrace::Instance()->_notificationsHandler);
    KorvCoroutine::Start(BindToRecorder());
}

engine::Routine UI_DebugMenuMissingAssetsWindow::BindToRecorder() {
    co_await engine::WaitForSeconds{1};
    _missingAssetsStacktrace = RuntimeMissingAssetsStacktrace::Instance();
    if (!_missingAssetsStacktrace) co_return;
    _missingAssetsStacktrace->OnNewMissingAssetAddedEvent +=
        engine::Delegate<void()>::Bind(this, &UI_DebugMenuMissingAssetsWindow::OnNewMissingAssetAdded);
    // Entries recorded before the binding raised no call here, so the text is built once by hand.
    OnNewMissingAssetAdded();
}

void UI_DebugMenuMissingAssetsWindow::OnDestroy() {
    // Still null when the window goes before the one-second wait has ended, or outside test
    // builds; nothing was bound then.
    if (_missingAssetsStacktrace)
        _missingAssetsStacktrace->OnNewMissingAssetAddedEvent -=
            engine::Delegate<void()>::Bind(this, &UI_DebugMenuMissingAssetsWindow::OnNewMissingAssetAdded);
    UI_SelectionWindow::OnDestroy();
}

void UI_DebugMenuMissingAssetsWindow::Show() {
    RefreshToggle();
    if (_notificationWidget) RuntimeMissingAssetsStacktrace::Instance()->ClearNotifications();
    UI_SelectionWindow::Show();
}

void UI_DebugMenuMissingAssetsWindow::RefreshToggle() {
    if (!_autoOpenTabButton) return;
    if (_autoOpenOnNewItem)
        _autoOpenTabButton->SelectTab();
    else
        _autoOpenTabButton->UnselectTab();
}

void UI_DebugMenuMissingAssetsWindow::ToggleAutoOpen() {
    _autoOpenOnNewItem = !_autoOpenOnNewItem;
    RefreshToggle();
}

void UI_DebugMenuMissingAssetsWindow::ClearMissingAssetsList() {
    RuntimeMissingAssetsStacktrace::Instance()->ClearList();
}

void UI_DebugMenuMissingAssetsWindow::SearchSuggestionsForAll() {
    // Stays set after the search, so entries that arrive later get a suggestion part too.
    _suggestionsCollected = true;
    RuntimeMissingAssetsStacktrace::Instance()->SearchAllSuggestions();
    OnNewMissingAssetAdded();
}

void UI_DebugMenuMissingAssetsWindow::OnNewMissingAssetAdded() {
    if (!_label || !_missingAssetsStacktrace) return;
    auto list = _missingAssetsStacktrace->MissingAssets();
    if (!list) return;
    // The red tag spans the whole list. An inner green or white pair closes back to red, so the
    // next entry needs no tag of its own.
    _strBuilder = "<color=#ff0000>";
    for (const MissingAsset& entry : *list) {
        _strBuilder += entry.ToString();
        if (_suggestionsCollected) {
            if (entry.HasSuggestions())
                _strBuilder += "<color=#00ff00>" + entry.ToStringSuggestions() + "</color>";
            else
                _strBuilder += "<color=#ffffff>no suggestion found</color>";
        }
        _strBuilder += '\n';
    }
    _strBuilder += "</color>";
    _label->text = _strBuilder;
    // Comes after the label is filled, so a listener that opens the page finds the current text.
    if (_autoOpenOnNewItem && !_onNewMissingAssetAddedEvent.Empty()) _onNewMissingAssetAddedEvent.Invoke();
}
