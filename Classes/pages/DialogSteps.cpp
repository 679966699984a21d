/*
 * Free functions that act on whichever page is passed in and keep no state of their own. What must
 * last between calls stays with the caller: the `removed` flag, the four block ids of the
 * switches, the veil or skeleton that comes back. Settings are read from and written to
 * UserDataManager, so the switches and playSound see the same flags. Gift opening and the
 * no-network notice finish later through a callback, and burstGiftOpen takes the skeleton that
 * playGiftOpening returned.
 */
#include "pages/DialogSteps.h"

#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/RichText.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "pages/GameLayerPage.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace DialogSteps {

namespace {

constexpr int kCentreAlign = 4;
constexpr int kNoNetworkPictureZ = 3;

}  // namespace

void addWrappedText(UIPage* page, const int block, const String& text, const int fontSize) {
    page->addString(block, text, static_cast<int>(UIPage::kWhite), kCentreAlign, fontSize);
    // The text node exists only after addString, so the lookup has to follow it. A node of another
    // kind, or none, keeps the alignment addString gave it.
    auto* rich = dynamic_cast<engine::RichText*>(page->getAppendNodeIn(block, UIPage::kAppendedTag));
    if (rich) rich->setHorizontalAlignment(engine::TextHAlignment::CENTER);
}

// The flag is set before the layer is looked up. With no current UI layer the first call still
// returns true, and giveBackDialogLevel still frees the level.
bool removeBackdropOnce(UIPage* page, bool& removed, const int backdropTag) {
    if (removed) return false;
    removed = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(backdropTag, page->getLocalZOrder());
    return true;
}

// hasSubPage is cleared by the first call alone. A late second call, made when another dialog has
// already set the flag again, leaves that dialog's mark in place.
void giveBackDialogLevel(UIPage* page, bool& removed, const int backdropTag) {
    if (removeBackdropOnce(page, removed, backdropTag)) UserDataManager::hasSubPage = false;
}

// The argument is only compared with the layer's current page, never dereferenced. A null page, no
// UI layer or a different hosted page all give null, so callers test the result before using it.
GameLayerPage* livePage(GameLayerPage* page) {
    UILayer* ui = UILayer::getCurrent();
    GameLayerPage* current = ui ? ui->getGameLayerPage() : nullptr;
    return current && current == page ? current : nullptr;
}

// Each pair opens the button for the opposite state. With music on and sound off, musicOffBlock
// and soundOnBlock are open and the other two are closed.
void SoundSwitches::show(UIPage* page) const {
    const bool music = UserDataManager::g_bmusic_flag;
    const bool sound = UserDataManager::g_bsound_flag;
    page->setIsFunctionOpen(musicOffBlock, music);
    page->setIsFunctionOpen(musicOnBlock, !music);
    page->setIsFunctionOpen(soundOffBlock, sound);
    page->setIsFunctionOpen(soundOnBlock, !sound);
}

// The switches are fields of the player record, which is written on its
// usual way (the transition to the map, the end of the run); they save
// nothing themselves.
bool SoundSwitches::toggle(UIPage* page, const int block) const {
    if (block == musicOnBlock || block == musicOffBlock) {
        // The new state comes from which button was tapped, not from inverting the flag, so a
        // repeated tap on the same button leaves the setting as it is.
        const bool on = block == musicOnBlock;
        UserDataManager::g_bmusic_flag = on;
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        if (on) {
            // Resume comes before the test for silence: a paused track continues, and
            // musicIfSilent starts only if nothing plays afterwards.
            audio->resumeBackgroundMusic();
            if (musicIfSilent && !audio->isBackgroundMusicPlaying())
                SoundEffectManager::getInstance()->playBackGroundMusic(musicIfSilent);
        } else if (audio->isBackgroundMusicPlaying()) {
            audio->pauseBackgroundMusic();
        }
    } else if (block == soundOnBlock || block == soundOffBlock) {
        const bool on = block == soundOnBlock;
        UserDataManager::g_bsound_flag = on;
        // This call takes the inverse sense: true means closed, so sound on passes false.
        SoundEffectManager::getInstance()->setSoundClosed(!on);
    } else {
        return false;
    }
    show(page);
    return true;
}

