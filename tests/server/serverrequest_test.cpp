// The endpoint table's request builders: action path, fields beyond the standard ones, save id.
#include "server/ServerRequest.h"

#include <gtest/gtest.h>

#include "GameTest.h"
#include "framework/i18n.h"

namespace {
// Gives the names in the order the field table iterates them, so an expected list must be written
// in that sorted order, for example device, deviceId, langue.
std::vector<std::string> Names(const ServerRequest& r) {
    std::vector<std::string> names;
    for (const auto& [name, value] : r.fields) names.push_back(name);
    return names;
}
}  // namespace

class ServerRequestTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The builders take the value of lg from here when they are called, so it has to be set
        // before a test builds its requests.
        i18n::GetInstance()->_language = "FR";
    }
};

TEST_F(ServerRequestTest, EveryActionHasItsPathFieldsAndSaveId) {
    using V = std::vector<std::string>;
    // GetId sends these only when it gets no fbid. Given both, as in the first getid row, it sends
    // fbid and none of the four connect_ fields.
    const ServerRequest::OldIds old{"fa", "fv", "fa1", "fv1"};
    struct Case {
        ServerRequest request;
        std::string url;
        V fields;
        // False for the getid rows and for unlink, which carries an id in a field of its own. The
        // other rows expect true.
        bool addPlayerId;
    };
    // What getid sends when it has neither an fbid nor old ids. The other getid rows hold these
    // same five plus their extra ones.
    const V device = {"device", "deviceId", "langue", "os", "resolution"};
    // A value that is not there drops its field instead of sending an empty one:
    // histoire_spendenergie has story when the last argument is 3 but not when it is 0, and
    // register_device has push_token only when given a token. The language travels as langue in
    // getid and as lg in connect, so the two lists of device fields differ.
    const Case cases[] = {
        {ServerRequest::GetConfig(), "gateway.php?action=config", {}, true},
        {ServerRequest::GetId("d", "fb", old),
         "gateway.php?action=getid",
         {"device", "deviceId", "fbid", "langue", "os", "resolution"},
         false},
        {ServerRequest::GetId("d", {}, old),
         "gateway.php?action=getid",
         {"connect_idfa", "connect_idfa_first", "connect_idfv", "connect_idfv_first", "device", "deviceId",
          "langue", "os", "resolution"},
         false},
        {ServerRequest::GetId("d", {}, {}), "gateway.php?action=getid", device, false},
        {ServerRequest::Connect("d", 0),
         "gateway.php?action=connect",
         {"device", "deviceId", "lg", "new_list", "os", "resolution", "timezone"},
         true},
        {ServerRequest::FbLink("f"), "gateway.php?action=fblink", {"fbid"}, true},
        {ServerRequest::AppleLink("a"), "gateway.php?action=applelink", {"appleid"}, true},
        {ServerRequest::Unlink("S9"), "gateway.php?action=unlink", {"id"}, false},
        {ServerRequest::TokenSave("n", "v"),
         "gateway.php?action=token_save",
         {"token_name", "token_value"},
         true},
        {ServerRequest::TokenGetAll(), "gateway.php?action=token_getall", {}, true},
        {ServerRequest::AddParrain("m", "p"), "gateway.php?action=addparrain", {"MyId", "ParrainId"}, true},
        {ServerRequest::GetNbFilleul("m"), "gateway.php?action=getnbfilleul", {"MyId"}, true},
        {ServerRequest::VideoDuJour(), "gateway.php?action=videodujour", {}, true},
        {ServerRequest::TsNrj(), "gateway.php?action=ts_nrj", {}, true},
        {ServerRequest::HistoireSpendEnergie(2, 3, 4, "5", 0),
         "gateway.php?action=histoire_spendenergie",
         {"chapitre", "lg", "next", "phrase", "scene"},
         true},
        {ServerRequest::HistoireSpendEnergie(2, 3, 4, "5", 3),
         "gateway.php?action=histoire_spendenergie",
         {"chapitre", "lg", "next", "phrase", "scene", "story"},
         true},
        {ServerRequest::HistoireProgress(0), "gateway.php?action=histoire_progress", {"lg"}, true},
        {ServerRequest::ChapterSet(7, 0, false), "gateway.php?action=chapter_set", {"chapitre"}, true},
        {ServerRequest::ChapterSet(1, 2, true),
         "gateway.php?action=chapter_set",
         {"chapitre", "reset", "story"},
         true},
        {ServerRequest::ChapterEnd(0), "gateway.php?action=chapter_end", {}, true},
        {ServerRequest::ImageGainUnlock("img"), "gateway.php?action=imagegain_unlock", {"image"}, true},
        {ServerRequest::ImageGainGet(), "gateway.php?action=imagegain_get", {}, true},
        {ServerRequest::GetFaq(), "gateway.php?action=getfaq", {"lg"}, true},
        {ServerRequest::ViralPopup(), "gateway.php?action=viralpopup", {"lg"}, true},
        {ServerRequest::VideoEveryXHoursGet(), "gateway.php?action=videoEveryXHoursGet", {}, true},
        {ServerRequest::VideoEveryXHours(), "gateway.php?action=videoEveryXHours", {}, true},
        {ServerRequest::FreeBuy(), "gateway.php?action=free_buy", {}, true},
        {ServerRequest::CheckMiniGame(), "gateway.php?action=checkMiniGame", {}, true},
        {ServerRequest::SaveMiniGame(4, 40),
         "gateway.php?action=saveMiniGame",
         {"nrj_win", "turnNumber"},
         true},
        {ServerRequest::ErrorLog(true), "gateway.php?action=error_log", {"qrx_connect"}, true},
        {ServerRequest::RegisterDevice("d", {}),
         "gateway.php?action=register_device",
         {"device", "deviceId", "os", "resolution"},
         true},
        {ServerRequest::RegisterDevice("d", "tok"),
         "gateway.php?action=register_device",
         {"device", "deviceId", "os", "push_token", "resolution"},
         true},
        {ServerRequest::Score(), "gateway.php?action=score", {"lg"}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.request.url, c.url);
        // Whole lists are compared, so an unexpected extra field fails just as a missing one does.
        // Some actions have several rows, such as the three for getid, and there the url in the
        // message does not tell which row failed.
        EXPECT_EQ(Names(c.request), c.fields) << c.url;
        EXPECT_EQ(c.request.addPlayerId, c.addPlayerId) << c.url;
    }
}

