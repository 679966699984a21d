#include "pages/LifePage.h"

#include <algorithm>
#include <cstdlib>

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MessageBox.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "pages/SelectLevelPage.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;
constexpr int kNoNetworkPictureZ = 3;

void playSound(const char* path) {
    if (UserDataManager::g_bsound_flag) SoundEffectManager::getInstance()->playSoundEffect(path);
}

}  // namespace

LifePage* LifePage::create(GameMainPage* map, const bool forLevel, const int level) {
    auto* page = new LifePage(map, forLevel, level);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->runDialogEntrance();
    return page;
}

LifePage::LifePage(GameMainPage* map, const bool forLevel, const int level)
    : UIPage(kForm, false), map(map), forLevel(forLevel), level(level) {
    setTouchArea(2, kInfoBlock, kBoxBlock);
}

int LifePage::grantFor(const int lives, const long r) {
    // A damaged or full pool still gets the one life the "0 counts as 1"
    // rule promises, and never a divisor of zero.
    const int missing = UserDataManager::kMaxLives - std::clamp(lives, 0, UserDataManager::kMaxLives - 1);
    const int granted = static_cast<int>((r < 0 ? -r : r) % missing);
    return granted == 0 ? 1 : granted;
}

void LifePage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "life");
    if (forLevel) {
        // The map checked the network before opening the dialog for a level.
        setIsFunctionOpen(kBoxBlock, false);
        startGift();
    }
}

void LifePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kBoxBlock) {
        if (!KeluSDK::isNetworkConnected()) {
            showNoNetworkNotice();
            return;
        }
        setIsFunctionOpen(kBoxBlock, false);
        startGift();
    } else if (block == kCollectBlock) {
        setTouchEnable(false);
        collect();
    } else if (block == kInfoBlock) {
        const I18NEngine* texts = I18NEngine::getInstance();
        engine::MessageBox(texts->getStr(kInfoTextId).toUTF8(), texts->getStr(kInfoTitleId).toUTF8());
    }
}

void LifePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) collect();
}

void LifePage::startGift() {
    if (giftStarted) return;
    giftStarted = true;
    giftSkeleton = CacheHelper::createSpineEffect(kGiftSkeleton, kGiftAnimation, false);
    engine::skeleton::TrackEntry* entry = giftSkeleton ? giftSkeleton->getCurrent(0) : nullptr;
    if (engine::Node* box = getNodeIn(kBoxBlock, false); box && giftSkeleton) giftSkeleton->setPosition(box->getPosition());
    if (!entry) {
        // Without its skeleton the box opens at once rather than never.
        giftSkeleton = nullptr;
        reveal();
        return;
    }
    addChild(giftSkeleton, kGiftSkeletonZ);
    playSound(kOpenSound);
    giftSkeleton->setTrackCompleteListener(entry, [this](engine::skeleton::TrackEntry*) {
        // Runs inside the skeleton's own update: the node is only hidden.
        giftSkeleton->setTrackCompleteListener(giftSkeleton->getCurrent(0), nullptr);
        reveal();
    });
}

void LifePage::reveal() {
    // Closed with the back key while the box was opening: nothing to show.
    if (revealed || collected) return;
    revealed = true;
    engine::Vec2 at;
    if (engine::Node* box = getNodeIn(kBoxBlock, false)) at = box->getPosition();
    if (giftSkeleton) {
        giftSkeleton->setVisible(false);
        at = giftSkeleton->getPosition();
    }
    if (engine::ParticleSystem* burst = CacheHelper::createParticleEffect(kRevealParticle)) {
        burst->setPosition(at);
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, kParticleZ);
    }
    playSound(kRevealSound);
    setIsFunctionOpen(kCollectBlock, true);
    for (const int block : {kHeartBlock, kTimesBlock, kGrantedBlock}) setIsBlockVisible(block, true);
    granted = grantFor(UserDataManager::g_nlive, lrand48());
    addString(kGrantedBlock, granted, static_cast<int>(kWhite), kCentreAlign, kGrantedTextSize);

    const struct {
        int block;
        float scale;
    } grows[] = {{kHeartBlock, kHeartScale}, {kTimesBlock, kTimesScale}, {kCollectBlock, kCollectScale}};
    for (const auto& grow : grows) {
        engine::Node* node = getNodeIn(grow.block, false);
        if (!node) continue;
        node->setScale(0.0f);
        engine::FiniteTimeAction* scale = engine::ScaleTo::create(kRevealSec, grow.scale);
        if (grow.block == kCollectBlock) {
            node->runAction(engine::Sequence::create(scale, engine::CallFunc::create([this] { showCustomAD(); })));
        } else {
            node->runAction(scale);
        }
    }
}

void LifePage::showCustomAD() {
    if (collected) return;
    if (UserDataManager::g_nCurrent_level >= kFirstAdLevel && !UserDataManager::isCloseAD) KeluSDK::showFullAd(kAdTag);
}

void LifePage::showNoNetworkNotice() {
    if (noNetworkNode) return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 lo = convertToNodeSpace(origin);
    const engine::Vec2 hi = convertToNodeSpace(origin + engine::Vec2(size.width, size.height));
    const engine::Vec2 corners[4] = {lo, engine::Vec2(hi.x, lo.y), hi, engine::Vec2(lo.x, hi.y)};
    const engine::Color4F veil(0.0f, 0.0f, 0.0f, 100.0f / 255.0f);
    noNetworkNode = engine::DrawNode::create();
    noNetworkNode->drawPolygon(corners, 4, veil, 1.0f, veil);
    addChild(noNetworkNode, kNoNetworkZOrder, kNoNetworkTag);
    if (engine::Sprite* picture = engine::Sprite::create(kNoNetworkPicture)) noNetworkNode->addChild(picture, kNoNetworkPictureZ);
    setTouchEnable(false);
    noNetworkNode->runAction(engine::Sequence::create(engine::DelayTime::create(kNoNetworkSec),
                                                      engine::CallFunc::create([this] {
                                                          noNetworkNode->removeFromParent();
                                                          noNetworkNode = nullptr;
                                                          if (!isDialogClosing()) setTouchEnable(true);
                                                      })));
}

void LifePage::collect() {
    if (collected || isDialogClosing()) return;
    collected = true;
    UserDataManager::g_nlive += granted;
    UserDataManager::g_nTime += granted * UserDataManager::kSecondsPerLife;
    const engine::RefPtr<LifePage> self(this);
    std::function<void()> afterUp;
    if (forLevel) {
        afterUp = [self] {
            // The preview brings its own backdrop and marks the dialog level
            // open again, so this one's goes now rather than after its fade.
            self->removeBlackNode();
            self->replaceBy(SelectLevelPage::create(self->level, self->map), kZOrder, true, false);
        };
    }
    runDialogExit(UILayer::kBackdropTag, [self] { self->removeBlackNode(); }, std::move(afterUp));
}

void LifePage::removeBlackNode() {
    if (backdropRemoved) return;
    backdropRemoved = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
    UserDataManager::hasSubPage = false;
}

}  // namespace TAVO_GAME_LIB
