/*
 * Turns file paths into decoded resources and keeps the results in maps keyed by path. Pictures
 * take a different way: their containers are unwrapped here and the bytes go to the engine's
 * texture cache, which holds the textures. A particle model is built from the value map of the
 * same file. A skeleton package yields an atlas and a JSON text; the atlas loader calls back into
 * the picture path for its pages, and sound keys and rectangles are added before the skeleton is
 * stored.
 */
#include "models/ResourceDataCache.h"

#include <cstdlib>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "models/SoundTimeline.h"
#include "base/CheckedReader.h"

using engine::Rect;
using engine::Texture2D;
namespace sk = engine::skeleton;

namespace TAVO_GAME_LIB {

ResourceDataCache* ResourceDataCache::instance = nullptr;

namespace {

// The second int of a container header picks one of these two payload layouts; readImageContainer
// refuses other values.
constexpr int kContainerPngFraming = 0;
constexpr int kContainerWholeFile = 1;
// What a kind-0 container leaves out of its PNG file: the signature in front
// and the empty IEND chunk at the end.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// "img/loading1.png" becomes "img/loading1.bin". A path without a dot comes back unchanged, with
// no ending added.
std::string containerPathOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot) + ".bin";
}

// Sound-file rectangles are edges with y growing downwards.
Rect rectFromEdges(CheckedReader& in) {
    // Separate declarators are evaluated left to right, so the shorts leave the stream in file
    // order; as arguments of one call their order would be unspecified. Edges l=-10, t=-50, r=30,
    // b=20 give x=-10, y=-20, width 40, height 70: the lower edge, negated, becomes the origin.
    const int l = in.readShort(), t = in.readShort(), r = in.readShort(), b = in.readShort();
    return Rect(static_cast<float>(l), static_cast<float>(-b), static_cast<float>(r - l), static_cast<float>(b - t));
}

// An int length, then that many bytes; false when the length is negative or
// runs past the end.
bool readSizedText(DataInputStreamEx& in, std::string& out) {
    if (in.available() < 4) return false;
    const int length = in.readInt();
    // The length int is already consumed here, so available() counts only what can belong to the
    // text. A length of 0 passes and gives an empty text.
    if (length < 0 || length > in.available()) return false;
    out.assign(static_cast<size_t>(length), '\0');
    in.read(out.data(), length);
    return true;
}

// Atlas page pictures come from the image container beside the named file.
class ContainerAtlasLoader : public sk::AtlasTextureLoader {
public:
    // The page path serves as both file and cache key, so atlases naming the same page share one
    // texture. The page size is taken from the loaded texture.
    bool load(sk::AtlasPage& page) override {
        Texture2D* texture = ResourceDataCache::getInstance()->addImage(page.path.c_str(), page.path.c_str());
        if (!texture) return false;
        page.rendererObject = texture;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
        return true;
    }
};

}  // namespace

ResourceDataCache* ResourceDataCache::getInstance() {
    // The check and the assignment take no lock, so the first call must not come from two threads
    // at once.
    if (!instance) instance = new ResourceDataCache();
    return instance;
}

// Deleting null does nothing, so a second call is harmless. Clearing the pointer lets a later
// getInstance start an empty cache; pointers obtained from the old one are dead by then.
void ResourceDataCache::destoryInstance() {
    delete instance;
    instance = nullptr;
}

ResourceDataCache::~ResourceDataCache() {
    // Skeleton data points into its atlas, so it goes first.
    skeletonData.clear();
    atlases.clear();
    particleModels.clear();
    valueMaps.clear();
    attackRects.clear();
    collisionRects.clear();
}

Texture2D* ResourceDataCache::addImage(const char* path, const char* key) { return addEncryptImage(path, key); }

