#pragma once
// The save profiles of the device. Least form for now: the current save id, sent as "id" with
// game-server requests and the prefix of every per-save key; profiles and links come later.
#include <memory>
#include <string>

class SavesManager {
public:
    static std::shared_ptr<SavesManager> Instance();

    // The save in use; empty while the device has none.
    std::string _currentSaveId;

    const std::string& GetSaveId() const { return _currentSaveId; }

private:
    static std::shared_ptr<SavesManager> _instance;
};
