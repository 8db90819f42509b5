// The push back end's request: the address by environment, the optional parts and what is
// never sent.
#include <gtest/gtest.h>

#include "NotificationFixture.h"
#include "engine/WebRequest.h"
#include "services/notifications/MerrowRegistration.h"

using Parameters = MerrowRegistration::OptionalParameters;

// Checks the push registration from its URL parts up to the calls that reach the test server.
// Parameters gathers optional values, getUrlParts turns them into query text, and BuildUrl puts
// that text between the product id and the token. RegisterNotificationToken reports through its
// callback, and the engine has to be stepped before its answers can be checked.
class MerrowRegistrationTest : public NotificationFixture {};

TEST_F(MerrowRegistrationTest, OnlyTheSetPartsInTheFixedOrderPercentEncoded) {
    struct Case {
        std::function<void(Parameters&)> set;
        const char* parts;
    };
    // An unset part is left out, while one set to an empty string still appears as a bare name.
    // The order is fixed: deviceversion, os_model and lang, set in that order, come out as lang,
    // os_model, deviceversion.
    const Case cases[] = {
        {[](Parameters&) {}, ""},
        {[](Parameters& p) { p.DeviceVersion("Handheld"); }, "&deviceversion=Handheld"},
        {[](Parameters& p) {
             p.DeviceVersion("Handheld");
             p.OsModel("Android");
             p.Lang("FR");
         },
         "&lang=FR&os_model=Android&deviceversion=Handheld"},
        {[](Parameters& p) {
             // Sent raw, + could be read as a space and & would start a new part, so they go out
             // as %2B and %26.
             p.TimeZone("+01:00");
             p.DeviceName("Ilse's phone & co");
         },
         "&timezone=%2B01%3A00&devicename=Ilse%27s%20phone%20%26%20co"},
        {[](Parameters& p) { p.AppVersion(""); }, "&appversion="},
    };
    for (const auto& c : cases) {
        Parameters p;
        c.set(p);
        EXPECT_EQ(p.getUrlParts(), c.parts);
    }
}

TEST_F(MerrowRegistrationTest, TheTestBuildAddressTakesTheDevFormOfTheHost) {
    settings->merrowHost = "https://push.example.org/";
    Parameters p;
    p.Lang("EN");
    EXPECT_EQ(MerrowRegistration::Host(MerrowRegistration::Environment::Prod), "https://push.example.org/");
    // With no development host set, the dev- prefix goes between the scheme and the host name.
    EXPECT_EQ(MerrowRegistration::Host(MerrowRegistration::Environment::Dev),
              "https://dev-push.example.org/");
    EXPECT_EQ(MerrowRegistration::BuildUrl(MerrowRegistration::Host(MerrowRegistration::Environment::Dev),
                                           "a:b/c", "uid 1", "prod&id", p),
              "https://dev-push.example.org/profile/?action=register&deviceuid=uid%201&productid=prod%26id"
              "&lang=EN&gcm_regid=a%3Ab%2Fc");
    // A development host that is set is used as it stands, without a prefix.
    settings->merrowDevHost = "http://127.0.0.1:9/";
    EXPECT_EQ(MerrowRegistration::Host(MerrowRegistration::Environment::Dev), "http://127.0.0.1:9/");
}

TEST_F(MerrowRegistrationTest, AMissingPartSendsNothingAndAnswersNobody) {
    int answers = 0;
    auto callback = [&](const std::string&, bool) { ++answers; };
    using Env = MerrowRegistration::Environment;
    // Each call lacks one thing: token, device id, product or callback. A missing callback alone
    // is enough to stop the request.
    MerrowRegistration::RegisterNotificationToken(std::nullopt, "uid", "product", Env::Prod, callback, {});
    MerrowRegistration::RegisterNotificationToken("t", std::nullopt, "product", Env::Prod, callback, {});
    MerrowRegistration::RegisterNotificationToken("t", "uid", std::nullopt, Env::Prod, callback, {});
    MerrowRegistration::RegisterNotificationToken("t", "uid", "product", Env::Prod, nullptr, {});
    Settle(3);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(Registrations().empty());
}

TEST_F(MerrowRegistrationTest, TheAnswerSaysWhetherTheBackEndTookIt) {
    std::vector<bool> answers;
    auto callback = [&](const std::string&, bool ok) { answers.push_back(ok); };
    using Env = MerrowRegistration::Environment;
    MerrowRegistration::RegisterNotificationToken("t", "uid", "product", Env::Prod, callback, {});
    Settle(3);
    server->Misbehave(gameserver::Misbehaviour::Http500, "push_register");
    MerrowRegistration::RegisterNotificationToken("t", "uid", "product", Env::Prod, callback, {});
    Settle(3);
    // One second is less than the 1.5 stepped below, so the unanswered request times out and
    // reports false.
    settings->merrowTimeoutSeconds = 1;
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "push_register");
    MerrowRegistration::RegisterNotificationToken("t", "uid", "product", Env::Prod, callback, {});
    engine::Engine::StepSeconds(1.5);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_NE(engine::GameObject::Find("CoroutineHandler"), nullptr);
}
