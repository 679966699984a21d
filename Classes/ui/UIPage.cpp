/*
 * Builds a page from one UI form and drives it from opening to removal. init() turns the form's
 * blocks into containers and starts a private tick, which adds delayed blocks, plays the pop-in
 * and switches touch on once both are over. Touches are then hit-tested against touchAreas, pass
 * through pressedBlocks and selectedBlocks, and reach the page as press, move and release hooks.
 * setBlockSelectedStatus swaps a block's base node as its state changes, while the append methods
 * put text and other nodes above it. Hooks may remove the page, so the tick and the input handlers
 * hold a reference to it.
 */
#include "ui/UIPage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "actions/KeluActionManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sched/Scheduler.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/RichText.h"
#include "media/SoundEffectManager.h"
#include "models/AniPlayer.h"
#include "text/FontLib.h"
#include "text/String.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

// The scheduler target of the page's ticks: a separate update entry, so a
// subclass that schedules Node::update does not replace them.
struct UIPage::Ticker : public engine::Ref {
    Ticker() = default;
    ~Ticker() override = default;
};

namespace {

// Snapping the pop-in's end: 18 steps of 1/60 s do not add up to exactly 0.3
// in single precision.
constexpr float kPopInEpsilonSec = 1e-5f;

engine::Vec2 windowCentre() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    return director->getVisibleOrigin() + engine::Vec2(visible.width / 2.0f, visible.height / 2.0f);
}

// `count` has to match the number of ints passed: va_arg cannot tell where the list ends, and
// reading past it is undefined. Afterwards the caller may only end its va_list, not read on.
std::vector<int> readBlockList(const int count, va_list args) {
    std::vector<int> blocks;
    for (int i = 0; i < count; ++i) blocks.push_back(va_arg(args, int));
    return blocks;
}

}  // namespace

UIPage::UIPage(const int form, const bool noSwallow) : formIndex(form), ticker(std::make_unique<Ticker>()) {
    swallowsTouches = noSwallow ? false : UIData::getInstance()->isUIBlackBG(form);
    setPosition(windowCentre());
    setCascadeOpacityEnabled(true);
}

// The tick's lambda captures a plain `this`, so its scheduler entry must go before the page does.
// The director may already be gone by then, hence the null check.
UIPage::~UIPage() {
    if (engine::Director* director = engine::Director::getInstanceOrNull())
        director->getScheduler()->unscheduleAllForTarget(ticker.get());
}

bool UIPage::init() {
    if (!Node::init()) return false;
    // Virtual, so it is called here and not in the constructor, where an override would not be
    // reached.
    initBlocks();
    initTickOn = true;
    opTickOn = true;
    isDefaultOpEffect = UIData::getInstance()->isUIDefaultOpEffect(formIndex);
    if (isDefaultOpEffect) {
        setScale(kPopInStartScale);
        scaleTickOn = true;
        SoundEffectManager::getInstance()->playSoundEffect(kPopInSound);
    }
    // Without a pop-in that half of the opening counts as done already, and onOpShowReady alone
    // finishes it.
    isDefaultOpReady = !isDefaultOpEffect;
    // Starts paused unless the page is already running; onEnter resumes it, so show delays and the
    // pop-in do not run down beforehand.
    getScheduler()->scheduleUpdate(ticker.get(), 0, !isRunning(), [this](const float dt) { tick(dt); });
    return true;
}

// onInitReady comes before onOpShowReady even when both fall in the first tick. The flags are
// tested one by one: if a hook leads to cleanup(), which clears them, the later steps of the same
// tick are skipped.
void UIPage::tick(const float dt) {
    // A hook may close the page; it stays whole until the tick is over.
    const engine::RefPtr<UIPage> hold(this);
    if (initTickOn) doInitLogic(dt);
    if (opTickOn) doOpLogic(dt);
    if (scaleTickOn) doScaleOpLogic(dt);
    stopTicksIfIdle();
}

void UIPage::stopTicksIfIdle() {
    if (initTickOn || opTickOn || scaleTickOn) return;
    if (engine::Director* director = engine::Director::getInstanceOrNull())
        director->getScheduler()->unscheduleUpdate(ticker.get());
}

