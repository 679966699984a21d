// The generated pictures: the sprite sheet, its frames and the files the game opens by path.
#include <gtest/gtest.h>

#include "engine/io/PropertyList.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Pixel rectangle on the sheet page, with x counted from the left edge and y downwards from the
// top row, which is how alphaAt reads it later.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

std::string readFile(const fs::path &path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string and no error, so callers have to check what they parse from it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json pictureList()
{
    // The last argument turns exceptions off: bad or empty text comes back as a discarded value,
    // which the caller tests with is_discarded.
    return json::parse(readFile(fs::path(BUBBLES_SOURCE_DIR) / "assets/art/pictures.json"), nullptr, false);
}

// Numbers of a geometry string such as "{{2,4},{64,64}}", in order.
std::vector<int> numbers(const char *text)
{
    // Digits build up value until a non-digit ends the number and pushes it. "{{2,4},{64,64}}"
    // gives 2, 4, 64, 64, and text without digits gives an empty list.
    std::vector<int> out;
    int value = 0, sign = 1;
    bool in = false;
    // Null counts as empty text. The loop has no end condition because the closing zero must pass
    // through the body too: in "12" it is the character that pushes the 12.
    for (const char *p = text ? text : ""; ; ++p) {
        if (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            in = true;
        } else {
            if (in) out.push_back(sign * value);
            value = 0;
            in = false;
            // A minus counts only directly before the first digit, as the next non-digit sets the
            // sign back to 1. "-3" gives -3, but "- 3" gives 3.
            sign = *p == '-' ? -1 : 1;
        }
        if (!*p) break;
    }
    return out;
}

// Reads the sheet description anew for each test, so a test may use the non-const frames map
// without affecting the next one.
class ArtSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read through the game's own property-list reader.
        const fs::path path = fs::path(BUBBLES_ASSET_ROOT) / "bubbles.plist";
        const engine::PlistValue plist = engine::PropertyList::parse(readFile(path), path.string());
        ASSERT_TRUE(plist.isDict()) << path;
        const engine::PlistValue &meta = plist["metadata"];
        format = meta["format"].asInt(-1);
        texture = meta["textureFileName"].asString();
        const std::vector<int> size = numbers(meta["size"].asString().c_str());
        // A fatal failure in SetUp keeps the test body from running, and here it also guards the
        // two index reads below.
        ASSERT_EQ(size.size(), 2u);
        pageW = size[0];
        pageH = size[1];
        for (const auto &entry : plist["frames"].entries()) {
            const std::vector<int> r = numbers(entry.second["frame"].asString().c_str());
            ASSERT_EQ(r.size(), 4u) << entry.first;
            // Width and height are used straight as page extents by the overlap and pixel checks,
            // which holds only for frames stored unrotated.
            EXPECT_FALSE(entry.second["rotated"].asBool(true)) << entry.first;
            frames[entry.first] = {r[0], r[1], r[2], r[3]};
        }
    }

    int format = -1;
    std::string texture;
    int pageW = 0, pageH = 0;
    std::map<std::string, Rect> frames;
};

TEST_F(ArtSheetTest, FramesFitThePageWithoutOverlapping)
{
    EXPECT_EQ(format, 2);
    // With no frames the loops below would pass without checking a thing.
    ASSERT_FALSE(frames.empty());
    // Copied into a vector so that frames can be addressed by index and each pair is compared
    // once, with j starting after i.
    std::vector<std::pair<std::string, Rect>> list(frames.begin(), frames.end());
    for (size_t i = 0; i < list.size(); ++i) {
        const Rect &a = list[i].second;
        SCOPED_TRACE(list[i].first);
        EXPECT_GT(a.w, 0);
        EXPECT_GT(a.h, 0);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        // The right edge is exclusive: a frame at x 960 with width 64 still fits a page 1024 wide.
        EXPECT_LE(a.x + a.w, pageW);
        EXPECT_LE(a.y + a.h, pageH);
        for (size_t j = i + 1; j < list.size(); ++j) {
            const Rect &b = list[j].second;
            // Two frames are apart when one ends at or before the start of the other on either
            // axis. Touching is allowed: a frame covering 0 to 63 has x + w = 64, so a neighbour
            // may start at 64.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << list[j].first;
        }
    }
}

