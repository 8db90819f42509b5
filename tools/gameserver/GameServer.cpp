/*
 * Serves the game's HTTP protocol: signed form posts run a named action and get signed JSON back,
 * next to a profile address, store notifications and plain files. A Receive method turns a request
 * into an Arrival, which fixes its route, fields, checksum result and misbehaviour; Respond later
 * turns that into a Reply. Between the two, socket requests wait in Hold, while in-process callers
 * use Receive and poll Answer. _mutex guards the tables and settings and is released before an
 * action runs; _actionMutex lets one action run at a time.
 */
#include "tools/gameserver/GameServer.h"

#include <httplib.h>

#include <algorithm>

#include "tools/gameserver/AccountActions.h"
#include "tools/gameserver/PlayerActions.h"
#include "tools/gameserver/ScoreActions.h"
#include "tools/gameserver/SessionActions.h"
#include "tools/gameserver/ShopActions.h"
#include "tools/gameserver/Signature.h"
#include "tools/gameserver/StoryActions.h"
#include "tools/gameserver/SupportActions.h"

namespace gameserver {

namespace {
// Returns -1 for a character that is no hex digit, which Decode uses as its test.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%2B" becomes 2 x 16 + 11 = 43, a plus sign, while a bare "+" becomes a space. A percent sign
// without two hex digits after it, as in "100%" or "%zz", is kept as it stands.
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
        // Parts are cut before they are decoded, so an encoded "&" or "=" stays inside its name or
        // value. Without a further "&" the part is the whole rest, and the emptied body ends the
        // loop.
        size_t amp = body.find('&');
        std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (part.empty()) continue;
        // Only the first "=" separates: "a=b=c" is the field "a" with "b=c". A part without one is
        // a name with an empty value.
        size_t eq = part.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(Decode(part), std::string());
        else
            fields.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
    }
    return fields;
}

// "chk" with every digit changed, so it can never match.
std::string Spoiled(std::string chk) {
    // Keeps the length: "a0" becomes "01".
    for (char& c : chk) c = c == '0' ? '1' : '0';
    return chk.empty() ? std::string(32, '0') : chk;
}
}  // namespace

// The first of several fields with the same name wins.
std::optional<std::string> ActionRequest::Find(std::string_view name) const {
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return std::nullopt;
}

// A field that was not sent and one sent empty look the same here; Find tells them apart.
std::string ActionRequest::Value(std::string_view name) const {
    return Find(name).value_or(std::string());
}

// A story that Whole cannot read counts as 0, and a negative one is raised to 0.
int StoryNumber(const ActionRequest& request) {
    return std::max(0, Whole(request.Value("story")).value_or(0));
}

// Amounts go out as text. "max_nrj" is the same constant for any save.
void AddEnergy(engine::Json& reply, const SaveState& save) {
    reply["energie"] = std::to_string(save.energy);
    reply["energie_bonus"] = std::to_string(save.bonus);
    reply["max_nrj"] = std::to_string(SaveStore::DailyEnergy);
}

