/*
 * Opens url unless the language is "FR" and url_fr is filled in.
 */
#include "ui/toolkit/OpenUrlBtn.h"

#include "engine/Device.h"
#include "framework/i18n.h"

void OpenUrlBtn::Open() {
    bool french = i18n::GetInstance() && i18n::GetInstance()->language() == "FR";
    engine::Device::OpenURL(french && !url_fr.empty() ? url_fr : url);
}
