#pragma once
// The local game server: the game-server protocol over HTTP on a loopback address.
// - "gateway.php?action=<name>": form POSTs. Every request must carry a valid "chk" (else HTTP
//   403 and the action does not run); every answer is a JSON object signed the same way.
// - "/profile/?epoch=1": the publisher configuration path, answering the country code in the
//   "Varnok-Zone" header.
// - "/profile/?action=register&...": the loopback push back end, recording each registration's
//   decoded query; its fault switches go by the name "push_register".
// - "/store/notify": the store's word that a purchase completed, a signed form ("chk" as on the
//   gateway); its handler is set with SetStoreNotify. Fault switches go by "store_notify".
// Actions live in a table: AddAction("name", handler) adds or replaces one. Handlers run one at
// a time on the server's threads, so the state they keep needs no lock of its own. Test
// switches make the server misbehave on request.
// Receive and Answer take a request in without Start() or a socket, exactly as the HTTP handlers
// do (same checks, actions, signing, switches and request log); unit tests' transport uses them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Json.h"
#include "tools/gameserver/AdActions.h"
#include "tools/gameserver/NewsActions.h"
#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/ServiceActions.h"
#include "tools/gameserver/ShopActions.h"
#include "tools/gameserver/SideStorySource.h"
#include "tools/gameserver/StorySource.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace gameserver {

using Field = std::pair<std::string, std::string>;

// One gateway request as posted.
struct ActionRequest {
    std::string action;
    std::vector<Field> fields;  // in the order received, "chk" included

    // The first field of that name.
    std::optional<std::string> Find(std::string_view name) const;
    // "" when absent.
    std::string Value(std::string_view name) const;
};

// What the actions share (with Whole and ReadJsonFile of StorySource.h).
// The story a request plays: "story" when above 0, else the main story (0).
int StoryNumber(const ActionRequest& request);
// The save's energy, as the replies that change it carry it.
void AddEnergy(engine::Json& reply, const SaveState& save);

// An action's answer: a JSON object (anything else answers an empty one), signed on the way out.
using Action = std::function<engine::Json(const ActionRequest&)>;

enum class Misbehaviour {
    None,
    Delay,      // answers after the delay (SetDelay)
    NoAnswer,   // holds the request until Behave() or Stop()
    WrongChk,   // a reply whose "chk" does not match
    NoChk,      // a reply without "chk"
    Html,       // an HTML page with status 200
    EmptyBody,  // status 200, nothing in the body
    HugeBody,   // a signed reply of more than 409,600 characters
    Http500,    // status 500
    DeepReply,  // a signed reply with a member nested DeepReplyDepth arrays deep
};

class GameServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        int port = 0;                      // 0: a free one, see Port()
        std::filesystem::path contentDir;  // the game's content folder
        std::string cryptoKey;             // empty: "cryptoKey" of the content's ConfigSettings.json
        std::filesystem::path dataDir{};   // where the saves are kept; empty: memory only
        // A maintenance announced in the configuration, in seconds from the server's start;
        // unset: none. An open end answers "maintenanceEnd" 0.
        std::optional<int64_t> maintenanceStartIn{};
        std::optional<int64_t> maintenanceEndIn{};
        bool maintenanceOpenEnd = false;
        // The sample news item on every reply (scripts/play); tests set their own with SetNews.
        bool sampleNews = false;
    };

    // A gateway request as it arrived, whatever became of it.
    struct Received {
        std::string action;
        std::vector<Field> fields;
        bool checksumValid = false;
    };

    static constexpr const char* ProfilePath = "/profile/";
    static constexpr const char* CountryHeader = "Varnok-Zone";
    static constexpr size_t HugeBodyLength = 409600 + 4096;
    static constexpr size_t DeepReplyDepth = 100000;

    // A request as the HTTP side reads it.
    struct Exchange {
        std::string method;  // "GET", "POST"
        std::string target;  // path with query: "/gateway.php?action=config"
        std::vector<Field> headers;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string reason;  // of the status line
        std::vector<Field> headers;
        std::string body;
    };
    // A request taken in (already in Requests()), waiting for its fault switch to let it go.
    struct Arrival {
        enum class Route { Gateway, Profile, PushRegistration, StoreNotify, File, NotFound };
        Route route = Route::NotFound;
        ActionRequest request;
        bool checksumValid = false;
        Misbehaviour what = Misbehaviour::None;
        std::chrono::milliseconds delay{0};
    };

    // Connection handling: worker threads, the pending-connection queue, and how long a
    // connection may stay silent (before its request, or within it) before it is closed.
    static constexpr int Workers = 96;
    static constexpr int ListenBacklog = 256;
    static constexpr int ConnectionTimeoutSeconds = 2;
    // The most a request's body may hold, as sent and as decoded (chunked, compressed): past it
    // the request is answered 413 and nothing runs.
    static constexpr size_t MaxBodyLength = size_t{8} * 1024 * 1024;

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and serves on a thread of its own; false, with the reason in Error(), when it cannot.
    bool Start();
    void Stop();
    bool Running() const;
    int Port() const { return _port; }
    // "http://<address>:<port>/", the host setting a client needs.
    std::string BaseUrl() const;
    const std::string& Error() const { return _error; }
    // What went wrong reading the saves of the data folder, when the server went on anyway.
    const std::string& DataWarning() const { return _dataWarning; }

    void AddAction(std::string name, Action action);
    // The action of that name, or an empty one.
    Action ActionNamed(const std::string& name) const;
    static constexpr const char* StoreNotifyPath = "/store/notify";
    void SetStoreNotify(Action handler);
    // A file served to GETs of that path (pictures the replies point to).
    void AddFile(std::string path, std::string contentType, std::string body);

    // What the "config" action answers, key by key ("host" is always this server's address).
    void SetConfigValue(const std::string& key, engine::Json value);
    engine::Json ConfigValues() const;
    // The news item every reply carries from now on; none: replies carry no news.
    void SetNews(std::optional<NewsItem> news);
    // The country code of "/profile/"; empty: no header at all.
    void SetCountry(std::string code);

    // Test switches: every request (or only those of one action; "profile" for the profile
    // path) misbehaves until Behave().
    void Misbehave(Misbehaviour what, std::string onlyAction = {});
    void SetDelay(std::chrono::milliseconds delay);
    void Behave();

    // In-process: the request arrives now; Answer gives its reply.
    Arrival Receive(const Exchange& exchange);
    // The reply, or none while it is held: Delay until `waited` (game time since it was sent)
    // reaches the delay, NoAnswer until that switch is turned off.
    std::optional<Reply> Answer(const Arrival& arrival, std::chrono::milliseconds waited);

    std::vector<Received> Requests() const;
    void ClearRequests();

    // The saves of the player actions (ids, energy, positions, tokens) and the story they step
    // through; tests set energy and the server's clock here.
    SaveStore& Saves() { return *_saves; }
    const StorySource& Story() const { return *_story; }
    const SideStorySource& SideStories() const { return *_sides; }
    // What the error-log action was told.
    const ErrorLogBook& ErrorLog() const { return *_errorLog; }
    // The push registrations and device registrations received.
    const PushRegistrationBook& PushRegistrations() const { return *_pushRegistrations; }
    const DeviceBook& Devices() const { return *_devices; }
    // The shop's reply keys (test knobs), free packs and store notifications.
    ShopBook& Shop() { return *_shop; }
    // The rewarded videos, the cross-promotion and the mini-game, with their test switches.
    AdBook& Ads() { return *_ads; }

