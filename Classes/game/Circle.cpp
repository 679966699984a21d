/*
 * Tests overlap with strict bounds, so circles that merely touch do not count.
 */
#include "game/Circle.h"

bool Circle::intersectsCircle(const Circle& other) const {
    const float d = centre.distance(other.centre);
    return other.radius - radius < d && d < other.radius + radius;
}
