#include "pages/RatePage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/text/RichText.h"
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

RatePage* RatePage::create() {
    auto* page = new RatePage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->runDialogEntrance();
    return page;
}

RatePage::RatePage() : UIPage(kForm, false) { setTouchArea(2, kCloseBlock, kRateBlock); }

void RatePage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "rate");
    addWrappedText(this, kTextBlock, String(kText), kTextSize);
}

void RatePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kRateBlock) {
        setTouchEnable(false);
        KeluSDK::rate();
        close();
    } else if (block == kCloseBlock) {
        setTouchEnable(false);
        close();
    }
}

void RatePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void RatePage::close() {
    runDialogExit(UILayer::kSecondBackdropTag, [self = engine::RefPtr<RatePage>(this)] { self->removeBlackNode(); });
}

void RatePage::removeBlackNode() {
    if (backdropRemoved) return;
    backdropRemoved = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kSecondBackdropTag, getLocalZOrder());
    UserDataManager::hasSubPage = false;
}

}  // namespace TAVO_GAME_LIB