namespace {

// The encoded picture inside the image container at `container`; false
// (logged once per container) when it is missing, damaged or of an unknown kind.
bool readImageContainer(const std::string& container, std::vector<uint8_t>& bytes) {
    DataInputStreamEx in(container.c_str());
    if (in.available() == 0) {
        engine::logOnce("RESOURCE: [%s] image container is missing or empty", container.c_str());
        return false;
    }
    const int length = in.readInt();
    const int kind = in.readInt();
    // The two header ints take 8 bytes, so another position means the header was not read whole.
    // The payload is then checked against what is left before any buffer is sized by it.
    if (in.getCurPos() != 8 || length < 0 || length > in.available()) {
        engine::logOnce("RESOURCE: [%s] image container damaged: payload of %d bytes, %d left", container.c_str(),
                        length, in.available());
        return false;
    }
    if (kind == kContainerPngFraming) {
        // Reserves the final size so that the steps below need no reallocation. A payload of 100
        // bytes ends up as 8 + 100 + 12 = 120: the signature, the payload read in behind it, then
        // the end chunk.
        bytes.reserve(static_cast<size_t>(length) + sizeof kPngSignature + sizeof kPngEnd);
        bytes.assign(std::begin(kPngSignature), std::end(kPngSignature));
        bytes.resize(sizeof kPngSignature + static_cast<size_t>(length));
        in.read(bytes.data() + sizeof kPngSignature, length);
        bytes.insert(bytes.end(), std::begin(kPngEnd), std::end(kPngEnd));
    } else if (kind == kContainerWholeFile) {
        bytes.resize(static_cast<size_t>(length));
        in.read(bytes.data(), length);
    } else {
        engine::logOnce("RESOURCE: [%s] image container of unknown kind %d", container.c_str(), kind);
        return false;
    }
    return true;
}

}  // namespace

Texture2D* ResourceDataCache::addEncryptImage(const char* path, const char* key) {
    if (!path || !key) return nullptr;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The key alone decides a hit: a call with another path but a known key gets the texture
    // already there.
    if (Texture2D* cached = textures->getTextureForKey(key)) return cached;
    // A picture still in prefetch is not read from disk again. Whatever takePrefetched returns is
    // the answer, with no fallback to the container.
    if (textures->isPrefetching(key)) return textures->takePrefetched(key);
    std::vector<uint8_t> bytes;
    if (!readImageContainer(containerPathOf(path), bytes)) return nullptr;
    return textures->addImage(bytes, key);
}

void ResourceDataCache::prefetchEncryptImage(const char* path, const char* key) {
    if (!path || !key) return;
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // A key that is cached or already in prefetch is left alone, so its container is not read a
    // second time.
    if (textures->getTextureForKey(key) || textures->isPrefetching(key)) return;
    std::vector<uint8_t> bytes;
    if (readImageContainer(containerPathOf(path), bytes)) textures->prefetch(key, std::move(bytes));
}

const engine::PlistValue& ResourceDataCache::addValueMap(const char* file) {
    // Gives the failure paths something to return by reference; it stays valid until the program
    // ends.
    static const engine::PlistValue kNone;
    if (!file) return kNone;
    const auto it = valueMaps.find(file);
    if (it != valueMaps.end()) return it->second;
    engine::PlistValue value = engine::PropertyList::loadFile(file);  // logs a missing or malformed file
    if (value.isNull()) return kNone;
    // References to unordered_map elements survive later insertions, so callers may keep the
    // result while other files are added.
    return valueMaps.emplace(file, std::move(value)).first->second;
}

const engine::ParticleDefinition* ResourceDataCache::addParticleModel(const char* file) {
    if (!file) return nullptr;
    const auto it = particleModels.find(file);
    // The stored pointer may be null, which is how an earlier failure is answered without touching
    // the file.
    if (it != particleModels.end()) return it->second.get();
    const engine::PlistValue& map = addValueMap(file);
    std::unique_ptr<engine::ParticleDefinition> model;
    if (!map.isNull()) model = engine::ParticleDefinition::createFromDictionary(map, file);  // logs why not
    // A file that cannot be used is remembered too: effects are made during
    // play, and retrying would read the disk on every burst.
    return particleModels.emplace(file, std::move(model)).first->second.get();
}

