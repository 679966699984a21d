// Vector shapes (dots, segments, polygons, rectangles, circles) kept as
// triangles in node space and drawn in one call.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawDot(const Vec2& centre, float radius, const Color4F& colour);
    // A thick segment with round ends; `radius` is half its width.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& colour);
    // A line one design unit wide.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& colour);
    // Filled polygon (convex or simple concave, either winding) with an
    // optional border centred on the edges, `borderWidth` to each side.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fill, float borderWidth,
                     const Color4F& border) {
        drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fill, borderWidth, border);
    }
    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& colour);
    // Outline of the closed polygon, one unit wide.
    void drawPoly(const Vec2* vertices, int count, bool closed, const Color4F& colour);
    // Corners `origin` and `destination` (any two opposite corners).
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& colour);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& colour);
    // Outline; `angleRad` turns the first segment, `drawLineToCenter` adds a radius line.
    void drawCircle(const Vec2& centre, float radius, float angleRad, int segments, bool drawLineToCenter,
                    const Color4F& colour);
    void drawSolidCircle(const Vec2& centre, float radius, int segments, const Color4F& colour);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& colour);

    // Forgets every shape.
    void clear();
    bool isEmpty() const { return _vertices.empty(); }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Shape colours are multiplied by the node's displayed colour and opacity.
    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    DrawNode() = default;

    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& colour);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& colour);
    void addOutline(const Vec2* vertices, int count, bool closed, float halfWidth, const Color4B& colour);

    struct Point {
        Vec2 position;
        Color4B colour;
    };
    std::vector<Point> _vertices;      // every three make a triangle
    std::vector<Vertex> _scratch;      // world-space copy built in draw
    std::vector<uint16_t> _indices;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
