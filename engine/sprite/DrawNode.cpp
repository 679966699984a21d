/*
 * Turns dots, segments, lines, polygons and circles into flat-coloured triangles, collected in one
 * node-space list until clear() empties it. Filled polygons pass through ear clipping, outlines
 * through a mitred strip of quads and discs through a fan of slices; all of them end in
 * addTriangle. draw() then copies the list to world space, multiplies in the node's displayed
 * colour and opacity, and sends it in batches small enough for 16-bit indices. The stored points
 * stay untouched by drawing, so the node can move or fade without its shapes being rebuilt.
 */
#include "engine/sprite/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One draw call takes 16-bit indices; larger shapes are split.
constexpr size_t kMaxVerticesPerCall = 65535 - 65535 % 3;

Color4B toBytes(const Color4F& c) { return c.toColor4B(); }

// Radius 20 gives 31 segments (125.7 / 4, cut down). Radius 5 would give 7 and is raised to 12,
// and from a radius of about 82 the count stays at 128.
int circleSegments(const float radius) {
    // About one segment per 4 design units of circumference, at least 12.
    return std::clamp(static_cast<int>(2.0f * kPi * radius / 4.0f), 12, 128);
}

// Shoelace sum over the closed outline, positive for counter-clockwise points with y up. The
// square (0,0), (2,0), (2,2), (0,2) sums 0 + 4 + 4 + 0, halved to 4.
float signedArea(const Vec2* v, const int n) {
    float a = 0.0f;
    for (int i = 0; i < n; ++i) a += v[i].cross(v[(i + 1) % n]);
    return a * 0.5f;
}

// The cross products tell on which side of each edge p lies. Mixed signs mean outside, whichever
// way the triangle winds; a point on its edge has no mixed signs and counts as inside.
bool pointInTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    const float d1 = (b - a).cross(p - a);
    const float d2 = (c - b).cross(p - b);
    const float d3 = (a - c).cross(p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping; falls back to a fan for input it cannot clip
// (self-intersecting outlines), which still covers the convex cases.
std::vector<int> triangulate(const Vec2* v, const int n) {
    std::vector<int> out;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    // The winding decides which sign of turn marks a convex corner, so the outline may run either
    // way round.
    const bool ccw = signedArea(v, n) >= 0.0f;
    int guard = 0;
    // Each pass cuts one ear or leaves the loop, so idx shrinks towards the last triangle. For a
    // square with corners 0 to 3 the first ear is 3, 0, 1 and the rest is 1, 2, 3.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            const int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            const float turn = (v[b] - v[a]).cross(v[c] - v[b]);
            if (ccw ? turn <= 0.0f : turn >= 0.0f) continue;  // reflex or flat
            bool empty = true;
            // An ear may be cut only if no other remaining corner lies in it; otherwise its
            // triangle would cover area outside a concave outline.
            for (size_t j = 0; j < m && empty; ++j) {
                const int p = idx[j];
                if (p == a || p == b || p == c) continue;
                if (pointInTriangle(v[p], v[a], v[b], v[c])) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Erasing shifts every position after i and changes the size, so the scan has to start
            // afresh.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    if (idx.size() == 3) {
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    } else if (idx.size() > 3) {
        // A fan of m corners makes m - 2 triangles, so n points give n - 2 triangles in total, as
        // with complete clipping.
        for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    }
    return out;
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

// Keeps the list a multiple of three long, which draw() relies on when it numbers the vertices in
// sequence.
void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& colour) {
    _vertices.push_back({a, colour});
    _vertices.push_back({b, colour});
    _vertices.push_back({c, colour});
}

// The corners must follow one another round the quad, because it is split along the diagonal from
// a to c.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& colour) {
    addTriangle(a, b, c, colour);
    addTriangle(a, c, d, colour);
}

void DrawNode::drawDot(const Vec2& centre, const float radius, const Color4F& colour) {
    drawSolidCircle(centre, radius, circleSegments(radius), colour);
}

void DrawNode::drawSolidCircle(const Vec2& centre, const float radius, const int segments, const Color4F& colour) {
    if (radius <= 0.0f) return;
    const int n = std::max(3, segments);
    const Color4B c = toBytes(colour);
    Vec2 prev = centre + Vec2(radius, 0.0f);
    for (int i = 1; i <= n; ++i) {
        // Each angle is computed from i instead of being summed up, so rounding errors do not
        // build up and the last slice closes on the first.
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 next = centre + Vec2(std::cos(a) * radius, std::sin(a) * radius);
        addTriangle(centre, prev, next, c);
        prev = next;
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, const float radius, const Color4F& colour) {
    if (radius <= 0.0f) return;
    const Vec2 dir = (to - from).normalized();
    const Vec2 n = dir.lengthSquared() > 0.0f ? Vec2(-dir.y, dir.x) * radius : Vec2();
    // A segment of zero length has no direction and thus no side offset; the quad is left out and
    // the end discs alone form a dot.
    if (n != Vec2()) addQuad(from + n, from - n, to - n, to + n, toBytes(colour));
    drawSolidCircle(from, radius, circleSegments(radius), colour);
    drawSolidCircle(to, radius, circleSegments(radius), colour);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& colour) {
    const Vec2 dir = (to - from).normalized();
    // Without a direction there is no width to build, so unlike drawSegment a line of zero length
    // leaves nothing.
    if (dir.lengthSquared() == 0.0f) return;
    const Vec2 n = Vec2(-dir.y, dir.x) * 0.5f;
    addQuad(from + n, from - n, to - n, to + n, toBytes(colour));
}

void DrawNode::drawSolidPoly(const Vec2* vertices, const int count, const Color4F& colour) {
    // A border width of 0 switches off the outline step in drawPolygon.
    drawPolygon(vertices, count, colour, 0.0f, Color4F(0, 0, 0, 0));
}

void DrawNode::drawPolygon(const Vec2* vertices, const int count, const Color4F& fill, const float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3) return;
    // A fully transparent fill adds no triangles, which makes a border-only polygon cheap.
    if (fill.a > 0.0f) {
        const Color4B c = toBytes(fill);
        const std::vector<int> tris = triangulate(vertices, count);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            addTriangle(vertices[tris[i]], vertices[tris[i + 1]], vertices[tris[i + 2]], c);
        }
    }
    // Added after the fill, so the inner half of the border comes later in the list than the fill
    // it overlaps.
    if (borderWidth > 0.0f && border.a > 0.0f) addOutline(vertices, count, true, borderWidth, toBytes(border));
}

