#pragma once
// The actions of the game's services:
// - "error_log": keeps the player's "qrx_connect" ("true" or "false") by save id ("id") and
//   answers an empty object.
// - "register_device": checks "deviceId", "device", "os", "resolution" ("<width>x<height>") and
//   "push_token", keeps the last registration per "deviceId" and answers an empty object; a
//   request missing one answers "ok" "0" and keeps nothing.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gameserver {

using Field = std::pair<std::string, std::string>;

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

// The push back end's registrations, each the decoded query in the order sent. Thread-safe.
class PushRegistrationBook {
public:
    void Record(std::vector<Field> query);
    std::vector<std::vector<Field>> All() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::vector<Field>> _all;
};

// The last device registration per device id, and how many were accepted. Thread-safe.
class DeviceBook {
public:
    void Record(const std::string& deviceId, std::map<std::string, std::string> fields);
    std::optional<std::map<std::string, std::string>> Last(const std::string& deviceId) const;
    int Registrations() const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::map<std::string, std::string>> _last;
    int _registrations = 0;
};

void AddServiceActions(GameServer& server, const std::shared_ptr<ErrorLogBook>& errorLog,
                       const std::shared_ptr<DeviceBook>& devices);

}  // namespace gameserver
