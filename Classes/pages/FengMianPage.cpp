/*
 * Plays an entrance as a chain and then waits for a tap. The first onEnter starts it: the ground
 * block rises, its end drops the titles, and their landing opens the play button. A stage whose
 * node is missing is skipped by calling the next one directly, so the chain still reaches the play
 * button. A tap on play replaces this page by level 1 or by the map, depending on
 * g_nAvailable_Level, while the exit block puts a dialog on top of it. The back key obeys the
 * shared hasSubPage flag.
 */
#include "pages/FengMianPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "pages/GameExitPage.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kLogoBlock = 4;
constexpr int kGroundBlock = 8;
constexpr int kTitleBlockA = 7;
constexpr int kTitleBlockB = 6;
constexpr int kGlowBlock = 5;
// Start offsets from the home positions, then durations. The ground's 0.1 s, the titles' 0.3 s and
// the button's 0.2 s run one after another, about 0.6 s in all.
constexpr float kLogoRise = 200.0f;
constexpr float kGroundDrop = 300.0f;
constexpr float kTitleRise = 800.0f;
constexpr float kFirstMoveSec = 0.1f;
constexpr float kTitleMoveSec = 0.3f;
constexpr float kPlayScaleSec = 0.2f;

}  // namespace

FengMianPage* FengMianPage::create() {
    return createdPage(new FengMianPage());
}

// The leading 2 is the number of block ids that follow; adding a touch block means raising it too.
FengMianPage::FengMianPage() : UIPage(kForm, false) { setTouchArea(2, kPlayBlock, kExitBlock); }

void FengMianPage::onEnter() {
    UIPage::onEnter();
    // A node can enter the scene more than once. The flag keeps a later entry from hiding the play
    // button and starting the moves again.
    if (entranceRun) return;
    entranceRun = true;
    runEntrance();
}

void FengMianPage::runEntrance() {
    // Play stays closed until openPlayButton, so every way through the entrance has to end there.
    setIsFunctionOpen(kPlayBlock, false);
    setIsBlockVisible(kGlowBlock, false);
    setIsBlockVisible(kTitleBlockB, false);
    setIsBlockVisible(kTitleBlockA, false);
    const UIData* data = UIData::getInstance();
    // The logo moves on its own and no later stage waits for it, so a missing logo changes nothing
    // else.
    if (engine::Node* logo = getNodeIn(kLogoBlock)) {
        const engine::Vec2 home = data->getBlockCenter(kForm, kLogoBlock);
        logo->setPosition(home + engine::Vec2(0.0f, kLogoRise));
        logo->runAction(engine::MoveTo::create(kFirstMoveSec, home));
    }
    engine::Node* ground = getNodeIn(kGroundBlock);
    if (!ground) {
        dropTitles();
        return;
    }
    const engine::Vec2 home = data->getBlockCenter(kForm, kGroundBlock);
    // The ground starts 300 units below its home and its move ends exactly on the layout position,
    // whatever position the node had before.
    ground->setPosition(home - engine::Vec2(0.0f, kGroundDrop));
    ground->runAction(engine::Sequence::create(engine::MoveTo::create(kFirstMoveSec, home),
                                               engine::CallFunc::create([this] { dropTitles(); })));
}

void FengMianPage::dropTitles() {
    const UIData* data = UIData::getInstance();
    bool moving = false;
    // The first title found carries the callback. Both moves start together and last the same 0.3
    // s, so the button opens as both land; giving the titles different durations would break that.
    for (const int block : {kTitleBlockA, kTitleBlockB}) {
        engine::Node* title = getNodeIn(block);
        if (!title) continue;
        const engine::Vec2 home = data->getBlockCenter(kForm, block);
        setIsBlockVisible(block, true);
        title->setPosition(home + engine::Vec2(0.0f, kTitleRise));
        // The last title to land opens the play button.
        engine::FiniteTimeAction* then = moving ? nullptr : engine::CallFunc::create([this] { openPlayButton(); });
        title->runAction(engine::Sequence::create(engine::MoveTo::create(kTitleMoveSec, home), then));
        moving = true;
    }
    // No title node was found, so there is no move whose end could open the button.
    if (!moving) openPlayButton();
}

void FengMianPage::openPlayButton() {
    // The glow and the button are opened before the node is looked up, so only the growing effect
    // depends on the node.
    setIsBlockVisible(kGlowBlock, true);
    setIsFunctionOpen(kPlayBlock, true);
    engine::Node* play = getNodeIn(kPlayBlock);
    if (!play) return;
    const UIData* data = UIData::getInstance();
    play->setScale(0.0f);
    // The target is the scale from the layout, not 1, so a block that the form stretches ends at
    // its proper size.
    play->runAction(engine::ScaleTo::create(kPlayScaleSec, data->getBlockScaleX(kForm, kPlayBlock),
                                            data->getBlockScaleY(kForm, kPlayBlock)));
}

void FengMianPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // These images go into the texture cache while the cover is up; nothing in this class draws
    // them.
    engine::TextureCache::getInstance()->addImage("particle/light3.png");
    engine::TextureCache::getInstance()->addImage("particle/RedFlare.png");
    KeluSDK::UM_onEvent("uiclick", "fengmian");
    if (UserDataManager::g_bmusic_flag) SoundEffectManager::getInstance()->playBackGroundMusic(kMusic);
    // The callback is static and may outlive this page, which is why it captures nothing. Types
    // other than the two tested are ignored.
    KeluSDK::adclickedCallback_ = [](const int type) {
        if (type == KeluSDK::kAdTypeFull)
            KeluSDK::onFullAdClickedCallback();
        else if (type == KeluSDK::kAdTypeBanner)
            KeluSDK::onBannerAdClickedCallback();
    };
}

void FengMianPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (block == kPlayBlock)
        onPlay();
    else if (block == kExitBlock)
        onExitButton();
}

void FengMianPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    // Every page hears the key; with a dialog open the key is the dialog's.
    if (key == engine::KeyCode::KEY_BACK && !UserDataManager::hasSubPage) KeluSDK::onQuit();
}

void FengMianPage::onPlay() {
    if (UserDataManager::g_nAvailable_Level == 1)
        openFirstLevel();
    else
        openWorldMap();
}

void FengMianPage::openFirstLevel() {
    // When the level page cannot be created, the cover simply stays. The same holds for the map
    // below.
    if (GameLayerPage* page = GameLayerPage::create(1)) replaceBy(page, 0, false, false);
}

void FengMianPage::openWorldMap() {
    if (GameMainPage* page = GameMainPage::create(true, false)) replaceBy(page, 0, false, false);
}

void FengMianPage::onExitButton() {
    UILayer* ui = UILayer::getCurrent();
    if (!ui) return;
    // hasSubPage is not touched here: the dialog sets it when it has shown and clears it with its
    // backdrop.
    if (GameExitPage* dialog = GameExitPage::create()) ui->popup(dialog, kExitDialogZOrder, true, false);
}

}  // namespace TAVO_GAME_LIB
