/*
 * Routes a tap on the contact button to a mail composer, the ticket view or a web address, then
 * sends tracking data. OnClick reads the mode from the settings; MailtoAddress and FillTemplate
 * gather diagnostics from the settings, device, tracker, save and story progress, and OpenAddress
 * launches the result. On the web route the address is built only when the location check calls
 * back.
 */
#include "ui/screens/ContactUs.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/WWWForm.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "player/FBLinker.h"
#include "player/SavesManager.h"
#include "services/support/HDKTService.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"

namespace {
void OpenAddress(const std::string& url) {
    // The address carries the player's ids: verbose logs only.
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log(ConsoleLog::LogFormat("ContactUs", "url", url));
    engine::Device::OpenURL(url);
}

// Gives the chapter, scene and phrase ids joined by slashes, such as 3/12/45.
std::string Position() {
    ProgressionValues p = Progression::Instance()->ProgressionValues();
    return std::to_string(p.chapterAbsoluteId) + "/" + std::to_string(p.sceneId) + "/" +
           std::to_string(p.phraseId);
}
}  // namespace

// Every value is escaped, the ids too: an id or country code that holds "&", "?" or "#" would
// otherwise end its field and add fields of its own to the address the system opens.
std::string ContactUs::Escape(const std::string& text) {
    return engine::WWWForm::Escape(text);  // spaces already come out as %20
}

// Passes on the tracker's id, or no value without a tracker; MailtoAddress then leaves its line
// out.
std::optional<std::string> ContactUs::GetQRXProfileId() {
    Tracker* tracker = TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX);
    if (!tracker) return std::nullopt;
    return tracker->ProfileID();
}

void ContactUs::OnClick() {
    auto settings = ConfigSettings::Settings();
    // Unset until the server configuration answers: the ticket view, its default.
    const std::string mode = settings && !settings->hdkt.empty() ? settings->hdkt : std::string("hdkt");
    if (mode == "mail") {
        OpenLegacyMailComposer();
    } else if (mode == "hdkt") {
        if (!HDKTService::Instance()->OpenHDKT()) OpenLegacyMailComposer();
    } else {
        OpenCustomURL(mode);
    }
    // Sent for each mode, without waiting for the web route's callback.
    SendCustomerServiceTrackingData();
}

std::string ContactUs::MailtoAddress() {
    auto settings = ConfigSettings::Settings();
    const std::string email = settings ? settings->supportEmail : std::string();
    // The fixed parts are written already escaped: %0a is a line break and %20 a space. The body
    // opens with three line breaks, which leave the player room to write above the dashes.
    std::string url = "mailto:" + email + "?subject=" + Escape(i18n::Translate("SUPPORT_TITLE")) +
                      "&body=%0a%0a%0a-----%0a";
    url += "Id%20:%20" + Escape(SavesManager::Instance()->GetSaveId()) + "%0a";
    if (auto qrx = GetQRXProfileId()) url += "QRX%20Profile%20Id%20:%20" + Escape(*qrx) + "%0a";
    FBLinker* fb = FBLinker::Instance();
    // The account line appears only during a session, while the template asks for the id whenever
    // the linker exists.
    if (fb && fb->IsLogged()) url += "FB%20:%20" + Escape(fb->GetUserId()) + "%0a";
    url += "Bundle%20:%20" + Escape(settings ? settings->bundleID : "") + "%20/%20" +
           Escape(settings ? settings->bundleVersion : "") + "%0a";
    url += "OS%20:%20" + Escape(engine::Device::OperatingSystem()) + "%0a";
    url += "Device%20:%20" + Escape(engine::Device::DeviceModel()) + "%0a";
    if (HistoireEngine::GetInstance()) url += "H%20:%20" + Position() + "%0a";
    url += "Lang%20:%20" + Escape(i18n::GetInstance()->language()) + "%0a";
    return url;
}

void ContactUs::OpenLegacyMailComposer() {
    OpenAddress(MailtoAddress());
}

std::string ContactUs::FillTemplate(std::string url) {
    auto settings = ConfigSettings::Settings();
    std::string country = LocationCheck::_locationCountryCode;
    // An unknown location is sent as an empty field rather than as the marker value.
    if (country == LocationCheck::UNKNOWN_LOCATION) country.clear();
    ExtensionMethods::Replace(url, "${country}", Escape(country));
    ExtensionMethods::Replace(url, "${lang}", Escape(LocationCheck::GetCountryCodeBasedOnSystemLanguage()));
    // This default is already in escaped form and goes into the address as it stands; a real id
    // replaces it after passing through Escape.
    std::string qrx = "no%20qrx-id";
    // The cast yields null both for a missing tracker and for one of another type, and the default
    // text then stays.
    if (auto* tracker = dynamic_cast<VarnServicesQRXTracker*>(
            TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX)))
        if (auto id = tracker->ProfileID(); id && !id->empty()) qrx = Escape(*id);
    ExtensionMethods::Replace(url, "${qrxId}", qrx);
    ExtensionMethods::Replace(
        url, "${payer}", engine::PlayerPrefs::GetInt("FIRST_PURCHASE_COMPLETED", 0) == 1 ? "True" : "False");
    ExtensionMethods::Replace(url, "${gameId}", Escape(SavesManager::Instance()->GetSaveId()));
    FBLinker* fb = FBLinker::Instance();
    ExtensionMethods::Replace(url, "${fbId}", Escape(fb ? fb->GetUserId() : std::string()));
    ExtensionMethods::Replace(url, "${bundleId}", Escape(settings ? settings->bundleID : ""));
    // A chapter id of 0 counts as no progress, and a sentence is sent in place of the three ids.
    const bool known = Progression::Instance()->ProgressionValues().chapterAbsoluteId != 0;
    ExtensionMethods::Replace(
        url, "${progress}",
        Escape(known ? Position()
                     : "No progression available from app. Ticket is probably sent from home page."));
    ExtensionMethods::Replace(url, "${platform}", Escape("Android"));
    ExtensionMethods::Replace(url, "${osVersion}", Escape(engine::Device::OperatingSystem()));
    ExtensionMethods::Replace(url, "${device}", Escape(engine::Device::DeviceName()));
    ExtensionMethods::Replace(url, "${model}", Escape(engine::Device::DeviceModel()));
    return url;
}

void ContactUs::OpenCustomURL(const std::string& url) {
    // The callback may come after this button is gone, so it holds a Ref and checks it first. The
    // bool answer is not used: the address opens either way.
    engine::Ref<ContactUs> self = this;
    LocationCheck().IsGDPRCompliant(LocationCheck::CompliantCallback([self, url](bool) {
        if (self) OpenAddress(FillTemplate(url));
    }));
}

void ContactUs::SendCustomerServiceTrackingData() {
    HDKTService::SendCustomerServiceTrackingData();
}
