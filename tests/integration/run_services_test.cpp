// What lasts the whole run or the whole story scene, against the local game server: the settings
// holder and its one configuration request, the server-time poll, a story step that reaches the
// server once even when its connection dies, and a reply nested too deep to be read.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "StoryServerFixture.h"
#include "engine/Prefab.h"
#include "engine/Text.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "server/GetTimeStamp.h"
#include "ui/toolkit/UI_Alert.h"

using State = KorvUI::DisplayStateAttribute;

namespace {

// A loopback relay in front of the game server that keeps the client's connections alive (the
// server closes its own after each request) and, for one action, forwards the request, waits for
// the server's answer, then resets the client's connection without passing the answer on.
class DroppingRelay {
public:
    // Binds to port 0, so the system picks a free port, and reads it back before returning, which
    // makes BaseUrl usable at once. The accepting thread starts last because it needs the
    // listening socket.
    DroppingRelay(int upstreamPort, std::string dropAction)
        : _upstream(upstreamPort), _drop("action=" + std::move(dropAction)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t length = sizeof at;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&at), &length);
        _port = ntohs(at.sin_port);
        ::listen(_listen, 16);
        _accepting = std::thread([this] { Accept(); });
    }
    // The order matters. Shutting the listening socket makes accept fail and ends the accepting
    // thread, and joining it first means that no connection is added while the others are being
    // closed.
    ~DroppingRelay() {
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        _accepting.join();
        {
            std::lock_guard lock(_mutex);
            // Shutting down wakes a Serve blocked in recv but leaves the closing to that thread.
            // The lock ends with this block because Serve takes it on its way out, and joining
            // while holding it would deadlock.
            for (int fd : _open) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : _connections) t.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    int Dropped() const { return _dropped; }
    // Client connections that carried more than one request.
    int Reused() const { return _reused; }

private:
    void Accept() {
        for (;;) {
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard lock(_mutex);
            // The descriptor goes in before its thread starts, so the erase at the end of Serve
            // finds it. The lock guards the set against other connections that are ending.
            _open.insert(fd);
            _connections.emplace_back([this, fd] { Serve(fd); });
        }
    }
    // One HTTP message (head and Content-Length body) from `fd`; empty when the peer closed.
    static std::string ReadMessage(int fd) {
        std::string data;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        // Stays at npos until the head is complete, which keeps the loop reading while the length
        // is unknown.
        size_t total = std::string::npos;
        while (total == std::string::npos || data.size() < total) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // A connection that ends in the middle of a message also gives an empty string, and
            // the partial data is dropped.
            if (n <= 0) return {};
            data.append(buffer, static_cast<size_t>(n));
            // Searches everything received so far, so a blank line split between two reads is
            // still found.
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                size_t bodyLength = 0;
                const std::string head = engine::ToLowerAscii(data.substr(0, headEnd));
                // The head was lowercased, so the header matches in any case. The 15 skips
                // "content-length:", stoul passes over the space after it, and a message without
                // the header counts as having no body.
                if (size_t at = head.find("content-length:"); at != std::string::npos)
                    bodyLength = std::stoul(head.substr(at + 15));
                // A head of 100 bytes with a body of 20 gives 100 + 4 + 20 = 124, the 4 being the
                // blank line's characters.
                total = headEnd + 4 + bodyLength;
            }
        }
        return data;
    }
    // One send may take just part of the data, so it repeats from where the last one stopped.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that would end the
    // test program.
    static bool SendAll(int fd, const std::string& data) {
        for (size_t sent = 0; sent < data.size();) {
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Opens a new upstream connection for each request, as the server closes its own after one. A
    // failed connection or send gives an empty answer, which makes Serve end the client's
    // connection.
    std::string Forward(const std::string& request) const {
        int up = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = htons(static_cast<uint16_t>(_upstream));
        std::string answer;
        if (::connect(up, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && SendAll(up, request))
            answer = ReadMessage(up);
        ::close(up);
        return answer;
    }
    // The server's answer kept alive for the client: its "Connection: close" line left out.
    static std::string KeepAlive(std::string answer) {
        // The search stops at the end of the head, so a body that happens to contain such a line
        // is left untouched.
        size_t headEnd = answer.find("\r\n\r\n");
        for (size_t line = 0; line < headEnd;) {
            size_t end = answer.find("\r\n", line);
            // The 11 is the length of "connection:", compared in lowercase.
            const std::string name = engine::ToLowerAscii(answer.substr(line, 11));
            if (name == "connection:") {
                // Removes the line with its line break: "Connection: close" is 17 characters, so
                // 19 go. The next line moves up to the same position, so line stays put, while the
                // end of the head has shifted and is looked up again.
                answer.erase(line, end + 2 - line);
                headEnd = answer.find("\r\n\r\n");
                continue;
            }
            line = end + 2;
        }
        return answer;
    }
    // Runs on its own thread for one client connection and answers its requests in turn until the
    // client leaves, the server gives no answer or the chosen action comes up.
    void Serve(int fd) {
        int requests = 0;
        for (;;) {
            std::string request = ReadMessage(fd);
            if (request.empty()) break;
            // Counts the connection at its second request and not again, so one that carries five
            // requests still adds one.
            if (++requests == 2) ++_reused;
            std::string answer = Forward(request);
            // Checked after Forward, so the server has already carried out the request when the
            // client loses the connection. The action is looked for in the request line, not in
            // the body.
            if (request.substr(0, request.find("\r\n")).find(_drop) != std::string::npos) {
                ++_dropped;
                linger reset{1, 0};  // closing now sends a reset, as a dying connection does
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                break;
            }
            if (answer.empty() || !SendAll(fd, KeepAlive(answer))) break;
        }
        // Erased and closed under one lock. Otherwise the destructor could shut down a number that
        // the system had already given to another socket.
        std::lock_guard lock(_mutex);
        _open.erase(fd);
        ::close(fd);
    }

    int _upstream;
    std::string _drop;
    int _listen = -1;
    int _port = 0;
    // The counters are atomic because the test reads them while connection threads may be writing.
    std::atomic<int> _dropped{0};
    std::atomic<int> _reused{0};
    std::thread _accepting;
    std::mutex _mutex;
    std::set<int> _open;
    // Finished threads stay here until the destructor joins them.
    std::vector<std::thread> _connections;
};

}  // namespace

// Adds to the story server fixture a save issued by the server and room for a second server, which
// the host test starts. Count takes the server as an argument so that the requests of both can be
// compared.
class RunServices : public StoryServerTest {
protected:
    void SetUp() override {
        StoryServerTest::SetUp();
        saveId = server->Saves().Issue();
    }
    void TearDown() override {
        engine::Engine::Reset();
        // The second server is stopped after the engine's reset, like the first, so that no
        // request is still bound for it.
        if (second) second->Stop();
        StoryServerTest::TearDown();
    }
    static int Count(const gameserver::GameServer& on, const std::string& action) {
        int n = 0;
        for (const auto& r : on.Requests()) n += r.action == action;
        return n;
    }
    // The home scene's start: its objects read the settings while it is being built, which
    // makes the holder; the holder asks the server configuration; then the story scene is
    // loaded, as the play button does.
    void StartAtHomeThenOpenStory() {
        engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {
            engine::GameObject::Create("Reader");
            ASSERT_TRUE(ConfigSettings::Settings());
        });
        engine::SceneManager::LoadSceneImmediate("Accueil_GDPR");
        // The story opens after the configuration is in, so its first requests already use the
        // host the reply named.
        ASSERT_TRUE(StepUntil([] { return ConfigSettings::Instance()->IsInit(); }));
        OpenStory();
    }
    bool Shown(KorvUI* ui) const { return ui && ui->DisplayState() == State::SHOWN; }
    // While the typewriter runs, a click is spent on the text being written, so one more is needed
    // to ask for the next step.
    void Tap() {
        if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
        dialogue->UI_ClickOnDialogue();
    }

    std::unique_ptr<gameserver::GameServer> second;
};

