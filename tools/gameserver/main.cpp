// quendal-gameserver: the local game server, standalone on 127.0.0.1.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gameserver/GameServer.h"

#ifndef QUENDAL_CONTENT_DIR
#define QUENDAL_CONTENT_DIR "content"
#endif

namespace {
// Where the signing constant may come from without showing in the list of processes.
constexpr const char* KeyVariable = "QUENDAL_CRYPTO_KEY";

// `ok` tells whether the file opened, so an empty file gives an empty key with `ok` true.
std::string ReadKeyFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    // Editors end a file with a newline that would otherwise become part of the key: "abc\r\n"
    // yields "abc". Other trailing blanks are kept.
    std::string key = text.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    return key;
}
}  // namespace

int Serve(int argc, char** argv) {
    CLI::App cli{"The local Quendal game server, on 127.0.0.1."};
    gameserver::GameServer::Options options;
    options.port = 8765;
    options.contentDir = QUENDAL_CONTENT_DIR;
    // CLI11 fills this plain string, which goes back into the options after parsing; starting from
    // the built-in folder makes that the default shown in the help.
    std::string content = options.contentDir.string();
    std::string data;
    std::string keyFile;
    std::string key;
    cli.add_option("--port", options.port, "Port to listen on (0: a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cli.add_flag("--sample-news", options.sampleNews, "Attach the sample news item to every reply");
    cli.add_option("--content", content, "The game's content folder")->capture_default_str();
    cli.add_option("--data", data, "Folder where the saves are kept across restarts (default: memory only)");
    auto* fileOption =
        cli.add_option("--key-file", keyFile,
                       "File holding the request-signing constant: give it this way, or in the "
                       "environment as " +
                           std::string(KeyVariable) + " (default: the content's ConfigSettings.json)");
    // Giving this together with --key-file is a parse error, so `key` is still empty when a key
    // file is read.
    cli.add_option("--crypto-key", key,
                   "The request-signing constant itself, kept for older scripts: anyone who lists the "
                   "processes can read it, so prefer --key-file or " +
                       std::string(KeyVariable))
        ->excludes(fileOption);
    int64_t maintenanceStart = 0;
    std::string maintenanceEnd;
    // The option objects are kept because the value alone cannot tell an absent option from an
    // explicit 0, which means starting now.
    auto* startOption =
        cli.add_option("--maintenance-start", maintenanceStart,
                       "Announce a maintenance starting this many seconds from now (may be negative)");
    auto* endOption =
        cli.add_option("--maintenance-end", maintenanceEnd,
                       "The maintenance ends this many seconds from now, or \"open\" for no end");
    std::string supportMode;
    cli.add_option("--support-mode", supportMode,
                   "How the help screen's contact button reaches support: \"hdkt\" (the ticket view, the "
                   "default), \"mail\" or an address template");
    int64_t offerSeconds = 0;
    auto* offerOption = cli.add_option("--offer-seconds", offerSeconds,
                                       "Open an early-bird offer ending this many seconds from now");
    bool freePack = false;
    cli.add_flag("--free-pack", freePack, "Offer every player one free energy pack");
    bool minigame = false;
    cli.add_flag("--minigame", minigame, "Offer the card mini-game (the configuration's \"minigame\" key)");
    std::vector<std::string> merges;
    cli.add_option("--merge", merges,
                   "FROM=INTO: the save FROM was merged into the save INTO; FROM's next connect is told so "
                   "once; may be repeated");
    // The macro returns from Serve on a bad argument or on --help, so nothing below runs with
    // half-parsed values.
    CLI11_PARSE(cli, argc, argv);
    if (startOption->count() > 0) options.maintenanceStartIn = maintenanceStart;
    if (endOption->count() > 0) {
        if (maintenanceEnd == "open") {
            options.maintenanceOpenEnd = true;
        } else {
            try {
                // stoll stops at the first character that does not belong to the number: "60s"
                // gives 60 with `used` 2 against a length of 3, so it is refused. Text without a
                // number and values out of range throw from stoll itself and end in the same
                // message.
                size_t used = 0;
                options.maintenanceEndIn = std::stoll(maintenanceEnd, &used);
                if (used != maintenanceEnd.size()) throw std::invalid_argument(maintenanceEnd);
            } catch (const std::exception&) {
                std::cerr << "quendal-gameserver: --maintenance-end takes seconds or \"open\"\n";
                return 2;
            }
        }
    }

    options.contentDir = content;
    options.dataDir = data;
    // The key file wins, then --crypto-key, then the environment, whose value is taken only when
    // neither option gave a key. An empty --key-file path counts as not given.
    if (!keyFile.empty()) {
        bool ok = false;
        key = ReadKeyFile(keyFile, ok);
        if (!ok) {
            std::cerr << "quendal-gameserver: cannot read the key file " << keyFile << '\n';
            return 2;
        }
    } else if (const char* variable = std::getenv(KeyVariable); key.empty() && variable) {
        key = variable;
    }
    options.cryptoKey = key;

    // Signals are taken by this thread only, so block them before the server's threads start.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that creates them. A signal arriving during start-up
    // stays pending and ends the sigwait below instead of killing the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    gameserver::GameServer server(options);
    if (!supportMode.empty()) server.SetConfigValue("hdkt", supportMode);
    // The offer's end is a moment on the saves' clock, not a duration: with Now() at 1000,
    // --offer-seconds 600 ends it at 1600.
    if (offerOption->count() > 0) server.Shop().SetOffer(server.Saves().Now() + offerSeconds);
    if (freePack) server.Shop().SetFreePack(true);
    if (minigame) server.SetConfigValue("minigame", "true");
    for (const std::string& merge : merges) {
        // Only the first '=' splits, so "A=B=C" merges "A" into "B=C"; "=B", "A=" and text with no
        // '=' are refused.
        const size_t equals = merge.find('=');
        if (equals == 0 || equals == std::string::npos || equals + 1 == merge.size()) {
            std::cerr << "quendal-gameserver: --merge takes FROM=INTO, two save ids\n";
            return 2;
        }
        server.Saves().SetMerge(merge.substr(0, equals), merge.substr(equals + 1));
    }
    if (!server.Start()) {
        std::cerr << "quendal-gameserver: " << server.Error() << '\n';
        return 2;
    }
    if (!server.DataWarning().empty()) std::cerr << "quendal-gameserver: " << server.DataWarning() << '\n';
    // endl flushes: output to a pipe is buffered and sigwait then blocks, so a script that started
    // the server would otherwise not see the address.
    std::cout << "quendal-gameserver: serving on " << server.BaseUrl() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}

// What escapes the server is said in one line, with the exit code of a server that failed.
int main(int argc, char** argv) {
    // An escaped exception ends with 1, while refused settings and a failed start return 2 from
    // Serve.
    try {
        return Serve(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quendal-gameserver: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "quendal-gameserver: an unknown failure\n";
    }
    return 1;
}
