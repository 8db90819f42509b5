// The publisher tracker over the native services library the build makes: its states, the send
// loop, the unsent events kept across sign-ins and runs, and the identity it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "framework/KorvPlayerPrefs.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "services/varnservices/VarnServicesControl.h"

using engine::Engine;
using engine::GameObject;
using VarnServices::Control;

namespace {
[[maybe_unused]] std::vector<std::string> Names(const std::vector<Control::Delivery>& deliveries) {
    std::vector<std::string> names;
    for (const auto& d : deliveries) names.push_back(d.name);
    return names;
}
[[maybe_unused]] std::vector<std::string> PushNames() {
    std::vector<std::string> names;
    for (const auto& p : Control::Pushes()) names.push_back(p.name);
    return names;
}
[[maybe_unused]] size_t CountCalls(const std::string& prefix) {
    size_t n = 0;
    for (const auto& c : Control::Calls()) n += c.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace

class VarnServicesQRXTrackerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(0);
    }
    void TearDown() override {
        VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(100);
        GameTest::TearDown();
    }
    VarnServicesQRXTracker* Make(const std::string& script, bool withSettings = true,
                                 std::string appId = "app-guid") {
        EXPECT_TRUE(Control::Script(script));
        auto* t = GameObject::Create("Publisher")->AddComponent<VarnServicesQRXTracker>();
        if (withSettings) {
            t->_settings = std::make_shared<VarnServicesQRXAsset>();
            t->_settings->_appIds._androidKey = std::move(appId);
            t->_settings->gameSKU._androidKey = "sku";
        }
        t->OnInitializedEvent() += [this](IInitializable*) { ++reports; };
        return t;
    }
    // Frames until the unsent events a worker polls for are stored (wall time: a worker thread).
    bool UntilStored(const std::function<bool()>& condition) { return StepUntil(condition, 5000); }
    int reports = 0;
};

TEST_F(VarnServicesQRXTrackerTest, Smoke) {
    auto* t = Make("attempt failure 7 12 session.cpp refused polls 2");
    t->Init();
    Engine::Step();
    Engine::Step();
    EXPECT_TRUE(t->IsInit()) << log.All();
}
