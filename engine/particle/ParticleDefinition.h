// Every setting of one particle effect file (the XML property-list particle
// format), parsed once and kept so any number of systems can be made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class PlistValue;

// Angles are degrees counter-clockwise from +x (90 = up), lengths in design
// units, times in seconds, colours 0..1. Each "Var" value v randomises its
// base by v * r with r uniform in [-1, 1], drawn per particle.
struct ParticleDefinition {
    enum class Mode { Gravity, Radius };

    // The effect file, as the caller named it (for log lines).
    std::string fileName;

    int maxParticles = 0;
    float durationSec = -1.0f;  // -1: emits forever
    Mode mode = Mode::Gravity;
    // Becomes the system node's position, as effect files are authored for.
    Vec2 sourcePosition;
    Vec2 sourcePositionVar;
    float lifeSec = 0.0f;
    float lifeVarSec = 0.0f;
    float angleDeg = 0.0f;
    float angleVarDeg = 0.0f;

    Color4F startColor{0, 0, 0, 0};
    Color4F startColorVar{0, 0, 0, 0};
    Color4F endColor{0, 0, 0, 0};
    Color4F endColorVar{0, 0, 0, 0};
    float startSize = 0.0f;
    float startSizeVar = 0.0f;
    float endSize = 0.0f;  // kStartSizeEqualToEndSize keeps the start size
    float endSizeVar = 0.0f;
    float startSpinDeg = 0.0f;
    float startSpinVarDeg = 0.0f;
    float endSpinDeg = 0.0f;
    float endSpinVarDeg = 0.0f;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.0f;
    float speedVar = 0.0f;
    float radialAccel = 0.0f;
    float radialAccelVar = 0.0f;
    float tangentialAccel = 0.0f;
    float tangentialAccelVar = 0.0f;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0.0f;  // the file's maxRadius
    float startRadiusVar = 0.0f;
    float endRadius = 0.0f;  // the file's minRadius; kStartRadiusEqualToEndRadius keeps the start radius
    float endRadiusVar = 0.0f;
    float rotatePerSecondDeg = 0.0f;
    float rotatePerSecondVarDeg = 0.0f;

    // The file's GL blend enums and the blend they map to. A (ONE,
    // ONE_MINUS_SRC_ALPHA) pair is meant for premultiplied textures; the
    // engine's textures are straight alpha, so it maps to normal alpha blending.
    int blendSourceGL = 770;
    int blendDestinationGL = 771;
    BlendFunc blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    // The texture path: the file's directory plus the file part of
    // "textureFileName" (empty when the key is absent).
    std::string texturePath;
    // The image file carried in "textureImageData", already base64-decoded
    // and inflated (PNG, TIFF or JPEG bytes); empty when absent or damaged.
    std::vector<uint8_t> textureImageBytes;

    // maxParticles / life; infinite for a life of 0 (one-shot bursts fill the
    // system on their first update).
    float emissionRate() const;

    // Parses a particle file through FileUtils. Null with one
    // "PARTICLE: [file] ..." line when the file is missing, is no property
    // list dictionary, or has no positive "maxParticles". A damaged embedded
    // image is logged and left out; the definition is still usable.
    static std::unique_ptr<ParticleDefinition> createFromFile(const std::string& plistFile);
    // Same from an already parsed dictionary; `plistFile` gives the directory
    // the texture path resolves against and the name for log lines.
    static std::unique_ptr<ParticleDefinition> createFromDictionary(const PlistValue& dict, const std::string& plistFile);
};

constexpr float kStartSizeEqualToEndSize = -1.0f;
constexpr float kStartRadiusEqualToEndRadius = -1.0f;

// Maps a GL blend-factor enum of the file format to the renderer's factors;
// false for factors the renderer has no equivalent for.
bool blendFactorFromGL(int glEnum, BlendFunc::Factor& out);

}  // namespace engine
