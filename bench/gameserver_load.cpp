// The local game server under load: 8 clients post 20,000 signed requests between them (story
// steps, energy polls, position loads, token saves, a new save when one runs dry), each on a
// connection of its own, as the game does. Run once with the saves in a data folder and once in
// memory; reports requests a second and the 50th and 99th percentile of the answer time, and
// checks the store afterwards: every save charged exactly once per step its client saw accepted.
// Bounded: a run stops at 60 seconds whatever it has done by then.
//   build/release/bench/bench_gameserver_load
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Json.h"
#include "engine/WWWForm.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/Signature.h"

namespace {
using Clock = std::chrono::steady_clock;
using engine::Json;

// Each client gets 20,000 / 8 = 2,500 requests. The division is an integer one, so a client count
// that does not divide the total would lose the remainder.
constexpr int kClients = 8;
constexpr int kRequests = 20000;
constexpr auto kLimit = std::chrono::seconds(60);
// The clients sign with this key and the server is started with the same one; the two have to
// match for requests to be accepted.
const std::string kKey = "load-run-signing-constant-30ch";

// What one client thread saw. Each thread writes to its own element and the main thread reads them
// after the join, so no lock is needed.
struct ClientResult {
    std::vector<double> millis;
    std::map<std::string, int> charged;  // save id -> steps accepted
    int failures = 0;
};

// One simulated player on one thread. It keeps the current save and its last known position, and
// moves to a new save once a step is refused.
class Player {
public:
    Player(int port, ClientResult& out) : _client("127.0.0.1", port), _out(out) {
        _client.set_read_timeout(std::chrono::seconds(5));
    }

    void Run(int requests, Clock::time_point deadline) {
        // Every turn sends exactly one request, whichever branch it takes, so turns and requests
        // are the same count. The deadline is looked at between requests, not during one.
        for (int i = 0; i < requests && Clock::now() < deadline; ++i) {
            if (_id.empty() || _dry) {
                // Without a change of save, 100 turns make 50 steps, 24 energy polls, 24 position
                // loads and 2 token saves: turns 49 and 99 would have been a poll and a load, but
                // the token test comes first.
                NewSave();
            } else if (i % 50 == 49) {
                Call("token_save", {{"id", _id}, {"token_name", "firstname"}, {"token_value", "Ilse"}});
            } else if (i % 4 == 1) {
                Call("ts_nrj", {{"id", _id}});
            } else if (i % 4 == 3) {
                Json at = Call("histoire_progress", {{"id", _id}});
                // A failed load leaves the last known position in place.
                if (at.is_object()) _at = at;
            } else {
                Step();
            }
        }
    }

private:
    Json Call(const std::string& action, std::vector<std::pair<std::string, std::string>> fields) {
        // The signature covers the fields in this order, with apps first, and chk is added to the
        // form afterwards because it cannot sign itself.
        fields.insert(fields.begin(), {"apps", "apps1"});
        engine::WWWForm form;
        for (const auto& [n, v] : fields) form.AddField(n, v);
        form.AddField("chk", gameserver::Signature::OfFields(fields, kKey));
        // The clock covers the post alone, not the signing before it or the parsing after it.
        // Failed requests are recorded too, so a timeout shows up in the percentiles and in the
        // request count.
        auto start = Clock::now();
        auto res = _client.Post(("/gateway.php?action=" + action).c_str(), form.Encoded(),
                                "application/x-www-form-urlencoded");
        _out.millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!res || res->status != 200) {
            ++_out.failures;
            return Json();
        }
        // A body that is not JSON becomes a null value and is not counted as a failure; callers
        // test for an object before they use the reply.
        return engine::ParseJson(res->body).value_or(Json());
    }
    void NewSave() {
        Json issued = Call("getid", {});
        _id = issued.is_object() ? issued.value("id", "") : "";
        _dry = false;
        // The old position belongs to the previous save. Clearing it makes the next step load one
        // for the new save.
        _at = Json();
        // The zero entry puts a save that never gets a step accepted into the final check as well.
        // If no id came back, the next turn asks again.
        if (!_id.empty()) _out.charged[_id] = 0;
    }
    void Step() {
        if (!_at.is_object()) {
            _at = Call("histoire_progress", {{"id", _id}});
            return;
        }
        // The info field is JSON text inside the JSON reply, so it needs a second parse to reach
        // the row's next value.
        auto row = engine::ParseJson(_at.value("info", "")).value_or(Json::object());
        Json reply = Call("histoire_spendenergie", {{"id", _id},
                                                    {"chapitre", _at.value("chapitre", "")},
                                                    {"scene", _at.value("scene", "")},
                                                    {"phrase", _at.value("phrase", "")},
                                                    {"next", row.value("next", "")}});
        if (!reply.is_object() || reply.value("ok", "") != "1") {
            _dry = true;  // out of energy, or at the end of the story
            return;
        }
        ++_out.charged[_id];
        // The accepted reply serves as the new position, so the following step can spend at once
        // without a load in between.
        _at = reply;
    }

