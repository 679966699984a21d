#include "pages/LockedPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;

}  // namespace

LockedPage* LockedPage::create() {
    auto* page = new LockedPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->runDialogEntrance();
    return page;
}

LockedPage::LockedPage() : UIPage(kForm, false) { setTouchArea(2, kOkBlock, kCloseBlock); }

void LockedPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "locked");
    addString(kTextBlock, I18NEngine::getInstance()->getStr(kTextId), static_cast<int>(kWhite), kCentreAlign, kTextSize);
}

void LockedPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kOkBlock || block == kCloseBlock) {
        setTouchEnable(false);
        close();
    }
}

void LockedPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void LockedPage::close() {
    // The backdrop outlasts the page's own exit; the page stays alive for it.
    runDialogExit(UILayer::kBackdropTag, [self = engine::RefPtr<LockedPage>(this)] { self->removeBlackNode(); });
}

void LockedPage::removeBlackNode() {
    if (backdropRemoved) return;
    backdropRemoved = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
    UserDataManager::hasSubPage = false;
}

}  // namespace TAVO_GAME_LIB
