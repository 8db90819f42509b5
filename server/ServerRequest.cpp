/*
 * Turns each game-server action into a ServerRequest value holding a path, its own fields and the
 * save-id choice. The builders start from Make or WithLanguage, which look up the path in the
 * settings, and then fill in fields; nothing is sent until Post hands the result to the
 * GetWWWCrypt client, which adds the standard fields and signs. The field table sorts itself, so
 * the order of assignments in a builder does not matter.
 */
#include "server/ServerRequest.h"

#include <ctime>

#include "engine/Device.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"

namespace {
// Gives a usable object even when no settings are loaded, because Make dereferences the result
// without a test. The default set is created once, on first need, and then shared.
std::shared_ptr<ConfigSettingsAsset> Settings() {
    if (auto settings = ConfigSettings::Settings()) return settings;
    static auto defaults = std::make_shared<ConfigSettingsAsset>();
    return defaults;
}

// The action is chosen by a pointer to a settings member, so one helper serves every path. The
// path is copied when the request is built; a later change of settings does not reach a request
// that already exists.
ServerRequest Make(std::string ConfigSettingsAsset::*field, bool addPlayerId = true) {
    ServerRequest request;
    request.url = (*Settings()).*field;
    request.addPlayerId = addPlayerId;
    return request;
}

// Read when a request is built, so a language change before Post does not alter its fields.
std::string Language() {
    return i18n::GetInstance()->language();
}

void AddDevice(GetWWWCrypt::Fields& fields) {
    fields["device"] = engine::Device::DeviceModel();
    fields["os"] = engine::Device::OperatingSystem();
    fields["resolution"] = ServerRequest::Resolution();
}

void AddStory(GetWWWCrypt::Fields& fields, int story) {
    // Zero and negative numbers leave the field out altogether: 3 sends "3", 0 sends nothing.
    if (story > 0) fields["story"] = std::to_string(story);
}

// For actions that name the language field "lg"; GetId uses "langue" and sets it itself.
ServerRequest WithLanguage(std::string ConfigSettingsAsset::*field) {
    auto request = Make(field);
    request.fields["lg"] = Language();
    return request;
}
}  // namespace

// Passes copies of the path and fields and leaves the object unchanged, so the same request can be
// posted again.
std::shared_ptr<engine::WebRequest> ServerRequest::Post(
    GetWWWCrypt::CallbackEventHandler callback, GetWWWCrypt::CallbackEventErrorHandler callbackError) const {
    return GetWWWCrypt::GetInstance()->POST(url, fields, std::move(callback), std::move(callbackError),
                                            addPlayerId);
}

// The size is read on each call, for example "1080x2400".
std::string ServerRequest::Resolution() {
    return std::to_string(engine::Device::Width()) + "x" + std::to_string(engine::Device::Height());
}

std::string ServerRequest::TimezoneText(int utcOffsetSeconds) {
    // Integer division drops the minutes: 20700 seconds (+5:45) gives "5", and -1800 gives "0"
    // without a sign.
    return std::to_string(utcOffsetSeconds / 3600);
}

