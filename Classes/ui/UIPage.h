// The base of every screen and dialog: a node built from one UI form. Blocks
// become containers that show their animations after their show delays; the
// page may pop in with a bouncing scale; touches become block events (press,
// move, release) and keys a key event, handled only once the page has opened.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace TAVO_GAME_LIB {

class String;

class UIPage : public engine::Node {
public:
    static constexpr const char* kDefaultFont = "fonts/Banzai_Jua_Maru_011.ttf";
    static constexpr unsigned kWhite = 0xFFFFFFFFu;
    // Tags inside a block container.
    static constexpr int kBaseNodeTag = 0;
    static constexpr int kAppendedTag = 1;
    // Block states.
    static constexpr int kStateNormal = 0;
    static constexpr int kStateSelected = 1;
    static constexpr int kStateReplayed = 2;
    // The pop-in: from this scale to 1 over kPopInSec along the bounce-out curve.
    static constexpr float kPopInStartScale = 0.7f;
    static constexpr float kPopInSec = 0.3f;
    static constexpr const char* kPopInSound = "sounds/EXCHANGEAMMO.ogg";
    // The common dialog entrance and exit.
    static constexpr float kDialogRaise = 450.0f;
    static constexpr const char* kDialogInTemplate = "UIdown";
    static constexpr const char* kDialogInSound = "audio/soo.mp3";
    static constexpr const char* kDialogOutTemplate = "UIup";
    static constexpr const char* kDialogOutSound = "audio/swishe_banner.mp3";
    static constexpr float kBackdropFadeOutSec = 0.45f;

    // `form`: the UI form shown. `noSwallow` true: the page never swallows
    // touches, whatever the form's modal switch says. The node is placed at
    // the window centre; run init() next.
    UIPage(int form, bool noSwallow);
    ~UIPage() override;

    bool init() override;
    // Adds the touch and key listeners (drawn-on-top pages are asked first).
    void onEnter() override;
    // Touch goes off; the page lives to the end of the frame.
    void onExit() override;
    void cleanup() override;

    // Per-frame ticks, run from the page's own update entry so subclasses
    // keep Node::update for themselves.
    virtual void doInitLogic(float dt);
    virtual void doOpLogic(float dt);
    virtual void doScaleOpLogic(float dt);
    // All blocks are built. Overrides call the base first.
    virtual void onOpShowReady();
    virtual void onDefaultOpReady();
    // The page is fully shown and touchable.
    virtual void onAllOpShowReady() {}
    // The first frame.
    virtual void onInitReady() {}
    virtual bool getIsOpShowReady() { return isOpShowReady; }
    virtual void initBlocks();

    virtual void addString(int block, int number, int color, int align, int fontSize,
                           const char* font = kDefaultFont);
    // An empty text changes nothing. Otherwise the text, sized to the block,
    // replaces the block's appended nodes (tag 1). color is 0xAARRGGBB.
    virtual void addString(int block, const String& text, int color, int align, int fontSize,
                           const char* font = kDefaultFont);
    // Off also puts every selected block back to normal and forgets presses.
    virtual void setTouchEnable(bool enable);
    bool isTouchEnable() const { return touchEnabled; }

    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Always claims the touch, so a modal page keeps it from the pages below.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // A cancelled touch restores the buttons and releases nothing.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // `notify` false records the press and its selected state without calling
    // onTouchEventHappen.
    virtual void handleSingleTouchBegan(engine::Touch* touch, bool notify);
    virtual void handleSingleTouchMoved(engine::Touch* touch);
    virtual void handleSingleTouchEnded(engine::Touch* touch);
    // Hooks for concrete pages; points are screen coordinates (design, y up).
    virtual void onTouchEventHappen(const engine::Vec2& /*point*/, int /*block*/) {}
    virtual void onMoveEventHappen(const engine::Vec2& /*from*/, const engine::Vec2& /*to*/, int /*block*/) {}
    // A tap: the pressed block was released inside its area.
    virtual void onReleaseEventHappen(const engine::Vec2& /*point*/, int /*block*/) {}
    // Pages handle the back key (KeyCode::KEY_BACK) here.
    virtual void onKeyEvenReleased(engine::KeyCode /*key*/, engine::Event* /*event*/) {}

