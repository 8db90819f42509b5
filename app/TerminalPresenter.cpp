#include "app/TerminalPresenter.h"

#include <algorithm>
#include <cctype>

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "ui/toolkit/KorvUI.h"

namespace quendal {

namespace {
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// What a reader sees of a label; empty when it shows nothing.
std::string Visible(const engine::RichText* label) {
    if (!label || !label->isActiveAndEnabled() || label->color.a <= 0) return {};
    return Trim(engine::RichText::VisibleText(label->text));
}

std::string ButtonLabel(engine::Selectable* control) {
    for (auto* label : control->gameObject()->GetComponentsInChildren<engine::RichText>()) {
        std::string text = Visible(label);
        if (!text.empty()) return text;
    }
    return control->gameObject()->name();
}

// A tap on a button, a flip of a switch; false when it takes no input.
bool Press(engine::Selectable* control) {
    if (auto* button = dynamic_cast<engine::Button*>(control)) return button->Press();
    if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) return toggle->Press();
    return false;
}

struct Walker {
    std::vector<TerminalPresenter::ScreenView> screens;

    void Visit(engine::GameObject* go, int current) {
        if (!go->activeSelf()) return;
        if (auto* screen = go->GetComponent<KorvUI>()) {
            if (screen->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN) return;
            TerminalPresenter::ScreenView view;
            view.id = go->GetInstanceID();
            view.name = go->name();
            screens.push_back(std::move(view));
            current = static_cast<int>(screens.size()) - 1;
        } else if (current >= 0) {
            if (auto* group = go->GetComponent<engine::CanvasGroup>();
                group && group->enabled() && group->alpha <= 0)
                return;
        }
        if (current >= 0) {
            auto& view = screens[static_cast<size_t>(current)];
            if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) {
                view.buttons.emplace_back(button);
                view.buttonLabels.push_back(ButtonLabel(button));
                return;  // the labels below a button are its own
            }
            if (auto* toggle = go->GetComponent<engine::Toggle>(); toggle && toggle->enabled()) {
                view.buttons.emplace_back(toggle);
                view.buttonLabels.push_back(std::string(toggle->isOn() ? "[x] " : "[ ] ") +
                                            ButtonLabel(toggle));
                return;
            }
            if (auto* input = go->GetComponent<engine::InputField>();
                input && input->enabled() && !view.input)
                view.input = input;
            std::string text = Visible(go->GetComponent<engine::RichText>());
            if (!text.empty()) view.lines.push_back(std::move(text));
        }
        for (engine::Transform* child : go->transform()->children()) Visit(child->gameObject(), current);
    }
};

int SortingOrder(engine::GameObject* root) {
    auto* canvas = root->GetComponent<engine::Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}
}  // namespace

TerminalPresenter::TerminalPresenter(std::ostream& out, bool showLog) : _out(out), _showLog(showLog) {
    engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
        if (!_showLog) return;
        const char* prefix = level == engine::LogLevel::Error     ? "[error] "
                             : level == engine::LogLevel::Warning ? "[warning] "
                                                                  : "[log] ";
        _out << prefix << text << '\n';
        _out.flush();
    });
}

TerminalPresenter::~TerminalPresenter() {
    engine::Debug::SetSink(nullptr);
}

std::string TerminalPresenter::ScreenView::Render() const {
    std::string block = "== " + name + " ==\n";
    for (const auto& line : lines) block += line + "\n";
    for (size_t i = 0; i < buttons.size(); ++i)
        block += "  [" + std::to_string(firstButton + static_cast<int>(i)) + "] " + buttonLabels[i] + "\n";
    if (input) block += "  (type a line to answer: " + input->text() + ")\n";
    return block;
}

std::vector<TerminalPresenter::ScreenView> TerminalPresenter::Collect() {
    std::vector<engine::GameObject*> roots;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (auto* root : scene->GetRootGameObjects()) roots.push_back(root);
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto* a, auto* b) { return SortingOrder(a) < SortingOrder(b); });
    Walker walker;
    for (auto* root : roots) walker.Visit(root, -1);
    std::vector<ScreenView> shown;
    int next = 1;
    for (auto& view : walker.screens) {
        if (view.Empty()) continue;
        view.firstButton = next;
        next += static_cast<int>(view.buttons.size());
        shown.push_back(std::move(view));
    }
    return shown;
}

TerminalPresenter::Command TerminalPresenter::Parse(const std::string& raw) {
    std::string line = Trim(raw);
    Command c;
    if (line.empty()) return c;
    if (line == "q") {
        c.action = Action::Quit;
    } else if (line == "b") {
        c.action = Action::Back;
    } else if (line.size() <= 3 &&
               std::all_of(line.begin(), line.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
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
        case Action::Tap: {
            // The topmost screen with buttons answers a tap when it has exactly one.
            auto shown = Collect();
            auto top = std::find_if(shown.rbegin(), shown.rend(), [](auto& v) { return !v.buttons.empty(); });
            if (top != shown.rend() && top->buttons.size() == 1 && top->buttons[0] &&
                Press(top->buttons[0].get()))
                break;
            _out << "(nothing to tap)\n";
            break;
        }
        case Action::Button: {
            auto shown = Collect();
            engine::Selectable* pressed = nullptr;
            for (auto& view : shown) {
                int index = c.button - view.firstButton;
                if (index >= 0 && index < static_cast<int>(view.buttons.size()))
                    pressed = view.buttons[index].get();
            }
            if (!pressed)
                _out << "(no button " << c.button << ")\n";
            else if (!Press(pressed))
                _out << "(button " << c.button << " is not available)\n";
            break;
        }
        case Action::Text: {
            auto shown = Collect();
            auto field = std::find_if(shown.rbegin(), shown.rend(),
                                      [](auto& v) { return static_cast<bool>(v.input); });
            if (field == shown.rend() || !field->input->Submit(c.text)) _out << "(no input field is shown)\n";
            break;
        }
    }
    _out.flush();
    return true;
}

void TerminalPresenter::Present() {
    std::map<uint64_t, Printed> now;
    for (const auto& view : Collect()) {
        Printed p{view.name, view.Render()};
        auto it = _printed.find(view.id);
        if (it == _printed.end() || it->second.block != p.block) _out << p.block;
        now.emplace(view.id, std::move(p));
    }
    for (const auto& [id, p] : _printed)
        if (!now.count(id)) _out << "(" << p.name << " closed)\n";
    _printed = std::move(now);
    _out.flush();
}

}  // namespace quendal