int ServerRequest::LocalUtcOffsetSeconds() {
    std::time_t now = std::time(nullptr);
    // localtime_r fills this local structure instead of a shared one. The offset includes daylight
    // saving time when it is in force, and a failed conversion counts as UTC.
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

ServerRequest ServerRequest::GetConfig() {
    return Make(&ConfigSettingsAsset::URL_CONFIG);
}

ServerRequest ServerRequest::GetId(const std::string& deviceId, std::optional<std::string> fbid,
                                   std::optional<OldIds> oldIds) {
    // The false keeps POST from adding a current save id to the request that asks for one.
    auto request = Make(&ConfigSettingsAsset::URL_PLAYERID_GET, false);
    auto& f = request.fields;
    // The account id takes precedence: when both arguments are given, the old ids are not sent.
    // With neither, the device fields identify the request alone.
    if (fbid) {
        f["fbid"] = std::move(*fbid);
    } else if (oldIds) {
        f["connect_idfa"] = std::move(oldIds->idfa);
        f["connect_idfv"] = std::move(oldIds->idfv);
        f["connect_idfa_first"] = std::move(oldIds->idfaFirst);
        f["connect_idfv_first"] = std::move(oldIds->idfvFirst);
    }
    f["deviceId"] = deviceId;
    f["langue"] = Language();
    AddDevice(f);
    return request;
}

ServerRequest ServerRequest::Connect(const std::string& deviceId, int utcOffsetSeconds) {
    auto request = WithLanguage(&ConfigSettingsAsset::URL_CONNECT);
    auto& f = request.fields;
    f["new_list"] = "1";
    AddDevice(f);
    f["deviceId"] = deviceId;
    // The caller supplies the offset in seconds; 7200 is sent as "2".
    f["timezone"] = TimezoneText(utcOffsetSeconds);
    return request;
}

ServerRequest ServerRequest::FbLink(std::string fbid) {
    auto request = Make(&ConfigSettingsAsset::URL_FACEBOOK_LINK);
    request.fields["fbid"] = std::move(fbid);
    return request;
}

ServerRequest ServerRequest::AppleLink(std::string appleid) {
    auto request = Make(&ConfigSettingsAsset::URL_APPLE_LINK);
    request.fields["appleid"] = std::move(appleid);
    return request;
}

ServerRequest ServerRequest::Unlink(std::string saveId) {
    // The false matters here: with it true, POST would overwrite this "id" with the current save
    // id whenever one is known.
    auto request = Make(&ConfigSettingsAsset::URL_UNLINK, false);
    request.fields["id"] = std::move(saveId);
    return request;
}

ServerRequest ServerRequest::TokenSave(std::string tokenName, std::string tokenValue) {
    auto request = Make(&ConfigSettingsAsset::URL_TOKEN_SAVE);
    request.fields["token_name"] = std::move(tokenName);
    request.fields["token_value"] = std::move(tokenValue);
    return request;
}

ServerRequest ServerRequest::TokenGetAll() {
    return Make(&ConfigSettingsAsset::URL_TOKEN_GETALL);
}

ServerRequest ServerRequest::AddParrain(std::string myId, std::string parrainId) {
    auto request = Make(&ConfigSettingsAsset::URL_SPONSOR_ADD);
    // "MyId" is a separate field from the "id" that POST adds, so the request carries both when a
    // save id is known.
    request.fields["MyId"] = std::move(myId);
    request.fields["ParrainId"] = std::move(parrainId);
    return request;
}

ServerRequest ServerRequest::GetNbFilleul(std::string myId) {
    auto request = Make(&ConfigSettingsAsset::URL_GET_AFFILIATED_COUNT);
    request.fields["MyId"] = std::move(myId);
    return request;
}

ServerRequest ServerRequest::VideoDuJour() {
    return Make(&ConfigSettingsAsset::URL_VIDEO_OF_THE_DAY);
}

ServerRequest ServerRequest::TsNrj() {
    return Make(&ConfigSettingsAsset::URL_TIMESTAMP);
}

ServerRequest ServerRequest::HistoireSpendEnergie(int chapitre, int scene, int phrase, std::string next,
                                                  int story) {
    // The position is sent as decimal text and next as given; the story number is added only when
    // it is above 0.
    auto request = WithLanguage(&ConfigSettingsAsset::URL_SPEND_ENERGY);
    auto& f = request.fields;
    f["chapitre"] = std::to_string(chapitre);
    f["scene"] = std::to_string(scene);
    f["phrase"] = std::to_string(phrase);
    f["next"] = std::move(next);
    AddStory(f, story);
    return request;
}

ServerRequest ServerRequest::HistoireProgress(int story) {
    auto request = WithLanguage(&ConfigSettingsAsset::URL_STORY_PROGRESS);
    AddStory(request.fields, story);
    return request;
}

ServerRequest ServerRequest::ChapterSet(int chapitre, int story, bool reset) {
    auto request = Make(&ConfigSettingsAsset::URL_CHAPTER_SET);
    request.fields["chapitre"] = std::to_string(chapitre);
    AddStory(request.fields, story);
    // The field is present or absent; false is not sent as "0".
    if (reset) request.fields["reset"] = "1";
    return request;
}

ServerRequest ServerRequest::ChapterEnd(int story) {
    auto request = Make(&ConfigSettingsAsset::URL_CHAPTER_COMPLETED);
    AddStory(request.fields, story);
    return request;
}

ServerRequest ServerRequest::ImageGainUnlock(std::string image) {
    auto request = Make(&ConfigSettingsAsset::URL_IMAGE_UNLOCK);
    request.fields["image"] = std::move(image);
    return request;
}

ServerRequest ServerRequest::ImageGainGet() {
    return Make(&ConfigSettingsAsset::URL_IMAGE_UNLOCK_GET);
}

ServerRequest ServerRequest::GetFaq() {
    return WithLanguage(&ConfigSettingsAsset::URL_FAQ);
}

ServerRequest ServerRequest::ViralPopup() {
    return WithLanguage(&ConfigSettingsAsset::URL_VIRAL_PROMOTE_APPS);
}

ServerRequest ServerRequest::VideoEveryXHoursGet() {
    // The query and the action below use different settings fields, so the two paths can be set
    // independently.
    return Make(&ConfigSettingsAsset::URL_VIDEO_EVERY_X_HOURS_GET);
}

ServerRequest ServerRequest::VideoEveryXHours() {
    return Make(&ConfigSettingsAsset::URL_VIDEO_EVERY_X_HOURS);
}

ServerRequest ServerRequest::FreeBuy() {
    return Make(&ConfigSettingsAsset::URL_FREE_BUY);
}

ServerRequest ServerRequest::CheckMiniGame() {
    return Make(&ConfigSettingsAsset::URL_MINIGAME_CAN_PLAY);
}

ServerRequest ServerRequest::SaveMiniGame(int turnNumber, int nrjWin) {
    auto request = Make(&ConfigSettingsAsset::URL_MINIGAME_SAVE);
    // Both numbers go out as decimal text without a range check, so a negative one keeps its sign.
    request.fields["turnNumber"] = std::to_string(turnNumber);
    request.fields["nrj_win"] = std::to_string(nrjWin);
    return request;
}

ServerRequest ServerRequest::ErrorLog(bool qrxConnect) {
    auto request = Make(&ConfigSettingsAsset::URL_ERROR_LOG);
    // Lower-case words, unlike the "True" and "False" that reply values are turned into for their
    // checksum.
    request.fields["qrx_connect"] = qrxConnect ? "true" : "false";
    return request;
}

ServerRequest ServerRequest::RegisterDevice(const std::string& deviceId,
                                            std::optional<std::string> pushToken) {
    auto request = Make(&ConfigSettingsAsset::REGISTER_DEVICE);
    auto& f = request.fields;
    f["deviceId"] = deviceId;
    AddDevice(f);
    // Only the presence of the token is tested, so an empty token that was passed in is still sent
    // as an empty field.
    if (pushToken) f["push_token"] = std::move(*pushToken);
    return request;
}

ServerRequest ServerRequest::Score() {
    return WithLanguage(&ConfigSettingsAsset::URL_SCORE);
}
