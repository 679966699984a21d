/*
 * Builds a small private asset folder for each test, points the engine at it and takes everything
 * down again afterwards. The real sprite sheet and font are linked in, while animations, skeletons
 * and particles are generated, short enough for a test to step through to their end. The engine,
 * its caches, the log sink and the player settings are shared by the whole process, so whatever
 * SetUp changes there TearDown has to undo, or the next test inherits it. Bubbles go onto a board
 * layer inside the running scene, and sounds and log lines are recorded for the tests to read.
 */
#include "BubbleFixture.h"

#include <unistd.h>

#include <fstream>
#include <memory>

#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Layer.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"
#include "ui/ScenesHelper.h"
#include "writers/ActorWriter.h"
#include "writers/SkeletonPackageWriter.h"

namespace fs = std::filesystem;

namespace {

// Actions the bubbles play from the animation class "s" go up to 17.
constexpr int kShapeActions = 18;

// Animations each skeleton class offers the bubbles.
struct SkeletonClass {
    // Used twice: as the file name of the package and as the page name inside its atlas.
    const char* name;
    std::vector<const char*> animations;
};

// Bubbles ask for these animations by name and the tests compare the names, for example baozha_05
// for a dying UFO and ge3 for a dying lightning bubble.
const SkeletonClass kSkeletons[] = {
    {"UFO", {"fangdasuxiao_01", "chiqiu_04", "bianse_02", "yaobai_03", "baozha_05", "feibiaoqiu_06"}},
    {"yaunsuqiu", {"bingduqiu01", "bingduqiu02", "jianbuqiu", "kongqijiangguo", "kongqijiangguo2"}},
    {"flash", {"ge3"}},
};

// Writes the smallest skeleton that has a length: one root bone with two rotation keys per
// animation. The second key's time sets the length, so 0.25 is written as 0.250000 and the
// animation ends there.
std::string skeletonJson(const SkeletonClass& skeleton, float durationSec) {
    std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"animations":{)";
    for (size_t i = 0; i < skeleton.animations.size(); ++i) {
        // JSON allows no trailing comma, so the separator goes before each entry except the first.
        if (i) json += ",";
        json += "\"" + std::string(skeleton.animations[i]) + "\":{\"bones\":{\"root\":{\"rotate\":[" +
                "{\"time\":0,\"angle\":0},{\"time\":" + std::to_string(durationSec) + ",\"angle\":10}]}}}";
    }
    return json + "}}";
}

// A short grey burst: emits for 0.05 s, every particle lives 0.1 s.
std::string particlePlist() {
    // The text begins directly after the opening bracket because an XML declaration has to be the
    // very first thing in a file.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>4</integer>
<key>duration</key><real>0.05</real>
<key>particleLifespan</key><real>0.1</real>
<key>emitterType</key><integer>0</integer>
<key>startParticleSize</key><real>4</real>
<key>startColorRed</key><real>0.5</real><key>startColorGreen</key><real>0.5</real>
<key>startColorBlue</key><real>0.5</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>0.5</real><key>finishColorGreen</key><real>0.5</real>
<key>finishColorBlue</key><real>0.5</real><key>finishColorAlpha</key><real>1</real>
</dict></plist>
)";
}

}  // namespace

namespace {
// Time stands still in these tests: pops in one test happen in one instant
// however slowly a loaded or instrumented machine runs them.
double fixedTime() { return 1000.0; }
}  // namespace

