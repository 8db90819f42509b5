#pragma once
// A screen of season tabs: one page and one tab per season of the progression model, made from
// the screen's templates at its first show and refreshed after; a season a later connect adds
// gets its page and tab then. Each show selects the current season's tab; the first also asks
// the game server once for the gained images. `Page` is the season page (a UI_SelectionWindow);
// the screen says which items of a season its pages list, and may add pages of its own.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Transform.h"
#include "framework/ConsoleLog.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

template <class Page>
class SeasonTabsScreen : public KorvUI {
public:
    // Scene data: resource paths of the templates, and where their copies go.
    std::string _itemTabButtonPrefab;  // a tab (TabButton with its badge widget)
    engine::Ref<engine::Transform> _parentTabButton;
    std::string _tabWindowPrefab;  // a season page (Page)
    engine::Ref<engine::Transform> _parentWindow;

    // Index i is season i + 1's page; an entry stays empty when its templates were missing.
    std::optional<std::vector<engine::Ref<Page>>> _seasonList;
    bool _firstShow = true;

    void Show() override {
        UpdateUI(true);
        if (_firstShow) {
            _firstShow = false;
            if (Progression* progression = Progression::_instance.get())
                progression->UpdateImageGainStatus(
                    true, engine::Delegate<void()>::Bind(this, &SeasonTabsScreen::RefreshWithoutTab));
        }
        KorvUI::Show();
    }

    // Rebuilds the pages from the model; `setTab` selects the current season's tab after.
    void UpdateUI(bool setTab) {
        Progression* progression = Progression::_instance.get();
        if (!progression) return;
        _setTab = setTab;
        progression->GetProgressionStatus(
            engine::Delegate<void(Progression*)>::Bind(this, &SeasonTabsScreen::OnProgressionStatus));
    }

    // Season ids are 1-based; outside the pages nothing is selected.
    void SelectTab(int32_t seasonId) {
        if (!_seasonList || _seasonList->empty() || seasonId < 1 ||
            seasonId > static_cast<int32_t>(_seasonList->size()))
            return;
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Select season", std::to_string(seasonId)));
        if (auto& page = (*_seasonList)[static_cast<size_t>(seasonId - 1)]) page->Select();
    }

protected:
    // What a season's page lists.
    virtual std::vector<std::any> SeasonItems(const Season& season) const = 0;
    // The screen's other pages, refreshed after the seasons' and before the tab is selected.
    virtual void UpdateOtherPages(Progression& /*progression*/) {}

    bool Usable(const std::string& path) const { return !path.empty() && engine::Prefab::Exists(path); }

    // A copy of `pageTemplate` under the pages, named `name`, with its tab captioned `text`;
    // null (and nothing left behind) when the template holds no `P`. A page whose tab is
    // missing stays, without a tab.
    template <class P>
    P* CreatePage(const std::string& pageTemplate, const std::string& name, const std::string& text) {
        if (!Usable(pageTemplate) || !Usable(_itemTabButtonPrefab)) return nullptr;
        engine::GameObject* go = engine::Prefab::Instantiate(pageTemplate, _parentWindow.get());
        auto* page = go ? go->GetComponent<P>() : nullptr;
        if (!page) {
            if (go) engine::Object::Destroy(go);
            return nullptr;
        }
        go->set_name(name);
        engine::GameObject* tabGo = engine::Prefab::Instantiate(_itemTabButtonPrefab, _parentTabButton.get());
        if (auto* tab = tabGo ? tabGo->GetComponent<TabButton>() : nullptr) {
            tab->set_Text(text);
            tabGo->set_name(tab->Text());
            page->SetTabButton(tab);
            tab->SetWindowToDisplay(page);
        } else if (tabGo) {
            engine::Object::Destroy(tabGo);
        }
        return page;
    }

private:
    void RefreshWithoutTab() { UpdateUI(false); }

    void OnProgressionStatus(Progression* progression) {
        if (!progression) return;
        const auto& seasons = progression->Seasons();
        if (!_seasonList) _seasonList.emplace();
        for (size_t i = 0; i < seasons.size(); ++i) {
            if (i >= _seasonList->size()) {
                _seasonList->push_back(CreateSeasonPage(*seasons[i]));
            } else if (auto& page = (*_seasonList)[i]) {
                page->UpdateList(SeasonItems(*seasons[i]));
            }
        }
        UpdateOtherPages(*progression);
        if (_setTab) SelectTab(progression->CurrentSeasonId());
    }

    engine::Ref<Page> CreateSeasonPage(const Season& season) {
        Page* page =
            CreatePage<Page>(_tabWindowPrefab, "Season " + std::to_string(season.Id()), season.DisplayName());
        if (page) page->UpdateList(SeasonItems(season));
        return page;
    }

    bool _setTab = false;
};
