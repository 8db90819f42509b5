#pragma once
// The account-transfer panel: shows the current save id and prepares a mail that carries it.
// The code shown follows the current save from the panel's start: the first save, a switch, a
// merge and a deletion each write it again.
#include <string>

#include "engine/Object.h"
#include "engine/RichText.h"
#include "framework/KorvMono.h"
#include "player/SavesManager.h"

class TransfertCompte : public KorvMono {
public:
    engine::Ref<engine::RichText> MyCode;

    // Opens a new mail whose subject is the application's name and whose body names the
    // application and the save id. Subject and body are percent-encoded whole, so any
    // character of a name or translation keeps the link intact.
    void AutoEmail();
    void Fusion();

    // RFC 3986 percent-encoding of UTF-8 text: every byte but the unreserved characters.
    static std::string PercentEncode(const std::string& text);
    static std::string MailUrl();

    // Writes the current save id into MyCode.
    void ShowCode();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnProfilesChange(const SavesManager::ProfileTable&) { ShowCode(); }
};
