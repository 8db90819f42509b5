#include "tools/gameserver/GameServer.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

#include "tools/gameserver/AccountActions.h"
#include "tools/gameserver/PlayerActions.h"
#include "tools/gameserver/SessionActions.h"
#include "tools/gameserver/Signature.h"
#include "tools/gameserver/StoryActions.h"

namespace gameserver {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// An application/x-www-form-urlencoded body as fields in the order posted.
std::vector<Field> ParseForm(std::string_view body) {
    std::vector<Field> fields;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(Decode(part), std::string());
        else
            fields.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
    }
    return fields;
}

std::optional<engine::Json> ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return engine::ParseJson(text.str());
}

// "chk" with every digit changed, so it can never match.
std::string Spoiled(std::string chk) {
    for (char& c : chk) c = c == '0' ? '1' : '0';
    return chk.empty() ? std::string(32, '0') : chk;
}
}  // namespace

std::optional<std::string> ActionRequest::Find(std::string_view name) const {
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return std::nullopt;
}

std::string ActionRequest::Value(std::string_view name) const {
    return Find(name).value_or(std::string());
}

GameServer::GameServer(Options options) : _options(std::move(options)) {
    _config = engine::Json{{"host", ""},
                           {"appName", "Quendal"},
                           {"appDisplayName", "Quendal"},
                           {"hdkt", "mail"},
                           {"noHDKT", "false"},
                           {"noFX", "false"},
                           {"legacyChars", "false"},
                           {"noLooks", "false"},
                           {"minigame", "false"},
                           {"iapPromo", "false"},
                           {"iapPromoFactor", "2"},
                           {"maintenanceStart", "-1"},
                           {"maintenanceEnd", "-1"},
                           {"lang", "fr,en"}};
    LoadContent();
    _actions["config"] = [this](const ActionRequest& request) { return ConfigReply(request); };
    _story = std::make_shared<StorySource>(_options.contentDir);
    _sides = std::make_shared<SideStorySource>(_options.contentDir);
    _saves = std::make_shared<SaveStore>(_story->Start());
    if (!_options.dataDir.empty()) _dataOpen = _saves->Open(_options.dataDir, &_dataWarning);
    AddPlayerActions(*this, _saves, _story, _sides);
    AddAccountActions(*this, _saves);
    AddStoryActions(*this, _saves, _story, _sides);
    AddSessionActions(*this, _saves, _story, _sides);
}

GameServer::~GameServer() {
    Stop();
}

void GameServer::LoadContent() {
    auto settings = ReadJsonFile(_options.contentDir / "ConfigSettings.json");
    if (!settings || !settings->is_object()) return;
    for (const char* key : {"appName", "appDisplayName"}) {
        auto it = settings->find(key);
        if (it != settings->end() && it->is_string()) _config[key] = *it;
    }
    if (auto it = settings->find("languages"); it != settings->end() && it->is_array()) {
        std::string lang;
        for (const auto& code : *it) {
            if (!code.is_string()) continue;
            if (!lang.empty()) lang += ",";
            lang += code.get<std::string>();
        }
        _config["lang"] = lang;
    }
    if (_options.cryptoKey.empty())
        if (auto it = settings->find("cryptoKey"); it != settings->end() && it->is_string())
            _options.cryptoKey = it->get<std::string>();
}

