/*
 * Follows a Facebook session from start-up to log-out and keeps the user's details in preferences.
 * Instance starts WaitForInit, which loads the stored details and waits for the SDK; log-in goes
 * through LoginCallback and a profile request before the details are stored. Start-up, log-in,
 * failure and log-out all end in OnInitComplete, which reads the SDK's state and raises onLogIn or
 * onLogOut to match.
 */
#include "player/FBLinker.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

using Sdk = platform::SocialLoginSdk;

engine::Ref<FBLinker> FBLinker::_instance;

FBLinker* FBLinker::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    _instance = go->AddComponent<FBLinker>();
    _instance->StartCoroutine(_instance->WaitForInit());
    return _instance.get();
}

bool FBLinker::IsReady() const {
    return Sdk::IsInitialized();
}

bool FBLinker::IsLogged() {
    return Sdk::IsLoggedIn();
}

std::string FBLinker::GetUserId() {
    // The cached id wins, so an id restored from preferences is returned even before the SDK has a
    // session.
    if (!userId.empty()) return userId;
    return Sdk::CurrentUserId().value_or("");
}

engine::Routine FBLinker::WaitForInit() {
    // Loaded ahead of the wait, so the getters can answer with the last known user while the SDK
    // starts.
    userId = MyPlayerPrefs::GetString(KorvPlayerPrefs::FB_USER_ID);
    userFullName = MyPlayerPrefs::GetString(KorvPlayerPrefs::FB_USER_FULLNAME);
    userEmail = MyPlayerPrefs::GetString(KorvPlayerPrefs::FB_USER_EMAIL);
    if (!Sdk::IsInitialized())
        Sdk::Init([] {
            if (Sdk::IsInitialized()) Sdk::ActivateApp();
        });
    while (!Sdk::IsInitialized()) co_await engine::NextFrame{};
    OnInitComplete();
}

void FBLinker::OnInitComplete() {
    initCompleted = true;
    if (Sdk::IsLoggedIn()) {
        // An unknown id fetches the profile first, which raises onLogIn once more when done.
        if (userId.empty()) LoginCallback(nullptr);
        onLogIn.Invoke(isLinkedConnection);
    } else {
        onLogOut.Invoke();
    }
}

void FBLinker::LogIn(bool isLinked) {
    // Kept in a field because the event is raised much later, from OnInitComplete.
    isLinkedConnection = isLinked;
    // An open session is closed first, so the new log-in starts signed out.
    if (Sdk::IsLoggedIn()) {
        Sdk::SetWebViewOnlyLogin();
        Sdk::LogOut();
    }
    engine::Ref<FBLinker> self(this);
    Sdk::LogInWithReadPermissions({"public_profile", "email"}, [self](const Sdk::LogInResult& result) {
        if (self) self->LoginCallback(&result);
    });
}

// The SDK's state decides, not the result, which is null when OnInitComplete asks for the profile
// of an existing session.
void FBLinker::LoginCallback(const Sdk::LogInResult* result) {
    if (!Sdk::IsLoggedIn()) {
        // Status and error only: the SDK's raw result carries the access token.
        if (ConsoleLog::EnableWarningLogs()) {
            std::string status = result && result->cancelled ? "cancelled" : "failed";
            std::string error = result ? result->error : std::string();
            engine::Debug::LogWarning("fb - FBLinker - failed to log in: " + status +
                                      (error.empty() ? "" : " (" + error + ")"));
        }
        // Cannot loop: OnInitComplete calls back here only when logged in, and this branch runs
        // only when not. Listeners get onLogOut.
        OnInitComplete();
        return;
    }
    engine::Ref<FBLinker> self(this);
    Sdk::GraphRequest("me?fields=name,email", "GET", [self](const Sdk::GraphResult& graph) {
        if (self) self->GetUserInfos(graph);
    });
}

void FBLinker::GetUserInfos(const Sdk::GraphResult& graphResult) {
    userId = Sdk::CurrentUserId().value_or("");
    if (graphResult.name) userFullName = *graphResult.name;
    if (graphResult.email) userEmail = *graphResult.email;
    // Stored before OnInitComplete, so listeners of onLogIn find fields and preferences already in
    // agreement.
    StoreUser();
    OnInitComplete();
}

void FBLinker::StoreUser() {
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_ID, userId);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_FULLNAME, userFullName);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::FB_USER_EMAIL, userEmail);
}

void FBLinker::LogOut() {
    Sdk::LogOut();
    // Stops an earlier poll first, so repeated log-outs leave one poll running and not several
    // onLogOut events.
    StopCoroutine("CheckForSuccessfulLogout");
    StartCoroutine("CheckForSuccessfulLogout", CheckForSuccessfulLogout());
}

// The SDK may take time to close the session, so it is polled every 0.1 s and the event waits for
// the real state.
engine::Routine FBLinker::CheckForSuccessfulLogout() {
    while (Sdk::IsLoggedIn()) co_await engine::WaitForSeconds{0.1f};
    OnInitComplete();
}

std::string FBLinker::GetStringUserAccessToken() {
    return Sdk::CurrentAccessToken();
}

void FBLinker::SetStringUserAccessToken(std::string accessToken) {
    // An empty token leaves the SDK's session untouched.
    if (accessToken.empty()) return;
    if (!Sdk::SetCurrentAccessToken(accessToken)) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(ConsoleLog::LogFormat("FBLinker", "stored access token unreadable"));
        return;
    }
    // Reached only once the SDK has taken the token, since both calls work on the current one.
    Sdk::FetchProfileForCurrentToken();
    Sdk::RefreshCurrentAccessToken();
}

NetworkAccountInfos FBLinker::GetUserInfos() {
    return NetworkAccountInfos{GetUserId(), userFullName, userEmail, GetStringUserAccessToken()};
}

// Replaces the whole cached user: absent values become empty strings and overwrite the preferences
// too.
void FBLinker::SetUserInfos(NetworkAccountInfos infos) {
    userId = infos.id.value_or("");
    userFullName = infos.name.value_or("");
    userEmail = infos.email.value_or("");
    StoreUser();
    SetStringUserAccessToken(infos.accessToken.value_or(""));
}
