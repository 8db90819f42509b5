#pragma once
// Keeps the object's rectangle at a width-to-height ratio; presenters read the ratio.
#include "engine/Behaviour.h"

namespace engine {

class AspectRatioFitter : public Behaviour {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;
};

}  // namespace engine