GameServer::GameServer(Options options) : _options(std::move(options)) {
    // Defaults first, flags and numbers as text like the rest; LoadContent and SetMaintenance then
    // overwrite some of them. "host" stays empty here, because ConfigReply fills it in.
    _config = engine::Json{{"host", ""},
                           {"appName", "Quendal"},
                           {"appDisplayName", "Quendal"},
                           {"hdkt", "hdkt"},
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
    // Must come before _key is set, since it may take the signing constant from the content
    // folder.
    LoadContent();
    SetMaintenance();
    _key = _options.cryptoKey;  // in-process requests are checked without Start()
    _actions["config"] = [this](const ActionRequest& request) { return ConfigReply(request); };
    _story = std::make_shared<StorySource>(_options.contentDir);
    _sides = std::make_shared<SideStorySource>(_options.contentDir);
    // The stories, the saves and the scores are made before the Add calls below, which hand these
    // shared objects to the action handlers.
    _saves = std::make_shared<SaveStore>(_story->Start());
    // A store that fails to open does not stop the construction: the warning is kept, and Start()
    // refuses with it.
    if (!_options.dataDir.empty()) _dataOpen = _saves->Open(_options.dataDir, &_dataWarning);
    auto scores = std::make_shared<ScoreBook>();
    AddPlayerActions(*this, _saves, _story, _sides, scores);
    AddScoreActions(*this, scores);
    AddAccountActions(*this, _saves);
    AddStoryActions(*this, _saves, _story, _sides);
    AddSessionActions(*this, _saves, _story, _sides);
    AddServiceActions(*this, _errorLog, _devices);
    if (_options.sampleNews) _news = SampleNews();
    AddSupportActions(*this, _options.contentDir);
    AddShopActions(*this, _saves, _shop, _sides);
    AddAdActions(*this, _saves, _ads);
}

// Stopping first joins the listening thread while the members it uses still exist; destroying a
// joinable std::thread would end the program.
GameServer::~GameServer() {
    Stop();
}

// The options are seconds from now, the config holds Unix times: at 1000, a start in 60 is written
// as "1060". An open end is written as "0" and wins over a given end; an option left unset keeps
// the "-1".
void GameServer::SetMaintenance() {
    int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    if (_options.maintenanceStartIn)
        _config["maintenanceStart"] = std::to_string(now + *_options.maintenanceStartIn);
    if (_options.maintenanceOpenEnd)
        _config["maintenanceEnd"] = "0";
    else if (_options.maintenanceEndIn)
        _config["maintenanceEnd"] = std::to_string(now + *_options.maintenanceEndIn);
}

// Overrides defaults from the content folder. A file that cannot be read, or holds no object,
// leaves them as they are, and so does a name that is not text.
void GameServer::LoadContent() {
    auto settings = ReadJsonFile(_options.contentDir / "ConfigSettings.json");
    if (!settings || !settings->is_object()) return;
    for (const char* key : {"appName", "appDisplayName"}) {
        auto it = settings->find(key);
        if (it != settings->end() && it->is_string()) _config[key] = *it;
    }
    if (auto it = settings->find("languages"); it != settings->end() && it->is_array()) {
        // ["fr", "de"] becomes "fr,de". Entries that are not text are skipped, and an empty list
        // replaces the default with empty text.
        std::string lang;
        for (const auto& code : *it) {
            if (!code.is_string()) continue;
            if (!lang.empty()) lang += ",";
            lang += code.get<std::string>();
        }
        _config["lang"] = lang;
    }
    // A constant given in the options wins over the one in the content folder.
    if (_options.cryptoKey.empty())
        if (auto it = settings->find("cryptoKey"); it != settings->end() && it->is_string())
            _options.cryptoKey = it->get<std::string>();
}

// Checks what it needs, sets up the routes, binds the port, then starts the listening thread. On
// failure it returns false with the reason in _error; on a server already started it returns true
// and changes nothing.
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
        // Left set by an earlier Stop(), the flag would make Hold turn requests away with 503.
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    _server = std::make_unique<httplib::Server>();
    // One request a connection: stop() never waits on an idle keep-alive connection.
    _server->set_keep_alive_max_count(1);
    // A body's length as sent; the handlers hold it as decoded (ReadBody).
    _server->set_payload_max_length(MaxBodyLength);
    // A connection that stalls holds a worker only this long, and there are workers enough for
    // dozens of stalled ones at once, so a well-behaved client is still answered at once.
    _server->set_keep_alive_timeout(ConnectionTimeoutSeconds);
    _server->set_read_timeout(ConnectionTimeoutSeconds, 0);
    _server->set_write_timeout(ConnectionTimeoutSeconds, 0);
    _server->new_task_queue = [] { return new httplib::ThreadPool(Workers); };
    // Every body is read here, through ReadBody: the library's own reading keeps a chunked or
    // compressed body whole, however long it turns out.
    _server->Post("/gateway.php", [this](const httplib::Request& req, httplib::Response& res,
                                         const httplib::ContentReader& reader) {
        std::string body;
        if (!ReadBody(req, res, reader, body)) return;
        // Tested after the reading, so a multipart body is held to the same limit and is consumed
        // before the refusal is sent.
        if (req.is_multipart_form_data()) {
            res.status = 400;
            res.set_content("a gateway request is a form (application/x-www-form-urlencoded), not multipart",
                            "text/plain");
            return;
        }
        HandleGateway(req, res, body);
    });
    _server->Post(StoreNotifyPath, [this](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        std::string body;
        if (ReadBody(req, res, reader, body)) HandleStoreNotify(body, res);
    });
    // Keeps the status ReadBody chose, such as 413, and answers 404 only to a body that was read
    // whole.
    auto elsewhere = [](const httplib::Request& req, httplib::Response& res,
                        const httplib::ContentReader& reader) {
        std::string body;
        if (ReadBody(req, res, reader, body)) res.status = 404;
    };
    // These patterns match any path. The library tries handlers in the order they were added, so
    // the exact Post routes must stay above.
    _server->Post(".*", elsewhere);
    _server->Put(".*", elsewhere);
    _server->Patch(".*", elsewhere);
    _server->Delete(".*", elsewhere);
    // The one method whose body the library reads with no handler to hand it to.
    _server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "PRI") return httplib::Server::HandlerResponse::Unhandled;
        res.status = 405;
        return httplib::Server::HandlerResponse::Handled;
    });
    _server->Get(ProfilePath,
                 [this](const httplib::Request& req, httplib::Response& res) { HandleProfile(req, res); });
    std::vector<std::string> files;
    {
        // Only the paths are copied: HandleFile looks the content up at each request, so a body
        // replaced later is served. A path first added after Start() gets no route on the socket
        // until the next start.
        std::lock_guard lock(_mutex);
        for (const auto& entry : _files) files.push_back(entry.first);
    }
    for (const auto& path : files)
        _server->Get(
            path, [this, path](const httplib::Request&, httplib::Response& res) { HandleFile(path, res); });

    // Address reuse only: the library's default also shares the port, which would let a second
    // server on the same port take half of the first one's requests.
    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    // Also keeps the socket for the second listen() below. The shared pointer lives on in the
    // callback, which the server holds after this function returns.
    _server->set_socket_options([listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        *listening = sock;
    });
    // Port 0 lets the system pick a free one; _port then holds the number picked, which BaseUrl()
    // needs. A failed bind is brought to 0 in both branches.
    if (_options.port == 0) {
        _port = _server->bind_to_any_port(_options.address);
        if (_port <= 0) _port = 0;
    } else {
        _port = _server->bind_to_port(_options.address, _options.port) ? _options.port : 0;
    }
    if (_port == 0) {
        _error = "cannot listen on " + _options.address + ":" + std::to_string(_options.port);
        // Start() takes a set _server as already started, so it is cleared to let a later call try
        // again.
        _server.reset();
        return false;
    }
    // The library listens with a queue of 5; listening again only makes the queue longer, so
    // a burst of connections waits for a worker instead of being refused.
    if (*listening != INVALID_SOCKET) ::listen(*listening, ListenBacklog);
    // Returning only once the loop runs lets a caller connect at once, and lets a Stop() right
    // after it find a running server to end.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Does nothing on a server that is not started, so the destructor may follow an explicit Stop().