TEST_F(ArtSheetTest, EveryListedSpriteFrameIsInTheSheetAndEveryFileExists)
{
    const json list = pictureList();
    ASSERT_FALSE(list.is_discarded());
    size_t sheetCount = 0;
    for (const json &p : list["pictures"]) {
        const std::string name = p["name"].get<std::string>();
        // An entry without "in" belongs to the sheet.
        const std::string place = p.value("in", "sheet");
        SCOPED_TRACE(name);
        if (place == "sheet") {
            ++sheetCount;
            // This must stay fatal: operator[] below would insert an empty Rect for an unknown
            // name and so also change the frame count compared at the end.
            ASSERT_TRUE(frames.count(name));
            EXPECT_EQ(frames[name].w, p["size"][0].get<int>());
            EXPECT_EQ(frames[name].h, p["size"][1].get<int>());
        } else if (place == "root") {
            // For a missing file file_size throws, which fails the test as well; a file of zero
            // bytes fails the comparison.
            EXPECT_GT(fs::file_size(fs::path(BUBBLES_ASSET_ROOT) / name), 0u);
        }
    }
    // Each sheet picture was found above, so with unique names in the list equal counts mean that
    // no frame is left over.
    EXPECT_EQ(frames.size(), sheetCount) << "the sheet holds frames the list does not name";
}

TEST_F(ArtSheetTest, PageMatchesItsDescriptionAndFramesCarryTheirPictures)
{
    SDL_Surface *loaded = IMG_Load((fs::path(BUBBLES_ASSET_ROOT) / texture).string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, so alphaAt can
    // take byte 3 of each pixel whatever format the file had.
    SDL_Surface *page = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->w, pageW);
    EXPECT_EQ(page->h, pageH);
    auto alphaAt = [&](int x, int y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        const auto *row = static_cast<const Uint8 *>(page->pixels) + y * page->pitch;
        return row[x * 4 + 3];
    };
    // A bubble is opaque in its middle; the empty frame is empty all over.
    const struct {
        const char *name;
        bool opaqueCentre;
    } cases[] = {{"bubbles/blue_bubble.png", true}, {"bubbles/darkblue_bubble.png", true}, {"bubbles/iron.png", true},
                 {"bubbles/g.png", true}, {"bubbles/nothing.png", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(frames.count(c.name));
        const Rect r = frames[c.name];
        if (c.opaqueCentre) {
            // The middle of a frame at x 2 with width 64 is column 34. The limit of 200 out of 255
            // leaves room for a slightly translucent centre.
            EXPECT_GT(alphaAt(r.x + r.w / 2, r.y + r.h / 2), 200);
        } else {
            // The whole frame is scanned, as one faintly visible pixel anywhere is enough to make
            // it not empty.
            int maxAlpha = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) maxAlpha = std::max<int>(maxAlpha, alphaAt(x, y));
            EXPECT_EQ(maxAlpha, 0);
        }
    }
    SDL_FreeSurface(page);
}

TEST(ArtFiles, MapSegmentsAreTallPicturesOfOneWidth)
{
    for (int i = 1; i <= 5; ++i) {
        const fs::path path = fs::path(BUBBLES_ASSET_ROOT) / ("background/map_background_" + std::to_string(i) + ".jpg");
        SCOPED_TRACE(path.string());
        SDL_Surface *s = IMG_Load(path.string().c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        // The same 720 is the right-hand limit for level objects in the world map test, so both
        // must change together.
        EXPECT_EQ(s->w, 720);
        EXPECT_GT(s->h, 1280);
        SDL_FreeSurface(s);
    }
}

} // namespace
