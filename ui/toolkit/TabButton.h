#pragma once
// One tab of a group: selecting it tells the group (which deselects every other tab), shows
// its page, skins itself on, optionally bolds its caption and raises _onSelectEvent.
// Deselecting hides its page, skins it off and raises _onDeselectEvent. A press on the tab
// selects it. A tab on an inactive object cannot be selected but can be deselected.
#include <string>

#include "engine/Delegate.h"
#include "engine/EventSystem.h"
#include "engine/RichText.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/KorvUI.h"

class UI_SelectionWindow;
class TabsWidget;
class NotificationWidget;

class TabButton : public KorvUI, public engine::IPointerDownHandler {
public:
    std::string _id;
    bool _selected = false;  // set in the scene: the tab selects itself at start
    engine::Ref<UI_SelectionWindow> _windowToDisplay;
    engine::Ref<engine::RichText> _textLabel;
    bool _automaticBoldOnSelect = false;
    engine::Event<> _onSelectEvent;
    engine::Event<> _onDeselectEvent;
    engine::Ref<::NotificationWidget> _notificationWidget;  // only held for its owner
    engine::Ref<ImageExtended> _image;
    engine::Ref<TabsWidget> _parentWidget;

    void Awake() override;
    void Start() override;
    // Leaves the parent screen's events alone: the handlers a tab inherits do nothing, and
    // the events skip a destroyed tab.
    void OnDestroy() override {}
    void OnPointerDown(const engine::PointerEventData& eventData) override;

    const std::string& ID() const { return _id; }
    bool IsSelected() const { return _selected; }
    ImageExtended* Image() const { return _image.get(); }
    void set_Image(ImageExtended* image) { _image = image; }
    // The caption's text ("" without a caption); set shows it in capitals.
    std::string Text() const;
    void set_Text(const std::string& value);
    ::NotificationWidget* NotificationWidget() const { return _notificationWidget.get(); }
    void SetWindowToDisplay(UI_SelectionWindow* window);

    void SelectTab();
    void UnselectTab();

private:
    // The scene's choice, read at wake: a tab marked selected selects itself at start even when
    // an earlier marked tab's selection has deselected it meanwhile, so the last one started
    // wins.
    bool _selectAtStart = false;
};
