/*
 * Shows a turning spinner, waits two seconds, then requests a full-screen ad and takes the page
 * and its backdrop away. The wait runs as an action on the page itself, started once the page is
 * ready.
 */
#include "pages/ADLoading.h"

#include "ctrl/KeluSDK.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

ADLoading* ADLoading::create() {
    return createdPage(new ADLoading());
}

ADLoading::ADLoading() : UIPage(kForm, false) {}

void ADLoading::onOpShowReady() {
    UIPage::onOpShowReady();
    if (engine::Sprite* spinner = engine::Sprite::create(kSpinnerPicture)) {
        appendNode(kSpinnerBlock, spinner, 4);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSec, 360.0f)));
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kWaitSec),
                                       engine::CallFunc::create([this] { requestAd(); })));
}

void ADLoading::requestAd() {
    // Removal may drop the last other reference, yet getLocalZOrder is still read afterwards, so
    // this one keeps the page alive until the end.
    const engine::RefPtr<ADLoading> hold(this);
    KeluSDK::showFullAd(kAdTag);
    removeFromParent();
    // The backdrop popped up with this page, not one of a dialog below it.
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
}

}  // namespace TAVO_GAME_LIB
