/*
 * Keeps a process-wide table of shaders by name, and the named values of each material. The first
 * lookup or registration fills the table with the built-in shaders; after that, one mutex guards
 * it. Materials share ownership of their shader, so they keep it when its name is registered
 * again. Property reads and writes take no lock.
 */
#include "engine/Material.h"

#include <mutex>

#include "engine/render/ColorTemperature.h"

namespace engine {

namespace {
struct Registry {
    std::mutex mutex;
    // std::less<> lets Find search with a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    Registry() {
        for (const char* n : {"Sprites/Default", "UI/Default"})
            shaders.emplace(n, std::make_shared<Shader>(n));
        shaders.emplace(render::PlainSpriteShader, std::make_shared<Shader>(render::PlainSpriteShader));
        auto graded = std::make_shared<Shader>(render::ColorTemperatureShader);
        graded->colorTransform = render::ColorTemperatureTransform;
        shaders.emplace(render::ColorTemperatureShader, std::move(graded));
    }
};
Registry& R() {
    static Registry registry;
    return registry;
}
constexpr std::string_view kMainColor = "_Color";
}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    auto it = r.shaders.find(name);
    return it == r.shaders.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Register(std::string name, ColorTransform transform) {
    auto shader = std::make_shared<Shader>(name);
    shader->colorTransform = std::move(transform);
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    // Replaces the entry for later Find calls only. The shader took its own copy of the name
    // above, so the name can be moved here.
    r.shaders[std::move(name)] = shader;
    return shader;
}

Material::Material() : Material(Shader::Find("Sprites/Default")) {}

// An unknown name passed on from Find arrives as null and gets the default shader.
Material::Material(std::shared_ptr<Shader> s) : shader(s ? std::move(s) : Shader::Find("Sprites/Default")) {}

bool Material::HasProperty(std::string_view property) const {
    return property == kMainColor || _floats.count(property) || _colors.count(property);
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(property);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    _floats[std::string(property)] = value;
}

Color Material::GetColor(std::string_view property) const {
    // The main colour lives in the public field, not in the map, so direct writes to it show here
    // and colors() never lists it.
    if (property == kMainColor) return color;
    auto it = _colors.find(property);
    return it == _colors.end() ? Color::clear() : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kMainColor) {
        color = value;
        return;
    }
    _colors[std::string(property)] = value;
}

}  // namespace engine