    int getFormIndex() const { return formIndex; }
    // The block's container; null (logged once when `logMissing`) for a block
    // the form does not have.
    engine::Node* getNodeIn(int block, bool logMissing = true) const;
    engine::Node* getNodeBaseIn(int block) const;
    engine::Node* getAppendNodeIn(int block, int tag) const;
    void addBaseNode(int block, engine::Node* node);
    void removeBaseNode(int block);
    // align: 0-8 as a keypad read from the top left (4: the node is left as
    // it is); any other value also leaves it untouched.
    void appendNode(int block, engine::Node* node, int align, int tag = kAppendedTag);
    // Shrinks a node wider than the block to the block width, replaces the
    // appended nodes, then appendNode.
    void appendNodeWithFix(int block, engine::Node* node, int align, int tag = kAppendedTag);
    void removeAppendedNodes(int block);
    // Hidden blocks stop their animation player and mute their skeleton sounds.
    void setIsBlockVisible(int block, bool visible);
    void setIsBlockSelected(int block, bool selected, bool loop);
    void setBlockSelectedStatus(int block, int state, bool loop);
    int getBlockSelectedStatus(int block) const;

    // Touch areas: the blocks that can be hit, in hit-test order.
    void setTouchArea(int count, ...);
    // Each given block goes to the front in turn, so the last one given is first.
    void setHighPriorityTouchArea(int count, ...);
    void setSequntialTouchArea(int first, int count);
    void removeTouchArea(int block);
    void saveAndClearTouchAreas();
    void restoreTouchAreas();
    const std::vector<int>& getTouchAreas() const { return touchAreas; }
    // Shows or hides the block and makes it the first touch area or none.
    void setIsFunctionOpen(int block, bool open);
    // -1 when no touch area contains the point.
    int getTouchedBlock(const engine::Vec2& point) const;

    // Pops the new page up on the UI layer and removes this one.
    void replaceBy(UIPage* page, int zOrder, bool backdrop, bool secondKind);

    // For the pages' create(): runs init() on a page made with new. Null (the
    // page deleted) when its form cannot be built; otherwise the page,
    // autoreleased.
    template <class Page>
    static Page* createdPage(Page* page) {
        if (!page->init()) {
            // Through the base: a page may keep its own destructor protected.
            delete static_cast<UIPage*>(page);
            return nullptr;
        }
        page->autorelease();
        return page;
    }
    // createdPage, then the common dialog entrance.
    template <class Page>
    static Page* createdDialog(Page* page) {
        Page* dialog = createdPage(page);
        if (dialog) dialog->runDialogEntrance();
        return dialog;
    }

    // The common dialog entrance: 450 above the visible centre, then "UIdown"
    // (or straight to the centre when the template is missing).
    void runDialogEntrance();
    // The common dialog exit, once per page: the backdrop with `backdropTag`
    // at this page's z fades out and `onBackdropGone` runs (default: it is
    // removed); "UIup" runs on the page and then `afterUp` (default: the page
    // is removed). Touch is switched off.
    void runDialogExit(int backdropTag, std::function<void()> onBackdropGone = nullptr,
                       std::function<void()> afterUp = nullptr);
    bool isDialogClosing() const { return dialogClosing; }

protected:
    struct Ticker;

    // Opening done and pop-in done: whichever comes second switches touch on.
    void finishShowing();
    // The base node from the current state's animation: a fresh display node.
    void replaceBaseNode(int block, engine::Node* node);
    void forgetPresses();
    bool isSelectedBlock(int block) const;
    void removeSelectedBlock(int block);
    void tick(float dt);
    void stopTicksIfIdle();

    int formIndex = 0;
    int opFrameCount = 0;
    std::vector<int> pendingBlocks;
    bool isOpShowReady = false;
    std::map<int, int> blockStates;
    std::vector<int> selectedBlocks;
    std::map<int, engine::Vec2> pressedBlocks;
    bool isDefaultOpEffect = false;
    bool isDefaultOpReady = false;
    float defaultOpElapsed = 0.0f;
    bool touchEnabled = false;
    std::vector<int> touchAreas;
    std::vector<int> savedTouchAreas;
    bool swallowsTouches = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener;

private:
    std::unique_ptr<Ticker> ticker;
    bool initTickOn = false;
    bool opTickOn = false;
    bool scaleTickOn = false;
    bool dialogClosing = false;
};

}  // namespace TAVO_GAME_LIB
