/*
 * Writes the configured author name into two translated lines and shows the credit blocks on
 * ManualStart; ManualStop hides those blocks again.
 */
#include "ui/screens/Credit.h"

#include "engine/GameObject.h"
#include "framework/ConfigSettings.h"
#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"

namespace {
std::string WithAuthor(std::string text, const std::string& author) {
    // The name goes on a line of its own in bold: "Idea {X}" with author A becomes "Idea ", a line
    // break and a bold A.
    ExtensionMethods::Replace(text, "{X}", "\n<b>" + author + "</b>");
    return text;
}
}  // namespace

void Credit::ManualStart() {
    KorvMono::ManualStart();
    auto settings = ConfigSettings::Settings();
    std::string author = settings ? settings->splashscreenCredits.gameAuthorName : std::string();
    if (_ideaFromLabel) _ideaFromLabel->text = WithAuthor(i18n::Translate("CREDIT_IDEE_ORIGINALE"), author);
    if (_authorsLabel) {
        _authorsLabel->text = WithAuthor(i18n::Translate("CREDIT_AUTEURS"), author);
        // The authors line gets its text, but its object is switched off and ManualStop leaves it
        // so.
        _authorsLabel->gameObject()->SetActive(false);
    }
    if (_layoutResizer) _layoutResizer->LaunchProcess();
    if (_uiLogo) _uiLogo->Show();
    if (_uiEpisodeName) _uiEpisodeName->Show();
    if (_uiTextContainer) _uiTextContainer->Show();
}

void Credit::ManualStop() {
    KorvMono::ManualStop();
    if (_uiLogo) _uiLogo->Hide();
    if (_uiEpisodeName) _uiEpisodeName->Hide();
    if (_uiTextContainer) _uiTextContainer->Hide();
}
