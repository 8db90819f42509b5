#pragma once
// Fills its image from empty to full in about 2 s, linearly, when asked.
#include "engine/Image.h"
#include "framework/KorvMono.h"

class ImageFill : public KorvMono {
public:
    engine::Ref<engine::Image> _image;

    void Awake() override;
    void FillItStart();

private:
    engine::Routine FillIt();
};
