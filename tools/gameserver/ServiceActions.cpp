#include "tools/gameserver/ServiceActions.h"

#include "tools/gameserver/GameServer.h"

namespace gameserver {

void ErrorLogBook::Record(const std::string& saveId, const std::string& qrxConnect) {
    std::lock_guard lock(_mutex);
    _qrxConnect[saveId] = qrxConnect;
    ++_reports;
}

std::optional<std::string> ErrorLogBook::QrxConnect(const std::string& saveId) const {
    std::lock_guard lock(_mutex);
    auto found = _qrxConnect.find(saveId);
    if (found == _qrxConnect.end()) return std::nullopt;
    return found->second;
}

int ErrorLogBook::Reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

void AddServiceActions(GameServer& server, std::shared_ptr<ErrorLogBook> errorLog) {
    server.AddAction("error_log", [errorLog](const ActionRequest& r) {
        if (auto connect = r.Find("qrx_connect")) errorLog->Record(r.Value("id"), *connect);
        return engine::Json::object();
    });
}

}  // namespace gameserver
