// One level button of the world map: the number and the stars earned for an
// open level, the lock for a level not yet reached. The map recycles its
// buttons, so one item shows many levels over its life.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class LevelItem : public UIPage {
public:
    static constexpr int kForm = 6;
    static constexpr int kButtonBlock = 1;
    static constexpr int kLockBlock = 2;
    // Blocks 3-5 are the empty star slots, 6-8 the earned stars.
    static constexpr int kFirstSlotBlock = 3;
    static constexpr int kFirstStarBlock = 6;
    static constexpr int kLastStarBlock = 8;
    static constexpr int kNumberSize = 50;
    static constexpr int kNumberSizeStep = 2;
    static constexpr int kMinNumberSize = 24;
    // The widest a number may be: inside the button's round face.
    static constexpr float kNumberMaxWidth = 70.0f;
    static constexpr float kNumberRaise = 20.0f;

    // Autoreleased; null when the page cannot be built.
    static LevelItem* create(int level);

    // Shows `level`: the lock above the highest unlocked level, else the
    // number and, for a level already won, its stars; nothing beyond the
    // last level.
    void setLevelId(int level);
    int getLevelId() const { return levelId; }

    void onOpShowReady() override;

protected:
    explicit LevelItem(int level);

private:
    void showNothing();
    void showLocked();
    void showNumber();
    void showOpen();
    void showStars(int stars);
    float getBlockHeight() const;

    int levelId = 0;
};

}  // namespace TAVO_GAME_LIB
