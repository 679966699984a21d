// The skeleton generator's expansion of its compact sources and its atlas
// packing, on small sources built in the test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/skeleton/Atlas.h"
#include "skeletons/AtlasPacker.h"
#include "skeletons/SkeletonSource.h"

using skel::Json;

namespace {

// Two groups ("a" with a hidden extra part, "b"), a flying bone and two
// animations, the second keyed for group "b" only.
Json smallSource() {
    return Json::parse(R"({
      "name": "probe",
      "pixelScale": 0.5,
      "parts": {"dot": {"draw": "dot", "size": [20, 10]}, "ring": {"draw": "ring", "size": [30, 30]}},
      "bones": [{"name": "a"}, {"name": "fly", "parent": "a", "x": 5, "dir": 90}, {"name": "b"}],
      "slots": [
        {"name": "a.dot", "bone": "a", "part": "dot", "alt": [{"part": "ring", "y": 4}]},
        {"name": "a.extra", "bone": "fly", "part": "ring", "hidden": true},
        {"name": "b.ring", "bone": "b", "part": "ring", "color": "ff000080"}
      ],
      "animations": [
        {"name": "first", "duration": 1.0, "only": ["a"],
         "bones": {"fly": {"translate": [[0, 0, 0], [1.0, 30, 0, "linear"]]}},
         "slots": {"a.extra": {"attachment": [[0.5, "ring"]]}, "a.dot": {"color": {"even": ["ffffffff", "ffffff00"]}}},
         "sounds": [[0.6, "late.wav"], [0.2, "early.wav"], [0.4, "unknown.wav"]]},
        {"name": "second", "duration": 2.0, "only": ["b"], "events": [[1.5, "ping"]]}
      ]
    })");
}

const skel::SoundIds kSounds = {{"early.wav", 3}, {"late.wav", 7}};

TEST(SkeletonSource, ExpandsGroupsKeysAndSounds) {
    skel::SkeletonBuild build;
    std::string error;
    ASSERT_TRUE(skel::expandSkeleton(smallSource(), kSounds, build, error)) << error;
    const Json& sk = build.skeleton;

    // Animations keep their order: callers play them by index.
    std::vector<std::string> order;
    for (auto it = sk["animations"].begin(); it != sk["animations"].end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // The flying bone hangs under a pivot turned to its direction, which
    // carries its position; the bone itself stays at the pivot's origin.
    const Json& bones = sk["bones"];
    ASSERT_EQ(bones.size(), 5u);  // root, a, fly_dir, fly, b
    EXPECT_EQ(bones[2]["name"], "fly_dir");
    EXPECT_EQ(bones[2]["rotation"], 90);
    EXPECT_EQ(bones[2]["x"], 5);
    EXPECT_EQ(bones[3]["parent"], "fly_dir");
    EXPECT_FALSE(bones[3].contains("x"));

    // Attachments are the picture size with its border, in skeleton units;
    // an alternative keeps its own placement.
    const Json& skin = sk["skins"][0]["attachments"];
    EXPECT_DOUBLE_EQ(skin["a.dot"]["dot"]["width"].get<double>(), (10 + 2 * skel::kPartMarginPx) / 0.5);
    EXPECT_DOUBLE_EQ(skin["a.dot"]["ring"]["y"].get<double>(), 4);
    EXPECT_FALSE(sk["slots"][1].contains("attachment"));  // hidden at setup

    // "only" hides the other group for the whole animation, and shows the
    // animation's own group as set up.
    const Json& first = sk["animations"]["first"]["slots"];
    const Json& second = sk["animations"]["second"]["slots"];
    EXPECT_TRUE(first["b.ring"]["attachment"][0]["name"].is_null());
    EXPECT_TRUE(second["a.dot"]["attachment"][0]["name"].is_null());
    EXPECT_EQ(second["b.ring"]["attachment"][0]["name"], "ring");
    // A slot tinted by one animation starts from its setup colour in the others.
    EXPECT_EQ(second["a.dot"]["color"][0]["color"], "ffffffff");
    // A bone moved by one animation is set back at the start of the others.
    EXPECT_EQ(sk["animations"]["second"]["bones"]["fly"]["translate"][0]["x"], 0);
    // Even keys run over the whole duration; the last key time is the length.
    EXPECT_DOUBLE_EQ(first["a.dot"]["color"][1]["time"].get<double>(), 1.0);
    EXPECT_EQ(sk["animations"]["second"]["events"][0]["name"], "ping");
    EXPECT_TRUE(sk["events"].contains("ping"));

    // Sound keys come out sorted and with their table ids; an unknown sound
    // is left out with a warning.
    ASSERT_EQ(build.sounds.tracks.size(), 1u);
    const auto& keys = build.sounds.tracks[0].keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].soundId, 3);
    EXPECT_EQ(keys[0].timeText, "0.2");
    EXPECT_EQ(keys[1].soundId, 7);
    ASSERT_EQ(build.warnings.size(), 1u);
    EXPECT_NE(build.warnings[0].find("unknown.wav"), std::string::npos);
}

