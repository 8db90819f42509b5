/*
 * Finds the language code in lg, shows the sprite at the same index, then drops the list.
 */
#include "ui/screens/ChangeImageWithLanguage.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/i18n.h"

void ChangeImageWithLanguage::Start() {
    KorvMono::Start();
    Do(i18n::GetInstance()->language());
}

void ChangeImageWithLanguage::Do(const std::string& code) {
    for (size_t i = 0; sprite_lg && i < lg.size(); ++i) {
        if (lg[i] != code) continue;
        engine::Debug::LogWarning("LANG " + code);
        if (img && i < sprite_lg->size()) img->set_sprite((*sprite_lg)[i]);
        // Emptying the optional also ends the loop, and it must precede the unload so that the
        // sprites are no longer held here.
        sprite_lg.reset();
    }
    engine::Resources::UnloadUnusedAssets();
}