// The thread is joined before _server is reset, because its loop runs inside that object.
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

// Ends with a slash, which callers rely on when they append a path. The port is the bound one, so
// the address is of use only after a successful Start().
std::string GameServer::BaseUrl() const {
    return "http://" + _options.address + ":" + std::to_string(_port) + "/";
}

// A name already registered gets the new handler in place of the old one.
void GameServer::AddAction(std::string name, Action action) {
    std::lock_guard lock(_mutex);
    _actions[std::move(name)] = std::move(action);
}

// Returns a copy, so the caller runs it without holding _mutex; an unknown name gives an empty
// Action, which tests false.
Action GameServer::ActionNamed(const std::string& name) const {
    std::lock_guard lock(_mutex);
    auto it = _actions.find(name);
    return it == _actions.end() ? Action() : it->second;
}

void GameServer::SetStoreNotify(Action handler) {
    std::lock_guard lock(_mutex);
    _storeNotify = std::move(handler);
}

void GameServer::AddFile(std::string path, std::string contentType, std::string body) {
    std::lock_guard lock(_mutex);
    _files[std::move(path)] = {std::move(contentType), std::move(body)};
}

// Shows in the next "config" reply, except for "host", which ConfigReply overwrites.
void GameServer::SetConfigValue(const std::string& key, engine::Json value) {
    std::lock_guard lock(_mutex);
    _config[key] = std::move(value);
}

