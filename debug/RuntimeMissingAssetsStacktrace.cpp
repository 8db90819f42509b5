#include "debug/RuntimeMissingAssetsStacktrace.h"

#include "story/Progression.h"

std::shared_ptr<RuntimeMissingAssetsStacktrace> RuntimeMissingAssetsStacktrace::_instance;

std::shared_ptr<RuntimeMissingAssetsStacktrace> RuntimeMissingAssetsStacktrace::Instance() {
    if (!_instance) _instance = std::make_shared<RuntimeMissingAssetsStacktrace>();
    return _instance;
}

void RuntimeMissingAssetsStacktrace::AddMissingAsset(std::string assetName, MissingAssetType type) {
    auto self = Instance();
    MissingAsset asset;
    asset.name = std::move(assetName);
    asset.type = type;
    if (auto* progression = Progression::_instance.get()) {
        auto at = progression->ProgressionValues();
        asset.chapter = at.chapterAbsoluteId;
        asset.scene = at.sceneId;
        asset.phrase = at.phraseId;
    }
    self->_missingAssets.push_back(asset);
    self->_notificationsHandler.AddNotification(std::make_shared<Notification>(asset.name));
    self->OnMissingAssetAddedEvent.Invoke(asset);
}

void RuntimeMissingAssetsStacktrace::ResetForTests() {
    _instance.reset();
}