bool GameServer::Start() {
    if (_server) return true;
    if (!_dataOpen) {
        _error = _dataWarning;
        return false;
    }
    _key = _options.cryptoKey;
    if (_key.empty()) {
        _error =
            "no request-signing constant (give one, or a content folder whose ConfigSettings.json has it)";
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    _server = std::make_unique<httplib::Server>();
    // One request a connection: stop() never waits on an idle keep-alive connection.
    _server->set_keep_alive_max_count(1);
    _server->set_payload_max_length(8 * 1024 * 1024);
    _server->Post("/gateway.php",
                  [this](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) { HandleGateway(req, res, reader); });
    _server->Get(ProfilePath,
                 [this](const httplib::Request& req, httplib::Response& res) { HandleProfile(req, res); });

    // Address reuse only: the library's default also shares the port, which would let a second
    // server on the same port take half of the first one's requests.
    _server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (_options.port == 0) {
        _port = _server->bind_to_any_port(_options.address);
        if (_port <= 0) _port = 0;
    } else {
        _port = _server->bind_to_port(_options.address, _options.port) ? _options.port : 0;
    }
    if (_port == 0) {
        _error = "cannot listen on " + _options.address + ":" + std::to_string(_options.port);
        _server.reset();
        return false;
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void GameServer::Stop() {
    if (!_server) return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();  // held requests let go first, so the worker threads can end
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
}

bool GameServer::Running() const {
    return _server && _server->is_running();
}

std::string GameServer::BaseUrl() const {
    return "http://" + _options.address + ":" + std::to_string(_port) + "/";
}

void GameServer::AddAction(std::string name, Action action) {
    std::lock_guard lock(_mutex);
    _actions[std::move(name)] = std::move(action);
}

void GameServer::SetConfigValue(const std::string& key, engine::Json value) {
    std::lock_guard lock(_mutex);
    _config[key] = std::move(value);
}

engine::Json GameServer::ConfigValues() const {
    std::lock_guard lock(_mutex);
    return _config;
}

void GameServer::SetCountry(std::string code) {
    std::lock_guard lock(_mutex);
    _country = std::move(code);
}

void GameServer::Misbehave(Misbehaviour what, std::string onlyAction) {
    {
        std::lock_guard lock(_mutex);
        _misbehaviour = what;
        _misbehavingAction = std::move(onlyAction);
    }
    _wake.notify_all();
}

void GameServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _delay = delay;
}

void GameServer::Behave() {
    Misbehave(Misbehaviour::None);
}

std::vector<GameServer::Received> GameServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _received;
}

void GameServer::ClearRequests() {
    std::lock_guard lock(_mutex);
    _received.clear();
}

Misbehaviour GameServer::MisbehaviourFor(const std::string& action) const {
    std::lock_guard lock(_mutex);
    if (!_misbehavingAction.empty() && _misbehavingAction != action) return Misbehaviour::None;
    return _misbehaviour;
}

bool GameServer::Hold(Misbehaviour what) {
    std::unique_lock lock(_mutex);
    if (what == Misbehaviour::Delay) {
        _wake.wait_for(lock, _delay, [this] { return _stopping; });
    } else if (what == Misbehaviour::NoAnswer) {
        _wake.wait(lock, [this] { return _stopping || _misbehaviour != Misbehaviour::NoAnswer; });
    }
    return !_stopping;
}

bool GameServer::AnswerFault(Misbehaviour what, httplib::Response& res) {
    switch (what) {
        case Misbehaviour::Html:
            res.status = 200;
            res.set_content(
                "<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                "<body><h1>Back soon</h1></body></html>",
                "text/html");
            return true;
        case Misbehaviour::EmptyBody:
            res.status = 200;
            res.set_content("", "application/json");
            return true;
        case Misbehaviour::Http500:
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return true;
        default:
            return false;
    }
}

void GameServer::HandleGateway(const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    std::string body;
    reader([&body](const char* data, size_t length) {
        body.append(data, length);
        return true;
    });
    ActionRequest request{req.get_param_value("action"), ParseForm(body)};
    auto chk = request.Find("chk");
    bool valid = chk && *chk == Signature::OfFields(request.fields, _key);
    {
        std::lock_guard lock(_mutex);
        _received.push_back({request.action, request.fields, valid});
    }
    Misbehaviour what = MisbehaviourFor(request.action);
    if (!Hold(what)) {
        res.status = 503;
        return;
    }
    if (AnswerFault(what, res)) return;
    Action action;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _actions.find(request.action); it != _actions.end()) action = it->second;
    }
    if (!valid) {
        res.status = 403;
        res.set_content("Forbidden", "text/plain");
        return;
    }
    if (!action) {
        res.status = 404;
        res.set_content("Unknown action", "text/plain");
        return;
    }

    engine::Json reply;
    {
        std::lock_guard lock(_actionMutex);
        reply = action(request);
    }
    if (!reply.is_object()) reply = engine::Json::object();
    if (what == Misbehaviour::HugeBody) reply["filler"] = std::string(HugeBodyLength, 'x');
    if (what != Misbehaviour::NoChk) Signature::Sign(reply, _key);
    if (what == Misbehaviour::WrongChk) reply["chk"] = Spoiled(reply.value("chk", std::string()));
    res.set_content(engine::DumpJson(reply), "application/json");
}

void GameServer::HandleProfile(const httplib::Request& /*req*/, httplib::Response& res) {
    Misbehaviour what = MisbehaviourFor("profile");
    if (!Hold(what)) {
        res.status = 503;
        return;
    }
    if (AnswerFault(what, res)) return;
    std::string country;
    {
        std::lock_guard lock(_mutex);
        country = _country;
    }
    if (!country.empty()) res.set_header(CountryHeader, country);
    res.set_content("{}", "application/json");
}

engine::Json GameServer::ConfigReply(const ActionRequest&) {
    engine::Json reply = ConfigValues();
    reply["host"] = BaseUrl();
    return reply;
}

}  // namespace gameserver
