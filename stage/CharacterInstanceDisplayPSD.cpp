/*
 * Shows a character by switching the leaves of an object tree on and off by keyword. Init builds
 * the tree once from the first child of the owner's transform, with a group for each object that
 * has children and a sprite for each that has none. ShowLayer cuts the asset name into keywords
 * and passes them down through the groups to the leaves, each of which sets its own active flag.
 * Showing and hiding call Init themselves while no tree exists, so a try that found no children is
 * repeated. Renderer lists are collected once and kept, so objects added to the tree later are not
 * seen.
 */
#include "stage/CharacterInstanceDisplayPSD.h"

#include "engine/Text.h"
#include "stage/CharacterInstance.h"

namespace {
using Renderers = std::vector<engine::Ref<engine::SpriteRenderer>>;

std::unique_ptr<CharacterInstanceDisplayPSD::PSDItem> MakeItem(engine::GameObject* go, bool onRoot) {
    // Decided once, while the tree is built. An object with children becomes a group, and a
    // renderer on that object itself is not collected.
    if (go->transform()->children().empty())
        return std::make_unique<CharacterInstanceDisplayPSD::PSDSprite>(go, onRoot);
    return std::make_unique<CharacterInstanceDisplayPSD::PSDGroup>(go, onRoot);
}

std::string Without(std::string text, char c) {
    std::erase(text, c);
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

// ---- items ----

const Renderers& CharacterInstanceDisplayPSD::PSDItem::SpriteRenderers() {
    // The optional tells "not read yet" from "read and none found", so a leaf without a renderer
    // is not searched again.
    if (!_listRenderers) {
        _listRenderers.emplace();
        if (_gameObject)
            if (auto* renderer = _gameObject->GetComponent<engine::SpriteRenderer>())
                _listRenderers->emplace_back(renderer);
    }
    return *_listRenderers;
}

void CharacterInstanceDisplayPSD::PSDItem::Load(const std::vector<std::string>&) {}

void CharacterInstanceDisplayPSD::PSDItem::Show() {
    if (_gameObject) _gameObject->SetActive(true);
}

void CharacterInstanceDisplayPSD::PSDItem::HideAllSprites() {
    if (_gameObject) _gameObject->SetActive(false);
}

CharacterInstanceDisplayPSD::PSDGroup::PSDGroup(engine::GameObject* go, bool isInRootHierarchy)
    : PSDItem(go, isInRootHierarchy) {
    // Builds the whole subtree by recursion. Only the direct children of the hierarchy's root are
    // marked as on root, so a nested leaf that matches no keyword is hidden.
    for (engine::Transform* child : go->transform()->children())
        _childrenList.push_back(MakeItem(child->gameObject(), false));
}

const Renderers& CharacterInstanceDisplayPSD::PSDGroup::SpriteRenderers() {
    if (!_listRenderers) {
        _listRenderers.emplace();
        for (auto& child : _childrenList)
            for (auto& renderer : child->SpriteRenderers()) _listRenderers->push_back(renderer);
    }
    return *_listRenderers;
}

void CharacterInstanceDisplayPSD::PSDGroup::Load(const std::vector<std::string>& keywords) {
    for (auto& child : _childrenList) child->Load(keywords);
}

void CharacterInstanceDisplayPSD::PSDGroup::HideAllSprites() {
    for (auto& child : _childrenList) child->HideAllSprites();
}

bool CharacterInstanceDisplayPSD::PSDGroup::HasChildrenActive() const {
    // Looks at direct children and their own flags only; a subgroup counts as active even when its
    // leaves are all hidden.
    for (auto& child : _childrenList)
        if (child->IsActive()) return true;
    return false;
}

bool CharacterInstanceDisplayPSD::PSDSprite::IsShown(const std::string& name,
                                                     const std::vector<std::string>& keywords,
                                                     bool isOnRoot) {
    static const std::string except = "-except$";
    // "body-except$casual" hides for the keywords smile and casual and shows for smile and
    // travail. The match runs both ways, so "cas" and "casual2" hide it too. Such a leaf ignores
    // its place in the tree.
    if (size_t at = name.find(except); at != std::string::npos) {
        const std::string excluded = name.substr(at + except.size());
        for (const std::string& keyword : keywords) {
            const std::string bare = Without(keyword, '*');
            if (Contains(bare, excluded) || Contains(excluded, bare)) return false;
        }
        return true;
    }
    const std::string plain = Without(name, '@');
    for (const std::string& keyword : keywords) {
        const bool starred = Contains(keyword, "*");
        const std::string bare = Without(keyword, '*');
        // "eyes-smile" and "smile" both match the keyword "smile", and so does "eyes-smiles",
        // because the text after the dash need only begin with it. "bigsmile" matches only when
        // the keyword carries a star.
        if ((starred && Contains(plain, bare)) || Contains(plain, "-" + bare) || plain == bare) return true;
    }
    // Without a match a leaf directly under the root stays visible, while one inside a group is
    // hidden.
    return isOnRoot;
}

void CharacterInstanceDisplayPSD::PSDSprite::Load(const std::vector<std::string>& keywords) {
    if (!_gameObject) return;
    _gameObjectName = _gameObject->name();
    _tmpCheck = Without(_gameObjectName, '@');
    _gameObject->SetActive(IsShown(_gameObjectName, keywords, _isInRootHierarchy));
}

// ---- hierarchy ----

CharacterInstanceDisplayPSD::PSDHierarchy::PSDHierarchy(engine::GameObject* root) : _root(root) {
    if (!root) return;
    for (engine::Transform* child : root->transform()->children())
        _itemsList.push_back(MakeItem(child->gameObject(), true));
}

const Renderers& CharacterInstanceDisplayPSD::PSDHierarchy::SpriteRenderers() {
    if (!_listRenderers) {
        _listRenderers.emplace();
        for (auto& item : _itemsList)
            for (auto& renderer : item->SpriteRenderers()) _listRenderers->push_back(renderer);
    }
    return *_listRenderers;
}

void CharacterInstanceDisplayPSD::PSDHierarchy::HideAllSprites() {
    for (auto& item : _itemsList) item->HideAllSprites();
}

std::vector<std::string> CharacterInstanceDisplayPSD::PSDHierarchy::Keywords(const std::string& expression) {
    std::vector<std::string> parts = engine::Split(expression, '_');
    // "maren_smile_casual" gives smile and casual; a plain "maren" keeps its single part, so the
    // list is not left empty.
    if (parts.size() >= 2) parts.erase(parts.begin());
    return parts;
}

void CharacterInstanceDisplayPSD::PSDHierarchy::LoadExpression(const std::string& expression) {
    const std::vector<std::string> keywords = Keywords(expression);
    for (auto& item : _itemsList) item->Load(keywords);
}

// ---- display ----

void CharacterInstanceDisplayPSD::Init() {
    if (_psdHierarchy) return;
    if (!_tr && _characterInstance) _tr = _characterInstance->transform();
    if (!_tr || _tr->children().empty()) return;
    engine::GameObject* root = _tr->children().front()->gameObject();
    _psdHierarchy = std::make_unique<PSDHierarchy>(root);
    // The leaves' flags show nothing under an inactive parent, and later calls switch leaves only,
    // so the root is activated here.
    root->SetActive(true);
    // Hidden leaves are in the list too, so a fade colours them as well and a leaf switched on
    // later already has the current colour.
    _currentLayerRenderers = _psdHierarchy->SpriteRenderers();
}

void CharacterInstanceDisplayPSD::ShowLayer(std::string expression) {
    if (!_psdHierarchy) Init();
    // Each leaf is set either on or off, so a new expression needs no hiding beforehand.
    if (_psdHierarchy) _psdHierarchy->LoadExpression(expression);
}

void CharacterInstanceDisplayPSD::HideAllLayers() {
    if (!_psdHierarchy) Init();
    if (_psdHierarchy) _psdHierarchy->HideAllSprites();
}
