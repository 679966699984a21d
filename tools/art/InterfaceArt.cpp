// Launcher, panels, buttons, icons and the other interface pictures.
#include "Recipes.h"

#include <cmath>

namespace art {

using nlohmann::json;

namespace {

// Dark purple used as the text outline in drawLogo, for the title's wide outer rim and for the
// subtitle, so the two read as one piece of lettering.
const Rgb kInk{0.22, 0.12, 0.32};

// Paints a panel in layers from back to front: shadow, gradient body, dark border, white bevel
// line, then a gloss over the upper part. The border is stroked centred on the rectangle's edge,
// so it reaches 1.5 pixels beyond x, y, w and h and callers need to keep at least that margin. The
// inner shapes shrink by fixed pixel amounts, which needs w to be well above 16.
void glossyPanel(const Canvas &c, double x, double y, double w, double h, double radius, const Rgb &color,
                 bool shadow = true)
{
    cairo_t *cr = c.cr();
    c.roundedRectPath(x, y, w, h, radius);
    if (shadow) c.softShadow(0, 5, 5, 0.45);
    // The shadow above and the border stroke below both use the one path built at the start. This
    // relies on softShadow and fillVertical leaving the current path in place; cairo_stroke is
    // what finally consumes it.
    c.fillVertical(y, y + h, lighten(color, 0.3), darken(color, 0.18));
    c.setColor(darken(color, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Inner bevel and top gloss.
    c.roundedRectPath(x + 4, y + 4, w - 8, h - 8, radius - 3);
    c.setColor({1, 1, 1}, 0.45);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The gloss covers 42 percent of the height but stops at 60 pixels: a 72 pixel ribbon gets
    // about 30, while a 200 pixel panel would get 84 and is held to 60. The corner radius is kept
    // at 2 or more so that small panels still pass a positive value.
    c.roundedRectPath(x + 8, y + 6, w - 16, std::min(h * 0.42, 60.0), std::max(radius - 6, 2.0));
    // The gradient ends at the same height as the gloss shape, so the white has faded to nothing
    // at its lower edge and no line shows there. Change both heights together.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y + 6, 0, y + 6 + std::min(h * 0.42, 60.0));
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source took its own reference to the pattern, so this drops the one made at
    // creation. Leaving it out would leak a pattern for each panel drawn.
    cairo_pattern_destroy(g);
}

// Scatters translucent bubbles first, then sets the title letter by letter over them, with an
// optional subtitle below. The text size follows the height unless textSize is given, and the
// subtitle scales from that same size.
void drawLogo(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    Random rnd(7);
    for (int i = 0; i < 14; ++i) {
        const double r = rnd.range(10, 28);
        const Rgb col = mix({0.3, 0.7, 1}, {1, 0.5, 0.8}, rnd.next());
        // Centres are drawn between r and the far side minus r, so a ball is never cut by the
        // picture's edge. With radii up to 28 the picture has to be more than 56 pixels in both
        // directions.
        c.glossySphere(rnd.range(r, w - r), rnd.range(r, h - r), r, col, 0.8);
    }
    const std::string title = paramString(p, "text", "Bubbles");
    const double size = paramNumber(p, "textSize", h * 0.42);
    const Rgb letters[] = {{1, 0.35, 0.4}, {1, 0.7, 0.2}, {1, 0.9, 0.25}, {0.35, 0.85, 0.4}, {0.3, 0.65, 1}, {0.7, 0.45, 1}};
    double total = c.textWidth(title, size);
    double x = w / 2 - total / 2;
    for (size_t i = 0; i < title.size(); ++i) {
        // The title is walked one byte at a time, so it has to consist of single-byte characters.
        // A multi-byte UTF-8 letter would be split into pieces that are not valid text.
        const std::string ch(1, title[i]);
        const double cw = c.textWidth(ch, size);
        // Even letters are lifted and odd ones lowered by 4 percent of the size. At a height of
        // 200 the default size is 84, which gives a shift of about 3.4 pixels either way.
        const double bob = (i % 2 == 0 ? -1 : 1) * size * 0.04;
        c.text(ch, x + cw / 2 + 3, h * 0.42 + bob + 6, size, {0.1, 0.05, 0.2}, {0.1, 0.05, 0.2}, size * 0.09, 0.35);
        // The wide ink outline has to be drawn before the narrower white one. At size 84 the
        // widths are about 11.8 and 6.7, so the white covers the inner part and a dark rim stays
        // visible outside it. The palette repeats after six letters.
        c.text(ch, x + cw / 2, h * 0.42 + bob, size, letters[i % 6], kInk, size * 0.14);
        c.text(ch, x + cw / 2, h * 0.42 + bob, size, letters[i % 6], {1, 1, 1}, size * 0.08);
        x += cw;
    }
    const std::string sub = paramString(p, "subtitle", "");
    if (!sub.empty()) c.text(sub, w / 2, h * 0.82, size * 0.32, {1, 1, 1}, kInk, 4);
}

void drawDim(Canvas &c, const json &p)
{
    // cairo_paint fills the whole surface without a path, so the picture's size does not matter.
    // The default alpha of 0.6 lets 40 percent of what lies behind show through.
    cairo_set_source_rgba(c.cr(), 0, 0, 0, paramNumber(p, "alpha", 0.6));
    cairo_paint(c.cr());
}

void drawNoNetwork(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    glossyPanel(c, 8, 8, w - 16, h - 22, 30, {0.3, 0.55, 0.9});
    const double cx = w / 2, cy = h * 0.48;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 1; i <= 3; ++i) {
        // Cairo's y axis points down, so 1.5 pi is straight up and this range is a quarter circle
        // opening upwards. The radii are 0.1, 0.2 and 0.3 of the height, so the largest arc peaks
        // at 0.48 - 0.3 = 0.18 of the height.
        cairo_arc(cr, cx, cy, i * h * 0.1, kPi * 1.25, kPi * 1.75);
        c.setColor({1, 1, 1});
        cairo_set_line_width(cr, h * 0.045);
        cairo_stroke(cr);
    }
    // The dot at the foot of the arcs is filled with the white that the loop left as the source
    // colour. A colour change put in between would tint it.
    cairo_arc(cr, cx, cy, h * 0.035, 0, 2 * kPi);
    cairo_fill(cr);
    const double s = h * 0.13;
    const double bx = cx + h * 0.2, by = cy - h * 0.05;
    cairo_arc(cr, bx, by, s, 0, 2 * kPi);
    c.setColor({0.9, 0.2, 0.25});
    cairo_fill(cr);
    // The cross stays inside its red badge: a corner lies 0.45 s out on both axes, about 0.64 s
    // from the centre, and the half line width of 0.14 s brings it to 0.78 s. The ends are round
    // because the line cap set for the arcs is still active.
    cairo_move_to(cr, bx - s * 0.45, by - s * 0.45);
    cairo_line_to(cr, bx + s * 0.45, by + s * 0.45);
    cairo_move_to(cr, bx + s * 0.45, by - s * 0.45);
    cairo_line_to(cr, bx - s * 0.45, by + s * 0.45);
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, s * 0.28);
    cairo_stroke(cr);
    c.text(paramString(p, "text", "No network"), cx, h * 0.78, h * 0.14, {1, 1, 1}, {0.1, 0.2, 0.45}, 3);
}

// The barrel turns about the picture's centre, which the game puts on the
// launcher's centre behind the base: only the upper half shows a tube.
void drawBarrel(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const bool crystal = paramBool(p, "crystal", false);
    const Rgb body = crystal ? Rgb{0.45, 0.85, 1.0} : Rgb{0.95, 0.45, 0.2};
    const double alpha = crystal ? 0.85 : 1.0;
    const double top = h * 0.04, pivot = h * 0.5;
    cairo_move_to(cr, w * 0.3, top);
    cairo_line_to(cr, w * 0.7, top);
    // The tube widens downwards and runs 4 percent of the height past the pivot, so that its root
    // ends underneath the hub that drawLauncherBase paints.
    cairo_line_to(cr, w * 0.84, pivot + h * 0.04);
    cairo_line_to(cr, w * 0.16, pivot + h * 0.04);
    cairo_close_path(cr);
    c.softShadow(0, 3, 3, 0.35);
    cairo_pattern_t *g = cairo_pattern_create_linear(w * 0.16, 0, w * 0.84, 0);
    const Rgb hi = lighten(body, 0.5), lo = darken(body, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0, lo.r, lo.g, lo.b, alpha);
    // The bright stop sits at 35 percent instead of the middle, which makes the flat shape look
    // round and lit from the left. The alpha is carried by the stops, so the crystal barrel is
    // translucent at 0.85 while its border and bands keep full strength.
    cairo_pattern_add_color_stop_rgba(g, 0.35, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, g);
    // The path is preserved here because the border below strokes the same outline; a plain
    // cairo_fill would clear it and the stroke would draw nothing.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    c.setColor(darken(body, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Muzzle ring and a middle band.
    for (double t : {0.0, 0.45}) {
        const double y = top - 2 + t * (pivot - top);
        // The inset shrinks with t because the tube gets wider further down. At t = 0 the ring
        // starts at 0.24 w against a tube edge of 0.30 w, and at t = 0.45 it starts at 0.195 w
        // against about 0.24 w, so both bands stick out past the sides.
        const double inset = w * (0.24 - 0.1 * t);
        c.roundedRectPath(inset, y, w - 2 * inset, h * 0.06, 6);
        c.fillVertical(y, y + h * 0.06, {1, 0.92, 0.55}, {0.8, 0.55, 0.15});
        c.setColor({0.5, 0.3, 0.05});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    if (crystal) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, w * (0.38 + i * 0.1), top + h * 0.1);
            // The three streaks spread in step with the tube: the left one runs from 0.38 w to
            // 0.32 w, the middle one from 0.48 w to 0.46 w and the right one from 0.58 w to 0.60
            // w. They are gathered into one path and stroked once after the loop.
            cairo_line_to(cr, w * (0.32 + i * 0.14), pivot);
        }
        c.setColor({1, 1, 1}, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// The base: the picture's centre is the barrel's pivot (a hub), and the
// shooter bubble sits in the cradle 45 design units (56 pixels at the game's
// 0.8 scale) below it.
void drawLauncherBase(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const bool crystal = paramBool(p, "crystal", false);
    const Rgb body = crystal ? Rgb{0.55, 0.5, 0.95} : Rgb{0.35, 0.55, 0.95};
    // The seat offset and radius are fixed pixel values and do not scale with the picture. The
    // pedestal below is h - seatY - 8 high, which is h / 2 - 64, so the picture must be taller
    // than 128 pixels. At 240 the pivot is at 120, the seat at 176 and the pedestal is 56 high.
    const double cx = w / 2, pivotY = h / 2, seatY = pivotY + 56, seatR = 42;
    // Pedestal.
    c.roundedRectPath(w * 0.06, seatY + 4, w * 0.88, h - seatY - 8, 18);
    c.softShadow(0, 4, 4, 0.4);
    c.fillVertical(seatY, h, lighten(body, 0.2), darken(body, 0.35));
    c.setColor(darken(body, 0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, w * (0.2 + i * 0.15), h - 14, 3.5, 0, 2 * kPi);
        c.setColor({1, 1, 1}, 0.7);
        cairo_fill(cr);
    }
    // Cradle: a ring that holds the shooter bubble, open at the top.
    cairo_arc(cr, cx, seatY, seatR + 9, kPi * 0.05, kPi * 0.95);
    // The outer arc runs clockwise through the bottom and this one returns along the inner radius,
    // so closing the path gives a crescent 9 pixels thick. Starting and ending 9 degrees below the
    // horizontal keeps the upper side open.
    cairo_arc_negative(cr, cx, seatY, seatR, kPi * 0.95, kPi * 0.05);
    cairo_close_path(cr);
    c.fillVertical(seatY, seatY + seatR + 9, {1, 0.9, 0.45}, {0.8, 0.52, 0.1});
    c.setColor({0.45, 0.28, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Side arms from the pedestal up to the hub.
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, cx + i * w * 0.36, seatY + 10);
        cairo_curve_to(cr, cx + i * w * 0.36, pivotY, cx + i * w * 0.2, pivotY - 10, cx + i * 18, pivotY);
        c.setColor(darken(body, 0.55));
        cairo_set_line_width(cr, 14);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The same curve is stroked twice: dark at 14 pixels, then lighter at 9, which leaves a
        // dark edge of 2.5 pixels on both sides. The first stroke must preserve the path for the
        // second. For the crystal launcher the light stroke is slightly translucent, so the dark
        // one tints it.
        cairo_stroke_preserve(cr);
        c.setColor(lighten(body, 0.15), crystal ? 0.85 : 1);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
    }
    // Hub at the pivot, covering the barrel's root.
    cairo_arc(cr, cx, pivotY, 24, 0, 2 * kPi);
    c.softShadow(0, 2, 2, 0.4);
    c.fillVertical(pivotY - 24, pivotY + 24, {1, 0.92, 0.5}, {0.78, 0.5, 0.1});
    c.setColor({0.45, 0.28, 0.05});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, cx, pivotY, 9, 0, 2 * kPi);
    c.setColor(crystal ? Rgb{0.7, 0.95, 1} : Rgb{0.95, 0.3, 0.25});
    cairo_fill(cr);
    c.highlight(cx, pivotY, 24, 0.6);
    if (crystal) {
        for (int i = -1; i <= 1; i += 2) {
            // A star with four points and an inner radius a third of the outer one comes out as a
            // thin sparkle. One is placed on either side of the pedestal, as i takes the values -1
            // and 1.
            c.starPath(cx + i * w * 0.3, seatY + 30, 9, 3, 4, 0);
            c.setColor({1, 1, 1}, 0.9);
            cairo_fill(cr);
        }
    }
}

void drawSign(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    // A wooden board on two posts; the shots counter is written on it.
    for (int i = 0; i < 2; ++i) {
        // The posts span 0.22 to 0.28 and 0.72 to 0.78 of the width, mirrored about the centre.
        // They start at 0.55 of the height, above the board's lower edge, so the board painted
        // afterwards hides their tops.
        cairo_rectangle(cr, w * (0.22 + i * 0.5), h * 0.55, w * 0.06, h * 0.44);
        c.fillVertical(h * 0.55, h, {0.55, 0.33, 0.15}, {0.35, 0.2, 0.08});
        // fillVertical keeps the path, so it is cleared by hand. Otherwise the first post would be
        // filled again with the second, and both would join the board's outline, shadow and
        // border.
        cairo_new_path(cr);
    }
    c.roundedRectPath(6, 6, w - 12, h * 0.66, 24);
    c.softShadow(0, 6, 5, 0.45);
    c.fillVertical(6, h * 0.66, {0.85, 0.6, 0.32}, {0.6, 0.38, 0.16});
    c.setColor({0.35, 0.2, 0.08});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 1; i < 4; ++i) {
        // The grain lines are a quarter of the board apart, since 0.165 is 0.66 / 4, and the
        // opposite control offsets of 4 pixels give them a slight wave.
        cairo_move_to(cr, 20, 6 + i * h * 0.165);
        cairo_curve_to(cr, w * 0.3, 6 + i * h * 0.165 + 4, w * 0.7, 6 + i * h * 0.165 - 4, w - 20, 6 + i * h * 0.165);
        c.setColor({0.45, 0.27, 0.1}, 0.35);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    const std::string label = paramString(p, "text", "");
    // The label is optional and sits in the upper part of the board, at a fifth of the picture's
    // height, which keeps the middle of the board clear.
    if (!label.empty()) c.text(label, w / 2, h * 0.2, h * 0.14, {1, 0.95, 0.8}, {0.35, 0.2, 0.08}, 3);
}

void drawBoosterRing(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const bool armed = paramBool(p, "armed", false);
    // The margin of 8 pixels is the room for the armed glow, which reaches r + 8 and so just
    // touches the nearer edges. In a 120 pixel picture r is 52 and the glow ends at 60.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 8;
    if (armed) {
        cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, r * 0.7, cx, cy, r + 8);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.2, 0);
        // The glow is painted before the disc, which covers its inner part and leaves the outer 8
        // pixels as a fading halo. The last colour stop has zero alpha at exactly this arc's
        // radius, so the halo has no hard edge.
        cairo_arc(cr, cx, cy, r + 8, 0, 2 * kPi);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.softShadow(0, 3, 3, 0.4);
    c.fillVertical(cy - r, cy + r, armed ? Rgb{1, 0.92, 0.5} : Rgb{0.6, 0.85, 1}, armed ? Rgb{0.9, 0.5, 0.1} : Rgb{0.2, 0.4, 0.8});
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A translucent dark disc over the middle 78 percent turns the filled circle into a ring about
    // 0.22 r wide, with a darker field inside it.
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    c.setColor({0.1, 0.15, 0.35}, 0.35);
    cairo_fill(cr);
    c.highlight(cx, cy, r, 0.6);
}

void drawRope(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    cairo_rectangle(cr, 0, h * 0.15, w, h * 0.7);
    c.fillVertical(h * 0.15, h * 0.85, {0.85, 0.65, 0.35}, {0.5, 0.32, 0.12});
    // The rectangle is still the current path after the fill, and without this it would be stroked
    // together with the first strand.
    cairo_new_path(cr);
    // Twisted strands.
    const double step = h * 0.8;
    // Strands lean to the right as they rise, so the loop begins one height to the left and runs
    // one height past the right end to leave no bare corner. With w = 100 and h = 20 the step is
    // 16 and x goes from -20 to 108, nine strands in all.
    for (double x = -h; x < w + h; x += step) {
        cairo_move_to(cr, x, h * 0.85);
        cairo_curve_to(cr, x + step * 0.3, h * 0.6, x + step * 0.5, h * 0.4, x + step * 0.9, h * 0.15);
        c.setColor({0.35, 0.2, 0.06}, 0.7);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_move_to(cr, x + step * 0.2, h * 0.8);
        cairo_curve_to(cr, x + step * 0.45, h * 0.6, x + step * 0.6, h * 0.45, x + step * 0.85, h * 0.3);
        c.setColor({1, 0.9, 0.65}, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void paintStar(const Canvas &c, double cx, double cy, double r, const Rgb &color, bool shadow)
{
    cairo_t *cr = c.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // A star standing on two points reaches r above its centre but only about 0.81 r below it.
    // Moving it down by 0.08 r makes it look centred on cy.
    c.starPath(cx, cy + r * 0.08, r, r * 0.5, 5);
    // The blur grows with the star but never falls below 2 pixels: r = 30 gives int(1.5) = 1 and
    // is raised to 2, while r = 100 gives 5.
    if (shadow) c.softShadow(0, r * 0.06, std::max(2, int(r * 0.05)), 0.45);
    c.fillVertical(cy - r, cy + r, lighten(color, 0.4), darken(color, 0.2));
    c.setColor(darken(color, 0.55));
    cairo_set_line_width(cr, std::max(2.0, r * 0.06));
    cairo_stroke(cr);
    // A smaller white star at 35 percent, shifted slightly up and to the left, serves as the
    // gloss. It is a new path, since the border stroke above has consumed the first one.
    c.starPath(cx - r * 0.05, cy - r * 0.02, r * 0.55, r * 0.25, 5);
    c.setColor({1, 1, 1}, 0.35);
    cairo_fill(cr);
}

void drawStar(Canvas &c, const json &p)
{
    const double s = std::min(c.width(), c.height());
    paintStar(c, c.width() / 2.0, c.height() / 2.0, s * 0.45, paramColor(p, "color", "#ffd02a"), true);
}

void drawDeathFlash(Canvas &c, const json &)
{
    const double w = c.width(), cx = w / 2, cy = c.height() / 2.0;
    cairo_t *cr = c.cr();
    // The sizes come from the width alone, so the picture should be at least about as high as it
    // is wide. The gradient ends at the same radius as the spikes, so the tips get the weakest
    // alpha of 0.3.
    c.starPath(cx, cy, w * 0.48, w * 0.28, 12);
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w * 0.48);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.5, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.05, 0.4, 0.3);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, w * 0.2, 0, 2 * kPi);
    c.setColor({1, 1, 1}, 0.35);
    cairo_fill(cr);
}

// Appends a cloud outline to the current path and leaves filling to the caller. The circles and
// the body overlap heavily, so the caller needs the winding fill rule; under even-odd the overlaps
// would turn into holes. The seed varies the puff sizes, while their positions are fixed.
void cloudPath(const Canvas &c, double x, double y, double w, double h, unsigned seed)
{
    cairo_t *cr = c.cr();
    Random rnd(seed);
    // Big puffs along the top and smaller ones along the bottom around a
    // rounded body, all inside the box, so the outline billows all round
    // instead of ending in the picture's straight edges.
    const int puffs = 7;
    for (int i = 0; i < puffs; ++i) {
        const double t = (i + 0.5) / puffs;
        // The sine makes the middle puffs largest. The middle one could reach 0.36 * 1.08 = 0.389
        // of the height, so the cap of 0.38 applies; with centres at 0.42 this keeps the top at
        // least 0.04 of the height inside the box.
        const double r = std::min(h * (0.2 + 0.16 * std::sin(t * kPi)) * rnd.range(0.9, 1.08), h * 0.38);
        // Without a new sub-path cairo would draw a straight line from the end of the previous
        // circle to the start of this one, and that line would become part of the shape.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w * (0.16 + 0.68 * t), y + h * 0.42, r, 0, 2 * kPi);
    }
    const int lower = 5;
    for (int i = 0; i < lower; ++i) {
        const double t = (i + 0.5) / lower;
        const double r = h * 0.16 * rnd.range(0.9, 1.05);
        cairo_new_sub_path(cr);
        // Subtracting r from the y position puts the bottoms of these circles on one line at 0.98
        // of the box height, whatever radius was drawn.
        cairo_arc(cr, x + w * (0.2 + 0.6 * t), y + h * 0.98 - r, r, 0, 2 * kPi);
    }
    c.roundedRectPath(x + w * 0.08, y + h * 0.4, w * 0.84, h * 0.46, h * 0.23);
}

void drawCloud(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const double alpha = paramNumber(p, "alpha", 0.85);
    // The box leaves 10 pixels free at the bottom but 6 on the other sides, because the shadow is
    // shifted down by 6.
    cloudPath(c, 6, 6, w - 12, h - 16, unsigned(paramNumber(p, "seed", 3)));
    c.softShadow(0, 6, 6, 0.15);
    c.fillVertical(0, h, {1, 1, 1}, {0.82, 0.88, 0.97}, alpha);
    cairo_new_path(cr);
}

void drawCloudBank(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    // Solid at the top, billowing edge along the bottom: it hides the levels above it.
    Random rnd(11);
    cairo_rectangle(cr, 0, 0, w, h * 0.7);
    for (int i = 0; i < 9; ++i) {
        const double r = rnd.range(h * 0.1, h * 0.17);
        cairo_new_sub_path(cr);
        // Centres run from x = 0 to x = w in eighths, so the bumps continue past both sides. The
        // lowest possible point is 0.72 + 0.05 + 0.17 = 0.94 of the height, which keeps the
        // billowing edge inside the picture.
        cairo_arc(cr, w * (i / 8.0), h * 0.72 + rnd.range(-h * 0.05, h * 0.05), r, 0, 2 * kPi);
    }
    c.softShadow(0, 10, 10, 0.25);
    // The block and the bumps are one path filled in one go, so the gradient runs through without
    // seams and the shadow follows the joint outline.
    c.fillVertical(0, h, {0.95, 0.97, 1}, {0.85, 0.9, 0.98});
    cairo_new_path(cr);
    for (int i = 0; i < 12; ++i) {
        const double r = rnd.range(h * 0.05, h * 0.1);
        cairo_arc(cr, rnd.range(0, w), rnd.range(h * 0.1, h * 0.65), r, 0, 2 * kPi);
        c.setColor({1, 1, 1}, 0.5);
        cairo_fill(cr);
    }
}

void drawLabel(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    const Rgb color = paramColor(p, "color", "#ffd84a");
    // Neither the text's width nor its height is checked against the picture. A long label needs a
    // wider picture or a smaller textSize than the default of 0.55 of the height.
    c.text(paramString(p, "text", ""), w / 2, h / 2, paramNumber(p, "textSize", h * 0.55), color,
           paramColor(p, "outline", "#5a2a10"), paramNumber(p, "outlineWidth", 5));
}

// Draws a face whose measures follow from s, the radius of the head; the ears reach about 1.1 s
// above the centre. Two moods are tested: happy gives arched closed eyes, sad gives a downturned
// mouth. Any other text, idle included, gives open eyes with a smile. The ears go first so that
// the head covers their lower ends.
void squirrelFace(const Canvas &c, double cx, double cy, double s, const std::string &mood)
{
    cairo_t *cr = c.cr();
    const Rgb fur{0.85, 0.5, 0.22}, light{1, 0.88, 0.7};
    for (int i = -1; i <= 1; i += 2) {
        c.starPath(cx + i * s * 0.55, cy - s * 0.75, s * 0.35, s * 0.2, 3, -90 + i * 15);
        c.setColor(darken(fur, 0.1));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, s, 0, 2 * kPi);
    c.fillVertical(cy - s, cy + s, lighten(fur, 0.15), darken(fur, 0.15));
    c.setColor(darken(fur, 0.5));
    cairo_set_line_width(cr, std::max(1.5, s * 0.05));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.35);
    cairo_scale(cr, s * 0.6, s * 0.45);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Cairo transforms points as they are added, so the unit circle stays an ellipse after the
    // scale is undone. Restoring before painting is the pattern used for ellipses in these
    // drawings, since a line stroked under the scale would be stretched as well.
    cairo_restore(cr);
    c.setColor(light);
    cairo_fill(cr);
    for (int i = -1; i <= 1; i += 2) {
        if (mood == "happy") {
            cairo_arc(cr, cx + i * s * 0.38, cy - s * 0.1, s * 0.14, kPi * 1.1, kPi * 1.9);
            c.setColor({0.15, 0.08, 0.05});
            cairo_set_line_width(cr, s * 0.07);
            cairo_stroke(cr);
        } else {
            cairo_arc(cr, cx + i * s * 0.38, cy - s * 0.1, s * 0.17, 0, 2 * kPi);
            c.setColor({0.15, 0.08, 0.05});
            cairo_fill(cr);
            cairo_arc(cr, cx + i * s * 0.38 - s * 0.05, cy - s * 0.16, s * 0.06, 0, 2 * kPi);
            c.setColor({1, 1, 1});
            cairo_fill(cr);
        }
        cairo_arc(cr, cx + i * s * 0.62, cy + s * 0.2, s * 0.12, 0, 2 * kPi);
        c.setColor({1, 0.5, 0.5}, 0.6);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy + s * 0.12, s * 0.1, 0, 2 * kPi);
    c.setColor({0.3, 0.12, 0.08});
    cairo_fill(cr);
    // Going backwards from -0.3, cairo takes the end angle down by a full turn to about -2.84, so
    // the arc passes through the top and forms a frown. The smile goes forwards through the
    // bottom. Their different centres keep both mouths at nearly the same height: the frown peaks
    // at 0.42 s and the smile dips to 0.47 s.
    if (mood == "sad") cairo_arc_negative(cr, cx, cy + s * 0.6, s * 0.18, -0.3, kPi + 0.3);
    else cairo_arc(cr, cx, cy + s * 0.25, s * 0.22, 0.3, kPi - 0.3);
    c.setColor({0.3, 0.12, 0.08});
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

void drawPlayerIcon(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double cx = w / 2, r = w * 0.42, cy = r + 4;
    // A map pin holding the player's face.
    cairo_move_to(cr, cx, h - 3);
    // The left flank meets the circle at 135 degrees, where sine and cosine are about 0.7. The arc
    // then goes clockwise over the top to 45 degrees on the right, and closing the path draws the
    // other flank back to the tip. For a width of 100 the circle ends at y = 88, so the picture
    // must be higher than that for a point to show.
    cairo_line_to(cr, cx - r * 0.7, cy + r * 0.7);
    cairo_arc(cr, cx, cy, r, kPi * 0.75, kPi * 2.25);
    cairo_close_path(cr);
    c.softShadow(0, 4, 3, 0.45);
    c.fillVertical(0, h, {1, 0.45, 0.55}, {0.8, 0.15, 0.3});
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
    c.setColor({1, 0.97, 0.9});
    cairo_fill(cr);
    squirrelFace(c, cx, cy + r * 0.05, r * 0.55, "happy");
}

void drawProgressFill(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#5fd34a");
    c.roundedRectPath(1, 1, w - 2, h - 2, h / 2 - 1);
    c.fillVertical(0, h, lighten(color, 0.35), darken(color, 0.2));
    cairo_save(cr);
    // Uses up the path left from the fill as a clip, so the slanted stripes and the gloss cannot
    // spill over the rounded ends. The clip can only be widened again by a restore, hence the save
    // just before it.
    cairo_clip(cr);
    // A stripe is 0.5 h wide, moves 0.6 h to the right on its way up and repeats after 1.2 h.
    // Starting at -h lets the first ones enter from beyond the left end.
    for (double x = -h; x < w + h; x += h * 1.2) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h * 0.5, h);
        cairo_line_to(cr, x + h * 1.1, 0);
        cairo_line_to(cr, x + h * 0.6, 0);
        cairo_close_path(cr);
        c.setColor({1, 1, 1}, 0.2);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, h * 0.12, w, h * 0.25);
    c.setColor({1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSpinner(Canvas &c, const json &)
{
    const double w = c.width(), cx = w / 2, cy = c.height() / 2.0, r = w * 0.36;
    for (int i = 0; i < 10; ++i) {
        // Dots follow one another clockwise in steps of 36 degrees from the top. Size, colour and
        // alpha grow with i: the first dot has radius 0.04 w at alpha 0.3, the last 0.09 w at full
        // alpha. The ring radius of 0.36 w plus 0.09 w stays inside half the width.
        const double a = -kPi / 2 + i * 2 * kPi / 10;
        const double dotR = w * (0.04 + 0.05 * i / 9.0);
        c.glossySphere(cx + std::cos(a) * r, cy + std::sin(a) * r, dotR, mix({0.3, 0.7, 1}, {1, 0.45, 0.8}, i / 9.0),
                       0.3 + 0.7 * i / 9.0);
    }
}

void drawFlare(Canvas &c, const json &p)
{
    const double w = c.width(), cx = w / 2, cy = c.height() / 2.0;
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#ffffff");
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.2, color.r, color.g, color.b, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, color.r, color.g, color.b, 0);
    cairo_arc(cr, cx, cy, w / 2, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const int rays = int(paramNumber(p, "rays", 0));
    for (int i = 0; i < rays; ++i) {
        // A ray is a line through the centre and shows on both sides, so half a turn is divided
        // instead of a whole one. With rays = 4 the lines lie at 0, 45, 90 and 135 degrees and
        // give eight spokes. With the default of 0 the loop does not run.
        const double a = i * kPi / rays;
        cairo_move_to(cr, cx - std::cos(a) * w * 0.48, cy - std::sin(a) * w * 0.48);
        cairo_line_to(cr, cx + std::cos(a) * w * 0.48, cy + std::sin(a) * w * 0.48);
        c.setColor(color, 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void drawPanel(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#6ab8f5");
    const std::string title = paramString(p, "title", "");
    // A title moves the panel down to 40, close to the middle of the ribbon, which spans 8 to 80.
    // The inset sheet then starts at 110 instead of 34. Its height is reduced by 94 instead of 48,
    // so in both cases it ends at h - 40, 24 pixels above the panel's lower edge.
    const double top = title.empty() ? 10 : 40;
    glossyPanel(c, 10, top, w - 20, h - top - 16, 36, color);
    // A lighter inset sheet for the content.
    c.roundedRectPath(34, top + (title.empty() ? 24 : 70), w - 68, h - top - 16 - (title.empty() ? 48 : 94), 24);
    c.setColor({1, 0.99, 0.95}, 0.92);
    cairo_fill_preserve(cr);
    c.setColor(darken(color, 0.3), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (title.empty()) return;
    // Title ribbon across the top edge.
    const double rw = std::min(w * 0.8, c.textWidth(title, 48) + 120), rx = (w - rw) / 2;
    glossyPanel(c, rx, 8, rw, 72, 30, paramColor(p, "ribbon", "#ff7a59"));
    c.text(title, w / 2, 44, 44, {1, 1, 1}, {0.45, 0.12, 0.05}, 3.5);
}

void drawButton(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    const Rgb color = paramColor(p, "color", "#5fd34a");
    // A radius of half the panel's height gives a pill. The panel runs from 4 to h - 10, so its
    // middle is h / 2 - 3, the same y the text below is centred on.
    glossyPanel(c, 6, 4, w - 12, h - 14, (h - 14) / 2, color);
    c.text(paramString(p, "text", ""), w / 2, h / 2 - 3, paramNumber(p, "textSize", h * 0.42), {1, 1, 1},
           darken(color, 0.55), 3.5);
}

// Replaces the current path with the outline of the named icon, centred on (cx, cy) and scaled by
// s. It does not paint. The close and check icons are open lines meant for stroking, while the
// others are outlines to fill. An unknown name leaves the path empty, so the button shows no
// symbol.
void iconPath(const Canvas &c, const std::string &icon, double cx, double cy, double s)
{
    cairo_t *cr = c.cr();
    cairo_new_path(cr);
    if (icon == "close") {
        cairo_move_to(cr, cx - s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.5);
        cairo_move_to(cr, cx + s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.5);
    } else if (icon == "play" || icon == "next") {
        // The triangle is not centred by its box, which runs from -0.4 s to 0.6 s, but nearly by
        // its centre of mass at about -0.07 s, which looks more balanced in a round button.
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.6, cy);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.6);
        cairo_close_path(cr);
    } else if (icon == "pause") {
        c.roundedRectPath(cx - s * 0.5, cy - s * 0.6, s * 0.35, s * 1.2, 3);
        c.roundedRectPath(cx + s * 0.15, cy - s * 0.6, s * 0.35, s * 1.2, 3);
    } else if (icon == "home") {
        cairo_move_to(cr, cx, cy - s * 0.7);
        cairo_line_to(cr, cx + s * 0.7, cy);
        cairo_line_to(cr, cx + s * 0.45, cy);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.6);
        cairo_line_to(cr, cx - s * 0.45, cy + s * 0.6);
        cairo_line_to(cr, cx - s * 0.45, cy);
        cairo_line_to(cr, cx - s * 0.7, cy);
        cairo_close_path(cr);
    } else if (icon == "replay") {
        cairo_arc(cr, cx, cy, s * 0.5, -kPi * 0.3, kPi * 1.5);
        // The band runs clockwise over 324 degrees and comes back at half the radius, which leaves
        // a gap of 36 degrees at the upper right. The triangle added next is the arrowhead at that
        // gap.
        cairo_arc_negative(cr, cx, cy, s * 0.25, kPi * 1.5, -kPi * 0.3);
        cairo_close_path(cr);
        cairo_move_to(cr, cx + s * 0.2, cy - s * 0.85);
        cairo_line_to(cr, cx + s * 0.65, cy - s * 0.35);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.25);
        cairo_close_path(cr);
    } else if (icon == "settings") {
        c.starPath(cx, cy, s * 0.7, s * 0.5, 8, 0);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, s * 0.22, 2 * kPi, 0);
    } else if (icon == "music" || icon == "musicOff") {
        cairo_arc(cr, cx - s * 0.3, cy + s * 0.4, s * 0.22, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.4, cy + s * 0.25, s * 0.22, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.12, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.12, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.6, cy - s * 0.65);
        cairo_line_to(cr, cx + s * 0.6, cy + s * 0.25);
        cairo_line_to(cr, cx + s * 0.48, cy + s * 0.25);
        cairo_line_to(cr, cx + s * 0.48, cy - s * 0.35);
        cairo_line_to(cr, cx, cy - s * 0.25);
        cairo_line_to(cr, cx, cy + s * 0.4);
        cairo_close_path(cr);
    } else if (icon == "sound" || icon == "soundOff") {
        cairo_move_to(cr, cx - s * 0.6, cy - s * 0.25);
        cairo_line_to(cr, cx - s * 0.3, cy - s * 0.25);
        cairo_line_to(cr, cx + s * 0.1, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.1, cy + s * 0.6);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.25);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.25);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.1, cy, s * 0.5, -0.7, 0.7);
        // Returning along a smaller radius makes the sound wave a closed band that can be filled
        // like the speaker, instead of an open line that would need a stroke.
        cairo_arc_negative(cr, cx + s * 0.1, cy, s * 0.38, 0.7, -0.7);
        cairo_close_path(cr);
    } else if (icon == "plus") {
        cairo_rectangle(cr, cx - s * 0.15, cy - s * 0.6, s * 0.3, s * 1.2);
        cairo_rectangle(cr, cx - s * 0.6, cy - s * 0.15, s * 1.2, s * 0.3);
    } else if (icon == "heart") {
        c.heartPath(cx, cy, s * 0.7);
    } else if (icon == "star") {
        c.starPath(cx, cy + s * 0.05, s * 0.7, s * 0.32, 5);
    } else if (icon == "check") {
        cairo_move_to(cr, cx - s * 0.55, cy);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.6, cy - s * 0.45);
    } else if (icon == "aim" || icon == "aimOff") {
        // Dots rising from the lower left to a ring: the aim line and the
        // ghost bubble at its end.
        for (int i = 0; i < 3; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx - s * (0.6 - 0.27 * i), cy + s * (0.6 - 0.27 * i), s * 0.11, 0, 2 * kPi);
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + s * 0.28, cy - s * 0.28, s * 0.4, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx + s * 0.28, cy - s * 0.28, s * 0.24, 2 * kPi, 0);
    }
}

