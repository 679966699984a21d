// Pictures of effects and small things: glows, rings, sparkles, bolts,
// flames, bursts, smoke, the UFO and its dart, the virus, the countdown ball,
// the warning sign, the air holder and the pine cone.
#include <algorithm>
#include <cmath>
#include <random>

#include "PartArt.h"

namespace skel {
namespace {

// Half of this shorter side is the radius of the largest centred circle that fits the box, so
// recipes that size by it stay round in a long box instead of stretching.
double minSide(const double w, const double h) { return std::min(w, h); }

// ---- soft light ----

void glowPart(cairo_t* cr, const double w, const double h, const Json& p) {
    // The glow is drawn as a circle in a scaled space so that it fills a long box as an ellipse.
    // With w = 200 and h = 100 the scale is (2, 1) and the radius 50, which gives half-axes of 100
    // and 50. The restore keeps that scale from reaching whatever is drawn next.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / minSide(w, h), h / minSide(w, h));
    glow(cr, 0, 0, minSide(w, h) / 2, paramColor(p, "color", "#ffe27a"), param(p, "alpha", 1.0), param(p, "core", 0.15));
    cairo_restore(cr);
}

void ring(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ffffff");
    // `thick` is a fraction of the radius. With r = 50 and 0.18 the band runs from 41 to 50, and
    // its brightest line, at stop 0.45, lies near 45.
    const double r = minSide(w, h) / 2, t = param(p, "thick", 0.18);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, r * (1 - t), w / 2, h / 2, r);
    // The gradient starts at the inner circle, and cairo extends the first stop inwards. This zero
    // alpha therefore keeps the hole clear even though the whole disc is filled below.
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.45, c.r, c.g, c.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void sparkle(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#fff6c0");
    const double r = minSide(w, h) / 2;
    // The soft halo goes down first so that the crisp star lies on top of it. glow fills and
    // clears its own path, so starPath begins with nothing left over.
    glow(cr, w / 2, h / 2, r * 0.6, c, 0.8, 0.2);
    // Four points with an inner radius of only 14% give long thin needles, and -90 degrees aims
    // the first one straight up.
    starPath(cr, w / 2, h / 2, r, r * 0.14, 4, -90);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.9);
    // The tips keep a tenth of the alpha, so the needles thin out without vanishing before their
    // ends.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void rays(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ffe27a");
    // A fractional count is cut to a whole number. With zero the loop adds no wedge and nothing is
    // painted.
    const int n = static_cast<int>(param(p, "count", 12));
    const double r = minSide(w, h) / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, r * 0.1, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    for (int i = 0; i < n; ++i) {
        // Each ray owns a slot of 2 * kPi / n and fills 30% of it. With 12 rays a slot is 30
        // degrees, of which 9 are lit and 21 stay empty.
        const double a0 = i * 2 * kPi / n, a1 = a0 + kPi / n * 0.6;
        // Starting at the centre makes cairo join it to the start of the arc with a straight line,
        // and closing the path adds the other side of the wedge. All wedges gather in one path, so
        // a single fill and a single gradient serve them all.
        cairo_move_to(cr, w / 2, h / 2);
        cairo_arc(cr, w / 2, h / 2, r, a0, a1);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- solid little things ----

void star(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ffd23c");
    const double r = minSide(w, h) / 2 * 0.95;
    starPath(cr, w / 2, h / 2 + r * 0.05, r, r * 0.5, 5);
    // The order matters here and in the other solid shapes: fillShaded keeps the path, outline
    // strokes that same path and clears it, and gloss then needs an empty path for its own arc.
    fillShaded(cr, w / 2, h / 2, r, c);
    outline(cr, c, std::max(1.5, r * 0.1));
    gloss(cr, w / 2, h / 2, r * 0.7, r * 0.7, 0.6);
}

void ball(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#3f8ff0");
    // The 0.94 leaves room for the outline, half of which falls outside the path. The line is 0.08
    // r wide, so it reaches 0.94 * 1.04, about 0.98 of the half side. On very small balls the 1.2
    // minimum takes over and the line is relatively thicker.
    const double r = minSide(w, h) / 2 * 0.94;
    ellipsePath(cr, w / 2, h / 2, r, r);
    fillShaded(cr, w / 2, h / 2, r, c, param(p, "alpha", 1.0));
    outline(cr, c, std::max(1.2, r * 0.08));
    gloss(cr, w / 2, h / 2, r, r);
}

void dot(cairo_t* cr, const double w, const double h, const Json& p) {
    // Unlike ball, this follows both sides of the box, so a long box gives an oval. A margin of 5%
    // of each side stays free at every edge.
    ellipsePath(cr, w / 2, h / 2, w / 2 * 0.9, h / 2 * 0.9);
    setColor(cr, paramColor(p, "color", "#ffffff"), param(p, "alpha", 1.0));
    cairo_fill(cr);
}

void shard(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#9aa3c0");
    // The corners are uneven fractions of the box, so the triangle stretches with it and looks
    // broken off rather than regular.
    cairo_move_to(cr, 0.1 * w, 0.2 * h);
    cairo_line_to(cr, 0.9 * w, 0.05 * h);
    cairo_line_to(cr, 0.7 * w, 0.95 * h);
    cairo_close_path(cr);
    fillShaded(cr, w / 2, h / 2, minSide(w, h) / 2, c);
    outline(cr, c, std::max(1.0, 0.08 * minSide(w, h)));
}

void confetti(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ff4f7a");
    roundedRectPath(cr, 0.05 * w, 0.05 * h, 0.9 * w, 0.9 * h, 0.2 * minSide(w, h));
    fillVertical(cr, 0, h, lighten(c, 0.3), darken(c, 0.15));
    // fillVertical keeps its path and no outline follows to use it up. Without this the rectangle
    // would become part of the next shape drawn on the context.
    cairo_new_path(cr);
}

void puff(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#e9e4f2");
    const double r = minSide(w, h) / 2;
    // Centres are fractions of the box, while the radii in `pr` are fractions of its shorter side:
    // pr * 2 * r is pr * minSide. The first lobe is the big one at the top, and the other four
    // form the wider base.
    const double px[] = {0.5, 0.3, 0.7, 0.42, 0.62}, py[] = {0.42, 0.58, 0.58, 0.66, 0.68}, pr[] = {0.42, 0.3, 0.3, 0.3, 0.28};
    // The five lobes are gathered in one path and filled once. Filling them one by one would show
    // darker patches where translucent lobes overlap.
    for (int i = 0; i < 5; ++i) ellipsePath(cr, px[i] * w, py[i] * h, pr[i] * 2 * r, pr[i] * 2 * r * 0.9);
    // The lobes all run the same way round, so the winding rule keeps their overlaps solid. The
    // even-odd rule would punch holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fillShaded(cr, w / 2, h / 2, r, c, param(p, "alpha", 0.9));
    cairo_new_path(cr);
}

// ---- lightning, fire, bursts ----

// A jagged bolt from the top to the bottom of the box, drawn as a wide soft
// stroke under a bright core; `seed` picks the zigzag.
void bolt(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ffe95c");
    // The generator is local and seeded from the parameter, so drawing the same part again gives
    // the same zigzag, and no other recipe can disturb the sequence.
    std::mt19937 rng(static_cast<unsigned>(param(p, "seed", 1)));
    std::uniform_real_distribution<double> jitter(-0.32, 0.32);
    const int n = static_cast<int>(param(p, "segments", 7));
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= n; ++i) {
        // Both ends are pinned to the middle so that the bolt joins up with whatever sits above
        // and below it. Inner points stay between 0.18 and 0.82 of the width, and only they use up
        // random numbers.
        const double x = (i == 0 || i == n) ? 0.5 : 0.5 + jitter(rng);
        // The points are evenly spaced in height from 0.03 to 0.97. Seven segments make eight
        // points, about 0.134 h apart.
        pts.emplace_back(x * w, (0.03 + 0.94 * i / n) * h);
    }
    auto path = [&] {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double width = param(p, "width", 0.16) * w;
    // Pairs of width factor and alpha, widest and faintest first. With w = 100 and the default
    // width of 0.16 the strokes are 16, 8.8 and 4 wide, and the last one is opaque white.
    const double passes[][2] = {{1.0, 0.18}, {0.55, 0.45}, {0.25, 1.0}};
    for (int i = 0; i < 3; ++i) {
        // The path is built again for each pass because cairo_stroke clears it. The points are
        // kept in `pts`, so all three strokes follow exactly the same zigzag.
        path();
        const Rgb col = i == 2 ? Rgb{1, 1, 1} : c;
        setColor(cr, col, passes[i][1]);
        cairo_set_line_width(cr, std::max(1.0, width * passes[i][0]));
        cairo_stroke(cr);
    }
}

void flame(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb outer = paramColor(p, "color", "#ff6a1f");
    const Rgb inner = paramColor(p, "inner", "#ffe066");
    // Builds a teardrop of size s standing on the bottom middle of the box. The tip is at (1 -
    // 0.97 s) h, so s = 1 puts it at 0.03 h and s = 0.6 at about 0.42 h, while the base stays near
    // the bottom. The left side mirrors the right.
    auto drop = [&](double s) {
        cairo_move_to(cr, 0.5 * w, (1 - s * 0.97) * h);
        cairo_curve_to(cr, (0.5 + 0.15 * s) * w, (1 - s * 0.65) * h, (0.5 + 0.48 * s) * w, (1 - s * 0.45) * h,
                       (0.5 + 0.4 * s) * w, (1 - s * 0.2) * h);
        cairo_curve_to(cr, (0.5 + 0.3 * s) * w, h - 0.02 * h, (0.5 - 0.3 * s) * w, h - 0.02 * h, (0.5 - 0.4 * s) * w,
                       (1 - s * 0.2) * h);
        cairo_curve_to(cr, (0.5 - 0.48 * s) * w, (1 - s * 0.45) * h, (0.5 - 0.15 * s) * w, (1 - s * 0.65) * h,
                       0.5 * w, (1 - s * 0.97) * h);
        cairo_close_path(cr);
    };
    drop(1.0);
    fillVertical(cr, 0, h, lighten(outer, 0.2), darken(outer, 0.1));
    setColor(cr, darken(outer, 0.35), 0.8);
    cairo_set_line_width(cr, std::max(1.2, 0.04 * w));
    // This stroke uses up the outer teardrop. The smaller one must start from an empty path, or
    // its fill would cover the outer shape too.
    cairo_stroke(cr);
    drop(0.6);
    // The gradient begins at 0.4 h, just above the tip of the inner teardrop, so nearly the whole
    // blend from `inner` to near-white falls inside it.
    fillVertical(cr, 0.4 * h, h, inner, {1, 1, 0.9});
    cairo_new_path(cr);
}

void burst(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ffb02e");
    const Rgb hot = paramColor(p, "hot", "#fff3b0");
    const double r = minSide(w, h) / 2;
    const int n = static_cast<int>(param(p, "points", 11));
    std::mt19937 rng(static_cast<unsigned>(param(p, "seed", 3)));
    std::uniform_real_distribution<double> var(0.8, 1.0);
    cairo_new_sub_path(cr);
    // Corners alternate between tips and notches, so n points need 2n corners. With 11 points they
    // are about 16.4 degrees apart.
    for (int i = 0; i < 2 * n; ++i) {
        const double a = i * kPi / n;
        // Even corners are tips of random length, from about 0.77 to 0.96 of r. Odd ones are
        // notches fixed at about 0.58 r, so even the shortest tip stands clear of its neighbours.
        // Only tips draw from the generator.
        const double rr = (i % 2 ? 0.6 : var(rng)) * r * 0.96;
        const double x = w / 2 + rr * std::cos(a), y = h / 2 + rr * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.3, hot.r, hot.g, hot.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.75, c.r, c.g, c.b, 0.95);
    // The darkest stop lies at r, a little beyond the longest tip, so the points darken towards it
    // without quite reaching it.
    cairo_pattern_add_color_stop_rgba(g, 1, darken(c, 0.2).r, darken(c, 0.2).g, darken(c, 0.2).b, 0.8);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ---- the UFO ----

void ufoSaucer(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb body = paramColor(p, "color", "#9b8cff");
    const double lw = std::max(2.0, 0.025 * w);
    // Lower hull, the wide rim, then a band of little windows.
    ellipsePath(cr, 0.5 * w, 0.62 * h, 0.36 * w, 0.34 * h);
    // The parts are painted from back to front. The rim drawn next covers the upper part of this
    // hull, so only its belly shows below.
    fillVertical(cr, 0.3 * h, h, darken(body, 0.1), darken(body, 0.5));
    outline(cr, body, lw);
    ellipsePath(cr, 0.5 * w, 0.48 * h, 0.48 * w, 0.3 * h);
    fillVertical(cr, 0.18 * h, 0.78 * h, lighten(body, 0.55), darken(body, 0.15));
    outline(cr, body, lw);
    ellipsePath(cr, 0.5 * w, 0.4 * h, 0.4 * w, 0.14 * h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    for (int i = -2; i <= 2; ++i) {
        // Five windows at 0.2, 0.35, 0.5, 0.65 and 0.8 of the width. The outer ones sit up to 0.04
        // h higher than the middle one, which bends the row along the curve of the rim.
        ellipsePath(cr, 0.5 * w + i * 0.15 * w, 0.56 * h - std::abs(i) * 0.02 * h, 0.035 * w, 0.07 * h);
        cairo_set_source_rgba(cr, 0.25, 0.2, 0.45, 0.9);
        cairo_fill(cr);
    }
}

void ufoDome(cairo_t* cr, const double w, const double h, const Json& p) {
    // The face is painted before the glass, which is translucent, so the pilot shows through and
    // the reflections lie over him.
    const Rgb glass = paramColor(p, "color", "#7fe6ff");
    // The pilot: a round green face with big eyes.
    const Rgb skin = paramColor(p, "pilot", "#7ddc4a");
    ellipsePath(cr, 0.5 * w, 0.72 * h, 0.26 * w, 0.34 * h);
    fillShaded(cr, 0.5 * w, 0.7 * h, 0.3 * w, skin);
    outline(cr, skin, std::max(1.5, 0.025 * w));
    for (const double sx : {-1.0, 1.0}) {
        ellipsePath(cr, 0.5 * w + sx * 0.1 * w, 0.66 * h, 0.07 * w, 0.1 * h);
        cairo_set_source_rgba(cr, 0.12, 0.1, 0.15, 1);
        cairo_fill(cr);
        // Both glints move to the left instead of mirroring with `sx`, so the two eyes appear lit
        // from the same side.
        ellipsePath(cr, 0.5 * w + sx * 0.1 * w - 0.02 * w, 0.62 * h, 0.025 * w, 0.035 * h);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0.44 * w, 0.84 * h);
    cairo_curve_to(cr, 0.47 * w, 0.9 * h, 0.53 * w, 0.9 * h, 0.56 * w, 0.84 * h);
    cairo_set_source_rgba(cr, 0.15, 0.25, 0.1, 1);
    cairo_set_line_width(cr, std::max(1.5, 0.02 * w));
    cairo_stroke(cr);
    // The glass over it.
    cairo_move_to(cr, 0.04 * w, h);
    // The control points are at 0.1 h, but the curve itself only climbs to about 0.325 h. That is
    // just above the top of the head at 0.38 h, so any change to one of the two should respect the
    // other.
    cairo_curve_to(cr, 0.04 * w, 0.1 * h, 0.96 * w, 0.1 * h, 0.96 * w, h);
    cairo_close_path(cr);
    // The bright start of the gradient is a point up and to the left of the centre of the outer
    // circle, which puts the shine on that side. The alpha dips to 0.3 in between and rises to 0.6
    // at the rim, as on a curved pane.
    cairo_pattern_t* g = cairo_pattern_create_radial(0.35 * w, 0.3 * h, 0, 0.5 * w, 0.6 * h, 0.6 * w);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.6, glass.r, glass.g, glass.b, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, glass.r, glass.g, glass.b, 0.6);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    outline(cr, glass, std::max(1.5, 0.03 * w), 0.9);
    cairo_move_to(cr, 0.2 * w, 0.7 * h);
    cairo_curve_to(cr, 0.2 * w, 0.4 * h, 0.35 * w, 0.3 * h, 0.45 * w, 0.28 * h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 0.05 * w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void beam(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#b8f7ff");
    // The beam is 30% of the box wide at the top and spreads to the full width at the bottom,
    // where its alpha has faded to nothing.
    cairo_move_to(cr, 0.35 * w, 0);
    cairo_line_to(cr, 0.65 * w, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, c, c, 0.0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A four-bladed throwing star, seen from above.
void dartStar(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb metal = paramColor(p, "color", "#d7deef");
    const double r = minSide(w, h) / 2 * 0.95;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 4; ++i) {
        // The blade tips point up, right, down and left, in that order. `b` is the direction
        // halfway to the next tip.
        const double a = i * kPi / 2 - kPi / 2;
        const double b = a + kPi / 4;
        if (i == 0) cairo_move_to(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
        // Each curve runs from one tip to the next and is pulled in towards the hub, which makes
        // the edges hollow. The control points are not mirror images of each other, so the notches
        // lean one way and the star seems to spin. A curve starts where the last one ended, so
        // only the first tip needs a move.
        cairo_curve_to(cr, w / 2 + r * 0.3 * std::cos(a + 0.5), h / 2 + r * 0.3 * std::sin(a + 0.5),
                       w / 2 + r * 0.25 * std::cos(b), h / 2 + r * 0.25 * std::sin(b),
                       w / 2 + r * std::cos(a + kPi / 2), h / 2 + r * std::sin(a + kPi / 2));
    }
    cairo_close_path(cr);
    fillShaded(cr, w / 2, h / 2, r, metal);
    // outline darkens the colour it is given, so this bluish grey ends up at 45% of its
    // brightness.
    outline(cr, {0.4, 0.42, 0.6}, std::max(1.5, r * 0.07));
    ellipsePath(cr, w / 2, h / 2, r * 0.18, r * 0.18);
    setColor(cr, paramColor(p, "core", "#ff4f7a"));
    cairo_fill_preserve(cr);
    outline(cr, {0.8, 0.2, 0.3}, std::max(1.0, r * 0.05));
}

// ---- board specials ----

void virus(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#6fd43c");
    const double r = minSide(w, h) / 2;
    // Knobbed spikes around a shaded ball, with sleepy or lively eyes on top.
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5 + 0.2;
        ellipsePath(cr, w / 2 + std::cos(a) * r * 0.8, h / 2 + std::sin(a) * r * 0.8, r * 0.14, r * 0.14);
        // The gradient is centred on the whole virus, not on the knob, so knobs at the upper left
        // come out lighter than those at the lower right and all share one light.
        fillShaded(cr, w / 2, h / 2, r, lighten(c, 0.1));
        outline(cr, c, std::max(1.0, r * 0.06));
        cairo_move_to(cr, w / 2 + std::cos(a) * r * 0.6, h / 2 + std::sin(a) * r * 0.6);
        cairo_line_to(cr, w / 2 + std::cos(a) * r * 0.75, h / 2 + std::sin(a) * r * 0.75);
        setColor(cr, darken(c, 0.3));
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    }
    // The ball comes after the spikes and hides their inner ends: the stems begin at 0.6 r, inside
    // its radius of 0.66 r.
    ellipsePath(cr, w / 2, h / 2, r * 0.66, r * 0.66);
    fillShaded(cr, w / 2, h / 2, r * 0.66, c);
    outline(cr, c, std::max(1.2, r * 0.07));
    // Only the exact word "asleep" closes the eyes. Any other value gives the open ones.
    const bool asleep = paramString(p, "look", "awake") == "asleep";
    for (const double sx : {-1.0, 1.0}) {
        // High on the ball: the turn counter is written across its middle.
        const double ex = w / 2 + sx * r * 0.22, ey = h / 2 - r * 0.45;
        if (asleep) {
            cairo_move_to(cr, ex - r * 0.1, ey);
            // The middle of the curve sags below its ends, which reads as a lowered lid.
            cairo_curve_to(cr, ex - r * 0.05, ey + r * 0.07, ex + r * 0.05, ey + r * 0.07, ex + r * 0.1, ey);
            cairo_set_source_rgba(cr, 0.1, 0.2, 0.05, 1);
            cairo_set_line_width(cr, r * 0.06);
            cairo_stroke(cr);
        } else {
            ellipsePath(cr, ex, ey, r * 0.09, r * 0.1);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill(cr);
            // The pupils sit slightly outwards and down from the middle of the white, by 0.02 r
            // each way.
            ellipsePath(cr, ex + sx * r * 0.02, ey + r * 0.02, r * 0.05, r * 0.06);
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
            cairo_fill(cr);
        }
    }
    gloss(cr, w / 2, h / 2, r * 0.6, r * 0.6, 0.6);
}

void countdown(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ff9a2e");
    const double r = minSide(w, h) / 2 * 0.94;
    ellipsePath(cr, w / 2, h / 2, r, r);
    fillShaded(cr, w / 2, h / 2, r, c);
    outline(cr, c, std::max(1.2, r * 0.08));
    // A pale clock face for the counter, with twelve ticks around it.
    ellipsePath(cr, w / 2, h / 2, r * 0.68, r * 0.68);
    setColor(cr, {1.0, 0.97, 0.9}, 0.95);
    cairo_fill_preserve(cr);
    outline(cr, c, std::max(1.0, r * 0.05));
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // Every third tick, at the four quarters, starts further in and is drawn thicker. All
        // ticks end at 0.63 r, inside the edge of the face at 0.68 r.
        const double r0 = i % 3 ? 0.56 : 0.5;
        cairo_move_to(cr, w / 2 + std::cos(a) * r * r0, h / 2 + std::sin(a) * r * r0);
        cairo_line_to(cr, w / 2 + std::cos(a) * r * 0.63, h / 2 + std::sin(a) * r * 0.63);
        setColor(cr, darken(c, 0.4));
        cairo_set_line_width(cr, r * (i % 3 ? 0.04 : 0.07));
        cairo_stroke(cr);
    }
    gloss(cr, w / 2, h / 2, r, r, 0.7);
}

void sweep(cairo_t* cr, const double w, const double h, const Json& p) {
    // A bright arc along the rim, fading at its tail.
    const Rgb c = paramColor(p, "color", "#fff2b0");
    const double r = minSide(w, h) / 2 * 0.84;
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        // The arc starts at the top and runs clockwise through 126 degrees, in 24 slices of 5.25
        // degrees. It is sliced because linear and radial gradients cannot fade along a circle.
        const double a0 = -kPi / 2 + i * (kPi * 0.7 / steps);
        // The extra 0.01 radians makes neighbouring slices overlap a little, so that no thin gaps
        // show between them.
        cairo_arc(cr, w / 2, h / 2, r, a0, a0 + kPi * 0.7 / steps + 0.01);
        // The alpha climbs from about 0.04 in the first slice to 0.95 in the last, so the tail is
        // at the top and the bright head at the clockwise end.
        setColor(cr, c, 0.95 * (i + 1) / steps);
        cairo_set_line_width(cr, r * 0.16);
        // Flat caps are set explicitly because outline leaves round ones on the context. Round
        // caps would stick out over the neighbouring translucent slices and show as beads.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
    }
}

void warning(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#ff3b3b");
    const double s = minSide(w, h);
    cairo_move_to(cr, w / 2, 0.06 * h);
    // The half width follows the shorter side while the height follows h, so a wide box does not
    // flatten the sign.
    cairo_line_to(cr, w / 2 + 0.46 * s, 0.92 * h);
    cairo_line_to(cr, w / 2 - 0.46 * s, 0.92 * h);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, s * 0.16);
    // The white stroke comes before the fill, which covers its inner half. What remains is a white
    // border 0.08 s wide outside the triangle, and outline then draws its dark line along the
    // edge.
    cairo_stroke_preserve(cr);
    fillVertical(cr, 0, h, lighten(c, 0.25), darken(c, 0.2));
    outline(cr, c, s * 0.05);
    roundedRectPath(cr, w / 2 - 0.06 * s, 0.3 * h, 0.12 * s, 0.36 * h, 0.05 * s);
    // The dot joins the bar in the same path, so one white fill paints the whole exclamation mark.
    ellipsePath(cr, w / 2, 0.78 * h, 0.07 * s, 0.07 * s);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

void airBubble(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#bfefff");
    const double r = minSide(w, h) / 2 * 0.96;
    ellipsePath(cr, w / 2, h / 2, r, r);
    // The gradient starts at half the radius, and inside that the first stop's alpha of 0.12
    // simply continues. The middle therefore stays almost clear and the colour gathers at the rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, r * 0.5, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 0.8, c.r, c.g, c.b, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, lighten(c, 0.5).r, lighten(c, 0.5).g, lighten(c, 0.5).b, 0.85);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, darken(c, 0.35), 0.6);
    cairo_set_line_width(cr, std::max(1.5, r * 0.025));
    cairo_stroke(cr);
    // Rainbow sheen and window reflections.
    cairo_arc(cr, w / 2, h / 2, r * 0.86, kPi * 0.15, kPi * 0.6);
    cairo_set_source_rgba(cr, 1.0, 0.75, 0.95, 0.35);
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    gloss(cr, w / 2, h / 2, r, r, 0.9);
    ellipsePath(cr, w / 2 + r * 0.55, h / 2 + r * 0.45, r * 0.1, r * 0.06);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
}

void pinecone(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#a0622d");
    const Rgb leaf = paramColor(p, "leaf", "#5fbf3a");
    // Leaves on top.
    for (const double a : {-0.6, 0.0, 0.6}) {
        // Each leaf is turned about a point at 0.3 h. The restore comes before the fill because
        // cairo keeps the finished path in place, while the shading should use upright
        // coordinates. Otherwise the light would turn with the leaf.
        cairo_save(cr);
        cairo_translate(cr, w / 2, 0.3 * h);
        cairo_rotate(cr, a);
        ellipsePath(cr, 0, -0.14 * h, 0.1 * w, 0.16 * h);
        cairo_restore(cr);
        fillShaded(cr, w / 2, 0.15 * h, 0.2 * h, leaf);
        outline(cr, leaf, std::max(1.2, 0.02 * w));
    }
    const double cx = w / 2, cy = 0.62 * h, rx = 0.4 * w, ry = 0.36 * h;
    // The cone starts at 0.26 h and the leaves reach down to about 0.32 h, so painting it after
    // them hides where they meet.
    ellipsePath(cr, cx, cy, rx, ry);
    fillShaded(cr, cx, cy, std::max(rx, ry), c);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Rows of overlapping scales.
    for (int row = 0; row < 6; ++row) {
        const double y = cy - ry + (row + 0.8) * ry * 2 / 6;
        for (int k = -3; k <= 3; ++k) {
            // Odd rows shift by half a step, so each scale sits between two of the row above. The
            // scales are 0.5 rx apart and reach 1.5 rx or more to the sides, and the clip cuts off
            // what lies outside the cone.
            const double x = cx + (k + (row % 2) * 0.5) * rx * 0.5;
            // Only the lower part of the circle is drawn, from 27 to 153 degrees, which leaves the
            // hanging edge of a scale.
            cairo_arc(cr, x, y - ry * 0.12, rx * 0.27, 0.15 * kPi, 0.85 * kPi);
            setColor(cr, darken(c, 0.45), 0.85);
            cairo_set_line_width(cr, std::max(1.2, 0.025 * w));
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    outline(cr, c, std::max(1.5, 0.03 * w));
    gloss(cr, cx, cy, rx, ry, 0.6);
}

void shadow(cairo_t* cr, const double w, const double h, const Json& p) {
    groundShadow(cr, w / 2, h / 2, w / 2, h / 2, param(p, "alpha", 0.35));
}

void drop(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb c = paramColor(p, "color", "#5cc8ff");
    cairo_move_to(cr, 0.5 * w, 0.02 * h);
    // The outline starts at the tip and goes down the right side, and the last two curves mirror
    // the first two. The widest part is at 0.7 h, so the shading below is centred low, at 0.65 h.
    cairo_curve_to(cr, 0.62 * w, 0.3 * h, 0.95 * w, 0.5 * h, 0.95 * w, 0.7 * h);
    cairo_curve_to(cr, 0.95 * w, 0.9 * h, 0.75 * w, 0.98 * h, 0.5 * w, 0.98 * h);
    cairo_curve_to(cr, 0.25 * w, 0.98 * h, 0.05 * w, 0.9 * h, 0.05 * w, 0.7 * h);
    cairo_curve_to(cr, 0.05 * w, 0.5 * h, 0.38 * w, 0.3 * h, 0.5 * w, 0.02 * h);
    cairo_close_path(cr);
    fillShaded(cr, 0.5 * w, 0.65 * h, 0.5 * w, c);
    outline(cr, c, std::max(1.0, 0.08 * w));
    ellipsePath(cr, 0.38 * w, 0.66 * h, 0.1 * w, 0.12 * h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

// Pairs the name of each picture with the function that draws it. The functions are local to this
// source, so a new one can be reached from outside only once it has a row here. Note that "glow"
// leads to glowPart, since glow itself is the shared helper.
const RecipeEntry kRecipes[] = {
    {"shadow", shadow},   {"drop", drop},
    {"glow", glowPart},   {"ring", ring},         {"sparkle", sparkle},   {"rays", rays},       {"star", star},
    {"ball", ball},       {"dot", dot},           {"shard", shard},       {"confetti", confetti}, {"puff", puff},
    {"bolt", bolt},       {"flame", flame},       {"burst", burst},       {"ufoSaucer", ufoSaucer},
    {"ufoDome", ufoDome}, {"beam", beam},         {"dartStar", dartStar}, {"virus", virus},
    {"countdown", countdown}, {"sweep", sweep},   {"warning", warning},   {"airBubble", airBubble},
    {"pinecone", pinecone},
};

}  // namespace

// Hands out the static table itself, which lives as long as the program and must not be freed.
// `count` is overwritten with the number of rows, taken from the array size, so it follows when
// rows are added.
const RecipeEntry* effectRecipes(size_t& count) {
    count = sizeof(kRecipes) / sizeof(kRecipes[0]);
    return kRecipes;
}

}  // namespace skel
