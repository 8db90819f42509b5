#pragma once
// `quendal play --snapshots DIR`: writes the screen as a PNG each time a new story screen or popup
// is shown, numbered in order ("0007-dialogue.png", "0008-ui_unlockedimage.png"). Each is taken
// once the game shows behind it, the full-screen transition panel faded out and, for what is drawn
// beneath it, the story's loading panel too (the cover rule of app/Covers.h; at most CoverLimit
// seconds): a story screen once its text is fully shown, its dialogue box faded in whole and the
// camera at rest, a popup once it has been up for half a
// second (its fade and card animations done). Pictures are taken in the order their screens came: a popup
// that opens while another waits for the game waits behind it, and a new story screen takes what waits at
// once (the screen it replaces is gone), but for what still waits for the game. A popup covered by one that
// came after it (the news under the energy gift's alert) waits until it is on top again, holding neither the
// input nor the pictures after it. Screens that open in the same frame, or come out from under a cover
// together, make one picture, named after the one drawn on the highest canvas (a popup over a loading
// screen), the first of them on a tie (a shop and its rows). A popup shown again with a new text while it was
// up (closed and reopened in one frame: a confirm that asks its next question) is a new popup; one whose
// buttons come in after it counts from when they have, and one already up waits for what still comes in
// (the shop's video button, lit once the game server answers), so its buttons are drawn as the terminal
// lists them. The play takes no line of input while a picture waits
// (Idle), so a scripted play is pictured as a reader sees it. A screen that is a single button and nothing
// else (the chapters button, the home screen's play button, a tab) belongs to the screen around it and gets
// no picture of its own. Pictures are drawn only then, never on other frames.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Math.h"

namespace quendal {

class SnapshotWriter {
public:
    static constexpr int Width = 720;
    static constexpr int Height = 1280;
    static constexpr float PopupSettleSeconds = 0.5f;
    // Longer than the story's first screen stays under its transition panel, so a popup that
    // comes meanwhile is pictured over the game.
    static constexpr float CoverLimit = 10;

    // The folder is created when missing; false when it cannot be.
    explicit SnapshotWriter(std::filesystem::path folder);
    bool Ready() const { return _ready; }

    // After each frame: notices new screens and writes those that have settled.
    void AfterFrame();
    // Before a line of input is applied: writes what is waiting.
    void BeforeInput();
    // No picture is waiting but those of popups behind another.
    bool Idle() const {
        return std::all_of(_pending.begin(), _pending.end(), [this](const Pending& p) { return Behind(p); });
    }

    int written() const { return _count; }

private:
    struct Pending {
        std::string label;
        float since = 0;
        bool story = false;
        int order = 0;        // the canvas order of the screen it is named after
        uint64_t id = 0;      // that screen's; 0 for a story screen
        uint64_t screen = 0;  // the outermost screen it is a part of (ScreenView::Outermost)
    };
    // A popup beneath one that came after it: its picture waits until it is on top again,
    // holding neither the input nor the pictures after it.
    bool Behind(const Pending& pending) const { return !pending.story && _covered.count(pending.id) > 0; }
    bool Settled(const Pending& pending, float now) const;
    bool StoryAtRest() const;
    void Write(const std::string& label);
    void WriteAll();
    // Notes each later Show of the screen with this id.
    void Follow(uint64_t id);

    std::filesystem::path _folder;
    bool _ready = false;
    int _count = 0;
    std::map<uint64_t, std::string> _popupsShown;  // popups up in the last frame, as listed then
    // Popups whose Show ran again since the last frame (filled by their show events), and the
    // popups followed so.
    std::shared_ptr<std::set<uint64_t>> _reshown = std::make_shared<std::set<uint64_t>>();
    std::set<uint64_t> _followed;
    std::string _storyTaken;       // the story screen last written
    std::deque<Pending> _pending;  // in the order the screens came
    std::set<uint64_t> _covered;   // the popups covered in the last frame
    std::set<uint64_t> _arriving;  // the screens still coming in in the last frame
    // The main camera as the last frame left it, and whether that frame moved or zoomed it: a
    // story screen is pictured once the camera rests and its dialogue box shows whole.
    engine::Vector3 _cameraAt;
    float _cameraSize = 0;
    bool _cameraMoving = false;
    void FollowCamera();
};

}  // namespace quendal
