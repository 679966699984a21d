/*
 * Shows part of a sprite by turning the percentage into a polygon in the unit square and mapping
 * that onto the sprite's own quad. The setters just clamp and store; the polygon is worked out
 * anew on each draw, so they can be called in any order. Bars give a four-point rectangle and
 * radial timers a fan around the midpoint, and draw() picks its indices to match. Texture, blend
 * function, colour and opacity are read from the sprite at that moment.
 */
#include "engine/sprite/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/sprite/Sprite.h"

namespace engine {

namespace {

float clamp01(const float v) { return std::clamp(v, 0.0f, 1.0f); }

// Clockwise angle from "up" around `centre`, in [0, 2 pi).
float clockwiseFromUp(const Vec2& centre, const Vec2& p) {
    // With x as the first argument, atan2 measures clockwise from up. From (0.5, 0.5), corner (1,
    // 0) gives 135 degrees, while (0, 0) gives -135 and is lifted to 225.
    float a = std::atan2(p.x - centre.x, p.y - centre.y);
    if (a < 0.0f) a += 2.0f * kPi;
    return a;
}

// Where the ray from `centre` (inside the unit square) at clockwise angle
// `angle` from up leaves the square.
Vec2 exitPoint(const Vec2& centre, const float angle) {
    const Vec2 d(std::sin(angle), std::cos(angle));
    // Takes the nearest of the sides the ray heads for. The direction has length 1, so at least
    // one test passes and replaces this start value; the 1e-6 limits avoid dividing by almost
    // zero.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
    return Vec2(clamp01(centre.x + d.x * t), clamp01(centre.y + d.y * t));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = new ProgressTimer();
    if (!p->init()) {
        p->release();
        return nullptr;
    }
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

// Defined here, where Sprite is a complete type, because destroying the RefPtr member needs more
// than the header's forward declaration.
ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setType(const Type type) { _type = type; }

void ProgressTimer::setPercentage(const float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

// Clamping keeps the centre inside the unit square, as exitPoint requires.
void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y)); }

void ProgressTimer::setReverseDirection(const bool reverse) { _reverse = reverse; }

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is copied at this call. A null sprite leaves the old size in place, and draw() then
    // shows nothing.
    if (sprite) setContentSize(sprite->getContentSize());
}

std::vector<Vec2> ProgressTimer::getVisibleShape() const {
    if (_percentage <= 0.0f) return {};
    return _type == Type::Bar ? barShape() : radialShape();
}

std::vector<Vec2> ProgressTimer::barShape() const {
    const float alpha = _percentage / 100.0f;
    Vec2 mid = _midpoint;
    if (_reverse) {
        // An axis with rate 0 has a half size of 0.5 and slides to the full 0..1 from any
        // midpoint, so only changing axes need mirroring.
        if (_barChangeRate.x > 0.0f) mid.x = 1.0f - mid.x;
        if (_barChangeRate.y > 0.0f) mid.y = 1.0f - mid.y;
    }
    // Shown fraction per axis: the unchanged part plus the changing part.
    const Vec2 half((1.0f - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                    (1.0f - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
    // At 25 percent with rate (1, 0) and midpoint (0, 0.5), half is (0.125, 0.5). x runs from
    // -0.125 to 0.125 and slides to 0..0.25, while y covers 0..1.
    Vec2 lo = mid - half;
    Vec2 hi = mid + half;
    // Slide back inside the square, so a bar anchored at an edge grows from it.
    if (lo.x < 0.0f) { hi.x -= lo.x; lo.x = 0.0f; }
    if (hi.x > 1.0f) { lo.x -= hi.x - 1.0f; hi.x = 1.0f; }
    if (lo.y < 0.0f) { hi.y -= lo.y; lo.y = 0.0f; }
    if (hi.y > 1.0f) { lo.y -= hi.y - 1.0f; hi.y = 1.0f; }
    lo = Vec2(clamp01(lo.x), clamp01(lo.y));
    hi = Vec2(clamp01(hi.x), clamp01(hi.y));
    // Goes round the rectangle from its lower left corner, the order that the bar indices in
    // draw() expect.
    return {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
}

std::vector<Vec2> ProgressTimer::radialShape() const {
    const Vec2 c = _midpoint;
    const float sweep = 2.0f * kPi * _percentage / 100.0f;
    // Points on the square's border in sweep order (clockwise, or
    // counter-clockwise when reversed), starting straight up from the centre.
    std::vector<std::pair<float, Vec2>> border;
    for (const Vec2& corner : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        float a = clockwiseFromUp(c, corner);
        // Mirrors the angle so that it grows counter-clockwise: the top left corner at 315 degrees
        // becomes 45 and is reached first.
        if (_reverse) a = a > 0.0f ? 2.0f * kPi - a : 0.0f;
        // Corners exactly at the start or end of the sweep are left out, since exitPoint supplies
        // those points.
        if (a > 0.0f && a < sweep) border.emplace_back(a, corner);
    }
    // The corners are listed clockwise, so a reversed sweep would otherwise join them in the wrong
    // order.
    std::sort(border.begin(), border.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> fan;
    fan.push_back(c);
    fan.push_back(exitPoint(c, 0.0f));
    for (const auto& b : border) fan.push_back(b.second);
    // exitPoint takes clockwise angles, so a reversed sweep is converted back. At 25 percent from
    // the middle, the fan is the centre, (0.5, 1), (1, 1) and (1, 0.5).
    fan.push_back(exitPoint(c, _reverse ? 2.0f * kPi - sweep : sweep));
    return fan;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (!_sprite || !_sprite->getTexture() || !renderer || !renderer->drawsAnything()) return;
    const std::vector<Vec2> shape = getVisibleShape();
    if (shape.size() < 3) return;
    // Unit-square points map bilinearly onto the sprite's quad, so trimming,
    // rotation in the atlas and flips carry over.
    const Sprite::Quad& q = _sprite->getQuad();
    // Expects the corners in the order of Sprite's quad: bottom left, bottom right, top left, top
    // right.
    auto lerpCorner = [](const Vec2* c, const Vec2& p) {
        const Vec2 bottom = Vec2::lerp(c[0], c[1], p.x);
        const Vec2 top = Vec2::lerp(c[2], c[3], p.x);
        return Vec2::lerp(bottom, top, p.y);
    };
    const Color3B& mine = getDisplayedColor();
    // The sprite is not a child of the timer, so its own colour and opacity are multiplied in
    // here.
    const Color3B& theirs = _sprite->getColor();
    const Color4B colour(static_cast<uint8_t>(mine.r * theirs.r / 255u), static_cast<uint8_t>(mine.g * theirs.g / 255u),
                         static_cast<uint8_t>(mine.b * theirs.b / 255u),
                         static_cast<uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255u));
    _scratch.resize(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        _scratch[i].position = worldTransform.apply(lerpCorner(q.position, shape[i]));
        _scratch[i].uv = lerpCorner(q.uv, shape[i]);
        _scratch[i].color = colour;
    }
    _indices.clear();
    if (_type == Type::Bar) {
        _indices = {0, 1, 2, 0, 2, 3};
    } else {
        for (size_t i = 1; i + 1 < shape.size(); ++i) {
            _indices.insert(_indices.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
        }
    }
    renderer->drawTriangles(_sprite->getTexture(), _scratch.data(), _scratch.size(), _indices.data(), _indices.size(),
                            _sprite->getBlendFunc());
}

}  // namespace engine
