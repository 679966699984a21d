// The in-play gift dialog: the gift box bursts open, reveals a random booster
// with a number of uses, and the take button hands them to the play layer.
#pragma once

#include "ui/UIPage.h"

namespace engine {
class SkeletonAnimation;
}

namespace TAVO_GAME_LIB {

class DaoJuPage : public UIPage {
public:
    static constexpr int kForm = 17;
    static constexpr int kTakeBlock = 3;
    static constexpr int kBoxBlock = 4;
    static constexpr int kLightBlock = 5;
    static constexpr int kCountBlock = 6;
    static constexpr int kInfoBlock = 7;
    static constexpr int kFirstIconBlock = 9;  // one icon block per booster kind, 9-12
    static constexpr int kKindCount = 4;
    static constexpr int kCountTextSize = 45;
    static constexpr int kInfoTextId = 9;
    static constexpr int kInfoTitleId = 10;
    static constexpr int kZOrder = 1000;
    static constexpr float kAdDelaySec = 0.3f;
    static constexpr const char* kGiftSkeleton = "liwuhedongzuo";
    static constexpr const char* kGoldOpening = "liwuhejing_02";
    static constexpr const char* kPlainOpening = "liwuhebaozha_02";
    static constexpr const char* kOpenSound = "audio/libao.wav";
    static constexpr const char* kRevealSound = "audio/libaohuoqu.mp3";
    static constexpr const char* kRevealParticle = "lizi/libao.plist";

    // `left`: the gift box sat on the left of the board (the booster goes to
    // that side's button); `gold`: the gold box. Autoreleased and already
    // making its entrance; null when the form cannot be built. The play layer
    // pops it up at kZOrder with the second kind of backdrop.
    static DaoJuPage* create(bool left, bool gold);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;

    // Draws the booster kind and its count and shows them. The first gift of
    // a level is remembered by the play layer; later ones differ from it.
    void initPropType();
    // Touch comes back, and the side's full-screen ad is asked for.
    void showCustomAD();

    int getKind() const { return kind; }
    int getCount() const { return count; }
    bool isLeft() const { return left; }
    bool isGold() const { return gold; }

protected:
    DaoJuPage(bool left, bool gold);

private:
    void playOpening();
    void onOpeningComplete();
    void take();

    int kind = 0;
    int count = 0;
    bool left = false;
    bool gold = false;
    bool opened = false;  // the box has burst open and shows its booster
    engine::SkeletonAnimation* giftSkeleton = nullptr;  // child of the page while it plays
};

}  // namespace TAVO_GAME_LIB
