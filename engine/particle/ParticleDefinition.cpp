/*
 * Builds a ParticleDefinition from a property-list dictionary. createFromFile loads the tree and
 * passes it to createFromDictionary, which refuses input without a positive particle count and
 * then reads the settings key by key; an absent number becomes 0 unless its line gives another
 * default. readBlend and readEmbeddedImage log through def.fileName, so that is set before they
 * run. Their problems do not fail the load: an unsupported blend becomes normal alpha blending and
 * a damaged image is left out.
 */
#include "engine/particle/ParticleDefinition.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/tilemap/Inflate.h"

namespace engine {

namespace {

// Embedded particle images are a few kilobytes; anything near this is damage.
constexpr std::size_t kMaxEmbeddedImageBytes = 16u << 20;
// Real effects use a few hundred; a damaged number must not allocate gigabytes.
constexpr int kMaxParticleCapacity = 100000;

float number(const PlistValue& d, const char* key) { return d[key].asFloat(0.0f); }

// Reads one key per channel, such as "startColorRed" for the prefix "startColor". An absent
// channel is 0, so a colour without an Alpha key is fully transparent.
Color4F colour(const PlistValue& d, const char* prefix) {
    const std::string p(prefix);
    return Color4F(number(d, (p + "Red").c_str()), number(d, (p + "Green").c_str()), number(d, (p + "Blue").c_str()),
                   number(d, (p + "Alpha").c_str()));
}

// Keeps the slash so a file name can be appended directly: "fx/fire.plist" gives "fx/", and
// "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string filePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void readBlend(const PlistValue& d, ParticleDefinition& def) {
    def.blendSourceGL = d["blendFuncSource"].asInt(770);
    def.blendDestinationGL = d["blendFuncDestination"].asInt(771);
    // Must come before the general mapping, which would accept this pair as (One,
    // OneMinusSrcAlpha). Straight-alpha colours would then be added at full strength even where
    // alpha is 0.
    if (def.blendSourceGL == 1 && def.blendDestinationGL == 771) {
        def.blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        return;
    }
    BlendFunc::Factor src = BlendFunc::SrcAlpha;
    BlendFunc::Factor dst = BlendFunc::OneMinusSrcAlpha;
    if (!blendFactorFromGL(def.blendSourceGL, src) || !blendFactorFromGL(def.blendDestinationGL, dst)) {
        log("PARTICLE: [%s] blend factors %d, %d are not supported; using normal alpha blending", def.fileName.c_str(),
            def.blendSourceGL, def.blendDestinationGL);
        def.blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        return;
    }
    def.blendFunc = BlendFunc{src, dst};
}

void readEmbeddedImage(const PlistValue& d, ParticleDefinition& def) {
    const std::string text = d["textureImageData"].asString();
    if (text.empty()) return;
    std::vector<uint8_t> packed;
    if (!PropertyList::decodeBase64(text, packed)) {
        log("PARTICLE: [%s] textureImageData is not valid base64", def.fileName.c_str());
        return;
    }
    std::string why;
    if (!inflateZlibOrGzip(packed.data(), packed.size(), def.textureImageBytes, kMaxEmbeddedImageBytes, why)) {
        log("PARTICLE: [%s] textureImageData cannot be inflated: %s", def.fileName.c_str(), why.c_str());
        // Drops whatever was unpacked before the error, since the texture loader tests only for
        // empty and would take a partial image for a whole one.
        def.textureImageBytes.clear();
    }
}

}  // namespace

// out is left untouched when the result is false.
bool blendFactorFromGL(const int glEnum, BlendFunc::Factor& out) {
    switch (glEnum) {
        case 0: out = BlendFunc::Zero; return true;
        case 1: out = BlendFunc::One; return true;
        case 769: out = BlendFunc::OneMinusSrcColor; return true;
        case 770: out = BlendFunc::SrcAlpha; return true;
        case 771: out = BlendFunc::OneMinusSrcAlpha; return true;
        case 774: out = BlendFunc::DstColor; return true;
        default: return false;
    }
}

// The rate that keeps the system full: 200 particles living 4 seconds need 50 births per second.
// The count is tested first, so an empty system with zero life gives 0 and not infinity.
float ParticleDefinition::emissionRate() const {
    if (maxParticles <= 0) return 0.0f;
    if (lifeSec <= 0.0f) return std::numeric_limits<float>::infinity();
    return static_cast<float>(maxParticles) / lifeSec;
}

