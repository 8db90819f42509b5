/*
 * Builds a stage on which effects can be tested without asset files. SetUp registers prefab
 * factories under the "Scenery/FX/" paths and places a live vignette overlay on a canvas. A test
 * then starts effects through the controller and reaches the running instance by name with
 * Particles or System. Factories run only when an effect is instantiated, so a test may register
 * more templates of its own before that.
 */
#pragma once
// Effects on stage with templates made in code: particle templates of a known rate, speed
// range, lifetime and colour, a vignette template and the story screen's overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "framework/Performance.h"
#include "stage/FXController.h"
#include "stage/FXParticles.h"
#include "stage/FXVignetting.h"
#include "stage/UI_Vignetting.h"

namespace testsupport {

// The values a test can predict from. The defaults describe a steady emitter: 40 particles a
// second, no bursts, lifetimes from 1 to 2 seconds.
struct ParticleTemplate {
    std::string name;
    float rate = 40;
    std::vector<float> bursts;  // burst counts at time 0
    float lifetimeMax = 2;
    bool deactivateOnFinished = false;
};

class FXFixture : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Performance::Instance()->SetQuality(PerformanceQuality::HIGH);
        // Three steady emitters with different rates, and godrays with rate 0 and one burst of 6,
        // so all its particles come at once.
        for (const ParticleTemplate& t :
             {ParticleTemplate{"rain", 100, {}, 2, false}, ParticleTemplate{"fog", 20, {}, 2, false},
              ParticleTemplate{"dust", 40, {}, 2, false}, ParticleTemplate{"godrays", 0, {6}, 2, false}})
            RegisterParticles(t);
        engine::Prefab::Register("Scenery/FX/vignette", [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("vignette", parent);
            go->AddComponent<FXVignetting>();
            return go;
        });
        // An effect with no effect component, for the case where a name resolves to a bare object.
        engine::Prefab::Register("Scenery/FX/plain", [](engine::Transform* parent) {
            return engine::GameObject::Create("plain", parent);
        });
        auto* canvas = engine::GameObject::Create("VignetteCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto* go = engine::GameObject::Create("UI_Vignetting", canvas->transform());
        go->AddComponent<engine::RectTransform>();
        image = go->AddComponent<engine::Image>();
        image->color = engine::Color::white();
        overlay = go->AddComponent<UI_Vignetting>();
        overlay->_image = image;
        overlay->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
        overlay->ManualUpdate();  // woke before its image was set
    }

    static void RegisterParticles(ParticleTemplate t) {
        // The template is captured by value, because the factory runs long after the caller's copy
        // is gone.
        engine::Prefab::Register("Scenery/FX/" + t.name, [t](engine::Transform* parent) {
            // Built switched off, so the effect wakes with its fields set.
            auto* go = engine::GameObject::Create(t.name, parent);
            go->SetActive(false);
            auto* child = engine::GameObject::Create("Particles", go->transform());
            auto* system = child->AddComponent<engine::ParticleSystem>();
            system->main.duration = 3;
            system->main.startLifetime = engine::MinMaxCurve::Range(1, t.lifetimeMax);
            system->main.startSpeed = engine::MinMaxCurve::Range(2, 3);
            system->main.startColor = {0.5f, 0.6f, 0.7f, 0.8f};
            system->emission.rateOverTime = t.rate;
            // Each count becomes its own burst at time 0, so several counts fire together.
            for (float count : t.bursts) system->emission.bursts.push_back({0, engine::MinMaxCurve(count)});
            child->AddComponent<engine::ParticleSystemRenderer>();
            go->AddComponent<FXParticles>()->_deactivateOnFinished = t.deactivateOnFinished;
            go->SetActive(true);
            return go;
        });
    }

    FXController* fx() { return FXController::Instance(); }
    FXParticles* Particles(const std::string& name) {
        // The cast gives null for an effect of another kind, such as the vignette, and System
        // passes that null on.
        return dynamic_cast<FXParticles*>(fx()->GetInstance(name));
    }
    engine::ParticleSystem* System(const std::string& name) {
        FXParticles* p = Particles(name);
        return p ? p->_particleSystem.get() : nullptr;
    }

    engine::Ref<engine::Image> image;
    engine::Ref<UI_Vignetting> overlay;
};

}  // namespace testsupport
