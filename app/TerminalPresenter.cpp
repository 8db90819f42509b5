#include "app/TerminalPresenter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "debug/UI_DebugMenu.h"
#include "economy/HUDEnergyWidget.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/ColorUtility.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/ValueAnimation.h"
#include "engine/WebRequest.h"
#include "framework/ExtensionMethods.h"
#include "platform/ads/AdMediation.h"
#include "platform/webview/WebView.h"
#include "services/support/HDKTManager.h"
#include "stage/BackgroundsController.h"
#include "stage/CameraFX.h"
#include "stage/CharactersController.h"
#include "stage/FXController.h"
#include "stage/FXParticles.h"
#include "stage/LooksController.h"
#include "stage/SoundMute.h"
#include "stage/SoundsController.h"
#include "stage/SpriteController.h"
#include "stage/UI_Vignetting.h"
#include "story/HistoireEngine.h"
#include "story/UI_Dialogue.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/Accueil.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/ToggleWidget.h"

namespace quendal {

namespace {
// The values the last walk read beyond the trees themselves, each with a way to read it again.
// Checked only while the engine's change count has not moved, so nothing read is destroyed.
class Watch {
public:
    // A small value, read again through `read`.
    template <class Read>
    auto operator()(Read read) {
        auto value = read();
        _checks.emplace_back([read, value] { return read() == value; });
        return value;
    }
    // Any other test of sameness.
    void Check(std::function<bool()> unchanged) { _checks.push_back(std::move(unchanged)); }
    // A text, compared where it lives without a copy.
    const std::string& Text(const std::string& field) {
        _texts.emplace_back(&field, field);
        return field;
    }
    bool Unchanged() const {
        return std::all_of(_texts.begin(), _texts.end(),
                           [](const auto& t) { return *t.first == t.second; }) &&
               std::all_of(_checks.begin(), _checks.end(), [](const auto& check) { return check(); });
    }
    void Clear() {
        _checks.clear();
        _texts.clear();
    }

private:
    std::vector<std::function<bool()>> _checks;
    std::vector<std::pair<const std::string*, std::string>> _texts;
};

// The last walk: its views, the change count it was taken at and what it read.
struct Walked {
    std::vector<TerminalPresenter::ScreenView> views;
    uint64_t changes = std::numeric_limits<uint64_t>::max();
    uint64_t walk = 0;  // counts the walks
    Watch watch;
};
Walked& LastWalk() {
    static Walked walked;
    return walked;
}
Watch& Seen() {
    return LastWalk().watch;
}

// What a reader sees of a label; empty when it shows nothing.
std::string Visible(const engine::RichText* label) {
    if (!label || !label->isActiveAndEnabled()) return {};
    if (Seen()([label] { return label->color.a <= 0; })) return {};
    return std::string(engine::Trim(engine::RichText::VisibleText(Seen().Text(label->text))));
}

// The picture an image shows, named after its resource; empty when it shows none.
std::string ImageName(const engine::Image* image) {
    if (!image || !image->isActiveAndEnabled()) return {};
    // Held by the watch, so a sprite put in its place never takes its address.
    auto sprite = Seen()([image] { return image->color.a <= 0 ? nullptr : image->sprite; });
    return sprite ? sprite->name : std::string();
}

bool Shown(const KorvUI* ui) {
    return Seen()([ui] { return ui->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; });
}

// What a screen's own audio source plays ("playing: clip", "paused: clip"); empty when silent.
std::string MusicState(const engine::AudioSource* source) {
    if (!source || !source->isActiveAndEnabled() || !source->clip) return {};
    if (source->isPlaying()) return "playing: " + source->clip->name;
    if (source->isPaused()) return "paused: " + source->clip->name;
    return {};
}

// A control's caption; a greyed-out one says so, since its press would do nothing.
std::string ButtonLabel(engine::Selectable* control) {
    std::string caption = control->gameObject()->name();
    for (auto* label : control->gameObject()->GetComponentsInChildren<engine::RichText>()) {
        std::string text = Visible(label);
        if (!text.empty()) {
            caption = std::move(text);
            break;
        }
    }
    if (!Seen()([control] { return control->IsInteractable(); })) caption += " (greyed out)";
    return caption;
}

// True when a tap on the object itself would reach a click handler on it.
bool TakesPlainTaps(const engine::GameObject* go) {
    for (auto* behaviour : go->GetComponents<engine::Behaviour>())
        if (dynamic_cast<engine::IPointerClickHandler*>(behaviour) && behaviour->isActiveAndEnabled())
            return true;
    return false;
}

std::string TapLabel(engine::GameObject* go) {
    for (auto* label : go->GetComponentsInChildren<engine::RichText>()) {
        std::string text = Visible(label);
        if (!text.empty()) return text;
    }
    return go->name();
}

// A button that flips a screen toolkit switch shows its state like an engine toggle.
std::string SwitchMark(engine::GameObject* go) {
    auto* widget = go->GetComponent<ToggleWidget>();
    if (!widget) return {};
    return Seen()([widget] { return widget->IsOn(); }) ? "[x] " : "[ ] ";
}

// A tap on a button, a flip of a switch; false when it takes no input.
bool Press(engine::Selectable* control) {
    if (auto* button = dynamic_cast<engine::Button*>(control)) return button->Press();
    if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) return toggle->Press();
    return false;
}

bool IsShown(const KorvUI* ui) {
    return ui && ui->gameObject()->activeInHierarchy() && Shown(ui);
}

std::string Number(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Fixed2(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "-" : out;
}

// A text of several lines on one, for a heading.
std::string OneLine(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = engine::Trim(text.substr(0, end));
        if (!line.empty()) out += (out.empty() ? "" : " ") + std::string(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

// True when objects were made, destroyed, moved or switched since `lookedAt` was last taken:
// a lookup made every frame (the stage line's, the busy check's) is made again only then.
bool ObjectsChangedSince(uint64_t& lookedAt) {
    if (lookedAt == engine::Object::ChangeCount()) return false;
    lookedAt = engine::Object::ChangeCount();
    return true;
}

// The story HUD's mute button, numbered 0 so it never moves the numbers of the screens.
engine::Button* MuteButton() {
    static uint64_t lookedAt = ~uint64_t{0};
    static engine::Ref<engine::Button> found;
    if (ObjectsChangedSince(lookedAt)) {
        auto* mute = engine::GameObject::FindObjectOfType<SoundMute>();
        found = mute ? mute->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    engine::Button* button = found.get();
    return button && button->isActiveAndEnabled() ? button : nullptr;
}

// What plays: each sound of the sounds controller in slot order, looping or once, at the
// volume it fades to, or fading out; "paused" first while the audio is paused.
std::string SoundsPart() {
    static uint64_t lookedAt = ~uint64_t{0};
    static std::vector<engine::Ref<SoundInstance>> found;
    if (ObjectsChangedSince(lookedAt)) {
        found.clear();
        if (SoundsController* sounds = SoundsController::_instance.get())
            for (auto* sound : sounds->gameObject()->GetComponentsInChildren<SoundInstance>(true))
                found.emplace_back(sound);
    }
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& ref : found)
        if (SoundInstance* sound = ref.get()) {
            const SceneryParameters& slot = sound->GetSceneryParameters();
            std::string state = sound->IsPlaying() ? Fixed2(sound->_targetVolume) : std::string("fading out");
            entries.emplace_back(slot.id, sound->gameObject()->name() + " (" +
                                              (slot.soundLoop ? "loop" : "once") + ", " + state + ")");
        }
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& entry : entries) names.push_back(std::move(entry.second));
    std::string list = Join(names);
    return engine::AudioListener::pause ? "paused, " + list : list;
}

// The running particle effects in the order of the effects text, with their parameters and
// the particles they emit a second.
std::string EffectsPart() {
    FXController* effects = FXController::_instance.get();
    if (!effects) return "-";
    std::string text = effects->_currentExpression.empty() ? FXController::GetDefaultExpression()
                                                           : effects->_currentExpression;
    // Read again only when the text changes: the line is written every frame.
    static std::string parsedText;
    static std::vector<FXController::Item> items = FXController::ParseExpression(parsedText);
    if (text != parsedText) {
        items = FXController::ParseExpression(text);
        parsedText = std::move(text);
    }
    std::vector<std::string> names;
    for (const auto& item : items) {
        auto* particles = dynamic_cast<FXParticles*>(effects->GetInstance(item.name));
        if (!particles) continue;
        std::string entry = item.name + particles->Parameters().ToString();
        if (engine::ParticleSystem* system = particles->_particleSystem.get();
            system && system->emission.rateOverTime.constant > 0)
            entry += " " +
                     std::to_string(static_cast<int>(std::lround(system->emission.rateOverTime.constant))) +
                     "/s";
        if (!particles->gameObject()->activeInHierarchy()) entry += " (off)";
        names.push_back(std::move(entry));
    }
    return Join(names);
}

// The vignette overlay's colour and opacity as it is heading; nothing while it is clear.
std::string VignettePart() {
    UI_Vignetting* overlay = UI_Vignetting::Instance();
    if (!overlay || !(overlay->_targetColor.a > 0)) return {};
    return "vignette #" + engine::ColorUtility::ToHtmlStringRGB(overlay->_targetColor) + " " +
           std::to_string(static_cast<int>(std::lround(overlay->_targetColor.a * 100))) + "%";
}

// The dialogue box as one story view; its boxes are read, not listed as screens.
TerminalPresenter::ScreenView StoryView(UI_Dialogue* dialogue) {
    TerminalPresenter::ScreenView view;
    view.story = true;
    view.id = dialogue->gameObject()->GetInstanceID();
    view.name = "story";
    if (UI_DialogueSubframe* speaker = dialogue->_speakerUI.get(); IsShown(speaker))
        view.speaker = Visible(speaker->_label.get());
    if (UI_DialogueSubframe* main = dialogue->_mainDialogue.get(); IsShown(main)) {
        view.text = Visible(main->_label.get());
        if (auto* tap = main->GetComponent<engine::Button>(); tap && tap->enabled()) view.tap = tap;
    }
    view.textDone = Seen()([dialogue] { return !dialogue->_typeWriterEnabled; });
    if (UI_DialogueSubframeChoice* choice = dialogue->_choiceDialogue.get(); IsShown(choice)) {
        for (auto* button : choice->GetComponentsInChildren<engine::Button>()) {
            if (!button->enabled()) continue;
            view.buttons.emplace_back(button);
            view.buttonLabels.push_back(ButtonLabel(button));
        }
        // The whole seconds left, so a running timer changes the view once a second.
        int left = Seen()([choice] {
            return choice->_timerRunning ? static_cast<int>(std::ceil(choice->TimeLeft())) : -1;
        });
        if (left >= 0) view.timer = "(" + std::to_string(left) + " s left)";
    }
    if (UI_DialogueSubframeInput* input = dialogue->_inputUI.get(); IsShown(input)) {
        if (auto* field = Seen()([input] { return input->_inputPro.get(); })) {
            view.input = field;
            Seen().Text(field->text());
        }
    }
    return view;
}

struct Walker {
    std::vector<TerminalPresenter::ScreenView> screens;

    void Visit(engine::GameObject* go, int current) {
        if (!go->activeSelf()) return;
        if (auto* dialogue = go->GetComponent<UI_Dialogue>()) {
            if (Shown(dialogue)) screens.push_back(StoryView(dialogue));
            return;
        }
        if (auto* screen = go->GetComponent<KorvUI>()) {
            if (!Shown(screen)) return;
            TerminalPresenter::ScreenView view;
            view.id = go->GetInstanceID();
            view.name = go->name();
            if (auto* counters = dynamic_cast<HUDEnergyWidget*>(screen)) {
                view.settling =
                    Seen()([counters] { return !counters->energyReached || !counters->energyBonusReached; });
                view.compact = true;
            }
            // Bars shown beside whatever plays: the energy header, the offer button beside it and
            // a test build's debug bar (its menu button and the autobot switch) over the dialogue
            // box. An empty line meant for the screen beneath must never press them.
            view.numbersOnly = view.compact || view.name == "UI_EarlybirdButton" ||
                               go->GetComponentInParent<UI_DebugMenu>() != nullptr;
            screens.push_back(std::move(view));
            current = static_cast<int>(screens.size()) - 1;
        } else if (current >= 0) {
            if (auto* group = go->GetComponent<engine::CanvasGroup>();
                group && group->enabled() && Seen()([group] { return group->alpha <= 0; }))
                return;
        }
        if (current >= 0) {
            auto& view = screens[static_cast<size_t>(current)];
            if (auto* button = go->GetComponent<engine::Button>(); button && button->enabled()) {
                view.buttons.emplace_back(button);
                view.buttonLabels.push_back(SwitchMark(go) + ButtonLabel(button));
                return;  // the labels below a button are its own
            }
            if (auto* toggle = go->GetComponent<engine::Toggle>(); toggle && toggle->enabled()) {
                view.buttons.emplace_back(toggle);
                const bool on = Seen()([toggle] { return toggle->isOn(); });
                view.buttonLabels.push_back(std::string(on ? "[x] " : "[ ] ") + ButtonLabel(toggle));
                return;
            }
            if (TakesPlainTaps(go)) {
                // A plain object a finger taps (a logo with a secret rhythm): numbered like a
                // button, and its labels are its own.
                view.buttons.emplace_back();
                view.buttonLabels.push_back(TapLabel(go));
                view.plainTaps.resize(view.buttons.size());
                view.plainTaps.back() = go;
                return;
            }
            if (auto* input = go->GetComponent<engine::InputField>();
                input && input->enabled() && !view.input) {
                view.input = input;
                Seen().Text(input->text());
            }
            std::string text = Visible(go->GetComponent<engine::RichText>());
            if (!text.empty()) {
                if (view.titleLine < 0 && go->name() == "Title")
                    view.titleLine = static_cast<int>(view.lines.size());
                view.lines.push_back(std::move(text));
            }
            std::string image = ImageName(go->GetComponent<engine::Image>());
            if (!image.empty()) view.lines.push_back("[image: " + image + "]");
            std::string music = MusicState(go->GetComponent<engine::AudioSource>());
            if (!music.empty()) view.lines.push_back("[" + music + "]");
        }
        for (engine::Transform* child : go->transform()->children()) Visit(child->gameObject(), current);
    }
};

int SortingOrder(engine::GameObject* root) {
    auto* canvas = root->GetComponent<engine::Canvas>();
    return canvas ? Seen()([canvas] { return canvas->sortingOrder; }) : 0;
}

// The shown screen an object belongs to: the nearest one above it or on it. None when the
// object is inactive or lies in a hidden screen first.
std::optional<size_t> ScreenOf(const std::vector<TerminalPresenter::ScreenView>& screens,
                               engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return std::nullopt;
    for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        const uint64_t id = go->GetInstanceID();
        auto view = std::find_if(screens.begin(), screens.end(), [id](auto& v) { return v.id == id; });
        if (view != screens.end()) return static_cast<size_t>(view - screens.begin());
        auto* ui = go->GetComponent<KorvUI>();
        if (ui && !Shown(ui)) return std::nullopt;
    }
    return std::nullopt;
}

// Where reachable screens begin in drawing order: at the shown screen that took the back key
// last, the one a full-screen popup or panel registers while it is open. Entries bound to
// hidden screens or to plain callbacks name no screen and are passed over.
size_t FirstReachable(const std::vector<TerminalPresenter::ScreenView>& screens) {
    BackButton* stack = BackButton::GetInstance();
    if (!stack) return 0;
    std::vector<engine::Object*> bound;
    for (const auto& entry : stack->List) bound.push_back(entry.BoundObject());
    Seen().Check([stack, bound] {
        return std::equal(
            stack->List.begin(), stack->List.end(), bound.begin(), bound.end(),
            [](const auto& entry, engine::Object* object) { return entry.BoundObject() == object; });
    });
    for (auto entry = bound.rbegin(); entry != bound.rend(); ++entry) {
        auto* component = dynamic_cast<engine::Component*>(*entry);
        if (!component) continue;
        if (auto index = ScreenOf(screens, component->gameObject())) return *index;
    }
    return 0;
}

// ---- the web view over the game ----
constexpr uint64_t kWebViewScreenId = std::numeric_limits<uint64_t>::max() - 1;

// The visible web view as one screen: page title, address, the page's links, the bar's buttons.
std::optional<TerminalPresenter::ScreenView> WebViewScreen() {
    auto view = platform::WebView::Current();
    const std::string address = view ? view->Address() : std::string();
    const bool visible = view && view->visible;
    Seen().Check([view, address, visible] {
        auto now = platform::WebView::Current();
        return now == view && (!now || (now->Address() == address && now->visible == visible));
    });
    if (!visible) return std::nullopt;
    TerminalPresenter::ScreenView screen;
    screen.id = kWebViewScreenId;
    screen.name = "WebView";
    const platform::WebView::Page* page = platform::WebView::PageAt(address);
    screen.lines.push_back(page && !page->title.empty() ? page->title : "Web page");
    screen.titleLine = 0;
    screen.lines.push_back("Address: " + address);
    if (page)
        for (const auto& link : page->links) {
            screen.buttons.emplace_back();
            screen.buttonLabels.push_back(link.label + " (" + link.address + ")");
            screen.links.push_back(link.address);
        }
    for (HDKTManager* manager : engine::GameObject::FindObjectsOfType<HDKTManager>())
        if (manager->navBarInstance)
            for (auto* button : manager->navBarInstance->GetComponentsInChildren<engine::Button>()) {
                screen.buttons.emplace_back(button);
                screen.buttonLabels.push_back(ButtonLabel(button));
                screen.links.emplace_back();
            }
    return screen;
}

bool FollowLink(const TerminalPresenter::ScreenView& view, size_t index) {
    auto web = platform::WebView::Current();
    if (!view.IsLink(index) || !web) return false;
    platform::WebView::Follow(*web, view.links[index]);
    return true;
}
}  // namespace

TerminalPresenter::TerminalPresenter(std::ostream& out, bool showLog, bool showAll, bool debug)
    : _out(out), _showLog(showLog), _showAll(showAll), _debug(debug) {
    engine::Debug::SetSink([this](engine::LogLevel level, std::string_view text) {
        if (!_showLog || (!_showAll && level != engine::LogLevel::Error)) return;
        const char* prefix = level == engine::LogLevel::Error     ? "[error] "
                             : level == engine::LogLevel::Warning ? "[warning] "
                                                                  : "[log] ";
        BreakStoryLine();
        _out << prefix << text << '\n';
        _out.flush();
    });
}

TerminalPresenter::~TerminalPresenter() {
    engine::Debug::SetSink(nullptr);
}

std::string TerminalPresenter::ScreenView::Render(bool debug) const {
    std::string block;
    if (compact && !debug) {
        if (titleLine >= 0) block = OneLine(lines[static_cast<size_t>(titleLine)]) + ":";
        for (size_t i = 0; i < lines.size(); ++i)
            if (static_cast<int>(i) != titleLine) block += " " + OneLine(lines[i]);
        for (size_t i = 0; i < buttons.size(); ++i)
            block += "  [" +
                     (covered ? std::string("-") : std::to_string(firstButton + static_cast<int>(i))) + "] " +
                     buttonLabels[i];
        return block + "\n";
    }
    if (debug)
        block = "== " + name + " ==\n";
    else if (titleLine >= 0)
        block = "== " + OneLine(lines[static_cast<size_t>(titleLine)]) + " ==\n";
    if (story) {
        if (!speaker.empty() || !text.empty())
            block += (speaker.empty() ? std::string() : speaker + ": ") + text + "\n";
        if (!timer.empty()) block += timer + "\n";
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (debug || static_cast<int>(i) != titleLine) block += lines[i] + "\n";
    for (size_t i = 0; i < buttons.size(); ++i)
        block += "  [" + (covered ? std::string("-") : std::to_string(firstButton + static_cast<int>(i))) +
                 "] " + buttonLabels[i] + "\n";
    if (input && !covered) block += "  (type a line to answer: " + input->text() + ")\n";
    return block;
}

const std::vector<TerminalPresenter::ScreenView>& TerminalPresenter::Collect() {
    Walked& last = LastWalk();
    if (last.changes == engine::Object::ChangeCount() && last.watch.Unchanged()) return last.views;
    last.watch.Clear();
    std::vector<std::pair<int, engine::GameObject*>> roots;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (auto* root : scene->GetRootGameObjects()) roots.emplace_back(SortingOrder(root), root);
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Walker walker;
    for (auto& root : roots) walker.Visit(root.second, -1);
    size_t reachable = FirstReachable(walker.screens);
    if (auto web = WebViewScreen()) {
        walker.screens.push_back(std::move(*web));
        reachable = walker.screens.size() - 1;
    }
    std::vector<ScreenView> shown;
    int next = 1;
    for (size_t i = 0; i < walker.screens.size(); ++i) {
        ScreenView& view = walker.screens[i];
        if (view.Empty()) continue;
        view.covered = i < reachable;
        if (!view.covered) {
            view.firstButton = next;
            next += static_cast<int>(view.buttons.size());
        }
        shown.push_back(std::move(view));
    }
    last.views = std::move(shown);
    last.changes = engine::Object::ChangeCount();
    ++last.walk;
    return last.views;
}

uint64_t TerminalPresenter::Walks() {
    return LastWalk().walk;
}

TerminalPresenter::Command TerminalPresenter::Parse(const std::string& raw) {
    const std::string_view line = engine::Trim(raw);
    Command c;
    if (line.empty()) return c;
    if (line == "q") {
        c.action = Action::Quit;
    } else if (line == "b") {
        c.action = Action::Back;
    } else if (line.size() <= 3 &&
               std::all_of(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        c.action = Action::Button;
        std::from_chars(line.data(), line.data() + line.size(), c.button);
    } else {
        c.action = Action::Text;
        c.text = raw;
    }
    return c;
}

bool TerminalPresenter::Busy() {
    // A launch from the home screen waiting for its start gate is a scene load about to begin.
    // Asked every frame: the home screen is looked for again only when objects changed.
    static uint64_t lookedAt = ~uint64_t{0};
    static engine::Ref<Accueil> found;
    if (ObjectsChangedSince(lookedAt)) found = engine::GameObject::FindObjectOfType<Accueil>();
    Accueil* home = found.get();
    // A full-screen ad takes the input until it closes.
    return engine::WebRequest::InFlight() > 0 || engine::SceneManager::HasPendingLoad() ||
           (home && home->_needLaunch) || platform::AdMediation::AdOnScreen();
}

namespace {
// Where an empty line taps: the topmost screen that takes taps (the dialogue box, or a screen
// with buttons, of which it presses the only one). The bars whose buttons answer only to their
// numbers are never the tap target.
const TerminalPresenter::ScreenView* TapTarget(const std::vector<TerminalPresenter::ScreenView>& shown) {
    auto top = std::find_if(shown.rbegin(), shown.rend(), [](auto& v) {
        return !v.covered && !v.numbersOnly && (v.tap || v.Controls() > 0);
    });
    return top == shown.rend() ? nullptr : &*top;
}
}  // namespace

bool TerminalPresenter::AcceptsInput() {
    return Takes(nullptr);
}

bool TerminalPresenter::AcceptsInput(const Command& command) {
    return Takes(&command);
}

bool TerminalPresenter::Takes(const Command* command) {
    if (Busy()) return false;
    // The gained-image card takes its answer once its close button has come in, so a line
    // typed ahead closes the card rather than opening the zoom.
    if (UI_UnlockedImage* card = UI_UnlockedImage::Instance();
        card && card->DisplayState() != KorvUI::DisplayStateAttribute::HIDDEN && card->_closeBtnTweener) {
        auto* group = card->_closeBtnTweener->GetComponent<engine::CanvasGroup>();
        if (!card->_closeBtnTweener->gameObject()->activeInHierarchy() || (group && group->alpha <= 0))
            return false;
    }
    // A story step in flight, or a screen not yet up, leaves taps on the dialogue box to the
    // row before: a line typed ahead waits for the next screen, and so do the screens drawn
    // beneath the box (the menus beside it). Popups shown meanwhile (a new-chapter card, an
    // image card) still take it.
    HistoireEngine* story = HistoireEngine::Instance.get();
    bool stepping = story && (story->nextInProgress || story->ScreenPending());
    const auto& views = Collect();
    // In drawing order: the views before the story box are beneath it, and take a line only
    // while the box itself would take a tap (not between a choice and its step).
    auto box = std::find_if(views.begin(), views.end(), [](auto& v) { return v.story; });
    bool beneath = box != views.end() && (stepping || !box->tap);
    std::vector<const ScreenView*> open;  // the views that may take a line now
    for (const auto& view : views) {
        if (view.story) beneath = false;
        bool takes = !view.covered && (!view.buttons.empty() || view.input || (view.story && view.tap));
        if (takes && !(view.story && stepping) && !beneath) open.push_back(&view);
    }
    auto isOpen = [&](const ScreenView* view) {
        return std::find(open.begin(), open.end(), view) != open.end();
    };
    // A line waits until a screen can take its kind: a tap a screen that answers taps, a
    // number a button of that number, text an input field.
    switch (command ? command->action : Action::Back) {
        case Action::Tap: {
            const ScreenView* top = TapTarget(views);
            return top && isOpen(top) && (top->tap || top->Controls() == 1);
        }
        case Action::Button:
            if (command->button == 0) return MuteButton() != nullptr;
            return std::any_of(open.begin(), open.end(), [&](const ScreenView* view) {
                int index = command->button - view->firstButton;
                // A greyed button waits too: a player waits for it to light up.
                return index >= 0 && index < static_cast<int>(view->buttons.size()) &&
                       ((view->buttons[index] && view->buttons[index]->IsInteractable()) ||
                        view->IsLink(static_cast<size_t>(index)) ||
                        view->IsPlainTap(static_cast<size_t>(index)));
            });
        case Action::Text:
            return std::any_of(open.begin(), open.end(), [](const ScreenView* view) { return view->input; });
        default:
            return !open.empty();
    }
}

void TerminalPresenter::LineEchoed() {
    if (!_story || !_story->lineOpen) return;
    _story->lineOpen = false;
    _story->cut = true;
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
            // The topmost screen that takes taps answers: the dialogue box, or a screen with
            // exactly one button.
            auto shown = Collect();
            const ScreenView* top = TapTarget(shown);
            if (top && top->tap && Press(top->tap.get())) break;
            if (top && top->Controls() == 1) {
                const auto only = std::find_if(top->buttons.begin(), top->buttons.end(),
                                               [](const auto& button) { return button.get() != nullptr; });
                if (only != top->buttons.end() && Press(only->get())) break;
            }
            _out << "(nothing to tap)\n";
            break;
        }
        case Action::Button: {
            auto shown = Collect();
            engine::Selectable* pressed = c.button == 0 ? MuteButton() : nullptr;
            bool followed = false;
            bool tapped = false;
            for (auto& view : shown) {
                if (view.covered) continue;
                int index = c.button - view.firstButton;
                if (index < 0 || index >= static_cast<int>(view.buttons.size())) continue;
                const auto at = static_cast<size_t>(index);
                if (view.IsLink(at))
                    followed = FollowLink(view, at);
                else if (view.IsPlainTap(at))
                    tapped = engine::EventSystem::PointerClick(view.plainTaps[at].get()) != nullptr;
                else
                    pressed = view.buttons[at].get();
            }
            if (followed || tapped) break;
            if (!pressed)
                _out << "(no button " << c.button << ")\n";
            else if (!Press(pressed))
                _out << "(button " << c.button << " is not available)\n";
            break;
        }
        case Action::Text: {
            auto shown = Collect();
            auto field =
                std::find_if(shown.rbegin(), shown.rend(), [](auto& v) { return !v.covered && v.input; });
            if (field == shown.rend() || !field->input->Submit(c.text)) _out << "(no input field is shown)\n";
            break;
        }
    }
    _out.flush();
    return true;
}

std::string TerminalPresenter::StageLine() {
    std::string line;
    WriteStageLine(line);
    return line;
}

// Written in place, into a string that keeps its room: asked every frame the story shows.
void TerminalPresenter::WriteStageLine(std::string& line) {
    using namespace std::string_view_literals;
    line.clear();
    CharactersController* characters = CharactersController::_instance.get();
    if (!characters || characters->_loadCount == 0) return;
    size_t listed = 0;
    auto open = [&](std::string_view part) {
        line += line.empty() ? "[stage] "sv : " | "sv;
        line += part;
        listed = line.size();
    };
    auto item = [&](std::string_view name, std::string_view note = {}) {
        if (line.size() > listed) line += ", ";
        line += name;
        line += note;
    };
    auto close = [&] {
        if (line.size() == listed) line += '-';
    };
    // The camera's numbers rarely move: each keeps its last text (float formatting is most of
    // the line's cost).
    struct Formatted {
        uint32_t bits = 0;  // of the float
        std::string text = "0";
    };
    static Formatted numbers[3];
    auto number = [&](int slot, float value) {
        Formatted& f = numbers[slot];
        if (std::bit_cast<uint32_t>(value) != f.bits) {
            // Two decimals at most: a zoom on its way reads 4.99, not 4.991667.
            char buffer[64];
            auto [end, ec] =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
            f.bits = std::bit_cast<uint32_t>(value);
            f.text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
            if (f.text.find('.') != std::string::npos) {
                while (f.text.back() == '0') f.text.pop_back();
                if (f.text.back() == '.') f.text.pop_back();
            }
            if (f.text == "-0") f.text = "0";
        }
        line += f.text;
    };
    // "harbour (blurred, zoom 1.05)": the twin shown, a mirror, a zoom (where it is heading while
    // it zooms, so the line holds still) and the image's own fade.
    open("bg: "sv);
    if (BackgroundsController* backgrounds = BackgroundsController::_instance.get())
        for (const auto& [key, background] : backgrounds->_dict) {
            if (!background) continue;
            item(background->PrefabName());
            bool first = true;
            auto note = [&](bool on, std::string_view name) {
                if (!on) return;
                line += first ? " ("sv : ", "sv;
                line += name;
                first = false;
            };
            SpriteController* root = background->_rootSpriteController.get();
            const float zoom = !root            ? 1.0f
                               : root->_zooming ? root->_zoomValue.x
                                                : background->transform()->localScale.x;
            note(background->IsBlurOn(), "blurred"sv);
            note(zoom < 0, "mirrored"sv);
            if (std::fabs(zoom) != 1) {
                note(true, "zoom "sv);
                line += Number(std::fabs(zoom));
            }
            if (SpriteController* image = background->_normal.get()) {
                note(image->_fadingIn, "fading in"sv);
                note(image->_fadingOut, "fading out"sv);
            }
            if (!first) line += ')';
        }
    close();
    // "maren@1 speaking (zoom) | tobias@2 grey": name, slot, speaking state, zoom mode.
    open("chars: "sv);
    bool firstCharacter = true;
    for (CharacterInstance* character : characters->ListCharactersInstances()) {
        const SceneryParameters slot = character->GetSceneryParameters();
        if (!firstCharacter) line += " | "sv;
        firstCharacter = false;
        line += CharactersController::GetCharacterName(slot.AssetName());
        line += '@';
        line += std::to_string(slot.id);
        if (CharacterInstanceDisplay* display = character->DisplayComponent();
            display && display->_speakingStateSet) {
            if (display->SpeakingState() == CharacterSpeakingState::SPEAKING) line += " speaking"sv;
            if (display->SpeakingState() == CharacterSpeakingState::NOT_SPEAKING) line += " grey"sv;
        }
        std::string zoom = ZoomParameters::GetSuffix(slot.GetZoomParameters().Zoom());
        if (!zoom.empty()) {
            line += " ("sv;
            line += zoom;
            line += ')';
        }
    }
    close();
    open("fg: "sv);
    if (HistoireEngine* story = HistoireEngine::Instance.get(); story && story->_currentDBRow) {
        const auto& row = *story->_currentDBRow;
        const std::string* images[] = {&row._FG1IMG, &row._FG2IMG, &row._FG3IMG, &row._FG4IMG};
        const engine::Ref<engine::GameObject>* layers[] = {&story->FG1, &story->FG2, &story->FG3,
                                                           &story->FG4};
        for (int i = 0; i < 4; ++i) {
            if (images[i]->empty()) continue;
            SpriteController* sprite = *layers[i] ? (*layers[i])->GetComponent<SpriteController>() : nullptr;
            if (!sprite) {
                item(*images[i]);
                continue;
            }
            // Where it stands, or where it is going while it moves, so the line holds still.
            engine::Vector3 at =
                sprite->_translating ? sprite->_translationDestination : sprite->transform()->localPosition;
            item(*images[i], " ("sv);
            line += Number(at.x);
            line += ',';
            line += Number(at.y);
            line += ')';
            bool first = true;
            auto action = [&](bool on, std::string_view name) {
                if (!on) return;
                line += first ? " "sv : ", "sv;
                line += name;
                first = false;
            };
            action(sprite->_translating, "sliding"sv);
            action(sprite->_fadingIn, "fading in"sv);
            action(sprite->_fadingOut, "fading out"sv);
            action(sprite->_zooming, "zooming"sv);
        }
    }
    close();
    open("sounds: "sv);
    line += SoundsPart();
    open("fx: "sv);
    line += EffectsPart();
    if (std::string vignette = VignettePart(); !vignette.empty()) {
        line += " | "sv;
        line += vignette;
    }
    open("mood: "sv);
    LooksController* looks = LooksController::_instance.get();
    LooksPlayer* mood = looks ? looks->Player() : nullptr;
    if (mood && mood->Target()) {
        // The mood aimed at, its strength and the temperature it brings.
        const LooksParameters& target = *mood->Target();
        line += target.name.empty() ? "none"sv : std::string_view(target.name);
        line += ' ';
        line += Number(target.opacity * 100);
        line += "% temp "sv;
        line += Number(target.colorTemperature * target.opacity);
        line += mood->_loopMode ? " looping"sv : mood->Blending() ? " blending"sv : ""sv;
    }
    close();
    if (CameraFX* camera = CameraFX::_instance.get()) {
        // "camera: size 8, moving to 2,1, shaking": the size the player sees, or the one it is
        // heading to while a zoom runs (the effect's own field holds the last size asked for);
        // where it stands, or is heading; and its shake.
        open("camera: size "sv);
        engine::Camera* seen = engine::Camera::main();
        const size_t tweens = engine::ValueAnimation::On(camera->gameObject()).size();
        const bool moving = tweens > 0 && camera->transform()->position() != camera->TranslateFinish;
        const bool zooming = tweens > (moving ? 1u : 0u);
        number(0, seen && !zooming ? seen->orthographicSize : camera->orthographicSize);
        line += moving ? ", moving to "sv : " at "sv;
        number(1, camera->TranslateFinish.x);
        line += ',';
        number(2, camera->TranslateFinish.y);
        for (const auto& shaking : ExtensionMethods::_shakeTrList)
            if (shaking.get() == camera->transform()) {
                line += ", shaking"sv;
                break;
            }
    }
    if (MuteButton()) {
        line += " | [0] sound "sv;
        line += engine::AudioListener::pause ? "off"sv : "on"sv;
    }
}

void TerminalPresenter::Note(std::string_view line) {
    BreakStoryLine();
    _out << line << '\n';
    _out.flush();
}

void TerminalPresenter::BreakStoryLine() {
    if (!_story || !_story->lineOpen) return;
    _out << '\n';
    _story->lineOpen = false;
    _story->cut = true;
}

void TerminalPresenter::PresentStory(const ScreenView& view, const std::string& stage) {
    if (!_story) _story.emplace();
    StoryPrinted& s = *_story;
    auto closeLine = [this] { BreakStoryLine(); };
    // The speaker box and the text change a frame apart on a tap: a speaker change alone is
    // kept for the next text, so an old line is never printed again under the new name.
    bool restart = view.text.compare(0, s.text.size(), s.text) != 0 || (view.text.empty() && !s.text.empty());
    // What the stage does while the typewriter writes waits for the line's end, so the line is
    // read whole; a new screen's stage comes before its text.
    if (!stage.empty() && stage != s.stage && (!s.lineOpen || restart)) {
        closeLine();
        _out << stage << '\n';
        s.stage = stage;
    }
    if (restart) {
        closeLine();
        s.text.clear();
        s.cut = false;
    }
    if (s.text.empty()) s.speaker = view.speaker;
    if (view.text.size() > s.text.size() && (view.textDone || !_wholeLines)) {
        // A line something else printed into is written again from its start.
        const size_t from = s.cut ? 0 : s.text.size();
        if (from == 0 && !s.speaker.empty()) _out << s.speaker << ": ";
        _out << view.text.substr(from);
        s.text = view.text;
        s.lineOpen = true;
        s.cut = false;
    }
    if (view.textDone && s.lineOpen) {
        _out << '\n';
        s.lineOpen = false;
    }
    // Covered, the box offers nothing; its choices come back, renumbered, once it is reachable.
    if (view.covered && !s.covered && _debug) {
        closeLine();
        _out << "(" << view.name << " covered)\n";
    }
    s.covered = view.covered;
    std::string choices;
    for (size_t i = 0; i < view.buttons.size() && !view.covered; ++i)
        choices += "  [" + std::to_string(view.firstButton + static_cast<int>(i)) + "] " +
                   view.buttonLabels[i] + "\n";
    if (view.input && !view.covered) choices += "  (type a line to answer: " + view.input->text() + ")\n";
    if (choices != s.choices) {
        closeLine();
        _out << choices;
        s.choices = choices;
    }
    if (view.timer != s.timer) {
        closeLine();
        if (!view.timer.empty()) _out << "  " << view.timer << '\n';
        s.timer = view.timer;
    }
}

void TerminalPresenter::Present() {
    const auto& views = Collect();
    const auto story = std::find_if(views.begin(), views.end(), [](const auto& v) { return v.story; });
    // The stage is read from the stage's controllers, not the widgets: asked every frame.
    std::string& stage = _stageNow;
    if (story != views.end())
        WriteStageLine(stage);
    else
        stage.clear();
    const bool stageMoved = !stage.empty() && (!_story || stage != _story->stage);
    if (LastWalk().walk == _presentedWalk && !stageMoved) return;  // nothing shown changed
    _presentedWalk = LastWalk().walk;

    std::map<uint64_t, Printed> now;
    for (const auto& view : views) {
        if (view.story) {
            PresentStory(view, stage);
            continue;
        }
        Printed p{view.name, view.Render(_debug), view.covered};
        auto it = _printed.find(view.id);
        const bool seen = it != _printed.end();
        if (view.settling) {
            if (seen) now.emplace(view.id, it->second);
            continue;
        }
        // A screen is printed when it appears, changes or comes out from under a cover; what
        // changes beneath waits until it is reachable again.
        std::string print;
        if (!seen || (!view.covered && (it->second.covered || it->second.block != p.block)))
            print = p.block;
        else if (view.covered && !it->second.covered && _debug)
            print = "(" + view.name + " covered)\n";
        if (!print.empty()) {
            // A screen opening mid-line starts on its own line; the story line goes on after it.
            BreakStoryLine();
            _out << print;
        }
        now.emplace(view.id, std::move(p));
    }
    if (story == views.end() && _story) {
        if (_story->lineOpen) _out << '\n';
        _story.reset();
    }
    if (_debug) {
        for (const auto& [id, p] : _printed) {
            if (now.count(id)) continue;
            BreakStoryLine();
            _out << "(" << p.name << " closed)\n";
        }
    }
    _printed = std::move(now);
    _out.flush();
}

}  // namespace quendal
