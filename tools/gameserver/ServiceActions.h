#pragma once
// The actions of the game's services:
// - "error_log": keeps the player's "qrx_connect" ("true" or "false") by save id ("id") and
//   answers an empty object.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace gameserver {

class GameServer;

// What the error log was told, per save id. Thread-safe: tests read it while the server runs.
class ErrorLogBook {
public:
    void Record(const std::string& saveId, const std::string& qrxConnect);
    std::optional<std::string> QrxConnect(const std::string& saveId) const;
    int Reports() const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _qrxConnect;
    int _reports = 0;
};

void AddServiceActions(GameServer& server, std::shared_ptr<ErrorLogBook> errorLog);

}  // namespace gameserver