std::unique_ptr<ParticleDefinition> ParticleDefinition::createFromFile(const std::string& plistFile) {
    const PlistValue root = PropertyList::loadFile(plistFile);
    // The property-list reader has already logged a missing or malformed file.
    if (root.isNull()) return nullptr;
    return createFromDictionary(root, plistFile);
}

std::unique_ptr<ParticleDefinition> ParticleDefinition::createFromDictionary(const PlistValue& d,
                                                                             const std::string& plistFile) {
    if (!d.isDict()) {
        log("PARTICLE: [%s] is not a dictionary of emitter settings", plistFile.c_str());
        return nullptr;
    }
    auto def = std::make_unique<ParticleDefinition>();
    def->fileName = plistFile;
    // maxParticles is often written as <real>: truncate like any integer key.
    def->maxParticles = d["maxParticles"].asInt(0);
    // A fraction such as 0.9 has been truncated to 0 and is refused here. So is a number too large
    // for int, because asInt then gives its fallback of 0.
    if (def->maxParticles <= 0) {
        log("PARTICLE: [%s] has no positive maxParticles", plistFile.c_str());
        return nullptr;
    }
    if (def->maxParticles > kMaxParticleCapacity) {
        log("PARTICLE: [%s] maxParticles %d is limited to %d", plistFile.c_str(), def->maxParticles, kMaxParticleCapacity);
        def->maxParticles = kMaxParticleCapacity;
    }
    // The presence test matters: number alone would give 0 for an absent key, and a duration of 0
    // ends emission after the first update that has a positive dt.
    def->durationSec = d.find("duration") ? number(d, "duration") : -1.0f;
    // An absent or unknown emitterType means gravity mode.
    def->mode = d["emitterType"].asInt(0) == 1 ? Mode::Radius : Mode::Gravity;
    def->sourcePosition = Vec2(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    def->sourcePositionVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    def->lifeSec = number(d, "particleLifespan");
    def->lifeVarSec = number(d, "particleLifespanVariance");
    def->angleDeg = number(d, "angle");
    def->angleVarDeg = number(d, "angleVariance");

    def->startColor = colour(d, "startColor");
    def->startColorVar = colour(d, "startColorVariance");
    def->endColor = colour(d, "finishColor");
    def->endColorVar = colour(d, "finishColorVariance");
    def->startSize = number(d, "startParticleSize");
    def->startSizeVar = number(d, "startParticleSizeVariance");
    def->endSize = number(d, "finishParticleSize");
    def->endSizeVar = number(d, "finishParticleSizeVariance");
    def->startSpinDeg = number(d, "rotationStart");
    def->startSpinVarDeg = number(d, "rotationStartVariance");
    def->endSpinDeg = number(d, "rotationEnd");
    def->endSpinVarDeg = number(d, "rotationEndVariance");

    // The settings of both modes are read whatever the mode is. Key spelling is uneven
    // (radialAcceleration but radialAccelVariance) and must match the file exactly, since a
    // misspelt key reads as 0 with no log line.
    def->gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    def->speed = number(d, "speed");
    def->speedVar = number(d, "speedVariance");
    def->radialAccel = number(d, "radialAcceleration");
    def->radialAccelVar = number(d, "radialAccelVariance");
    def->tangentialAccel = number(d, "tangentialAcceleration");
    def->tangentialAccelVar = number(d, "tangentialAccelVariance");
    def->rotationIsDir = d["rotationIsDir"].asBool(false);

    def->startRadius = number(d, "maxRadius");
    def->startRadiusVar = number(d, "maxRadiusVariance");
    def->endRadius = number(d, "minRadius");
    def->endRadiusVar = number(d, "minRadiusVariance");
    def->rotatePerSecondDeg = number(d, "rotatePerSecond");
    def->rotatePerSecondVarDeg = number(d, "rotatePerSecondVariance");

    readBlend(d, *def);
    const std::string textureName = d["textureFileName"].asString();
    // Any directory in the stored name is dropped: "art/spark.png" named by "fx/fire.plist"
    // becomes "fx/spark.png".
    if (!textureName.empty()) def->texturePath = directoryOf(plistFile) + filePart(textureName);
    readEmbeddedImage(d, *def);
    return def;
}

}  // namespace engine
