// The store stand-in's purchases: scripted failures per product, a sale kept in the data folder
// until the listener completes it (delivered again after the next start when it did not), each
// completed purchase told to the game server's store path until it acknowledged, and a damaged
// file of pending purchases kept aside.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "StoreNotices.h"
#include "TempDir.h"
#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "platform/store/Store.h"

using platform::Store;

// The fixture plays the game's side of the store. A test simulates a restart with Store::Reset
// followed by Start, while the data folder and the vectors here live on, so what was delivered
// before and after can be counted together.
class StorePurchasesTest : public testsupport::GameTest {
protected:
    testsupport::TempDir data;
    // Entries read "product/transaction" in bought and "product/reason" in failed. Store::Reset
    // does not clear them, so a purchase delivered twice would show as an extra entry.
    std::vector<std::string> bought, failed;
    // While set, the listener throws before it records anything, so the sale counts as neither
    // bought nor completed.
    bool throwing = false;

    void SetUp() override {
        // The base class goes first, so the data folder chosen on the next line is the one in
        // force when the test body starts.
        GameTest::SetUp();
        engine::DataFolder::Set(data.Path());
        SellOneTier();
    }
    static void SellOneTier() {
        Store::Product p;
        p.id = p.storeSpecificId = "app.inapp2";
        p.localizedPrice = engine::Decimal(199, 2);
        Store::SetCatalogue({p});
    }
    // Stands for a launch of the game: catalogue and notify target must be set beforehand, and the
    // Poll lets the store finish initialising and deliver what is pending. The ASSERT at the end
    // leaves only this helper when it fails, not the calling test.
    void Start() {
        Store::Listener listener;
        listener.processPurchase = [this](const Store::Product& product) {
            if (throwing) throw std::runtime_error("listener down");
            bought.push_back(product.id + "/" + product.transactionID);
            return Store::ProcessResult::Complete;
        };
        listener.onPurchaseFailed = [this](const Store::Product& product,
                                           Store::PurchaseFailureReason reason) {
            failed.push_back(product.id + "/" + Store::Name(reason));
        };
        Store::Initialize({"app.inapp2"}, listener);
        Store::Poll();
        ASSERT_TRUE(Store::IsInitialized());
    }
    // The result reaches the listener through the Poll, so both calls are needed before looking at
    // bought or failed.
    void Buy() {
        Store::InitiatePurchase("app.inapp2");
        Store::Poll();
    }
    // The game's frames for that long, the store polled in each.
    void Run(double seconds) {
        // Frames are half a second long, so Run(1) is two frames and Run(31) is 62. The value 0.5
        // is exact in binary, so the sum does not drift even over thousands of seconds.
        for (double t = 0; t < seconds; t += 0.5) {
            engine::Engine::Step(0.5);
            Store::Poll();
        }
    }
    // The signer uses the key the tests also give to the server, so checksums agree. Restart tests
    // call this again after Store::Reset, before Start.
    void TellServer(gameserver::GameServer& server, const std::string& id) {
        Store::SetNotifyTarget(server.BaseUrl() + Store::NotifyPath, id,
                               testsupport::NoticeSigner(settings->cryptoKey));
    }
};

namespace {
// The store notices meet the scripted faults first (a status, or a connection lost when
// `lost`), then reach the server.
class FaultyNotices : public engine::WebTransport {
public:
    // The status counts only when lost is false, so {0, true} is a broken connection and {404} an
    // answer with that status.
    struct Fault {
        long status = 500;
        bool lost = false;
    };
    FaultyNotices(std::shared_ptr<engine::WebTransport> server, std::deque<Fault> faults)
        : _server(std::move(server)), _faults(std::move(faults)) {}

    // Each notice uses up one fault and is answered here without reaching the server. Other
    // requests, and notices once the queue is empty, pass through. The requests recorded by the
    // server therefore include just the notices that got past the faults.
    std::unique_ptr<Call> Open(const engine::WebRequest& request) override {
        if (!request.Url().ends_with(Store::NotifyPath) || _faults.empty()) return _server->Open(request);
        Reply reply;
        if (_faults.front().lost)
            reply.networkError = "Recv failure: Connection reset by peer";
        else
            reply.status = _faults.front().status;
        _faults.pop_front();
        return std::make_unique<Answered>(std::move(reply));
    }

private:
    // The answer is ready at the first Poll and the time argument is ignored, so a scripted fault
    // takes no simulated time of its own.
    struct Answered : Call {
        explicit Answered(Reply answer) : reply(std::move(answer)) {}
        std::optional<Reply> Poll(double) override { return reply; }
        Reply reply;
    };
    std::shared_ptr<engine::WebTransport> _server;
    std::deque<Fault> _faults;
};

// Counts notices that arrived at the server, unlike NotifiedTransactions, which also grows with
// sendings that failed. The comparison adds 1 or 0 for each request.
int StoreNotices(const gameserver::GameServer& server) {
    int count = 0;
    for (const auto& request : server.Requests()) count += request.action == "store_notify";
    return count;
}
}  // namespace

