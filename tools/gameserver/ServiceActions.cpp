/*
 * Keeps in memory what clients report about errors, push registrations and devices, and ties the
 * error and device books to server actions. Each book guards its state with its own mutex and
 * returns copies, so a reader holds no reference into a container that another thread may be
 * changing. A device registration is checked in full before its book is touched.
 */
#include "tools/gameserver/ServiceActions.h"

#include <string_view>

#include "tools/gameserver/GameServer.h"

namespace gameserver {

void ErrorLogBook::Record(const std::string& saveId, const std::string& qrxConnect) {
    std::lock_guard lock(_mutex);
    _qrxConnect[saveId] = qrxConnect;
    // Counts reports, not saves: two from one save make this 2, while the map keeps the later
    // value alone.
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

void PushRegistrationBook::Record(std::vector<Field> query) {
    std::lock_guard lock(_mutex);
    _all.push_back(std::move(query));
}

std::vector<std::vector<Field>> PushRegistrationBook::All() const {
    std::lock_guard lock(_mutex);
    return _all;
}

void DeviceBook::Record(const std::string& deviceId, std::map<std::string, std::string> fields) {
    std::lock_guard lock(_mutex);
    _last[deviceId] = std::move(fields);
    ++_registrations;
}

std::optional<std::map<std::string, std::string>> DeviceBook::Last(const std::string& deviceId) const {
    std::lock_guard lock(_mutex);
    auto found = _last.find(deviceId);
    if (found == _last.end()) return std::nullopt;
    return found->second;
}

int DeviceBook::Registrations() const {
    std::lock_guard lock(_mutex);
    return _registrations;
}

namespace {
// The first 'x' needs text on both sides and the rest must be digits: "1080x1920" passes, while
// "x1920", "1080x" and "1x2x3" do not.
bool IsResolution(const std::string& text) {
    const size_t x = text.find('x');
    if (x == 0 || x == std::string::npos || x + 1 == text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

engine::Json RegisterDevice(DeviceBook& devices, const ActionRequest& r) {
    std::map<std::string, std::string> fields;
    // The first field to fail, in this order, is the one named in the error.
    for (const char* name : {"deviceId", "device", "os", "resolution", "push_token"}) {
        auto value = r.Find(name);
        if (!value || value->empty() || (std::string_view(name) == "resolution" && !IsResolution(*value))) {
            engine::Json reply = engine::Json::object();
            reply["ok"] = "0";
            reply["error"] = std::string("bad ") + name;
            return reply;
        }
        fields[name] = *value;
    }
    // Copied out before `fields` is moved, so the key does not depend on the order in which the
    // call's arguments are evaluated.
    const std::string id = fields["deviceId"];
    devices.Record(id, std::move(fields));
    return engine::Json::object();
}
}  // namespace

void AddServiceActions(GameServer& server, const std::shared_ptr<ErrorLogBook>& errorLog,
                       const std::shared_ptr<DeviceBook>& devices) {
    server.AddAction("error_log", [errorLog](const ActionRequest& r) {
        // Without "qrx_connect" nothing is recorded or counted, though the answer is the same
        // empty object.
        if (auto connect = r.Find("qrx_connect")) errorLog->Record(r.Value("id"), *connect);
        return engine::Json::object();
    });
    server.AddAction("register_device",
                     [devices](const ActionRequest& r) { return RegisterDevice(*devices, r); });
}

}  // namespace gameserver