void DrawNode::drawPoly(const Vec2* vertices, const int count, const bool closed, const Color4F& colour) {
    // Two points are enough here, since an outline needs an edge but no area.
    if (!vertices || count < 2) return;
    addOutline(vertices, count, closed, 0.5f, toBytes(colour));
}

void DrawNode::addOutline(const Vec2* v, const int count, const bool closed, const float halfWidth,
                          const Color4B& colour) {
    // Mitred corners; a very sharp corner's mitre is capped so it cannot spike.
    std::vector<Vec2> outer(static_cast<size_t>(count)), inner(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool first = i == 0, last = i == count - 1;
        const Vec2 prev = (first && !closed) ? v[i] : v[(i + count - 1) % count];
        const Vec2 next = (last && !closed) ? v[i] : v[(i + 1) % count];
        // At an open end, prev or next is the point itself and the direction is zero. Borrowing
        // the other edge's direction gives a square end; a repeated point is handled the same way.
        Vec2 d0 = (v[i] - prev).normalized();
        Vec2 d1 = (next - v[i]).normalized();
        if (d0.lengthSquared() == 0.0f) d0 = d1;
        if (d1.lengthSquared() == 0.0f) d1 = d0;
        const Vec2 n0(-d0.y, d0.x), n1(-d1.y, d1.x);
        Vec2 m = (n0 + n1).normalized();
        // When the path doubles straight back, the two normals cancel out; the next edge's normal
        // then serves as the mitre.
        if (m.lengthSquared() == 0.0f) m = n1;
        // The offset must grow by 1 / cos of half the turn to keep the strip's width. At a right
        // angle that is 1 / 0.707, or 1.41 half widths; the floor of 0.25 limits it to 4.
        const float cosHalf = std::max(0.25f, m.dot(n1));
        const Vec2 offset = m * (halfWidth / cosHalf);
        outer[static_cast<size_t>(i)] = v[i] + offset;
        inner[static_cast<size_t>(i)] = v[i] - offset;
    }
    const int edges = closed ? count : count - 1;
    for (int i = 0; i < edges; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % count);
        // Neighbouring quads use the same outer and inner point at their shared corner, so the
        // strip has no gaps at the joints.
        addQuad(outer[a], inner[a], inner[b], outer[b], colour);
    }
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& colour) {
    // Walks round the rectangle. Swapped corners only reverse the winding, which the outline
    // accepts.
    const Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(pts, 4, true, colour);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& colour) {
    const Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(pts, 4, colour);
}

void DrawNode::drawCircle(const Vec2& centre, const float radius, const float angleRad, const int segments,
                          const bool drawLineToCenter, const Color4F& colour) {
    if (radius <= 0.0f) return;
    const int n = std::max(3, segments);
    std::vector<Vec2> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = angleRad + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        pts[static_cast<size_t>(i)] = centre + Vec2(std::cos(a) * radius, std::sin(a) * radius);
    }
    drawPoly(pts.data(), n, true, colour);
    // pts[0] lies at angleRad, so the radius line turns with that angle.
    if (drawLineToCenter) drawLine(centre, pts[0], colour);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& colour) {
    addTriangle(a, b, c, toBytes(colour));
}

void DrawNode::clear() { _vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (_vertices.empty() || !renderer || !renderer->drawsAnything()) return;
    const Color3B& tint = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    // The batch size is a multiple of three, so no triangle is split between calls. 90000 vertices
    // go out as 65535 and then 24465.
    for (size_t start = 0; start < _vertices.size(); start += kMaxVerticesPerCall) {
        const size_t n = std::min(kMaxVerticesPerCall, _vertices.size() - start);
        _scratch.resize(n);
        _indices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Point& p = _vertices[start + i];
            Vertex& v = _scratch[i];
            v.position = worldTransform.apply(p.position);
            // Integer scaling where 255 leaves a channel unchanged: 128 with a tint of 128 becomes
            // 64.
            v.color = Color4B(static_cast<uint8_t>(p.colour.r * tint.r / 255u),
                              static_cast<uint8_t>(p.colour.g * tint.g / 255u),
                              static_cast<uint8_t>(p.colour.b * tint.b / 255u),
                              static_cast<uint8_t>(p.colour.a * opacity / 255u));
            // Indices count from 0 in each batch because they refer to _scratch, not to _vertices.
            _indices[i] = static_cast<uint16_t>(i);
        }
        renderer->drawTriangles(nullptr, _scratch.data(), n, _indices.data(), n, _blend);
    }
}

}  // namespace engine
