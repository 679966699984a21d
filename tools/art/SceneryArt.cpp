// Full-screen backgrounds and the world-map segments with their winding path.
#include "Recipes.h"
#include "MapPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

using nlohmann::json;

namespace {

// The tree stands with its foot at (x, y), and each measure is a multiple of s. The crown reaches
// 1.7 s above the foot for a pine and 1.6 s for a round tree, and the ground shadow ends 0.33 s
// below it, so placement has to leave that room.
void tree(const Canvas &c, double x, double y, double s, const Rgb &leaf, bool pine, bool snow)
{
    cairo_t *cr = c.cr();
    cairo_save(cr);
    // The unit circle is added under a stretched matrix and so becomes a flat ellipse. Restoring
    // the matrix before the fill keeps that shape, because cairo transforms path points as they
    // are added.
    cairo_translate(cr, x, y + s * 0.15);
    cairo_scale(cr, s * 0.7, s * 0.18);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.setColor({0, 0, 0}, 0.18);
    cairo_fill(cr);
    cairo_rectangle(cr, x - s * 0.1, y - s * 0.5, s * 0.2, s * 0.65);
    c.fillVertical(y - s * 0.5, y + s * 0.15, {0.55, 0.35, 0.18}, {0.35, 0.2, 0.1});
    cairo_new_path(cr);
    if (pine) {
        for (int i = 0; i < 3; ++i) {
            // Tiers are 0.55 s tall but only 0.35 s apart, so each covers the top 0.2 s of the one
            // below. Half widths shrink from 0.75 s to 0.57 s and 0.39 s.
            const double ty = y - s * (0.45 + i * 0.35), tw = s * (0.75 - i * 0.18);
            cairo_move_to(cr, x, ty - s * 0.55);
            cairo_line_to(cr, x + tw, ty);
            cairo_line_to(cr, x - tw, ty);
            cairo_close_path(cr);
            c.fillVertical(ty - s * 0.55, ty, lighten(leaf, 0.2), darken(leaf, 0.25));
            cairo_new_path(cr);
            if (snow) {
                cairo_move_to(cr, x, ty - s * 0.55);
                // The cap goes 0.25 of the tier's 0.55 down, where the tier is about 0.4545 tw
                // wide to each side. A factor of 0.45 keeps the snow just inside the green edge.
                cairo_line_to(cr, x + tw * 0.45, ty - s * 0.3);
                cairo_line_to(cr, x - tw * 0.45, ty - s * 0.3);
                cairo_close_path(cr);
                c.setColor({1, 1, 1}, 0.95);
                cairo_fill(cr);
            }
        }
        return;
    }
    // Each row is an x offset, a y offset and a radius in units of s. The circles span y - 1.6 s
    // to y - 0.2 s, the same range as the gradient below, so change both together.
    const double puffs[][3] = {{0, -1.05, 0.55}, {-0.4, -0.8, 0.42}, {0.4, -0.8, 0.42}, {0, -0.65, 0.45}};
    for (auto &pf : puffs) {
        // Without a new sub-path, cairo would join each circle to the previous one with a straight
        // line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + pf[0] * s, y + pf[1] * s, pf[2] * s, 0, 2 * kPi);
    }
    c.fillVertical(y - s * 1.6, y - s * 0.2, lighten(leaf, 0.3), darken(leaf, 0.25));
    cairo_new_path(cr);
    cairo_arc(cr, x - s * 0.18, y - s * 1.2, s * 0.18, 0, 2 * kPi);
    c.setColor({1, 1, 1}, snow ? 0.8 : 0.2);
    cairo_fill(cr);
}

void flower(const Canvas &c, double x, double y, double s, const Rgb &petal)
{
    cairo_t *cr = c.cr();
    c.flowerPath(x, y, s);
    c.setColor(petal);
    cairo_fill(cr);
    cairo_arc(cr, x, y, s * 0.3, 0, 2 * kPi);
    c.setColor({1, 0.9, 0.3});
    cairo_fill(cr);
}

// (x, y) is the middle of the flat base. With y pointing down, the arc from pi to 2 pi is the
// upper half, and closing the path draws the base.
void rock(const Canvas &c, double x, double y, double s)
{
    cairo_t *cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s * 0.65);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    cairo_close_path(cr);
    c.fillVertical(y - s * 0.65, y, {0.8, 0.8, 0.85}, {0.5, 0.5, 0.58});
    cairo_new_path(cr);
}

