/*
 * Drives single services from debug buttons and a tick box and logs what comes back. The shared
 * Update turns the tick into one LaunchTest call, and the concrete classes decide what that call
 * does. Answers that arrive later come through delegates, so a request and its result sit in
 * separate methods. Handlers that use a service test its pointer first. The sprite extraction
 * works without a service: it crops sheets into PNG files and keeps a report of the last run.
 */
#include "debug/SingleTest.h"

#include <filesystem>
#include <fstream>

#include "economy/AdsService.h"
#include "engine/Decimal.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/GDPRService.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Timer.h"
#include "services/tracking/EnergySpentType.h"
#include "services/tracking/Tracker.h"
#include "services/tracking/TrackerType.h"
#include "services/tracking/TrackingService.h"

void SingleTest::Update() {
    KorvMono::Update();
    if (!_launchTest) return;
    // Cleared before the call, so one tick gives one run, and a LaunchTest that sets the flag
    // again gets its next run on a later update.
    _launchTest = false;
    LaunchTest();
}

void SingleTest::Log(const std::string& message, const std::string& value) const {
    // Tested before formatting, so with verbose logs off no message is put together here.
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message, value));
}

void SingleTest::Log(const std::string& message) const {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message));
}

// ---- advertisements ----

void AdsServiceSingleTest::UIClick_InitAdsService() {
    AdsService* ads = AdsService::Instance.get();
    if (!ads) return;
    // Subscribed before Init, so an initialization that completes inside that call is reported
    // too.
    ads->OnInitializedEvent() +=
        engine::Delegate<void(IInitializable*)>::Bind(this, &AdsServiceSingleTest::OnAdsServiceInitialized);
    ads->Init();
}

void AdsServiceSingleTest::OnAdsServiceInitialized(IInitializable*) {
    Log("Ads service initialized");
}

void AdsServiceSingleTest::UIClick_DisplayInterstitial() {
    Log("Launching timer", "3 secs");
    // The member keeps the timer alive after this method returns; another press replaces it with a
    // new one of three seconds.
    _timer = std::make_shared<Timer>(3.0f, false);
    _timer->OnTimerFinishedEvent +=
        engine::Delegate<void()>::Bind(this, &AdsServiceSingleTest::OnTimerFinished);
    _timer->StartTimer();
}

void AdsServiceSingleTest::OnTimerFinished() {
    Log("Timer finished", "Display interstitial");
    // The service is looked up when the timer ends, not when the button is pressed, so one that
    // appeared during the wait is used.
    if (AdsService* ads = AdsService::GetInstance()) ads->DisplayInterstitial();
}

void AdsServiceSingleTest::UIClick_IsVideoAvailable() {
    // The answer goes nowhere but the verbose log, so without that log the service is not even
    // asked.
    if (!ConsoleLog::EnableVerboseLogs()) return;
    AdsService* ads = AdsService::GetInstance();
    // A missing service prints False, just like a service that has no video ready.
    Log("Is video available", ads && ads->IsRewardingVideoAvailable() ? "True" : "False");
}

void AdsServiceSingleTest::UIClick_PlayRewardingVideo() {
    AdsService* ads = AdsService::GetInstance();
    // A missing service and a missing video share the else branch and give the same message.
    if (ads && ads->IsRewardingVideoAvailable())
        ads->PlayRewardingVideo(
            engine::Delegate<void(bool)>::Bind(this, &AdsServiceSingleTest::OnVideoResult));
    else
        Log("Video is not available at the moment", "try later");
}

void AdsServiceSingleTest::OnVideoResult(bool result) {
    Log("Video watched. Result", result ? "True" : "False");
}

// ---- consent ----

void GDPRServiceSingleTest::UIClick_GDPRManager_ShowPopupSettings() {
    Log("GDPR Requesting settings", "launching UI");
    if (GDPRService* gdpr = GDPRService::Instance())
        gdpr->RequestPopupSettings(
            GDPRService::ValidateCallback::Bind(this, &GDPRServiceSingleTest::OnSettingsValidated));
}

