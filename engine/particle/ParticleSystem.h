// A node that emits and draws particles by the rules of a ParticleDefinition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particle/ParticleDefinition.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// Simulation: each update emits at the emission rate while active (an
// accumulator that only grows while the system has room, so freed room does
// not cause a burst), then moves every live particle one step, the new ones
// included. A dead particle is replaced by the last live one, so draw order
// is not stable.
//
// Randomness: every system owns a 48-bit linear congruential generator with
// the constants of POSIX lrand48. Its default seed is one lrand48() draw at
// creation, so the game's srand48 makes whole runs repeatable; setRandomSeed
// fixes one system's sequence.
//
// Drawing: one square per particle, side = its size, centred on it, turned
// clockwise by its spin (rotationIsDir points it along its start direction
// under that rule), coloured by its colour times the node's displayed
// opacity, with the whole texture. The file's "yCoordFlipped" is not read:
// effect files are simulated in the y-up space they describe.
class ParticleSystem : public Node {
public:
    enum class PositionType {
        Free,      // particles stay where they were born when the emitter moves
        Relative,  // particles follow the emitter's parent but not the emitter
        Grouped,   // particles move with the emitter
    };
    static constexpr float kDurationInfinity = -1.0f;

    // Parses the file (not cached: keep a ParticleDefinition to share one
    // parse). Null when the file cannot be used; the parser has logged why.
    static ParticleSystem* create(const std::string& plistFile);
    // Copies every setting; the node's position becomes the definition's
    // source position. The texture is the texture cache's picture at the
    // definition's texture path, else the embedded image (cached under that
    // path so later systems share it), else none (untextured squares).
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);

    // Starts emitting again from an empty system with the elapsed time at 0.
    void resetSystem();
    // Emission ends; live particles play out their life.
    void stopSystem();
    // Emitting (not stopped and its duration not over).
    bool isActive() const { return _active; }
    bool isFull() const { return _count >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_count); }

    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setDuration(float durationSec) { _durationSec = durationSec; }
    float getDuration() const { return _durationSec; }
    float getElapsed() const { return _elapsedSec; }
    // Particles per second; 0 stops emission without stopping the system.
    void setEmissionRate(float perSecond) { _emissionRate = perSecond > 0.0f ? perSecond : 0.0f; }
    float getEmissionRate() const { return _emissionRate; }
    // Capacity; live particles beyond a smaller capacity are dropped.
    void setTotalParticles(int total);
    int getTotalParticles() const { return static_cast<int>(_totalParticles); }
    // A finished system (stopped and empty) removes itself from its parent.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Retained; null draws untextured squares.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    void setRandomSeed(uint32_t seed);

    const ParticleDefinition& getDefinition() const { return _def; }
    // Live particle positions in the system's own space, for tests and tools.
    Vec2 getParticlePosition(int index) const;

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    ParticleSystem() = default;
    bool initWithDefinition(const ParticleDefinition& definition);

private:
    struct Particle {
        Vec2 pos;          // relative to the emitter, in its space
        Vec2 birthOrigin;  // emitter origin at birth: world (free) or parent (relative) space
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float spinDeg = 0.0f;
        float deltaSpinDeg = 0.0f;
        float lifeSec = 0.0f;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius mode.
        float angleRad = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
        float angularSpeedRad = 0.0f;
    };

    float random01();
    float randomMinus1To1();
    void emitParticles(float dt);
    void addParticle(const Vec2& birthOrigin);
    void initParticle(Particle& p, const Vec2& birthOrigin);
    void stepParticles(float dt);
    void loadTexture();
    void buildIndices();

    ParticleDefinition _def;
    std::vector<Particle> _particles;  // capacity _totalParticles, first _count live
    std::size_t _count = 0;
    std::size_t _totalParticles = 0;
    bool _active = true;
    float _durationSec = kDurationInfinity;
    float _elapsedSec = 0.0f;
    float _emissionRate = 0.0f;
    float _emitCounter = 0.0f;
    bool _autoRemoveOnFinish = false;
    PositionType _positionType = PositionType::Free;
    BlendFunc _blendFunc;
    RefPtr<Texture2D> _texture;
    uint64_t _rand = 0;
    // Reused every frame so drawing allocates nothing once the capacity is set.
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
