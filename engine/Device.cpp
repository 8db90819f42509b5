/*
 * Keeps one process-wide set of device facts behind a single mutex. Simple getters and setters
 * copy one field through Read and Write; functions that touch several fields take the lock
 * themselves. The unique identifier is filled in on first request from the data folder, and
 * changing the folder forgets it. A reset replaces the whole set with fresh defaults.
 */
#include "engine/Device.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/RunReset.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string UnameText() {
    utsname info{};
    if (::uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release + " " + info.machine;
}

std::string HostName() {
    // Zeroed, and one byte is withheld from gethostname, so a truncated name still ends in a
    // terminator.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// Everything ResetForTests restores, with its defaults.
struct Facts {
    std::string language = "English";
    std::string model = "Linux PC";
    // This and the host name are queried whenever a Facts is built, so a reset asks the system
    // again.
    std::string operatingSystem = UnameText();
    std::string deviceName = HostName();
    std::string osFamily = "Linux";
    std::string deviceType = "Desktop";
    std::string timeZoneOffset;  // empty: the system's
    std::string id;              // empty until first asked for
    fs::path folder;
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
    float dpi = 420;
    std::vector<std::string> openedUrls;
    int vibrations = 0;
    std::string clipboard;
    Device::Graphics graphics;
};

// Not recursive: code that already holds it must use F() directly, because Read and Write would
// lock it a second time.
std::mutex factsMutex;

// Built on first use, so static initializers elsewhere can already ask for facts. Callers hold
// factsMutex while they use the reference.
Facts& F() {
    static Facts facts;
    return facts;
}

// Accepts just the form NewId produces: exactly 32 digits, lowercase. An uppercase digit makes the
// text invalid.
bool IsId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string NewId() {
    std::random_device random;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // Zero padding keeps each 32-bit draw at 8 digits, so 255 becomes "000000ff" and four
        // draws give 32. The ninth byte holds the terminator.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    return id;
}

// Returns the folder's stored identifier if it is valid, else makes one and writes it for later
// runs. A file that exists but can't be used is moved aside first. The caller holds factsMutex, so
// nothing in here may call a Device getter or setter.
std::string LoadOrCreateId(const fs::path& folder) {
    if (folder.empty()) return NewId();
    fs::path file = folder / Device::IdFileName;
    std::string text;
    const auto read = AtomicFile::Read(file, text);
    if (read == AtomicFile::ReadResult::Ok) {
        // The write below ends the file with a newline, which IsId would reject.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (IsId(text)) return text;
    }
    // The old file is kept: the identifier the servers knew may still be read out of it.
    if (read != AtomicFile::ReadResult::Missing &&
        !AtomicFile::KeepAside(file, "Device", read == AtomicFile::ReadResult::Ok ? "corrupt" : "unreadable",
                               "making a new identifier")) {
        Debug::LogError("Device: " + file.string() +
                        " holds no identifier and could not be moved aside; a new one for this run only");
        // Returning before the write leaves the old file in place instead of overwriting it.
        return NewId();
    }
    std::string id = NewId();
    AtomicFile::Write(file, id + "\n");  // logged on failure; the id then lasts this run
    return id;
}

// Reads or writes one fact under the lock.
template <typename T>
T Read(T Facts::*field) {
    // The result is copied while the lock is held, so the caller owns its value and later writes
    // don't affect it.
    std::lock_guard lock(factsMutex);
    return F().*field;
}

template <typename T>
void Write(T Facts::*field, T value) {
    std::lock_guard lock(factsMutex);
    F().*field = std::move(value);
}

}  // namespace

Device::Graphics Device::GraphicsFacts() {
    return Read(&Facts::graphics);
}
void Device::SetGraphicsFacts(Graphics facts) {
    Write(&Facts::graphics, std::move(facts));
}
fs::path Device::DataPath() {
    fs::path folder = Read(&Facts::folder);
    if (!folder.empty()) return folder;
    std::error_code ec;
    // The error_code overload reports failure without throwing, for example when the working
    // folder has been deleted; "." is returned then.
    fs::path current = fs::current_path(ec);
    return ec ? fs::path(".") : current;
}
size_t Device::AllocatedBytes() {
    // Chunks in the arenas plus the large blocks the allocator maps on their own.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string Device::SystemLanguage() {
    return Read(&Facts::language);
}
void Device::SetSystemLanguage(std::string language) {
    Write(&Facts::language, std::move(language));
}
std::string Device::DeviceModel() {
    return Read(&Facts::model);
}
void Device::SetDeviceModel(std::string model) {
    Write(&Facts::model, std::move(model));
}
std::string Device::OperatingSystem() {
    return Read(&Facts::operatingSystem);
}
void Device::SetOperatingSystem(std::string name) {
    Write(&Facts::operatingSystem, std::move(name));
}