private:
    // The request's body as decoded, at most MaxBodyLength bytes; false when it is not kept, the
    // answer (413 past the limit, else 400 or what the library found) written in `res`.
    static bool ReadBody(const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader, std::string& body);
    void HandleGateway(const httplib::Request& req, httplib::Response& res, const std::string& body);
    void HandleProfile(const httplib::Request& req, httplib::Response& res);
    void HandleStoreNotify(const std::string& body, httplib::Response& res);
    void HandleFile(const std::string& path, httplib::Response& res);
    Arrival ReceiveGateway(std::string action, std::string_view body);
    Arrival ReceiveProfile(std::vector<Field> query);
    Arrival ReceiveStoreNotify(std::string_view body);
    Arrival ReceiveFile(std::string path);
    // What the handlers answer once the request is no longer held.
    Reply Respond(const Arrival& arrival);
    Misbehaviour MisbehaviourFor(const std::string& action) const;
    Misbehaviour MisbehaviourForLocked(const std::string& action) const;  // _mutex held
    // Applies Delay and NoAnswer; false when the server is stopping meanwhile.
    bool Hold(Misbehaviour what);
    // Html, EmptyBody and Http500 answers; none for every other switch.
    static std::optional<Reply> AnswerFault(Misbehaviour what);
    engine::Json ConfigReply(const ActionRequest& request);
    void LoadContent();
    void SetMaintenance();

    Options _options;
    std::string _key;
    std::string _error;
    std::string _dataWarning;
    bool _dataOpen = true;
    int _port = 0;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;

    mutable std::mutex _mutex;  // everything below
    std::condition_variable _wake;
    bool _stopping = false;
    Misbehaviour _misbehaviour = Misbehaviour::None;
    std::string _misbehavingAction;
    std::chrono::milliseconds _delay{200};
    std::map<std::string, Action> _actions;
    Action _storeNotify;
    engine::Json _config = engine::Json::object();
    std::string _country = "FR";
    std::optional<NewsItem> _news;
    std::vector<Received> _received;
    std::shared_ptr<const StorySource> _story;
    std::shared_ptr<const SideStorySource> _sides;
    std::shared_ptr<SaveStore> _saves;
    std::shared_ptr<ErrorLogBook> _errorLog = std::make_shared<ErrorLogBook>();
    std::shared_ptr<PushRegistrationBook> _pushRegistrations = std::make_shared<PushRegistrationBook>();
    std::shared_ptr<DeviceBook> _devices = std::make_shared<DeviceBook>();
    std::shared_ptr<ShopBook> _shop = std::make_shared<ShopBook>();
    std::shared_ptr<AdBook> _ads = std::make_shared<AdBook>();
    struct File {
        std::string contentType;
        std::string body;
    };
    std::map<std::string, File> _files;

    std::mutex _actionMutex;  // one action at a time
};

}  // namespace gameserver
