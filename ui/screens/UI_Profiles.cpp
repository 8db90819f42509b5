/*
 * Keeps one row per save in step with the SavesManager table. A change event and Show both go
 * through OnProfilesChangeEventHandler, which stores the table and calls StartRefresh. That either
 * starts RefreshCoroutine or, while the page cannot show rows, sets _refreshPending for OnEnable
 * or Show to pick up. The routine reuses rows by save id, creates and destroys the others, scrolls
 * to the current save and sets the two other-account buttons.
 */
#include "ui/screens/UI_Profiles.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"

namespace {
// Starting and stopping the routine go by this name, which is how StartRefresh replaces a refresh
// already waiting.
constexpr const char* kRefresh = "RefreshCoroutine";
using ChangeHandler = SavesManager::EventProfilesChange::Handler;
}  // namespace

void UI_Profiles::Awake() {
    UI_SelectionWindow::Awake();
    _dictUIItems.Clear();
    _dictUIItemsExisting.Clear();
    _dictUIItemsCreated.Clear();
}

void UI_Profiles::Start() {
    UI_SelectionWindow::Start();
    // Changes raised before this point are not lost: Show reads the table directly.
    SavesManager::Instance()->onProfilesChange +=
        ChangeHandler::Bind(this, &UI_Profiles::OnProfilesChangeEventHandler);
}

void UI_Profiles::OnEnable() {
    UI_SelectionWindow::OnEnable();
    if (_refreshPending) StartRefresh();
}

void UI_Profiles::OnDestroy() {
    SavesManager::Instance()->onProfilesChange -=
        ChangeHandler::Bind(this, &UI_Profiles::OnProfilesChangeEventHandler);
    UI_SelectionWindow::OnDestroy();
}

void UI_Profiles::Show() {
    // If the page is still hidden at this point, the call only stores the table and marks the
    // refresh as pending.
    OnProfilesChangeEventHandler(SavesManager::Instance()->_profiles);
    UI_SelectionWindow::Show();
    // Asked for while the page was still hidden: it runs now that the page is up.
    if (_refreshPending) StartRefresh();
}

bool UI_Profiles::HasRowTemplate() const {
    return !_itemTemplate.empty() && engine::Prefab::Exists(_itemTemplate);
}

void UI_Profiles::OnProfilesChangeEventHandler(const SavesManager::ProfileTable& profilesList) {
    // Without a usable template no row could be built, so the table is not stored and the present
    // rows stay.
    if (!HasRowTemplate()) return;
    _profilesList = profilesList;
    StartRefresh();
}

void UI_Profiles::StartRefresh() {
    // The routine first waits for the end of the frame, so three changes within one frame cancel
    // each other's wait and end in a single refresh with the latest table.
    StopCoroutine(kRefresh);
    // An inactive page cannot run the routine, and a hidden one shows no row (the saves change
    // at every story step): it refreshes as soon as it is active and shown again.
    _refreshPending = !gameObject()->activeInHierarchy() || DisplayState() == DisplayStateAttribute::HIDDEN;
    if (_refreshPending) return;
    StartCoroutine(kRefresh, RefreshCoroutine());
}

UI_ItemProfile* UI_Profiles::GetUIProfile(const std::shared_ptr<SavesManager::Profile>& profile) {
    if (!profile) return nullptr;
    // Null means either that no row is filed under this id or that the filed one no longer exists;
    // the refresh then builds a new one.
    const auto* row = _dictUIItems.Find(profile->Id());
    return row ? row->get() : nullptr;
}