TEST_F(StorePurchasesTest, FailuresAreScriptedPerProductByShortKeyOrFullId) {
    Start();
    struct Case {
        const char* product;
        const char* word;
        const char* reason;
    };
    // The short key and the full id name the same product, and the listener is told the full id in
    // either case.
    const Case cases[] = {{"inapp2", "cancelled", "UserCancelled"},
                          {"app.inapp2", "declined", "PaymentDeclined"},
                          {"inapp2", "unavailable", "ProductUnavailable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        failed.clear();
        Store::SetProductFailure(c.product, Store::ParseFailure(c.word));
        Buy();
        EXPECT_EQ(failed, std::vector<std::string>{std::string("app.inapp2/") + c.reason});
        // The failure is lifted under the same key that set it, so that it cannot hide the one
        // scripted by the next case.
        Store::SetProductFailure(c.product, std::nullopt);
    }
    // An unknown word gives an empty optional, which is also the value that lifts a failure.
    EXPECT_FALSE(Store::ParseFailure("refused").has_value());
    EXPECT_TRUE(bought.empty());
    Buy();
    ASSERT_EQ(bought.size(), 1u) << "the failure is lifted";
}

TEST_F(StorePurchasesTest, ASaleTheListenerDidNotCompleteComesBackAfterTheNextStart) {
    Start();
    throwing = true;
    Buy();
    // The store must catch what the listener throws, log it and keep the sale pending, so the
    // exception does not leave Buy.
    EXPECT_TRUE(log.Contains("the purchase listener failed: listener down"));
    EXPECT_EQ(Store::PendingPurchases(), std::vector<std::string>{"app.inapp2"});

    Store::Reset();  // a new process
    throwing = false;
    Start();
    // The listener threw before recording in the first run, so this single entry is the delivery
    // after the restart.
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_TRUE(bought[0].starts_with("app.inapp2/local-")) << bought[0];
    EXPECT_TRUE(Store::PendingPurchases().empty());
    // A second restart shows that Complete took the sale off the stored list, not just out of
    // memory.
    Store::Reset();
    Start();
    EXPECT_EQ(bought.size(), 1u) << "delivered once";
}

TEST_F(StorePurchasesTest, EachCompletedPurchaseIsToldOnceToTheServerSigned) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, id,
                           testsupport::NoticeSigner(settings->cryptoKey));
    Start();
    Buy();
    Buy();
    // The notices go out over the following frames, so the engine has to step and the store to be
    // polled before anything is counted.
    for (int i = 0; i < 3; ++i) {
        engine::Engine::Step();
        Store::Poll();
    }
    ASSERT_EQ(Store::NotifiedTransactions().size(), 2u);
    EXPECT_NE(Store::NotifiedTransactions()[0], Store::NotifiedTransactions()[1]) << "unique ids";
    int notified = 0;
    for (const auto& request : server->Requests())
        if (request.action == "store_notify") {
            ++notified;
            EXPECT_TRUE(request.checksumValid);
        }
    EXPECT_EQ(notified, 2);
    // Each acknowledged purchase of this product adds 220 to the save's bonus, so two make 440.
    EXPECT_EQ(server->Saves().Get(id).bonus, 2 * 220);
}