void UIPage::doInitLogic(float) {
    initTickOn = false;
    onInitReady();
}

// Delays count ticks, not seconds. The counter goes up before the comparison, so a block with
// delay 1 is built in the first tick and one with delay 3 in the third. With no delayed blocks,
// onOpShowReady runs in the first tick.
void UIPage::doOpLogic(float) {
    ++opFrameCount;
    UIData* data = UIData::getInstance();
    // Copied: building a block may run page code that touches the list.
    const std::vector<int> pending = pendingBlocks;
    for (const int block : pending) {
        if (data->getBlockShowDelay(formIndex, block) > opFrameCount) continue;
        pendingBlocks.erase(std::find(pendingBlocks.begin(), pendingBlocks.end(), block));
        addBaseNode(block, data->createOpToNormalBlock(formIndex, block, true));
    }
    if (!pendingBlocks.empty()) return;
    opTickOn = false;
    onOpShowReady();
}

void UIPage::doScaleOpLogic(const float dt) {
    defaultOpElapsed = std::min(defaultOpElapsed + dt, kPopInSec);
    if (defaultOpElapsed >= kPopInSec - kPopInEpsilonSec) defaultOpElapsed = kPopInSec;
    // Progress 0 gives 0.7 and progress 1 gives 0.7 + 0.3 * 1 = 1. The clamp above keeps a long
    // frame from reading the curve past 1.
    setScale(kPopInStartScale + (1.0f - kPopInStartScale) * engine::easing::bounceOut(defaultOpElapsed / kPopInSec));
    if (defaultOpElapsed < kPopInSec) return;
    scaleTickOn = false;
    onDefaultOpReady();
}

// Forms a gate with onDefaultOpReady: each sets its own flag and then looks at the other's, so
// finishShowing runs from whichever comes later. The early return keeps a repeated call from
// opening the page twice.
void UIPage::onOpShowReady() {
    if (isOpShowReady) return;
    isOpShowReady = true;
    if (isDefaultOpReady) finishShowing();
}

void UIPage::onDefaultOpReady() {
    if (isDefaultOpReady) return;
    isDefaultOpReady = true;
    if (isOpShowReady) finishShowing();
}

void UIPage::finishShowing() {
    setTouchEnable(true);
    onAllOpShowReady();
}

void UIPage::initBlocks() {
    pendingBlocks.clear();
    UIData* data = UIData::getInstance();
    const int count = data->getBlockCount(formIndex);
    for (int i = 0; i < count; ++i) {
        engine::Node* container = engine::Node::create();
        container->setPosition(data->getBlockCenter(formIndex, i));
        container->setScale(data->getBlockScaleX(formIndex, i), data->getBlockScaleY(formIndex, i));
        container->setCascadeOpacityEnabled(true);
        // The block number is both z order and tag: higher blocks draw over lower ones, and
        // getNodeIn finds a container by its number.
        addChild(container, i, i);
        // A delay below 1 gets the base node now; any other waits in pendingBlocks for doOpLogic.
        const int delay = data->getBlockShowDelay(formIndex, i);
        if (delay < 1)
            addBaseNode(i, data->createOpToNormalBlock(formIndex, i, delay != UIData::kShowAtOnce));
        else
            pendingBlocks.push_back(i);
        // Hides the container, not the base node, so a block built later stays hidden too.
        container->setVisible(!data->isDefaultHideBlock(formIndex, i));
        blockStates.emplace(i, kStateNormal);
    }
}

