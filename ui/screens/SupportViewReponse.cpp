/*
 * Passes repId on to the help screen; with no UI_Support instance a click does nothing.
 */
#include "ui/screens/SupportViewReponse.h"

#include "ui/screens/UI_Support.h"

void SupportViewReponse::OnClick() {
    if (UI_Support* screen = UI_Support::Instance.get()) screen->OpenReponse(repId);
}
