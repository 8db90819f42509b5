#pragma once
// Shows the game in a terminal: log lines as they come, and what a player would see of the
// shown screens. Reads one action a line:
//   empty line   tap (the dialogue box, or the shown popup's only button)
//   a number     press that numbered button
//   b            the back key
//   q            quit
//   other text   fills the shown input field and submits it
#include <ostream>
#include <string>

namespace quendal {

class TerminalPresenter {
public:
    enum class Action { Tap, Button, Back, Quit, Text };
    struct Command {
        Action action = Action::Tap;
        int button = 0;
        std::string text;
    };

    explicit TerminalPresenter(std::ostream& out, bool showLog = true);
    ~TerminalPresenter();

    static Command Parse(const std::string& line);

    // Applies one line of input; false when it asks to quit.
    bool Handle(const std::string& line);
    // Called after every frame: prints what changed on screen.
    void Present();

private:
    std::ostream& _out;
    bool _showLog;
};

}  // namespace quendal
