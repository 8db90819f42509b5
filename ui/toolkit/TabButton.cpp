/*
 * Tabs register with their TabsWidget at wake, and selection then runs through that group, whether
 * it comes from a press, from Start or from a direct call.
 */
#include "ui/toolkit/TabButton.h"

#include "framework/TextCase.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

void TabButton::Awake() {
    KorvUI::Awake();
    // Copied before the group knows this tab, so no deselection from the group can change the
    // scene's choice.
    _selectAtStart = _selected;
    if (!_image) _image = GetComponent<ImageExtended>();
    _parentWidget = gameObject()->GetComponentInParent<TabsWidget>();
    if (_parentWidget) _parentWidget->RegisterButton(this);
}

void TabButton::Start() {
    KorvUI::Start();
    if (_selectAtStart) SelectTab();
}

void TabButton::OnPointerDown(const engine::PointerEventData&) {
    SelectTab();
}

std::string TabButton::Text() const {
    return _textLabel ? _textLabel->text : std::string();
}

void TabButton::set_Text(const std::string& value) {
    // The capitals are what is stored: after setting "Home", Text() returns "HOME".
    if (_textLabel) _textLabel->text = ToUpperText(value);
}

void TabButton::SetWindowToDisplay(UI_SelectionWindow* window) {
    // Only the reference changes; a page is shown or hidden at the next selection or deselection.
    _windowToDisplay = window;
}

void TabButton::SelectTab() {
    if (!gameObject()->activeInHierarchy()) return;
    // The group goes first, so if another tab shares this page, its deselection hides the page
    // before Show and not after.
    if (_parentWidget) _parentWidget->OnSelectButton(this);
    if (_windowToDisplay) _windowToDisplay->Show();
    if (_image) _image->set_SpriteID(UISprite::Button_On);
    _selected = true;
    if (_automaticBoldOnSelect && _textLabel) _textLabel->fontStyle = engine::FontStyles::Bold;
    _onSelectEvent.Invoke();
}

void TabButton::UnselectTab() {
    if (_windowToDisplay) _windowToDisplay->Hide();
    if (_image) _image->set_SpriteID(UISprite::Button_Off);
    _selected = false;
    if (_automaticBoldOnSelect && _textLabel) _textLabel->fontStyle = engine::FontStyles::Normal;
    // Raised last, so handlers already see the tab as unselected.
    _onDeselectEvent.Invoke();
}
