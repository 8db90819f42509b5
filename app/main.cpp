// quendal: the game in a terminal.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Game.h"

#ifndef QUENDAL_CONTENT_DIR
#define QUENDAL_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"Quendal, an interactive story, played in the terminal."};
    cli.require_subcommand(1);

    quendal::PlayOptions options;
    options.contentDir = QUENDAL_CONTENT_DIR;
    auto* play = cli.add_subcommand("play", "Play the story in this terminal");
    play->add_option("--data", options.dataDir,
                     "Folder of the stored settings (default: the user's data folder)");
    play->add_option("--content", options.contentDir, "The game's content folder")->capture_default_str();
    play->add_flag("--log", options.log, "Also print the game's information log lines");
    play->add_flag("--analytics", options.analytics,
                   "Print each analytics event as each analytics SDK receives it");
    play->add_option(
        "--publisher-script", options.publisherScript,
        "Script the publisher's native services library with this file (its answers, a missing library)");
    play->add_option("--frames", options.frames, "Run this many frames, then quit")
        ->check(CLI::NonNegativeNumber);
    play->add_option("--snapshots", options.snapshotsDir,
                     "Write the screen as a PNG into this folder at each new story screen or popup");
    play->add_option("--lang", options.lang,
                     "Interface language, kept for later runs: FR, EN, ES, IT, DE, PT, PL or RU");

    CLI11_PARSE(cli, argc, argv);
    if (play->parsed()) return quendal::Play(options, std::cin, std::cout);
    return 0;
}