void GDPRServiceSingleTest::OnSettingsValidated() {
    GDPRService* gdpr = GDPRService::Instance();
    Log("GDPR settings validated");
    // Read when the callback arrives, so the log shows the values held after validation; a missing
    // service prints False, like a refused consent.
    Log("GDPR tracking", gdpr && gdpr->TrackingConsent ? "True" : "False");
    Log("GDPR marketing", gdpr && gdpr->MarketingConsent ? "True" : "False");
}

void GDPRServiceSingleTest::UIClick_GDPRManager_Validate() {
    if (GDPRService* gdpr = GDPRService::Instance()) gdpr->ValidateSettings();
}

// ---- analytics ----

void TrackingServiceSingleTest::UIClick_InitTrackingService() {
    TrackingService* tracking = TrackingService::Instance();
    if (!tracking) return;
    tracking->Init();
    // The lambda captures a weak handle instead of the bare pointer: if the event comes after this
    // component is destroyed, self is empty and nothing is logged.
    engine::Ref<TrackingServiceSingleTest> self(this);
    tracking->OnInitializedEvent() += engine::Delegate<void(IInitializable*)>([self](IInitializable*) {
        if (self) self->Log("OnTrackingServiceInitializedEvent");
    });
}

void TrackingServiceSingleTest::UIClick_LogToFBTracker() {
    TrackingService* tracking = TrackingService::Instance();
    // A missing service and an unknown tracker both end as null, so one error line covers the two
    // cases. It bypasses Log and therefore appears with verbose logs off as well.
    Tracker* tracker = tracking ? tracking->GetTracker(TrackerType::FACEBOOK) : nullptr;
    if (tracker)
        tracker->Login();
    else
        engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                      "Error while trying to get a Tracker", "FACEBOOK"));
}

void TrackingServiceSingleTest::UIClick_TrackPurchaseDone() {
    // No product id: it goes out as empty text.
    if (TrackingService* t = TrackingService::Instance())
        t->TrackPurchase("", engine::Decimal(3493, 3), "EUR", "testTransactionID", "testDescription");
}
void TrackingServiceSingleTest::UIClick_TrackRated() {
    if (TrackingService* t = TrackingService::Instance()) t->TrackRated(5);
}
void TrackingServiceSingleTest::UIClick_TrackTutorialCompleted() {
    if (TrackingService* t = TrackingService::Instance()) t->TrackTutorialCompleted();
}
void TrackingServiceSingleTest::UIClick_TrackProgressLevel() {
    if (TrackingService* t = TrackingService::Instance()) t->TrackProgress(2);
}
void TrackingServiceSingleTest::UIClick_TrackRewardingVideoWatched() {
    if (TrackingService* t = TrackingService::Instance()) t->TrackRewardingVideoWatched();
}
// Passes TrackProgress five numbers and an energy kind, where UIClick_TrackProgressLevel passes a
// single number.
void TrackingServiceSingleTest::UIClick_TrackProgressEvent() {
    if (TrackingService* t = TrackingService::Instance())
        t->TrackProgress(0, 1, 1, 1, 1, EnergySpentType::DAILY);
}

// ---- stored preferences, app records ----

void PlayerPrefsTest::LaunchTest() {
    // Written in list order, so of two items with the same key the later one is written last.
    for (const PlayerPrefsItem& item : _listItems) MyPlayerPrefs::SetInt(item.key, item.value);
}

std::map<std::string, std::string> AppInfos::Infos() const {
    // The keys are spelled by hand and "hosttest" has no capital, unlike its member; lookups must
    // use that exact spelling.
    return {{"appName", appName}, {"appDisplayName", appDisplayName}, {"host", host}, {"hosttest", hostTest}};
}

// The tick box ends up here, because Update has no name to pass; the lookup itself has to be
// called with one.
void AllInOneTest::LaunchTest() {
    engine::Debug::LogWarning(
        ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "LaunchTest needs an app name"));
}