TEST_F(StorePurchasesTest, ANoticeRefusedThenLostIsSentAgainUntilAcknowledgedAndCreditedOnce) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    const int before = server->Saves().Get(id).bonus;
    // The first sending gets status 500, the second loses its connection and the third finds the
    // queue empty and reaches the server.
    engine::WebRequest::SetTransport(std::make_shared<FaultyNotices>(
        testsupport::InProcessTransport(server), std::deque<FaultyNotices::Fault>{{500}, {0, true}}));
    TellServer(*server, id);
    Start();
    Buy();
    Run(1);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(log.Count("was refused (status 500); sent again in 30 s"), 1u);
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u) << "kept until the server acknowledged it";
    // Together with the second already run this makes 32 s, enough for the retry due 30 s after
    // the first answer. That one is lost, so the wait doubles to 60 s.
    Run(31);
    EXPECT_EQ(log.Count("Connection reset by peer); sent again in 60 s"), 1u) << "twice as long";
    EXPECT_EQ(server->Saves().Get(id).bonus, before);
    // The third sending is due about 60 s after the second, roughly 90 s in. This run stops at 90
    // s, just short of it, and the next 3 s take it past that point.
    Run(58);
    EXPECT_EQ(Store::NotifiedTransactions().size(), 2u) << "not before its time";
    Run(3);
    EXPECT_EQ(server->Saves().Get(id).bonus, before + 220);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << "the log's, not the player's";
    EXPECT_TRUE(Store::UnacknowledgedNotices().empty());
    EXPECT_EQ(Store::NotifiedTransactions().size(), 3u) << "the same transaction each time";
    // Longer than the last wait of 60 s, so a retry still scheduled would show. The server counts
    // one notice, because the two failed ones never reached it.
    Run(61);
    EXPECT_EQ(StoreNotices(*server), 1) << "nothing more once acknowledged";
    EXPECT_EQ(bought.size(), 1u) << "shown once";

    Store::Reset();  // the next start has nothing left to tell
    TellServer(*server, id);
    Start();
    Run(1);
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(StoreNotices(*server), 1);
    EXPECT_EQ(server->Saves().Get(id).bonus, before + 220);
}

TEST_F(StorePurchasesTest, ANoticeMeeting404sIsKeptWithOneLineARunAndCreditedOnceTheServerTakesIt) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    // Five refusals are shared between two runs of the store: three sendings in the first and two
    // after the restart. The sixth reaches the server.
    engine::WebRequest::SetTransport(std::make_shared<FaultyNotices>(
        testsupport::InProcessTransport(server), std::deque<FaultyNotices::Fault>(5, {404})));
    TellServer(*server, id);
    Start();
    Buy();
    Run(100);
    // Waits of 30 s and 60 s put the sendings at about 0, 30 and 90 s, so 100 s hold three of
    // them.
    EXPECT_EQ(Store::NotifiedTransactions().size(), 3u) << "on the usual backoff: at once, 30 s, 60 s";
    EXPECT_EQ(Store::UnacknowledgedNotices().size(), 1u) << "kept";
    // Three refusals must give one line, and the next check makes it the only warning of the run.
    EXPECT_EQ(log.Count("takes no purchase notices (status 404)"), 1u) << log.All();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1u) << log.All();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u);
    EXPECT_EQ(bought.size(), 1u) << "the sale itself stands";

    Store::Reset();  // the next start sends it again, one line again
    // Clearing the log lets the line of the second run be counted by itself.
    log.Clear();
    TellServer(*server, id);
    Start();
    Run(40);
    // The count starts again from zero after the reset, and so does the backoff: sendings at about
    // 0 and 30 s fit into 40 s.
    EXPECT_EQ(Store::NotifiedTransactions().size(), 2u);
    EXPECT_EQ(log.Count("takes no purchase notices (status 404)"), 1u) << log.All();
    EXPECT_EQ(server->Saves().Get(id).bonus, 0);

    Run(60);  // the server answers again: credited once
    EXPECT_EQ(server->Saves().Get(id).bonus, 220);
    EXPECT_TRUE(Store::UnacknowledgedNotices().empty());
    // 4000 s exceeds the longest wait of 3600 s, so no retry could still be hidden behind the
    // backoff.
    Run(4000);
    EXPECT_EQ(StoreNotices(*server), 1);
    Store::Reset();
    TellServer(*server, id);
    Start();
    Run(1);
    EXPECT_EQ(Store::NotifiedTransactions().size(), 0u) << "nothing left to tell";
    EXPECT_EQ(server->Saves().Get(id).bonus, 220);
    EXPECT_EQ(bought.size(), 1u);
}

