#pragma once
// Facts about the device the game runs on, plus a record of what the game asked of it.
// Every fact has a headless default and can be set by the app or a test; actions (open a
// URL, vibrate, copy to the clipboard) are only recorded, so tests can assert them.
// The unique identifier is generated once per data folder (32 hex digits, kept in the
// folder's "device-id" file) and stays the same across runs.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Rect.h"

namespace engine {

class Device {
public:
    static constexpr const char* IdFileName = "device-id";

    static std::string SystemLanguage();  // the language's English name, "English" by default
    static void SetSystemLanguage(std::string language);
    static std::string DeviceModel();  // "Linux PC" by default
    static void SetDeviceModel(std::string model);
    static std::string OperatingSystem();  // from uname: "Linux 6.1.0 x86_64"
    static void SetOperatingSystem(std::string name);
    static std::string DeviceName();  // the host name, "localhost" when unknown
    static void SetDeviceName(std::string name);
    static std::string OperatingSystemFamily();  // "Linux" by default
    static void SetOperatingSystemFamily(std::string family);
    static std::string DeviceType();  // "Desktop" by default ("Handheld" on a phone)
    static void SetDeviceType(std::string type);
    // The current offset from UTC as "+01:00" / "-05:30", from the system's zone unless set.
    static std::string TimeZoneOffset();
    static void SetTimeZoneOffset(std::string offset);

    // Without a data folder the identifier lasts for this run only.
    static std::string DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    static void SetDataFolder(const std::filesystem::path& folder);

    static int Width();   // 1080 by default
    static int Height();  // 1920 by default
    static void SetScreenSize(int width, int height);
    // The whole screen unless set, following screen size changes.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static float Dpi();  // 420 by default
    static void SetDpi(float dpi);

    static void OpenURL(std::string_view url);
    static std::vector<std::string> OpenedUrls();
    static void Vibrate();
    static int VibrationCount();
    static void SetClipboard(std::string text);
    static std::string Clipboard();

    // The graphics device as the game's settings page reports it. Headless runs draw in
    // software, so the defaults describe that renderer; an app or test may set others.
    struct Graphics {
        std::string deviceType = "Software";
        std::string deviceVersion = "cairo software renderer";
        int memorySizeMB = 0;
        int shaderLevel = 0;
        bool supports32bitsIndexBuffer = true;
        bool supportsComputeShaders = false;
    };
    static Graphics GraphicsFacts();
    static void SetGraphicsFacts(Graphics facts);
    // The application's data path: the data folder, or the working folder without one.
    static std::filesystem::path DataPath();
    // Bytes the allocator has handed out and not taken back (the process's heap in use).
    static size_t AllocatedBytes();

    // Every fact back to its default, records emptied, no data folder.
    static void ResetForTests();
};

}  // namespace engine