engine::Json GameServer::ConfigValues() const {
    std::lock_guard lock(_mutex);
    return _config;
}

void GameServer::SetNews(std::optional<NewsItem> news) {
    std::lock_guard lock(_mutex);
    _news = std::move(news);
}

// An empty code leaves the country header out of profile replies.
void GameServer::SetCountry(std::string code) {
    std::lock_guard lock(_mutex);
    _country = std::move(code);
}

// An empty onlyAction covers all requests. Besides gateway actions, the names "store_notify",
// "profile", "push_register" and "file" pick the other routes.
void GameServer::Misbehave(Misbehaviour what, std::string onlyAction) {
    {
        std::lock_guard lock(_mutex);
        _misbehaviour = what;
        _misbehavingAction = std::move(onlyAction);
    }
    // Requests held by NoAnswer check again and, once the behaviour has changed, get their normal
    // reply.
    _wake.notify_all();
}

void GameServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _delay = delay;
}

void GameServer::Behave() {
    Misbehave(Misbehaviour::None);
}

// Holds gateway calls and store notifications, those with a wrong checksum included; profile and
// file requests are not listed.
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
    return MisbehaviourForLocked(action);
}

// For callers that already hold _mutex, such as ReceiveGateway; locking it a second time would
// deadlock.
Misbehaviour GameServer::MisbehaviourForLocked(const std::string& action) const {
    if (!_misbehavingAction.empty() && _misbehavingAction != action) return Misbehaviour::None;
    return _misbehaviour;
}

// Blocks the calling worker as long as the misbehaviour asks; other kinds pass straight through.
// False means that the server is stopping, and the handlers then answer 503.
bool GameServer::Hold(Misbehaviour what) {
    std::unique_lock lock(_mutex);
    if (what == Misbehaviour::Delay) {
        // Only a stop cuts a delay short; a change of behaviour does not.
        _wake.wait_for(lock, _delay, [this] { return _stopping; });
    } else if (what == Misbehaviour::NoAnswer) {
        _wake.wait(lock, [this] { return _stopping || _misbehaviour != Misbehaviour::NoAnswer; });
    }
    return !_stopping;
}

namespace {
// An empty type adds no Content-Type header.
GameServer::Reply Content(int status, std::string type, std::string body) {
    GameServer::Reply reply;
    reply.status = status;
    if (!type.empty()) reply.headers.emplace_back("Content-Type", std::move(type));
    reply.body = std::move(body);
    return reply;
}
}  // namespace