TEST_F(ServerRequestTest, ValuesComeFromTheCallerTheLanguageTheDeviceAndTheSettings) {
    // The fourth argument is already text and reaches next unchanged, minus sign included. The
    // numbers become plain decimal text.
    auto step = ServerRequest::HistoireSpendEnergie(12, 3, 45, "-1", 3);
    EXPECT_EQ(step.fields.at("chapitre"), "12");
    EXPECT_EQ(step.fields.at("next"), "-1");
    EXPECT_EQ(step.fields.at("story"), "3");
    EXPECT_EQ(step.fields.at("lg"), "FR");

    // 19800 seconds is 5.5 hours, and the half hour is dropped to give "5".
    auto connect = ServerRequest::Connect("dev", 19800);
    EXPECT_EQ(connect.fields.at("new_list"), "1");
    EXPECT_EQ(connect.fields.at("timezone"), "5");
    EXPECT_EQ(connect.fields.at("resolution"), "1080x1920");
    EXPECT_EQ(connect.fields.at("deviceId"), "dev");

    EXPECT_EQ(ServerRequest::ChapterSet(1, 2, true).fields.at("reset"), "1");
    // Flags are not all written alike: reset and new_list send "1", while this one sends a word.
    EXPECT_EQ(ServerRequest::ErrorLog(false).fields.at("qrx_connect"), "false");
    EXPECT_EQ(ServerRequest::Unlink("S9").fields.at("id"), "S9");

    // The path is read from the settings when a request is built, so the next Connect already has
    // the new one.
    settings->URL_CONNECT = "other.php?action=connect";
    EXPECT_EQ(ServerRequest::Connect("dev", 0).url, "other.php?action=connect");
}

TEST_F(ServerRequestTest, TimezoneIsWholeHoursTruncatedTowardZero) {
    // Dividing by 3600 drops the fraction: -12600 is -3.5 hours and gives "-3", where rounding
    // down would give "-4". -1800 is -0.5 hours and gives "0", without a minus sign.
    const std::pair<int, std::string> cases[] = {{19800, "5"}, {-12600, "-3"}, {0, "0"},
                                                 {3600, "1"},  {-1800, "0"},   {-36000, "-10"}};
    for (const auto& [offset, text] : cases) EXPECT_EQ(ServerRequest::TimezoneText(offset), text) << offset;
}
