/*
 * Keeps one Element per target node, holding that node's retained actions, and steps them in
 * update(). _elements owns the entries and fixes the stepping order, while _byTarget is an index
 * into it, so the two have to change together. The removal methods set slots to null instead of
 * erasing them; purge() compacts at once outside a pass and at the end of update() inside one.
 * They stop and release actions after that bookkeeping, because stopping or releasing can run code
 * that calls back into the manager.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Removed actions are stopped, so a sequence cut short by its own callback
// (the node removed with cleanup) sees its target gone and runs no further.
void stopAndRelease(Action* action) {
    // An action without a target has nothing to stop, but the manager's reference still has to be
    // given back.
    if (action->getTarget()) action->stop();
    action->release();
}
}  // namespace

ActionManager* ActionManager::create() {
    auto* m = new ActionManager();
    m->autorelease();
    return m;
}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    const auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, const bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        // One action object runs on one node at a time; clone() it for more.
        logOnce("ACTION: an action that is already running was run again; ignored");
        return;
    }
    Element* element = find(target);
    if (!element) {
        // Elements sit behind unique_ptr, so the raw pointers in _byTarget and the one update() is
        // working with stay valid when _elements reallocates.
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        element = fresh.get();
        _elements.push_back(std::move(fresh));
        _byTarget[target] = element;
    }
    // The reference and the slot are in place before startWithTarget() runs, so a lookup by tag
    // from inside it already finds the action.
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

// Empties one slot. With [A, B, C] and index 1 the list becomes [A, null, C], and purge() turns
// that into [A, C], so indices after the slot shift.
void ActionManager::removeAt(Element* element, const std::size_t index) {
    Action* action = element->actions[index];
    if (!action) return;
    element->actions[index] = nullptr;
    _needsPurge = true;
    // Outside a pass this may free the element if that was its last action. Neither element nor
    // index may be used from here on, which is why the callers return straight away.
    if (!_inUpdate) purge();
    stopAndRelease(action);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] == action) {
            removeAt(element, i);
            return;
        }
    }
}

// Removes the first match in the order the actions were added; others with the same tag keep
// running.
void ActionManager::removeActionByTag(const int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i];
        if (a && a->getTag() == tag) {
            removeAt(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(const int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    _needsPurge = true;
    // The loop holds references into the vector, so nothing may call out of the manager while it
    // runs. Matches are collected here and stopped once the list has settled.
    std::vector<Action*> released;
    for (Action*& a : element->actions) {
        if (a && a->getTag() == tag) {
            released.push_back(a);
            a = nullptr;
        }
    }
    if (!_inUpdate) purge();
    for (Action* a : released) stopAndRelease(a);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Releasing an action may free objects whose destructors call back in;
    // detach everything first.
    std::vector<Action*> released;
    for (Action*& a : element->actions) {
        if (a) released.push_back(a);
        a = nullptr;
    }
    // The dead mark keeps update() off this element, and dropping the index entry lets an
    // addAction() for the same node build a new one while the dead one waits for purge().
    element->dead = true;
    _byTarget.erase(target);
    _needsPurge = true;
    if (!_inUpdate) purge();
    for (Action* a : released) stopAndRelease(a);
}

void ActionManager::removeAllActions() {
    std::vector<Action*> released;
    for (auto& element : _elements) {
        for (Action*& a : element->actions) {
            if (a) released.push_back(a);
            a = nullptr;
        }
        element->dead = true;
    }
    // The index is cleared before any action is stopped, so a callback that adds an action gets a
    // new element rather than one marked dead.
    _byTarget.clear();
    _needsPurge = true;
    if (!_inUpdate) purge();
    for (Action* a : released) stopAndRelease(a);
}

Action* ActionManager::getActionByTag(const int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* a : element->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    // Slots emptied during the current pass are null until purge() and are not counted.
    return static_cast<std::size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& element : _elements) n += getNumberOfRunningActionsInTarget(element->target);
    return n;
}

// The flag lives in the target's element, so pausing a node without one does nothing, and the flag
// is gone once purge() drops the element.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(const float dt) {
    // A step may drop the last outside reference to the manager; this one keeps it alive until
    // purge() has finished.
    const RefPtr<ActionManager> holdSelf(this);
    _inUpdate = true;
    // Index loops: elements and actions are only appended or nulled meanwhile.
    for (std::size_t e = 0; e < _elements.size(); ++e) {
        Element* element = _elements[e].get();
        if (element->dead || element->paused || element->actions.empty()) continue;
        const RefPtr<Node> holdTarget(element->target);
        // The flags are read again before each action, so a step that pauses or removes its own
        // target also holds back the actions after it.
        for (std::size_t i = 0; i < element->actions.size() && !element->paused && !element->dead;
             ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // Removal inside step() gives back the manager's reference; this one keeps the action
            // valid for the checks below.
            const RefPtr<Action> holdAction(action);
            action->step(dt);
            // If the slot no longer holds this action, the step removed it and the removal already
            // stopped and released it.
            if (i < element->actions.size() && element->actions[i] == action && action->isDone()) {
                action->stop();
                // stop() may itself have removed it.
                if (i < element->actions.size() && element->actions[i] == action) {
                    element->actions[i] = nullptr;
                    _needsPurge = true;
                    action->release();
                }
            }
        }
    }
    _inUpdate = false;
    purge();
}

// Moves slots and frees elements, so it must not run while update() is looping over them.
void ActionManager::purge() {
    if (!_needsPurge) return;
    _needsPurge = false;
    for (auto& element : _elements) {
        auto& list = element->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
    std::vector<std::unique_ptr<Element>> emptied;
    // A stable partition keeps the surviving targets in stepping order: live A, dead B, live C
    // becomes A, C, then B.
    auto keep = std::stable_partition(_elements.begin(), _elements.end(), [](const auto& el) {
        return !el->dead && !el->actions.empty();
    });
    for (auto it = keep; it != _elements.end(); ++it) {
        const auto found = _byTarget.find((*it)->target);
        // A dead element's target may already map to a newer element, so the entry is erased only
        // if it still points to this one. The target pointer serves purely as a key here.
        if (found != _byTarget.end() && found->second == it->get()) _byTarget.erase(found);
    }
    std::move(keep, _elements.end(), std::back_inserter(emptied));
    _elements.erase(keep, _elements.end());
}

}  // namespace engine
