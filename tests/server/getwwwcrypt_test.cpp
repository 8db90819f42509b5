// Request and reply checksums, the field order and the reply value readers.
#include "server/GetWWWCrypt.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <algorithm>

#include "GameTest.h"
#include "engine/Md5.h"
#include "engine/WebRequest.h"

using engine::Json;
using engine::Md5Hex;

class GetWWWCryptTest : public testsupport::GameTest {};

TEST_F(GetWWWCryptTest, RequestChecksumIsTheFieldsInWireOrderThenTheConstant) {
    // The fields are given out of order and with both checksum names present. The expected text is
    // sorted and leaves out chk and checksum, so neither insertion order nor an earlier checksum
    // can change the result.
    GetWWWCrypt::Fields fields{{"version", "1.2"}, {"lg", "fr"},       {"platform", "android"},
                               {"apps", "apps1"},  {"chk", "ignored"}, {"checksum", "ignored"}};
    const std::string expected =
        Md5Hex("apps=apps1&lg=fr&platform=android&version=1.2&" + settings->cryptoKey);
    EXPECT_EQ(GetWWWCrypt::GetCheckSum(fields), expected);
    EXPECT_EQ(GetWWWCrypt::CryptoKey(), settings->cryptoKey);

    // The two names were skipped before, so removing them leaves the hash unchanged and expected
    // can be used again. The form puts chk last, though by name it would sort between apps and lg.
    fields.erase("chk");
    fields.erase("checksum");
    EXPECT_EQ(GetWWWCrypt::BuildFormFromDict(fields).Encoded(),
              "apps=apps1&lg=fr&platform=android&version=1.2&chk=" + expected);

    // The fields stay the same, so a different hash can only come from the new key, which must be
    // read at the call and not kept from an earlier one.
    settings->cryptoKey = "another-signing-constant-30-ch";
    EXPECT_NE(GetWWWCrypt::GetCheckSum(fields), expected) << "the constant comes from the build settings";
}

TEST_F(GetWWWCryptTest, FieldsSortAlphabeticallyWithLetterCaseIgnored) {
    const std::vector<std::string> names = {"version",     "ParrainId", "connect_idfv", "MyId",
                                            "platform",    "apps",      "appleid",      "id",
                                            "device",      "deviceId",  "connect_idfa", "connect_idfa_first",
                                            "token_value", "token_name"};
    GetWWWCrypt::Fields fields;
    for (const auto& n : names) fields[n] = "v";
    std::vector<std::string> order;
    for (const auto& [name, value] : fields) order.push_back(name);
    // Plain byte order would put MyId and ParrainId first, since capitals come before small
    // letters. A name that begins another comes before it: device before deviceId, connect_idfa
    // before connect_idfa_first.
    EXPECT_EQ(order,
              (std::vector<std::string>{"appleid", "apps", "connect_idfa", "connect_idfa_first",
                                        "connect_idfv", "device", "deviceId", "id", "MyId", "ParrainId",
                                        "platform", "token_name", "token_value", "version"}));
    // Names that differ only in letter case stay two fields.
    fields["ID"] = "w";
    // ID and id need a tie-break in the ordering. If the map took them as equal, the assignment
    // above would overwrite the value of id with w and the size would stay 14.
    EXPECT_EQ(fields.size(), names.size() + 1);
    EXPECT_EQ(fields.at("id"), "v");
}

// Whatever the names, the table keeps the order the collator itself gives them.
TEST_F(GetWWWCryptTest, FieldOrderIsTheCollatorsOrderForAnyName) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::vector<std::string> names = {"\u00e9tape", "eau", "Etape",  "\u00c9tape", "fin",     "zeta",
                                            "z\u00e9ta",  "a10", "a9",     "a_b",        "a-b",     "ab",
                                            "AB",         "",    "\u00df", "ss",         "\u0153uf"};
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
        // ICU calls do nothing when handed a status that has already failed, so each comparison
        // starts with a fresh one.
        UErrorCode s = U_ZERO_ERROR;
        auto r = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                  static_cast<int32_t>(b.size()), &s);
        // Byte order decides when the collator calls two different names equal. Without it
        // std::sort could leave such a pair either way round, and the expected list would not be
        // fixed.
        return r != UCOL_EQUAL ? r == UCOL_LESS : a < b;
    });
    ucol_close(collator);
    for (int pass = 0; pass < 2; ++pass) {  // names compared afresh, then from what was kept of them
        GetWWWCrypt::Fields fields;
        for (const auto& n : names) fields[n] = "v";
        std::vector<std::string> order;
        for (const auto& [name, value] : fields) order.push_back(name);
        EXPECT_EQ(order, expected);
    }
}

TEST_F(GetWWWCryptTest, ReplyChecksumReadsEveryTopLevelValueAsText) {
    struct Case {
        const char* reply;
        std::string text;
    };
    // Pairs follow the order of the reply and are not sorted: n comes before f. Objects and arrays
    // give an empty text, while null is spelled out. Numbers keep 15 significant digits, so
    // 0.30000000000000004 gives 0.3 and 123456789012345678 gives 1.23456789012346E+17, but
    // 999999999999999 has exactly 15 and stays whole. Small numbers change to exponent form
    // between 0.0001 and 0.00001. An empty reply hashes the key alone.
    const Case cases[] = {
        {R"({"a":"x","chk":"zz"})", "a=x&"},
        {R"({"checksum":"x","a":"y"})", "a=y&"},
        {R"({"n":150,"f":1.5,"t":true,"b":false,"z":null})", "n=150&f=1.5&t=True&b=False&z=null&"},
        {R"({"o":{"k":1},"l":[1,2],"s":"\u00e9\n"})", "o=&l=&s=\xC3\xA9\n&"},
        {R"({"one":1.0,"third":0.1,"sum":0.30000000000000004,"i":-42,"neg":-0.0})",
         "one=1&third=0.1&sum=0.3&i=-42&neg=0&"},
        {R"({"big":1e20,"small":0.00001,"tiny":0.0001,"long":123456789012345678,"exact":999999999999999})",
         "big=1E+20&small=1E-05&tiny=0.0001&long=1.23456789012346E+17&exact=999999999999999&"},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        auto reply = engine::ParseJson(c.reply);
        ASSERT_TRUE(reply) << c.reply;
        EXPECT_EQ(GetWWWCrypt::GetCheckSum(*reply), Md5Hex(c.text + settings->cryptoKey)) << c.reply;
    }
}

