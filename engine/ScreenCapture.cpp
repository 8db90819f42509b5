/*
 * Draws the screen through the compositor, either at once as a texture or later as PNG files for
 * the queued paths.
 */
#include "engine/ScreenCapture.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/render/Compositor.h"

namespace engine {

std::vector<std::filesystem::path> ScreenCapture::_pending;

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    return render::Compositor::Render();
}

void ScreenCapture::CaptureScreenshot(std::filesystem::path path) {
    _pending.push_back(std::move(path));
}

bool ScreenCapture::WritePng(const Texture2D& texture, const std::filesystem::path& path) {
    std::vector<uint8_t> png = texture.EncodeToPNG();
    if (png.empty()) {
        Debug::LogError("ScreenCapture: could not encode " + path.string());
        return false;
    }
    return AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void ScreenCapture::WritePending() {
    // The queue is emptied before drawing and writing, so a path whose write fails is not tried
    // again.
    std::vector<std::filesystem::path> paths;
    paths.swap(_pending);
    // One picture serves all the queued paths.
    auto picture = CaptureScreenshotAsTexture();
    for (const auto& path : paths) WritePng(*picture, path);
}

}  // namespace engine