    httplib::Client _client;
    ClientResult& _out;
    std::string _id;
    Json _at;
    bool _dry = false;
};

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    // With 20,000 values, p = 0.50 picks index 10,000 and p = 0.99 picks 19,800; the cap keeps p =
    // 1 inside the vector. The partial sort reorders the caller's values, which does not affect a
    // later call.
    size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

void LoadRun(benchmark::State& state) {
    const bool withData = state.range(0) == 1;
    std::filesystem::path data;
    if (withData) {
        // The process id keeps simultaneous runs apart, and the removal clears a folder left under
        // the same id, so the store starts without old saves.
        data = std::filesystem::temp_directory_path() / ("quendal-load-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
    }
    for (auto _ : state) {
        gameserver::GameServer server(gameserver::GameServer::Options{
            .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = kKey, .dataDir = data});
        if (!server.Start()) {
            state.SkipWithError(server.Error().c_str());
            return;
        }
        // Sized before the threads start and not resized while they run, since each player holds a
        // reference to its element.
        std::vector<ClientResult> results(kClients);
        auto start = Clock::now();
        auto deadline = start + kLimit;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back(
                [&, c] { Player(server.Port(), results[c]).Run(kRequests / kClients, deadline); });
        for (auto& t : clients) t.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Reports the client phase as the iteration's time, leaving out the server's start and the
        // checks below.
        state.SetIterationTime(seconds);

        std::vector<double> millis;
        int failures = 0;
        int wrong = 0;
        for (const auto& r : results) {
            millis.insert(millis.end(), r.millis.begin(), r.millis.end());
            failures += r.failures;
            for (const auto& [id, steps] : r.charged) {
                auto save = server.Saves().Find(id);
                // Energy and bonus are summed, so it does not matter which of the two a step was
                // taken from: after 7 accepted steps the sum must be DailyEnergy - 7. A save the
                // store cannot find counts as wrong too.
                if (!save || save->energy + save->bonus != gameserver::SaveStore::DailyEnergy - steps)
                    ++wrong;
            }
        }
        std::string check = server.Saves().Check();
        server.Stop();
        state.counters["requests"] = static_cast<double>(millis.size());
        state.counters["req_per_s"] = static_cast<double>(millis.size()) / seconds;
        state.counters["p50_ms"] = Percentile(millis, 0.50);
        state.counters["p99_ms"] = Percentile(millis, 0.99);
        state.counters["failed"] = failures;
        state.counters["consistent"] = check == "ok" && wrong == 0 ? 1 : 0;
        if (check != "ok" || wrong != 0)
            state.SkipWithError(("the store is not consistent: " + check +
                                 ", saves charged wrongly: " + std::to_string(wrong))
                                    .c_str());
    }
    if (withData) std::filesystem::remove_all(data);
    state.SetLabel(withData ? "--data" : "in memory");
}
}  // namespace

// One iteration is fixed because a pass is already a full load; otherwise the library could repeat
// it to reach its minimum time.
BENCHMARK(LoadRun)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
