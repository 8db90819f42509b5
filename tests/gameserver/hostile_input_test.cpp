// The local game server against bad peers and bad files: connections that stall, bodies of the
// wrong kind or past the limit however they come, and content nested deeper than anything it
// reads.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "TempDir.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::GameServer;

namespace {
std::string Content() {
    return std::string(QUENDAL_SOURCE_DIR) + "/content";
}

// A connection that sends a request's head and the first bytes of its body, then nothing.
int Stall(int port) {
    // The caller owns the returned descriptor and must close it; -1 means no connection was made,
    // and then nothing is left open.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    // The head promises 100 bytes and only "ab" follows, so the server is left waiting for the
    // other 98.
    const std::string head =
        "POST /gateway.php?action=ts_nrj HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nab";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    return fd;
}

// A POST of `body`, compressed with gzip and/or sent in chunks (no length ahead) when asked.
httplib::Result Send(int port, const std::string& path, const std::string& body, bool chunked, bool gzip) {
    // Holds the body exactly as it goes over the network, compressed or not.
    std::string wire;
    httplib::Headers headers;
    if (gzip) {
        httplib::detail::gzip_compressor compressor;
        // The whole body is given in one call marked as the last, but the output may come in
        // several pieces, so each is appended.
        compressor.compress(body.data(), body.size(), true, [&wire](const char* data, size_t length) {
            wire.append(data, length);
            return true;
        });
        headers.emplace("Content-Encoding", "gzip");
    } else {
        wire = body;
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(20));
    client.set_write_timeout(std::chrono::seconds(20));
    const char* type = "application/x-www-form-urlencoded";
    // Sent this way the request states its length ahead, so a server can judge the size before
    // reading the body.
    if (!chunked) return client.Post(path, headers, wire, type);
    return client.Post(
        path, headers,
        [&wire](size_t offset, httplib::DataSink& sink) {
            // Called again and again with the number of bytes sent so far, handing over at most 64
            // KiB each time: 150000 bytes go as 65536, 65536 and 18928. The call that reaches the
            // end must also call done, which closes the chunked body; without it the request would
            // never be complete.
            const size_t length = std::min<size_t>(64 * 1024, wire.size() - offset);
            if (length > 0) sink.write(wire.data() + offset, length);
            if (offset + length == wire.size()) sink.done();
            return true;
        },
        type);
}
}  // namespace

class HostileInput : public testsupport::GameTest {
protected:
    std::unique_ptr<GameServer> server;

    void SetUp() override {
        GameTest::SetUp();
        server = std::make_unique<GameServer>(
            GameServer::Options{.contentDir = Content(), .cryptoKey = settings->cryptoKey});
        ASSERT_TRUE(server->Start()) << server->Error();
    }
    void TearDown() override {
        server->Stop();
        GameTest::TearDown();
    }
};

TEST_F(HostileInput, StalledConnectionsDoNotHoldUpAValidRequest) {
    std::vector<int> stalled;
    // A server that kept a worker busy for each open connection, with 64 workers or fewer, would
    // have none left for the request below.
    for (int i = 0; i < 64; ++i) stalled.push_back(Stall(server->Port()));
    for (int fd : stalled) ASSERT_GE(fd, 0);

    // Answered within a second while all 64 are still open.
    httplib::Client client("127.0.0.1", server->Port());
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(1));
    // A real save id and a correct signature, so a 200 depends only on the server getting round to
    // the request.
    GetWWWCrypt::Fields fields{{"apps", "apps1"}, {"id", server->Saves().Issue()}};
    auto res = client.Post("/gateway.php?action=ts_nrj", GetWWWCrypt::BuildFormFromDict(fields).Encoded(),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);

    // The server gives up on a stalled one after its read time-out: it closes the connection.
    timeval wait{GameServer::ConnectionTimeoutSeconds + 3, 0};
    // Waits three seconds longer than the server's own time-out. If the server has not closed the
    // connection by then, recv gives -1 and not 0, which tells the two outcomes apart.
    setsockopt(stalled.front(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[512];
    ssize_t got = 0;
    // Reads past anything the server sends before closing; only the result that ends the loop
    // counts.
    while ((got = ::recv(stalled.front(), buffer, sizeof buffer, 0)) > 0) {
    }
    EXPECT_EQ(got, 0) << "closed, not still waiting";
    for (int fd : stalled) ::close(fd);
}

TEST_F(HostileInput, AMultipartBodyIsAClearBadRequest) {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_read_timeout(std::chrono::seconds(5));
    httplib::MultipartFormDataItems items = {{"apps", "apps1", "", ""},
                                             {"chk", std::string(32, '0'), "", ""}};
    auto res = client.Post("/gateway.php?action=ts_nrj", items);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    // The checksum here is wrong too, yet the answer is 400 and not 403: the kind of body is
    // judged before the signature.
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("multipart"), std::string::npos) << res->body;
    // A request with a bad checksum would still be recorded, so an empty list shows this one was
    // turned away before that point.
    EXPECT_TRUE(server->Requests().empty()) << "no action ran";
}