std::string Device::DeviceName() {
    return Read(&Facts::deviceName);
}
void Device::SetDeviceName(std::string name) {
    Write(&Facts::deviceName, std::move(name));
}
std::string Device::OperatingSystemFamily() {
    return Read(&Facts::osFamily);
}
void Device::SetOperatingSystemFamily(std::string family) {
    Write(&Facts::osFamily, std::move(family));
}
std::string Device::DeviceType() {
    return Read(&Facts::deviceType);
}
void Device::SetDeviceType(std::string type) {
    Write(&Facts::deviceType, std::move(type));
}
std::string Device::TimeZoneOffset() {
    std::string set = Read(&Facts::timeZoneOffset);
    if (!set.empty()) return set;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return "+00:00";
    // The sign is taken off before splitting, so it is printed once: -19800 seconds gives 330
    // minutes and then "-05:30". The remainder keeps the hours below 24, so both parts stay at two
    // digits.
    const long minutes = std::labs(local.tm_gmtoff / 60) % (24L * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", local.tm_gmtoff < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}
void Device::SetTimeZoneOffset(std::string offset) {
    Write(&Facts::timeZoneOffset, std::move(offset));
}

std::string Device::DeviceUniqueIdentifier() {
    // Held through the file work as well, so two threads asking first can't each create an
    // identifier.
    std::lock_guard lock(factsMutex);
    Facts& f = F();
    if (f.id.empty()) f.id = LoadOrCreateId(f.folder);
    return f.id;
}
void Device::SetDeviceUniqueIdentifier(std::string id) {
    // Changes the value in memory only; the folder's file is not written.
    Write(&Facts::id, std::move(id));
}
void Device::SetDataFolder(const fs::path& folder) {
    std::lock_guard lock(factsMutex);
    F().folder = folder;
    // The next request then reads or creates the identifier of the new folder. This also drops one
    // given to SetDeviceUniqueIdentifier, so set the folder first.
    F().id.clear();
}

int Device::Width() {
    return Read(&Facts::width);
}
int Device::Height() {
    return Read(&Facts::height);
}
void Device::SetScreenSize(int width, int height) {
    // One lock covers both fields, so SafeArea can't combine a new width with an old height.
    std::lock_guard lock(factsMutex);
    F().width = width;
    F().height = height;
}
Rect Device::SafeArea() {
    std::lock_guard lock(factsMutex);
    const Facts& f = F();
    return f.safeArea.value_or(Rect{0, 0, static_cast<float>(f.width), static_cast<float>(f.height)});
}
void Device::SetSafeArea(Rect area) {
    // Write deduces T from both arguments, so the area must already be an optional; a bare Rect
    // would not compile.
    Write(&Facts::safeArea, std::optional<Rect>(area));
}
float Device::Dpi() {
    return Read(&Facts::dpi);
}
void Device::SetDpi(float dpi) {
    Write(&Facts::dpi, dpi);
}

void Device::OpenURL(std::string_view url) {
    {
        // The inner scope releases the lock before logging, so the log call runs without it.
        std::lock_guard lock(factsMutex);
        F().openedUrls.emplace_back(url);
    }
    Debug::Log("Device: open URL " + std::string(url));
}
std::vector<std::string> Device::OpenedUrls() {
    return Read(&Facts::openedUrls);
}
void Device::Vibrate() {
    std::lock_guard lock(factsMutex);
    ++F().vibrations;
}
int Device::VibrationCount() {
    return Read(&Facts::vibrations);
}
void Device::SetClipboard(std::string text) {
    Write(&Facts::clipboard, std::move(text));
}
std::string Device::Clipboard() {
    return Read(&Facts::clipboard);
}

void Device::ResetForTests() {
    std::lock_guard lock(factsMutex);
    // Assigning a new Facts resets every field, including ones added later, as long as they have a
    // default initializer.
    F() = Facts{};
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Device", engine::ResetStage::Engine, &engine::Device::ResetForTests);
}  // namespace