void UIPage::onEnter() {
    Node::onEnter();
    getScheduler()->resumeTarget(ticker.get());
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // A listener that is still registered is kept, so entering again does not deliver each touch
    // twice.
    if (!touchListener || !touchListener->isRegistered()) {
        touchListener = engine::EventListenerTouchOneByOne::create();
        touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
        touchListener->setSwallowTouches(swallowsTouches);
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    }
    if (!keyListener || !keyListener->isRegistered()) {
        keyListener = engine::EventListenerKeyboard::create();
        keyListener->onKeyReleased = [this](const engine::KeyCode k, engine::Event* e) { onKeyReleased(k, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(keyListener.get(), this);
    }
}

void UIPage::onExit() {
    Node::onExit();
    if (engine::Director* director = engine::Director::getInstanceOrNull())
        director->getScheduler()->pauseTarget(ticker.get());
    setTouchEnable(false);
    // The parent may drop its reference while page code is still on the call stack. This extra one
    // keeps the object alive until the autorelease pool gives it back.
    retain();
    autorelease();
}

// onExit only pauses the tick; this ends it for good, as init() is the one place that schedules
// it.
void UIPage::cleanup() {
    Node::cleanup();
    if (engine::Director* director = engine::Director::getInstanceOrNull())
        director->getScheduler()->unscheduleAllForTarget(ticker.get());
    initTickOn = opTickOn = scaleTickOn = false;
}

void UIPage::addString(const int block, const int number, const int color, const int align, const int fontSize,
                       const char* font) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    addString(block, String(text), color, align, fontSize, font);
}

void UIPage::addString(const int block, const String& text, const int color, const int align, const int fontSize,
                       const char* font) {
    if (text.length() == 0) return;
    const engine::Size box = UIData::getInstance()->getBlockSize(formIndex, block);
    // The new label is made before the old one is removed, so a failed build leaves the present
    // text in place.
    engine::Node* label = FontLib::getInstance()->create(text, color, fontSize, box, font ? font : kDefaultFont);
    if (!label) return;
    removeAppendedNodes(block);
    appendNode(block, label, align, kAppendedTag);
}

void UIPage::setTouchEnable(const bool enable) {
    touchEnabled = enable;
    if (enable) return;
    // Putting a block back to normal does not take it off selectedBlocks, so the list is cleared
    // afterwards. With the presses forgotten too, a finger still down causes no release event,
    // even if touch comes back on before it lifts.
    const std::vector<int> selected = selectedBlocks;
    for (const int block : selected) setBlockSelectedStatus(block, kStateNormal, true);
    selectedBlocks.clear();
    pressedBlocks.clear();
}

void UIPage::onKeyReleased(const engine::KeyCode key, engine::Event* event) {
    if (!touchEnabled) return;
    const engine::RefPtr<UIPage> hold(this);
    onKeyEvenReleased(key, event);
}

bool UIPage::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (touchEnabled) handleSingleTouchBegan(touch, true);
    return true;
}

void UIPage::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touchEnabled) handleSingleTouchMoved(touch);
}

void UIPage::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touchEnabled) handleSingleTouchEnded(touch);
}

void UIPage::onTouchCancelled(engine::Touch*, engine::Event*) { forgetPresses(); }

void UIPage::handleSingleTouchBegan(engine::Touch* touch, const bool notify) {
    const engine::RefPtr<UIPage> hold(this);
    const engine::Vec2 point = touch->getLocation();
    const int block = getTouchedBlock(point);
    if (block < 0) return;
    pressedBlocks.emplace(block, point);
    if (UIData::getInstance()->isBlockHasSelectedAction(formIndex, block))
        setBlockSelectedStatus(block, kStateSelected, true);
    if (notify) onTouchEventHappen(point, block);
}

// Reports only while the finger is over a pressed block: sliding from pressed block 3 onto block 5
// is silent, and coming back to 3 reports again.
void UIPage::handleSingleTouchMoved(engine::Touch* touch) {
    const engine::RefPtr<UIPage> hold(this);
    const engine::Vec2 from = touch->getPreviousLocation();
    const engine::Vec2 to = touch->getLocation();
    const int touched = getTouchedBlock(to);
    if (touched < 0 || pressedBlocks.count(touched) == 0) return;
    onMoveEventHappen(from, to, touched);
}

// The hit test and the hook both use the touch's previous location. Press 3, slide to 5 and lift:
// 5 was not pressed, so no hook runs and forgetPresses puts 3 back to normal.
void UIPage::handleSingleTouchEnded(engine::Touch* touch) {
    const engine::RefPtr<UIPage> hold(this);
    const engine::Vec2 point = touch->getPreviousLocation();
    const int touched = getTouchedBlock(point);
    if (touched >= 0 && pressedBlocks.count(touched) != 0) {
        // The hook runs while the block still counts as pressed. If it switches touch off, both
        // lists are already empty and the steps below do nothing.
        onReleaseEventHappen(point, touched);
        pressedBlocks.erase(touched);
        if (isSelectedBlock(touched)) {
            setBlockSelectedStatus(touched, kStateNormal, true);
            removeSelectedBlock(touched);
        }
    }
    forgetPresses();
}

