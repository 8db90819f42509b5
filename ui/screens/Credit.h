#pragma once
// The home screen's credits: the idea and authors lines with the configured author name, the
// logo, the episode name and the text block.
#include "engine/RichText.h"
#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"

class Credit : public KorvMono {
public:
    engine::Ref<engine::RichText> _ideaFromLabel;
    engine::Ref<engine::RichText> _authorsLabel;
    engine::Ref<KorvUI> _uiLogo;
    engine::Ref<KorvUI> _uiEpisodeName;
    engine::Ref<KorvUI> _uiTextContainer;
    engine::Ref<LayoutContainerResizerProcessScript> _layoutResizer;

    void ManualStart() override;
    void ManualStop() override;
};
