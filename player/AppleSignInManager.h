#pragma once
// Sign in with Apple, which this platform does not offer: never initialised, never logged in,
// never raises its events. Its link table is still kept by the save manager.
#include <string>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"
#include "player/INetworkAccountManager.h"

class AppleSignInManager : public KorvMono, public INetworkAccountManager {
public:
    using LoginEvent = engine::Event<bool>;
    static constexpr const char* ObjectName = "AppleSignInLinkerObject";

    static engine::Ref<AppleSignInManager> _instance;
    // Made on first use on an object kept across scene loads, with the stored "SIWA_" values.
    static AppleSignInManager* Instance();

    bool initCompleted = false;
    bool isLinkedConnection = true;
    std::string userId;
    std::string userFullName;
    std::string userEmail;
    LoginEvent onLogIn;
    engine::Event<> onLogOut;

    bool IsSupported() const { return false; }
    bool IsInitialized() override { return false; }
    bool IsLogged() override { return false; }
    std::string GetUserId() override { return userId; }
    std::string GetUserName() override { return userFullName; }
    std::string GetUserEmail() override { return userEmail; }
    bool IsManageMultipleAccount() override { return false; }
    void LogIn(bool isLink) override { isLinkedConnection = isLink; }
    void LogOut() override {}
    std::string GetStringUserAccessToken() override { return {}; }
    void SetStringUserAccessToken(std::string) override {}
    NetworkAccountInfos GetUserInfos() override;
    void SetUserInfos(NetworkAccountInfos infos) override;
};
