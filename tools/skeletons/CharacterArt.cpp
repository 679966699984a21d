// Pictures of the characters and props: the squirrel, grass, the pointing
// hand, hearts, gift boxes and the hammer.
#include <cmath>

#include "PartArt.h"

namespace skel {
namespace {

// Outline width: 4.5 percent of the shorter side, but at least 1.5. A 100 by 60 part gets 2.7, a
// 20 by 20 part gets 1.5 instead of 0.9.
double lineFor(const double w, const double h) { return std::max(1.5, std::min(w, h) * 0.045); }

// ---- squirrel ----

void sqTail(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb fur = paramColor(p, "color", "#d9822b");
    const Rgb light = paramColor(p, "light", "#f6c98a");
    const double lw = lineFor(w, h) * 0.8;
    // The width of the tail itself, since the shape is a stroke and not a filled outline. The
    // later passes derive their widths from it.
    const double thick = 0.4 * w;
    // A thick brush stroke along the tail's spine: up from the base, over
    // the top and curling down at the tip.
    auto spine = [&] {
        // Raised by half the stroke width because the round cap reaches that far past the start.
        // With w = 100 the cap radius is 20, so the fur ends at 0.99 h.
        cairo_move_to(cr, 0.6 * w, 0.99 * h - thick / 2);
        cairo_curve_to(cr, 0.22 * w, 0.82 * h, 0.18 * w, 0.5 * h, 0.28 * w, 0.3 * h);
        cairo_curve_to(cr, 0.38 * w, 0.1 * h, 0.7 * w, 0.08 * h, 0.76 * w, 0.26 * h);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // cairo_stroke clears the path, so the spine is traced again before each pass.
    spine();
    setColor(cr, darken(fur, 0.55));
    // The dark pass goes first and is wider, so the fur pass on top leaves a rim of lw on each
    // side. At 100 by 100, lw is 3.6 and the widths are 47.2 and 40.
    cairo_set_line_width(cr, thick + 2 * lw);
    cairo_stroke(cr);
    spine();
    cairo_pattern_t* g = cairo_pattern_create_radial(0.35 * w, 0.3 * h, 0.05 * w, 0.45 * w, 0.5 * h, 0.7 * h);
    const Rgb hi = lighten(fur, 0.35), lo = darken(fur, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, fur.r, fur.g, fur.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
    // The context holds its own reference to the pattern, so dropping this one does not disturb
    // the current source.
    cairo_pattern_destroy(g);
    // A paler stripe down the middle and a few fur strokes.
    spine();
    setColor(cr, light, 0.5);
    cairo_set_line_width(cr, thick * 0.35);
    cairo_stroke(cr);
    setColor(cr, darken(fur, 0.35), 0.6);
    cairo_set_line_width(cr, lw);
    // Each row is one line: start x, start y, end x, end y, as fractions of the box.
    const double tufts[][4] = {{0.12, 0.55, 0.2, 0.5}, {0.1, 0.38, 0.18, 0.36}, {0.55, 0.04, 0.58, 0.11}, {0.76, 0.06, 0.74, 0.13}};
    for (const auto& t : tufts) {
        cairo_move_to(cr, t[0] * w, t[1] * h);
        cairo_line_to(cr, t[2] * w, t[3] * h);
        cairo_stroke(cr);
    }
}

void sqBody(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb fur = paramColor(p, "color", "#d9822b");
    const Rgb belly = paramColor(p, "light", "#fbe3bd");
    const double lw = lineFor(w, h) * 0.8;
    // A pear: narrow shoulders, round bottom.
    cairo_move_to(cr, 0.5 * w, 0.03 * h);
    // The left half mirrors the right: each x there is 1 minus its partner here, such as 0.97 and
    // 0.03. Change both together or the body turns lopsided.
    cairo_curve_to(cr, 0.85 * w, 0.03 * h, 0.97 * w, 0.55 * h, 0.95 * w, 0.75 * h);
    cairo_curve_to(cr, 0.92 * w, 0.97 * h, 0.08 * w, 0.97 * h, 0.05 * w, 0.75 * h);
    cairo_curve_to(cr, 0.03 * w, 0.55 * h, 0.15 * w, 0.03 * h, 0.5 * w, 0.03 * h);
    cairo_close_path(cr);
    fillShaded(cr, 0.5 * w, 0.5 * h, 0.6 * h, fur);
    // Strokes the path that the fill left in place. Starting a new path between the two calls
    // would lose the outline.
    outline(cr, fur, lw);
    ellipsePath(cr, 0.5 * w, 0.62 * h, 0.3 * w, 0.3 * h);
    // The belly spans 0.32 h to 0.92 h, so this gradient covers it from end to end.
    fillVertical(cr, 0.3 * h, 0.95 * h, lighten(belly, 0.3), belly);
    // The vertical fill keeps its path. Dropping it here stops the belly ellipse from joining
    // whatever is drawn next on the same context.
    cairo_new_path(cr);
}

void sqHead(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb fur = paramColor(p, "color", "#d9822b");
    const Rgb light = paramColor(p, "light", "#fbe3bd");
    const double lw = lineFor(w, h) * 0.7;
    // Wide round head with fuller cheeks.
    cairo_move_to(cr, 0.5 * w, 0.04 * h);
    // These four curves are also mirrored about 0.5 w, with the cheeks widest at 0.58 h.
    cairo_curve_to(cr, 0.86 * w, 0.04 * h, 0.98 * w, 0.34 * h, 0.97 * w, 0.58 * h);
    cairo_curve_to(cr, 0.96 * w, 0.86 * h, 0.74 * w, 0.97 * h, 0.5 * w, 0.97 * h);
    cairo_curve_to(cr, 0.26 * w, 0.97 * h, 0.04 * w, 0.86 * h, 0.03 * w, 0.58 * h);
    cairo_curve_to(cr, 0.02 * w, 0.34 * h, 0.14 * w, 0.04 * h, 0.5 * w, 0.04 * h);
    cairo_close_path(cr);
    fillShaded(cr, 0.5 * w, 0.5 * h, 0.62 * w, fur);
    outline(cr, fur, lw);
    // Muzzle and the pale patches around the eyes.
    ellipsePath(cr, 0.5 * w, 0.72 * h, 0.27 * w, 0.2 * h);
    setColor(cr, light);
    cairo_fill(cr);
    ellipsePath(cr, 0.32 * w, 0.5 * h, 0.14 * w, 0.16 * h);
    // Added to the path of the first patch, so one fill paints both eyes' patches in the same
    // tint.
    ellipsePath(cr, 0.68 * w, 0.5 * h, 0.14 * w, 0.16 * h);
    setColor(cr, light, 0.55);
    cairo_fill(cr);
    // Blush.
    ellipsePath(cr, 0.2 * w, 0.7 * h, 0.08 * w, 0.05 * h);
    ellipsePath(cr, 0.8 * w, 0.7 * h, 0.08 * w, 0.05 * h);
    cairo_set_source_rgba(cr, 1.0, 0.45, 0.5, 0.55);
    cairo_fill(cr);
    // Nose.
    ellipsePath(cr, 0.5 * w, 0.64 * h, 0.055 * w, 0.04 * h);
    cairo_set_source_rgba(cr, 0.32, 0.16, 0.12, 1);
    cairo_fill(cr);
    // A small highlight, set slightly up and left of the nose's centre.
    ellipsePath(cr, 0.49 * w, 0.63 * h, 0.02 * w, 0.012 * h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    // The gloss goes on last, so it lies over the pale patches as well as the fur.
    gloss(cr, 0.5 * w, 0.42 * h, 0.4 * w, 0.35 * h, 0.35);
}

void sqEar(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb fur = paramColor(p, "color", "#d9822b");
    const double lw = lineFor(w, h) * 0.8;
    // The base is a straight edge at 0.97 h and the tip leans to 0.55 w, so the ear is not
    // symmetric.
    cairo_move_to(cr, 0.1 * w, 0.97 * h);
    cairo_curve_to(cr, 0.0 * w, 0.5 * h, 0.3 * w, 0.05 * h, 0.55 * w, 0.03 * h);
    cairo_curve_to(cr, 0.85 * w, 0.15 * h, 1.0 * w, 0.6 * h, 0.9 * w, 0.97 * h);
    cairo_close_path(cr);
    fillShaded(cr, 0.5 * w, 0.5 * h, 0.7 * h, fur);
    outline(cr, fur, lw);
    // The pink inner ear is drawn after the outline and well inside it, so it does not cover the
    // dark rim.
    cairo_move_to(cr, 0.28 * w, 0.9 * h);
    cairo_curve_to(cr, 0.22 * w, 0.55 * h, 0.4 * w, 0.25 * h, 0.55 * w, 0.22 * h);
    cairo_curve_to(cr, 0.72 * w, 0.35 * h, 0.8 * w, 0.6 * h, 0.72 * w, 0.9 * h);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 0.7, 0.7, 0.9);
    cairo_fill(cr);
    // Ear tuft.
    cairo_move_to(cr, 0.45 * w, 0.08 * h);
    // This comes to y = 1 for any height, which puts the tuft's tip one pixel below the top edge.
    cairo_line_to(cr, 0.55 * w, -0.0 * h + 1);
    cairo_line_to(cr, 0.62 * w, 0.1 * h);
    setColor(cr, darken(fur, 0.2));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void sqEye(cairo_t* cr, const double w, const double h, const Json& p) {
    // "happy" is drawn on its own and returns early. "sad" shares the round eye with the open
    // look, and any unknown word is drawn as open.
    const std::string look = paramString(p, "look", "open");
    const Rgb ink{0.16, 0.09, 0.08};
    if (look == "happy") {
        // Closed, smiling eye: an upward arc.
        cairo_move_to(cr, 0.12 * w, 0.68 * h);
        cairo_curve_to(cr, 0.3 * w, 0.18 * h, 0.7 * w, 0.18 * h, 0.88 * w, 0.68 * h);
        setColor(cr, ink);
        // The floor keeps the arc visible on small parts: at w = 10 it is 2 wide and not 1.6.
        cairo_set_line_width(cr, std::max(2.0, 0.16 * w));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    // A sad eye gives up the top 30 percent of the box to the brow. At h = 100, top is 30 and eh
    // is 70, so the eye spans about 38 to 99 instead of 12 to 98.
    const double top = look == "sad" ? 0.3 * h : 0.0, eh = h - top;
    ellipsePath(cr, 0.5 * w, top + 0.55 * eh, 0.4 * w, 0.43 * eh);
    setColor(cr, ink);
    cairo_fill(cr);
    // Both highlights are placed by top and eh, so they move and shrink with the sad eye.
    ellipsePath(cr, 0.36 * w, top + 0.38 * eh, 0.14 * w, 0.13 * eh);
    ellipsePath(cr, 0.64 * w, top + 0.72 * eh, 0.07 * w, 0.06 * eh);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    if (look == "sad") {
        // A worried brow above the eye, its inner (right) end raised.
        cairo_move_to(cr, 0.02 * w, 0.02 * h + 0.2 * h);
        cairo_curve_to(cr, 0.3 * w, 0.16 * h, 0.6 * w, 0.08 * h, 0.95 * w, 0.0 * h + 1.0);
        setColor(cr, ink);
        cairo_set_line_width(cr, std::max(1.5, 0.12 * w));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void sqMouth(cairo_t* cr, const double w, const double h, const Json& p) {
    // "open" returns early because it is a filled shape. The other looks are one open line that
    // shares the stroke at the end, and an unknown word gives the smile.
    const std::string look = paramString(p, "look", "smile");
    const Rgb ink{0.3, 0.12, 0.1};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double lw = std::max(1.5, 0.09 * w);
    if (look == "open") {
        cairo_move_to(cr, 0.15 * w, 0.2 * h);
        cairo_curve_to(cr, 0.4 * w, 0.3 * h, 0.6 * w, 0.3 * h, 0.85 * w, 0.2 * h);
        cairo_curve_to(cr, 0.85 * w, 0.75 * h, 0.65 * w, 0.95 * h, 0.5 * w, 0.95 * h);
        cairo_curve_to(cr, 0.35 * w, 0.95 * h, 0.15 * w, 0.75 * h, 0.15 * w, 0.2 * h);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.55, 0.1, 0.14, 1);
        // The path has to survive this fill, because the clip below is made from it.
        cairo_fill_preserve(cr);
        cairo_save(cr);
        // Limits the tongue and teeth to the inside of the mouth. The surrounding save and restore
        // lift the clip again.
        cairo_clip(cr);
        // Centred on the bottom edge of the mouth, so only the upper part of the ellipse shows as
        // a tongue.
        ellipsePath(cr, 0.5 * w, 0.95 * h, 0.26 * w, 0.25 * h);
        cairo_set_source_rgba(cr, 1.0, 0.5, 0.55, 1);
        cairo_fill(cr);
        // The teeth start at 0.15 h, above the lip at 0.2 h, and the clip trims them to the lip's
        // curve.
        cairo_rectangle(cr, 0.36 * w, 0.15 * h, 0.12 * w, 0.2 * h);
        cairo_rectangle(cr, 0.52 * w, 0.15 * h, 0.12 * w, 0.2 * h);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        cairo_restore(cr);
        // The clip used up the path, so the same points are traced again; keep them equal to the
        // first set. Stroking after the restore shows the full line width and covers the edges of
        // the teeth and tongue.
        cairo_move_to(cr, 0.15 * w, 0.2 * h);
        cairo_curve_to(cr, 0.4 * w, 0.3 * h, 0.6 * w, 0.3 * h, 0.85 * w, 0.2 * h);
        cairo_curve_to(cr, 0.85 * w, 0.75 * h, 0.65 * w, 0.95 * h, 0.5 * w, 0.95 * h);
        cairo_curve_to(cr, 0.35 * w, 0.95 * h, 0.15 * w, 0.75 * h, 0.15 * w, 0.2 * h);
        cairo_close_path(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        return;
    }
    if (look == "sad") {
        cairo_move_to(cr, 0.2 * w, 0.8 * h);
        // The ends sit at 0.8 h and the control points pull the middle up to about 0.46 h, which
        // turns the mouth down.
        cairo_curve_to(cr, 0.35 * w, 0.35 * h, 0.65 * w, 0.35 * h, 0.8 * w, 0.8 * h);
    } else {
        // A little "w" smile under the nose.
        cairo_move_to(cr, 0.1 * w, 0.3 * h);
        // Each half dips to about 0.68 h, and the two meet at 0.35 h to form the middle peak.
        cairo_curve_to(cr, 0.15 * w, 0.8 * h, 0.45 * w, 0.8 * h, 0.5 * w, 0.35 * h);
        cairo_curve_to(cr, 0.55 * w, 0.8 * h, 0.85 * w, 0.8 * h, 0.9 * w, 0.3 * h);
    }
    setColor(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void sqLimb(cairo_t* cr, const double w, const double h, const Json& p) {
    // A capsule along x with a paler paw at the far (right) end.
    const Rgb fur = paramColor(p, "color", "#c8741f");
    // Half the capsule's height, used as the corner radius too, so both ends are half circles. At
    // 100 by 40, r is 18 and the capsule spans y = 2 to 38.
    const double r = h * 0.45;
    roundedRectPath(cr, 0.03 * w, 0.5 * h - r, 0.94 * w, 2 * r, r);
    fillShaded(cr, 0.4 * w, 0.5 * h, 0.6 * w, fur);
    outline(cr, fur, lineFor(w, h) * 1.2);
    // Shares its centre with the right end's half circle. At 0.8 r the paw leaves an even rim of
    // fur: 14.4 inside 18 in the same example.
    ellipsePath(cr, 0.97 * w - r, 0.5 * h, r * 0.8, r * 0.8);
    setColor(cr, paramColor(p, "light", "#f6d3a0"), 0.9);
    cairo_fill(cr);
}

void sqFoot(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb fur = paramColor(p, "color", "#b8681d");
    ellipsePath(cr, 0.5 * w, 0.55 * h, 0.46 * w, 0.4 * h);
    fillShaded(cr, 0.5 * w, 0.5 * h, 0.5 * w, fur);
    outline(cr, fur, lineFor(w, h) * 1.1);
    // Set once before the loop, since the width and colour stay in effect from one stroke to the
    // next.
    cairo_set_line_width(cr, lineFor(w, h));
    setColor(cr, darken(fur, 0.45), 0.8);
    // Both toe lines lie in the right part of the ellipse, so the foot points right.
    for (const double x : {0.72, 0.84}) {
        cairo_move_to(cr, x * w, 0.45 * h);
        cairo_line_to(cr, x * w, 0.8 * h);
        cairo_stroke(cr);
    }
}

// ---- grass ----

void blade(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb base = paramColor(p, "color", "#4caf3a");
    const double bend = param(p, "bend", 0.25);  // tip offset, fraction of the width
    // With w = 40 and the default bend, the tip is at x = 30 over a base from 8 to 32. A bend
    // beyond 0.5 either way puts the tip outside the box.
    const double tipX = w * (0.5 + bend), baseL = 0.5 * w - 0.3 * w, baseR = 0.5 * w + 0.3 * w;
    cairo_move_to(cr, baseL, h);
    cairo_curve_to(cr, baseL, 0.55 * h, tipX - 0.2 * w, 0.25 * h, tipX, 0.02 * h);
    cairo_curve_to(cr, tipX - 0.05 * w, 0.3 * h, baseR, 0.5 * h, baseR, h);
    cairo_close_path(cr);
    // Light at the tip and dark at the root. The path stays for the outline stroked below.
    fillVertical(cr, 0, h, lighten(base, 0.45), darken(base, 0.3));
    setColor(cr, darken(base, 0.5), 0.9);
    cairo_set_line_width(cr, std::max(1.2, 0.06 * w));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Midrib highlight.
    cairo_move_to(cr, 0.5 * w, 0.95 * h);
    // Uses tipX like the blade's edges, so the highlight leans with any bend.
    cairo_curve_to(cr, 0.5 * w, 0.6 * h, tipX - 0.15 * w, 0.3 * h, tipX - 0.02 * w, 0.1 * h);
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.35);
    cairo_set_line_width(cr, std::max(1.0, 0.05 * w));
    cairo_stroke(cr);
}

void flower(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb petal = paramColor(p, "color", "#ffffff");
    const Rgb heart = paramColor(p, "centre", "#ffc928");
    // The petals reach 0.52 r + 0.45 r = 0.97 r from the centre, so r also bounds the whole
    // flower.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 * 0.95;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        ellipsePath(cr, 0, 0, 0, 0);
        cairo_new_path(cr);
        // The rotation applies only while the path is built. Once it is restored, the fill and the
        // outline work in the box's own coordinates, so every petal is shaded around the flower's
        // centre.
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * r * 0.52, cy + std::sin(a) * r * 0.52);
        cairo_rotate(cr, a);
        ellipsePath(cr, 0, 0, r * 0.45, r * 0.3);
        cairo_restore(cr);
        fillShaded(cr, cx, cy, r, petal);
        // Mixing in a darker mauve gives the default white petals an edge that can be seen.
        outline(cr, mix(petal, {0.6, 0.3, 0.5}, 0.5), std::max(1.0, r * 0.06));
    }
    // Drawn last to hide the inner ends of the petals, which come within 0.07 r of the middle.
    ellipsePath(cr, cx, cy, r * 0.3, r * 0.3);
    fillShaded(cr, cx, cy, r * 0.3, heart);
    outline(cr, heart, std::max(1.0, r * 0.06));
}

void clump(cairo_t* cr, const double w, const double h, const Json& p) {
    // A low leafy mound the blades grow out of.
    const Rgb base = paramColor(p, "color", "#3d9a32");
    // Radii of the five leaves from left to right, largest in the middle, as a share of the size
    // used below.
    const double rs[] = {0.22, 0.28, 0.3, 0.26, 0.2};
    for (int i = 0; i < 5; ++i) {
        // Taking the smaller of w and 2 h keeps a wide, low box from overflowing at the top: the
        // tallest leaf is at most 1.5 * 0.3 * 2 h = 0.9 h.
        const double cx = (0.14 + 0.18 * i) * w, r = rs[i] * std::min(w, 2 * h);
        // The centre lies one vertical radius above the bottom, so each leaf rests on the lower
        // edge whatever its size.
        ellipsePath(cr, cx, h - r * 0.75, r, r * 0.75);
        fillShaded(cr, cx, h - r, r, i % 2 ? lighten(base, 0.1) : base);
        outline(cr, base, std::max(1.2, 0.02 * w));
    }
}

// ---- the pointing hand (a white cartoon glove) ----

void hand(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb glove = paramColor(p, "color", "#ffffff");
    const Rgb cuff = paramColor(p, "cuff", "#3f8ff0");
    const double L = std::min(w, h) * 1.0;
    const double lw = std::max(2.0, L * 0.035);
    // Local frame: the finger points along -y with its tip at the origin.
    cairo_save(cr);
    // Puts the fingertip at this point of the box; the rotation then turns the hand about it. A
    // change of angle leaves the tip where it is.
    cairo_translate(cr, 0.14 * w, 0.1 * h);
    // A negative angle turns counterclockwise on screen, so the finger points up and left while
    // the cuff ends up at the lower right.
    cairo_rotate(cr, -35 * kPi / 180);
    auto shape = [&](auto pathFn, const Rgb& c) {
        pathFn();
        // Every piece uses the same shading centre and radius, so the light runs across the hand
        // as if it were one body.
        fillShaded(cr, -0.05 * L, 0.45 * L, 0.6 * L, c);
        setColor(cr, {0.18, 0.16, 0.3});
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
    // Cuff, fist, thumb, then the index finger on top.
    shape([&] { roundedRectPath(cr, -0.2 * L, 0.78 * L, 0.42 * L, 0.18 * L, 0.05 * L); }, cuff);
    shape([&] { roundedRectPath(cr, -0.22 * L, 0.36 * L, 0.46 * L, 0.46 * L, 0.16 * L); }, glove);
    // Folded fingers.
    cairo_set_line_width(cr, lw * 0.7);
    setColor(cr, {0.18, 0.16, 0.3}, 0.8);
    for (const double y : {0.5, 0.62}) {
        cairo_move_to(cr, 0.08 * L, y * L);
        cairo_line_to(cr, 0.22 * L, y * L);
        cairo_stroke(cr);
    }
    shape([&] { ellipsePath(cr, -0.24 * L, 0.52 * L, 0.09 * L, 0.15 * L); }, glove);
    shape([&] { roundedRectPath(cr, -0.09 * L, 0.0, 0.18 * L, 0.55 * L, 0.09 * L); }, glove);
    cairo_restore(cr);
}

// ---- hearts ----

void heart(cairo_t* cr, const double w, const double h, const Json& p) {
    const std::string look = paramString(p, "look", "full");
    // The fallback colour depends on the look, grey for an empty heart and red otherwise.
    const Rgb base = paramColor(p, "color", look == "empty" ? "#b9aec4" : "#ff3d63");
    // The width is limited by the height too: a 100 by 72 box gives min(100, 80) * 0.94 = 75.2.
    const double cx = w / 2, cy = h / 2 + 0.02 * h, hw = std::min(w, h / 0.9) * 0.94;
    const std::string side = paramString(p, "side", "both");
    // Paired with the restore below, so the clip for a half heart does not reach the crack line or
    // later drawing.
    cairo_save(cr);
    if (side != "both") {
        // One half, cut along a zigzag crack down the middle.
        const double zx[] = {0.0, 0.06, -0.05, 0.05, -0.04, 0.0};
        // Any side other than "left" and "both" gives the right half.
        const double sx = side == "left" ? -1 : 1;
        cairo_move_to(cr, cx + sx * w, 0);
        // Walks down the crack from 0.05 h to 0.9 h; the third point, for example, is at cx - 0.05
        // w and 0.39 h. The far corners before and after close the region around one half.
        for (int i = 0; i < 6; ++i) cairo_line_to(cr, cx + zx[i] * w, (0.05 + i * 0.17) * h);
        cairo_line_to(cr, cx + sx * w, h);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    heartPath(cr, cx, cy, hw);
    if (look == "empty") {
        fillVertical(cr, 0, h, lighten(base, 0.35), darken(base, 0.1), 0.9);
        outline(cr, base, std::max(2.0, 0.05 * w));
        // A smaller, darker heart inside the pale one makes it look hollow.
        heartPath(cr, cx, cy + 0.02 * h, hw * 0.62);
        setColor(cr, darken(base, 0.25), 0.45);
        cairo_fill(cr);
    } else {
        fillShaded(cr, cx, cy, hw * 0.6, base);
        outline(cr, base, std::max(2.0, 0.05 * w));
        gloss(cr, cx - 0.12 * w, cy - 0.05 * h, 0.28 * w, 0.3 * h, 0.9);
    }
    cairo_restore(cr);
    if (side != "both") {
        // Must match the offsets used for the clip, or the line leaves the cut edge. It is stroked
        // after the restore because the clip would hide half its width.
        const double zx[] = {0.0, 0.06, -0.05, 0.05, -0.04, 0.0};
        cairo_move_to(cr, cx + zx[0] * w, 0.08 * h);
        for (int i = 1; i < 6; ++i) cairo_line_to(cr, cx + zx[i] * w, (0.05 + i * 0.17) * h);
        setColor(cr, darken(base, 0.55), 0.9);
        cairo_set_line_width(cr, std::max(1.5, 0.03 * w));
        cairo_stroke(cr);
    }
}

// ---- gift boxes ----

void giftBox(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb body = paramColor(p, "color", "#ff4f7a");
    const Rgb ribbon = paramColor(p, "ribbon", "#ffd23c");
    const double lw = std::max(2.0, 0.035 * w);
    roundedRectPath(cr, 0.04 * w, 0.02 * h, 0.92 * w, 0.94 * h, 0.08 * w);
    fillVertical(cr, 0, h, lighten(body, 0.2), darken(body, 0.25));
    outline(cr, body, lw);
    // The band runs from 0.41 w to 0.59 w. giftLid uses the same fractions, so the ribbons line up
    // when box and lid have the same width.
    cairo_rectangle(cr, 0.41 * w, 0.02 * h, 0.18 * w, 0.94 * h);
    fillVertical(cr, 0, h, lighten(ribbon, 0.3), darken(ribbon, 0.15));
    outline(cr, ribbon, lw * 0.7);
    // Polka dots and a soft shine on the left.
    for (const auto& d : {std::pair{0.2, 0.3}, std::pair{0.78, 0.55}, std::pair{0.22, 0.75}, std::pair{0.75, 0.2}}) {
        // Both radii come from w, so the dots stay round in a box that is not square. Their places
        // keep clear of the ribbon band.
        ellipsePath(cr, d.first * w, d.second * h, 0.05 * w, 0.05 * w);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
    roundedRectPath(cr, 0.1 * w, 0.08 * h, 0.08 * w, 0.8 * h, 0.04 * w);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
}

void giftLid(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb body = paramColor(p, "color", "#ff4f7a");
    const Rgb ribbon = paramColor(p, "ribbon", "#ffd23c");
    const double lw = std::max(2.0, 0.03 * w);
    // Bow loops above the lid, then the lid slab, then the ribbon band and knot.
    for (const double sx : {-1.0, 1.0}) {
        // sx mirrors the loop about the middle: the outer point is at 0.2 w for -1 and at 0.8 w
        // for 1.
        cairo_move_to(cr, 0.5 * w, 0.5 * h);
        cairo_curve_to(cr, 0.5 * w + sx * 0.1 * w, 0.0, 0.5 * w + sx * 0.38 * w, 0.0, 0.5 * w + sx * 0.3 * w, 0.38 * h);
        cairo_curve_to(cr, 0.5 * w + sx * 0.26 * w, 0.5 * h, 0.5 * w + sx * 0.1 * w, 0.52 * h, 0.5 * w, 0.5 * h);
        cairo_close_path(cr);
        fillShaded(cr, 0.5 * w + sx * 0.2 * w, 0.25 * h, 0.3 * w, ribbon);
        outline(cr, ribbon, lw);
    }
    // The slab starts at 0.45 h and covers the lower ends of the loops, which meet at 0.5 h.
    roundedRectPath(cr, 0.02 * w, 0.45 * h, 0.96 * w, 0.5 * h, 0.06 * w);
    fillVertical(cr, 0.45 * h, 0.95 * h, lighten(body, 0.3), darken(body, 0.15));
    outline(cr, body, lw);
    cairo_rectangle(cr, 0.41 * w, 0.45 * h, 0.18 * w, 0.5 * h);
    fillVertical(cr, 0.45 * h, 0.95 * h, lighten(ribbon, 0.3), ribbon);
    outline(cr, ribbon, lw * 0.7);
    // The knot sits across the slab's top edge, so it hides the place where the loops vanish
    // behind the lid.
    ellipsePath(cr, 0.5 * w, 0.47 * h, 0.08 * w, 0.09 * h);
    fillShaded(cr, 0.5 * w, 0.47 * h, 0.09 * w, ribbon);
    outline(cr, ribbon, lw * 0.8);
    roundedRectPath(cr, 0.06 * w, 0.5 * h, 0.88 * w, 0.1 * h, 0.04 * w);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
}

// ---- hammer (handle down, head at the top) ----

void hammer(cairo_t* cr, const double w, const double h, const Json& p) {
    const Rgb head = paramColor(p, "color", "#ff8a3d");
    const Rgb wood = paramColor(p, "handle", "#b5773a");
    const double lw = std::max(2.0, 0.03 * w);
    // The handle starts at 0.3 h, under the head that reaches to 0.38 h, so the head drawn next
    // hides the joint.
    roundedRectPath(cr, 0.43 * w, 0.3 * h, 0.14 * w, 0.68 * h, 0.06 * w);
    fillVertical(cr, 0.3 * h, h, lighten(wood, 0.3), darken(wood, 0.2));
    outline(cr, wood, lw);
    roundedRectPath(cr, 0.04 * w, 0.04 * h, 0.92 * w, 0.34 * h, 0.1 * w);
    fillVertical(cr, 0.04 * h, 0.38 * h, lighten(head, 0.4), darken(head, 0.2));
    outline(cr, head, lw);
    // Left edges of the metal caps: they span 0.04 to 0.14 and 0.86 to 0.96 of the width, even
    // about the middle. They are slightly taller than the head and cover its ends.
    for (const double x : {0.04, 0.86}) {
        roundedRectPath(cr, x * w, 0.02 * h, 0.1 * w, 0.38 * h, 0.04 * w);
        fillVertical(cr, 0.02 * h, 0.4 * h, {0.95, 0.95, 1.0}, {0.55, 0.58, 0.7});
        outline(cr, {0.6, 0.62, 0.75}, lw * 0.8);
    }
    // The shine runs from 0.16 w to 0.82 w and so stays between the two caps.
    roundedRectPath(cr, 0.16 * w, 0.08 * h, 0.66 * w, 0.07 * h, 0.03 * w);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
}

// The drawing functions are local to this unit and leave it only through this table, so a new one
// needs a row here to be usable.
const RecipeEntry kRecipes[] = {
    {"sqTail", sqTail}, {"sqBody", sqBody}, {"sqHead", sqHead},   {"sqEar", sqEar},     {"sqEye", sqEye},
    {"sqMouth", sqMouth}, {"sqLimb", sqLimb}, {"sqFoot", sqFoot}, {"blade", blade},     {"flower", flower},
    {"clump", clump},   {"hand", hand},     {"heart", heart},     {"giftBox", giftBox}, {"giftLid", giftLid},
    {"hammer", hammer},
};

}  // namespace

// The count comes from the array itself and follows added rows. The table is static, so the
// pointer stays valid for the whole run and must not be freed.
const RecipeEntry* characterRecipes(size_t& count) {
    count = sizeof(kRecipes) / sizeof(kRecipes[0]);
    return kRecipes;
}

}  // namespace skel
