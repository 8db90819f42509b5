#pragma once
// A character whose template holds one child named with "psd": a tree of groups and sprite
// layers (bodies, mouths, eyes, clothes). The asset name is cut into keywords at "_" (all but the
// character name) and every leaf decides by the keyword rule whether it shows; groups are never
// switched. No shared material and no zoom sorting offset for this kind.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/CharacterInstanceDisplay.h"

class CharacterInstanceDisplayPSD : public CharacterInstanceDisplay {
public:
    class PSDItem {
    public:
        PSDItem(engine::GameObject* go, bool isInRootHierarchy)
            : _gameObject(go), _isInRootHierarchy(isInRootHierarchy) {}
        virtual ~PSDItem() = default;
        // The object's own renderer (none when it has none), read once and kept.
        virtual const std::vector<engine::Ref<engine::SpriteRenderer>>& SpriteRenderers();
        virtual void Load(const std::vector<std::string>& keywords);
        void Show();
        virtual void HideAllSprites();

        std::string Name() const { return _gameObject ? _gameObject->name() : std::string(); }
        bool IsActive() const { return _gameObject && _gameObject->activeSelf(); }
        bool IsOnRoot() const { return _isInRootHierarchy; }

        engine::Ref<engine::GameObject> _gameObject;
        std::optional<std::vector<engine::Ref<engine::SpriteRenderer>>> _listRenderers;
        bool _isInRootHierarchy = false;
    };

    class PSDGroup : public PSDItem {
    public:
        PSDGroup(engine::GameObject* go, bool isInRootHierarchy);
        const std::vector<engine::Ref<engine::SpriteRenderer>>& SpriteRenderers() override;
        void Load(const std::vector<std::string>& keywords) override;
        void HideAllSprites() override;
        bool HasChildrenActive() const;
        const std::vector<std::unique_ptr<PSDItem>>& Children() const { return _childrenList; }

        std::vector<std::unique_ptr<PSDItem>> _childrenList;
    };

    class PSDSprite : public PSDItem {
    public:
        using PSDItem::PSDItem;
        // The keyword rule.
        void Load(const std::vector<std::string>& keywords) override;
        // Whether a leaf of that name, directly under the root or not, shows for the keywords.
        static bool IsShown(const std::string& name, const std::vector<std::string>& keywords, bool isOnRoot);

        std::string _tmpCheck;
        std::string _gameObjectName;
    };

    class PSDHierarchy {
    public:
        explicit PSDHierarchy(engine::GameObject* root);
        const std::vector<std::unique_ptr<PSDItem>>& ItemsList() const { return _itemsList; }
        // Every leaf's renderer in tree order, hidden ones included; collected once.
        const std::vector<engine::Ref<engine::SpriteRenderer>>& SpriteRenderers();
        void HideAllSprites();
        void LoadExpression(const std::string& expression);
        // The keywords of an asset name: every "_" part but the first, or the name itself.
        static std::vector<std::string> Keywords(const std::string& expression);

        std::vector<std::unique_ptr<PSDItem>> _itemsList;
        std::optional<std::vector<engine::Ref<engine::SpriteRenderer>>> _listRenderers;
        engine::Ref<engine::GameObject> _root;
    };

    void Init() override;
    void ShowLayer(std::string expression) override;
    void HideAllLayers() override;

    PSDHierarchy* PSD() const { return _psdHierarchy.get(); }

    std::unique_ptr<PSDHierarchy> _psdHierarchy;
};
