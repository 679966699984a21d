/*
 * Waits by frame count, then executes a retained callback from inside update, going by isDone
 * rather than the progress value. Each start lowers the flag again, so a restarted delay fires
 * once more.
 */
#include "actions/FrameDelay.h"

#include "engine/action/ActionInstant.h"

namespace TAVO_GAME_LIB {

FrameDelay* FrameDelay::create(const int frames, engine::CallFunc* callback) {
    auto* delay = new FrameDelay();
    delay->initWithDuration(frames);
    delay->_callback = callback;
    if (callback) callback->retain();
    delay->autorelease();
    return delay;
}

FrameDelay* FrameDelay::create(const int frames, std::function<void()> function) {
    return create(frames, engine::CallFunc::create(std::move(function)));
}

FrameDelay::~FrameDelay() {
    if (_callback) _callback->release();
}

void FrameDelay::startWithTarget(engine::Node* target) {
    FrameBasedAction::startWithTarget(target);
    _called = false;
    if (_callback) _callback->startWithTarget(target);
}

void FrameDelay::update(float /*progress*/) {
    // With 0 frames isDone already holds on the first step. The flag goes up before the call, so a
    // nested update cannot fire it twice.
    if (_called || !isDone()) return;
    _called = true;
    // Hold a reference: the callback may stop this action or remove its node.
    engine::RefPtr<engine::CallFunc> callback(_callback);
    if (callback) callback->execute();
}

}  // namespace TAVO_GAME_LIB