TEST_F(StorePurchasesTest, RetriesWaitTwiceAsLongEachTimeUpToAnHour) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    // Ten sendings take place here, the first and one after each of nine waits, so twelve faults
    // keep the server from acknowledging during the test.
    engine::WebRequest::SetTransport(std::make_shared<FaultyNotices>(
        testsupport::InProcessTransport(server), std::deque<FaultyNotices::Fault>(12, {503})));
    TellServer(*server, server->Saves().Issue());
    Start();
    Buy();
    Run(1);
    // Each wait doubles until 1920 s, whose double, 3840, is cut to 3600. The second 3600 shows
    // that the limit holds.
    for (int wait : {30, 60, 120, 240, 480, 960, 1920, 3600, 3600}) {
        SCOPED_TRACE(wait);
        const size_t sent = Store::NotifiedTransactions().size();
        double waited = 0;
        // The limit of 4000 s lies above the longest wait, so a retry that never comes ends the
        // loop and fails the check instead of hanging.
        while (Store::NotifiedTransactions().size() == sent && waited < 4000) {
            Run(0.5);
            waited += 0.5;
        }
        EXPECT_TRUE(log.Contains("sent again in " + std::to_string(wait) + " s"));
        // The tolerance is two frames, since time is measured in half-second steps and an answer
        // may be seen a frame away from its sending.
        EXPECT_NEAR(waited, wait, 1.0) << "from the answer to the next sending";
    }
}

TEST_F(StorePurchasesTest, ASaleTheDataFolderCannotTakeIsDeliveredToldAndWrittenAgainLater) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    TellServer(*server, id);
    Start();
    // The whole folder goes after Start, so the sale made next can be held only in memory.
    std::filesystem::remove_all(data.Path());  // nothing can be written there now
    Buy();
    Run(1);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(log.Count("cannot keep the pending purchases in the data folder"), 1u);
    EXPECT_EQ(server->Saves().Get(id).bonus, 220) << "told the server all the same";
    // The acknowledgement settles the first sale although it never reached the disk, so the count
    // below concerns the second one alone.
    EXPECT_TRUE(Store::UnacknowledgedNotices().empty());

    // A notice not acknowledged while the folder is away is written once the folder is back.
    engine::WebRequest::SetTransport(
        std::make_shared<FaultyNotices>(testsupport::InProcessTransport(server),
                                        std::deque<FaultyNotices::Fault>{{0, true}, {0, true}, {0, true}}));
    Buy();
    Run(1);
    ASSERT_EQ(bought.size(), 2u);
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u) << "kept in memory";
    std::filesystem::create_directories(data.Path());
    // The folder is back while the notice is still unacknowledged, and these frames give the store
    // time to write its list again without a new sale.
    Run(65);
    std::string kept;
    ASSERT_EQ(engine::AtomicFile::Read(data.Path() / "store_pending.json", kept),
              engine::AtomicFile::ReadResult::Ok);
    // The file must name the same transaction as the one held in memory; a new id would let the
    // server credit the sale twice.
    EXPECT_NE(kept.find(Store::UnacknowledgedNotices()[0]), std::string::npos) << kept;

    Store::Reset();  // the next start tells it
    engine::WebRequest::SetTransport(testsupport::InProcessTransport(server));
    TellServer(*server, id);
    Start();
    Run(1);
    // 220 from the first sale and 220 from the second, whose notice came from the file after the
    // restart.
    EXPECT_EQ(server->Saves().Get(id).bonus, 440);
    EXPECT_EQ(bought.size(), 2u) << "not delivered again";
}

TEST_F(StorePurchasesTest, ASaleHeldInMemoryIsWrittenOnceMoreAtQuitOrNamedOnStandardError) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    // Each call installs a new transport with ten lost connections, so acknowledgements can be
    // stopped again after the ordinary transport was put back.
    auto lostNotices = [&] {
        engine::WebRequest::SetTransport(std::make_shared<FaultyNotices>(
            testsupport::InProcessTransport(server), std::deque<FaultyNotices::Fault>(10, {0, true})));
    };
    const auto file = data.Path() / "store_pending.json";
    lostNotices();
    TellServer(*server, id);
    Start();
    std::filesystem::remove_all(data.Path());
    Buy();
    Run(1);
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u) << "in memory only";
    // The id is copied because the reset below empties the store, and it is needed at the end to
    // show that a settled sale is not named.
    const std::string first = Store::UnacknowledgedNotices()[0];
    std::filesystem::create_directories(data.Path());  // writable again before its next write is due
    // The capture surrounds Quit alone. Silence means that the last write succeeded, since a sale
    // that cannot be kept is named on standard error.
    testing::internal::CaptureStderr();
    engine::Application::Quit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::string kept;
    ASSERT_EQ(engine::AtomicFile::Read(file, kept), engine::AtomicFile::ReadResult::Ok);
    EXPECT_NE(kept.find(first), std::string::npos) << kept;

    engine::Application::Reset();  // the next start tells the server
    Store::Reset();
    SellOneTier();
    engine::WebRequest::SetTransport(testsupport::InProcessTransport(server));
    TellServer(*server, id);
    // The notice is read back from the file written at quit, as the reset removed the copy in
    // memory.
    Start();
    Run(1);
    EXPECT_EQ(server->Saves().Get(id).bonus, 220);

    // The folder still cannot be written at quit: the sale is named where the player sees it.
    lostNotices();
    // The folder is removed before the second sale, so that sale has no copy on disk when the
    // application quits.
    std::filesystem::remove_all(data.Path());
    Buy();
    Run(1);
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u);
    const std::string second = Store::UnacknowledgedNotices()[0];
    testing::internal::CaptureStderr();
    engine::Application::Quit();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the sale of app.inapp2 (transaction " + second + ") could not be kept"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find(first), std::string::npos) << "only what is not kept";
    // The second sale adds nothing, because its notices were all lost before they reached the
    // server.
    EXPECT_EQ(server->Saves().Get(id).bonus, 220) << "credited once";
}

