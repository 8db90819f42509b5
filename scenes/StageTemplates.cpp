/*
 * Builds effect and sound objects from JSON descriptions, plus one fixed empty object. Each
 * builder reads its file, creates the object switched off, adds and fills its components, then
 * switches it on and returns it, or returns null when there is no description. An effect combines
 * two independent parts: an optional particle emitter on a child, and an optional effect component
 * on the root chosen by the "effect" text. Registration only ties the builders to their folders;
 * the files are read when a template is built.
 */
#include "scenes/StageTemplates.h"

#include <memory>

#include "engine/AudioSource.h"
#include "engine/ColorUtility.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "scenes/TemplateFiles.h"
#include "stage/Calque.h"
#include "stage/FXParticles.h"
#include "stage/FXVignetting.h"
#include "stage/SoundInstance.h"

namespace scenes {

namespace {
using templates::Flag;
using templates::Number;
using templates::Pair;
using templates::Text;

// A number, or a [min, max] range.
engine::MinMaxCurve Curve(const engine::Json& d, const char* key, float fallback) {
    // Only an array of exactly two numbers makes a range: [1, 3] gives Range(1, 3). Anything else,
    // such as [1, 2, 3], goes to Number with the fallback.
    auto it = d.find(key);
    if (it != d.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return engine::MinMaxCurve::Range((*it)[0].get<float>(), (*it)[1].get<float>());
    return engine::MinMaxCurve(Number(d, key, fallback));
}

// On a child, so the effect's own position parameter moves the emitter from where the
// template placed it.
void AddParticles(engine::GameObject* parent, const engine::Json& d) {
    auto* go = engine::GameObject::Create("Particles", parent->transform());
    go->transform()->localPosition = {Number(d, "x", 0), Number(d, "y", 0), 0};
    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->main.duration = Number(d, "duration", 5);
    system->main.loop = Flag(d, "loop", true);
    system->main.startLifetime = Curve(d, "lifetime", 5);
    system->main.startSpeed = Curve(d, "speed", 5);
    system->main.playOnAwake = Flag(d, "playOnAwake", true);
    // The cast cuts a fraction: 99.9 allows 99 particles.
    system->main.maxParticles = static_cast<int>(Number(d, "max", 1000));
    engine::ColorUtility::TryParseHtmlString(Text(d, "color", "#FFFFFF"), system->main.startColor);
    // The steady rate is read as a single number; the [min, max] form works for lifetime, speed
    // and burst counts but not here.
    system->emission.rateOverTime = engine::MinMaxCurve(Number(d, "rate", 10));
    // Bursts are optional, and entries that are not objects are skipped. {"time": 2} alone adds a
    // burst of 30 at 2 seconds.
    if (auto bursts = d.find("bursts"); bursts != d.end() && bursts->is_array())
        for (const auto& b : *bursts)
            if (b.is_object())
                system->emission.bursts.push_back({Number(b, "time", 0), Curve(b, "count", 30)});
    system->shape.box = Pair(d, "box", {0, 0});
    system->shape.direction = Pair(d, "direction", {0, 1});
    system->shape.spread = Number(d, "spread", 0);
    // Effects that give no seed all use 1, so a file needs its own value to differ in its random
    // sequence.
    system->randomSeed = static_cast<uint32_t>(Number(d, "seed", 1));
    auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
    renderer->sortingLayerName = Text(d, "layer", "BG_FX");
    renderer->sortingOrder = static_cast<int>(Number(d, "order", 0));
    renderer->dotSize = Number(d, "dot", 3);
}

engine::GameObject* BuildEffect(const std::string& path, const std::string& name, engine::Transform* parent) {
    auto description = templates::ReadDescription(path);
    if (!description) return nullptr;
    const engine::Json& d = *description;
    // Built switched off, so its components wake with their fields set.
    auto* go = engine::GameObject::Create(name, parent);
    go->SetActive(false);
    // The emitter depends on this block alone, not on "effect": a vignette may have particles, and
    // a "particles" effect without the block gets no emitter here.
    if (auto particles = d.find("particles"); particles != d.end() && particles->is_object())
        AddParticles(go, *particles);
    const std::string kind = Text(d, "effect", "");
    // Stays null for a missing or unknown kind. The object is still built and returned, just
    // without an effect component, which is why the debug flag below is guarded.
    FXInstance* effect = nullptr;
    if (kind == "particles") {
        auto* fx = go->AddComponent<FXParticles>();
        // Set through the derived pointer, as this option is read for particle effects only; the
        // debug flag is set through the base for both kinds.
        fx->_deactivateOnFinished = Flag(d, "deactivateOnFinished", false);
        effect = fx;
    } else if (kind == "vignette") {
        effect = go->AddComponent<FXVignetting>();
    }
    if (effect) effect->_debugLogs = Flag(d, "debugLogs", false);
    go->SetActive(true);
    return go;
}

engine::GameObject* BuildSound(const std::string& path, const std::string& name, engine::Transform* parent) {
    auto description = templates::ReadDescription(path);
    if (!description) return nullptr;
    const engine::Json& d = *description;
    auto* go = engine::GameObject::Create(name, parent);
    // Off while it is assembled, as for effects, so the source has its clip before the object is
    // switched on.
    go->SetActive(false);
    if (d.contains("clip")) {
        auto* source = go->AddComponent<engine::AudioSource>();
        // Each build makes its own clip from a name and a length in seconds, with no audio file
        // opened here. The template's name is the fallback text, and the length is 0 unless given.
        source->clip = std::make_shared<engine::AudioClip>(
            engine::AudioClip{Text(d, "clip", name), Number(d, "length", 0)});
    }
    // Independent of the clip: a description without "clip" still gets the sound component unless
    // "instance" is false.
    if (Flag(d, "instance", true)) go->AddComponent<SoundInstance>();
    go->SetActive(true);
    return go;
}
}  // namespace

void RegisterStageTemplates() {
    templates::RegisterFolder("Scenery/FX", BuildEffect);
    templates::RegisterFolder("Sounds", BuildSound);
    // What a foreground layer is made of when its own template is missing: an object that draws
    // nothing, so the layer still takes its moves and fades.
    engine::Prefab::Register(Calque::FallbackTemplate, [](engine::Transform* parent) {
        // Needs no description file, so unlike the builders above it has no null return for a
        // missing one.
        return engine::GameObject::Create(Calque::FallbackTemplate, parent);
    });
}

}  // namespace scenes
