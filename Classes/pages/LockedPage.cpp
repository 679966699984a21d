#include "pages/LockedPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/text/RichText.h"
#include "text/I18NEngine.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;

// A wrapped text is centred line by line inside its block, not only as a whole.
void addWrappedText(UIPage* page, const int block, const String& text, const int fontSize) {
    page->addString(block, text, static_cast<int>(UIPage::kWhite), kCentreAlign, fontSize);
    auto* rich = dynamic_cast<engine::RichText*>(page->getAppendNodeIn(block, UIPage::kAppendedTag));
    if (rich) rich->setHorizontalAlignment(engine::TextHAlignment::CENTER);
}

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
    addWrappedText(this, kTextBlock, I18NEngine::getInstance()->getStr(kTextId), kTextSize);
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