TEST_F(StorePurchasesTest, ANoticeLeftUnacknowledgedIsSentAtTheNextStartToTheSaveItWasFor) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    // A second save lets the test tell the save a notice was made for from the one selected at the
    // next start.
    const std::string other = server->Saves().Issue();
    engine::WebRequest::SetTransport(std::make_shared<FaultyNotices>(
        testsupport::InProcessTransport(server), std::deque<FaultyNotices::Fault>{{0, true}}));
    TellServer(*server, id);
    Start();
    Buy();
    Run(1);
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u);

    Store::Reset();  // closed before the retry
    engine::WebRequest::SetTransport(testsupport::InProcessTransport(server));
    // The target now names the other save, but the pending notice must still credit the first. The
    // save's id therefore has to be stored with the notice and not taken from the present target.
    TellServer(*server, other);
    Start();
    Run(1);
    EXPECT_EQ(bought.size(), 1u) << "not delivered to the game again";
    EXPECT_EQ(server->Saves().Get(id).bonus, 220);
    EXPECT_EQ(server->Saves().Get(other).bonus, 0);
    EXPECT_TRUE(Store::UnacknowledgedNotices().empty());
}

TEST_F(StorePurchasesTest, ADamagedFileOfPendingPurchasesIsKeptAsideWithOneLineAndWhatIsReadableGoesOn) {
    const auto file = data.Path() / "store_pending.json";
    const std::string good = R"({"id": "app.inapp2", "transaction": "local-1"})";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> kept;
    };
    // Garbage, a cut-off list and a bare object leave nothing to keep. In the last two cases the
    // list can be read, so the good entry stays and only the bad one beside it is dropped.
    const Case cases[] = {
        {"garbage", "\x01\x02 not json", {}},
        {"cut short", "[" + good.substr(0, 20), {}},
        {"an object", R"({"id": "app.inapp2"})", {}},
        {"an entry without its transaction", "[" + good + R"(, {"id": "app.inapp3"}])", {"app.inapp2"}},
        {"an entry of the wrong type", "[" + good + ", 7]", {"app.inapp2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the folder removes the previous case's copy, so the set-aside file is named
        // .corrupt-1 every time.
        std::filesystem::remove_all(data.Path());
        std::filesystem::create_directories(data.Path());
        // Binary mode writes the bytes unchanged for the exact comparison below. The temporary
        // stream closes at the end of the statement, so the file is complete before the store
        // reads it.
        std::ofstream(file, std::ios::binary) << c.text;
        log.Clear();
        // There is no Start and no Store::Reset between cases, so this call must read the new file
        // itself; a list remembered from the previous case would still hold the sale added at its
        // end.
        EXPECT_EQ(Store::PendingPurchases(), c.kept);
        EXPECT_EQ(log.Count("store_pending.json is unreadable; kept as"), 1u) << log.All();
        std::string aside;
        ASSERT_EQ(engine::AtomicFile::Read(data.Path() / "store_pending.json.corrupt-1", aside),
                  engine::AtomicFile::ReadResult::Ok);
        EXPECT_EQ(aside, c.text);
        Store::AddPendingPurchase("app.inapp2");
        EXPECT_EQ(Store::PendingPurchases().size(), c.kept.size() + 1)
            << "the next sale adds to what was kept";
        // Still the one line from the first read: adding a sale and listing again must not meet
        // the damaged content a second time.
        EXPECT_EQ(log.Count("unreadable"), 1u);
    }
}