UI_ItemProfile* UI_Profiles::CreateUIItem(std::shared_ptr<SavesManager::Profile> profile) {
    engine::GameObject* go = engine::Prefab::Instantiate(_itemTemplate, _parentItem.get());
    if (!go) return nullptr;
    // Searched below the root too, because the component may sit on a part of the row.
    auto* row = go->GetComponentInChildren<UI_ItemProfile>(true);
    if (!row) {
        engine::Debug::LogError("The profile row template \"" + _itemTemplate + "\" has no UI_ItemProfile");
        // Removes the copy just made, which would otherwise stay in the list as a row nobody
        // fills.
        engine::Object::Destroy(go);
        return nullptr;
    }
    // Has to come before the move below, which leaves profile empty.
    if (profile) go->set_name(profile->Id());
    row->SetProfile(std::move(profile));
    row->ManualUpdate();
    return row;
}

void UI_Profiles::ClearUIList() {
    for (auto& [id, row] : _dictUIItems)
        if (row) row->Destroy();
    _dictUIItems.Clear();
}

engine::Routine UI_Profiles::RefreshCoroutine() {
    co_await engine::WaitForEndOfFrame{};
    _refreshPending = false;
    if (_profilesList && !_profilesList->Empty()) {
        // These two tables sort the rows of this pass. With rows A and B and saves B and C, B is
        // updated and goes to the existing ones, C is created, A is destroyed below, and the final
        // table holds B and C.
        _dictUIItemsExisting.Clear();
        _dictUIItemsCreated.Clear();
        UI_ItemProfile* currentRow = nullptr;
        for (const auto& [id, profile] : *_profilesList) {
            if (!profile) continue;
            UI_ItemProfile* row = GetUIProfile(profile);
            if (row) {
                row->ManualUpdate();
                _dictUIItemsExisting.Set(id, row);
            } else if ((row = CreateUIItem(profile))) {
                _dictUIItemsCreated.Set(id, row);
            }
            if (row && profile->IsCurrentActive()) currentRow = row;
        }
        // Walks the old table only, so rows created just now are not touched. The "no save" row is
        // filed under NoSaveKey and goes here too when the first save appears.
        for (auto& [id, row] : _dictUIItems) {
            if (_dictUIItemsExisting.ContainsKey(id)) continue;
            if (ConsoleLog::EnableVerboseLogs())
                engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Destroying item",
                                                         row ? row->RowObject()->name() : id));
            if (row) row->Destroy();
        }
        RowTable rows = _dictUIItemsExisting;
        for (auto& [id, row] : _dictUIItemsCreated) rows.Set(id, row);
        _dictUIItems = std::move(rows);
        if (_scrollView && _scrollRectTweener && currentRow) ScrollTo(currentRow);
    } else {
        // With no saves, every row is dropped and a single one without a profile takes their
        // place.
        ClearUIList();
        if (UI_ItemProfile* row = CreateUIItem(nullptr)) _dictUIItems.Set(NoSaveKey, row);
    }

    // Looked up, not made: making a profile raises a change, which would restart this refresh
    // from inside itself.
    auto saves = SavesManager::Instance();
    // The table may hold nothing under the current save id; current is then null and both buttons
    // below go off.
    const auto* held = saves->_profiles.Find(saves->GetSaveId());
    std::shared_ptr<SavesManager::Profile> current = held ? *held : nullptr;
    if (_fbButtonOtherAccount)
        _fbButtonOtherAccount->SetActive(current && saves->isFBReadyForLogin() &&
                                         current->IsLinkedToFacebook() && FBLinker::Instance()->IsLogged());
    if (_appleButtonOtherAccount)
        _appleButtonOtherAccount->SetActive(current && saves->isAppleReadyForLogin() &&
                                            current->IsLinkedToApple() &&
                                            AppleSignInManager::Instance()->IsLogged());
    TriggerProcessScripts();
}

// The caller has already checked row, _scrollView and _scrollRectTweener, which are used here
// without a test.
void UI_Profiles::ScrollTo(UI_ItemProfile* row) {
    // Measures the whole row, not the part that carries the component, so that all of it is
    // brought into view.
    auto* child = row->RowObject()->GetComponent<engine::RectTransform>();
    if (!child) return;
    _scrollRectTweener->ScrollVertical(
        ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(*_scrollView, *child));
}
