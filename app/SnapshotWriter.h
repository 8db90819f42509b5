#pragma once
// `quendal play --snapshots DIR`: writes the screen as a PNG each time a new story screen or
// popup is shown, numbered in order ("0007-dialogue.png", "0008-ui_unlockedimage.png").
// A story screen is taken once its text is fully shown and the full-screen transition panel
// has faded out (at most StorySettleLimit seconds); a popup once it has been up for half a
// second (its fade and card animations done). The play takes no line of input while a
// picture waits (Idle), so a scripted play is pictured as a reader sees it. A screen that is
// a single button and nothing else (the chapters button, the home screen's play button, a
// tab) belongs to the screen around it and gets no picture of its own. Pictures are drawn
// only then, never on other frames.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace quendal {

class SnapshotWriter {
public:
    static constexpr int Width = 720;
    static constexpr int Height = 1280;
    static constexpr float PopupSettleSeconds = 0.5f;
    static constexpr float StorySettleLimit = 6;

    // The folder is created when missing; false when it cannot be.
    explicit SnapshotWriter(std::filesystem::path folder);
    bool Ready() const { return _ready; }

    // After each frame: notices new screens and writes those that have settled.
    void AfterFrame();
    // Before a line of input is applied: writes what is waiting.
    void BeforeInput();
    // No picture is waiting.
    bool Idle() const { return !_pending; }

    int written() const { return _count; }

private:
    struct Pending {
        std::string label;
        float since = 0;
        bool story = false;
    };
    void Write(const std::string& label);

    std::filesystem::path _folder;
    bool _ready = false;
    int _count = 0;
    std::set<uint64_t> _popupsShown;  // popups up in the last frame
    std::string _storyTaken;          // the story screen last written
    std::optional<Pending> _pending;
};

}  // namespace quendal
