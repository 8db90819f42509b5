/*
 * Keeps one account's id, name and email on a single lasting scene object, filled from the stored
 * preferences when it is first asked for.
 */
#include "player/AppleSignInManager.h"

#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

engine::Ref<AppleSignInManager> AppleSignInManager::_instance;

AppleSignInManager* AppleSignInManager::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<AppleSignInManager>();
    manager->userId = MyPlayerPrefs::GetString(KorvPlayerPrefs::APPLE_USER_ID);
    manager->userFullName = MyPlayerPrefs::GetString(KorvPlayerPrefs::APPLE_USER_FULLNAME);
    manager->userEmail = MyPlayerPrefs::GetString(KorvPlayerPrefs::APPLE_USER_EMAIL);
    _instance = manager;
    return manager;
}

NetworkAccountInfos AppleSignInManager::GetUserInfos() {
    return NetworkAccountInfos{userId, userFullName, userEmail, std::string()};
}

// Changes the values in memory only and writes no preferences. An absent field becomes an empty
// string, so it clears the old value instead of keeping it.
void AppleSignInManager::SetUserInfos(NetworkAccountInfos infos) {
    userId = infos.id.value_or("");
    userFullName = infos.name.value_or("");
    userEmail = infos.email.value_or("");
}