const AppInfos* AllInOneTest::LaunchTest(const std::string& appName) {
    // The comparison is exact and case-sensitive. The returned pointer refers into _appInfos, so
    // it must not be kept across a change to that vector.
    for (const AppInfos& infos : _appInfos)
        if (infos.appName == appName) return &infos;
    return nullptr;
}

// ---- sprite sheets ----

void ExtractSpriteSheetTest::LaunchTest() {
    _report.clear();
    for (const std::string& name : _spritesheetNames) {
        // A sheet that fails still gets its line, with 0 sprites, so the report has as many lines
        // as the list has names.
        const size_t written = Extract(name);
        _report.push_back("extracted " + std::to_string(written) + " sprites to " + Folder(name).string());
    }
}

std::filesystem::path ExtractSpriteSheetTest::Folder(const std::string& spritesheetName) {
    namespace fs = std::filesystem;
    // The folder beside the data folder, named in full so the report says where it is; a
    // trailing separator on the data path must not make its parent the data folder itself.
    std::error_code ec;
    fs::path data = fs::absolute(engine::Device::DataPath(), ec).lexically_normal();
    // If the path cannot be made absolute, the raw data path is used, and the result may then be
    // relative.
    if (ec) data = engine::Device::DataPath();
    // For "/game/Data/" the file name part is empty, so this step gives "/game/Data"; its parent
    // is "/game", and sheet "ui/hero" lands in "/game/Extracted_Sprites/hero".
    if (!data.has_filename()) data = data.parent_path();
    return data.parent_path() / "Extracted_Sprites" / PlainFileName(spritesheetName);
}

std::string ExtractSpriteSheetTest::PlainFileName(const std::string& name) {
    std::string last = name;
    // Both separators count on every platform: "ui/icons/star" and "ui\icons\star" give "star",
    // while "ui/" gives an empty text that Extract refuses to write.
    const size_t slash = last.find_last_of("/\\");
    if (slash != std::string::npos) last = last.substr(slash + 1);
    if (last == "." || last == "..") return {};
    return last;
}

size_t ExtractSpriteSheetTest::Extract(const std::string& spritesheetName) {
    namespace fs = std::filesystem;
    if (spritesheetName.empty()) {
        engine::Debug::Log("Spritesheet name error : " + spritesheetName);
        return 0;
    }
    auto sprites = engine::Resources::LoadAllSprites(spritesheetName);
    if (!sprites) {
        engine::Debug::Log("Spritesheet not found : " + spritesheetName);
        return 0;
    }
    const std::string sheetFolder = PlainFileName(spritesheetName);
    const fs::path folder = Folder(spritesheetName);
    size_t written = 0;
    for (const auto& sprite : *sprites) {
        auto crop = ExtensionMethods::CropTexture(
            sprite->texture, static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y),
            static_cast<int>(sprite->rect.width), static_cast<int>(sprite->rect.height));
        const std::string fileName = PlainFileName(sprite->name);
        // An empty sheet name would put the files straight into Extracted_Sprites, and an empty
        // sprite name would make a file called ".png"; both are skipped, as is a failed crop.
        if (!crop || fileName.empty() || sheetFolder.empty()) continue;
        std::error_code ec;
        // Made only when a sprite is ready to be written, so a sheet with none leaves no folder.
        // An error here is not tested, since opening the file below then fails.
        fs::create_directories(folder, ec);
        const fs::path file = folder / (fileName + ".png");
        std::vector<uint8_t> bytes = crop->EncodeToPNG();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that did not open, because writing to such a stream leaves it
        // failed; the remaining sprites are still tried.
        if (!out) {
            engine::Debug::LogError("cannot write " + file.string());
            continue;
        }
        engine::Debug::Log("file saved at : " + file.string());
        ++written;
    }
    // This counts the sprites in the sheet, not the files: with 10 sprites and 2 skipped it logs
    // 10 and the method returns 8.
    engine::Debug::Log("finished : " + std::to_string(sprites->size()));
    return written;
}
