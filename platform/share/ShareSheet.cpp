/*
 * Answers a share at once with the scripted outcome, unless a file check turns it into Failed,
 * then records it and tells the listener. The state has no lock, so calls belong on one thread.
 */
#include "platform/share/ShareSheet.h"

#include <filesystem>
#include <system_error>

#include "engine/RunReset.h"

namespace platform {

namespace {
struct State {
    std::vector<ShareSheet::Share> shares;
    ShareSheet::Outcome outcome = ShareSheet::Outcome::Shared;
    std::function<void(const ShareSheet::Share&)> listener;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

ShareSheet::Outcome ShareSheet::Open(std::string subject, std::string text, std::vector<std::string> files) {
    Outcome outcome = S().outcome;
    for (const auto& file : files) {
        // The error-code form does not throw; a path that cannot be read, or a directory, counts
        // as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) outcome = Outcome::Failed;
    }
    S().shares.push_back(Share{std::move(subject), std::move(text), std::move(files), outcome});
    // The share is already recorded here; the reference is good only until the next Open, which
    // may move the list.
    if (S().listener) S().listener(S().shares.back());
    return outcome;
}

const std::vector<ShareSheet::Share>& ShareSheet::Shares() {
    return S().shares;
}

void ShareSheet::SetOutcome(Outcome outcome) {
    S().outcome = outcome;
}

void ShareSheet::SetListener(std::function<void(const Share&)> listener) {
    S().listener = std::move(listener);
}

void ShareSheet::ResetForTests() {
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::ShareSheet", engine::ResetStage::Platform,
                                &platform::ShareSheet::ResetForTests);
}  // namespace
