#pragma once
// Share buttons: hides the interface objects that must not show, writes the screen (or one
// picture of the interface) as a PNG in the data folder, opens the share sheet with a text that
// invites friends, then shows the objects again. One share at a time: a request within the
// guard time of the last one is dropped.
//
// Hiding leaves the first two ToHide entries as they are and switches the others off; showing
// gives every entry back the state it had before the capture, so an entry that was off stays
// off. A capture that cannot be written opens no share sheet and shows the entries at once; the
// guard still clears after its time.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"

class Screenshot : public KorvMono {
public:
    static constexpr const char* ObjectName = "Screenshot";
    static engine::Ref<Screenshot> Instance;

    bool screenInProgress = false;
    float secondsBetweenScreen = 2;
    std::vector<engine::Ref<engine::GameObject>> ToHide;

    // The instance, or a new one with the default settings when none exists.
    static Screenshot* GetInstance();

    // Bound in the scene.
    void Execute(std::string texte);
    void ExecuteNoViralPic(std::string texte);
    void ShareImage(engine::Image* imgToShare);

    // The one entry of every share; an empty text becomes the default one.
    void DoSharing(std::string textToShare, engine::Image* imgToShare);

    // "TEXTE_PARTAGE" with "$userid" and "$urlgame" filled in.
    static std::string DefaultSharedText();
    // The share-link root, "?ap=", the lower-case application name and "_sharing".
    static std::string SharedUrl();
    // Product name, "-", local "yyyy_MM_dd_H_mm", ".png"; spaces become "_".
    static std::string SSFilename();
    // Where SSFilename reads the time: the system clock, unless a test sets its own.
    static std::function<std::chrono::system_clock::time_point()> Now;
    static void ResetForTests();

    void HideGO();
    void ShowAfterHideGO();
    // The sprite's rectangle of its texture, exactly, as a PNG; false when it cannot be written.
    static bool SaveImageToDisk(const engine::Image* imgToSave, const std::string& path);

    void Start() override;

private:
    engine::Routine screenAndShare(std::string texte, engine::Ref<engine::Image> imgToShare);
    engine::Routine ShareImage(std::string imageFileName, engine::Ref<engine::Image> imgToShare,
                               std::string subject, std::string message);
    engine::Routine CaptureScreenshot(std::string path, std::shared_ptr<bool> written);

    // Each entry's own active flag before the capture; empty when nothing is hidden.
    std::vector<bool> _activeBeforeHide;
};
