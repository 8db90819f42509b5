/*
 * Steps particles through their lives: Update passes the frame time to Simulate, which ages, moves
 * and drops the old ones before Emit adds new ones at age zero. Play, Stop and the simulation
 * share two flags: emitting ends first, playing once no particle is left. Random draws come from
 * one seeded state, so their order is part of the result.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace engine {

void ParticleSystem::Play() {
    if (!_playing) {
        _time = 0;
        _rateCarry = 0;
        // Zero is replaced because xorshift never leaves a zero state: each draw would be 0.
        _state = randomSeed ? randomSeed : 1;
    }
    _playing = true;
    _emitting = true;
    _playFrame = Time::frameCount;
}

void ParticleSystem::Stop() {
    _emitting = false;
    if (_particles.empty()) _playing = false;
}

void ParticleSystem::Clear() {
    _particles.clear();
    if (!_emitting) _playing = false;
}

void ParticleSystem::OnEnable() {
    if (!main.playOnAwake) return;
    _particles.clear();
    _playing = false;
    Play();
}

void ParticleSystem::Update() {
    // A system started in this frame begins with the next frame's time.
    if (_playFrame == Time::frameCount) return;
    Simulate(Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated test so that a NaN step is refused too.
    if (!_playing || !(dt > 0)) return;
    for (Particle& p : _particles) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (_emitting && emission.enabled) {
        const float from = _time, to = _time + dt;
        _rateCarry += std::max(0.0f, emission.rateOverTime.constant) * dt;
        int count = static_cast<int>(_rateCarry);
        // Rate 10 with steps of 0.25 gives 2.5: two are emitted and 0.5 is carried, so the next
        // step emits three.
        _rateCarry -= static_cast<float>(count);
        const float duration = main.duration > 0 ? main.duration : 1;
        for (const Burst& burst : emission.bursts) {
            // The burst's moments in (from, to], or [0, to] in the first step of a play.
            float t = burst.time;
            // Starts from the current cycle: with duration 5, a burst at 1 and a step from 10 to
            // 12, t is 11 and fires; the next, 16, ends the loop.
            if (main.loop) t += std::floor(from / duration) * duration;
            for (; t <= to; t += duration) {
                if (t > from || (from == 0 && t == 0))
                    count += std::max(0, static_cast<int>(Draw(burst.count)));
                if (!main.loop) break;
            }
        }
        Emit(count);
    }
    _time += dt;
    if (!main.loop && _time >= main.duration) _emitting = false;
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::Emit(int count) {
    Vector2 dir = shape.direction;
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = length > 0 ? dir * (1 / length) : Vector2{0, 1};
    const Vector2 side{-dir.y, dir.x};
    for (int i = 0; i < count; ++i) {
        // Once the cap is reached the rest of the batch is dropped, not postponed.
        if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
        Particle p;
        p.position = {(Next01() - 0.5f) * shape.box.x, (Next01() - 0.5f) * shape.box.y, 0};
        const float speed = Draw(main.startSpeed);
        const float sideways = (Next01() * 2 - 1) * shape.spread;
        const Vector2 v = (dir + side * sideways) * speed;
        p.velocity = {v.x, v.y, 0};
        p.color = main.startColor;
        p.lifetime = Draw(main.startLifetime);
        if (p.lifetime > 0) _particles.push_back(p);
    }
}

float ParticleSystem::Draw(const MinMaxCurve& curve) {
    if (curve.mode == MinMaxCurve::Mode::Constant) return curve.constant;
    return curve.constantMin + (curve.constantMax - curve.constantMin) * Next01();
}

float ParticleSystem::Next01() {
    // xorshift32: the same seed gives the same run everywhere.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace engine
