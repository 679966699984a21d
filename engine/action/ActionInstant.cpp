/*
 * Performs its whole effect in one update() call and ignores the progress value. Run on its own,
 * step() marks the action done and calls update(1); a container calls update() directly. The
 * classes that change a node check the target first, while the callback classes go through
 * execute().
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

// Clearing the flag lets the same object run again.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update(), so if a callback restarts this action, the cleared flag is not
    // overwritten afterwards.
    _done = true;
    update(1.0f);
}

ActionInstant* ActionInstant::clone() const { return nullptr; }
ActionInstant* ActionInstant::reverse() const { return nullptr; }

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* p = new Place();
    p->_position = position;
    return autoreleased(p);
}
// No reverse() is defined here, so the inherited one returns null and a sequence holding a Place
// cannot be reversed.
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(const bool cleanup) {
    auto* r = new RemoveSelf();
    r->_cleanup = cleanup;
    return autoreleased(r);
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
RemoveSelf* RemoveSelf::reverse() const { return nullptr; }
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* c = new CallFunc();
    c->_function = std::move(function);
    return autoreleased(c);
}
CallFunc* CallFunc::clone() const { return create(_function); }
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::update(float) { execute(); }
void CallFunc::execute() {
    if (!_function) return;
    // A copy: the function may stop this action and so release its owner.
    const std::function<void()> function = _function;
    const RefPtr<CallFunc> hold(this);
    function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* c = new CallFuncN();
    c->_functionN = std::move(function);
    return autoreleased(c);
}
CallFuncN* CallFuncN::clone() const { return create(_functionN); }
CallFuncN* CallFuncN::reverse() const { return clone(); }
void CallFuncN::execute() {
    if (!_functionN) return;
    // As in CallFunc, the copy and the hold outlive a callback that drops this action.
    const std::function<void(Node*)> function = _functionN;
    const RefPtr<CallFunc> hold(this);
    // Keeps the node alive through the call even if the function removes it; null when the action
    // has no target.
    const RefPtr<Node> target(_target);
    function(target.get());
}

}  // namespace engine
