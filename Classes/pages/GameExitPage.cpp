#include "pages/GameExitPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;

}  // namespace

GameExitPage* GameExitPage::create() {
    auto* page = new GameExitPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->runDialogEntrance();
    return page;
}

GameExitPage::GameExitPage() : UIPage(kForm, false) { setTouchArea(2, kCloseBlock, kQuitBlock); }

void GameExitPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "gameexit");
    addString(kTextBlock, I18NEngine::getInstance()->getStr(kTextId), static_cast<int>(kWhite), kCentreAlign, kTextSize);
}

void GameExitPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kCloseBlock) {
        setTouchEnable(false);
        close();
    } else if (block == kQuitBlock) {
        setTouchEnable(false);
        close();
        KeluSDK::onQuit();
    }
}

void GameExitPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void GameExitPage::close() {
    // The backdrop outlasts the page's own exit; the page stays alive for it.
    runDialogExit(UILayer::kBackdropTag, [self = engine::RefPtr<GameExitPage>(this)] { self->removeBlackNode(); });
}

void GameExitPage::removeBlackNode() {
    if (backdropRemoved) return;
    backdropRemoved = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
    UserDataManager::hasSubPage = false;
}

}  // namespace TAVO_GAME_LIB
