#include "player/SavesManager.h"

std::shared_ptr<SavesManager> SavesManager::_instance;

std::shared_ptr<SavesManager> SavesManager::Instance() {
    if (!_instance) _instance = std::make_shared<SavesManager>();
    return _instance;
}