void drawRoundButton(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#ffb02e");
    const double cx = w / 2, cy = h / 2 - 2, r = std::min(w, h) / 2 - 7;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.softShadow(0, 4, 3, 0.45);
    c.fillVertical(cy - r, cy + r, lighten(color, 0.35), darken(color, 0.2));
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const std::string icon = paramString(p, "icon", "play");
    iconPath(c, icon, cx, cy, r * 0.75);
    // A new icon made of open lines has to be added to this test. Otherwise it would be filled,
    // and a single straight line encloses no area.
    const bool lines = icon == "close" || icon == "check";
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Even-odd turns the inner circles of the settings and aim icons into holes. The rule belongs
    // to the context and not to the path, so it is set before filling and put back to winding
    // afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.setColor(darken(color, 0.55), 0.7);
    cairo_set_line_width(cr, lines ? r * 0.36 : 4);
    // The dark stroke goes under the white and keeps the path for it. For line icons with r = 50
    // the widths are 18 and 11, leaving 3.5 pixels of dark edge per side. For filled icons the
    // white hides the inner half of the 4 pixel stroke.
    cairo_stroke_preserve(cr);
    c.setColor({1, 1, 1});
    if (lines) {
        cairo_set_line_width(cr, r * 0.22);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The Off icons share the outline of their plain versions, and this red slash is what tells
    // them apart. It is drawn after the fill so that it lies on top.
    if (icon == "musicOff" || icon == "soundOff" || icon == "aimOff") {
        cairo_move_to(cr, cx - r * 0.6, cy + r * 0.6);
        cairo_line_to(cr, cx + r * 0.6, cy - r * 0.6);
        c.setColor({0.9, 0.15, 0.2});
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
    }
    c.highlight(cx, cy, r, 0.45);
}

void drawHeart(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double s = std::min(w, h) * 0.45;
    const Rgb color = paramColor(p, "color", "#ff3d63");
    c.heartPath(w / 2, h / 2 + s * 0.02, s);
    c.softShadow(0, 3, 3, 0.4);
    c.fillVertical(h / 2 - s, h / 2 + s, lighten(color, 0.35), darken(color, 0.25));
    c.setColor(darken(color, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2 - s * 0.45, h / 2 - s * 0.35);
    cairo_rotate(cr, -0.6);
    // Points pass through these transforms in reverse order: the unit circle is first squashed,
    // then tilted, then moved to the upper left lobe. Scaling before rotating would shear the
    // ellipse.
    cairo_scale(cr, s * 0.22, s * 0.13);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.setColor({1, 1, 1}, 0.75);
    cairo_fill(cr);
    const std::string label = paramString(p, "text", "");
    if (!label.empty()) c.text(label, w / 2, h / 2, s * 0.8, {1, 1, 1}, darken(color, 0.5), 2.5);
}

void drawLevelButton(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const std::string state = paramString(p, "state", "open");
    // Two states are recognised by name, and any other value gets the blue of an open level. The
    // lock for a locked level is not drawn here; drawLock makes it as a separate picture.
    const Rgb color = state == "locked" ? Rgb{0.62, 0.64, 0.7} : state == "current" ? Rgb{1, 0.6, 0.15} : Rgb{0.3, 0.7, 1};
    const double cx = w / 2, cy = h / 2 - 3, r = std::min(w, h) / 2 - 8;
    if (state == "current") {
        cairo_arc(cr, cx, cy, r + 6, 0, 2 * kPi);
        c.setColor({1, 1, 0.6}, 0.6);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.softShadow(0, 5, 3, 0.5);
    // The circle was needed only as the shape for the shadow. It is dropped so that it does not
    // mix with the paths glossySphere draws, and is built again for the white border.
    cairo_new_path(cr);
    c.glossySphere(cx, cy, r, color);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void drawLock(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    cairo_arc(cr, w / 2, h * 0.4, w * 0.24, kPi, 2 * kPi);
    c.setColor({0.55, 0.55, 0.6});
    cairo_set_line_width(cr, w * 0.1);
    cairo_stroke(cr);
    // The body starts at the height where the shackle's half circle ends and is painted later, so
    // it covers the shackle's open ends.
    c.roundedRectPath(w * 0.18, h * 0.4, w * 0.64, h * 0.5, 8);
    c.softShadow(0, 3, 2, 0.4);
    c.fillVertical(h * 0.4, h * 0.9, {1, 0.85, 0.35}, {0.8, 0.5, 0.1});
    c.setColor({0.45, 0.28, 0.05});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h * 0.6, w * 0.07, 0, 2 * kPi);
    cairo_rectangle(cr, w / 2 - w * 0.03, h * 0.6, w * 0.06, h * 0.16);
    c.setColor({0.35, 0.2, 0.05});
    cairo_fill(cr);
}

void drawRibbon(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#ff5a6e");
    for (int i = -1; i <= 1; i += 2) {
        const double x = i < 0 ? 4 : w - 4;
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x - i * w * 0.14, h * 0.3);
        cairo_line_to(cr, x - i * w * 0.14, h * 0.95);
        cairo_line_to(cr, x, h * 0.95);
        // This point is pulled inwards from the outer edge, about halfway down, and cuts the notch
        // of the swallow tail. Subtracting i times an offset moves towards the middle on both
        // sides.
        cairo_line_to(cr, x - i * w * 0.05, h * 0.62);
        cairo_close_path(cr);
        c.setColor(darken(color, 0.3));
        cairo_fill(cr);
    }
    // The front panel comes after the tails and hides their inner ends. At a width of 400 the left
    // tail spans 4 to 60 and the panel starts at 32, so 28 pixels of tail remain visible at the
    // side.
    glossyPanel(c, w * 0.08, 4, w * 0.84, h * 0.76, 14, color);
    c.text(paramString(p, "text", ""), w / 2, h * 0.42, h * 0.4, {1, 1, 1}, darken(color, 0.55), 3);
}

void drawBarFrame(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    c.roundedRectPath(3, 3, w - 6, h - 6, h / 2 - 3);
    c.softShadow(0, 2, 2, 0.4);
    c.setColor({0.2, 0.12, 0.3}, 0.75);
    cairo_fill_preserve(cr);
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawGiftBox(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const bool gold = paramBool(p, "gold", false);
    // The part selects the layers: lid draws just the lid and bow at mid height, open draws the
    // box with light rising from it, and any other value draws the complete closed present.
    const std::string part = paramString(p, "part", "closed");
    const Rgb box = gold ? Rgb{1, 0.75, 0.15} : Rgb{0.9, 0.22, 0.35};
    const Rgb ribbon = gold ? Rgb{0.9, 0.25, 0.3} : Rgb{1, 0.85, 0.25};
    const double s = std::min(w, h) * 0.36;
    const double cx = w / 2, cy = h * 0.58;
    if (part != "lid") {
        c.roundedRectPath(cx - s, cy - s * 0.5, s * 2, s * 1.45, s * 0.1);
        c.softShadow(0, 5, 4, 0.4);
        c.fillVertical(cy - s * 0.5, cy + s, lighten(box, 0.2), darken(box, 0.25));
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - s * 0.18, cy - s * 0.5, s * 0.36, s * 1.45);
        c.setColor(ribbon);
        cairo_fill(cr);
    }
    if (part == "open") {
        cairo_arc(cr, cx, cy - s * 0.5, s * 0.9, kPi, 2 * kPi);
        cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy - s * 0.5, 0, cx, cy - s * 0.5, s * 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.8, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.4, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The open box ends here, before the lid and bow, which a caller can show separately with
        // the lid part.
        return;
    }
    // On a closed box the lid overlaps the body by 0.2 s. In a 200 pixel square s is 72 and cy is
    // 116, so the body starts at 80 and the lid spans 58.4 to 94.4.
    const double ly = part == "lid" ? h * 0.5 : cy - s * 0.8;
    c.roundedRectPath(cx - s * 1.12, ly, s * 2.24, s * 0.5, s * 0.1);
    c.fillVertical(ly, ly + s * 0.5, lighten(box, 0.35), box);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - s * 0.2, ly, s * 0.4, s * 0.5);
    c.setColor(ribbon);
    cairo_fill(cr);
    for (int i = -1; i <= 1; i += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + i * s * 0.38, ly - s * 0.18);
        cairo_rotate(cr, i * 0.45);
        cairo_scale(cr, s * 0.42, s * 0.24);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        c.setColor(ribbon);
        cairo_fill_preserve(cr);
        c.setColor(darken(ribbon, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void drawSquirrel(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const std::string mood = paramString(p, "mood", "idle");
    const Rgb fur{0.85, 0.5, 0.22};
    // Big bushy tail behind.
    cairo_move_to(cr, w * 0.55, h * 0.9);
    cairo_curve_to(cr, w * 1.05, h * 0.85, w * 1.0, h * 0.2, w * 0.7, h * 0.12);
    cairo_curve_to(cr, w * 0.55, h * 0.1, w * 0.6, h * 0.35, w * 0.75, h * 0.4);
    cairo_curve_to(cr, w * 0.8, h * 0.6, w * 0.6, h * 0.7, w * 0.55, h * 0.9);
    cairo_close_path(cr);
    c.softShadow(0, 6, 5, 0.3);
    c.fillVertical(0, h, lighten(fur, 0.2), darken(fur, 0.25));
    c.setColor(darken(fur, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Body.
    cairo_save(cr);
    cairo_translate(cr, w * 0.42, h * 0.72);
    cairo_scale(cr, w * 0.25, h * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.fillVertical(h * 0.5, h * 0.94, lighten(fur, 0.1), darken(fur, 0.2));
    c.setColor(darken(fur, 0.5));
    // The line width of 3 set for the tail is still active and gives the body the same outline.
    // The fur gradient has kept the ellipse path for this stroke.
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.42, h * 0.75);
    cairo_scale(cr, w * 0.14, h * 0.15);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.setColor({1, 0.88, 0.7});
    cairo_fill(cr);
    // Arms: raised when happy, hanging when sad.
    for (int i = -1; i <= 1; i += 2) {
        const double ax = w * 0.42 + i * w * 0.2;
        // The hand's height shows the mood: above the shoulder at 0.62 h when happy, well below it
        // when sad, and just below it for any other mood.
        const double ay = mood == "happy" ? h * 0.42 : mood == "sad" ? h * 0.8 : h * 0.68;
        cairo_move_to(cr, w * 0.42 + i * w * 0.12, h * 0.62);
        cairo_line_to(cr, ax, ay);
        c.setColor(darken(fur, 0.1));
        cairo_set_line_width(cr, w * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    squirrelFace(c, w * 0.42, h * 0.33, w * 0.22, mood);
}

void drawUfo(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double cx = w / 2, cy = h * 0.55;
    cairo_save(cr);
    cairo_translate(cr, cx, cy - h * 0.12);
    cairo_scale(cr, w * 0.22, h * 0.22);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    // Closing after the restore joins the ends of the half ellipse with a straight base. The
    // saucer painted later covers that base and the lower part of the pilot's head, so it looks as
    // if he sits inside.
    cairo_close_path(cr);
    c.setColor({0.7, 0.95, 1}, 0.85);
    cairo_fill(cr);
    squirrelFace(c, cx, cy - h * 0.2, w * 0.1, "idle");
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w * 0.46, h * 0.14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.softShadow(0, 5, 4, 0.35);
    c.fillVertical(cy - h * 0.14, cy + h * 0.14, {0.85, 0.87, 0.95}, {0.35, 0.38, 0.5});
    c.setColor({0.2, 0.22, 0.3});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, cx + (i - 2) * w * 0.16, cy + h * 0.03, w * 0.035, 0, 2 * kPi);
        c.setColor(i % 2 ? Rgb{1, 0.85, 0.2} : Rgb{0.4, 1, 0.6});
        cairo_fill(cr);
    }
}

void drawLightning(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double pts[][2] = {{0.6, 0.02}, {0.25, 0.5}, {0.48, 0.5}, {0.32, 0.98}, {0.78, 0.4}, {0.53, 0.4}, {0.72, 0.02}};
    cairo_move_to(cr, pts[0][0] * w, pts[0][1] * h);
    // The first pass repeats the point set by cairo_move_to, which adds a segment of no length and
    // does not change the outline. The points are fractions of the picture, so the bolt stretches
    // with it.
    for (auto &pt : pts) cairo_line_to(cr, pt[0] * w, pt[1] * h);
    cairo_close_path(cr);
    // With no offset the blur spreads evenly around the bolt and works as a halo instead of a drop
    // shadow.
    c.softShadow(0, 0, 6, 0.9);
    c.fillVertical(0, h, {1, 1, 0.8}, {1, 0.8, 0.1});
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawUmbrella(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#ff5a6e");
    const double cx = w / 2, top = h * 0.08, r = w * 0.46;
    cairo_move_to(cr, cx, h * 0.45);
    cairo_line_to(cr, cx, h * 0.88);
    cairo_arc_negative(cr, cx - w * 0.06, h * 0.88, w * 0.06, 0, kPi);
    c.setColor({0.4, 0.25, 0.12});
    cairo_set_line_width(cr, w * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, cx, top + r * 0.9, r, kPi, 2 * kPi);
    for (int i = 4; i >= 0; --i) {
        // The dome's arc ends at the right, so the scallops are added from right to left. For i =
        // 4 the curve starts at cx + r, and for i = 0 it ends at cx - r, where the arc began. The
        // control points lie above the ends, so the lower edge curves upwards between them.
        const double x0 = cx - r + (i + 1) * (2 * r / 5);
        cairo_curve_to(cr, x0 - r * 0.1, top + r * 0.75, x0 - r * 0.3, top + r * 0.75, x0 - 2 * r / 5, top + r * 0.9);
    }
    cairo_close_path(cr);
    c.softShadow(0, 6, 5, 0.35);
    c.fillVertical(top, top + r, lighten(color, 0.3), darken(color, 0.2));
    c.setColor(darken(color, 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 1; i < 5; ++i) {
        // The ribs fan out from near the top to the four inner joints between scallops, at cx - r
        // + i * 0.4 r. A change to the number of scallops has to be made here too.
        cairo_move_to(cr, cx, top - r * 0.08);
        cairo_curve_to(cr, cx + (i - 2.5) * r * 0.2, top + r * 0.3, cx + (i - 2.5) * r * 0.35, top + r * 0.6,
                       cx - r + i * (2 * r / 5), top + r * 0.9);
        c.setColor({1, 1, 1}, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void drawShard(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#bfefff");
    Random rnd(unsigned(paramNumber(p, "seed", 1)));
    // One corner is placed on each side of the picture, 2 pixels in to leave room for the outline,
    // and the random part slides it along that side. The seed parameter therefore selects the
    // shape, and pieces with different seeds can look different.
    cairo_move_to(cr, w * rnd.range(0.3, 0.6), 2);
    cairo_line_to(cr, w - 2, h * rnd.range(0.3, 0.6));
    cairo_line_to(cr, w * rnd.range(0.5, 0.8), h - 2);
    cairo_line_to(cr, 2, h * rnd.range(0.5, 0.8));
    cairo_close_path(cr);
    c.fillVertical(0, h, lighten(color, 0.4), darken(color, 0.2), paramNumber(p, "alpha", 0.9));
    c.setColor({1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawFinger(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    // A pointing hand for the tutorial hints, fingertip at the top.
    c.roundedRectPath(w * 0.38, h * 0.05, w * 0.22, h * 0.55, w * 0.11);
    c.roundedRectPath(w * 0.2, h * 0.45, w * 0.62, h * 0.45, w * 0.2);
    c.softShadow(3, 5, 4, 0.4);
    c.fillVertical(0, h, {1, 0.92, 0.82}, {0.95, 0.75, 0.6});
    c.setColor({0.5, 0.3, 0.2});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The blue cuff is painted last. It starts at 0.86 of the height, just above the palm's lower
    // edge at 0.90, and hides it.
    c.roundedRectPath(w * 0.2, h * 0.86, w * 0.62, h * 0.12, 6);
    c.setColor({0.3, 0.6, 1});
    cairo_fill(cr);
}

// The in-play page's top bar: opaque from edge to edge and down to its last
// row, so nothing of the board shows through it or below it; a light rim
// and a dark line close it at the bottom instead of a drop shadow.
void drawTopBar(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#5a3a9a");
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(0, h, lighten(color, 0.12), darken(color, 0.12));
    // The full bar's rectangle is still in the path when this strip is added, so the fill below
    // covers the whole bar. That adds nothing further down, because a gradient continues its last
    // stop past its end and that stop is fully transparent.
    cairo_rectangle(cr, 0, 0, w, h * 0.4);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h * 0.4);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The light rim takes the rows from h - 6 to h - 3 and the dark line the last three. The two
    // meet exactly, without a gap or an overlap.
    cairo_rectangle(cr, 0, h - 6, w, 3);
    c.setColor({1, 1, 1}, 0.85);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    c.setColor(darken(color, 0.45));
    cairo_fill(cr);
}

// The goal shown at a level's start: a glossy rounded card the target
// picture, the counter and a line are put on.
void drawGoalCard(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    glossyPanel(c, 8, 6, w - 16, h - 18, 34, paramColor(p, "color", "#5a3a9a"));
    c.roundedRectPath(26, h * 0.56, w - 52, h * 0.3, 18);
    c.setColor({0.1, 0.05, 0.25}, 0.35);
    cairo_fill(c.cr());
}

void drawHudPanel(Canvas &c, const json &p)
{
    const double w = c.width(), h = c.height();
    const Rgb color = paramColor(p, "color", "#3a2a6a");
    cairo_t *cr = c.cr();
    // The panel is h - 12 high, so h / 2 - 6 is half of that and gives a pill. From a height of 64
    // on the radius stays at 26 and the sides become straight.
    c.roundedRectPath(4, 4, w - 8, h - 12, std::min(h / 2 - 6, 26.0));
    c.softShadow(0, 4, 4, 0.35);
    // The fill is translucent at 0.78, so the shadow painted before it also darkens the panel
    // slightly from below.
    c.setColor(color, 0.78);
    cairo_fill_preserve(cr);
    c.setColor({1, 1, 1}, 0.85);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    const std::string label = paramString(p, "text", "");
    if (!label.empty()) c.text(label, w / 2, h * 0.28, h * 0.22, {1, 0.9, 0.5}, {0.15, 0.05, 0.2}, 2);
}

} // namespace

// Registers the drawing functions under the names that recipes use. Assigning through operator[]
// replaces an entry already in the map under the same name, so the order matters if another group
// registers an equal name. A new picture needs a function taking a Canvas and its json parameters
// plus a line here. Helpers such as glossyPanel, cloudPath and squirrelFace are shared building
// blocks and are not registered.
void addInterfaceRecipes(std::map<std::string, Recipe> &out)
{
    out["logo"] = drawLogo;
    out["dim"] = drawDim;
    out["noNetwork"] = drawNoNetwork;
    out["barrel"] = drawBarrel;
    out["launcherBase"] = drawLauncherBase;
    out["sign"] = drawSign;
    out["boosterRing"] = drawBoosterRing;
    out["rope"] = drawRope;
    out["star"] = drawStar;
    out["deathFlash"] = drawDeathFlash;
    out["cloud"] = drawCloud;
    out["cloudBank"] = drawCloudBank;
    out["label"] = drawLabel;
    out["playerIcon"] = drawPlayerIcon;
    out["progressFill"] = drawProgressFill;
    out["spinner"] = drawSpinner;
    out["flare"] = drawFlare;
    out["panel"] = drawPanel;
    out["button"] = drawButton;
    out["roundButton"] = drawRoundButton;
    out["heart"] = drawHeart;
    out["levelButton"] = drawLevelButton;
    out["lock"] = drawLock;
    out["ribbon"] = drawRibbon;
    out["barFrame"] = drawBarFrame;
    out["giftBox"] = drawGiftBox;
    out["squirrel"] = drawSquirrel;
    out["ufo"] = drawUfo;
    out["lightning"] = drawLightning;
    out["umbrella"] = drawUmbrella;
    out["shard"] = drawShard;
    out["finger"] = drawFinger;
    out["hudPanel"] = drawHudPanel;
    out["topBar"] = drawTopBar;
    out["goalCard"] = drawGoalCard;
}

} // namespace art
