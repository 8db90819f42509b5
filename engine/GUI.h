#pragma once
// Immediate-mode drawing: components that implement IOnGUI draw labels, buttons and textures
// in every GUI pass. Draws are recorded for the presenter and tests. A button is pressed by
// queueing its caption (PressButton); the next pass's Button call with that caption returns
// true once.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"

namespace engine {

class IOnGUI {
public:
    virtual ~IOnGUI() = default;
    virtual void OnGUI() = 0;
};

class GUI {
public:
    enum class Kind { Texture, Label, Button };
    struct DrawCall {
        Kind kind;
        Rect position;
        std::string text;
        std::shared_ptr<Sprite> texture;
        Color color;
        int depth;
    };

    static Color color;
    static int depth;

    static void DrawTexture(Rect position, std::shared_ptr<Sprite> texture);
    static void Label(Rect position, std::string text);
    static bool Button(Rect position, std::string text);

    static void PressButton(std::string text);
    // One pass: the previous draws are cleared, colour and depth reset, then OnGUI of every
    // active and enabled behaviour implementing IOnGUI runs in creation order.
    static void RunPass();
    static const std::vector<DrawCall>& Drawn() { return _drawn; }
    static void ResetForTests();

private:
    static std::vector<DrawCall> _drawn;
    static std::vector<std::string> _pressed;
};

}  // namespace engine
