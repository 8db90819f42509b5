/*
 * Keeps a label showing the current save id and builds a mail link that carries the same id. Start
 * subscribes to both SavesManager events before it first writes the label, and OnDestroy removes
 * the same two handlers. The link reads the id from SavesManager when it is built, not from the
 * label, so it works without one.
 */
#include "player/TransfertCompte.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

namespace {
using SwitchHandler = engine::Event<>::Handler;
using ChangeHandler = SavesManager::EventProfilesChange::Handler;
}  // namespace

void TransfertCompte::Start() {
    KorvMono::Start();
    // A switch settles the current save; a merge changes it with only a change of the table.
    auto saves = SavesManager::Instance();
    saves->onSwitchActiveProfile += SwitchHandler::Bind(this, &TransfertCompte::ShowCode);
    saves->onProfilesChange += ChangeHandler::Bind(this, &TransfertCompte::OnProfilesChange);
    ShowCode();
}

void TransfertCompte::OnDestroy() {
    if (auto saves = SavesManager::Instance()) {
        // Removal binds the handlers afresh, so object and method must match those given in Start.
        saves->onSwitchActiveProfile -= SwitchHandler::Bind(this, &TransfertCompte::ShowCode);
        saves->onProfilesChange -= ChangeHandler::Bind(this, &TransfertCompte::OnProfilesChange);
    }
    KorvMono::OnDestroy();
}

void TransfertCompte::ShowCode() {
    if (MyCode) MyCode->text = SavesManager::Instance()->_currentSaveId;
}

std::string TransfertCompte::PercentEncode(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, a byte above 127 stays positive and its high half indexes Hex from 0 to
    // 15: "é", bytes C3 A9, becomes "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 0xF]);
        }
    }
    return out;
}

std::string TransfertCompte::MailUrl() {
    const std::string appName = Config::AppName();
    const std::string body = "(" + appName + " " + ConfigSettings::Settings()->bundleID + ")\n" +
                             i18n::GetInstance()->getTranslation("VOTRE_CODE") + " : " +
                             SavesManager::Instance()->_currentSaveId + "\n";
    // Encoding turns the body's newlines into %0A and an "&" in a name into %26; left raw, that
    // "&" would end the body field early.
    return "mailto:?subject=" + PercentEncode(appName) + "&body=" + PercentEncode(body);
}

void TransfertCompte::AutoEmail() {
    std::string url = MailUrl();
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log(url);
    engine::Device::OpenURL(url);
}

void TransfertCompte::Fusion() {
    if (UI_Confirm* confirm = UI_Confirm::Instance())
        confirm->Display(nullptr, i18n::GetInstance()->getTranslation("CONFIRM_FUSION_COMPTE"));
}
