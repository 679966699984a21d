/*
 * Checks that TextureCache loads a picture once and then hands out the same Texture2D for its key,
 * whether the picture comes from a file, from bytes in memory or from a decode started ahead on a
 * worker thread. It also covers how entries leave the cache and how failed loads are reported. The
 * fixture destroys the cache after each test, so no key carries over to the next one.
 */
#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include "engine/texture/Image.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace {

using namespace engine;

class TextureCacheTest : public texture_test::AssetDirTest {
protected:
    void writePng(const std::string& name, const Color4B& c) { ASSERT_TRUE(Image(4, 2, c).saveToPNG(path(name))); }
};

TEST_F(TextureCacheTest, LoadsOnceFromTheAssetRootAndSharesTheTexture) {
    writePng("img/a.png", Color4B(10, 20, 30, 255));
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("img/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getPixel(1, 1), Color4B(10, 20, 30, 255));
    EXPECT_EQ(cache->addImage("img/a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), a);
    AutoreleasePool::getInstance()->clear();  // the cache keeps it alive
    EXPECT_EQ(cache->getTextureForKey("img/a.png")->getPixelsHigh(), 2);
    // The pool was cleared above, so the cache's reference is what kept the texture alive; the
    // pointer is not used after this line.
    cache->removeTextureForKey("img/a.png");
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), nullptr);
}

TEST_F(TextureCacheTest, BytesUnderACallersKey) {
    writePng("b.png", Color4B(1, 2, 3, 255));
    const std::string bytes = texture_test::readWhole(path("b.png"));
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage(data, "unpacked:b");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->getTextureForKey("unpacked:b"), t);
    EXPECT_EQ(cache->getKeyForTexture(t), "unpacked:b");
    // These three bytes are no picture, so getting the first texture back shows that the key is
    // looked up before the bytes are decoded.
    EXPECT_EQ(cache->addImage(std::vector<uint8_t>{1, 2, 3}, "unpacked:b"), t);  // key already cached
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

// Pictures decoded ahead on worker threads: taken by the first request,
// several at once, and a damaged one refused with a log line on the caller's
// thread; the cache may go away with decodes still running.
TEST_F(TextureCacheTest, PrefetchedPicturesAreTakenByTheFirstRequest) {
    TextureCache* cache = TextureCache::getInstance();
    std::vector<uint8_t> good;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        ASSERT_TRUE(Image(8 + i, 4, Color4B(static_cast<uint8_t>(i * 40), 7, 9, 255)).saveToPNG(path(name)));
        const std::string bytes = texture_test::readWhole(path(name));
        good.assign(bytes.begin(), bytes.end());
        cache->prefetch("pre:" + std::to_string(i), good);
        // This must hold even if the worker has already finished: a key counts as prefetching
        // until its picture is taken, otherwise the check would depend on timing.
        EXPECT_TRUE(cache->isPrefetching("pre:" + std::to_string(i)));
    }
    EXPECT_EQ(cache->getTextureCount(), 0u) << "nothing is cached before it is asked for";
    // Asking in the reverse order shows that results are matched by key and not by the order in
    // which they were queued or finished. The width 8 + i and the red value i * 40 identify each
    // picture.
    for (int i = 5; i >= 0; --i) {
        // The bytes given now are ignored: the prefetched picture wins.
        Texture2D* t = cache->addImage(std::vector<uint8_t>{1, 2, 3}, "pre:" + std::to_string(i));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->getPixelsWide(), 8 + i);
        EXPECT_EQ(t->getPixel(0, 0), Color4B(static_cast<uint8_t>(i * 40), 7, 9, 255));
        EXPECT_FALSE(cache->isPrefetching("pre:" + std::to_string(i)));
    }
    EXPECT_EQ(cache->takePrefetched("never"), nullptr);

    cache->prefetch("pre:damaged", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
    {
        // The capture starts after the prefetch call, and the failure is still seen, because it is
        // reported when the picture is taken.
        LogCapture logs;
        EXPECT_EQ(cache->takePrefetched("pre:damaged"), nullptr);
        EXPECT_TRUE(logs.contains("pre:damaged"));
    }
    for (int i = 0; i < 4; ++i) cache->prefetch("left:" + std::to_string(i), good);
    TextureCache::destroyInstance();  // waits for the workers
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNullWithOneLogLine) {
    writePng("ok.png", Color4B::WHITE);
    const std::string good = texture_test::readWhole(path("ok.png"));
    writeFile("half.png", good.substr(0, good.size() / 2));
    for (const char* name : {"nope.png", "half.png"}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        // The second request for the same name still gives null but adds no log line, so the count
        // below stays at one.
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(logs.lines.size(), 1u);
        EXPECT_TRUE(logs.contains(name));
    }
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomeoneHolds) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> held = Texture2D::createSolid(1, 1, Color4B::WHITE);
    cache->addTexture(held.get(), "held");
    cache->addTexture(Texture2D::createSolid(1, 1, Color4B::BLACK), "loose");
    // A reference still waiting in the autorelease pool would count as a holder and keep the loose
    // texture in the cache, so the pool is emptied first.
    AutoreleasePool::getInstance()->clear();
    cache->removeUnusedTextures();
    EXPECT_NE(cache->getTextureForKey("held"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("loose"), nullptr);
}

}  // namespace
