/*
 * Checks the skeleton reader from JSON text to posed bones, using real exports as well as small
 * inline skeletons. Text becomes a SkeletonData, a Skeleton is built on that data, and
 * updateWorldTransform() or an animation's apply() then produces the values compared with
 * hand-worked numbers. World values must be recomputed after a change to the skeleton's position
 * or scale before they are read. The later tests feed damaged or mismatched input and expect null
 * together with an error that names the problem. Texture loading is not involved: atlases are read
 * from their text alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine::skeleton;
using namespace skeleton_test;

namespace {

// Keeps the order of data.animations, so comparing the result with a literal list checks order and
// count as well as names.
std::vector<std::string> animationNames(const SkeletonData& data) {
    std::vector<std::string> names;
    for (const auto& a : data.animations) names.push_back(a->getName());
    return names;
}

}  // namespace

TEST(SkeletonJson, LoadsEveryRealExport) {
    struct Case {
        const char* json;
        const char* atlas;
        const char* version;
        size_t bones, slots, skins;
        std::vector<std::string> animations;
        // Matched by position with animations. A negative entry skips that animation's check, and
        // an empty list, as in the 4.2 row, checks no durations.
        std::vector<float> durations;
    };
    const Case cases[] = {
        {"3.6/goblins/goblins-pro.json", "3.6/goblins/goblins.atlas", "3.6.32", 21, 23, 3, {"walk"}, {1.0f}},
        {"3.7/powerup/powerup-ess.json", "3.7/powerup/powerup.atlas", "3.7.90", 17, 13, 1, {"bounce"}, {1.4f}},
        {"3.7/alien/alien-ess.json", "3.7/alien/alien.atlas", "3.7.90", 20, 19, 1,
         {"death", "hit", "jump", "run"}, {2.4f, 0.3333f, 0.6667f, 0.4f}},
        {"3.8/spineboy/spineboy-ess.json", "3.8/spineboy/spineboy.atlas", "3.8.55", 18, 20, 1,
         {"death", "hit", "idle", "jump", "run", "shoot", "walk"}, {4.9333f, -1, 1.6667f, -1, 0.8f, -1, 0.8f}},
        {"4.2/spineboy/spineboy-ess.json", "4.2/spineboy/spineboy.atlas", "4.2.22", 18, 20, 1,
         {"aim", "death", "hit", "idle", "jump", "run", "shoot", "walk"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // If the atlas fails, loadExport returns before reading the JSON, leaving data null and
        // the atlas's reason in error. The assertion below therefore reports failures of either
        // file.
        Loaded l = loadExport(c.json, c.atlas);
        ASSERT_TRUE(l.data) << l.error;
        EXPECT_EQ(l.data->version, c.version);
        EXPECT_EQ(l.data->bones.size(), c.bones);
        EXPECT_EQ(l.data->slots.size(), c.slots);
        EXPECT_EQ(l.data->skins.size(), c.skins);
        ASSERT_TRUE(l.data->defaultSkin);
        EXPECT_EQ(animationNames(*l.data), c.animations);
        for (size_t i = 0; i < c.durations.size(); ++i) {
            if (c.durations[i] < 0) continue;
            EXPECT_NEAR(l.data->animations[i]->getDuration(), c.durations[i], 1e-3) << c.animations[i];
        }
        // Every drawn attachment found its atlas region.
        for (const auto& skin : l.data->skins) {
            for (const auto& slotMap : skin->getSlotMaps()) {
                for (const auto& [key, att] : slotMap) {
                    // The type tag decides the static_cast, so it has to be tested first.
                    // Attachments of other types are passed over, as only regions and meshes are
                    // expected to have an atlas region.
                    if (att->getType() == AttachmentType::Region) {
                        EXPECT_TRUE(static_cast<RegionAttachment*>(att.get())->region) << key;
                    } else if (att->getType() == AttachmentType::Mesh) {
                        EXPECT_TRUE(static_cast<MeshAttachment*>(att.get())->region) << key;
                    }
                }
            }
        }
    }
}

TEST(SkeletonJson, SetupPoseWorldTransformsMatchHandComputedValues) {
    // Values computed by hand from the bones' setup values.
    struct Expect {
        const char* bone;
        float a, b, c, d, worldX, worldY;
    };
    // The matrix is row by row: (a, b) gives world x and (c, d) gives world y. These bones are
    // unscaled, so a is the cosine and c the sine of the world rotation. The torso's -0.2389 and
    // 0.9711 mean about 103.8 degrees, and the fist's 0.5436 and -0.8393 about -57.1.
    const Expect expected[] = {
        {"hip", 1, 0, 0, 1, 0, 247.470f},
        {"torso", -0.2389f, -0.9711f, 0.9711f, -0.2389f, -1.620f, 252.370f},
        {"head", -0.0952f, -0.9955f, 0.9955f, -0.0952f, -23.109f, 402.522f},
        {"front-fist", 0.5436f, 0.8393f, -0.8393f, 0.5436f, -28.819f, 241.803f},
    };
    Loaded l = loadExport("3.8/spineboy/spineboy-ess.json", "3.8/spineboy/spineboy.atlas");
    ASSERT_TRUE(l.data) << l.error;
    Skeleton skeleton(*l.data);
    // The matrices and world positions compared below are the results of this pass over the setup
    // pose.
    skeleton.updateWorldTransform();
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.bone);
        const Bone* bone = skeleton.findBone(e.bone);
        ASSERT_TRUE(bone);
        EXPECT_NEAR(bone->a, e.a, 1e-3);
        EXPECT_NEAR(bone->b, e.b, 1e-3);
        EXPECT_NEAR(bone->c, e.c, 1e-3);
        EXPECT_NEAR(bone->d, e.d, 1e-3);
        EXPECT_NEAR(bone->worldX, e.worldX, 1e-2);
        EXPECT_NEAR(bone->worldY, e.worldY, 1e-2);
    }

    // The head picture's corners (bottom-left, top-left, top-right, bottom-right).
    const Slot* head = skeleton.findSlot("head");
    ASSERT_TRUE(head && head->getAttachment());
    ASSERT_EQ(head->getAttachment()->getType(), AttachmentType::Region);
    float world[8];
    static_cast<const RegionAttachment*>(head->getAttachment())->computeWorldVertices(head->getBone(), world);
    // Each corner is an x, y pair in the order given above. The numbers can be checked against
    // each other: bottom-left to bottom-right is 271 units, bottom-left to top-left is 298, and
    // the two edges are at right angles. The tolerance is wider than for the bones because the
    // bones' rounding grows with distance.
    const float corners[8] = {-96.083f, 338.742f, -221.221f, 609.194f, 24.727f, 722.994f, 149.865f, 452.542f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(world[i], corners[i], 0.05) << "coordinate " << i;

    // Flipping the skeleton mirrors world positions around its origin.
    skeleton.scaleX = -1;
    skeleton.x = 100;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("head")->worldX, 100 + 23.109f, 1e-2);
    EXPECT_NEAR(skeleton.findBone("head")->worldY, 402.522f, 1e-2);
}

// The arm sits at (10, 0) turned by 90 degrees, so the hand's 20 units along it point up and end
// at (10, 20). The hand's scaleX of 2 doubles only its first matrix column, giving a = 0 and c =
// 2, while b = -1 and d = 0 come from the rotation alone.
TEST(SkeletonJson, HandSkeletonPosesAndScales) {
    std::string error;
    auto data = loadJson(kArmJson, &error);
    ASSERT_TRUE(data) << error;
    Skeleton skeleton(*data);
    skeleton.updateWorldTransform();
    const Bone* hand = skeleton.findBone("hand");
    EXPECT_NEAR(hand->worldX, 10, 1e-4);
    EXPECT_NEAR(hand->worldY, 20, 1e-4);
    EXPECT_NEAR(hand->a, 0, 1e-5);
    EXPECT_NEAR(hand->b, -1, 1e-5);
    EXPECT_NEAR(hand->c, 2, 1e-5);
    EXPECT_NEAR(hand->d, 0, 1e-5);
    float world[8];
    const Slot* slot = skeleton.findSlot("hand");
    // The box has no atlas behind it, since loadJson passes none, yet its corners can still be
    // computed. For (-2, -1), x is 0 * -2 + -1 * -1 + 10 = 11 and y is 2 * -2 + 0 * -1 + 20 = 16.
    static_cast<const RegionAttachment*>(slot->getAttachment())->computeWorldVertices(slot->getBone(), world);
    EXPECT_NEAR(world[0], 11, 1e-4);  // bottom-left (-2, -1) in hand space
    EXPECT_NEAR(world[1], 16, 1e-4);

    // A load scale multiplies lengths only.
    auto scaled = loadJson(kArmJson, &error, 2.0f);
    ASSERT_TRUE(scaled) << error;
    Skeleton big(*scaled);
    big.updateWorldTransform();
    EXPECT_NEAR(big.findBone("hand")->worldX, 20, 1e-4);
    EXPECT_NEAR(big.findBone("hand")->worldY, 40, 1e-4);
    EXPECT_NEAR(big.findBone("hand")->c, 2, 1e-5);
}

TEST(SkeletonJson, InheritModesDropWhatTheyShould) {
    // The noscale bone uses the key "inherit" where the others use "transform", so both spellings
    // have to be read. The root is turned and scaled but not mirrored, which is why both noScale
    // modes expect the same result.
    const char* json = R"({
      "skeleton": { "spine": "3.8.99" },
      "bones": [
        { "name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2 },
        { "name": "normal", "parent": "root", "x": 5 },
        { "name": "only", "parent": "root", "x": 5, "transform": "onlyTranslation" },
        { "name": "norot", "parent": "root", "x": 5, "rotation": 10, "transform": "noRotationOrReflection" },
        { "name": "noscale", "parent": "root", "x": 5, "inherit": "noScale" },
        { "name": "noscaleref", "parent": "root", "x": 5, "transform": "noScaleOrReflection" }
      ]
    })";
    std::string error;
    auto data = loadJson(json, &error);
    ASSERT_TRUE(data) << error;
    Skeleton s(*data);
    s.updateWorldTransform();
    struct Case {
        const char* bone;
        float rotation, scaleX;
    };
    // The root contributes 90 degrees and a scale of 2, and each mode decides which of them
    // arrive. "only" keeps neither, "norot" keeps the scale but has just its own 10 degrees, and
    // the two noscale bones keep the rotation with scale 1.
    const Case cases[] = {
        {"normal", 90, 2}, {"only", 0, 1}, {"norot", 10, 2}, {"noscale", 90, 1}, {"noscaleref", 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const Bone* b = s.findBone(c.bone);
        EXPECT_NEAR(b->getWorldRotationX(), c.rotation, 1e-3);
        EXPECT_NEAR(b->getWorldScaleX(), c.scaleX, 1e-4);
        // Position always comes through the full parent transform.
        EXPECT_NEAR(b->worldX, 0, 1e-4);
        // For each mode the child's x of 5 is doubled and turned by the root, 5 * 2 = 10 straight
        // up, giving (0, 10).
        EXPECT_NEAR(b->worldY, 10, 1e-4);
    }
}

TEST(SkeletonJson, ReadsCurvesOfEveryLayout) {
    // One rotate key pair (0 to 90) per layout, sampled halfway: linear 45,
    // stepped 0, an ease-in-out (symmetric, so 45 at the middle), a curve that
    // stays low until late (x = 3t - 3t^2 + t^3 = 0.5 at t = 0.2063, y = t^3)
    // and a 4.x curve whose handles sit at value 0 (y = 90 t^3 at t = 0.5).
    struct Case {
        const char* name;
        const char* version;
        const char* firstKey;
        float expectAtHalf;
        float tolerance;
    };
    // The same curve is written in different ways. The 3.7 array lists both handles, while the 3.8
    // spread row leaves out c2 and c4 and must fall back to 0 and 1 to reach the same 45. In 4.x
    // the handles are absolute times and values, so the last row gives 90 * 0.125 = 11.25.
    const Case cases[] = {
        {"linear", "3.7.1", R"({ "time": 0, "angle": 0 })", 45, 1e-3f},
        {"stepped", "3.7.1", R"({ "time": 0, "angle": 0, "curve": "stepped" })", 0, 1e-3f},
        {"3.7 array", "3.7.1", R"({ "time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1] })", 45, 1e-2f},
        {"3.8 spread", "3.8.1", R"({ "angle": 0, "curve": 0.25, "c3": 0.75 })", 45, 1e-2f},
        {"3.8 skewed", "3.8.1", R"({ "angle": 0, "curve": 1, "c2": 0, "c3": 1, "c4": 0 })", 0.79f, 0.05f},
        {"4.x absolute", "4.2.1", R"({ "value": 0, "curve": [0.5, 0, 0.5, 0] })", 90.0f / 8.0f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The closing key carries both "angle" and "value", so one text serves the 3.x and 4.x
        // rows. The version string has to agree with the first key's layout.
        const std::string json = std::string(R"({ "skeleton": { "spine": ")") + c.version +
                                 R"(" }, "bones": [ { "name": "root" } ], "animations": { "a": { "bones": { "root": {
                                 "rotate": [ )" + c.firstKey + R"(, { "time": 1, "angle": 90, "value": 90 } ] } } } } })";
        std::string error;
        auto data = loadJson(json, &error);
        ASSERT_TRUE(data) << error;
        Skeleton s(*data);
        // A last time of -1 lies before the first key, no event list is passed, and the final 1
        // applies the pose at full strength. The root's setup rotation is 0, so the bone's
        // rotation equals the keyed value.
        data->animations[0]->apply(s, -1, 0.5f, false, nullptr, 1);
        EXPECT_NEAR(s.getRootBone()->rotation, c.expectAtHalf, c.tolerance);
    }
}

TEST(SkeletonJson, DecodesDrawOrderOffsets) {
    // Four slots; slot b moves two places forward, d one back.
    const char* json = R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root" }, { "name": "b", "bone": "root" },
                 { "name": "c", "bone": "root" }, { "name": "d", "bone": "root" } ],
      "animations": { "x": { "drawOrder": [
        { "time": 0.5, "offsets": [ { "slot": "b", "offset": 2 }, { "slot": "d", "offset": -1 } ] },
        { "time": 1 } ] } } })";
    std::string error;
    auto data = loadJson(json, &error);
    ASSERT_TRUE(data) << error;
    Skeleton s(*data);
    // Captures the skeleton by reference and reads the draw order anew on each call, so it shows
    // the effect of the latest apply().
    const auto order = [&] {
        std::string names;
        for (const Slot* slot : s.getDrawOrder()) names += slot->getData().name;
        return names;
    };
    const Animation& anim = *data->animations[0];
    // Time 0.25 is before the first key, where the setup order has to stand.
    anim.apply(s, -1, 0.25f, false, nullptr, 1);
    EXPECT_EQ(order(), "abcd");
    // Slot b goes from place 1 to 3 and d from 3 to 2. The slots without an offset, a and c, fill
    // the free places 0 and 1 in their setup order, which gives "acdb".
    anim.apply(s, -1, 0.5f, false, nullptr, 1);
    EXPECT_EQ(order(), "acdb");
    // A key without offsets means the setup order, not the order of the key before it.
    anim.apply(s, -1, 1.0f, false, nullptr, 1);
    EXPECT_EQ(order(), "abcd");
}

TEST(SkeletonJson, WeightedMeshAndDeformFollowTheirBones) {
    // A triangle whose last vertex is shared half and half by two bones
    // 10 units apart, plus a deform key moving the first vertex.
    const char* json = R"({ "skeleton": { "spine": "3.7.1" },
      "bones": [ { "name": "root" }, { "name": "b1", "parent": "root", "x": 10 } ],
      "slots": [ { "name": "s", "bone": "root", "attachment": "m" } ],
      "skins": { "default": { "s": { "m": { "type": "mesh",
        "uvs": [ 0, 0, 1, 0, 0, 1 ], "triangles": [ 0, 1, 2 ], "hull": 3,
        "vertices": [ 1, 0, 0, 0, 1,   1, 1, 1, 0, 1,   2, 0, 0, 4, 0.5, 1, 0, 4, 0.5 ] } } } },
      "animations": { "bend": { "deform": { "default": { "s": { "m": [
        { "time": 0 }, { "time": 1, "offset": 0, "vertices": [ 2, 0 ] } ] } } } } } })";
    std::string error;
    auto data = loadJson(json, &error);
    ASSERT_TRUE(data) << error;
    Skeleton s(*data);
    s.updateWorldTransform();
    const Slot& slot = *s.findSlot("s");
    const auto* mesh = static_cast<const MeshAttachment*>(slot.getAttachment());
    ASSERT_TRUE(mesh && mesh->isWeighted());
    // The length counts floats, not vertices: two for each of the three vertices, so six here.
    std::vector<float> world(static_cast<size_t>(mesh->worldVerticesLength));
    mesh->computeWorldVertices(slot, world.data());
    // Vertex 1 is at x = 1 in b1's space, and b1 is at 10. Vertex 2 is at x = 0 for both bones, so
    // it lands at 0.5 * 0 + 0.5 * 10 = 5.
    EXPECT_NEAR(world[2], 11, 1e-4);  // vertex 1 on bone b1
    EXPECT_NEAR(world[4], 5, 1e-4);   // vertex 2 halfway between the bones
    EXPECT_NEAR(world[5], 4, 1e-4);

    // The animation moves no bones, so the world transforms remain valid, but the vertices must be
    // computed again to pick up the deform. The first key has no offsets and the second moves x by
    // 2, so halfway the first vertex goes from 0 to 1.
    data->animations[0]->apply(s, -1, 0.5f, false, nullptr, 1);
    mesh->computeWorldVertices(slot, world.data());
    EXPECT_NEAR(world[0], 1, 1e-4);  // half of the 2-unit deform
}

TEST(SkeletonJson, RejectsBrokenTextWithAReason) {
    const std::string valid = kArmJson;
    // The text is an owned string because the truncated row is cut from the valid skeleton at run
    // time and needs storage of its own.
    struct Case {
        const char* name;
        std::string text;
        const char* expectInError;
    };
    // Apart from the rows that break the JSON or its outer structure, each text is meant to have a
    // single defect. Triangle index 3 is one past the last of three vertices, weight bone 7 does
    // not exist beside a lone root, and offset 3 leaves a one-slot draw order. Most rows give no
    // version, which is accepted, while the explicit 2.1.27 is refused.
    const Case cases[] = {
        {"empty", "", "cannot parse"},
        {"truncated", valid.substr(0, valid.size() / 2), "cannot parse"},
        {"not an object", "[1, 2]", "top level"},
        {"no bones", R"({ "bones": [] })", "no bones"},
        {"bones not an array", R"({ "bones": { "name": "root" } })", "'bones' must be an array"},
        {"number as text", R"({ "bones": [ { "name": "root", "x": "ten" } ] })", "'x' must be a number"},
        {"bone without name", R"({ "bones": [ { "x": 1 } ] })", "'name'"},
        {"missing parent", R"({ "bones": [ { "name": "root" }, { "name": "a", "parent": "ghost" } ] })", "'ghost'"},
        {"slot on missing bone",
         R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "ghost" } ] })", "bone 'ghost'"},
        {"bad colour",
         R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root", "color": 12 } ] })",
         "hex colour"},
        {"skin of missing slot", R"({ "bones": [ { "name": "root" } ], "skins": { "default": { "ghost": {} } } })",
         "slot 'ghost'"},
        {"triangle out of range", R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
           "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0,0,1,0,0,1], "triangles": [0,1,3],
           "vertices": [0,0,1,0,0,1] } } } } })", "triangle index"},
        {"weight on missing bone", R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
           "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0,0,1,0,0,1], "triangles": [0,1,2],
           "vertices": [1, 7, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1] } } } } })", "missing bone"},
        {"unknown attachment type", R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
           "skins": { "default": { "s": { "x": { "type": "hologram" } } } } })", "hologram"},
        {"animation of missing bone", R"({ "bones": [ { "name": "root" } ],
           "animations": { "a": { "bones": { "ghost": { "rotate": [ { "time": 0, "angle": 1 } ] } } } } })",
         "bone 'ghost'"},
        {"keys out of order", R"({ "bones": [ { "name": "root" } ], "animations": { "a": { "bones": { "root": {
           "rotate": [ { "time": 1, "angle": 1 }, { "time": 0.5, "angle": 2 } ] } } } } })", "time order"},
        {"event not defined", R"({ "bones": [ { "name": "root" } ], "animations": { "a": {
           "events": [ { "time": 0, "name": "boom" } ] } } })", "'boom'"},
        {"draw order out of range", R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
           "animations": { "a": { "drawOrder": [ { "offsets": [ { "slot": "s", "offset": 3 } ] } ] } } })",
         "out of range"},
        {"unsupported version", R"({ "skeleton": { "spine": "2.1.27" }, "bones": [ { "name": "root" } ] })",
         "unsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(loadJson(c.text, &error), nullptr);
        // Only a fragment is matched, so the wording may change as long as the message still names
        // the culprit or the kind of error.
        EXPECT_NE(error.find(c.expectInError), std::string::npos) << error;
    }
}

// Both files are valid by themselves but do not belong together. Once a reader is given an atlas,
// a region it cannot find fails the load; without an atlas, as in loadJson, attachments load with
// no region.
TEST(SkeletonJson, AttachmentWithoutAtlasRegionIsAnError) {
    Loaded l = loadExport("3.8/spineboy/spineboy-ess.json", "3.7/powerup/powerup.atlas");
    EXPECT_EQ(l.data, nullptr);
    EXPECT_NE(l.error.find("not found in the atlas"), std::string::npos) << l.error;
}

TEST(SkeletonJson, AtlasCutAtAnyLineLoadsOrFailsCleanly) {
    // Every prefix of a real atlas ending at a line break: the atlas either
    // fails with a reason or loads, and the skeleton then either finds all
    // its regions or names the first one missing.
    const std::string atlasText = readText(testdataPath("3.8/spineboy/spineboy.atlas"));
    const std::string json = readText(testdataPath("3.8/spineboy/spineboy-ess.json"));
    int loadedSkeletons = 0;
    // The cut is the position of the line break, so the prefix ends just before it. Searching
    // again from cut + 1 moves on to the next line and ends the loop at the last break.
    for (size_t cut = atlasText.find('\n'); cut != std::string::npos; cut = atlasText.find('\n', cut + 1)) {
        std::string error;
        auto atlas = Atlas::createFromText(atlasText.substr(0, cut), "", nullptr, &error);
        if (!atlas) {
            // A refused prefix must still give a reason. There is then no atlas to read the
            // skeleton with, so the loop goes on to the next cut.
            EXPECT_FALSE(error.empty());
            continue;
        }
        // The reader takes a plain pointer to the atlas. Declaring the atlas first also means that
        // data is destroyed before it at the end of each pass.
        auto data = SkeletonJson(atlas.get()).readSkeletonData(json, &error);
        if (data) {
            ++loadedSkeletons;
        } else {
            EXPECT_NE(error.find("not found in the atlas"), std::string::npos) << error;
        }
    }
    // Only the cuts after the last region's final line keep every region.
    EXPECT_GE(loadedSkeletons, 1);
    EXPECT_LE(loadedSkeletons, 6);
}
