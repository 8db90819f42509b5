#pragma once
// The album's slideshow: one page per gained image of a season, side by side in a snapping
// list, opened on the image that was tapped, with previous and next arrows and a "page/pages"
// counter. Viewing a page clears that image's badges. Pages are rebuilt at every opening.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RichText.h"
#include "platform/scrollsnap/ScrollSnap.h"
#include "ui/screens/AlbumItemWidget.h"
#include "ui/toolkit/KorvUI.h"

class SecretScene;

class UI_AlbumSecretScenesDiaporama : public KorvUI {
public:
    std::string _itemPrefab;  // resource path of a page (AlbumItemWidget)
    engine::Ref<engine::Transform> _parentContainer;
    engine::Ref<engine::GameObject> _previousArrow;
    engine::Ref<engine::GameObject> _nextArrow;
    engine::Ref<platform::ScrollSnap> _scrollSnap;
    engine::Ref<engine::RichText> _pageLabel;
    std::vector<std::pair<std::string, engine::Ref<AlbumItemWidget>>> _itemsDict;  // page order

    // `itemToSnap` may be null: the first page is shown.
    void ShowDiaporama(const std::vector<std::shared_ptr<SecretScene>>& list,
                       const std::shared_ptr<SecretScene>& itemToSnap);
    void Show() override;
    void OnSelectionPageChangedEventHandler(int index);

    void Awake() override;
    void OnDestroy() override;

private:
    void Fill(const std::vector<std::shared_ptr<SecretScene>>& list);
    void WritePageLabel();
};
