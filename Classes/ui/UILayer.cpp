/*
 * Runs the start of the game's interface and holds its pages. init() creates two root nodes and
 * loads scene 0; the first onEnter() shows the logo, and when that is over a LoadingPage is opened
 * with this layer passed to it. getStepCount() and stepNext() join the sounds, the scene classes
 * and the map backgrounds into one sequence of steps. popup() adds a page to pageRoot, with an
 * optional dimming picture that removeBackdrop() later finds by tag and z order.
 */
#include "ui/UILayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "pages/LoadingPage.h"
#include "ui/ScenesM.h"
#include "ui/TMXTiledMapManager.h"
#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kBootLayerTag = 0;
constexpr int kUILayerTag = 2;
constexpr float kLogoFadeInSec = 0.8f;
constexpr float kLogoHoldSec = 1.8f;
constexpr float kLogoScale = 0.5f;

}  // namespace

UILayer::UILayer() = default;
UILayer::~UILayer() = default;

UILayer* UILayer::create() {
    auto* layer = new UILayer();
    if (!layer->init()) {
        engine::log("UI: the UI layer failed to start");
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Follows tags from the running scene to the boot layer to this layer. A missing link, or a node
// of another type under the tag, gives null.
UILayer* UILayer::getCurrent() {
    engine::Director* director = engine::Director::getInstanceOrNull();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    engine::Node* boot = scene ? scene->getChildByTag(kBootLayerTag) : nullptr;
    engine::Node* ui = boot ? boot->getChildByTag(kUILayerTag) : nullptr;
    return dynamic_cast<UILayer*>(ui);
}

bool UILayer::init() {
    if (!Layer::init()) return false;
    pageRoot = engine::Node::create();
    foreRoot = engine::Node::create();
    // The higher z order keeps foreRoot in front of the pages.
    addChild(pageRoot, 1);
    addChild(foreRoot, 2);
    // Must exist before the steps are counted or run, since both use scenesM without a null check.
    scenesM = std::make_unique<ScenesM>(0);
    scenesM->load();
    return true;
}

void UILayer::onEnter() {
    Layer::onEnter();
    // The layer may enter the stage more than once; the logo and the loading that follows it start
    // only the first time.
    if (logoShown) return;
    logoShown = true;
    showGameLogo();
}

void UILayer::popup(UIPage* page, const int zOrder, const bool backdrop, const bool secondKind) {
    // Checked before the backdrop is made, so a missing page does not leave the screen dimmed.
    if (!page) return;
    if (backdrop) {
        if (engine::Sprite* dim = engine::Sprite::create(kBackdropPicture)) {
            dim->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            dim->setPosition(0.0f, 0.0f);
            // The picture may be any size; it always covers the whole screen.
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            const engine::Size size = dim->getContentSize();
            // A picture without a size keeps its scale, which avoids dividing by zero.
            if (size.width > 0.0f && size.height > 0.0f)
                dim->setScale(visible.width / size.width, visible.height / size.height);
            dim->setOpacity(0);
            // The backdrop gets the page's z order, which tells it apart from the backdrops of
            // other open pages.
            pageRoot->addChild(dim, zOrder, secondKind ? kSecondBackdropTag : kBackdropTag);
            dim->runAction(engine::FadeIn::create(kBackdropFadeInSec));
        }
    }
    pageRoot->addChild(page, zOrder);
}

// An exact z order wins; otherwise the first backdrop with the tag is taken. With backdrops at 5
// and 8, asking for 8 finds the second and asking for 6 finds the one at 5.
engine::Node* UILayer::findBackdrop(const int tag, const int zOrder) const {
    engine::Node* first = nullptr;
    for (engine::Node* child : pageRoot->getChildren()) {
        if (child->getTag() != tag) continue;
        if (child->getLocalZOrder() == zOrder) return child;
        if (!first) first = child;
    }
    return first;
}

bool UILayer::removeBackdrop(const int tag, const int zOrder) {
    engine::Node* dim = findBackdrop(tag, zOrder);
    if (!dim) return false;
    dim->removeFromParent();
    return true;
}

void UILayer::showGameLogo() {
    engine::Sprite* logo = engine::Sprite::create(kLogoPicture);
    // Without the picture the start must still go on, so the completion step is called directly
    // with no node.
    if (!logo) {
        onPimLogoShowComplete(nullptr);
        return;
    }
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    logo->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    logo->setScale(kLogoScale);
    engine::DrawNode* holder = engine::DrawNode::create();
    // The fade runs on the holder; cascading passes its opacity on to the logo inside.
    holder->setCascadeOpacityEnabled(true);
    holder->setOpacity(0);
    holder->addChild(logo);
    addChild(holder);
    // Fade and hold take 0.8 + 1.8 = 2.6 seconds before loading begins.
    holder->runAction(engine::Sequence::create(
        engine::FadeIn::create(kLogoFadeInSec), engine::DelayTime::create(kLogoHoldSec),
        engine::CallFuncN::create([this](engine::Node* node) { onPimLogoShowComplete(node); })));
}

void UILayer::onPimLogoShowComplete(engine::Node* node) {
    if (node) {
        // The logo leaves the scene before its texture is dropped from the cache, as it is not
        // shown again.
        node->removeFromParent();
        engine::TextureCache::getInstance()->removeTextureForKey(kLogoPicture);
    }
    showLoading(120);
}

void UILayer::showLoading(int) {
    if (LoadingPage* page = LoadingPage::create(this, kLoadingFrames)) popup(page, 0, false, false);
}

int UILayer::getStepCount() {
    return SoundEffectManager::getInstance()->getStepCount() + scenesM->getStepCount() +
           TMXTiledMapManager::getInstance()->getStepCount();
}

// Steps run through sounds, scene classes and backgrounds, each numbered from 0 again. With 10
// sounds, 4 classes and 5 backgrounds, step 12 is class 2 and step 15 is background 15 - 10 - 4 =
// 1. The counts are read on every call, so they must not change during loading or the ranges would
// shift.
void UILayer::stepNext(const int step) {
    const int soundSteps = SoundEffectManager::getInstance()->getStepCount();
    const int mapSteps = TMXTiledMapManager::getInstance()->getStepCount();
    const int sceneSteps = scenesM->getStepCount();
    const int total = soundSteps + sceneSteps + mapSteps;
    if (step < soundSteps) {
        SoundEffectManager::getInstance()->stepNext(step);
        return;
    }
    const int j = step - soundSteps;
    if (step < total - mapSteps) {
        scenesM->stepNext(j);
        return;
    }
    TMXTiledMapManager::getInstance()->stepNext(j - sceneSteps);
}

}  // namespace TAVO_GAME_LIB
