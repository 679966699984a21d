/*
 * Checks how pictures, particle files, skeleton packages and sound tracks get from disk into the
 * caches. A test writes files into the temp asset root, loads them through the cache or
 * CacheHelper, and then judges the outcome by the returned pointer, the log, the number of file
 * reads or the sounds played. ReadCounter swaps in a counting file source, so it must exist before
 * the loads it is to measure. Caches and log outlast a single load, which is why several loops
 * clear the texture, log or skeleton left by the turn before.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SkeletonFixtures.h"
#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "engine/base/FileUtils.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRuntime.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"
#include "models/SoundTimeline.h"

using engine::Color4B;
using engine::Rect;
using engine::Texture2D;
using TAVO_GAME_LIB::CacheHelper;
using TAVO_GAME_LIB::ResourceDataCache;
using TAVO_GAME_LIB::SoundTimeline;
using namespace skeleton_fixture;
namespace sk = engine::skeleton;

namespace {

ResourceDataCache* cache() { return ResourceDataCache::getInstance(); }

// Counts the reads of files whose path ends with a given text.
class CountingSource : public engine::FileSource {
public:
    explicit CountingSource(int& reads, std::string suffix) : _reads(reads), _suffix(std::move(suffix)) {}
    bool read(const std::string& path, std::vector<uint8_t>& out) override {
        // The size test must come first: for a path shorter than the suffix the subtraction would
        // wrap round and compare() would throw. The count goes up before the disk is asked, so a
        // failed read of an absent file counts too.
        if (path.size() >= _suffix.size() && path.compare(path.size() - _suffix.size(), _suffix.size(), _suffix) == 0)
            ++_reads;
        return _disk.read(path, out);
    }
    bool exists(const std::string& path) override { return _disk.exists(path); }

private:
    engine::DiskFileSource _disk;
    // Refers to the counter inside ReadCounter, which must therefore outlive this source.
    int& _reads;
    std::string _suffix;
};

// Counts reads for as long as it lives. The source keeps a reference to reads, so a copy of this
// object would not see the count; the destructor takes the source out while reads still exists.
class ReadCounter {
public:
    explicit ReadCounter(const std::string& suffix) {
        engine::FileUtils::getInstance()->setFileSource(std::make_unique<CountingSource>(reads, suffix));
    }
    ~ReadCounter() { engine::FileUtils::getInstance()->setFileSource(nullptr); }
    int reads = 0;
};

// Compares with float tolerance, which also takes -0 for 0; turning the sign of an edge at 0 can
// give just that.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

// Gives the first timeline of the sound kind, or null when the animation has none. The animation
// itself is not checked, so callers must pass one that exists.
const SoundTimeline* soundTimelineOf(const sk::Animation* animation) {
    for (const auto& timeline : animation->getTimelines()) {
        if (timeline->getKind() == sk::kTimelineSound) return dynamic_cast<const SoundTimeline*>(timeline.get());
    }
    return nullptr;
}

using ResourceImages = ModelsFixture;
using ResourceSkeletons = SkeletonFixture;

}  // namespace

TEST_F(ResourceImages, BothContainerKindsDecodeTheRealPicture) {
    const std::vector<uint8_t> png = makePng(6, 4, Color4B(10, 20, 30, 255));
    struct Case {
        assetc::ImageContainerKind kind;
        size_t storedPayload;  // kind 0 leaves out 20 bytes of framing
    };
    // With a picture of N bytes the length field must read N - 20 for the first kind and N for the
    // second.
    const Case cases[] = {{assetc::ImageContainerKind::PngWithoutFraming, png.size() - 20},
                          {assetc::ImageContainerKind::WholeFile, png.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Both cases use the same key. Without this the second would get the first one's texture
        // back and its container would not be decoded.
        engine::TextureCache::getInstance()->removeAllTextures();
        writeContainer("vfs/pic.png", png, c.kind);
        // Reads the header straight from the file: first the payload length, then the kind, each
        // as an int.
        TAVO_GAME_LIB::DataInputStreamEx stored(assetPath("vfs/pic.bin").c_str());
        EXPECT_EQ(stored.readInt(), static_cast<int>(c.storedPayload));
        EXPECT_EQ(stored.readInt(), static_cast<int>(c.kind));

        // Only the ".bin" file was written; the cache gets there from the picture path.
        Texture2D* texture = cache()->addImage("vfs/pic.png", "vfs/pic.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 6);
        EXPECT_EQ(texture->getPixelsHigh(), 4);
        // Column 5, row 3 is the far corner of the 6 x 4 picture, so a decode that stops early or
        // mixes up the sides shows here. Blue is 30, unlike red and green, which catches swapped
        // channels.
        EXPECT_EQ(texture->getPixel(5, 3).b, 30);
        EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey("vfs/pic.png"), texture);
    }
}

TEST_F(ResourceImages, ContainerPathReplacesTheLastExtension) {
    const std::vector<uint8_t> png = makePng(2, 2, Color4B(255, 0, 0, 255));
    struct Case {
        const char* picture;
        const char* container;
    };
    // Only what follows the last dot of the file name is replaced: "two.dots.png" keeps its first
    // dot, and the dot in the folder "x.y" is left alone. A name with no extension stays as it is,
    // so there the container lies at the picture path itself.
    const Case cases[] = {
        {"vfs/a.png", "vfs/a.bin"},
        {"effects/x.y/pic.jpg", "effects/x.y/pic.bin"},
        {"vfs/two.dots.png", "vfs/two.dots.bin"},
        {"vfs/plain", "vfs/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(assetc::ImageContainerWriter::containerPath(c.picture), c.container);
        ASSERT_TRUE(assetc::ImageContainerWriter::writeFile(png, assetc::ImageContainerKind::PngWithoutFraming,
                                                            assetPath(c.container)));
        EXPECT_NE(cache()->addEncryptImage(c.picture, c.picture), nullptr);
    }
}

TEST_F(ResourceImages, CachedKeyIsNotReadAgain) {
    writeContainer("vfs/once.png", makePng(3, 3, Color4B(0, 0, 255, 255)));
    // Watches the container, since that is the file the cache opens; "vfs/once.png" is not on
    // disk.
    ReadCounter counter("vfs/once.bin");
    Texture2D* first = cache()->addImage("vfs/once.png", "vfs/once.png");
    Texture2D* second = cache()->addImage("vfs/once.png", "vfs/once.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(counter.reads, 1);
}

TEST_F(ResourceImages, DamagedContainersGiveNoTexture) {
    const std::vector<uint8_t> png = makePng(2, 2, Color4B(255, 0, 0, 255));
    // Right length and whole payload, so the kind 2 is the one thing wrong.
    TAVO_GAME_LIB::DataOutputStreamEx unknownKind("unused");
    unknownKind.writeInt(static_cast<int>(png.size()));
    unknownKind.writeInt(2);
    unknownKind.write(png.data(), static_cast<int>(png.size()));
    TAVO_GAME_LIB::DataOutputStreamEx tooLong("unused");
    // Claims one byte more than follows.
    tooLong.writeInt(static_cast<int>(png.size()) + 1);
    tooLong.writeInt(1);
    tooLong.write(png.data(), static_cast<int>(png.size()));
    TAVO_GAME_LIB::DataOutputStreamEx negative("unused");
    negative.writeInt(-4);
    negative.writeInt(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    // "header" ends after three bytes, before the first int is complete. "garbage" has an honest
    // header, length 3 and kind 0, so it passes the length and kind checks and fails only when the
    // three bytes are decoded as a picture; hence the different log text.
    const Case cases[] = {
        {"kind", unknownKind.getBuffer(), "of unknown kind 2"},
        {"long", tooLong.getBuffer(), "damaged: payload of"},
        {"negative", negative.getBuffer(), "damaged: payload of -4"},
        {"header", {0, 0, 1}, "damaged"},
        {"garbage", {0, 0, 0, 3, 0, 0, 0, 0, 1, 2, 3}, "IMAGE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = std::string("vfs/") + c.name + ".png";
        writeAsset(assetc::ImageContainerWriter::containerPath(picture), c.bytes);
        // Several cases look for the word "damaged", so a message left from the case before would
        // let the next one pass.
        clearLog();
        EXPECT_EQ(cache()->addImage(picture.c_str(), picture.c_str()), nullptr);
        EXPECT_TRUE(logged(c.log));
    }
    EXPECT_EQ(cache()->addImage("vfs/none.png", "vfs/none.png"), nullptr);
    EXPECT_TRUE(logged("[vfs/none.bin] image container is missing"));

    // The writer will not store a file that is no PNG without its framing.
    TAVO_GAME_LIB::DataOutputStreamEx out("unused");
    EXPECT_FALSE(assetc::ImageContainerWriter::write({1, 2, 3}, assetc::ImageContainerKind::PngWithoutFraming, out));
    // A refusal leaves the stream untouched, without even a header.
    EXPECT_EQ(out.size(), 0);
}

TEST_F(ResourceImages, ValueMapsAndParticleModelsAreParsedOnce) {
    const std::string file = BUBBLES_TESTDATA_DIR "/particles/SpookyPeas.plist";
    const engine::PlistValue& map = cache()->addValueMap(file.c_str());
    EXPECT_TRUE(map.isDict());
    // Compares addresses, not contents: the second call has to return the very same stored map.
    EXPECT_EQ(&cache()->addValueMap(file.c_str()), &map);

    const engine::ParticleDefinition* model = cache()->addParticleModel(file.c_str());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(cache()->addParticleModel(file.c_str()), model);
    EXPECT_GT(model->maxParticles, 0);
    engine::ParticleSystem* system = CacheHelper::createParticleEffect(file.c_str());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), model->maxParticles);

    // A file that cannot be used gives a stopped, empty system, and is not read again.
    ReadCounter counter("lizi/absent.plist");
    for (int i = 0; i < 3; ++i) {
        engine::ParticleSystem* none = CacheHelper::createParticleEffect("lizi/absent.plist");
        ASSERT_NE(none, nullptr);
        EXPECT_FALSE(none->isActive());
        // In the scene the empty systems get updated by the steps below, which must do no harm.
        scene()->addChild(none);
    }
    step(3);
    // Three requests, one read: the failure is remembered. Skeleton packages differ, see
    // MissingPackageIsTriedAgainAndGivesAnEmptyEffect.
    EXPECT_EQ(counter.reads, 1);
    EXPECT_TRUE(cache()->addValueMap("lizi/absent.plist").isNull());
}

TEST(SoundTimelineKeys, OnlyKeysStrictlyBetweenThePreviousAndTheCurrentTimeSound) {
    SoundTimeline timeline;
    timeline.addKey(0.5f, 1);
    timeline.addKey(1.0f, 2);
    struct Case {
        const char* name;
        float lastTime, time;
        // An index into the keys, not a sound id: key 0 carries sound 1.
        int key;  // -1: none
    };
    // Both ends are exclusive, so a key that a frame hits exactly is silent on arrival (0.4 to
    // 0.5) and on leaving (0.5 to 0.7). A time smaller than the last one means the loop wrapped.
    // From 0.9 to 0.2 the key at 1.0 was passed before the wrap and gives 1; from 1.1 to 0.2 it
    // was already behind, giving -1. From 0.9 to 0.7 the key at 0.5 is the later one passed and
    // gives 0.
    const Case cases[] = {
        {"before the first key", -1.0f, 0.2f, -1},
        {"first apply passes a key", -1.0f, 0.6f, 0},
        {"passes the first key", 0.2f, 0.6f, 0},
        {"lands exactly on a key", 0.4f, 0.5f, -1},
        {"leaves from exactly a key", 0.5f, 0.7f, -1},
        {"passes the second key", 0.6f, 1.2f, 1},
        {"passes both: only the last sounds", 0.2f, 1.2f, 1},
        {"no move", 0.6f, 0.6f, -1},
        {"wrap before the first key after the last", 1.1f, 0.2f, -1},
        {"wrap before the first key, last key skipped", 0.9f, 0.2f, 1},
        {"wrap past the first key", 0.9f, 0.7f, 0},
        {"wrap onto the first key", 0.9f, 0.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timeline.findSoundingKey(c.lastTime, c.time), c.key);
    }
    // A timeline without keys answers -1 as well.
    EXPECT_EQ(SoundTimeline().findSoundingKey(0.0f, 1.0f), -1);
    EXPECT_EQ(timeline.getKind(), 11);
}

TEST_F(ResourceSkeletons, PackageLoadsOnceWithPagesFromTheirContainers) {
    writeAlien();
    // Set up after writeAlien() and before the first load, so it sees just the cache's own reads.
    ReadCounter counter("effects/alien.ja");
    sk::SkeletonData* data = CacheHelper::getSpineData("alien");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(CacheHelper::getSpineData("alien"), data);
    EXPECT_EQ(counter.reads, 1);
    EXPECT_EQ(data->getAnimationCount(), 4);
    EXPECT_EQ(data->getAnimation(kRun)->getName(), "run");
    // The page is cached under its picture path although its bytes came from "effects/alien.bin".
    Texture2D* page = engine::TextureCache::getInstance()->getTextureForKey("effects/alien.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelsWide(), 1024);

    // Unloading forgets the package, so the next request must go back to the file and bring the
    // count to 2.
    CacheHelper::unloadSpineData("alien");
    EXPECT_FALSE(cache()->hasSpineData("effects/alien.ja"));
    EXPECT_NE(CacheHelper::getSpineData("alien"), nullptr);
    EXPECT_EQ(counter.reads, 2);
}

TEST_F(ResourceSkeletons, MissingPackageIsTriedAgainAndGivesAnEmptyEffect) {
    ReadCounter counter("effects/ghost.ja");
    EXPECT_EQ(CacheHelper::getSpineData("ghost"), nullptr);
    EXPECT_EQ(CacheHelper::getSpineData("ghost"), nullptr);
    // A miss is not stored: both calls went to the disk, so a package that turns up later can
    // still be loaded.
    EXPECT_EQ(counter.reads, 2);

    engine::SkeletonAnimation* effect = CacheHelper::createSpineEffect("ghost", 0, true);
    ASSERT_NE(effect, nullptr);
    // The node exists but plays nothing on track 0; callers get an effect they can add to the
    // scene without a null check.
    EXPECT_EQ(effect->getCurrent(0), nullptr);
    EXPECT_TRUE(logged("Spine: Animation index out of bounds. aniId=0"));
    scene()->addChild(effect);
    EXPECT_NE(CacheHelper::createShowOnceSpineEffect("ghost", "hit"), nullptr);
    EXPECT_NE(CacheHelper::createOpToNormalSpineEffect("ghost", 0, 1), nullptr);
    step(2);
}

TEST_F(ResourceSkeletons, DamagedPackagesAreLoggedAndNotCached) {
    const std::string atlas = readSample("3.7/alien/alien.atlas");
    const std::string json = readSample("3.7/alien/alien-ess.json");
    TAVO_GAME_LIB::DataOutputStreamEx whole("unused");
    assetc::SkeletonPackageWriter::write(atlas, json, whole);
    // Supplies the page picture, so that a failure below comes from the package and not from a
    // missing page.
    writeContainer("effects/alien.png", makePng(4, 4, Color4B(1, 2, 3, 255)));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    // Keeps the 4-byte length, the whole atlas text and ten bytes more, so the package breaks off
    // after a complete atlas.
    std::vector<uint8_t> cut(whole.getBuffer().begin(), whole.getBuffer().begin() + 4 + atlas.size() + 10);
    TAVO_GAME_LIB::DataOutputStreamEx badAtlas("unused");
    assetc::SkeletonPackageWriter::write("page.png\nsize: x\n  xy: 1,\n", json, badAtlas);
    TAVO_GAME_LIB::DataOutputStreamEx badJson("unused");
    assetc::SkeletonPackageWriter::write(atlas, "{\"bones\": [", badJson);
    // The four bytes 0xFFFFFFF0 of "negative" read as the signed length -16. "atlas" and "json"
    // are well-formed packages whose texts fail later, in their own parsers.
    const Case cases[] = {
        {"cut", cut, "skeleton package damaged"},
        {"negative", {0xFF, 0xFF, 0xFF, 0xF0, 'a'}, "skeleton package damaged"},
        {"atlas", badAtlas.getBuffer(), "Error reading atlas file."},
        {"json", badJson.getBuffer(), "[effects/json.ja]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAsset(std::string("effects/") + c.name + ".ja", c.bytes);
        // "cut" and "negative" expect the same message, so the log must start empty.
        clearLog();
        EXPECT_EQ(CacheHelper::getSpineData(c.name), nullptr);
        EXPECT_TRUE(logged(c.log));
        EXPECT_FALSE(cache()->hasSpineData(std::string("effects/") + c.name + ".ja"));
        EXPECT_NE(CacheHelper::createSpineEffect(c.name, "run", true), nullptr);
    }
}

TEST_F(ResourceSkeletons, SoundFileAddsTimelinesAndRectanglesByName) {
    writeAlien();
    assetc::SpFile sounds;
    // The second track names an animation the skeleton lacks. It is logged and passed over, and
    // the "run" track still loads.
    sounds.tracks = {{"run", {{0.1f, 1, ""}, {0.25f, 2, "0.25"}}}, {"no-such-animation", {{0.0f, 3, ""}}}};
    // Rectangles are stored as left, top, right, bottom with y pointing down. {-10, -30, 10, 0}
    // becomes x -10, width 10 - (-10) = 20, height 0 - (-30) = 30 and y 0, the bottom edge with
    // its sign turned. {1, 2, 3, 4} likewise becomes 1, -4, 2, 2.
    sounds.rectangles = {{"run", {-10, -30, 10, 0}, {1, 2, 3, 4}}, {"hit", {0, 0, 5, 5}, {0, 0, 0, 0}}};
    writeSounds("alien", sounds);
    // A second class whose rectangles name "run" too: loaded last, it wins.
    ASSERT_TRUE(assetc::SkeletonPackageWriter::writeFile(readSample("3.7/alien/alien.atlas"),
                                                         readSample("3.7/alien/alien-ess.json"),
                                                         assetPath("effects/alien2.ja")));
    assetc::SpFile other;
    other.rectangles = {{"run", {0, -8, 4, 0}, {0, 0, 2, 2}}};
    writeSounds("alien2", other);

    sk::SkeletonData* data = CacheHelper::getSpineData("alien");
    ASSERT_NE(data, nullptr);
    const SoundTimeline* timeline = soundTimelineOf(data->findAnimation("run"));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getTimes(), (std::vector<float>{0.1f, 0.25f}));
    EXPECT_EQ(timeline->getSoundIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(soundTimelineOf(data->findAnimation("hit")), nullptr);
    EXPECT_TRUE(logged("names no animation of the skeleton: no-such-animation"));
    expectRect(cache()->getAttackRect("run"), -10, 0, 20, 30);
    expectRect(cache()->getCollisionRect("run"), 1, -4, 2, 2);

    // Rectangles are kept by animation name across classes: loading "alien2" replaces "run", while
    // "hit" from "alien" stays. An unknown name gives an empty rectangle.
    ASSERT_NE(CacheHelper::getSpineData("alien2"), nullptr);
    expectRect(cache()->getAttackRect("run"), 0, 0, 4, 8);
    expectRect(cache()->getAttackRect("hit"), 0, -5, 5, 5);
    expectRect(cache()->getCollisionRect("unknown"), 0, 0, 0, 0);
}

TEST_F(ResourceSkeletons, DamagedSoundFilesKeepWhatCameFirst) {
    writeAlien();
    assetc::SpFile sounds;
    sounds.tracks = {{"run", {{0.1f, 1, ""}}}, {"hit", {{0.1f, 2, ""}, {0.2f, 3, ""}}}};
    sounds.rectangles = {{"run", {0, 0, 1, 1}, {0, 0, 1, 1}}};
    // Returns the written bytes themselves; the callers below take the size.
    const auto sizeOf = [](const assetc::SpFile& f) {
        TAVO_GAME_LIB::DataOutputStreamEx out("unused");
        assetc::SpFileWriter::write(f, out);
        return out.getBuffer();
    };
    const std::vector<uint8_t> whole = sizeOf(sounds);
    // Where each track ends: the same file without what follows it, less
    // its rectangle count.
    const size_t runEnd = sizeOf({{sounds.tracks[0]}, {}}).size() - 2;
    // A cut of this many bytes still holds both tracks whole and lacks only the rectangle part.
    const size_t hitEnd = sizeOf({sounds.tracks, {}}).size() - 2;
    // Tries each length from one byte up to one short of the whole. The skeleton must load every
    // time, and a track counts only once it is complete: "hit" with one of its two keys present
    // adds nothing.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeAsset("ANIMATION/alien.sp", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        clearLog();
        ASSERT_NE(CacheHelper::getSpineData("alien"), nullptr);
        EXPECT_TRUE(logged("[ANIMATION/alien.sp] sound file damaged"));
        // Comes from the cache; the damaged file was read by the load above.
        sk::SkeletonData* data = CacheHelper::getSpineData("alien");
        EXPECT_EQ(soundTimelineOf(data->findAnimation("run")) != nullptr, cut >= runEnd);
        EXPECT_EQ(soundTimelineOf(data->findAnimation("hit")) != nullptr, cut >= hitEnd);
        // Without this the next turn would get the cached skeleton and not read its own cut file.
        CacheHelper::unloadSpineData("alien");
    }
}

TEST_F(ResourceSkeletons, SoundKeysSoundOncePerLoopAndNotWhileMuted) {
    writeAlien();
    assetc::SpFile sounds;
    // Off the frame grid, and one key just before the loop end of 0.4 s.
    sounds.tracks = {{"run", {{0.105f, 1, ""}, {0.395f, 2, ""}}}};
    writeSounds("alien", sounds);
    engine::SkeletonAnimation* effect = CacheHelper::createSpineEffect("alien", kRun, true);
    ASSERT_NE(effect, nullptr);
    scene()->addChild(effect);

    // At 60 steps a second a loop of 0.4 s takes 24 steps, so 50 steps are two loops and two
    // frames, short of the third pass over 0.105 s. The keys fall at frames 6.3 and 23.7; a key
    // exactly on a frame would be silent, as the SoundTimelineKeys cases show.
    step(50);  // a little over two loops
    const std::vector<std::string> twoLoops = {soundPath(1), soundPath(2), soundPath(1), soundPath(2)};
    EXPECT_EQ(playedSounds(), twoLoops);

    clearSounds();
    effect->setSoundMuted(true);
    // 48 steps are exactly two loops, so the phase is the same when the sound returns.
    step(48);
    EXPECT_TRUE(playedSounds().empty());
    effect->setSoundMuted(false);
    step(48);
    // Four and not eight: keys passed while muted are not made up for later.
    EXPECT_EQ(playedSounds().size(), 4u);
}