// Presses are kept by block, not by touch, so one finger's release ends those of other fingers
// too. Blocks selected through setIsBlockSelected share the list and go back to normal as well.
void UIPage::forgetPresses() {
    pressedBlocks.clear();
    const std::vector<int> selected = selectedBlocks;
    for (const int block : selected) setBlockSelectedStatus(block, kStateNormal, true);
    selectedBlocks.clear();
}

bool UIPage::isSelectedBlock(const int block) const {
    return std::find(selectedBlocks.begin(), selectedBlocks.end(), block) != selectedBlocks.end();
}

void UIPage::removeSelectedBlock(const int block) {
    const auto it = std::find(selectedBlocks.begin(), selectedBlocks.end(), block);
    if (it != selectedBlocks.end()) selectedBlocks.erase(it);
}

// Containers are looked up among the page's children by tag, so a child that a page adds itself
// must not carry a block number as its tag.
engine::Node* UIPage::getNodeIn(const int block, const bool logMissing) const {
    engine::Node* container = getChildByTag(block);
    if (!container && logMissing) engine::logOnce("UIPAGE: form %d has no block %d", formIndex, block);
    return container;
}

engine::Node* UIPage::getNodeBaseIn(const int block) const {
    engine::Node* container = getNodeIn(block);
    return container ? container->getChildByTag(kBaseNodeTag) : nullptr;
}

engine::Node* UIPage::getAppendNodeIn(const int block, const int tag) const {
    engine::Node* container = getNodeIn(block);
    return container ? container->getChildByTag(tag) : nullptr;
}

// z -1 keeps the base node under the appended nodes, which go in at 0. An existing base node is
// not removed here; replaceBaseNode does that.
void UIPage::addBaseNode(const int block, engine::Node* node) {
    if (!node) return;
    if (engine::Node* container = getNodeIn(block)) container->addChild(node, -1, kBaseNodeTag);
}

void UIPage::removeBaseNode(const int block) {
    if (engine::Node* container = getNodeIn(block)) container->removeChildByTag(kBaseNodeTag);
}

// The container's origin is the block centre. In a 100 x 40 block, align 0 puts the node's top
// left corner at (-50, 20), and align 5 puts the middle of its right edge at (50, 0). Nodes
// appended earlier stay.
void UIPage::appendNode(const int block, engine::Node* node, const int align, const int tag) {
    engine::Node* container = getNodeIn(block);
    if (!node || !container) return;
    container->addChild(node, 0, tag);
    const engine::Size size = UIData::getInstance()->getBlockSize(formIndex, block);
    const float hw = size.width / 2.0f;
    const float hh = size.height / 2.0f;
    struct Placement {
        float ax, ay, x, y;
    };
    // Keypad order from the top left; 4 keeps the node's own placement.
    const Placement table[9] = {
        {0.0f, 1.0f, -hw, hh},  {0.5f, 1.0f, 0.0f, hh},  {1.0f, 1.0f, hw, hh},
        {0.0f, 0.5f, -hw, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, hw, 0.0f},
        {0.0f, 0.0f, -hw, -hh}, {0.5f, 0.0f, 0.0f, -hh}, {1.0f, 0.0f, hw, -hh},
    };
    if (align < 0 || align > 8 || align == 4) return;
    const Placement& p = table[align];
    node->setAnchorPoint(engine::Vec2(p.ax, p.ay));
    node->setPosition(p.x, p.y);
}