TEST(SkeletonSource, MalformedSourcesAreReportedNotThrown) {
    struct Case {
        const char* name;
        const char* path;  // JSON pointer of the value to replace
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown recipe", "/parts/dot/draw", "\"nope\"", "no known picture"},
        {"size without height", "/parts/dot/size", "[20]", "needs a size"},
        {"bone before its parent", "/bones/1/parent", "\"b\"", "before its parent"},
        {"slot on a missing bone", "/slots/0/bone", "\"ghost\"", "unknown bone"},
        {"slot with a missing part", "/slots/0/part", "\"ghost\"", "unknown part"},
        {"duplicate animation", "/animations/1/name", "\"first\"", "unique"},
        {"key without value", "/animations/0/bones/fly/translate", "[[0]]", "needs a value"},
        {"even spread without a duration", "/animations/1/duration", "0", "duration"},
        {"showing a part the slot lacks", "/animations/0/slots/a.extra/attachment", "[[0, \"dot\"]]", "does not hold"},
        {"name of the wrong type", "/name", "5", "wrong type"},
        {"slot list of the wrong type", "/slots", "{\"x\": 1}", "wrong type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json src = smallSource();
        if (std::string(c.name) == "even spread without a duration") {
            src["animations"][1]["slots"] = Json::parse(R"({"b.ring": {"color": {"even": ["ffffffff", "ffffff00"]}}})");
        }
        src[Json::json_pointer(c.path)] = Json::parse(c.value);
        skel::SkeletonBuild build;
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = skel::expandSkeleton(src, kSounds, build, error));
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(AtlasPacker, RegionsStayApartInsidePagesAndReadBack) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> side(4, 300);
    std::vector<skel::PartImage> images;
    for (int i = 0; i < 90; ++i) {
        images.push_back({"p" + std::to_string(i), cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side(rng), side(rng))});
    }
    skel::AtlasPages pages;
    ASSERT_TRUE(pages.pack("probe", images, 1024));
    EXPECT_GT(pages.pages().size(), 1u);  // 90 pictures do not fit one 1024 page
    size_t placed = 0;
    for (const skel::AtlasPage& page : pages.pages()) {
        const auto& r = page.regions;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_GE(r[i].x, 1);
            EXPECT_GE(r[i].y, 1);
            EXPECT_LT(r[i].x + r[i].width, page.width) << r[i].name;
            EXPECT_LT(r[i].y + r[i].height, page.height) << r[i].name;
            for (size_t k = i + 1; k < r.size(); ++k) {
                const bool apart = r[i].x + r[i].width < r[k].x || r[k].x + r[k].width < r[i].x ||
                                   r[i].y + r[i].height < r[k].y || r[k].y + r[k].height < r[i].y;
                EXPECT_TRUE(apart) << r[i].name << " and " << r[k].name;
            }
        }
        placed += r.size();
    }
    EXPECT_EQ(placed, images.size());

    // The runtime's atlas reader finds every region where it was packed.
    std::string error;
    const auto atlas = engine::skeleton::Atlas::createFromText(pages.atlasText(), "", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    for (const skel::AtlasPage& page : pages.pages()) {
        for (const skel::PackedRegion& r : page.regions) {
            const engine::skeleton::AtlasRegion* found = atlas->findRegion(r.name);
            ASSERT_NE(found, nullptr) << r.name;
            EXPECT_EQ(found->x, r.x);
            EXPECT_EQ(found->y, r.y);
            EXPECT_EQ(found->packedWidth, r.width);
            EXPECT_EQ(found->originalHeight, r.height);
            EXPECT_EQ(found->page->name, page.fileName);
        }
    }
    for (skel::PartImage& img : images) cairo_surface_destroy(img.surface);

    // A picture larger than a page is refused.
    skel::PartImage huge{"huge", cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3000, 10)};
    skel::AtlasPages tooSmall;
    EXPECT_FALSE(tooSmall.pack("probe", {huge}, 2048));
    cairo_surface_destroy(huge.surface);
}

}  // namespace
