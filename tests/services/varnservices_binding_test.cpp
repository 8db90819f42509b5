// The binding of the native services library: every call an error without the library or one of
// its symbols, and a session creation still pending when its facade goes.
#include <gtest/gtest.h>

#include <string>

#include "GameTest.h"
#include "engine/GameObject.h"
#include "platform/javabridge/JavaBridge.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "services/varnservices/VarnServices.h"
#include "services/varnservices/VarnServicesControl.h"

using namespace VarnServices;
using platform::JavaBridge;

namespace {
void LoadLibrary() {
    auto runtime = std::get<std::shared_ptr<platform::JavaObject>>(
        JavaBridge::CallStaticMethod("java.lang.Runtime", "getRuntime"));
    JavaBridge::CallMethod(runtime, "loadLibrary", {std::string("varnservices")});
}
}  // namespace

class VarnServicesBinding : public testsupport::GameTest {};

TEST_F(VarnServicesBinding, WithoutTheLibraryOrASymbolEveryCallIsAnError) {
    std::string why;
    EXPECT_FALSE(IsAvailable(&why));
    EXPECT_EQ(why, "varnservices: the library is not loaded");
    EXPECT_THROW(varnservices::initializeSdk(), NativeError);
    EXPECT_THROW(Facade(), NativeError);
    EXPECT_THROW(PlatformHelper::getDeviceId(), NativeError);

    JavaBridge::SetNativeLibraryFolder(QUENDAL_PARTIAL_NATIVE_DIR);
    LoadLibrary();
    EXPECT_FALSE(IsAvailable(&why));
    EXPECT_EQ(why.rfind("varnservices: symbol vs_", 0), 0u) << why;
    EXPECT_THROW(varnservices::initializeSdk(), NativeError) << "even one it has";
    EXPECT_THROW(EventInfoCustom("a", "{}"), NativeError);

    // The tracker over it: the creation step ends with its error, Init reports ready at once.
    auto* t = engine::GameObject::Create("Publisher")->AddComponent<VarnServicesQRXTracker>();
    t->_settings = std::make_shared<VarnServicesQRXAsset>();
    t->_settings->_appIds._androidKey = "app-guid";
    EXPECT_TRUE(log.Contains("An error occured while initializing VarnServices SDK")) << log.All();
    EXPECT_FALSE(log.Contains("VarnservicesManager <- ctor"));
    t->Init();
    EXPECT_TRUE(t->IsInit());
    t->TrackCustomEvent("story.step", {}, false, false);
    t->OnPause();
    EXPECT_EQ(t->ProfileID(), "");
}

TEST_F(VarnServicesBinding, APendingCreationOutlivesItsFacadeAndLeavesNothingBehind) {
    LoadLibrary();
    ASSERT_TRUE(Control::Script("attempt never"));
    varnservices::initializeSdk();
    const int64_t before = Control::LiveHandles();
    {
        ApplicationId id("app");
        Vector_EventTypeInfo types(1);
        types.set(0, {"story.step", EventType::Custom});
        EXPECT_THROW(types.set(1, {"x", EventType::Custom}), NativeError);
        auto config = std::make_shared<GameConfig>(id, "PROD", OnlineAccessContext::Standard,
                                                   GameConfigEvent("Full", "sku", types, "{}"));
        EXPECT_EQ(varnservices::configureSdk(*config), ConfigureResult::Success);
        auto credentials = std::make_shared<PlayerCredentialsSilent>();
        Vector_String groups;
        auto facade = std::make_shared<Facade>();
        AsyncResult_Empty pending =
            facade->createSession(*credentials, groups, groups, EventsParams("{}", ""));
        config.reset();
        credentials.reset();  // still used by the pending creation
        EXPECT_TRUE(pending.isProcessing());
        facade->deleteSession();
        facade.reset();
        EXPECT_FALSE(pending.isProcessing());
        EXPECT_TRUE(pending.hasFailed());
        ASSERT_TRUE(pending.getError());
        EXPECT_EQ(pending.getError()->m_description, "session deleted");

        // One still pending when everything else is let go.
        auto second = std::make_shared<Facade>();
        PlayerCredentialsSilent more;
        AsyncResult_Empty orphan = second->createSession(more, groups, groups, EventsParams("{}", ""));
        second.reset();
        EXPECT_TRUE(orphan.isProcessing());
        AsyncResult_Empty copy = orphan;
        EXPECT_TRUE(copy.isProcessing());
    }
    // Lower only when a worker of an earlier test let go of its own meanwhile.
    EXPECT_LE(Control::LiveHandles(), before);
}