// The body limit holds on the body as sent and as decoded: past it, chunked or compressed small,
// on any path, the answer is 413 and nothing runs; a compressed or chunked form within it is
// served.
TEST_F(HostileInput, ABodyPastTheLimitAsSentOrAsDecodedIsAnswered413AndRunsNothing) {
    GetWWWCrypt::Fields fields{{"apps", "apps1"}, {"id", server->Saves().Issue()}};
    const std::string form = GetWWWCrypt::BuildFormFromDict(fields).Encoded();
    // The padding alone is as long as the limit, so the form in front of it puts the body over. A
    // run of one letter compresses to very little, so the compressed cases are over the limit only
    // once decoded. The checksum does not cover the padding: a gateway body let through by mistake
    // would get 403, not 413.
    const std::string past = form + "&pad=" + std::string(GameServer::MaxBodyLength, 'x');
    const std::string gateway = "/gateway.php?action=ts_nrj";
    struct Case {
        const char* name;
        std::string path;
        bool chunked;
        bool gzip;
        // A reference, so the large text is not copied for each case; both strings outlive the
        // table.
        const std::string& body;
        int status;
    };
    const Case cases[] = {
        {"its length", gateway, false, false, past, 413},
        {"chunked", gateway, true, false, past, 413},
        {"compressed", gateway, false, true, past, 413},
        {"compressed and chunked", gateway, true, true, past, 413},
        {"a store notice, chunked", GameServer::StoreNotifyPath, true, false, past, 413},
        {"a store notice, compressed", GameServer::StoreNotifyPath, false, true, past, 413},
        {"another path, compressed", "/elsewhere", false, true, past, 413},
        {"compressed, within the limit", gateway, false, true, form, 200},
        {"chunked, within the limit", gateway, true, false, form, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record, so the counts below belong to this case alone.
        server->ClearRequests();
        auto res = Send(server->Port(), c.path, c.body, c.chunked, c.gzip);
        // Even a body refused part way must get a proper answer: a connection simply dropped would
        // leave the result empty.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status);
        if (c.status == 413) {
            EXPECT_TRUE(server->Requests().empty()) << "nothing ran";
        } else {
            ASSERT_EQ(server->Requests().size(), 1u);
            // The checksum covers every field of the form, so it holds only if unpacking and
            // joining the chunks gave back the exact body.
            EXPECT_TRUE(server->Requests()[0].checksumValid) << "decoded whole";
        }
    }
}

TEST(HostileContent, ContentNestedTooDeeplyIsRefusedNotACrash) {
    // Deep enough that a reader calling itself once per level could run out of stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const char* file : {gameserver::StorySource::RelativePath, gameserver::SideStorySource::RelativePath,
                             "ConfigSettings.json"}) {
        SCOPED_TRACE(file);
        // Each round has a directory of its own holding just the one file, so the files are tried
        // apart from each other.
        testsupport::TempDir content;
        // The brackets balance and the text is well-formed JSON, so its depth is the only ground
        // for refusing it.
        content.Write(file, R"({"rows": [{"chapitre": 1, "scene": 1, "phrase": 1, "x": )" + deep + "}]}");
        // The key is given outright because this content offers no usable build setting, and
        // without a key the server would not start at all.
        GameServer server(GameServer::Options{.contentDir = content.Path(), .cryptoKey = "k"});
        // Content that cannot be read does not keep the server from starting; for the story it
        // shows as an empty source with an error text.
        EXPECT_TRUE(server.Start()) << server.Error();
        if (std::string(file) == gameserver::StorySource::RelativePath) {
            EXPECT_TRUE(server.Story().Empty());
            EXPECT_NE(server.Story().Error(), "");
        }
        server.Stop();
    }
    // The outer object, the array and the object inside it make 3. The escaped quote does not end
    // its string, so the two brackets after it are still text.
    EXPECT_EQ(engine::JsonDepth(R"({"a": "[[[[", "b": [{"c": "\"]]"}]})"), 3)
        << "brackets in strings do not count";
}
