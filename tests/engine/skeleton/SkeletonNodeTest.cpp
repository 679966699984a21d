/*
 * Checks skeleton nodes inside a running engine: what they draw, how they follow the frame clock,
 * how long they live and what unusable input gives. A test puts a node in the scene, calls step(n)
 * to run n frames of 1/60 s, then reads bones, listener calls, recorded draw calls or rendered
 * pixels. Small JSON skeletons give numbers that can be worked out by hand, while real exports are
 * drawn offscreen and sampled. The director works from the plain address of a renderer, so a test
 * that passes a local one detaches it again before the local goes out of scope.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SkeletonFixtures.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "support/HeadlessEngine.h"

using namespace engine;
using namespace engine::skeleton;
using namespace skeleton_test;

namespace {

// Gives every page the same code-made texture.
class SolidLoader : public AtlasTextureLoader {
public:
    // The page takes its size from the texture, so texture coordinates are worked out against
    // 64x32, the same size the atlas text below declares.
    bool load(AtlasPage& page) override {
        Texture2D* t = Texture2D::createSolid(64, 32, Color4B::WHITE);
        page.rendererObject = t;
        page.width = t->getPixelsWide();
        page.height = t->getPixelsHigh();
        texture = t;
        return true;
    }
    // The last texture handed out, kept so that a test can check which one a draw call used.
    const Texture2D* texture = nullptr;
};

const char* kBoxAtlas = "\npage.png\nsize: 64,32\nbox\n  rotate: false\n  xy: 16, 8\n  size: 16, 8\n"
                        "  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";

// Two boxes, the second drawn additively with a half-transparent red slot.
const char* kTwoBoxJson = R"({
  "skeleton": { "spine": "3.7.1" },
  "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "x": 10 } ],
  "slots": [ { "name": "back", "bone": "root", "attachment": "box" },
             { "name": "glow", "bone": "b", "attachment": "box", "color": "ff000080", "blend": "additive" } ],
  "skins": { "default": {
    "back": { "box": { "width": 4, "height": 2 } },
    "glow": { "box": { "width": 4, "height": 2 } } } },
  "animations": { "slide": { "bones": { "root": { "translate": [ { "time": 0, "x": 0 }, { "time": 1, "x": 60 } ] } } } }
})";

class SkeletonNode : public HeadlessEngine {
protected:
    // Uses EXPECT because a gtest ASSERT cannot return from a function that has a return value;
    // callers therefore assert on the node again before they use it.
    SkeletonAnimation* makeTwoBoxes() {
        SkeletonAnimation* node = SkeletonAnimation::createWithJson(kTwoBoxJson, kBoxAtlas, "", 1.0f, &loader);
        EXPECT_TRUE(node);
        return node;
    }
    SolidLoader loader;
};

}  // namespace

// No animation is set, so the single frame draws the setup pose and the expected numbers follow
// from the JSON, the atlas and the node's own properties.
TEST_F(SkeletonNode, DrawsRegionsWithTintsBlendModesAndTheNodeTransform) {
    SkeletonAnimation* node = makeTwoBoxes();
    ASSERT_TRUE(node);
    node->setPosition(100, 200);
    node->setColor(Color3B(128, 255, 255));
    node->setOpacity(128);
    scene()->addChild(node);
    RecordingRenderBackend renderer;
    director()->setRenderer(&renderer);
    step(1);
    director()->setRenderer(nullptr);

    const auto& calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 2u);  // the blend mode change splits the batch
    const auto& back = calls[0];
    EXPECT_EQ(back.texture, loader.texture);
    EXPECT_EQ(back.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ASSERT_EQ(back.vertices.size(), 4u);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(back.indices, std::vector<uint16_t>({0, 1, 2, 2, 3, 0}));
    // Bottom-left corner of the 4x2 box at the node's position.
    EXPECT_FLOAT_EQ(back.vertices[0].position.x, 98);
    // The box is centred on its bone: x = 100 - 4 / 2 = 98 and y = 200 - 2 / 2 = 199.
    EXPECT_FLOAT_EQ(back.vertices[0].position.y, 199);
    // The slot is white, so the node's tint comes through unchanged and its opacity becomes the
    // alpha. Red stays 128 and is not scaled by alpha, as the non-premultiplied blend expects.
    EXPECT_EQ(back.vertices[0].color, Color4B(128, 255, 255, 128));
    // Region at (16, 8) size 16x8 on a 64x32 page; bottom-left is (u, v2).
    EXPECT_FLOAT_EQ(back.vertices[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(back.vertices[0].uv.y, 0.5f);
    // Vertex 2 is the opposite, top-right corner: u2 = (16 + 16) / 64 = 0.5 and v = 8 / 32 = 0.25.
    // Rows count downwards in the page, so the top has the smaller v.
    EXPECT_FLOAT_EQ(back.vertices[2].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(back.vertices[2].uv.y, 0.25f);

    const auto& glow = calls[1];
    EXPECT_EQ(glow.blend, BlendFunc::ADDITIVE);
    // Bone "b" sits 10 to the right of the root: 100 + 10 - 2 = 108.
    EXPECT_FLOAT_EQ(glow.vertices[0].position.x, 108);
    // Slot red at alpha 128/255, times node colour and opacity.
    EXPECT_EQ(glow.vertices[0].color, Color4B(128, 0, 0, 64));
    EXPECT_TRUE(node->getSkeletonBoundingBox().containsPoint(Vec2(110, 200)));
    // The boxes cover x from -2 to 2 and from 8 to 12, so together they span 14.
    EXPECT_FLOAT_EQ(node->getSkeletonBounds().size.width, 14);
}

TEST_F(SkeletonNode, PlaysFromTheEngineClockAndNotifiesListeners) {
    SkeletonAnimation* node = makeTwoBoxes();
    ASSERT_TRUE(node);
    scene()->addChild(node);
    int completes = 0;
    node->setCompleteListener([&](TrackEntry* e) {
        EXPECT_EQ(e->getAnimation()->getName(), "slide");
        ++completes;
    });
    ASSERT_TRUE(node->setAnimation(0, "slide", true));
    step(30);  // 0.5 s
    // The root slides 60 units in 1 s, which is 1 unit a frame. The tolerance allows for rounding
    // but not for being a whole frame off.
    EXPECT_NEAR(node->findBone("root")->x, 30, 0.6);
    EXPECT_NEAR(node->findBone("b")->worldX, 40, 0.6);
    // 90 frames in all make 1.5 s, which passes the end of the 1 s loop once.
    step(60);
    EXPECT_EQ(completes, 1);

    node->setTimeScale(0);
    const float x = node->findBone("root")->x;
    step(10);
    EXPECT_FLOAT_EQ(node->findBone("root")->x, x);

    // No frame is run after this call, so the animation has no chance to write over the setup
    // value.
    node->setToSetupPose();
    EXPECT_FLOAT_EQ(node->findBone("root")->x, 0);
}

namespace {

// Two bones turning and sliding, a slot whose colour and picture change, and
// an event key; "wave" loops, "hop" runs once.
const char* kWaveJson = R"({
  "skeleton": { "spine": "3.7.1" },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10, "rotation": 5 } ],
  "slots": [ { "name": "back", "bone": "root", "attachment": "box" },
             { "name": "hand", "bone": "arm", "attachment": "box" } ],
  "skins": { "default": {
    "back": { "box": { "width": 4, "height": 2 } },
    "hand": { "box": { "width": 4, "height": 2 }, "big": { "width": 8, "height": 6 } } } },
  "events": { "tick": {} },
  "animations": {
    "wave": {
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": [0.3, 0, 0.6, 1] }, { "time": 0.7, "angle": 80 },
                                      { "time": 1.3, "angle": -20 } ] } },
      "slots": { "hand": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1.3, "color": "ff8000aa" } ],
                           "attachment": [ { "time": 0.4, "name": "big" }, { "time": 0.9, "name": "box" } ] } },
      "events": [ { "time": 0.5, "name": "tick" } ] },
    "hop": { "bones": { "root": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.6, "x": 12, "y": 30 } ] } },
             "events": [ { "time": 0.3, "name": "tick" } ] }
  }
})";

struct Pose {
    std::vector<float> numbers;
    // Compares exactly, without a tolerance: a pose worked out late has to come from the same
    // arithmetic as one worked out on time. A NaN on either side also counts as a difference.
    bool operator==(const Pose& o) const { return numbers == o.numbers; }
};

// Touches the node only through getSkeleton() and then reads plain fields, so a pose that was put
// off must be brought up to date by that call for the comparisons below to hold.
Pose poseOf(SkeletonAnimation* node) {
    Pose p;
    Skeleton* s = node->getSkeleton();
    for (const std::string_view name : {"root", "arm"}) {
        const Bone* b = s->findBone(name);
        p.numbers.insert(p.numbers.end(), {b->worldX, b->worldY, b->a, b->b, b->c, b->d});
    }
    for (const std::string_view name : {"back", "hand"}) {
        const Slot* slot = s->findSlot(name);
        p.numbers.insert(p.numbers.end(), {slot->color.r, slot->color.g, slot->color.b, slot->color.a,
                                           slot->getAttachment() ? static_cast<float>(slot->getAttachment()->getName().size()) : -1.0f});
    }
    return p;
}

}  // namespace

// A skeleton nobody sees (a hidden parent, or no renderer drawing) puts its
// pose off until something looks at it: whenever it is looked at, it shows
// exactly the pose of one posed every frame, and its events fire on the
// same frames. The script mixes a second track, lets a one-shot entry end
// (frames whose pose depends on the one before) and queues another after a
// delay.
TEST_F(SkeletonNode, PoseLeftForLaterMatchesOnePosedEveryFrame) {
    std::string error;
    auto data = loadJson(kWaveJson, &error);
    ASSERT_TRUE(data) << error;
    RecordingRenderBackend renderer;
    director()->setRenderer(&renderer);
    SkeletonAnimation* seen = SkeletonAnimation::createWithData(data.get());
    SkeletonAnimation* unseen = SkeletonAnimation::createWithData(data.get());
    ASSERT_TRUE(seen && unseen);
    // The parent is hidden and not the skeleton itself, so the node has to take its ancestors'
    // visibility into account.
    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    hidden->addChild(unseen);
    scene()->addChild(seen);
    scene()->addChild(hidden);
    // Frame number and track index of each event, at index 0 for the seen node and 1 for the
    // unseen one.
    std::vector<std::pair<int, int>> events[2];
    int frame = 0;
    SkeletonAnimation* both[2] = {seen, unseen};
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it; frame is captured by reference so
        // that the callback records the frame being run.
        both[i]->setEventListener([&, i](TrackEntry* e, const Event*) { events[i].push_back({frame, e->getTrackIndex()}); });
        both[i]->setAnimation(0, "wave", true);
    }
    for (frame = 1; frame <= 240; ++frame) {
        for (SkeletonAnimation* node : both) {
            // "hop" lasts 0.6 s, so on track 1 it is over near frame 56, and on track 0 near frame
            // 126. That leaves track 0 empty at frame 150, and the queued "wave" waits 0.4 s,
            // about 24 frames, before it starts.
            if (frame == 20) node->setAnimation(1, "hop", false)->setAlpha(0.5f);
            if (frame == 90) node->setAnimation(0, "hop", false);
            if (frame == 150) node->addAnimation(0, "wave", true, 0.4f);
        }
        // Seen now and then too: a seen update must start from the pose
        // that was put off, unless it starts over the setup pose anyway.
        hidden->setVisible(frame % 4 == 0 && frame < 200);
        step(1);
        // Looked at now and then, so that several frames go by unposed.
        if (frame % 10 == 0) {
            // Covers both situations: frame 20 is one on which the hidden parent was shown, while
            // frame 30 comes after two unseen frames, 29 and 30.
            EXPECT_TRUE(poseOf(unseen) == poseOf(seen)) << "frame " << frame;
        }
        // From here on ten frames pass between looks, for both nodes.
        if (frame == 200) director()->setRenderer(nullptr);  // nothing draws: both put it off
    }
    EXPECT_TRUE(poseOf(unseen) == poseOf(seen));
    // Holds only if the animation clock keeps running on frames whose pose is put off.
    EXPECT_EQ(events[1], events[0]);
    // Keeps two empty lists from passing as equal. Ticks are due near frames 30, 37, 107 and 203:
    // "wave", "hop" on track 1, "hop" on track 0 and the queued "wave".
    EXPECT_GE(events[0].size(), 4u);
    hidden->setVisible(true);
    director()->setRenderer(&renderer);
    step(1);
    EXPECT_TRUE(poseOf(unseen) == poseOf(seen));
    director()->setRenderer(nullptr);
}

namespace {

// Reports its own destruction through a flag owned by the test, which must outlive the node. The
// destructor writes through the pointer unchecked, so create() sets it before handing the node
// out.
class TrackedNode : public SkeletonAnimation {
public:
    static TrackedNode* create(const SkeletonData* data, bool* destroyed) {
        auto* node = new TrackedNode();
        node->initWithData(data);
        node->_destroyed = destroyed;
        // Hands the creation reference to the pool; a caller who wants to keep the node must add
        // it to a parent before the pool drains.
        node->autorelease();
        return node;
    }
    ~TrackedNode() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};

}  // namespace

TEST_F(SkeletonNode, RemovedFromItsOwnListenerLivesToTheEndOfTheFrame) {
    std::string error;
    auto data = loadJson(kArmJson, &error);
    ASSERT_TRUE(data) << error;
    bool destroyed = false;
    TrackedNode* node = TrackedNode::create(data.get(), &destroyed);
    scene()->addChild(node);
    step(1);  // the creation reference is gone; only the scene holds it
    ASSERT_EQ(node->getReferenceCount(), 1u);

    bool removed = false;
    // Removing the node here drops the scene's reference, the last one counted above, while the
    // node's own update is still on the call stack.
    node->setEndListener([&](TrackEntry*) {
        node->removeFromParent();
        removed = true;
        // Still usable inside the callback, and for the rest of the update.
        EXPECT_FALSE(destroyed);
        EXPECT_TRUE(node->getState());
    });
    node->setAnimation(0, "wave", false);  // 0.5 s, then ends on the next update
    // 29 frames stop just short of 0.5 s. Of the next two, the first reaches the end of the
    // animation and the second sends the end notification.
    step(29);
    EXPECT_FALSE(removed);
    step(2);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(destroyed);  // released when the frame's pool drained
}

namespace {

// Counts how often it is applied, not how many keys it passes. The kind it returns marks it as a
// sound timeline, which is what muting goes by.
class CountingSound : public Timeline {
public:
    explicit CountingSound(int* n) : _n(n) {}
    void apply(Skeleton&, float, float, std::vector<const Event*>*, float) override { ++*_n; }
    int getKind() const override { return kTimelineSound; }
    float getLastKeyTime() const override { return 0; }

private:
    int* _n;
};

}  // namespace

TEST_F(SkeletonNode, MuteFlagSilencesSoundTimelinesOnly) {
    std::string error;
    auto data = loadJson(kArmJson, &error);
    ASSERT_TRUE(data) << error;
    int sounds = 0;
    data->findAnimation("wave")->addTimeline(std::make_unique<CountingSound>(&sounds));
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
    scene()->addChild(node);
    EXPECT_FALSE(node->isSoundMuted());
    node->setAnimation(0, "wave", true);
    step(3);
    EXPECT_EQ(sounds, 3);
    node->setSoundMuted(true);
    step(15);  // 0.3 s: the hand still moves
    EXPECT_EQ(sounds, 3);
    // After 18 frames, 0.3 s of a 0.5 s slide of 5 units, the hand is near 20 + 3 = 23.
    EXPECT_GT(node->findBone("hand")->x, 20);
    node->setSoundMuted(false);
    step(1);
    EXPECT_EQ(sounds, 4);
}

// Three failing calls but two log lines: the atlas and the JSON failures log one each, in call
// order, and null data is refused silently.
TEST_F(SkeletonNode, UnusableTextsGiveNoNodeAndOneLogLine) {
    std::vector<std::string> lines;
    auto old = Log::setSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(SkeletonAnimation::createWithJson(kTwoBoxJson, "", "", 1.0f, &loader), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithJson("{ \"bones\": [", kBoxAtlas, "", 1.0f, &loader), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
    // Restored before the ASSERT below, which may leave the test early while the sink still refers
    // to the local list.
    Log::setSink(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("SKELETON: atlas"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cannot parse"), std::string::npos) << lines[1];
}

namespace {

// Renders to real pixels that tests read back by world position. The 360x640 target covers
// 720x1280 design units, which is where the sampled corners and grid limits come from.
class OffscreenSkeleton : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        installSdlGraphics();
        RenderBackendConfig config;
        config.widthPx = 360;  // 2 design units per pixel
        config.heightPx = 640;
        renderer = SdlOffscreenRenderBackend::create(config);
        // A failure here skips the test body, but TearDown still runs and copes with a null
        // renderer.
        ASSERT_TRUE(renderer);
        director()->setRenderer(renderer.get());
        director()->setClearColor(Color4B::BLACK);
    }
    void TearDown() override {
        // The engine goes first because the director still has the renderer's address.
        HeadlessEngine::TearDown();
        renderer.reset();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Allows each channel a little above the black clear colour. Very dark parts of a picture
    // count as background too, so tests should not expect every point of a figure to register as
    // drawn.
    bool isBackground(const Vec2& world) {
        const Color4B c = renderer->readWorldPixel(world);
        return c.r < 8 && c.g < 8 && c.b < 8;
    }
    std::unique_ptr<SdlOffscreenRenderBackend> renderer;
};

}  // namespace

TEST_F(OffscreenSkeleton, RealSkeletonDrawsWhereItStandsAndMoves) {
    const std::string dir = testdataPath("3.8/spineboy");
    SkeletonAnimation* boy =
        SkeletonAnimation::createWithJsonFile(dir + "/spineboy-ess.json", dir + "/spineboy.atlas", 1.0f);
    ASSERT_TRUE(boy);
    boy->setPosition(360, 200);
    scene()->addChild(boy);
    boy->setAnimation(0, "walk", true);

    step(1);
    const Rect standing = boy->getSkeletonBoundingBox();
    EXPECT_GT(standing.size.height, 500);
    // The head is drawn (not background) and the far corners of the screen are empty.
    const Bone* head = boy->findBone("head");
    // Bone positions are in the skeleton's space and need converting. The offset moves the sample
    // from the joint at the base of the head into the picture itself.
    const Vec2 headWorld = boy->convertToWorldSpace(Vec2(head->worldX, head->worldY)) + Vec2(40, 40);
    EXPECT_FALSE(isBackground(headWorld));
    EXPECT_TRUE(isBackground(Vec2(20, 1260)));
    EXPECT_TRUE(isBackground(Vec2(700, 20)));
    EXPECT_TRUE(isBackground(Vec2(360, standing.getMaxY() + 40)));

    const std::string out = (std::filesystem::temp_directory_path() / "skeleton_walk_a.png").string();
    // The image is left in the temp folder to be looked at; the test checks only that saving
    // worked.
    EXPECT_TRUE(renderer->saveToPNG(out));

    // Half a walk cycle later the feet have swapped: the pose differs.
    const Vec2 footA = boy->convertToWorldSpace(
        Vec2(boy->findBone("front-foot")->worldX, boy->findBone("front-foot")->worldY));
    step(24);  // 0.4 s
    const Vec2 footB = boy->convertToWorldSpace(
        Vec2(boy->findBone("front-foot")->worldX, boy->findBone("front-foot")->worldY));
    EXPECT_GT(footA.distance(footB), 30);
    EXPECT_TRUE(renderer->saveToPNG((std::filesystem::temp_directory_path() / "skeleton_walk_b.png").string()));
    EXPECT_FALSE(isBackground(boy->convertToWorldSpace(Vec2(boy->findBone("head")->worldX,
                                                            boy->findBone("head")->worldY)) + Vec2(40, 40)));
    EXPECT_TRUE(isBackground(Vec2(20, 1260)));
}

TEST_F(OffscreenSkeleton, EveryExportDrawsOnlyInsideItsBounds) {
    struct Case {
        const char* json;
        const char* atlas;
        const char* skin;
        const char* animation;
        float scale;
    };
    const Case cases[] = {
        {"3.6/goblins/goblins-pro.json", "3.6/goblins/goblins.atlas", "goblin", "walk", 2.0f},
        {"3.7/powerup/powerup-ess.json", "3.7/powerup/powerup.atlas", nullptr, "bounce", 1.0f},
        {"3.7/alien/alien-ess.json", "3.7/alien/alien.atlas", nullptr, "run", 0.8f},
        {"4.2/spineboy/spineboy-ess.json", "4.2/spineboy/spineboy.atlas", nullptr, "run", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string json = testdataPath(c.json), atlas = testdataPath(c.atlas);
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(json, atlas, c.scale);
        ASSERT_TRUE(node);
        // A null skin leaves the skeleton on the skin it starts with.
        if (c.skin) {
            ASSERT_TRUE(node->setSkin(c.skin));
        }
        node->setPosition(360, 300);
        node->setAnimation(0, c.animation, true);
        scene()->addChild(node);
        step(10);
        const std::string name = std::filesystem::path(c.json).stem().string();
        renderer->saveToPNG((std::filesystem::temp_directory_path() / ("skeleton_" + name + ".png")).string());

        // Sample the picture on a grid: drawn pixels must lie in the posed
        // bounds, and a fair share of the bounds must be drawn.
        const Rect bounds = node->getSkeletonBoundingBox();
        int inside = 0, drawnInside = 0, drawnOutside = 0;
        // Samples lie 8 units, or 4 pixels, apart: 90 columns by 160 rows over the whole screen.
        for (float y = 4; y < 1280; y += 8) {
            for (float x = 4; x < 720; x += 8) {
                const bool drawn = !isBackground(Vec2(x, y));
                // Points in the 6-unit band around the bounds count neither as inside nor as
                // outside, so edge pixels that spill over slightly do not fail the test.
                const Rect grown(bounds.origin.x - 6, bounds.origin.y - 6, bounds.size.width + 12,
                                 bounds.size.height + 12);
                if (bounds.containsPoint(Vec2(x, y))) {
                    ++inside;
                    drawnInside += drawn;
                } else if (!grown.containsPoint(Vec2(x, y))) {
                    drawnOutside += drawn;
                }
            }
        }
        // Guards against bounds that are empty or off screen, which would leave the next check
        // with too little to measure.
        EXPECT_GT(inside, 100);
        // More than a fifth must be drawn, written without division: with 1000 points inside, at
        // least 201.
        EXPECT_GT(drawnInside * 5, inside) << drawnInside << " of " << inside;
        EXPECT_EQ(drawnOutside, 0);
        // Cleared away so that the next export is not drawn together with this one.
        node->removeFromParent();
    }
}
