#pragma once
// The device's native share sheet. This machine has none: the stand-in records each share
// (subject, text, files) after checking that every file exists, and answers with the outcome a
// test sets (shared by default). A share naming a missing file is refused and recorded as such.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class ShareSheet {
public:
    enum class Outcome { Shared, Dismissed, Failed };
    struct Share {
        std::string subject;
        std::string text;
        std::vector<std::string> files;
        Outcome outcome = Outcome::Shared;
    };

    // Opens the sheet; a file that does not exist makes the share fail.
    static Outcome Open(std::string subject, std::string text, std::vector<std::string> files);
    static const std::vector<Share>& Shares();
    // The answer of the next shares (files all present).
    static void SetOutcome(Outcome outcome);
    // Told of each share as it is recorded (the front end prints it); none by default.
    static void SetListener(std::function<void(const Share&)> listener);

    static void ResetForTests();
};

}  // namespace platform
