// A plain node that sets a flag when it is destroyed, to see when a removed
// or unscheduled node really goes.
#pragma once

#include "engine/scene/Node.h"

class Tracked : public engine::Node {
public:
    static Tracked* create(bool* destroyed) {
        auto* n = new Tracked();
        n->_destroyed = destroyed;
        n->autorelease();
        return n;
    }

protected:
    ~Tracked() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};
