// One finger on the screen, in design units (y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The EventDispatcher owns one Touch per finger from the press to the lift and
// updates it before each event; listeners may keep a pointer while the finger
// is down (retain it to keep it longer).
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    // The location of the previous event of this finger (the press point for
    // the first move). On the lift event it is the last position reported
    // before lifting.
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }

    // Used by the dispatcher: a new position for this finger.
    void moveTo(const Vec2& location);

protected:
    Touch() = default;

    int _id = 0;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

}  // namespace engine
