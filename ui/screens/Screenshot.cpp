/*
 * Runs a share as two coroutines. DoSharing starts screenAndShare, which settles the text, starts
 * the private ShareImage routine and then holds the guard flag for secondsBetweenScreen.
 * ShareImage hides the ToHide entries, writes the PNG from the screen or from a sprite, and opens
 * the share sheet. The two are linked by the snapshot in _activeBeforeHide: whichever reaches
 * ShowAfterHideGO first restores the entries and empties it.
 */
#include "ui/screens/Screenshot.h"

#include <cmath>
#include <ctime>

#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"
#include "platform/share/ShareSheet.h"
#include "player/UniqueId.h"

engine::Ref<Screenshot> Screenshot::Instance;
std::function<std::chrono::system_clock::time_point()> Screenshot::Now;

namespace {
constexpr float kWaitBeforeShareSeconds = 0.5f;
}  // namespace

Screenshot* Screenshot::GetInstance() {
    if (Instance) return Instance.get();
    // Kept at once: its Start comes only with the next frame, and every call until then would
    // make another one.
    Instance = engine::GameObject::Create(ObjectName)->AddComponent<Screenshot>();
    return Instance.get();
}

void Screenshot::Start() {
    KorvMono::Start();
    // An instance placed in the scene becomes the one GetInstance returns from here on.
    Instance = this;
}

void Screenshot::Execute(std::string texte) {
    DoSharing(std::move(texte), nullptr);
}

void Screenshot::ExecuteNoViralPic(std::string texte) {
    DoSharing(std::move(texte), nullptr);
}

void Screenshot::ShareImage(engine::Image* imgToShare) {
    DoSharing("", imgToShare);
}

void Screenshot::DoSharing(std::string textToShare, engine::Image* imgToShare) {
    engine::Debug::Log("execute screen");
    if (screenInProgress) return;
    StartCoroutine(screenAndShare(std::move(textToShare), engine::Ref<engine::Image>(imgToShare)));
    // Setting the flag after the start is early enough: the coroutine clears it only after two
    // waits, so it cannot do so before this line.
    screenInProgress = true;
}

std::string Screenshot::SharedUrl() {
    auto settings = ConfigSettings::Settings();
    // Without settings the root is empty and only the query is left, such as "?ap=mygame_sharing"
    // for an application named mygame.
    std::string root = settings ? settings->shareLinkRoot : std::string();
    return root + "?ap=" + Config::LowerCaseAppName() + "_sharing";
}

std::string Screenshot::DefaultSharedText() {
    std::string text = i18n::Translate("TEXTE_PARTAGE");
    ExtensionMethods::Replace(text, "$userid", UniqueId::GetUniqueIdShort());
    ExtensionMethods::Replace(text, "$urlgame", SharedUrl());
    return text;
}

