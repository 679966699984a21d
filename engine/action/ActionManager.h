// Runs the actions of every node, ticked by the Scheduler once per frame.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Per target, actions step in the order they were added; targets in the
// order they first got an action. Right after each step the action is asked
// isDone(); a finished action is stopped and released. Actions and targets may
// be added or removed from inside a step (a CallFunc that removes its node, an
// action that runs another): removed actions are skipped at once and purged
// after the pass, the target is retained while its actions step, and actions
// added to the target being stepped run in the same pass.
//
// Removing an action stops it first. The manager retains the actions, not the
// targets; Node stops its actions in cleanup() and in its destructor.
class ActionManager : public Ref {
public:
    static ActionManager* create();

    // `paused` only matters when the target has no entry yet (a node that is
    // not running starts with its actions paused until it enters).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

protected:
    ActionManager() = default;
    ~ActionManager() override;

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; null slots are removed ones
        bool paused = false;
        bool dead = false;  // target gone or cleaned up; never touch `target` again
    };

    Element* find(const Node* target) const;
    void removeAt(Element* element, std::size_t index);
    void purge();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _inUpdate = false;
    bool _needsPurge = false;
};

}  // namespace engine
