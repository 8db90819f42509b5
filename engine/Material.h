#pragma once
// How a renderer is drawn, as data: a shader (by name), a main colour and named float and
// colour properties. The compositor multiplies what it draws by the main colour; shaders that
// define a colour transform read their properties through Shader::colorTransform.
// A Material is a plain value: `Material copy(*shared)` is an independent copy, as a material
// instantiated from a resource is.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class Material;

class Shader {
public:
    // Changes one straight-alpha colour of a drawn pixel.
    using PixelTransform = std::function<Color(Color)>;
    // Reads the material's properties once per draw and gives the change of each pixel drawn
    // with it, so a picture does not look its properties up again at every pixel.
    using ColorTransform = std::function<PixelTransform(const Material&)>;

    explicit Shader(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    ColorTransform colorTransform;  // empty: colours are drawn as they are

    // The shader registered under that name; nullptr for an unknown name. The engine knows
    // "Sprites/Default", "UI/Default" and the graded sprite shaders of render/ColorTemperature.h.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Registers (or replaces) a shader.
    static std::shared_ptr<Shader> Register(std::string name, ColorTransform transform = {});

private:
    std::string _name;
};

class Material {
public:
    // With the default sprite shader.
    Material();
    explicit Material(std::shared_ptr<Shader> shader);

    std::string name;
    std::shared_ptr<Shader> shader;  // never null after construction
    Color color = Color::white();

    bool HasProperty(std::string_view property) const;
    float GetFloat(std::string_view property) const;  // 0 when unset
    void SetFloat(std::string_view property, float value);
    Color GetColor(std::string_view property) const;  // "_Color" is the main colour; clear when unset
    void SetColor(std::string_view property, Color value);

    const std::map<std::string, float, std::less<>>& floats() const { return _floats; }
    const std::map<std::string, Color, std::less<>>& colors() const { return _colors; }

private:
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
};

}  // namespace engine