// These faults replace the reply altogether: Respond asks here first, so no checksum is tested and
// no action runs. nullopt covers the rest: Delay and NoAnswer only affect the waiting, and the
// others alter the finished reply in Respond.
std::optional<GameServer::Reply> GameServer::AnswerFault(Misbehaviour what) {
    switch (what) {
        case Misbehaviour::Html:
            return Content(200, "text/html",
                           "<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                           "<body><h1>Back soon</h1></body></html>");
        case Misbehaviour::EmptyBody:
            return Content(200, "application/json", "");
        case Misbehaviour::Http500:
            return Content(500, "text/plain", "Internal Server Error");
        default:
            return std::nullopt;
    }
}

// The action's name comes from the address, the fields from the body. A request without "chk"
// counts as invalid but is recorded all the same; the refusal comes later, in Respond.
GameServer::Arrival GameServer::ReceiveGateway(std::string action, std::string_view body) {
    Arrival arrival;
    arrival.route = Arrival::Route::Gateway;
    arrival.request = {std::move(action), ParseForm(body)};
    auto chk = arrival.request.Find("chk");
    arrival.checksumValid = chk && *chk == Signature::OfFields(arrival.request.fields, _key);
    // How it is answered is decided as it is recorded: whoever sees the request arrive and then
    // changes the server's behaviour changes it for the next request, not this one.
    std::lock_guard lock(_mutex);
    _received.push_back({arrival.request.action, arrival.request.fields, arrival.checksumValid});
    arrival.delay = _delay;
    arrival.what = MisbehaviourForLocked(arrival.request.action);
    return arrival;
}

GameServer::Arrival GameServer::ReceiveProfile(std::vector<Field> query) {
    Arrival arrival;
    arrival.route = Arrival::Route::Profile;
    arrival.request = {"", std::move(query)};
    if (arrival.request.Value("action") == "register") {
        arrival.route = Arrival::Route::PushRegistration;
        // Recorded on arrival, so a registration counts even when a fault is then answered to it.
        _pushRegistrations->Record(arrival.request.fields);
    }
    // MisbehaviourFor takes _mutex itself, so it has to be called before the lock below.
    arrival.what =
        MisbehaviourFor(arrival.route == Arrival::Route::PushRegistration ? "push_register" : "profile");
    std::lock_guard lock(_mutex);
    arrival.delay = _delay;
    return arrival;
}

GameServer::Arrival GameServer::ReceiveStoreNotify(std::string_view body) {
    // Signed, checked and recorded as a gateway call is, under its own route.
    Arrival arrival = ReceiveGateway("store_notify", body);
    arrival.route = Arrival::Route::StoreNotify;
    return arrival;
}

// Faults come first, then the routes that need no checksum, then the signed calls, whose reply is
// built, altered and signed in that order.
GameServer::Reply GameServer::Respond(const Arrival& arrival) {
    if (auto fault = AnswerFault(arrival.what)) return *fault;
    if (arrival.route == Arrival::Route::NotFound) return Content(404, "", "");
    if (arrival.route == Arrival::Route::PushRegistration) return Content(200, "text/plain", "OK");
    if (arrival.route == Arrival::Route::File) {
        std::lock_guard lock(_mutex);
        // For a file, the request's action field carries the path.
        auto found = _files.find(arrival.request.action);
        if (found == _files.end()) return Content(404, "", "");
        return Content(200, found->second.contentType, found->second.body);
    }
    if (arrival.route == Arrival::Route::Profile) {
        Reply reply = Content(200, "application/json", "{}");
        std::lock_guard lock(_mutex);
        if (!_country.empty()) reply.headers.emplace_back(CountryHeader, _country);
        return reply;
    }
    Action action;
    {
        // The handler is copied out and run after the lock ends, because an action may take _mutex
        // itself, as ConfigReply does through ConfigValues().
        std::lock_guard lock(_mutex);
        if (arrival.route == Arrival::Route::StoreNotify)
            action = _storeNotify;
        else if (auto it = _actions.find(arrival.request.action); it != _actions.end())
            action = it->second;
    }
    // Comes before the unknown-action answer, so a badly signed call gets 403 whether or not its
    // action exists.
    if (!arrival.checksumValid) return Content(403, "text/plain", "Forbidden");
    if (!action) return Content(404, "text/plain", "Unknown action");

    engine::Json reply;
    try {
        // Handlers that check something and then record it, such as ClaimVideo, depend on no other
        // action running in between.
        std::lock_guard lock(_actionMutex);
        reply = action(arrival.request);
    } catch (const std::exception& e) {
        // The action's transaction was rolled back; the client sees a server error.
        return Content(500, "text/plain", std::string("Server error: ") + e.what());
    }
    // What follows writes keys into the reply, so anything but an object is replaced by an empty
    // one.
    if (!reply.is_object()) reply = engine::Json::object();
    {
        std::lock_guard lock(_mutex);
        // Added before the signing, so the checksum covers the news as well.
        if (_news) AddNews(reply, arrival.request, *_news);
    }
    const Misbehaviour what = arrival.what;
    // Also added before the signing: the reply is oversized but its checksum is right.
    if (what == Misbehaviour::HugeBody) reply["filler"] = std::string(HugeBodyLength, 'x');
    // A nested member counts as empty text in the checksum: an empty array signs the same.
    if (what == Misbehaviour::DeepReply) reply["deep"] = engine::Json::array();
    if (what != Misbehaviour::NoChk) Signature::Sign(reply, _key);
    if (what == Misbehaviour::WrongChk) reply["chk"] = Spoiled(reply.value("chk", std::string()));
    std::string answer = engine::DumpJson(reply);
    if (what == Misbehaviour::DeepReply) {
        // Written as text: the server's own values never hold the deep member.
        const std::string empty = "\"deep\":[]";
        // With a depth of 3 the text would become "deep":[[[]]]. The last occurrence is the one
        // replaced.
        if (size_t at = answer.rfind(empty); at != std::string::npos)
            answer.replace(at, empty.size(),
                           "\"deep\":" + std::string(DeepReplyDepth, '[') + std::string(DeepReplyDepth, ']'));
    }
    return Content(200, "application/json", std::move(answer));
}

namespace {
// The content type goes through set_content, which writes that header itself. A reply with neither
// type nor body, like the plain 404, sets no content at all.
void Write(const GameServer::Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    std::string type;
    for (auto& [name, value] : reply.headers) {
        if (name == "Content-Type")
            type = value;
        else
            res.set_header(name, value);
    }
    if (!type.empty() || !reply.body.empty()) res.set_content(reply.body, type);
}

// Used by Answer, whose replies carry their own status text; a status not listed gets an empty
// one.
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "";
    }
}