std::string Screenshot::SSFilename() {
    const std::time_t now =
        std::chrono::system_clock::to_time_t(Now ? Now() : std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d_", &local);
    // The hour is written from tm_hour to keep it free of a leading zero, while "%M" below pads
    // the minutes: five past nine ends in "9_05.png". The name goes no finer than the minute, so
    // two shares within one minute get the same file name.
    std::string name = engine::Application::productName + "-" + stamp + std::to_string(local.tm_hour) + "_";
    char minutes[4];
    std::strftime(minutes, sizeof minutes, "%M", &local);
    name += std::string(minutes) + ".png";
    ExtensionMethods::Replace(name, " ", "_");
    return name;
}

// Drops only the clock a test has set; Instance and the state of a running share stay as they are.
void Screenshot::ResetForTests() {
    Now = nullptr;
}

void Screenshot::HideGO() {
    _activeBeforeHide.clear();
    // Every entry is recorded, even the two that are not hidden and the null ones (as false), so
    // that index i here matches index i of ToHide.
    for (const auto& entry : ToHide) _activeBeforeHide.push_back(entry && entry->activeSelf());
    // With five entries, those at index 2, 3 and 4 are switched off.
    for (size_t i = 2; i < ToHide.size(); ++i)
        if (ToHide[i]) ToHide[i]->SetActive(false);
}

void Screenshot::ShowAfterHideGO() {
    // Shown twice per share (after the sheet and after the guard): only the first restores.
    if (_activeBeforeHide.empty()) return;
    // The second bound covers a ToHide list that has grown since the snapshot: entries without a
    // recorded state are left alone.
    for (size_t i = 0; i < ToHide.size() && i < _activeBeforeHide.size(); ++i)
        if (ToHide[i]) ToHide[i]->SetActive(_activeBeforeHide[i]);
    _activeBeforeHide.clear();
}

engine::Routine Screenshot::screenAndShare(std::string texte, engine::Ref<engine::Image> imgToShare) {
    if (texte.empty()) texte = DefaultSharedText();
    co_await engine::WaitForEndOfFrame{};
    StartCoroutine(ShareImage(SSFilename(), imgToShare, texte, texte));
    // ShareImage runs on its own during this wait. With the default of 2 seconds, its half-second
    // pause before the sheet normally falls inside it.
    co_await engine::WaitForSeconds{secondsBetweenScreen};
    // The entries come back before the flag clears, so that the next share's HideGO records their
    // real state and not the hidden one.
    ShowAfterHideGO();
    screenInProgress = false;
}

engine::Routine Screenshot::ShareImage(std::string imageFileName, engine::Ref<engine::Image> imgToShare,
                                       std::string subject, std::string message) {
    HideGO();
    // Switching objects off shows only once a frame has been drawn without them, so the capture
    // has to wait.
    co_await engine::WaitForEndOfFrame{};
    std::string path = (engine::DataFolder::Get() / imageFileName).string();
    bool written = false;
    if (!imgToShare) {
        // A routine gives no value back to the one awaiting it, so the outcome travels through
        // this flag, which both of them own.
        auto result = std::make_shared<bool>(false);
        co_await CaptureScreenshot(path, result);
        written = *result;
    } else {
        written = SaveImageToDisk(imgToShare.get(), path);
    }
    if (!written) {
        // Nothing is shared without a file. The entries come back here at once, and
        // screenAndShare's later restore then finds an empty snapshot and does nothing.
        engine::Debug::LogError("Screenshot: could not write " + path);
        ShowAfterHideGO();
        co_return;
    }
    co_await engine::WaitForSeconds{kWaitBeforeShareSeconds};
    platform::ShareSheet::Open(std::move(subject), std::move(message), {path});
    ShowAfterHideGO();
}

engine::Routine Screenshot::CaptureScreenshot(std::string path, std::shared_ptr<bool> written) {
    co_await engine::WaitForEndOfFrame{};
    // If no picture comes back, the && below stops before WritePng and the flag becomes false.
    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    *written = picture && engine::ScreenCapture::WritePng(*picture, path);
}

bool Screenshot::SaveImageToDisk(const engine::Image* imgToSave, const std::string& path) {
    const engine::Sprite* sprite = imgToSave ? imgToSave->sprite.get() : nullptr;
    if (!sprite || !sprite->texture) return false;
    const engine::Texture2D& source = *sprite->texture;
    // The corner is rounded down and the size up to whole pixels: x 10.4 with width 20.2 becomes x
    // 10 with width 21.
    int x = static_cast<int>(std::floor(sprite->rect.x));
    int y = static_cast<int>(std::floor(sprite->rect.y));
    int width = static_cast<int>(std::ceil(sprite->rect.width));
    int height = static_cast<int>(std::ceil(sprite->rect.height));
    // A rectangle that leaves the texture is refused, not clipped, which keeps the row copy below
    // inside the pixel array. With a texture 256 wide, x 240 and width 20 reach 260, so the result
    // is false.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > source.width() ||
        y + height > source.height())
        return false;
    // Rows from the bottom, as the texture keeps them: the bytes come over unchanged.
    const auto& pixels = source.GetPixels32();
    std::vector<engine::Color32> rect;
    rect.reserve(static_cast<size_t>(width) * height);
    for (int row = y; row < y + height; ++row) {
        // Pixels lie row after row, so a row's part starts at row * source width + x: in a texture
        // 256 wide, row 3 and x 10 start at 778.
        auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row) * source.width() + x;
        rect.insert(rect.end(), begin, begin + width);
    }
    engine::Texture2D cut(width, height, std::move(rect));
    return engine::ScreenCapture::WritePng(cut, path);
}

namespace {
// A static object, so the reset is registered without any call into the class.
const engine::RunReset runReset("Screenshot", engine::ResetStage::Game, &Screenshot::ResetForTests);
}  // namespace
