#pragma once
// The Facebook account linker. Least form for now: no SDK behind it. It is initialised at once
// and logged out unless a caller sets a session (loggedIn, userId...), and it records the
// account records it is handed, so the save manager's switches can be observed.
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"
#include "player/INetworkAccountManager.h"

class FBLinker : public KorvMono, public INetworkAccountManager {
public:
    using LoginEvent = engine::Event<bool>;
    static constexpr const char* ObjectName = "FacebookLinkerObject";

    static engine::Ref<FBLinker> _instance;
    // Made on first use on an object kept across scene loads.
    static FBLinker* Instance();

    bool initCompleted = true;
    bool isLinkedConnection = true;
    bool sdkReady = true;
    bool loggedIn = false;
    std::string userId;
    std::string userFullName;
    std::string userEmail;
    std::string accessToken;  // the SDK's current token, opaque text
    LoginEvent onLogIn;
    engine::Event<> onLogOut;

    // Every record handed to SetUserInfos, in order.
    std::vector<NetworkAccountInfos> userInfosSet;

    bool IsReady() const { return sdkReady; }

    bool IsInitialized() override { return initCompleted; }
    bool IsLogged() override { return loggedIn; }
    std::string GetUserId() override { return userId; }
    std::string GetUserName() override { return userFullName; }
    std::string GetUserEmail() override { return userEmail; }
    bool IsManageMultipleAccount() override { return true; }
    void LogIn(bool isLink) override { isLinkedConnection = isLink; }
    void LogOut() override { loggedIn = false; }
    std::string GetStringUserAccessToken() override { return accessToken; }
    void SetStringUserAccessToken(std::string token) override;
    NetworkAccountInfos GetUserInfos() override;
    void SetUserInfos(NetworkAccountInfos infos) override;
};