// The order matters: the files must exist and the asset root must point at them before the sprite
// sheet is loaded by its relative name.
void BubbleFixture::SetUp() {
    HeadlessEngine::SetUp();
    MySprite::setTimeSource(&fixedTime);
    engine::installSdlGraphics();
    static int counter = 0;
    // The process id separates test programs running at the same time, and the counter separates
    // tests within one process. A reused folder would make create_symlink throw on the existing
    // names.
    _dir = fs::temp_directory_path() / ("bubbles-sprites-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(_dir / "fonts");
    const fs::path gameAssets(BUBBLES_ASSET_ROOT);
    // Links avoid copying the sheet and font. Deleting the folder later removes just the links,
    // because remove_all does not follow them.
    for (const char* name : {"bubbles.plist", "bubbles.png", "fonts/Banzai_Jua_Maru_011.ttf"}) {
        fs::create_symlink(gameAssets / name, _dir / name);
    }
    writeAnimations();
    writeSkeletons();
    writeParticles();

    _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
    engine::FileUtils::getInstance()->setAssetRoot(_dir.string());
    engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
    engine::Log::resetOnce();
    // A failure here skips the test body, but TearDown still runs, so it must not rely on the
    // board or audio pointer being set.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bubbles.plist"));

    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The engine takes ownership on the next line, so the plain pointer for reading the recorded
    // calls has to be fetched first.
    _audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
    TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
    // Has to follow the reset above, which would otherwise overwrite the sound flag and the last
    // pop time.
    TAVO_GAME_LIB::UserDataManager::g_bsound_flag = true;
    TAVO_GAME_LIB::UserDataManager::playMusicCount = 0.0;

    _board = engine::Layer::create();
    scene()->addChild(_board);
}

void BubbleFixture::TearDown() {
    // Nodes go first: skeleton nodes point into the cache's data.
    HeadlessEngine::TearDown();
    // Hands the clock back to real time, which the BubbleClock test relies on.
    MySprite::setTimeSource(nullptr);
    // The next test uses the same file names in another folder, so nothing cached from this one
    // may survive.
    TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
    TAVO_GAME_LIB::ScenesHelper::destoryInstance();
    TAVO_GAME_LIB::SoundEffectManager::destoryInstance();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
    engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
    // The sink holds a pointer to this fixture, which is destroyed after the test.
    engine::Log::setSink(nullptr);
    std::error_code ec;
    // With an error code, a folder that cannot be deleted does not throw out of the teardown.
    fs::remove_all(_dir, ec);
}

// Returns null, with nothing added to the board, for a kind that has no bubble. Row and column are
// only stored: every bubble is placed at the same point.
MySprite* BubbleFixture::addBubble(int kind, int subType, int row, int col) {
    MySprite* bubble = MySprite::createForKind(kind, subType, row, col);
    if (bubble) {
        bubble->setPosition(100.0f, 200.0f);
        _board->addChild(bubble);
    }
    return bubble;
}

std::vector<std::string> BubbleFixture::playedSounds() const { return _audio->playedEffects(); }

void BubbleFixture::clearSounds() const { _audio->clearCalls(); }

// Matches any part of a line, so callers need not know how the line begins or ends.
bool BubbleFixture::logged(const std::string& needle) const {
    for (const std::string& line : _log)
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

void BubbleFixture::writeText(const std::string& name, const std::string& text) const {
    // Names may carry a folder, such as lizi/bingdu.plist, and opening a file does not create its
    // folder.
    fs::create_directories((_dir / name).parent_path());
    std::ofstream(_dir / name, std::ios::binary) << text;
}

void BubbleFixture::writeAnimations() const {
    fs::create_directories(_dir / "ANIMATION");
    // The number is how many actions a class gets, so "s" offers actions 0 to 17 and the other two
    // just action 0.
    const std::pair<const char*, int> classes[] = {{"s", kShapeActions}, {"bingqiu", 1}, {"stone", 1}};
    for (const auto& [name, actions] : classes) {
        assetc::ActorFile actor;
        actor.imageSets.push_back({"fx.png", {}});
        // One empty frame is enough: the animations need a length, not a picture.
        const int frame = actor.addFrame({});
        for (int a = 0; a < actions; ++a) {
            assetc::ActorSequence step;
            step.frameId = frame;
            step.delay = 1;
            // Two steps with a delay of 1 each give the action its length of two frames.
            actor.addAction(std::vector<assetc::ActorSequence>(kActionFrames, step));
        }
        ASSERT_TRUE(assetc::ActorWriter::writeFile(actor, (_dir / "ANIMATION" / (std::string(name) + ".actor")).string()));
    }
}

void BubbleFixture::writeSkeletons() const {
    fs::create_directories(_dir / "effects");
    for (const SkeletonClass& skeleton : kSkeletons) {
        // The atlas has a page header but no regions, since the skeleton has just a bone and
        // nothing to draw.
        const std::string atlas = std::string(skeleton.name) + ".png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        const fs::path package = _dir / "effects" / (std::string(skeleton.name) + ".ja");
        ASSERT_TRUE(assetc::SkeletonPackageWriter::writeFile(atlas, skeletonJson(skeleton, kSkeletonAnimationSec),
                                                             package.string()));
    }
}

void BubbleFixture::writeParticles() const {
    for (const char* name : {"lizi/bubble_boom.plist", "lizi/touming_bubble.plist", "lizi/bingdu.plist"}) {
        writeText(name, particlePlist());
    }
}