void pond(const Canvas &c, double x, double y, double s, bool frozen)
{
    cairo_t *cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s * 0.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    // The outline stroked afterwards reuses this path, so it relies on fillVertical leaving the
    // path in place. The matrix is already restored by then, which keeps the 3 pixel line equally
    // thick all round.
    c.fillVertical(y - s * 0.5, y + s * 0.5, frozen ? Rgb{0.85, 0.95, 1} : Rgb{0.45, 0.75, 0.95},
                   frozen ? Rgb{0.6, 0.8, 0.95} : Rgb{0.2, 0.45, 0.8});
    c.setColor({1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawPlayBackground(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, h);
    const Rgb top = paramColor(p, "top", "#4f8fe0"), mid = paramColor(p, "middle", "#9fd3f5"),
              low = paramColor(p, "bottom", "#fbe7c4");
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, low.r, low.g, low.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Sun rays from the top.
    for (int i = 0; i < 9; ++i) {
        // Angles run from 0.2 pi to 0.8 pi, a fan pointing down from a point above the top edge.
        // Each ray is 0.1 radians wide.
        const double a = kPi * (0.2 + 0.6 * i / 8.0);
        cairo_move_to(cr, w / 2, -h * 0.1);
        cairo_line_to(cr, w / 2 + std::cos(a - 0.05) * h * 1.3, -h * 0.1 + std::sin(a - 0.05) * h * 1.3);
        cairo_line_to(cr, w / 2 + std::cos(a + 0.05) * h * 1.3, -h * 0.1 + std::sin(a + 0.05) * h * 1.3);
        cairo_close_path(cr);
        c.setColor({1, 1, 1}, 0.05);
        cairo_fill(cr);
    }
    // All scattered items below share this one sequence, so an added or removed draw moves
    // everything painted after it.
    Random rnd(5);
    for (int i = 0; i < 26; ++i) {
        const double r = rnd.range(10, 60), x = rnd.range(0, w), y = rnd.range(0, h * 0.8);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        c.setColor({1, 1, 1}, rnd.range(0.04, 0.12));
        // The circle is kept after the fill so that the same path can be stroked as its rim.
        cairo_fill_preserve(cr);
        c.setColor({1, 1, 1}, 0.12);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // Rolling hills and a meadow at the bottom, under the launcher.
    const Rgb hills[] = {{0.55, 0.8, 0.6}, {0.45, 0.75, 0.4}, {0.35, 0.65, 0.3}};
    for (int layer = 0; layer < 3; ++layer) {
        // Bases lie at 0.76, 0.83 and 0.90 of the height and are painted from far to near, so each
        // hill covers the foot of the one behind. The wave keeps each crest between 0.05 h above
        // its base and 0.01 h below it.
        const double base = h * (0.76 + layer * 0.07);
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= int(w); x += 8) {
            const double y = base - std::sin(x / w * kPi * (1.5 + layer) + layer) * h * 0.03 - h * 0.02;
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        c.fillVertical(base - h * 0.06, h, lighten(hills[layer], 0.1), darken(hills[layer], 0.15));
        cairo_new_path(cr);
    }
    for (int i = 0; i < 7; ++i)
        tree(c, rnd.range(20, w - 20), h * rnd.range(0.8, 0.83), rnd.range(28, 45), {0.3, 0.62, 0.28}, i % 3 == 0, false);
    for (int i = 0; i < 40; ++i)
        flower(c, rnd.range(0, w), h * rnd.range(0.9, 0.99), rnd.range(3, 6),
               i % 2 ? Rgb{1, 0.6, 0.75} : Rgb{1, 1, 1});
}

// The look of one map segment. With pine set, all its trees are pines; without it, some still are.
// snow whitens the trees and also freezes the ponds.
struct Theme {
    Rgb groundTop, groundBottom, leaf, path, pathEdge, flowerColor;
    bool pine = false, snow = false;
};

Theme themeOf(const json &p)
{
    Theme t;
    t.groundTop = paramColor(p, "groundTop", "#7cc95a");
    t.groundBottom = paramColor(p, "groundBottom", "#6ab84c");
    t.leaf = paramColor(p, "leaf", "#3e9a3a");
    t.path = paramColor(p, "path", "#f4dca0");
    t.pathEdge = paramColor(p, "pathEdge", "#c59b58");
    t.flowerColor = paramColor(p, "flower", "#ff8fb1");
    t.pine = paramBool(p, "pine", false);
    t.snow = paramBool(p, "snow", false);
    return t;
}

// Strokes the whole road once; drawMapSegment stacks several calls of different widths. dy shifts
// the line down without changing the curve, as the shadow needs. With seamColor the stroke fades
// to that colour at the top and bottom edges.
void strokePath(const Canvas &c, const MapPath &path, double width, const Rgb &color, double alpha, double dy = 0,
                const Rgb *seamColor = nullptr)
{
    cairo_t *cr = c.cr();
    const double h = c.height();
    // Run past both edges so the road meets the next segment without a cap.
    for (double y = -40; y <= h + 40; y += 8) {
        const double x = path.xAt(y, h);
        if (y < -39) cairo_move_to(cr, x, y + dy);
        else cairo_line_to(cr, x, y + dy);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (!seamColor) {
        c.setColor(color, alpha);
        cairo_stroke(cr);
        return;
    }
    // Like the ground, the road takes a shared colour at both ends.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, seamColor->r, seamColor->g, seamColor->b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.07, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.93, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, seamColor->r, seamColor->g, seamColor->b, alpha);
    cairo_set_source(cr, g);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

// Paints one segment from the ground up: speckles, road, pebbles, pads, then decorations. At both
// edges the road's x equals the path's centre, because the sine is zero there, so stacked segments
// need the same centre for their roads to meet.
void drawMapSegment(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Theme t = themeOf(p);
    // The seam colours belong to the whole map, not to a theme: a segment that overrides one no
    // longer matches neighbours that keep the default.
    const Rgb seam = paramColor(p, "seam", "#78c257");
    const MapPath path = MapPath::fromJson(p);

    // Ground: every segment fades into the same seam colour at both ends, so
    // any two segments stack without a visible edge.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, seam.r, seam.g, seam.b);
    cairo_pattern_add_color_stop_rgb(g, 0.1, t.groundTop.r, t.groundTop.g, t.groundTop.b);
    cairo_pattern_add_color_stop_rgb(g, 0.9, t.groundBottom.r, t.groundBottom.g, t.groundBottom.b);
    cairo_pattern_add_color_stop_rgb(g, 1, seam.r, seam.g, seam.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    Random rnd(unsigned(paramNumber(p, "seed", 1)));
    // Ground texture: light and dark speckles.
    for (int i = 0; i < 900; ++i) {
        const double x = rnd.range(0, w), y = rnd.range(0, h);
        cairo_arc(cr, x, y, rnd.range(1, 3.5), 0, 2 * kPi);
        c.setColor(rnd.next() < 0.5 ? Rgb{1, 1, 1} : Rgb{0, 0.1, 0}, rnd.range(0.04, 0.1));
        cairo_fill(cr);
    }

    strokePath(c, path, 118, {0, 0, 0}, 0.12, 6);
    const Rgb seamEdge = paramColor(p, "seamPathEdge", "#c59b58"), seamRoad = paramColor(p, "seamPath", "#f4dca0");
    // The 112 pixel edge under the 96 pixel road leaves a rim of 8 pixels on each side. The order
    // from wide to narrow matters, as a wider stroke would hide the earlier ones.
    strokePath(c, path, 112, t.pathEdge, 1, 0, &seamEdge);
    strokePath(c, path, 96, t.path, 1, 0, &seamRoad);
    strokePath(c, path, 40, {1, 1, 1}, 0.18);
    // Pebbles along the road.
    for (double y = 10; y < h; y += 22) {
        // An offset of 36 plus a radius of 4 gives at most 40 pixels, inside the road's half width
        // of 48.
        const double x = path.xAt(y, h) + rnd.range(-36, 36);
        cairo_arc(cr, x, y, rnd.range(2, 4), 0, 2 * kPi);
        c.setColor(t.pathEdge, 0.55);
        cairo_fill(cr);
    }
    // Stepping pads under the level buttons. The base picture below level 1
    // holds no buttons, and bare pads there read as missing levels.
    const bool pads = !p.contains("pads") || !p["pads"].is_boolean() || p["pads"].get<bool>();
    for (const MapSpot &spot : pads ? path.spots(h) : std::vector<MapSpot>()) {
        cairo_save(cr);
        cairo_translate(cr, spot.x, spot.y + 14);
        cairo_scale(cr, 58, 30);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        c.setColor({0, 0, 0}, 0.15);
        cairo_fill(cr);
        cairo_save(cr);
        // The pad spans spot.y - 19 to spot.y + 35, which the gradient below follows. Its shadow
        // is slightly larger and lower, showing 9 pixels beneath.
        cairo_translate(cr, spot.x, spot.y + 8);
        cairo_scale(cr, 54, 27);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        c.fillVertical(spot.y - 20, spot.y + 35, lighten(t.pathEdge, 0.5), t.pathEdge);
        cairo_new_path(cr);
    }

    // Decorations, kept off the road and away from the seams.
    struct Deco {
        double x, y, s;
        int kind;
    };
    std::vector<Deco> decos;
    // The limit on tries ends the loop even when the road leaves little free ground; the segment
    // then simply gets fewer items.
    for (int tries = 0; tries < 600 && decos.size() < 70; ++tries) {
        // y is the foot of the item. The tallest pine is 52 * 1.7 = 88 pixels, so a top margin of
        // 90 keeps it within the picture.
        const double y = rnd.range(90, h - 60);
        const double x = rnd.range(20, w - 20);
        // Measured sideways from the road's middle: 56 pixels of road and rim plus about 43 for
        // half the widest crown fit within 105.
        if (std::fabs(x - path.xAt(y, h)) < 105) continue;
        const double roll = rnd.next();
        // Kinds are 0 tree (45%), 1 flower (35%), 2 rock (13%) and 3 pond (7%). The size ranges
        // below and the switch depend on these numbers.
        const int kind = roll < 0.45 ? 0 : roll < 0.8 ? 1 : roll < 0.93 ? 2 : 3;
        decos.push_back({x, y, kind == 0 ? rnd.range(30, 52) : kind == 3 ? rnd.range(45, 70) : rnd.range(6, 16), kind});
    }
    // Back to front by y so lower things overlap higher ones.
    std::sort(decos.begin(), decos.end(), [](const Deco &a, const Deco &b) { return a.y < b.y; });
    for (const Deco &d : decos) {
        switch (d.kind) {
        // A pine theme skips the random draw here, which shifts the later draws for tree shapes
        // and flower colours. Positions stay put, as they were all chosen before this loop.
        case 0: tree(c, d.x, d.y, d.s, t.leaf, t.pine || rnd.next() < 0.2, t.snow); break;
        case 1: flower(c, d.x, d.y, d.s * 0.6, rnd.next() < 0.6 ? t.flowerColor : Rgb{1, 1, 1}); break;
        case 2: rock(c, d.x, d.y, d.s * 1.4); break;
        default:
            // A pond reaches up to 70 pixels sideways, so it needs more distance than the 105
            // tested earlier. One that is too close is dropped but has still used up a place among
            // the 70.
            if (std::fabs(d.x - path.xAt(d.y, h)) > 150) pond(c, d.x, d.y, d.s, t.snow);
            break;
        }
    }
}

} // namespace

// The keys are the names a picture entry uses to choose its recipe. An entry already stored under
// the same key is replaced.
void addSceneryRecipes(std::map<std::string, Recipe> &out)
{
    out["playBackground"] = drawPlayBackground;
    out["mapSegment"] = drawMapSegment;
}

} // namespace art