TEST_F(RunServices, TheSettingsHolderOutlivesTheHomeSceneAndAsksTheConfigurationOnce) {
    StartAtHomeThenOpenStory();
    ConfigSettings* holder = ConfigSettings::Instance();
    // Leaves a few frames in which a second holder or a second configuration request would show
    // up.
    engine::Engine::StepFrames(5);
    EXPECT_EQ(Count(*server, "config"), 1) << "the story scene asks nothing again";
    EXPECT_EQ(ConfigSettings::Instance(), holder);
    EXPECT_TRUE(holder->IsInit());
}

TEST_F(RunServices, TheServersHostTakesEveryLaterRequest) {
    // A packaged template makes fresh settings each time, so a second holder would start from
    // the packaged host again.
    auto packaged = std::make_shared<ConfigSettingsAsset>(*settings);
    engine::Prefab::Register("ConfigSettings", [packaged](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        // Each instance gets its own copy, so a host written into one holder's settings does not
        // change the template.
        go->AddComponent<ConfigSettings>()->_settings = std::make_shared<ConfigSettingsAsset>(*packaged);
        return go;
    });
    // Both servers get the same key, because the client keeps its own when the host changes.
    second = testsupport::StartGameServer(settings->cryptoKey);
    ASSERT_TRUE(second);
    // The save is issued by the second server, which is the one that receives the story's
    // requests.
    saveId = second->Saves().Issue();
    const std::string there = second->BaseUrl();
    // The address is captured by value because the server keeps this handler after the test's
    // locals are gone.
    server->AddAction("config", [this, there](const gameserver::ActionRequest&) {
        engine::Json reply = server->ConfigValues();
        reply["host"] = there;
        return reply;
    });

    StartAtHomeThenOpenStory();
    EXPECT_EQ(ConfigSettings::Settings()->host, there);
    std::vector<std::string> first;
    for (const auto& r : server->Requests()) first.push_back(r.action);
    // Compares the whole list, so a request of any other action to the first server fails the
    // test.
    EXPECT_EQ(first, std::vector<std::string>{"config"})
        << "only the configuration goes to the packaged host";
    EXPECT_GE(Count(*second, "connect"), 1);
    EXPECT_GE(Count(*second, "histoire_progress"), 1);
}

