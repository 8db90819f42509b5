/*
 * Shows unlocked secret scenes as the pages of a scroll snap. ShowDiaporama builds the pages,
 * finds the starting one by object name and calls Show, which restarts the scroll snap. Its
 * page-change event then sets the arrows, writes the label and plays the scene. _itemsDict keeps
 * the pages in the order they were built, and the event's index is used to look them up there.
 */
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"

#include "engine/Prefab.h"
#include "story/SecretScene.h"

namespace {
using PageHandler = engine::Delegate<void(int)>;
}

void UI_AlbumSecretScenesDiaporama::Awake() {
    KorvUI::Awake();
    if (_scrollSnap)
        _scrollSnap->OnSelectionPageChangedEvent +=
            PageHandler::Bind(this, &UI_AlbumSecretScenesDiaporama::OnSelectionPageChangedEventHandler);
}

void UI_AlbumSecretScenesDiaporama::OnDestroy() {
    // The same binding as in Awake, so that the scroll snap does not keep a handler to a destroyed
    // object.
    if (_scrollSnap)
        _scrollSnap->OnSelectionPageChangedEvent -=
            PageHandler::Bind(this, &UI_AlbumSecretScenesDiaporama::OnSelectionPageChangedEventHandler);
    KorvUI::OnDestroy();
}

void UI_AlbumSecretScenesDiaporama::ShowDiaporama(const std::vector<std::shared_ptr<SecretScene>>& list,
                                                  const std::shared_ptr<SecretScene>& itemToSnap) {
    // An empty list opens nothing and leaves the pages of the last fill in place.
    if (list.empty()) return;
    Fill(list);
    if (_scrollSnap) {
        _scrollSnap->StartingScreen = 0;
        if (itemToSnap) {
            int position = 0;
            for (engine::Transform* page :
                 _parentContainer ? _parentContainer->children() : std::vector<engine::Transform*>{}) {
                // Fill names each page object after its scene, which is what this match relies on.
                // A match on the third child gives position 2; an item without a page leaves the
                // start at 0.
                if (page->gameObject()->name() == itemToSnap->Name()) {
                    _scrollSnap->StartingScreen = position;
                    break;
                }
                ++position;
            }
        }
    }
    Show();
}

void UI_AlbumSecretScenesDiaporama::Fill(const std::vector<std::shared_ptr<SecretScene>>& list) {
    if (list.empty()) return;
    for (const auto& [name, page] : _itemsDict)
        if (page) engine::Object::Destroy(page->gameObject());
    _itemsDict.clear();
    for (const auto& scene : list) {
        // Null and locked scenes get no page, so the page count can be lower than the list's size.
        if (!scene || !scene->Unlocked()) continue;
        AlbumItemWidget* page = nullptr;
        for (const auto& [name, existing] : _itemsDict)
            if (name == scene->Name()) page = existing.get();
        if (!page) {
            if (_itemPrefab.empty() || !engine::Prefab::Exists(_itemPrefab)) continue;
            engine::GameObject* go = engine::Prefab::Instantiate(_itemPrefab, _parentContainer.get());
            page = go ? go->GetComponent<AlbumItemWidget>() : nullptr;
            if (!page) {
                // A copy without the widget is destroyed, or it would stay in the container as a
                // blank page.
                if (go) engine::Object::Destroy(go);
                continue;
            }
            go->set_name(scene->Name());
            _itemsDict.emplace_back(scene->Name(), page);
        }
        page->SetData(scene);
        page->SetTitle(scene->HowToGetTitleText());
        page->SetDescription(scene->HowToGetMainText());
        page->SetSprite(scene->Sprite());
    }
    WritePageLabel();
}

void UI_AlbumSecretScenesDiaporama::WritePageLabel() {
    if (!_pageLabel || !_scrollSnap) return;
    // CurrentPage counts from 0: with five pages, page 2 reads "3/5".
    _pageLabel->text =
        std::to_string(_scrollSnap->CurrentPage() + 1) + "/" + std::to_string(_scrollSnap->ChildObjects());
}

void UI_AlbumSecretScenesDiaporama::Show() {
    KorvUI::Show();
    if (!_scrollSnap) return;
    // Off and on again: it re-reads its pages and reports the starting page.
    _scrollSnap->UpdateLayout();
    _scrollSnap->set_enabled(false);
    _scrollSnap->set_enabled(true);
}

void UI_AlbumSecretScenesDiaporama::OnSelectionPageChangedEventHandler(int index) {
    const int count = _scrollSnap ? _scrollSnap->ChildObjects() : 0;
    if (_previousArrow) _previousArrow->SetActive(index != 0);
    // Of five pages, index 0 switches off the previous arrow and index 4 the next one; a single
    // page switches off both.
    if (_nextArrow) _nextArrow->SetActive(index + 1 != count);
    WritePageLabel();
    // The index comes from the scroll snap, not from _itemsDict, so it is checked against the list
    // before use; a page that is gone or has no data plays nothing.
    if (index >= 0 && index < static_cast<int>(_itemsDict.size()))
        if (const auto& page = _itemsDict[static_cast<size_t>(index)].second; page && page->Data())
            page->Data()->Play();
}
