// Feeds a skeleton package ("effects/<name>.ja": atlas text and skeleton
// JSON), its sound and rectangle file ("ANIMATION/<name>.sp") and one image
// container for its atlas pages, cut from one input, to the resource cache;
// then plays each animation on a node, queued and looped, and draws it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"

using namespace TAVO_GAME_LIB;

namespace {

constexpr const char* kName = "fuzz";
constexpr int kMaxAnimations = 8;
// Frames stepped (long enough for short animations to loop, end and hand
// over), and the few of them that are drawn: every frame poses the
// skeletons, but drawing all of them through the software rasterizer cost
// more than the rest of the input together.
constexpr int kFrames = 120;
constexpr int kDrawnFrames[] = {0, 1, 60, 119};

// The atlas text of a package, or empty when its length does not fit.
std::string atlasTextOf(std::string_view package) {
    if (package.size() < 4) return std::string();
    const auto* b = reinterpret_cast<const uint8_t*>(package.data());
    const uint32_t length = static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    if (length > package.size() - 4) return std::string();
    return std::string(package.substr(4, length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    fuzz::installTinyCodec();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 3);
    fuzz::putFile(files, std::string("effects/") + kName + ".ja", parts[0]);
    fuzz::putFile(files, std::string("ANIMATION/") + kName + ".sp", parts[1]);
    // Each page's container ("<page>.bin" beside the page) holds the third part.
    if (auto pages = engine::skeleton::Atlas::createFromText(atlasTextOf(parts[0]), "effects", nullptr)) {
        for (const auto& page : pages->getPages()) {
            const std::string& path = page->path;
            const size_t dot = path.find_last_of('.');
            fuzz::putFile(files, dot == std::string::npos ? path : path.substr(0, dot) + ".bin", parts[2]);
        }
    }

    engine::Scene* scene = fuzz::startScene();
    const engine::skeleton::SkeletonData* skeleton = CacheHelper::getSpineData(kName);
    if (!skeleton) {
        // A package that does not read is not cached, so every effect asked
        // for would parse it again: one shows the stand-in node.
        scene->addChild(CacheHelper::createSpineEffect(kName, 0, true));
    }
    const int animations = skeleton ? static_cast<int>(skeleton->animations.size()) : -2;
    for (int i = -1; i <= animations && i < kMaxAnimations; ++i) {
        scene->addChild(CacheHelper::createSpineEffect(kName, i, true));
        scene->addChild(CacheHelper::createShowOnceSpineEffect(kName, i));
        scene->addChild(CacheHelper::createOpToNormalSpineEffect(kName, i, i + 1));
    }
    fuzz::stepDrawingSome(kFrames, kDrawnFrames);
    fuzz::stopScene();
    ResourceDataCache::destoryInstance();
    fuzz::dropCaches();
    return 0;
}
