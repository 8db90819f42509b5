#pragma once
// A particle system as data and a small simulation: a main module (duration, looping, start
// lifetime, speed and colour, play on awake), an emission (a rate per second and timed bursts),
// a box the particles start in and the direction they travel. The simulation is seeded, so a
// run is exact: tests count the live particles, the compositor draws them as dots on the
// renderer's sorting layer. Particles live in the system's local space.
//
// Each frame (Update) a playing system ages and moves its particles, drops the dead, then
// emits: rate × frame time (the fraction carried to the next frame), and every burst whose
// time falls in the frame (again each cycle when looping). A system that does not loop stops
// emitting after its duration; isPlaying stays true until its last particle has died.
// Play on awake starts it (from a clear state) each time it becomes active and enabled.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// A value given as one constant or as a range drawn per particle.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constant = 0;
    float constantMin = 0;
    float constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value), constantMin(value), constantMax(value) {}  // NOLINT
    static MinMaxCurve Range(float min, float max) {
        MinMaxCurve c;
        c.mode = Mode::TwoConstants;
        c.constantMin = min;
        c.constantMax = max;
        return c;
    }
};

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        Color startColor = Color::white();
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct Burst {
        float time = 0;
        MinMaxCurve count{30};
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10};
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        Vector2 box{0, 0};        // size of the box centred on the object
        Vector2 direction{0, 1};  // travel direction (normalised when used)
        float spread = 0;         // sideways share of speed drawn in [-spread, spread]
    };
    struct Particle {
        Vector3 position;  // local
        Vector3 velocity;  // local units per second
        Color color;
        float age = 0;
        float lifetime = 0;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    uint32_t randomSeed = 1;

    void Play();
    // Stops emitting; the live particles play out (isPlaying until the last one dies).
    void Stop();
    void Clear();
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    float time() const { return _time; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // Advances the simulation by dt seconds (what each frame does with its frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;

private:
    float Draw(const MinMaxCurve& curve);
    float Next01();
    void Emit(int count);

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0;
    float _rateCarry = 0;
    int64_t _playFrame = -1;
    uint32_t _state = 1;
};

// How a particle system is drawn: its sorting layer and order, and the dots' size in pixels.
class ParticleSystemRenderer : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    float dotSize = 3;
};

}  // namespace engine
