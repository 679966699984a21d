// The lives gift dialog: a gift box that bursts open and grants one to four
// lives, never filling the pool past five. Opened from the map's lives button,
// or for a level the player could not start, in which case the box opens by
// itself and collecting leads straight to the level's preview.
#pragma once

#include <string>

#include "ui/UIPage.h"

namespace engine {
class DrawNode;
class SkeletonAnimation;
}  // namespace engine

namespace TAVO_GAME_LIB {

class GameMainPage;

class LifePage : public UIPage {
public:
    static constexpr int kForm = 4;
    static constexpr int kCollectBlock = 4;
    static constexpr int kBoxBlock = 5;
    static constexpr int kHeartBlock = 6;
    static constexpr int kTimesBlock = 7;
    static constexpr int kGrantedBlock = 8;
    static constexpr int kInfoBlock = 10;
    static constexpr int kCaptionBlock = 2;
    static constexpr int kCloseBlock = 11;
    static constexpr int kNextLifeBlock = 12;
    static constexpr int kFullHeartBlock = 13;
    static constexpr int kFullCountBlock = 14;
    static constexpr int kFullTextId = 18;
    static constexpr int kNextLifeTextId = 19;
    static constexpr int kNextLifeTextSize = 34;
    static constexpr int kNextLifeColour = static_cast<int>(0xffc2185bu);
    static constexpr int kFullCountSize = 64;
    static constexpr int kGrantedTextSize = 45;
    static constexpr int kInfoTextId = 9;
    static constexpr int kInfoTitleId = 10;
    static constexpr int kZOrder = 1000;
    static constexpr int kGiftSkeletonZ = 10000;
    static constexpr int kParticleZ = 1100;
    // Scales the revealed blocks grow to.
    static constexpr float kHeartScale = 1.4f;
    static constexpr float kTimesScale = 0.4f;
    static constexpr float kCollectScale = 1.0f;
    static constexpr float kRevealSec = 0.3f;
    // Full-screen ads are offered only after the first few levels.
    static constexpr int kFirstAdLevel = 6;
    static constexpr const char* kGiftSkeleton = "liwuhedongzuo";
    static constexpr const char* kGiftAnimation = "liwuhebaozha_02";
    static constexpr const char* kOpenSound = "audio/libao.wav";
    static constexpr const char* kRevealSound = "audio/libaohuoqu.mp3";
    static constexpr const char* kRevealParticle = "lizi/libao.plist";
    static constexpr const char* kAdTag = "homecustom";
    // The no-network notice.
    static constexpr const char* kNoNetworkPicture = "img/nowifi.png";
    static constexpr int kNoNetworkTag = 666;
    static constexpr int kNoNetworkZOrder = 9999;
    static constexpr float kNoNetworkSec = 2.0f;

    // `map`: the world map below (not owned). `forLevel`: opened for `level`,
    // which the player tried to start without lives. Autoreleased and already
    // making its entrance; null when the form cannot be built. Shown at
    // kZOrder with the first backdrop.
    static LifePage* create(GameMainPage* map, bool forLevel, int level);

    // Lives a gift grants with `lives` lives left and the random draw `r`:
    // r mod (5 - lives), 0 counting as 1, so the pool never passes five.
    static int grantFor(int lives, long r);

    void onOpShowReady() override;
    // The time to the next life as the map shows it ("07:32"), or empty when
    // the lives are full.
    static std::string nextLifeTime();
    // Once a second: the line under the gift.
    void showNextLife();
    // Opened with full lives: no gift to open, the full heart instead.
    bool isFullLives() const { return fullLives; }
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // The full-screen ad once the gift is shown, past the first levels and
    // unless the player switched ads off.
    void showCustomAD();
    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

    GameMainPage* getMap() const { return map; }
    int getGranted() const { return granted; }
    bool isForLevel() const { return forLevel; }
    int getLevel() const { return level; }
    bool isRevealed() const { return revealed; }
    engine::SkeletonAnimation* getGiftSkeleton() const { return giftSkeleton; }
    engine::DrawNode* getNoNetworkNode() const { return noNetworkNode; }

protected:
    LifePage(GameMainPage* map, bool forLevel, int level);

private:
    void startGift();
    void reveal();
    void showNoNetworkNotice();
    // Adds the granted lives (none before the reveal) and leaves.
    void collect();

    GameMainPage* map = nullptr;
    bool forLevel = false;
    int level = 1;
    int granted = 0;
    bool fullLives = false;
    bool giftStarted = false;
    bool revealed = false;
    bool collected = false;
    bool backdropRemoved = false;
    engine::SkeletonAnimation* giftSkeleton = nullptr;  // child of the page
    engine::DrawNode* noNetworkNode = nullptr;           // child of the page while it shows
};

}  // namespace TAVO_GAME_LIB