void UIPage::appendNodeWithFix(const int block, engine::Node* node, const int align, const int tag) {
    if (!node) return;
    const float blockWidth = UIData::getInstance()->getBlockSize(formIndex, block).width;
    const float nodeWidth = node->getContentSize().width * node->getScaleX();
    // Compares the scaled width and only shrinks: a node 200 wide at scale 1 in a block 150 wide
    // gets 150 / 200 = 0.75, set on both axes. The height is not checked.
    if (nodeWidth > blockWidth && nodeWidth > 0.0f) node->setScale(node->getScaleX() * blockWidth / nodeWidth);
    // Clears only nodes tagged kAppendedTag, even when `tag` is another one.
    removeAppendedNodes(block);
    appendNode(block, node, align, tag);
}

// Several children may share the tag and a lookup returns one at a time, so removal repeats until
// none is left.
void UIPage::removeAppendedNodes(const int block) {
    engine::Node* container = getNodeIn(block);
    if (!container) return;
    while (engine::Node* child = container->getChildByTag(kAppendedTag)) container->removeChild(child);
}

void UIPage::setIsBlockVisible(const int block, const bool visible) {
    engine::Node* container = getNodeIn(block);
    if (!container) return;
    container->setVisible(visible);
    engine::Node* base = container->getChildByTag(kBaseNodeTag);
    if (auto* player = dynamic_cast<AniPlayer*>(base)) {
        if (visible)
            player->scheduleUpdate();
        else
            player->unscheduleUpdate();
    } else if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(base)) {
        skeleton->setSoundMuted(!visible);
    }
}

void UIPage::setIsBlockSelected(const int block, const bool selected, const bool loop) {
    setBlockSelectedStatus(block, selected ? kStateSelected : kStateNormal, loop);
}

int UIPage::getBlockSelectedStatus(const int block) const {
    const auto it = blockStates.find(block);
    return it == blockStates.end() ? kStateNormal : it->second;
}

void UIPage::replaceBaseNode(const int block, engine::Node* node) {
    removeBaseNode(block);
    addBaseNode(block, node);
}

// Selected and replayed build the same node from normal. A selected block joins selectedBlocks and
// is put back when a touch ends; a replayed one is taken off that list and keeps its look until
// this method is called for it again.
void UIPage::setBlockSelectedStatus(const int block, const int state, const bool loop) {
    engine::Node* container = getNodeIn(block);
    if (!container) return;
    UIData* data = UIData::getInstance();
    const int old = getBlockSelectedStatus(block);
    // Set again after the swap, so a change of state in the middle of a fade leaves the
    // container's opacity as it was.
    const uint8_t opacity = container->getOpacity();
    if (state == kStateSelected) {
        if (old == kStateNormal) {
            replaceBaseNode(block, data->createBlock(formIndex, block, true, loop));
            if (!isSelectedBlock(block)) selectedBlocks.push_back(block);
        }
    } else if (state == kStateReplayed) {
        if (old == kStateNormal) {
            replaceBaseNode(block, data->createBlock(formIndex, block, true, loop));
        } else if (auto* player = dynamic_cast<AniPlayer*>(getNodeBaseIn(block))) {
            player->resetAsc();
        }
        removeSelectedBlock(block);
    } else if (state == kStateNormal && old != kStateNormal) {
        engine::Node* normal = data->createBlock(formIndex, block, false, true);
        replaceBaseNode(block, normal);
        // A new player in a hidden container is stopped, the same rule setIsBlockVisible keeps.
        if (auto* player = dynamic_cast<AniPlayer*>(normal); player && !container->isVisible())
            player->unscheduleUpdate();
    }
    container->setOpacity(opacity);
    blockStates[block] = state;
}

// Adds behind the areas already set, so repeated calls build up one list.
void UIPage::setTouchArea(const int count, ...) {
    va_list args;
    va_start(args, count);
    const std::vector<int> blocks = readBlockList(count, args);
    va_end(args);
    touchAreas.insert(touchAreas.end(), blocks.begin(), blocks.end());
}

// With areas 1, 2 and arguments 7, 8 the list becomes 8, 7, 1, 2.
void UIPage::setHighPriorityTouchArea(const int count, ...) {
    va_list args;
    va_start(args, count);
    const std::vector<int> blocks = readBlockList(count, args);
    va_end(args);
    for (const int block : blocks) touchAreas.insert(touchAreas.begin(), block);
}

