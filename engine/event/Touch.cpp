/*
 * Makes autoreleased touches with all three locations equal, and keeps the old location as the
 * previous one on each move.
 */
#include "engine/event/Touch.h"

namespace engine {

Touch* Touch::create(const int id, const Vec2& location) {
    auto* t = new Touch();
    t->_id = id;
    t->_location = t->_previousLocation = t->_startLocation = location;
    t->autorelease();
    return t;
}

void Touch::moveTo(const Vec2& location) {
    _previousLocation = _location;
    _location = location;
}

}  // namespace engine
