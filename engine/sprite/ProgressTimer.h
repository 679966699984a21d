// Shows part of a sprite by a percentage: a bar that grows from a midpoint,
// or a radial sweep clockwise from twelve o'clock.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Retains the sprite (it is not a child; the timer draws it). Null for a
    // null sprite. Type Radial, percentage 0, midpoint (0.5, 0.5).
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return _type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Radial: the sweep's centre. Bar: where the bar starts growing from,
    // as fractions of the sprite (0, y) = from the left, (1, y) = from the right.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar only: how much each axis changes with the percentage; (1, 0) grows
    // in width only, (0, 1) in height only, (1, 1) in both.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Radial: sweep counter-clockwise. Bar: grow from the mirrored midpoint.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverse; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    // The shown area as points in the sprite's unit square (0..1, y up),
    // a triangle fan around the first point (radial) or a rectangle (bar).
    // Empty at 0 percent.
    std::vector<Vec2> getVisibleShape() const;

    // The sprite's own colour and opacity are combined with the timer's.
    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

    std::vector<Vec2> barShape() const;
    std::vector<Vec2> radialShape() const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverse = false;
    std::vector<Vertex> _scratch;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
