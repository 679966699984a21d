/*
 * Blends colours and draws the basic shapes on a cairo context. The work goes in two steps: a path
 * function adds a closed shape to the current path, then fillShaded or fillVertical paints it and
 * keeps it, so that outline can stroke the same shape and clear it. gloss, glow and groundShadow
 * build and fill their own shapes at once, so they should be called with an empty path. Shading
 * and reflections agree on a light from the upper left.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skel {

Rgb parseRgb(const std::string& text) {
    // Text that is not a '#' and six more characters turns into magenta, which is easy to spot in
    // a picture, instead of stopping the run.
    if (text.size() != 7 || text[0] != '#') return {1, 0, 1};
    char* end = nullptr;
    const long v = std::strtol(text.c_str() + 1, &end, 16);
    // `end` must have reached the end of the text. "#12345g" stops at the g and gives magenta too.
    if (!end || *end) return {1, 0, 1};
    // For example, "#ff8000" gives 1.0, about 0.502 and 0.0.
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// t = 0 gives a and t = 1 gives b. t is not clamped, so values outside that range run past the two
// colours.
Rgb mix(const Rgb& a, const Rgb& b, const double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(const Rgb& c, const double t) { return mix(c, {1, 1, 1}, t); }
// Mixing with black scales each channel by 1 - t, so darken(c, 0.35) keeps 65% of it.
Rgb darken(const Rgb& c, const double t) { return mix(c, {0, 0, 0}, t); }

void setColor(cairo_t* cr, const Rgb& c, const double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void ellipsePath(cairo_t* cr, const double cx, const double cy, const double rx, const double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The tiny minimum matters because a scale of zero would put the context into an error state,
    // and cairo would then ignore all further drawing.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    // Starts a separate piece, so no line is drawn from the last point and several ellipses can be
    // collected in one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // The path survives the restore, but the scale does not. A later stroke therefore has an even
    // width all round instead of a stretched one.
    cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, const double x, const double y, const double w, const double h, double radius) {
    // Limits the corners to half the shorter side. A box of 100 by 20 with radius 15 gets 10, so
    // its ends become half circles.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Only the corners are drawn. Cairo joins each arc to the next with a straight line, and these
    // lines form the sides.
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, const double cx, const double cy, const double outer, const double inner, const int points,
              const double rotDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at equal angles, starting with an outer one at rotDeg.
        // Five points give ten corners, 36 degrees apart.
        const double a = rotDeg * kPi / 180 + i * kPi / points;
        const double r = (i % 2) ? inner : outer;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, const double cx, const double cy, const double width) {
    const double s = width / 2;
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, goes up the left lobe to the cleft at 0.55 s above cy, and comes
    // back down the mirrored right lobe. The height follows from the width: 100 wide gives 90
    // high.
    cairo_move_to(cr, cx, cy + 0.85 * s);
    cairo_curve_to(cr, cx - 0.35 * s, cy + 0.55 * s, cx - 1.0 * s, cy + 0.2 * s, cx - 1.0 * s, cy - 0.3 * s);
    cairo_curve_to(cr, cx - 1.0 * s, cy - 0.75 * s, cx - 0.6 * s, cy - 0.95 * s, cx - 0.5 * s, cy - 0.95 * s);
    cairo_curve_to(cr, cx - 0.2 * s, cy - 0.95 * s, cx - 0.05 * s, cy - 0.75 * s, cx, cy - 0.55 * s);
    cairo_curve_to(cr, cx + 0.05 * s, cy - 0.75 * s, cx + 0.2 * s, cy - 0.95 * s, cx + 0.5 * s, cy - 0.95 * s);
    cairo_curve_to(cr, cx + 0.6 * s, cy - 0.95 * s, cx + 1.0 * s, cy - 0.75 * s, cx + 1.0 * s, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 1.0 * s, cy + 0.2 * s, cx + 0.35 * s, cy + 0.55 * s, cx, cy + 0.85 * s);
    cairo_close_path(cr);
}

void fillShaded(cairo_t* cr, const double cx, const double cy, const double r, const Rgb& base, const double alpha) {
    // The small light circle lies off centre but well inside the large one. The large one reaches
    // 1.05 r, so the darkest tone falls just beyond the edge of a round shape.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r * 1.05);
    const Rgb hi = lighten(base, 0.4);
    const Rgb lo = darken(base, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 0.0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1.0, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

void fillVertical(cairo_t* cr, const double y0, const double y1, const Rgb& top, const Rgb& bottom, const double alpha) {
    // y0 and y1 are positions, not a height. Parts of the shape beyond them take the nearest end
    // colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void outline(cairo_t* cr, const Rgb& base, const double width, const double alpha) {
    // `base` is the fill colour of the shape, not the colour of the line, which keeps only 45% of
    // it.
    setColor(cr, darken(base, 0.55), alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void gloss(cairo_t* cr, const double cx, const double cy, const double rx, const double ry, const double strength) {
    const double gx = cx - rx * 0.25, gy = cy - ry * 0.45;
    cairo_save(cr);
    cairo_translate(cr, gx, gy);
    // The gradient and the arc are both set up in unit size, so the fade always spans the
    // reflection exactly. rx and ry must not be zero here.
    cairo_scale(cr, rx * 0.55, ry * 0.32);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -1, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.85 * strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05 * strength);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // A small bright spark beside the reflection.
    ellipsePath(cr, cx + rx * 0.38, cy - ry * 0.5, rx * 0.08, ry * 0.08);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8 * strength);
    cairo_fill(cr);
}

void glow(cairo_t* cr, const double cx, const double cy, const double r, const Rgb& c, const double alpha,
          const double core) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    const Rgb w = lighten(c, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, w.r, w.g, w.b, alpha);
    // `core` is a fraction of the radius and should stay below 0.55. Beyond that this brighter
    // stop would come after the fainter one, and the glow would grow stronger again on its way
    // out.
    cairo_pattern_add_color_stop_rgba(p, core, c.r, c.g, c.b, alpha * 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, alpha * 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void groundShadow(cairo_t* cr, const double cx, const double cy, const double rx, const double ry, const double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a round gradient flattens the fade together with the shape, so the shadow reaches
    // zero alpha all along the edge of the ellipse.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.05, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.05, 0.15, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

}  // namespace skel