sk::SkeletonData* ResourceDataCache::addEncryptSpineData(const char* dir, const char* package, const char* soundFile,
                                                         const float scale) {
    if (!package) return nullptr;
    // The package path is the whole key. For a cached package the dir, sound file and scale of
    // this call are ignored: loaded at scale 1 and asked for at 0.5, it still comes back at scale
    // 1.
    const auto cached = skeletonData.find(package);
    if (cached != skeletonData.end()) return cached->second.get();

    DataInputStreamEx in(package);
    if (in.available() == 0) {
        engine::logOnce("RESOURCE: [%s] skeleton package is missing or empty", package);
        return nullptr;
    }
    std::string atlasText, json;
    // The || fixes the order: the atlas text is read first, the JSON behind it only if that
    // worked.
    if (!readSizedText(in, atlasText) || !readSizedText(in, json)) {
        engine::log("RESOURCE: [%s] skeleton package damaged: a text length runs past the end", package);
        return nullptr;
    }
    std::string error;
    static ContainerAtlasLoader loader;  // stateless
    // Atlas and skeleton data stay in local owners until both have parsed, so an early return
    // frees them and leaves the maps untouched.
    std::unique_ptr<sk::Atlas> atlas = sk::Atlas::createFromText(atlasText, dir ? dir : "", &loader, &error);
    if (!atlas) {
        engine::log("RESOURCE: [%s] Error reading atlas file. %s", package, error.c_str());
        return nullptr;
    }
    sk::SkeletonJson reader(atlas.get());
    reader.setScale(scale);
    std::unique_ptr<sk::SkeletonData> data = reader.readSkeletonData(json, &error);
    if (!data) {
        engine::log("RESOURCE: [%s] %s", package, error.empty() ? "Error reading skeleton data file." : error.c_str());
        return nullptr;
    }
    // Reports nothing back: a missing or damaged sound file does not stop the skeleton from being
    // cached and returned.
    addSoundTimeline(data.get(), soundFile);
    // Taken before the move below, which leaves data null.
    sk::SkeletonData* result = data.get();
    atlases[package] = std::move(atlas);
    skeletonData[package] = std::move(data);
    return result;
}

// The file holds a track count and the tracks, then a rectangle count and the rectangle entries. A
// track is a name, a key count and its keys, each a time written as text and a sound id. An entry
// is a name, the attack edges and the collision edges.
void ResourceDataCache::addSoundTimeline(sk::SkeletonData* data, const char* soundFile) {
    if (!data || !soundFile) return;
    DataInputStreamEx stream(soundFile);
    if (stream.available() == 0) return;  // a skeleton without sounds and rectangles
    CheckedReader in(stream);
    // Returns void, so "return damaged(...)" logs and leaves in one statement.
    const auto damaged = [soundFile](const char* what) {
        engine::log("RESOURCE: [%s] sound file damaged: %s", soundFile, what);
    };

    const int trackCount = in.readShort();
    if (!in.ok() || trackCount < 0) return damaged("bad sound track count");
    for (int t = 0; t < trackCount; ++t) {
        const std::string name = in.readUTF();
        const int keyCount = in.readShort();
        if (!in.ok() || keyCount < 0) return damaged("a sound track is cut short");
        auto timeline = std::make_unique<SoundTimeline>();
        // Keys are added in file order, and SoundTimeline wants ascending times, so the file must
        // be sorted. Read failures are not tested inside the loop but right after it, so a track
        // is attached whole or not at all.
        for (int k = 0; k < keyCount; ++k) {
            const std::string timeText = in.readUTF();
            const int soundId = in.readShort();
            timeline->addKey(static_cast<float>(std::strtod(timeText.c_str(), nullptr)), soundId);
        }
        if (!in.ok()) return damaged("a sound track is cut short");
        // Looked up only after the keys are read, so skipping an unknown name leaves the stream at
        // the start of the next track.
        sk::Animation* animation = data->findAnimation(name);
        if (!animation) {
            engine::logOnce("RESOURCE: [%s] names no animation of the skeleton: %s", soundFile, name.c_str());
            continue;
        }
        animation->addTimeline(std::move(timeline));
    }

    const int rectCount = in.readShort();
    if (!in.ok() || rectCount < 0) return damaged("bad rectangle count");
    for (int r = 0; r < rectCount; ++r) {
        const std::string name = in.readUTF();
        const Rect attack = rectFromEdges(in);
        const Rect collision = rectFromEdges(in);
        // Tested before either map is written, so a cut entry stores neither of its rectangles.
        if (!in.ok()) return damaged("a rectangle entry is cut short");
        attackRects[name] = attack;
        collisionRects[name] = collision;
    }
}

void ResourceDataCache::unLoadSpineData(const char*, const char* package) {
    if (!package) return;
    // The data goes before the atlas it points into. Textures and the hit rectangles by animation
    // name stay; the next request for the package reads the file again.
    skeletonData.erase(package);
    atlases.erase(package);
}

Rect ResourceDataCache::getAttackRect(std::string animation) const {
    const auto it = attackRects.find(animation);
    return it == attackRects.end() ? Rect() : it->second;
}

Rect ResourceDataCache::getCollisionRect(std::string animation) const {
    const auto it = collisionRects.find(animation);
    return it == collisionRects.end() ? Rect() : it->second;
}

}  // namespace TAVO_GAME_LIB