// "/gateway.php?action=x" as the path and its query fields.
std::pair<std::string, std::vector<Field>> SplitTarget(std::string_view target) {
    // The query has the encoding of a form body, so ParseForm reads it; the path is left
    // undecoded.
    const size_t query = target.find('?');
    if (query == std::string_view::npos) return {std::string(target), {}};
    return {std::string(target.substr(0, query)), ParseForm(target.substr(query + 1))};
}
}  // namespace

// True only for a body read whole and within the limit. Otherwise it is false with an error status
// set, and the caller has nothing more to answer.
bool GameServer::ReadBody(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader, std::string& body) {
    bool tooLong = false;
    std::chrono::steady_clock::time_point giveUp;
    // Past the limit the rest is read and dropped, for a while, so the client is still there to
    // read the answer: closing on unread bytes resets the connection first.
    auto keep = [&](const char* data, size_t length) {
        // The body never grows past the limit, so the subtraction cannot wrap around, as a sum
        // with a huge length could.
        if (!tooLong && length <= MaxBodyLength - body.size()) {
            body.append(data, length);
            return true;
        }
        if (!tooLong) {
            tooLong = true;
            // Swapping with a temporary gives the memory back at once; clear() would usually keep
            // it.
            std::string().swap(body);
            giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(ConnectionTimeoutSeconds);
        }
        // Returning false makes the library stop reading.
        return std::chrono::steady_clock::now() < giveUp;
    };
    bool whole = false;
    // The library reads multipart bodies through a pair of callbacks: each part's header is
    // accepted, and its content goes through the same limit.
    if (req.is_multipart_form_data())
        whole = reader([](const httplib::MultipartFormData&) { return true; }, keep);
    else
        whole = reader(keep);
    // Tested before the reader's result, because an overlong body drained to its end also counts
    // as read.
    if (tooLong) {
        res.status = 413;
        res.set_content("the body is longer than " + std::to_string(MaxBodyLength) + " bytes", "text/plain");
        return false;
    }
    // The library has said why (a length past the limit, an encoding it cannot decode, a broken
    // body) where it could.
    if (!whole && res.status < 400) res.status = 400;
    return whole;
}

