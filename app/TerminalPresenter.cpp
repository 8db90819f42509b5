#include "app/TerminalPresenter.h"

#include <algorithm>
#include <cctype>

#include "engine/Input.h"
#include "engine/Log.h"

namespace quendal {

TerminalPresenter::TerminalPresenter(std::ostream& out, bool showLog) : _out(out), _showLog(showLog) {
    engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
        if (!_showLog && level == engine::LogLevel::Info) return;
        const char* prefix = level == engine::LogLevel::Error     ? "[error] "
                             : level == engine::LogLevel::Warning ? "[warning] "
                                                                  : "[log] ";
        _out << prefix << text << '\n';
        _out.flush();
    });
}

TerminalPresenter::~TerminalPresenter() { engine::Debug::SetSink(nullptr); }

TerminalPresenter::Command TerminalPresenter::Parse(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t start = 0;
    while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
    line = line.substr(start);
    Command c;
    if (line.empty()) return c;
    if (line == "q") {
        c.action = Action::Quit;
    } else if (line == "b") {
        c.action = Action::Back;
    } else if (line.size() <= 3 && std::all_of(line.begin(), line.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
        c.action = Action::Button;
        c.button = std::stoi(line);
    } else {
        c.action = Action::Text;
        c.text = raw;
    }
    return c;
}

bool TerminalPresenter::Handle(const std::string& line) {
    Command c = Parse(line);
    switch (c.action) {
        case Action::Quit:
            return false;
        case Action::Back:
            engine::Input::QueueKeyDown(engine::KeyCode::Escape);
            break;
        case Action::Tap:
            _out << "(nothing to tap)\n";
            break;
        case Action::Button:
            _out << "(no button " << c.button << ")\n";
            break;
        case Action::Text:
            _out << "(no input field is shown)\n";
            break;
    }
    _out.flush();
    return true;
}

void TerminalPresenter::Present() {}

}  // namespace quendal
