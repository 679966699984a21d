/*
 * Renders the compiled assets offscreen with the game's own engine and UI classes and saves them
 * as PNG files for a look by eye. runPreview loads the shared data first, then writes two pictures
 * of each requested form, one sheet per listed animation class and one map sheet. A picture comes
 * from building a scene, running the main loop a few times and saving what was rendered. The
 * sheets put their own renderer into the shared Director in place of the form renderer, so the
 * forms have to come first.
 */
#include "Preview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "models/Animation.h"
#include "models/ResourceDataCache.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"

namespace assetc {

namespace {

using namespace engine;
using TAVO_GAME_LIB::I18NEngine;
using TAVO_GAME_LIB::UIData;

const char* kFont = "fonts/Banzai_Jua_Maru_011.ttf";

// Texts the pages write into blocks, so the preview shows how they read.
struct SampleText {
    // The form and block numbers are matched in buildForm; an entry whose numbers fit no block of
    // a previewed form is silently unused.
    int form, block;
    const char* text;  // "#n" is localised text n
    float size;
    Color4B color;
};
const Color4B kWhite(255, 255, 255, 255);
const Color4B kGreen(34, 139, 34, 255);
const SampleText kSamples[] = {
    {0, 3, "5", 30, kWhite},        {0, 5, "Full", 30, kWhite},     {2, 8, "12", 50, kGreen},
    {3, 3, "12,345", 48, kWhite},    {3, 10, "1/3", 48, kWhite},     {4, 8, "3", 45, kWhite},
    {6, 1, "7", 50, kWhite},         {7, 11, "12", 50, kGreen},      {7, 4, "2480", 50, kWhite},
    {7, 5, "1950", 50, kWhite},      {8, 3, "#4", 36, kWhite},       {9, 5, "Like us? \n Rate 5 stars to encourage us!", 36, kWhite},
    {10, 5, "#4", 36, kWhite},       {15, 3, "#5", 32, kWhite},      {15, 4, "#7", 36, kWhite},
    {15, 5, "#6", 32, kWhite},       {16, 3, "#3", 36, kWhite},      {17, 6, "2", 45, kWhite},
};

std::string sampleText(const SampleText& s) {
    // "#4" becomes localised text 4, which needs the I18NEngine to be loaded already; other text
    // is shown as it stands.
    if (s.text[0] != '#') return s.text;
    return I18NEngine::getInstance()->getStr(std::atoi(s.text + 1)).toUTF8();
}

// One form as its page builds it: block containers at the block centres,
// each with its normal-state node. With `all` the hidden blocks show too and
// every block gets its outline and number.
void buildForm(Scene* scene, const int form, const bool all) {
    UIData* ui = UIData::getInstance();
    Node* page = Node::create();
    // Block centres are relative to the middle of the page, so the page node sits at the centre of
    // the 720 by 1280 screen.
    page->setPosition(Vec2(360, 640));
    scene->addChild(page, 1);
    // The outlines belong to the scene and not to the page, so that they lie above all blocks.
    // Their rectangles therefore need the page offset of 360, 640 added by hand.
    DrawNode* outlines = DrawNode::create();
    for (int b = 0; b < ui->getBlockCount(form); ++b) {
        Node* box = Node::create();
        box->setPosition(ui->getBlockCenter(form, b));
        box->setScaleX(ui->getBlockScaleX(form, b));
        box->setScaleY(ui->getBlockScaleY(form, b));
        // Hidden blocks are still built, just not shown, so both pictures of a form come from the
        // same nodes.
        box->setVisible(all || !ui->isDefaultHideBlock(form, b));
        page->addChild(box, b, b);
        // The picture goes behind the sample text, which is added to the same box at a higher
        // order. A block without a picture keeps its empty box.
        if (Node* n = ui->createBlock(form, b, false, true)) box->addChild(n, -1, 0);
        for (const SampleText& s : kSamples) {
            if (s.form != form || s.block != b) continue;
            const Size size = ui->getBlockSize(form, b);
            Label* l = Label::createWithTTF(sampleText(s), kFont, s.size, Size(size.width, 0), TextHAlignment::CENTER);
            if (!l) continue;
            l->setTextColor(s.color);
            box->addChild(l, 1, 1);
        }
        if (!all) continue;
        const Rect r = ui->getBlockRect(form, b);
        const Vec2 o = r.origin + Vec2(360, 640);
        outlines->drawRect(o, o + Vec2(r.size.width, r.size.height), Color4F(1, 0.1f, 0.4f, 1));
        if (Label* id = Label::createWithTTF(std::to_string(b), kFont, 22)) {
            id->enableOutline(Color4B(0, 0, 0, 255), 2);
            // Puts the number 14 pixels inside the top left corner of the outline; y points up
            // here, so the height is added to the origin.
            id->setPosition(o + Vec2(14, r.size.height - 14));
            scene->addChild(id, 3);
        }
    }
    // The hint page shows its animation over the middle of the panel.
    if (form == 12)
        if (TAVO_GAME_LIB::Animation* hint = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("5"))
            page->addChild(hint->createFrame(hint->getFrameId(0, 0)), 10);
    scene->addChild(outlines, 2);
}

// Four moments (start, a third, two thirds, end) of every action of a
// class, one row per action.
bool writeAnimationSheet(const std::string& cls, const std::string& outDir, const float cell) {
    TAVO_GAME_LIB::Animation* ani = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName(cls.c_str());
    if (!ani) return false;
    std::vector<int> actions;
    // Single-frame actions of "ui" are left out, as they would fill the sheet with still pictures;
    // action 80 is the one exception. Other classes show all their actions.
    for (int a = 0; a < ani->getActionCount(); ++a)
        if (ani->getSequnceCount(a) > 1 || cls != "ui" || a == 80) actions.push_back(a);
    RenderBackendConfig config;
    // Four columns and one row per action: 12 actions at a cell of 180 give a picture of 720 by
    // 2160.
    config.widthPx = static_cast<int>(cell * 4);
    config.heightPx = static_cast<int>(cell * actions.size());
    config.designSize = Size(config.widthPx, config.heightPx);
    auto renderer = SdlOffscreenRenderBackend::create(config);
    if (!renderer) return false;
    Director* d = Director::getInstance();
    d->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    DrawNode* grid = DrawNode::create();
    for (size_t row = 0; row < actions.size(); ++row) {
        const int a = actions[row];
        const int n = ani->getSequnceCount(a);
        for (int col = 0; col < 4; ++col) {
            // Integer steps spread the columns from first to last frame. Ten frames give 0, 3, 6
            // and 9, two give 0, 0, 0 and 1, and a single frame is repeated in all four columns.
            const int seq = std::min(n - 1, col * (n - 1) / 3);
            Node* frame = ani->createFrame(ani->getFrameId(a, seq));
            // Classes named by a single digit are drawn at 0.3, the others at 0.8.
            const float scale = cls.size() == 1 && std::isdigit(static_cast<unsigned char>(cls[0])) ? 0.3f : 0.8f;
            frame->setScale(scale);
            // Rows are counted from the top while y points up, hence the subtraction. With a
            // height of 360 and a cell of 180 the first row is centred at y 270.
            const Vec2 centre(cell * (col + 0.5f), config.heightPx - cell * (row + 0.5f));
            frame->setPosition(centre);
            scene->addChild(frame, 1);
            const Vec2 o(cell * col, config.heightPx - cell * (row + 1));
            grid->drawRect(o, o + Vec2(cell, cell), Color4F(1, 1, 1, 0.4f));
        }
        if (Label* l = Label::createWithTTF(cls + " " + std::to_string(a), kFont, 18)) {
            l->enableOutline(Color4B(0, 0, 0, 255), 2);
            l->setAnchorPoint(Vec2(0, 1));
            l->setPosition(Vec2(4, config.heightPx - cell * row - 4));
            scene->addChild(l, 2);
        }
    }
    scene->addChild(grid, 0);
    d->replaceScene(scene);
    // The new scene has to pass through the main loop before saving, or the picture would not show
    // it.
    for (int i = 0; i < 2; ++i) d->mainLoop(1.0f / 60.0f);
    const bool ok = renderer->saveToPNG(outDir + "/anim_" + cls + ".png");
    // The renderer is local to this function, so the Director must let go of it before it is
    // destroyed on return.
    d->setRenderer(nullptr);
    return ok;
}

// Two world-map segments side by side at 0.6 size, with a level button on
// each level object where the map page puts it (x, y + 80).
bool writeMapSheet(const std::string& outDir) {
    RenderBackendConfig config;
    // At 0.6 a segment of 720 by 2048 measures 432 by 1228.8. Two columns of 440 with a margin of
    // 4 therefore fill 880 pixels, and the height fits into 1240.
    config.widthPx = 880;
    config.heightPx = 1240;
    config.designSize = Size(880, 1240);
    auto renderer = SdlOffscreenRenderBackend::create(config);
    if (!renderer) return false;
    Director* d = Director::getInstance();
    d->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    const float scale = 0.6f;
    int column = 0;
    for (const char* file : {"background/background2.tmx", "background/background4.tmx"}) {
        TMXTiledMap* map = TMXTiledMap::create(file);
        if (!map) return false;
        map->setScale(scale);
        map->setPosition(Vec2(4 + column * 440.0f, 4));
        scene->addChild(map);
        if (const TMXObjectGroup* group = map->getObjectGroup("object")) {
            int level = 1;
            for (const TMXObject& o : group->objects) {
                // Block 1 of form 6 stands in for the level button. It is a child of the map, so
                // it takes on the 0.6 scale and can use the map's own coordinates.
                Node* item = UIData::getInstance()->createBlock(6, 1, false, true);
                if (!item) continue;
                item->setPosition(Vec2(o.x, o.y + 80));
                map->addChild(item, 5);
                // Numbers follow the order of the objects and restart at 1 for each segment, so a
                // spot out of order is easy to see.
                if (Label* l = Label::createWithTTF(std::to_string(level++), kFont, 50)) {
                    l->setPosition(Vec2(o.x, o.y + 100));
                    map->addChild(l, 6);
                }
            }
        }
        ++column;
    }
    d->replaceScene(scene);
    for (int i = 0; i < 2; ++i) d->mainLoop(1.0f / 60.0f);
    const bool ok = renderer->saveToPNG(outDir + "/map_segments.png");
    d->setRenderer(nullptr);
    return ok;
}

}  // namespace

int runPreview(const std::string& root, const std::string& outDir, const std::vector<int>& forms) {
    installSdlGraphics();
    FileUtils::getInstance()->setAssetRoot(root);
    auto renderer = SdlOffscreenRenderBackend::create();
    if (!renderer) return 1;
    Director* d = Director::getInstance();
    d->setFrameSize(720, 1280);
    // Frame and design size are equal, so one design unit is one pixel and 360, 640 is the centre
    // throughout.
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    d->setRenderer(renderer.get());
    // The scenes below draw on this shared data, so all of it is loaded before the first one is
    // built.
    TAVO_GAME_LIB::ScenesHelper::getInstance()->load("Scene/scene.config");
    UIData::getInstance()->load("uiform.bin");
    I18NEngine::getInstance()->load("res/i18n.bin");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bubbles.plist");
    std::filesystem::create_directories(outDir);
    int failures = 0;
    bool first = true;
    for (const int form : forms) {
        // The first pass shows the form as a player would see it, the second reveals hidden blocks
        // with outlines and numbers.
        for (const bool all : {false, true}) {
            Scene* scene = Scene::create();
            // Dialogs sit over the map with the dimming backdrop.
            if (Sprite* map = Sprite::create("background/World_01_BkgV2.jpg")) {
                map->setPosition(Vec2(360, 640));
                scene->addChild(map, -2);
            }
            if (UIData::getInstance()->isUIBlackBG(form))
                if (Sprite* dim = Sprite::create("img/heiping.png")) {
                    dim->setAnchorPoint(Vec2(0, 0));
                    scene->addChild(dim, -1);
                }
            buildForm(scene, form, all);
            // The Director needs a starting scene before one can be replaced, so only the very
            // first form takes this branch.
            if (first)
                d->runWithScene(scene);
            else
                d->replaceScene(scene);
            first = false;
            for (int i = 0; i < 3; ++i) d->mainLoop(1.0f / 60.0f);
            char name[64];
            // Form 2 gives form_02.png and form_02_blocks.png.
            std::snprintf(name, sizeof name, "/form_%02d%s.png", form, all ? "_blocks" : "");
            if (!renderer->saveToPNG(outDir + name)) ++failures;
        }
    }
    // A class that cannot be found or saved counts as one failure and does not stop the rest.
    for (const char* cls : {"s", "bingqiu", "stone", "heiqiu", "libao", "xuanguanban", "5", "2", "3", "4", "ui"})
        if (!writeAnimationSheet(cls, outDir, 180.0f)) ++failures;
    if (!writeMapSheet(outDir)) ++failures;
    // Detached before the teardown, as the form renderer is a local object that ends with this
    // function.
    d->setRenderer(nullptr);
    // The game's own singletons go first, then the Director, then the engine caches, and the
    // autorelease pool is emptied last.
    UIData::destoryInstance();
    TAVO_GAME_LIB::ScenesHelper::destoryInstance();
    TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
    I18NEngine::destoryInstance();
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    AutoreleasePool::getInstance()->clear();
    return failures == 0 ? 0 : 1;
}

}  // namespace assetc