void GameServer::HandleGateway(const httplib::Request& req, httplib::Response& res, const std::string& body) {
    Arrival arrival = ReceiveGateway(req.get_param_value("action"), body);
    // The arrival is recorded before the wait, so a request shows in Requests() while it is still
    // held.
    if (!Hold(arrival.what)) {
        res.status = 503;
        return;
    }
    Write(Respond(arrival), res);
}

void GameServer::HandleStoreNotify(const std::string& body, httplib::Response& res) {
    Arrival arrival = ReceiveStoreNotify(body);
    if (!Hold(arrival.what)) {
        res.status = 503;
        return;
    }
    Write(Respond(arrival), res);
}

void GameServer::HandleProfile(const httplib::Request& req, httplib::Response& res) {
    // Parsed from the raw target, as Receive does, so the fields keep the order in which they were
    // sent.
    Arrival arrival = ReceiveProfile(SplitTarget(req.target).second);
    if (!Hold(arrival.what)) {
        res.status = 503;
        return;
    }
    Write(Respond(arrival), res);
}

void GameServer::HandleFile(const std::string& path, httplib::Response& res) {
    Arrival arrival = ReceiveFile(path);
    if (!Hold(arrival.what)) {
        res.status = 503;
        return;
    }
    Write(Respond(arrival), res);
}

GameServer::Arrival GameServer::ReceiveFile(std::string path) {
    Arrival arrival;
    arrival.route = Arrival::Route::File;
    arrival.request = {std::move(path), {}};
    // Looked up before the lock below, since MisbehaviourFor locks _mutex too.
    arrival.what = MisbehaviourFor("file");
    std::lock_guard lock(_mutex);
    arrival.delay = _delay;
    return arrival;
}

// The in-process way in, with the same routes as the socket. A GET for any other path counts as a
// file, and Respond answers 404 if there is none; other methods and paths give a default Arrival.
GameServer::Arrival GameServer::Receive(const Exchange& exchange) {
    auto [path, query] = SplitTarget(exchange.target);
    if (exchange.method == "POST" && path == "/gateway.php") {
        std::string action;
        for (const auto& [name, value] : query)
            if (name == "action") {
                action = value;
                break;
            }
        return ReceiveGateway(std::move(action), exchange.body);
    }
    if (exchange.method == "GET" && path == ProfilePath) return ReceiveProfile(std::move(query));
    if (exchange.method == "POST" && path == StoreNotifyPath) return ReceiveStoreNotify(exchange.body);
    if (exchange.method == "GET") return ReceiveFile(path);
    return Arrival{};
}

// nullopt means "not yet": the caller asks again with a longer wait, where a socket request would
// block in Hold. A request under NoAnswer is let go once the behaviour has changed.
std::optional<GameServer::Reply> GameServer::Answer(const Arrival& arrival,
                                                    std::chrono::milliseconds waited) {
    {
        // The lock ends with this block, because Respond takes _mutex again.
        std::lock_guard lock(_mutex);
        if (arrival.what == Misbehaviour::Delay && waited < arrival.delay) return std::nullopt;
        if (arrival.what == Misbehaviour::NoAnswer && _misbehaviour == Misbehaviour::NoAnswer)
            return std::nullopt;
    }
    Reply reply = Respond(arrival);
    reply.reason = Reason(reply.status);
    // No HTTP library writes this reply out, so the length header is added here.
    reply.headers.emplace_back("Content-Length", std::to_string(reply.body.size()));
    return reply;
}

engine::Json GameServer::ConfigReply(const ActionRequest&) {
    // Works on a copy, so the address never enters _config. It is filled in at each request,
    // because the port is settled only when Start() binds it.
    engine::Json reply = ConfigValues();
    reply["host"] = BaseUrl();
    return reply;
}

}  // namespace gameserver
