// Counts the number shown by a text label from one value to another over a
// number of engine frames, landing exactly on the final value.
#pragma once

#include "actions/FrameBasedAction.h"

namespace TAVO_GAME_LIB {

class MyNumFromTo : public FrameBasedAction {
public:
    // Autoreleased. The node that runs it must be an engine::Label (any other
    // node just counts, logged once). A frame count below 1 counts as 1 for
    // the step size, so the first step lands on `to`.
    static MyNumFromTo* create(int frames, int from, int to);

    void update(float progress) override;
    // Done once the count reaches the target (the label then shows it) or the
    // frames run out; either way the label ends on the target.
    bool isDone() const override;

    int getCurrentValue() const { return _current; }

protected:
    MyNumFromTo() = default;

private:
    void show(int value) const;

    int _target = 0;
    int _current = 0;
    int _step = 0;
    bool _countingDown = false;
};

}  // namespace TAVO_GAME_LIB
