#pragma once
// Pictures of the screen. CaptureScreenshotAsTexture draws the screen as it stands now (call it
// after waiting for the end of the frame to get the finished frame). CaptureScreenshot asks
// for the frame to be written as a PNG file once the frame has finished: after its end-of-frame
// routines, before destroyed objects are freed. The engine's frame tests one flag for it, so a
// frame with nothing asked draws nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

namespace engine {

class ScreenCapture {
public:
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    static void CaptureScreenshot(std::filesystem::path path);
    // Writes PNG bytes, replacing the file through a temporary one; false (and an error line)
    // on failure.
    static bool WritePng(const Texture2D& texture, const std::filesystem::path& path);

    // The engine's end-of-frame step.
    static bool HasPending() { return !_pending.empty(); }
    static void WritePending();
    // A new run starts with no picture asked for.
    static void DropPending() { _pending.clear(); }

private:
    static std::vector<std::filesystem::path> _pending;
};

}  // namespace engine