TEST_F(RunServices, TheStoryScenePollsServerTimeEveryTenSecondsWhileConnected) {
    OpenStory();
    GetTimeStamp* poller = GetTimeStamp::Instance.get();
    ASSERT_TRUE(poller) << "the story scene carries the poller";
    ASSERT_TRUE(Config::GetInstance()->Connected);
    poller->elapseTime = 0;
    log.Clear();
    // Ten steps of one second bring the elapsed time to 10, which does not yet pass the interval.
    // The eleventh step does, and the poll goes out.
    engine::Engine::StepFrames(10, 1.0);
    EXPECT_EQ(log.Count("GetServerTime"), 0u);
    engine::Engine::Step(1.0);
    EXPECT_EQ(log.Count("GetServerTime"), 1u);
    // Waits for the request and also for the time it brings, since the server records the one
    // before the client sets the other.
    ASSERT_TRUE(
        AwaitOutside([&] { return Count(*server, "ts_nrj") == 1 && GetTimeStamp::lastServerTime != 0; }));
    EXPECT_NEAR(GetTimeStamp::lastServerTime, server->Saves().Now(), 5) << "the server's clock";
    engine::Engine::StepFrames(11, 1.0);
    EXPECT_EQ(log.Count("GetServerTime"), 2u);
    ASSERT_TRUE(AwaitOutside([&] { return Count(*server, "ts_nrj") == 2; }));

    Config::GetInstance()->Connected = false;
    // While connected, 33 seconds would be enough for three polls of 11 steps each.
    engine::Engine::StepFrames(33, 1.0);
    EXPECT_EQ(log.Count("GetServerTime"), 2u) << "nothing is posted while not connected";
    Config::GetInstance()->Connected = true;
    engine::Engine::StepFrames(11, 1.0);
    EXPECT_EQ(log.Count("GetServerTime"), 3u);
}

TEST_F(RunServices, AStepWhoseConnectionDiesReachesTheServerOnceAndShowsTheConnectionAlert) {
    DroppingRelay relay(server->Port(), "histoire_spendenergie");
    settings->host = relay.BaseUrl();
    const std::string relayed = relay.BaseUrl();
    // The configuration reply names a host that replaces the one in the settings, so it must name
    // the relay too, or later requests would go past it.
    server->AddAction("config", [this, relayed](const gameserver::ActionRequest&) {
        engine::Json reply = server->ConfigValues();
        reply["host"] = relayed;
        return reply;
    });
    OpenStory();
    UI_Alert* alert = UI_Alert::Instance();
    // This first alert has to be answered before the tap, or the wait for the connection alert
    // would be met by it.
    ASSERT_TRUE(StepUntil([&] { return Shown(alert); })) << "the energy of the day";
    alert->Yes();
    engine::Engine::StepFrames(3);
    const int energy = server->Saves().Get(saveId).energy;

    Tap();
    ASSERT_TRUE(AwaitOutside([&] { return Shown(alert); })) << "no alert after the dropped step";
    EXPECT_EQ(alert->_mainTextLabel->text, i18n::GetInstance()->getTranslation("ERROR_CONNEXION_SERVER"));
    EXPECT_EQ(Spends(), 1) << "never sent again by itself";
    EXPECT_EQ(relay.Dropped(), 1);
    // The relay forwarded the step before cutting the connection, so the server charged it
    // although the client saw an error. A second send would have cost another.
    EXPECT_EQ(server->Saves().Get(saveId).energy, energy - 1) << "one step taken, one energy";
}

TEST_F(RunServices, AReplyNestedTooDeepIsAMalformedReply) {
    OpenStory();
    UI_Alert* alert = UI_Alert::Instance();
    ASSERT_TRUE(StepUntil([&] { return Shown(alert); }));
    alert->Yes();
    engine::Engine::StepFrames(3);
    const std::string before = Key();

    server->Misbehave(gameserver::Misbehaviour::DeepReply, "histoire_spendenergie");
    // Cleared so that the checksum message found below comes from this reply.
    log.Clear();
    Tap();
    ASSERT_TRUE(AwaitOutside([&] { return Shown(alert); }));
    EXPECT_EQ(alert->_mainTextLabel->text, i18n::GetInstance()->getTranslation("ERROR_CONNEXION_SERVER"));
    // A reply that cannot be read is reported in the same way as one with a wrong checksum.
    EXPECT_TRUE(log.Contains("Checksum not valid"));
    EXPECT_EQ(Key(), before) << "nothing of the reply is applied";
}