void UIPage::setSequntialTouchArea(const int first, const int count) {
    for (int i = 0; i < count; ++i) touchAreas.push_back(first + i);
}

// Takes out the first match only. The methods that add areas do not filter duplicates, so a block
// listed twice can still be hit.
void UIPage::removeTouchArea(const int block) {
    const auto it = std::find(touchAreas.begin(), touchAreas.end(), block);
    if (it != touchAreas.end()) touchAreas.erase(it);
}

// There is one saved list, so a second save before a restore overwrites it. A moved-from vector
// has unspecified contents, hence the clear.
void UIPage::saveAndClearTouchAreas() {
    savedTouchAreas = std::move(touchAreas);
    touchAreas.clear();
}

void UIPage::restoreTouchAreas() {
    touchAreas = std::move(savedTouchAreas);
    savedTouchAreas.clear();
}

// Removing the block first keeps repeated opening from listing it twice.
void UIPage::setIsFunctionOpen(const int block, const bool open) {
    setIsBlockVisible(block, open);
    removeTouchArea(block);
    if (open) touchAreas.insert(touchAreas.begin(), block);
}

// The first match wins, so list order settles overlaps. Visibility is not looked at: a hidden
// block left in touchAreas still takes hits.
int UIPage::getTouchedBlock(const engine::Vec2& point) const {
    const UIData* data = UIData::getInstance();
    for (const int block : touchAreas) {
        if (data->getBlockRectOpenGL(formIndex, block).containsPoint(point)) return block;
    }
    return -1;
}

// The new page goes in while this one still has the parent the fallback needs. A null page is not
// added, yet this page is still removed.
void UIPage::replaceBy(UIPage* page, const int zOrder, const bool backdrop, const bool secondKind) {
    const engine::RefPtr<UIPage> hold(this);
    if (UILayer* ui = UILayer::getCurrent()) {
        ui->popup(page, zOrder, backdrop, secondKind);
    } else if (page && getParent()) {
        // Outside the boot scene (tools, tests): the new page takes this one's place.
        getParent()->addChild(page, zOrder);
    }
    removeFromParent();
}

void UIPage::runDialogEntrance() {
    const engine::Vec2 centre = windowCentre();
    setPosition(centre + engine::Vec2(0.0f, kDialogRaise));
    SoundEffectManager::getInstance()->playSoundEffect(kDialogInSound);
    engine::FiniteTimeAction* drop = KeluActionManager::getInstance()->createActionWithName(kDialogInTemplate);
    if (!drop) {
        // Without the drop action the page would stay 450 above the centre.
        setPosition(centre);
        return;
    }
    runAction(drop);
}

// The backdrop's fade and the page's rise run on separate nodes, and neither waits for the other.
// With no matching backdrop, `onBackdropGone` is not called. The lookup uses this page's z, so the
// page has to sit at the z it was popped up with.
void UIPage::runDialogExit(const int backdropTag, std::function<void()> onBackdropGone, std::function<void()> afterUp) {
    if (dialogClosing) return;
    dialogClosing = true;
    setTouchEnable(false);
    const engine::RefPtr<UIPage> hold(this);
    if (UILayer* ui = UILayer::getCurrent()) {
        if (engine::Node* dim = ui->findBackdrop(backdropTag, getLocalZOrder())) {
            if (!onBackdropGone) onBackdropGone = [dim] { dim->removeFromParent(); };
            dim->runAction(engine::Sequence::create(engine::FadeOut::create(kBackdropFadeOutSec),
                                                    engine::CallFunc::create(std::move(onBackdropGone))));
        }
    }
    SoundEffectManager::getInstance()->playSoundEffect(kDialogOutSound);
    if (!afterUp) afterUp = [this] { removeFromParent(); };
    engine::FiniteTimeAction* rise = KeluActionManager::getInstance()->createActionWithName(kDialogOutTemplate);
    if (!rise) {
        // Runs before this method returns; `hold` keeps the page alive if the callback removes it.
        afterUp();
        return;
    }
    runAction(engine::Sequence::create(rise, engine::CallFunc::create(std::move(afterUp))));
}

}  // namespace TAVO_GAME_LIB
