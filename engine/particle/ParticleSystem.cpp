/*
 * Simulates and draws one particle effect as a scene node. Setup copies the definition, sizes the
 * buffers, finds a texture and schedules updates. Each update emits new particles, steps the live
 * ones and, if asked to, removes the node once emission has stopped and the last particle has
 * died. Live particles fill slots 0 to _count - 1 of _particles, and _count stays at or below
 * _totalParticles; emitting, stepping and drawing rely on both. draw turns each live particle into
 * four vertices, in batches small enough for 16-bit indices.
 */
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace engine {

namespace {

// Indices are 16-bit, so one draw call holds at most this many squares.
constexpr std::size_t kMaxQuadsPerDraw = 65536 / 4 - 1;
// lrand48's generator: x' = (a x + c) mod 2^48.
constexpr uint64_t kLcgA = 0x5DEECE66Dull;
constexpr uint64_t kLcgC = 0xBull;
// Applies the mod 2^48. Overflow of the 64-bit product does no harm, since it loses only bits
// above the 48 kept.
constexpr uint64_t kLcgMask = (1ull << 48) - 1;

// NaN counts as 0: a file value too large for a float reads as infinity, and
// infinity plus its own negative variance gives NaN, which must not reach the
// conversion to bytes (undefined for NaN).
float clamp01(const float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
uint8_t toByte(const float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    const auto def = ParticleDefinition::createFromFile(plistFile);
    return def ? createWithDefinition(*def) : nullptr;
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
    auto* system = new ParticleSystem();
    if (!system->initWithDefinition(definition)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithDefinition(const ParticleDefinition& definition) {
    if (!Node::init()) return false;
    _def = definition;
    _durationSec = _def.durationSec;
    _emissionRate = _def.emissionRate();
    _blendFunc = _def.blendFunc;
    // Each system has its own generator, seeded from the process-wide one. Calling setRandomSeed
    // later with a fixed seed restarts it from a known state.
    setRandomSeed(static_cast<uint32_t>(::lrand48()));
    setTotalParticles(_def.maxParticles);
    setPosition(_def.sourcePosition);
    loadTexture();
    scheduleUpdate();
    return true;
}

// Tries the cache, then a file, then the embedded image, so a separate texture file wins over the
// copy inside the effect file.
void ParticleSystem::loadTexture() {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = nullptr;
    if (!_def.texturePath.empty()) {
        texture = cache->getTextureForKey(_def.texturePath);
        // Asking first keeps the usual case (only the embedded image exists)
        // from logging a missing file.
        if (!texture && FileUtils::getInstance()->isFileExist(_def.texturePath)) texture = cache->addImage(_def.texturePath);
    }
    if (!texture && !_def.textureImageBytes.empty()) {
        const std::string key = _def.texturePath.empty() ? _def.fileName + "#textureImageData" : _def.texturePath;
        texture = cache->addImage(_def.textureImageBytes, key);
    }
    if (!texture) logOnce("PARTICLE: [%s] has no texture; particles draw as plain squares", _def.fileName.c_str());
    setTexture(texture);
}

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

void ParticleSystem::setRandomSeed(const uint32_t seed) {
    // The same state srand48 makes from a seed.
    _rand = (static_cast<uint64_t>(seed) << 16 | 0x330Eu) & kLcgMask;
}

// Uses the top 31 of the 48 bits, so the quotient is below 1, though narrowing to float can round
// the highest values up to exactly 1.
float ParticleSystem::random01() {
    _rand = (kLcgA * _rand + kLcgC) & kLcgMask;
    return static_cast<float>(static_cast<double>(_rand >> 17) / 2147483648.0);
}

float ParticleSystem::randomMinus1To1() { return random01() * 2.0f - 1.0f; }

// Shrinking drops the live particles beyond the new size. The vertex array holds one batch: 20000
// particles get room for 16383 squares, and draw reuses it for the other 3617. The emission rate
// is not recomputed here.
void ParticleSystem::setTotalParticles(const int total) {
    // Same ceiling as the file loader applies.
    _totalParticles = static_cast<std::size_t>(std::clamp(total, 0, 100000));
    _particles.resize(_totalParticles);
    _count = std::min(_count, _totalParticles);
    _vertices.resize(std::min(_totalParticles, kMaxQuadsPerDraw) * 4);
    buildIndices();
}

// Two triangles per square share a diagonal: square 1 gets 4, 5, 6 and 6, 7, 4. The pattern
// depends only on the number of squares, so it is rebuilt on a resize and not per frame.
void ParticleSystem::buildIndices() {
    const std::size_t quads = _vertices.size() / 4;
    _indices.resize(quads * 6);
    for (std::size_t q = 0; q < quads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* idx = &_indices[q * 6];
        idx[0] = base;
        idx[1] = static_cast<uint16_t>(base + 1);
        idx[2] = static_cast<uint16_t>(base + 2);
        idx[3] = static_cast<uint16_t>(base + 2);
        idx[4] = static_cast<uint16_t>(base + 3);
        idx[5] = base;
    }
}

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsedSec = 0.0f;
    _emitCounter = 0.0f;
    _count = 0;
}

// Ends emission only. Live particles keep moving until they die, because update steps them
// whatever _active says.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsedSec = _durationSec;
    _emitCounter = 0.0f;
}

// index is a slot, not an identity: stepParticles moves the last particle into a freed slot, so
// the same index can mean another particle after an update.
Vec2 ParticleSystem::getParticlePosition(const int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _count) return Vec2();
    return _particles[static_cast<std::size_t>(index)].pos;
}

void ParticleSystem::update(const float dt) {
    if (dt < 0.0f) return;
    // Particles born now are also stepped by the full dt below, so one whose life is no longer
    // than dt is gone before it can be drawn.
    if (_active) emitParticles(dt);
    stepParticles(dt);
    if (!_active && _count == 0 && _autoRemoveOnFinish) {
        unscheduleUpdate();
        // The node goes to the autorelease pool, so finishing this call is safe.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::emitParticles(const float dt) {
    if (_emissionRate > 0.0f && _count < _totalParticles) {
        const float interval = 1.0f / _emissionRate;  // 0 for an infinite rate: fill at once
        // At a rate of 50 the interval is 0.02, so a dt of 0.05 emits two particles and carries
        // 0.01 over to the next update. The counter does not grow while the system is full.
        _emitCounter += dt;
        if (_count < _totalParticles && _emitCounter > interval) {
            // Worked out once for the batch, as the node does not move within the loop. Free
            // stores a world position and Relative one in the parent's space; for Grouped it stays
            // zero and draw ignores it.
            Vec2 origin;
            if (_positionType == PositionType::Free) origin = getNodeToWorldTransform().apply(Vec2());
            else if (_positionType == PositionType::Relative) origin = getNodeToParentTransform().apply(Vec2());
            while (_count < _totalParticles && _emitCounter > interval) {
                addParticle(origin);
                _emitCounter -= interval;
            }
        }
        // With an infinite rate the counter would never drain.
        if (interval == 0.0f) _emitCounter = 0.0f;
    }
    _elapsedSec += dt;
    // Tested after emitting, so a duration of 0 still gives one update's worth of particles.
    if (_durationSec != kDurationInfinity && _elapsedSec > _durationSec) stopSystem();
}

void ParticleSystem::addParticle(const Vec2& birthOrigin) {
    initParticle(_particles[_count], birthOrigin);
    ++_count;
}

// The slot may hold a dead particle's values, so every field the current mode steps or draws must
// be set here. Each random draw advances one shared sequence: adding, removing or moving one
// changes what follows for the same seed.
void ParticleSystem::initParticle(Particle& p, const Vec2& birthOrigin) {
    const ParticleDefinition& d = _def;
    // With 0 as its first argument, std::max turns a NaN into 0 as well as a negative life.
    p.lifeSec = std::max(0.0f, d.lifeSec + d.lifeVarSec * randomMinus1To1());
    p.pos = Vec2(d.sourcePositionVar.x * randomMinus1To1(), d.sourcePositionVar.y * randomMinus1To1());
    p.birthOrigin = birthOrigin;
    // A zero life gives zero slopes and avoids a division by zero; stepParticles removes such a
    // particle at its first step.
    const float invLife = p.lifeSec > 0.0f ? 1.0f / p.lifeSec : 0.0f;

    const Color4F start(clamp01(d.startColor.r + d.startColorVar.r * randomMinus1To1()),
                        clamp01(d.startColor.g + d.startColorVar.g * randomMinus1To1()),
                        clamp01(d.startColor.b + d.startColorVar.b * randomMinus1To1()),
                        clamp01(d.startColor.a + d.startColorVar.a * randomMinus1To1()));
    const Color4F end(clamp01(d.endColor.r + d.endColorVar.r * randomMinus1To1()),
                      clamp01(d.endColor.g + d.endColorVar.g * randomMinus1To1()),
                      clamp01(d.endColor.b + d.endColorVar.b * randomMinus1To1()),
                      clamp01(d.endColor.a + d.endColorVar.a * randomMinus1To1()));
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                           (end.a - start.a) * invLife);

    p.size = std::max(0.0f, d.startSize + d.startSizeVar * randomMinus1To1());
    if (d.endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, d.endSize + d.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) * invLife;
    }

    p.spinDeg = d.startSpinDeg + d.startSpinVarDeg * randomMinus1To1();
    const float endSpin = d.endSpinDeg + d.endSpinVarDeg * randomMinus1To1();
    p.deltaSpinDeg = (endSpin - p.spinDeg) * invLife;

    const float angleRad = degToRad(d.angleDeg + d.angleVarDeg * randomMinus1To1());
    if (d.mode == ParticleDefinition::Mode::Gravity) {
        const float speed = d.speed + d.speedVar * randomMinus1To1();
        p.velocity = Vec2(std::cos(angleRad), std::sin(angleRad)) * speed;
        p.radialAccel = d.radialAccel + d.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * randomMinus1To1();
        // Negated because spin turns clockwise while atan2 measures counter-clockwise: straight up
        // is 90 degrees and gives a spin of -90.
        if (d.rotationIsDir) p.spinDeg = -radToDeg(std::atan2(p.velocity.y, p.velocity.x));
    } else {
        p.radius = d.startRadius + d.startRadiusVar * randomMinus1To1();
        if (d.endRadius == kStartRadiusEqualToEndRadius) {
            p.deltaRadius = 0.0f;
        } else {
            const float endRadius = d.endRadius + d.endRadiusVar * randomMinus1To1();
            p.deltaRadius = (endRadius - p.radius) * invLife;
        }
        p.angleRad = angleRad;
        p.angularSpeedRad = degToRad(d.rotatePerSecondDeg + d.rotatePerSecondVarDeg * randomMinus1To1());
    }
}

void ParticleSystem::stepParticles(const float dt) {
    const bool gravityMode = _def.mode == ParticleDefinition::Mode::Gravity;
    const Vec2 gravity = _def.gravity;
    std::size_t i = 0;
    while (i < _count) {
        Particle& p = _particles[i];
        p.lifeSec -= dt;
        if (p.lifeSec <= 0.0f) {
            // Fills the hole with the last live particle. i is not advanced, because the moved
            // particle has not been stepped yet. With 5 live and slot 1 dying, slot 4 moves to
            // slot 1 and _count becomes 4. Draw order is therefore not kept.
            if (i != _count - 1) p = _particles[_count - 1];
            --_count;
            continue;
        }
        if (gravityMode) {
            const Vec2 radial = p.pos.normalized();  // zero at the emitter itself
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
            p.velocity += accel * dt;
            // Uses the velocity just updated, so swapping these two lines would change every path.
            p.pos += p.velocity * dt;
        } else {
            p.angleRad += p.angularSpeedRad * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put the particle opposite its angle: angle 0 with radius 100 lies at
            // x = -100. This also replaces the random birth offset set by initParticle.
            p.pos = Vec2(-std::cos(p.angleRad) * p.radius, -std::sin(p.angleRad) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spinDeg += p.deltaSpinDeg * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (!renderer || !renderer->drawsAnything() || _count == 0) return;
    // Where each particle's emitter origin is in world space now.
    AffineTransform parentWorld;
    // Undoing the node's own transform leaves its parent's, the space in which Relative birth
    // origins are stored.
    if (_positionType == PositionType::Relative)
        parentWorld = worldTransform.concat(getNodeToParentTransform().inverted());
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;
    const Vec2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

    std::size_t done = 0;
    while (done < _count) {
        const std::size_t quads = std::min(_count - done, kMaxQuadsPerDraw);
        for (std::size_t q = 0; q < quads; ++q) {
            const Particle& p = _particles[done + q];
            Vec2 centre;
            // Free and Relative pass only the offset through the node's current transform, as a
            // vector, because the birth origin already supplies the position. Grouped transforms
            // it as a point, so those particles follow the node.
            switch (_positionType) {
                case PositionType::Free: centre = p.birthOrigin + worldTransform.applyVector(p.pos); break;
                case PositionType::Relative: centre = parentWorld.apply(p.birthOrigin) + worldTransform.applyVector(p.pos); break;
                case PositionType::Grouped: centre = worldTransform.apply(p.pos); break;
            }
            const float half = p.size * 0.5f;
            // Clockwise turn by the spin angle.
            const float rad = degToRad(-p.spinDeg);
            // c and s already include the half size. Size 2 with spin 90 gives c = 0 and s = -1,
            // so the lower-left corner (-1, -1) turns to (-1, 1), the upper left.
            const float c = std::cos(rad) * half, s = std::sin(rad) * half;
            const Vec2 corners[4] = {{-c + s, -s - c}, {c + s, s - c}, {c - s, s + c}, {-c - s, -s + c}};
            const Color4B colour(toByte(p.color.r * tr), toByte(p.color.g * tg), toByte(p.color.b * tb),
                                 toByte(p.color.a * opacity));
            Vertex* v = &_vertices[q * 4];
            for (int k = 0; k < 4; ++k) {
                v[k].position = centre + worldTransform.applyVector(corners[k]);
                v[k].color = colour;
                v[k].uv = uvs[k];
            }
        }
        // The next batch overwrites _vertices from the start, so the renderer must be done with
        // the array when this call returns.
        renderer->drawTriangles(_texture.get(), _vertices.data(), quads * 4, _indices.data(), quads * 6, _blendFunc);
        done += quads;
    }
}

}  // namespace engine
