#include "pages/LevelItem.h"

#include <algorithm>

#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "engine/text/RichText.h"
#include "ui/UIData.h"

namespace TAVO_GAME_LIB {

LevelItem* LevelItem::create(const int level) {
    auto* item = createdPage(new LevelItem(level));
    if (!item) return nullptr;
    item->setLevelId(level);
    return item;
}

// The map handles every touch on the buttons itself, so an item never swallows.
LevelItem::LevelItem(const int level) : UIPage(kForm, true), levelId(level) {}

void LevelItem::onOpShowReady() {
    UIPage::onOpShowReady();
    setLevelId(levelId);
}

void LevelItem::setLevelId(const int level) {
    levelId = level;
    if (level > UserDataManager::kLevelCount)
        showNothing();
    else if (level > UserDataManager::g_nAvailable_Level)
        showLocked();
    else
        showOpen();
}

// The last segment has spots beyond the last level; they stay empty road.
void LevelItem::showNothing() {
    for (int b = kButtonBlock; b <= kLastStarBlock; ++b) setIsBlockVisible(b, false);
}

void LevelItem::showLocked() {
    setIsBlockVisible(kButtonBlock, false);
    for (int b = kFirstSlotBlock; b <= kLastStarBlock; ++b) setIsBlockVisible(b, false);
    setIsBlockVisible(kLockBlock, true);
}

void LevelItem::showOpen() {
    setIsBlockVisible(kButtonBlock, true);
    for (int b = kFirstSlotBlock; b <= kLastStarBlock; ++b) setIsBlockVisible(b, true);
    setIsBlockVisible(kLockBlock, false);
    showNumber();
    if (levelId == UserDataManager::g_nAvailable_Level) {
        for (int b = kFirstStarBlock; b <= kLastStarBlock; ++b) setIsBlockVisible(b, false);
        return;
    }
    // A recycled segment can point an item below level 1 for a moment; there
    // is no star entry to read then.
    if (levelId < 1 || levelId > UserDataManager::kLevelCount) {
        engine::logOnce("MAP: level button %d has no star entry", levelId);
        return;
    }
    showStars(UserDataManager::g_nlevel_star[levelId - 1]);
}

void LevelItem::showNumber() {
    // The number stays inside the round button: three and four digits get a
    // smaller size than one or two rather than spilling past its edge.
    for (int size = kNumberSize;; size -= kNumberSizeStep) {
        addString(kButtonBlock, levelId, static_cast<int>(kWhite), 4, size);
        auto* number = dynamic_cast<engine::RichText*>(getAppendNodeIn(kButtonBlock, kAppendedTag));
        if (!number) return;
        number->setPositionY(kNumberRaise);
        number->formatText();
        float width = 0.0f;
        float height = 0.0f;
        for (const engine::Label* run : number->getRuns()) {
            width += run->getContentSize().width;
            height = std::max(height, run->getContentSize().height);
        }
        // Raised by kNumberRaise, the line still ends inside the button's top.
        const float room = getBlockHeight() - 2.0f * kNumberRaise;
        const bool fits = number->getLineCount() <= 1 && width <= kNumberMaxWidth && height <= room;
        if (fits || size - kNumberSizeStep < kMinNumberSize) return;
    }
}

float LevelItem::getBlockHeight() const { return UIData::getInstance()->getBlockSize(kForm, kButtonBlock).height; }

void LevelItem::showStars(const int stars) {
    // A damaged record can hold any count; such a value leaves the stars as they are.
    if (stars < 0 || stars > 3) return;
    for (int i = 0; i < 3; ++i) setIsBlockVisible(kFirstStarBlock + i, i < stars);
}

}  // namespace TAVO_GAME_LIB
