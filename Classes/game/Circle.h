// A circle for the collision tests of the aiming line and of a flying shot.
#pragma once

#include "engine/base/Geometry.h"

class Circle {
public:
    Circle() = default;
    Circle(const engine::Vec2& centre, float radius) : centre(centre), radius(radius) {}

    // True when other.radius - radius < d < other.radius + radius, with d the
    // distance of the centres. NOTE: not symmetric. Called on the smaller
    // circle, a centre deep inside the other circle does not count; the
    // steps of a shot and of the preview are short enough never to jump there.
    bool intersectsCircle(const Circle& other) const {
        const float d = centre.distance(other.centre);
        return other.radius - radius < d && d < other.radius + radius;
    }

    engine::Vec2 centre;
    float radius = 0.0f;
};
