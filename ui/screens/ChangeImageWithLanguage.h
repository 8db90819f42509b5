#pragma once
// Swaps an image's sprite for the one of the current language, once at start, then lets the
// pictures of the other languages leave memory.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "framework/KorvMono.h"

class ChangeImageWithLanguage : public KorvMono {
public:
    engine::Ref<engine::Image> img;
    std::vector<std::string> lg;
    std::optional<std::vector<std::shared_ptr<engine::Sprite>>> sprite_lg;  // released once used

    void Do(const std::string& code);

    void Start() override;
};
