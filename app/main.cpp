// quendal: the game in a terminal.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Game.h"
#include "platform/social/SocialLoginSdk.h"

#ifndef QUENDAL_CONTENT_DIR
// Used when the build defines no folder; being relative, it is resolved against the working
// directory.
#define QUENDAL_CONTENT_DIR "content"
#endif

namespace {
// Help text only, shown under the options of "play": nothing here reads these keys, so a change to
// what a typed line does must be repeated in this text.
const char* const kKeys =
    "\nKeys (type one, then Enter):\n"
    "  Enter       tap: the dialogue box, or the shown popup's only button\n"
    "  a number    press that numbered button, or flip that numbered switch\n"
    "  s           the energy header's Shop, whatever the screens' numbers\n"
    "  b           the back key\n"
    "  q           quit (the end of the input quits too)\n"
    "  ~ N         let N seconds of the game's clock run (1 without N) before the next line\n"
    "  other text  fills the shown input field and submits it\n"
    "\nSee docs/PLAYING.md for the whole manual.";

// The device's Facebook accounts (the game prints what the log-in dialog says). False, with the
// reason told, for an account without a name.
bool SetUpFacebook(const std::vector<std::string>& accounts) {
    using Sdk = platform::SocialLoginSdk;
    // Gathered in full before the device is touched, so one bad text among several sets no
    // account.
    std::vector<Sdk::Account> device;
    for (const std::string& text : accounts) {
        std::optional<Sdk::Account> account = Sdk::AccountFromText(text);
        if (!account) {
            std::cerr << "quendal: --facebook-account needs a name, as \"NAME\" or \"NAME <EMAIL>\"\n";
            return false;
        }
        device.push_back(std::move(*account));
    }
    // With no account given the call is skipped and the SDK keeps its own starting state. The
    // order of the command line is kept, as a second sign-in goes to the next account.
    if (!device.empty()) Sdk::SetDeviceAccounts(std::move(device));
    return true;
}

// Gives the process's exit code: 2 for a command line or an account that can't be used, otherwise
// what the help or the game returns.
int Run(int argc, char** argv) {
    CLI::App cli{"Quendal, an interactive story, played in the terminal."};
    // A bare "quendal" therefore fails in the parse and ends as the one-line error with code 2.
    cli.require_subcommand(1);

    quendal::PlayOptions options;
    // Set before its option is declared, because capture_default_str copies the value held at that
    // moment into the help.
    options.contentDir = QUENDAL_CONTENT_DIR;
    auto* play = cli.add_subcommand("play", "Play the story in this terminal");
    play->footer(kKeys);
    // Options are bound by reference: the parse writes straight into these fields, so they must
    // outlive it and hold the user's values only after it. A field whose option isn't given keeps
    // its default.
    play->add_option("--data", options.dataDir,
                     "Folder of the stored settings (default: the user's data folder)");
    play->add_option("--content", options.contentDir, "The game's content folder")->capture_default_str();
    play->add_flag("--log", options.log, "Also print the game's log lines (errors always show)");
    play->add_flag("--analytics", options.analytics,
                   "Print each analytics event as each analytics SDK receives it");
    play->add_option(
        "--publisher-script", options.publisherScript,
        "Script the publisher's native services library with this file (its answers, a missing library)");
    // A negative count such as -1 is refused during the parse; 0 passes the check.
    play->add_option("--frames", options.frames, "Run this many frames, then quit")
        ->check(CLI::NonNegativeNumber);
    play->add_option("--snapshots", options.snapshotsDir,
                     "Write the screen as a PNG into this folder at each new story screen or popup");
    play->add_option("--lang", options.lang,
                     "Interface language, kept for later runs: FR, EN, ES, IT, DE, PT, PL or RU");
    play->add_flag("--debug", options.debug,
                   "Name each screen by its object, and say when a screen is covered or closed");
    play->add_option("--store-fail", options.storeFailures,
                     "Make the store refuse a product: PRODUCT=cancelled, declined or unavailable "
                     "(PRODUCT a short key such as inapp2, or a full id); may be repeated");
    play->add_flag("--test-build", options.testBuild,
                   "Run as a test build: the debug menu and the autobot beside the dialogue box");
    // Kept apart from the play options, since these texts still have to be turned into accounts
    // after the parse. Each use of the option adds to the list.
    std::vector<std::string> facebookAccounts;
    play->add_option("--facebook-account", facebookAccounts,
                     "Sign in to Facebook on this device as \"NAME\" or \"NAME <EMAIL>\"; given again, "
                     "the account a second sign-in switches to (default: Facebook not on this device)");
    play->add_flag("--unpaced", options.unpaced,
                   "Run frames as fast as they compute, the clock stepped by one frame's time each, "
                   "and wait for input at rest with the clock standing still (for scripted plays)");

    // The help request is itself a kind of ParseError in CLI11, so its handler must come first.
    // The other way round, --help would be reported as a mistake with code 2 instead of printing
    // the help.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return cli.exit(help);
    } catch (const CLI::ParseError& error) {
        // One line, and the exit code of a game that cannot start.
        std::cerr << "quendal: " << error.what() << " (quendal play --help lists the options)\n";
        return 2;
    }
    // Looks at the input alone: lines piped in make this false even when the output is a terminal.
    options.interactive = isatty(STDIN_FILENO) != 0;
    // Done before the game starts, so the accounts are in place by the first log-in.
    if (!SetUpFacebook(facebookAccounts)) return 2;
    if (play->parsed()) return quendal::Play(options, std::cin, std::cout);
    return 0;
}
}  // namespace

// What escapes the game is said in one line, with the exit code of a game that failed.
int main(int argc, char** argv) {
    // Run handles only the errors of the parse, so an exception thrown while the game is set up or
    // played arrives here.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quendal: " << error.what() << "\n";
        // Differs from the 2 of a bad command line, so a calling script can tell the two apart.
        return 1;
    }
}
