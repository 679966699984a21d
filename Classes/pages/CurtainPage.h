// The hint dialog the play layer opens on a few levels: an animation of the
// hint over the dialog, closed by its button or the back key.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class AniPlayer;

class CurtainPage : public UIPage {
public:
    static constexpr int kForm = 12;
    static constexpr int kCloseBlock = 1;
    static constexpr int kHintZOrder = 10;

    // kind 1 to 4 picks the hint; kind 0 shows none and has no close button.
    static CurtainPage* create(int kind);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    int getKind() const { return kind; }
    AniPlayer* getHintNode() const { return hintNode; }
    // The animation class of a hint kind; null for a kind without one.
    static const char* getHintClassName(int kind);

protected:
    explicit CurtainPage(int kind);

private:
    void close();

    int kind = 0;
    AniPlayer* hintNode = nullptr;  // a child of the page
};

}  // namespace TAVO_GAME_LIB
