#include "player/FBLinker.h"

#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

engine::Ref<FBLinker> FBLinker::_instance;

FBLinker* FBLinker::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    _instance = go->AddComponent<FBLinker>();
    return _instance.get();
}

void FBLinker::SetStringUserAccessToken(std::string token) {
    if (token.empty()) return;
    accessToken = std::move(token);
}

NetworkAccountInfos FBLinker::GetUserInfos() {
    return NetworkAccountInfos{GetUserId(), userFullName, userEmail, GetStringUserAccessToken()};
}

void FBLinker::SetUserInfos(NetworkAccountInfos infos) {
    userInfosSet.push_back(infos);
    userId = infos.id.value_or("");
    userFullName = infos.name.value_or("");
    userEmail = infos.email.value_or("");
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_ID, userId);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_FULLNAME, userFullName);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_EMAIL, userEmail);
    SetStringUserAccessToken(infos.accessToken.value_or(""));
}
