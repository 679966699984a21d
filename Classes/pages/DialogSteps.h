// Steps the dialogs share: centred wrapped texts, giving back the backdrop
// and the dialog level, the music and sound switches, the gift box opening
// and the no-network notice.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "ui/UIPage.h"

namespace engine {
class DrawNode;
class SkeletonAnimation;
}  // namespace engine

namespace TAVO_GAME_LIB {

class GameLayerPage;
class String;

namespace DialogSteps {

// A wrapped text is centred line by line inside its block, not only as a whole.
void addWrappedText(UIPage* page, int block, const String& text, int fontSize);

// Takes the backdrop with `backdropTag` at the page's z off the current UI
// layer, once: `removed` is the page's own record of it. True the first time.
bool removeBackdropOnce(UIPage* page, bool& removed, int backdropTag);
// removeBackdropOnce, and the dialog level the page took is free again.
void giveBackDialogLevel(UIPage* page, bool& removed, int backdropTag);

// The common exit of a dialog whose backdrop ends in its removeBlackNode();
// the page stays alive until then, even when the backdrop outlasts its exit.
template <class Page>
void closeWithBackdrop(Page* page, const int backdropTag) {
    page->runDialogExit(backdropTag, [self = engine::RefPtr<Page>(page)] { self->removeBlackNode(); });
}

// The in-play page a dialog belongs to, while the UI layer still hosts it.
GameLayerPage* livePage(GameLayerPage* page);

// The music and sound switches of a dialog: two on/off pairs of buttons, of
// which the one that turns the player's setting to its other state shows.
struct SoundSwitches {
    int musicOnBlock;
    int musicOffBlock;
    int soundOnBlock;
    int soundOffBlock;
    // Started when switching music on finds nothing to resume (null: none).
    const char* musicIfSilent;

    void show(UIPage* page) const;
    // A tap on one of the buttons switches its setting and shows the pairs
    // again; false for any other block.
    bool toggle(UIPage* page, int block) const;
};

// A sound effect, unless the player switched sound effects off.
void playSound(const char* path);

// The gift box bursting open: the skeleton's `animation` plays once where the
// box block stands, at `zOrder` and with `openSound`, and `opened` runs when
// it is over (inside the skeleton's own update, so the node may only be
// hidden there). The playing skeleton, a child of the page, is returned.
// Without the skeleton or its animation `opened` runs at once, so the box
// never waits for what cannot play, and null is returned.
engine::SkeletonAnimation* playGiftOpening(UIPage* page, const char* skeleton, const char* animation, int boxBlock,
                                           int zOrder, const char* openSound, std::function<void()> opened);

// The opened gift box: its skeleton (when there is one) hides, and the
// particle burst plays where it stood, or on the box block without it.
void burstGiftOpen(UIPage* page, int boxBlock, engine::SkeletonAnimation* giftSkeleton, const char* particle,
                   int particleZ);

// The no-network notice: the picture over a veil across the visible screen,
// for `seconds`, touch off meanwhile. The veil (a child of the page at `zOrder`
// with `tag`) is returned; when its time is up it is removed and `onGone` runs.
engine::DrawNode* showNoNetworkNotice(UIPage* page, const char* picture, int tag, int zOrder, float seconds,
                                      std::function<void()> onGone);

}  // namespace DialogSteps

}  // namespace TAVO_GAME_LIB
