/*
 * Lets code work with a sign-in network without knowing which one: it asks for the session's
 * state, starts log-in or log-out, and reads or restores the user's details and token.
 */
#pragma once
// A sign-in network the save manager links saves to.
#include <string>

#include "player/NetworkAccountInfos.h"

class INetworkAccountManager {
public:
    // Virtual, so deleting through this interface destroys the whole object.
    virtual ~INetworkAccountManager() = default;
    virtual bool IsInitialized() = 0;
    virtual bool IsLogged() = 0;
    virtual std::string GetUserId() = 0;
    virtual std::string GetUserName() = 0;
    virtual std::string GetUserEmail() = 0;
    virtual bool IsManageMultipleAccount() = 0;
    virtual void LogIn(bool isLink) = 0;
    virtual void LogOut() = 0;
    virtual std::string GetStringUserAccessToken() = 0;
    virtual void SetStringUserAccessToken(std::string accessToken) = 0;
    virtual NetworkAccountInfos GetUserInfos() = 0;
    virtual void SetUserInfos(NetworkAccountInfos userInfos) = 0;
};