void playSound(const char* path) {
    if (UserDataManager::g_bsound_flag) SoundEffectManager::getInstance()->playSoundEffect(path);
}

engine::SkeletonAnimation* playGiftOpening(UIPage* page, const char* skeleton, const char* animation,
                                           const int boxBlock, const int zOrder, const char* openSound,
                                           std::function<void()> opened) {
    engine::SkeletonAnimation* gift = CacheHelper::createSpineEffect(skeleton, animation, false);
    // The entry on track 0 tells whether the animation really started. Without one there would be
    // no completion to wait for.
    engine::skeleton::TrackEntry* entry = gift ? gift->getCurrent(0) : nullptr;
    if (!entry) {
        // Here the callback runs before this function returns, so the caller has not yet received
        // the null result. `opened` must not rely on the return value being stored.
        opened();
        return nullptr;
    }
    // The gift takes over the box's position. If the block has no node, the skeleton keeps the
    // position it was created with.
    if (engine::Node* box = page->getNodeIn(boxBlock, false)) gift->setPosition(box->getPosition());
    page->addChild(gift, zOrder);
    playSound(openSound);
    gift->setTrackCompleteListener(entry, [gift, opened = std::move(opened)](engine::skeleton::TrackEntry*) {
        gift->setTrackCompleteListener(gift->getCurrent(0), nullptr);
        opened();
    });
    return gift;
}

void burstGiftOpen(UIPage* page, const int boxBlock, engine::SkeletonAnimation* giftSkeleton, const char* particle,
                   const int particleZ) {
    // The box gives the fallback position and the skeleton's own position overrides it. With
    // neither, the burst plays at the page's origin.
    engine::Vec2 at;
    if (engine::Node* box = page->getNodeIn(boxBlock, false)) at = box->getPosition();
    if (giftSkeleton) {
        giftSkeleton->setVisible(false);
        at = giftSkeleton->getPosition();
    }
    engine::ParticleSystem* burst = CacheHelper::createParticleEffect(particle);
    if (!burst) return;
    burst->setPosition(at);
    // No pointer to the burst is kept, so it has to take itself off the page when it has finished.
    burst->setAutoRemoveOnFinish(true);
    page->addChild(burst, particleZ);
}

// Touch is switched off here and not switched on again; that is left to `onGone`. A caller that
// passes an empty callback has to restore touch itself.
engine::DrawNode* showNoNetworkNotice(UIPage* page, const char* picture, const int tag, const int zOrder,
                                      const float seconds, std::function<void()> onGone) {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    // The veil is drawn in page coordinates, so the screen's corners are converted first. For a
    // 640x960 screen with origin (0, 0) and an unscaled page whose origin lies at (320, 480), lo
    // is (-320, -480) and hi is (320, 480).
    const engine::Vec2 lo = page->convertToNodeSpace(origin);
    const engine::Vec2 hi = page->convertToNodeSpace(origin + engine::Vec2(size.width, size.height));
    // The corners go round the rectangle in order; swapping two neighbours would make the outline
    // cross itself.
    const engine::Vec2 corners[4] = {lo, engine::Vec2(hi.x, lo.y), hi, engine::Vec2(lo.x, hi.y)};
    const engine::Color4F veil(0.0f, 0.0f, 0.0f, 100.0f / 255.0f);
    engine::DrawNode* notice = engine::DrawNode::create();
    notice->drawPolygon(corners, 4, veil, 1.0f, veil);
    page->addChild(notice, zOrder, tag);
    // The picture gets no position, so it sits at the veil's origin. As the veil's child it
    // disappears together with it, and a picture that cannot be loaded leaves the plain veil.
    if (engine::Sprite* shown = engine::Sprite::create(picture)) notice->addChild(shown, kNoNetworkPictureZ);
    page->setTouchEnable(false);
    notice->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                               engine::CallFunc::create([notice, onGone = std::move(onGone)] {
                                                   // Copied first: removing the veil may free this action.
                                                   const std::function<void()> gone = onGone;
                                                   notice->removeFromParent();
                                                   if (gone) gone();
                                               })));
    return notice;
}

}  // namespace DialogSteps

}  // namespace TAVO_GAME_LIB
