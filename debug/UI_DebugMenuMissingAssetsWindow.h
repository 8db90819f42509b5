#pragma once
// The debug page of failed asset loads: one red line per entry of the scene's recorder, the
// suggested resources in green once asked for, a badge on the tab for unseen entries, and an
// option to open the page by itself on each new entry. Test builds only.
#include <string>

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuMissingAssetsWindow : public UI_SelectionWindow {
public:
    engine::Ref<engine::RichText> _label;
    engine::Ref<::TabButton> _autoOpenTabButton;
    engine::Event<> _onNewMissingAssetAddedEvent;
    std::string _strBuilder;
    engine::Ref<RuntimeMissingAssetsStacktrace> _missingAssetsStacktrace;
    bool _suggestionsCollected = false;
    bool _autoOpenOnNewItem = false;
    engine::Ref<NotificationWidget> _notificationWidget;

    bool AutoOpen() const { return _autoOpenOnNewItem; }

    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void ToggleAutoOpen();
    void ClearMissingAssetsList();
    void SearchSuggestionsForAll();
    void OnNewMissingAssetAdded();

private:
    void RefreshToggle();
    engine::Routine BindToRecorder();
};