TEST_F(GetWWWCryptTest, ReplyValuesParseAsWholeNumbersAndBooleansOrCountAsAbsent) {
    struct Case {
        Json value;
        std::optional<int> number;
    };
    // Text may have spaces around it and one sign, so " 12 " is 12, but "1 2" and "+-1" are
    // refused. The text "1.0" is refused while the number 1.0 reads as 1. 2147483647 is the
    // largest int, and one more counts as absent instead of wrapping round.
    const Case cases[] = {{"1", 1},           {" 12 ", 12}, {"+7", 7},
                          {"-3", -3},         {1, 1},       {1.0, 1},
                          {"1.0", {}},        {"abc", {}},  {"", {}},
                          {"1 2", {}},        {"+-1", {}},  {"2147483647", 2147483647},
                          {"2147483648", {}}, {true, {}},   {Json::object(), {}}};
    for (const auto& c : cases) {
        Json reply = {{"k", c.value}};
        EXPECT_EQ(ReplyValue::Int(reply, "k"), c.number) << c.value.dump();
    }
    EXPECT_EQ(ReplyValue::Int(Json::object(), "k"), std::nullopt);
    EXPECT_TRUE(ReplyValue::IsOne(Json{{"k", "1"}}, "k"));
    // The two readers do not overlap: a JSON true is not the number one, and the text "1" further
    // down is not a boolean.
    EXPECT_FALSE(ReplyValue::IsOne(Json{{"k", true}}, "k"));
    EXPECT_EQ(ReplyValue::ParseBool(" TRUE "), true);
    EXPECT_EQ(ReplyValue::ParseBool("False"), false);
    EXPECT_EQ(ReplyValue::ParseBool("1"), std::nullopt);
}

TEST_F(GetWWWCryptTest, RequestTimeOutIsASettingOfThirtySecondsByDefault) {
    EXPECT_FLOAT_EQ(ConfigSettingsAsset().requestTimeoutSeconds, 30);
    EXPECT_FLOAT_EQ(
        ConfigSettingsAsset::FromJson(Json{{"requestTimeoutSeconds", 4.5}})->requestTimeoutSeconds, 4.5);
}

TEST_F(GetWWWCryptTest, TheReplyLimitIsASettingInBytesAndANonSizeKeepsTheDefaultWithOneLine) {
    EXPECT_EQ(ConfigSettingsAsset().replyLimitBytes, engine::WebRequest::DefaultReplyLimit);
    const std::pair<Json, uint64_t> cases[] = {{1000, 1000},
                                               {0, engine::WebRequest::DefaultReplyLimit},
                                               {-5, engine::WebRequest::DefaultReplyLimit},
                                               {1.5, engine::WebRequest::DefaultReplyLimit},
                                               {"1000", engine::WebRequest::DefaultReplyLimit}};
    for (const auto& [value, kept] : cases) {
        SCOPED_TRACE(value.dump());
        // Lines left by the case before would be counted again below.
        log.Clear();
        EXPECT_EQ(ConfigSettingsAsset::FromJson(Json{{"replyLimitBytes", value}})->replyLimitBytes, kept);
        EXPECT_EQ(log.Count("is not a size in bytes"), kept == 1000 ? 0u : 1u) << log.All();
    }
}

// A time limit no timer can hold would end every request at once: the default, and one line.
TEST_F(GetWWWCryptTest, AnOutOfRangeTimeLimitKeepsTheDefaultWithOneLine) {
    struct Case {
        Json value;
        float kept;
        bool logged;
    };
    // Both ends of the range, 0 and 86400, are accepted, and 86401 is refused. Text is not
    // converted: "12" leaves the default of 30, and does so without a log line.
    const Case cases[] = {{1e308, 30, true}, {-1, 30, true},        {86401, 30, true},
                          {0, 0, false},     {86400, 86400, false}, {"12", 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        log.Clear();
        auto read = ConfigSettingsAsset::FromJson(Json{{"requestTimeoutSeconds", c.value},
                                                       {"publisherConfigTimeoutSeconds", c.value},
                                                       {"merrowTimeoutSeconds", c.value}});
        EXPECT_FLOAT_EQ(read->requestTimeoutSeconds, c.kept);
        // This setting has its own default of 10, so for a refused or text value the 30 in kept
        // does not apply to it.
        EXPECT_FLOAT_EQ(read->publisherConfigTimeoutSeconds, c.logged || c.value.is_string() ? 10 : c.kept);
        EXPECT_FLOAT_EQ(read->merrowTimeoutSeconds, c.logged || c.value.is_string() ? 30 : c.kept);
        // One value goes to three settings and each refusal logs its own line, hence three.
        EXPECT_EQ(log.Count("is out of range"), c.logged ? 3u : 0u) << log.All();
    }
}
