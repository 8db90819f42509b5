#pragma once
// The Facebook account linker, on the kept object "FacebookLinkerObject". It mirrors the
// social-login SDK's session (user id, name, e-mail) in stored preferences and raises onLogIn
// (with the log-in's linked-connection flag) and onLogOut. The access token stays with the SDK:
// it is handed out and restored as opaque text and never stored or logged here.
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "platform/social/SocialLoginSdk.h"
#include "player/INetworkAccountManager.h"

class FBLinker : public KorvMono, public INetworkAccountManager {
public:
    using LoginEvent = engine::Event<bool>;
    static constexpr const char* ObjectName = "FacebookLinkerObject";

    static engine::Ref<FBLinker> _instance;
    // Made on first use on an object kept across scene loads; starts WaitForInit there.
    static FBLinker* Instance();

    bool initCompleted = false;
    bool isLinkedConnection = true;
    std::string userId;
    std::string userFullName;
    std::string userEmail;
    LoginEvent onLogIn;
    engine::Event<> onLogOut;

    // The SDK is initialised.
    bool IsReady() const;

    bool IsInitialized() override { return initCompleted; }
    bool IsLogged() override;
    std::string GetUserId() override;
    std::string GetUserName() override { return userFullName; }
    std::string GetUserEmail() override { return userEmail; }
    bool IsManageMultipleAccount() override { return true; }
    void LogIn(bool isLinkedConnection) override;
    void LogOut() override;
    std::string GetStringUserAccessToken() override;
    void SetStringUserAccessToken(std::string accessToken) override;
    NetworkAccountInfos GetUserInfos() override;
    void SetUserInfos(NetworkAccountInfos userInfos) override;

private:
    engine::Routine WaitForInit();
    engine::Routine CheckForSuccessfulLogout();
    void OnInitComplete();
    void LoginCallback(const platform::SocialLoginSdk::LogInResult* result);
    void GetUserInfos(const platform::SocialLoginSdk::GraphResult& graphResult);
    void StoreUser();
};
