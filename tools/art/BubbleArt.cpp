// Bubbles, special kinds and the marks drawn on top of them.
#include "Recipes.h"

#include <cmath>

namespace art {

using nlohmann::json;

namespace {

// Draws the bubbles, their overlay marks and a few icons as vector art through cairo, each drawing
// being a function that takes a canvas and its JSON parameters. addBubbleRecipes at the end enters
// these functions in a map under the names they are looked up by. Many of them take one circle
// from ballOf, paint a glossy sphere on it, add details as fractions of its radius and finish with
// a highlight. Helpers whose names end in Path mostly just lay a path for the caller to paint. All
// share the canvas's cairo context, so paint order, the current path and settings such as line cap
// or clip carry over from one step to the next.
struct Ball {
    double cx, cy, r;
};

// The shorter side sets the radius, less a margin of 1.5. A 64 by 64 canvas gives centre (32, 32)
// and radius 30.5.
Ball ballOf(const Canvas &c) { return {c.width() / 2.0, c.height() / 2.0, std::min(c.width(), c.height()) / 2.0 - 1.5}; }

// White symbol with a soft dark edge so it reads on light and dark colours alike.
void paintSymbol(const Canvas &c, const Rgb &base, double alpha = 0.9)
{
    // Works on whatever path is current, so the caller lays the symbol first. The 3.0 wide stroke
    // goes down before the fill, which then covers its inner half and leaves about 1.5 of dark
    // edge showing outside the shape.
    cairo_t *cr = c.cr();
    const Rgb edge = darken(base, 0.55);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    c.setColor(edge, 0.55);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke_preserve(cr);
    c.setColor({1, 1, 1}, alpha);
    cairo_fill(cr);
}

// Adds the outline centred near (cx, cy) with s as its rough half size and paints nothing. The
// small shifts and factors balance shapes of different weight; the square, for instance, starts
// 0.72 s up and left and is 1.44 s wide, so it stays centred. An unknown name adds no path, and no
// error is raised.
void symbolPath(const Canvas &c, const std::string &symbol, double cx, double cy, double s)
{
    if (symbol == "drop") c.dropPath(cx, cy, s);
    else if (symbol == "heart") c.heartPath(cx, cy + s * 0.05, s * 0.95);
    else if (symbol == "star") c.starPath(cx, cy + s * 0.06, s * 1.0, s * 0.45, 5);
    else if (symbol == "leaf") c.leafPath(cx, cy, s * 0.95);
    else if (symbol == "diamond") c.diamondPath(cx, cy, s);
    else if (symbol == "flower") c.flowerPath(cx, cy, s);
    else if (symbol == "square") c.roundedRectPath(cx - s * 0.72, cy - s * 0.72, s * 1.44, s * 1.44, s * 0.3);
    else if (symbol == "moon") c.moonPath(cx, cy, s * 0.9);
    else if (symbol == "triangle") c.starPath(cx, cy + s * 0.15, s * 1.05, s * 0.52, 3);
}

void drawBubble(Canvas &c, const json &p)
{
    const Ball b = ballOf(c);
    const Rgb base = paramColor(p, "color", "#3399ff");
    c.glossySphere(b.cx, b.cy, b.r, base);
    // A bubble without a symbol is valid and stays a plain sphere.
    const std::string symbol = paramString(p, "symbol", "");
    if (symbol.empty()) return;
    // With a radius of 30.5 the symbol sits about 2.4 below the centre at size 11, which leaves
    // the top of the ball to the gloss.
    symbolPath(c, symbol, b.cx, b.cy + b.r * 0.08, b.r * 0.36);
    paintSymbol(c, base, 0.82);
}

void drawGlass(Canvas &c, const json &p)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    const Rgb tint = paramColor(p, "color", "#bfefff");
    // The gradient starts at 0.2 r, and everything inside that takes the first stop. Alpha rises
    // from 0.10 there to 0.30 at 0.84 r and 0.75 at the rim, so the middle stays see-through and
    // the edge looks thick.
    cairo_pattern_t *g = cairo_pattern_create_radial(b.cx, b.cy, b.r * 0.2, b.cx, b.cy, b.r);
    cairo_pattern_add_color_stop_rgba(g, 0, tint.r, tint.g, tint.b, 0.10);
    cairo_pattern_add_color_stop_rgba(g, 0.8, tint.r, tint.g, tint.b, 0.30);
    cairo_pattern_add_color_stop_rgba(g, 1, tint.r, tint.g, tint.b, 0.75);
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // Cairo holds its own reference to a pattern set as source, so ours can be dropped here.
    // Without this the pattern would leak on each draw.
    cairo_pattern_destroy(g);
    cairo_arc(cr, b.cx, b.cy, b.r - 1, 0, 2 * kPi);
    c.setColor({1, 1, 1}, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A faint rainbow sheen, as on a soap bubble.
    cairo_arc(cr, b.cx, b.cy, b.r * 0.8, -kPi * 0.1, kPi * 0.4);
    // The arc runs from -18 to 72 degrees. Cairo's y axis points down, so that is the right side
    // and the lower right, away from the upper left.
    c.setColor({1.0, 0.7, 0.95}, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.highlight(b.cx, b.cy, b.r, 1.0);
}

void drawStone(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.55, 0.56, 0.6});
    // Riveted iron bands.
    cairo_save(cr);
    // The clip cuts the bands, which are full-height rectangles, to the round outline. It has to
    // sit inside the save and restore pair, as cairo can only widen a clip again by restoring.
    cairo_arc(cr, b.cx, b.cy, b.r - 1, 0, 2 * kPi);
    cairo_clip(cr);
    for (int i = -1; i <= 1; i += 2) {
        // i is -1 and then 1, giving two bands centred 0.38 r either side of the middle, each
        // covering 0.28 r to 0.48 r.
        cairo_rectangle(cr, b.cx + i * b.r * 0.38 - b.r * 0.1, b.cy - b.r, b.r * 0.2, b.r * 2);
        c.setColor({0.25, 0.26, 0.3}, 0.55);
        cairo_fill(cr);
    }
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; ++j) {
            // Three rivets down the centre line of each band, at -0.5 r, 0 and 0.5 r.
            cairo_arc(cr, b.cx + i * b.r * 0.38, b.cy + j * b.r * 0.5, b.r * 0.08, 0, 2 * kPi);
            c.setColor({0.85, 0.86, 0.9}, 0.9);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    c.highlight(b.cx, b.cy, b.r, 0.6);
}

void drawIce(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.62, 0.88, 0.98}, 0.85);
    cairo_save(cr);
    cairo_arc(cr, b.cx, b.cy, b.r - 1, 0, 2 * kPi);
    cairo_clip(cr);
    // Facets.
    const double pts[][2] = {{-0.9, -0.2}, {-0.2, -0.35}, {0.3, -0.9}, {-0.2, -0.35}, {0.1, 0.3}, {0.9, 0.1},
                             {0.1, 0.3}, {-0.3, 0.95}};
    // The points form one unbroken line. (-0.2, -0.35) and (0.1, 0.3) appear twice so that the
    // line runs out along a branch and comes back before going on. The loop starts again at the
    // first point, which adds a segment of no length.
    cairo_move_to(cr, b.cx + pts[0][0] * b.r, b.cy + pts[0][1] * b.r);
    for (auto &pt : pts) cairo_line_to(cr, b.cx + pt[0] * b.r, b.cy + pt[1] * b.r);
    c.setColor({1, 1, 1}, 0.7);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Snowflake.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        // Lines through the centre at 0, 60 and 120 degrees make the six arms. They are gathered
        // into one path and stroked once, so the translucent white does not build up where they
        // cross.
        const double a = i * kPi / 3;
        cairo_move_to(cr, b.cx - std::cos(a) * b.r * 0.4, b.cy - std::sin(a) * b.r * 0.4);
        cairo_line_to(cr, b.cx + std::cos(a) * b.r * 0.4, b.cy + std::sin(a) * b.r * 0.4);
    }
    c.setColor({1, 1, 1}, 0.95);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.highlight(b.cx, b.cy, b.r, 1.0);
}

// The arc runs from 144 degrees over the top to 396, which is 36, and leaves the bottom open. The
// two lines then narrow it to a jaw 0.9 s wide. The caller fills the path.
void skullPath(const Canvas &c, double cx, double cy, double s)
{
    cairo_t *cr = c.cr();
    // Without a fresh sub-path, the arc would be joined by a line to any current point left from
    // before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - s * 0.15, s * 0.8, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, cx + s * 0.45, cy + s * 0.8);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.8);
    cairo_close_path(cr);
}

void drawDeath(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.28, 0.12, 0.32});
    skullPath(c, b.cx, b.cy, b.r * 0.5);
    c.setColor({0.97, 0.95, 0.9});
    cairo_fill(cr);
    for (int i = -1; i <= 1; i += 2) {
        // The sockets are painted over the filled skull, 0.18 r either side of the middle.
        cairo_arc(cr, b.cx + i * b.r * 0.18, b.cy - b.r * 0.1, b.r * 0.13, 0, 2 * kPi);
        c.setColor({0.2, 0.05, 0.2});
        cairo_fill(cr);
    }
    // The nose sets no colour of its own: it uses the dark one left by the socket loop, so a
    // colour change in between would show here.
    cairo_move_to(cr, b.cx, b.cy + b.r * 0.05);
    cairo_line_to(cr, b.cx - b.r * 0.06, b.cy + b.r * 0.15);
    cairo_line_to(cr, b.cx + b.r * 0.06, b.cy + b.r * 0.15);
    cairo_close_path(cr);
    cairo_fill(cr);
    c.highlight(b.cx, b.cy, b.r, 0.7);
}

// Leaves the canvas untouched, so the name "empty" still has a recipe to run.
void drawEmpty(Canvas &, const json &) {}

// Paints as well as laying paths, unlike the other Path helpers. The box runs from 0.45 s above cy
// to s below it, and the lid from 0.8 s to 0.3 s above, so the lid overlaps the box by 0.15 s. The
// ribbon comes after both and spans the full 1.8 s height.
void giftBoxPath(const Canvas &c, double cx, double cy, double s, const Rgb &box, const Rgb &ribbon)
{
    cairo_t *cr = c.cr();
    c.roundedRectPath(cx - s, cy - s * 0.45, s * 2, s * 1.45, s * 0.15);
    c.fillVertical(cy - s * 0.45, cy + s, lighten(box, 0.2), darken(box, 0.2));
    // Drops any path that is still there, so the lid cannot be merged with the box outline.
    cairo_new_path(cr);
    c.roundedRectPath(cx - s * 1.12, cy - s * 0.8, s * 2.24, s * 0.5, s * 0.12);
    c.fillVertical(cy - s * 0.8, cy - s * 0.3, lighten(box, 0.35), box);
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - s * 0.18, cy - s * 0.8, s * 0.36, s * 1.8);
    c.setColor(ribbon);
    cairo_fill(cr);
    for (int i = -1; i <= 1; i += 2) {
        cairo_save(cr);
        // Each bow loop is a unit circle turned into an ellipse by the scale. Points are
        // transformed as they join the path, so the restore before the fill leaves the shape as it
        // is and puts back the normal coordinates.
        cairo_translate(cr, cx + i * s * 0.35, cy - s * 0.95);
        cairo_rotate(cr, i * 0.5);
        cairo_scale(cr, s * 0.38, s * 0.22);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        c.setColor(ribbon);
        cairo_fill(cr);
    }
}

void drawGift(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    c.glossySphere(b.cx, b.cy, b.r, {0.98, 0.8, 0.9}, 0.9);
    // With a half width of 0.42 r and a shift of 0.1 r, the box ends 0.52 r below the centre, and
    // the shift leaves room for the bow above.
    giftBoxPath(c, b.cx, b.cy + b.r * 0.1, b.r * 0.42, {0.9, 0.2, 0.3}, {1.0, 0.85, 0.2});
    c.highlight(b.cx, b.cy, b.r, 0.8);
}

// Paints an arrow from (x0, y0) to its tip at (x1, y1), with every part sized in multiples of the
// shaft width. (ux, uy) is the unit direction and (uy, -ux) the direction across it. The two
// points must differ, because the direction is divided by their distance. The round line cap stays
// set after the call.
void arrowShape(const Canvas &c, double x0, double y0, double x1, double y1, double width, const Rgb &shaft,
                const Rgb &head)
{
    cairo_t *cr = c.cr();
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    // The shaft stops 2 widths short of the tip and its round cap adds half a width. The head's
    // base lies 3 widths back, so the head hides the shaft's end.
    cairo_line_to(cr, x1 - ux * width * 2, y1 - uy * width * 2);
    c.setColor(shaft);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    // The base corners lie 1.6 widths to either side of the axis, making the head 3.2 widths
    // across.
    cairo_line_to(cr, x1 - ux * width * 3 - uy * width * 1.6, y1 - uy * width * 3 + ux * width * 1.6);
    cairo_line_to(cr, x1 - ux * width * 3 + uy * width * 1.6, y1 - uy * width * 3 - ux * width * 1.6);
    cairo_close_path(cr);
    c.setColor(head);
    cairo_fill(cr);
    // Fletching.
    for (int s = -1; s <= 1; s += 2) {
        // Each feather starts one width up the shaft and slants back to half a width behind the
        // tail, 1.3 widths out to its side.
        cairo_move_to(cr, x0 + ux * width, y0 + uy * width);
        cairo_line_to(cr, x0 - ux * width * 0.5 + s * uy * width * 1.3, y0 - uy * width * 0.5 - s * ux * width * 1.3);
        c.setColor({0.95, 0.3, 0.3});
        cairo_set_line_width(cr, width * 0.8);
        cairo_stroke(cr);
    }
}

void drawBow(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.45, 0.75, 0.35});
    // Bow limb and string.
    cairo_arc(cr, b.cx - b.r * 0.75, b.cy, b.r * 0.85, -kPi * 0.35, kPi * 0.35);
    // The limb is part of a circle centred 0.75 r left of the middle, 63 degrees up and down from
    // its rightmost point.
    c.setColor({0.5, 0.28, 0.1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // These are the limb's own end points, so the string meets its tips: about 0.36 r left of the
    // centre and 0.76 r above and below it. A change to the arc's radius or angle has to be made
    // here too.
    const double sx = b.cx - b.r * 0.75 + std::cos(kPi * 0.35) * b.r * 0.85;
    const double sy = std::sin(kPi * 0.35) * b.r * 0.85;
    cairo_move_to(cr, sx, b.cy - sy);
    cairo_line_to(cr, sx, b.cy + sy);
    c.setColor({1, 1, 1}, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    arrowShape(c, b.cx - b.r * 0.45, b.cy + b.r * 0.3, b.cx + b.r * 0.6, b.cy - b.r * 0.35, 3, {0.95, 0.9, 0.8},
               {0.85, 0.85, 0.9});
    c.highlight(b.cx, b.cy, b.r, 0.8);
}

void drawArrow(Canvas &c, const json &)
{
    // Points up: the game turns it towards its target.
    const double w = c.width(), h = c.height();
    // Uses the canvas sides instead of ballOf, since the shape may be taller than wide. On a
    // canvas 20 wide the shaft is 4.4 and the head about 14 across. The 6 left under the tail
    // gives the feathers room, as they reach 0.5 widths behind it.
    arrowShape(c, w / 2, h - 6, w / 2, 3, w * 0.22, {0.95, 0.85, 0.6}, {0.8, 0.82, 0.9});
}

void drawBrush(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.98, 0.95, 0.85});
    // Paint splash in rainbow stripes.
    const Rgb colors[] = {{0.95, 0.3, 0.3}, {1, 0.8, 0.2}, {0.3, 0.8, 0.4}, {0.3, 0.55, 0.95}};
    for (int i = 0; i < 4; ++i) {
        // The blobs are 0.2 r apart with a radius of 0.16 r, so each one covers part of the one
        // before it.
        cairo_arc(cr, b.cx - b.r * 0.3 + i * b.r * 0.2, b.cy + b.r * 0.45, b.r * 0.16, 0, 2 * kPi);
        c.setColor(colors[i]);
        cairo_fill(cr);
    }
    cairo_save(cr);
    // From here to the restore the brush is laid out upright around a local origin and tilted as a
    // whole by 0.6 radians, about 34 degrees.
    cairo_translate(cr, b.cx + b.r * 0.05, b.cy - b.r * 0.05);
    cairo_rotate(cr, 0.6);
    c.roundedRectPath(-b.r * 0.1, -b.r * 0.75, b.r * 0.2, b.r * 0.7, 3);
    c.setColor({0.6, 0.35, 0.15});
    cairo_fill(cr);
    // The metal collar starts at -0.08 r, just over the handle's end at -0.05 r, and stops at 0.1
    // r where the bristles begin, so there are no gaps along the brush.
    cairo_rectangle(cr, -b.r * 0.16, -b.r * 0.08, b.r * 0.32, b.r * 0.18);
    c.setColor({0.75, 0.75, 0.8});
    cairo_fill(cr);
    cairo_move_to(cr, -b.r * 0.16, b.r * 0.1);
    // The two curves meet at (0.05 r, 0.6 r), the slightly off-centre point of the bristles.
    cairo_curve_to(cr, -b.r * 0.2, b.r * 0.4, 0, b.r * 0.55, b.r * 0.05, b.r * 0.6);
    cairo_curve_to(cr, b.r * 0.1, b.r * 0.5, b.r * 0.2, b.r * 0.4, b.r * 0.16, b.r * 0.1);
    cairo_close_path(cr);
    c.setColor({0.9, 0.25, 0.5});
    cairo_fill(cr);
    cairo_restore(cr);
    c.highlight(b.cx, b.cy, b.r, 0.9);
}

// Has only a faint ring and no closing highlight, which keeps the ball dark.
void drawBlack(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    c.glossySphere(b.cx, b.cy, b.r, {0.12, 0.12, 0.16});
    cairo_arc(c.cr(), b.cx, b.cy, b.r * 0.55, 0, 2 * kPi);
    c.setColor({0.5, 0.5, 0.6}, 0.25);
    cairo_set_line_width(c.cr(), 2);
    cairo_stroke(c.cr());
}

void drawBomb(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    // The body is smaller and set lower than the usual ball. Its bottom is at 0.15 r + 0.82 r =
    // 0.97 r, still inside the circle, while its top drops to 0.67 r above the centre to make room
    // for the fuse.
    const double r = b.r * 0.82;
    const double cy = b.cy + b.r * 0.15;
    c.glossySphere(b.cx, cy, r, {0.2, 0.2, 0.26});
    // Cap and fuse.
    cairo_save(cr);
    // (0.5, -0.75) lies 0.9 body radii from the body's centre, about 34 degrees right of straight
    // up. The 0.6 radian turn matches that angle, so the cap sits square on the surface.
    cairo_translate(cr, b.cx + r * 0.5, cy - r * 0.75);
    cairo_rotate(cr, 0.6);
    cairo_rectangle(cr, -r * 0.2, -r * 0.15, r * 0.4, r * 0.3);
    c.setColor({0.55, 0.55, 0.6});
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, b.cx + r * 0.6, cy - r * 0.85);
    cairo_curve_to(cr, b.cx + r * 0.75, cy - r * 1.1, b.cx + r * 0.95, cy - r * 1.05, b.cx + r * 1.0, cy - r * 1.2);
    c.setColor({0.8, 0.65, 0.4});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The spark sits where the fuse ends, about 0.84 r right and 0.85 r up, in the corner that a
    // round bubble leaves empty.
    c.starPath(b.cx + r * 1.02, cy - r * 1.22, b.r * 0.22, b.r * 0.09, 6);
    c.setColor({1, 0.85, 0.2});
    cairo_fill(cr);
    cairo_arc(cr, b.cx + r * 1.02, cy - r * 1.22, b.r * 0.07, 0, 2 * kPi);
    c.setColor({1, 1, 0.9});
    cairo_fill(cr);
}

void drawMagnifier(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.35, 0.7, 0.95});
    const double lx = b.cx - b.r * 0.12, ly = b.cy - b.r * 0.12, lr = b.r * 0.36;
    // At 0.7 of the lens radius on both axes the handle starts almost exactly on the lens rim. It
    // is painted first, so the lens and its frame cover that end.
    cairo_move_to(cr, lx + lr * 0.7, ly + lr * 0.7);
    cairo_line_to(cr, b.cx + b.r * 0.55, b.cy + b.r * 0.55);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    c.setColor({0.45, 0.25, 0.1});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, lx, ly, lr, 0, 2 * kPi);
    c.setColor({0.85, 0.97, 1}, 0.75);
    // Keeps the circle so that the frame is stroked along the same path as the glass.
    cairo_fill_preserve(cr);
    c.setColor({0.95, 0.8, 0.3});
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    c.highlight(b.cx, b.cy, b.r, 0.7);
}

// Sized from the canvas width and placed at 0.42 of the height, which leaves the lower part to the
// string. The string is painted first, then the balloon, and the knot last over the place where
// they meet.
void drawBalloon(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double cx = w / 2, cy = h * 0.42, r = w * 0.36;
    cairo_move_to(cr, cx, cy + r * 1.15);
    cairo_curve_to(cr, cx - w * 0.08, cy + r * 1.5, cx + w * 0.08, cy + r * 1.7, cx, h - 1);
    c.setColor({0.95, 0.95, 0.95});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Stretches only the outline, to 1.15 r high. The gradient is set after the restore, so its
    // circles stay round.
    cairo_scale(cr, 1.0, 1.15);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t *g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.15);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.6, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.92, 0.15, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.05, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The knot's upper point lies 0.05 r inside the balloon's lower edge at 1.15 r, so no gap
    // shows between them.
    cairo_move_to(cr, cx, cy + r * 1.1);
    cairo_line_to(cr, cx - 4, cy + r * 1.25);
    cairo_line_to(cr, cx + 4, cy + r * 1.25);
    cairo_close_path(cr);
    c.setColor({0.7, 0.08, 0.12});
    cairo_fill(cr);
    c.highlight(cx, cy, r, 0.9);
}

void drawRandom(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    const Rgb segs[] = {{0.2, 0.6, 1}, {1, 0.3, 0.35}, {1, 0.85, 0.2}, {0.3, 0.85, 0.4}, {0.7, 0.4, 0.95}, {1, 0.45, 0.8}};
    for (int i = 0; i < 6; ++i) {
        // Starting at the centre makes cairo join it to the start of the arc, and closing the path
        // gives a 60 degree wedge. The six wedges fill the circle.
        cairo_move_to(cr, b.cx, b.cy);
        cairo_arc(cr, b.cx, b.cy, b.r, i * kPi / 3, (i + 1) * kPi / 3);
        cairo_close_path(cr);
        c.setColor(segs[i]);
        cairo_fill(cr);
    }
    // The wedges are flat colour, so this overlay does the shading of a sphere: a white glow from
    // the upper left that fades out at stop 0.6, then a dark rim.
    cairo_pattern_t *shade = cairo_pattern_create_radial(b.cx - b.r * 0.3, b.cy - b.r * 0.35, 0, b.cx, b.cy, b.r);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 0.6, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    c.text("?", b.cx, b.cy + 1, b.r * 1.2, {1, 1, 1}, {0.25, 0.1, 0.35}, 2.5);
    c.highlight(b.cx, b.cy, b.r, 0.8);
}

// The top lies at cy - s, but the lower curve, which starts at 0.5 s and is pulled towards 1.0 s,
// only reaches 0.875 s below cy. Code that centres the egg has to allow for this. The pine cone
// uses the same outline.
void eggPath(const Canvas &c, double cx, double cy, double s)
{
    cairo_t *cr = c.cr();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s);
    cairo_curve_to(cr, cx + s * 0.75, cy - s, cx + s * 0.85, cy + s * 0.2, cx + s * 0.75, cy + s * 0.5);
    cairo_curve_to(cr, cx + s * 0.6, cy + s * 1.0, cx - s * 0.6, cy + s * 1.0, cx - s * 0.75, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.85, cy + s * 0.2, cx - s * 0.75, cy - s, cx, cy - s);
    cairo_close_path(cr);
}

void paintEgg(const Canvas &c, double cx, double cy, double s, const Rgb &shell, const Rgb &spots)
{
    cairo_t *cr = c.cr();
    eggPath(c, cx, cy, s);
    cairo_pattern_t *g = cairo_pattern_create_radial(cx - s * 0.3, cy - s * 0.4, s * 0.1, cx, cy, s * 1.1);
    const Rgb hi = lighten(shell, 0.5), lo = darken(shell, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, shell.r, shell.g, shell.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    // The outline is needed again as the clip. Saving the state does not touch the path, and
    // cairo_clip uses it up, so the spots start from an empty path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_clip(cr);
    // Each row is x, y and radius in units of s, measured from the egg's centre.
    const double dots[][3] = {{0.3, -0.3, 0.14}, {-0.35, 0.1, 0.12}, {0.2, 0.45, 0.16}, {-0.1, -0.65, 0.09}};
    for (auto &d : dots) {
        cairo_arc(cr, cx + d[0] * s, cy + d[1] * s, d[2] * s, 0, 2 * kPi);
        c.setColor(spots, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_save(cr);
    // A tilted ellipse for the glint, made from a scaled unit circle as in the gift's bow.
    cairo_translate(cr, cx - s * 0.3, cy - s * 0.45);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, s * 0.18, s * 0.3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    c.setColor({1, 1, 1}, 0.7);
    cairo_fill(cr);
}

void drawProducer(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.55, 0.35, 0.8}, 0.9);
    // At 0.62 r the egg reaches from 0.64 r above the centre to about 0.52 r below it, so the
    // sphere shows all around.
    paintEgg(c, b.cx, b.cy - b.r * 0.02, b.r * 0.62, {1.0, 0.78, 0.2}, {0.95, 0.45, 0.2});
    c.starPath(b.cx + b.r * 0.55, b.cy - b.r * 0.55, b.r * 0.22, b.r * 0.09, 4, 0);
    c.setColor({1, 1, 0.85});
    cairo_fill(cr);
}

void drawEgg(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    // The 0.05 r shift centres the uneven egg shape: it reaches 0.80 r above the middle and about
    // 0.79 r below.
    paintEgg(c, b.cx, b.cy + b.r * 0.05, b.r * 0.85, {0.97, 0.94, 0.85}, {0.55, 0.75, 0.95});
}

void drawRainbow(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    const Rgb bands[] = {{0.95, 0.2, 0.25}, {1, 0.6, 0.15}, {1, 0.9, 0.2}, {0.3, 0.85, 0.35}, {0.2, 0.6, 1}, {0.6, 0.35, 0.95}};
    cairo_save(cr);
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        // Six bands, each a third of the radius high, from the top of the ball to its bottom.
        const double y = b.cy - b.r + i * (2 * b.r / 6);
        // The extra 0.5 lets each band run under the next, so no thin seam shows between them. The
        // last band's excess is cut off by the clip.
        cairo_rectangle(cr, b.cx - b.r, y, 2 * b.r, 2 * b.r / 6 + 0.5);
        c.setColor(bands[i]);
        cairo_fill(cr);
    }
    // The clip has to go before the shading, or the rim would be smoothed twice by the same edge.
    cairo_restore(cr);
    cairo_pattern_t *shade = cairo_pattern_create_radial(b.cx - b.r * 0.3, b.cy - b.r * 0.35, 0, b.cx, b.cy, b.r);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 0.55, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    c.starPath(b.cx, b.cy + 2, b.r * 0.42, b.r * 0.18, 5);
    // paintSymbol fills in white; the purple passed here only gives the dark edge.
    paintSymbol(c, {0.5, 0.3, 0.6}, 0.95);
    c.highlight(b.cx, b.cy, b.r, 1.0);
}

// Four curves run clockwise from the tip at cy - s. The last two form a second, lower tongue at
// the left, which keeps the flame uneven. The base reaches about 0.73 s below cy.
void flamePath(const Canvas &c, double cx, double cy, double s)
{
    cairo_t *cr = c.cr();
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.5, cx + s * 0.8, cy - s * 0.3, cx + s * 0.65, cy + s * 0.35);
    cairo_curve_to(cr, cx + s * 0.55, cy + s * 0.85, cx - s * 0.55, cy + s * 0.85, cx - s * 0.65, cy + s * 0.35);
    cairo_curve_to(cr, cx - s * 0.75, cy - s * 0.1, cx - s * 0.35, cy - s * 0.2, cx - s * 0.3, cy - s * 0.55);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.35, cx - s * 0.05, cy - s * 0.6, cx, cy - s);
    cairo_close_path(cr);
}

void drawFire(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.95, 0.35, 0.1});
    flamePath(c, b.cx, b.cy + b.r * 0.05, b.r * 0.7);
    c.setColor({1, 0.85, 0.2});
    cairo_fill(cr);
    // The inner flame is smaller but set lower, so both bases end near 0.55 r below the centre
    // while the tips are at 0.65 r and 0.15 r above it.
    flamePath(c, b.cx, b.cy + b.r * 0.25, b.r * 0.4);
    c.setColor({1, 1, 0.8});
    cairo_fill(cr);
    c.highlight(b.cx, b.cy, b.r, 0.8);
}

void drawHammer(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {0.95, 0.75, 0.25});
    cairo_save(cr);
    cairo_translate(cr, b.cx, b.cy);
    cairo_rotate(cr, -0.7);
    // The handle starts at -0.3 r, inside the head that ends at -0.22 r. The head is painted
    // second and hides the joint.
    c.roundedRectPath(-b.r * 0.08, -b.r * 0.3, b.r * 0.16, b.r * 0.95, 3);
    c.setColor({0.55, 0.3, 0.12});
    cairo_fill(cr);
    c.roundedRectPath(-b.r * 0.45, -b.r * 0.6, b.r * 0.9, b.r * 0.38, 4);
    c.fillVertical(-b.r * 0.6, -b.r * 0.22, {0.85, 0.87, 0.92}, {0.4, 0.42, 0.5});
    // Clears the head's outline so that it cannot reach the highlight.
    cairo_new_path(cr);
    cairo_restore(cr);
    c.highlight(b.cx, b.cy, b.r, 0.8);
}

// An overlay: it paints no sphere, and everything outside the chevrons is left as it was.
void drawArrowsMark(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    // Four chevrons around the rim: the bubble is held by an icy frame of arrows.
    for (int i = 0; i < 4; ++i) {
        // 45, 135, 225 and 315 degrees, so the marks sit on the diagonals.
        const double a = kPi / 4 + i * kPi / 2;
        const double x = b.cx + std::cos(a) * b.r * 0.68, y = b.cy + std::sin(a) * b.r * 0.68;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Turning by a makes the local x axis point away from the centre. Each chevron therefore
        // points outwards, its tip at 0.68 r + 0.12 r = 0.80 r.
        cairo_rotate(cr, a);
        cairo_move_to(cr, -b.r * 0.12, -b.r * 0.18);
        cairo_line_to(cr, b.r * 0.12, 0);
        cairo_line_to(cr, -b.r * 0.12, b.r * 0.18);
        cairo_restore(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        c.setColor({0.1, 0.2, 0.35}, 0.6);
        cairo_set_line_width(cr, 6);
        // The same path is stroked twice, 6 wide in dark and then 3 wide in white, which leaves a
        // dark border of 1.5 on each side.
        cairo_stroke_preserve(cr);
        c.setColor({1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void drawShotMark(Canvas &c, const json &p)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#40c040");
    // A light pill across the bubble's lower half, inside its outline: it
    // reads on a bubble of any colour, its own included, and leaves the upper
    // part of the colour symbol in view. The number takes the badge's colour.
    const double pw = b.r * 1.36, ph = b.r * 0.72, px = b.cx - pw / 2, py = b.cy + b.r * 0.12;
    // A corner radius of half the height makes the ends half circles. Their centres are about 0.58
    // r from the middle and their radius is 0.36 r, so the pill reaches 0.94 r and stays inside
    // the bubble.
    c.roundedRectPath(px, py, pw, ph, ph / 2);
    c.softShadow(0, 1, 1, 0.5);
    c.fillVertical(py, py + ph, {1, 1, 1}, {0.86, 0.87, 0.9});
    // Lays the pill again for the outline, so the stroke does not depend on what the fill left of
    // the path.
    c.roundedRectPath(px, py, pw, ph, ph / 2);
    c.setColor(darken(color, 0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    c.text(paramString(p, "text", "+3"), b.cx, py + ph / 2, ph * 0.98, darken(color, 0.1), darken(color, 0.6), 1.2);
}

void drawPineCone(Canvas &c, const json &)
{
    const double w = c.width(), h = c.height();
    cairo_t *cr = c.cr();
    const double cx = w / 2, cy = h * 0.55, s = w * 0.36;
    // Leaves on top.
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        // Places the three leaves in a fan, the outer ones turned 0.6 radians away from the
        // middle. They are painted before the cone, so the cone covers them wherever they overlap.
        cairo_translate(cr, cx + i * s * 0.25, cy - s * 1.05);
        cairo_rotate(cr, i * 0.6);
        c.leafPath(0, -s * 0.2, s * 0.35);
        cairo_restore(cr);
        c.setColor({0.3, 0.7, 0.25});
        cairo_fill_preserve(cr);
        c.setColor({0.15, 0.4, 0.1});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    eggPath(c, cx, cy, s);
    c.softShadow(0, 4, 4, 0.45);
    c.setColor({0.55, 0.3, 0.12});
    // The outline is kept to become the clip, which cuts off scales that run past the cone's edge.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Overlapping scales, row by row.
    for (int row = 0; row < 7; ++row) {
        const double y = cy - s * 0.95 + row * s * 0.3;
        for (int col = -3; col <= 3; ++col) {
            // Odd rows move by 0.16 s, half the distance between columns, so the scales are
            // staggered like bricks. Columns -3 to 3 go wider than the cone and leave no bare edge
            // after the shift.
            const double x = cx + col * s * 0.32 + (row % 2) * s * 0.16;
            cairo_move_to(cr, x - s * 0.17, y);
            cairo_curve_to(cr, x - s * 0.17, y + s * 0.3, x + s * 0.17, y + s * 0.3, x + s * 0.17, y);
            cairo_close_path(cr);
            // The share passed to mix grows from 0.15 in the top row to about 0.58 in the seventh,
            // a gradual change from row to row.
            const double shade = 0.15 + 0.5 * row / 7.0;
            c.setColor(mix({0.9, 0.6, 0.3}, {0.5, 0.25, 0.08}, shade));
            cairo_fill_preserve(cr);
            c.setColor({0.35, 0.17, 0.05});
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    // The clip used up the first outline, so it is laid again. Stroking after the restore lets the
    // full line width show, where the clip would have cut off its outer half.
    eggPath(c, cx, cy, s);
    c.setColor({0.3, 0.14, 0.04});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.highlight(cx, cy, s * 0.9, 0.5);
}

void drawCherry(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    // Drawn small at the lower right so the bubble's colour symbol stays in view.
    cairo_save(cr);
    // Points go through these three steps in reverse: move the centre to the origin, shrink to
    // 0.62, then place it 0.3 r right and 0.2 r down. The code below can thus use ordinary ball
    // coordinates. The right cherry, for example, ends up about 0.46 r right and 0.44 r down.
    cairo_translate(cr, b.cx + b.r * 0.3, b.cy + b.r * 0.2);
    cairo_scale(cr, 0.62, 0.62);
    cairo_translate(cr, -b.cx, -b.cy);
    const double r = b.r * 0.26;
    const double pts[2][2] = {{b.cx - b.r * 0.22, b.cy + b.r * 0.3}, {b.cx + b.r * 0.25, b.cy + b.r * 0.38}};
    for (auto &pt : pts) {
        cairo_move_to(cr, pt[0], pt[1] - r);
        // Both stems end at the same point, near the leaf. They are painted before the fruit,
        // which covers their lower ends.
        cairo_curve_to(cr, pt[0], pt[1] - b.r * 0.6, b.cx, b.cy - b.r * 0.5, b.cx + b.r * 0.1, b.cy - b.r * 0.55);
        c.setColor({0.3, 0.5, 0.15});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    c.leafPath(b.cx + b.r * 0.28, b.cy - b.r * 0.6, b.r * 0.2);
    c.setColor({0.35, 0.75, 0.25});
    cairo_fill(cr);
    for (auto &pt : pts) {
        // This circle is the path for the shadow. The path is cleared after the sphere so that the
        // next cherry starts without it.
        cairo_arc(cr, pt[0], pt[1], r, 0, 2 * kPi);
        c.softShadow(0, 1.5, 1, 0.5);
        c.glossySphere(pt[0], pt[1], r, {0.85, 0.08, 0.15});
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void drawShell(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    // A thick translucent outer shell with a seam: it breaks once before the bubble pops.
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    // Running the inner circle backwards at 0.72 r leaves a ring with an open middle, so the
    // bubble under this overlay stays visible.
    cairo_arc_negative(cr, b.cx, b.cy, b.r * 0.72, 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t *g = cairo_pattern_create_linear(b.cx - b.r, b.cy - b.r, b.cx + b.r, b.cy + b.r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.7, 0.85, 0.85);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The fill rule belongs to the shared context, so it is set back for the shapes that follow.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (double rad : {b.r - 0.8, b.r * 0.72}) {
        cairo_arc(cr, b.cx, b.cy, rad, 0, 2 * kPi);
        c.setColor({0.35, 0.45, 0.6}, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        // 0.86 r is the middle of the ring between 0.72 r and r. The eight studs are 45 degrees
        // apart.
        cairo_arc(cr, b.cx + std::cos(a) * b.r * 0.86, b.cy + std::sin(a) * b.r * 0.86, b.r * 0.06, 0, 2 * kPi);
        c.setColor({0.4, 0.5, 0.65}, 0.9);
        cairo_fill(cr);
    }
}

void drawChanger(Canvas &c, const json &p)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    const Rgb color = paramColor(p, "color", "#3399ff");
    c.glossySphere(b.cx, b.cy, b.r, color);
    // Two curved arrows chasing each other: this bubble changes its colour.
    for (int i = 0; i < 2; ++i) {
        // Each arc sweeps 135 degrees and the second starts half a turn later. That leaves 45
        // degrees free after each arc for the arrowhead.
        const double a0 = i * kPi + 0.3, a1 = a0 + kPi * 0.75;
        const double rr = b.r * 0.55;
        cairo_arc(cr, b.cx, b.cy, rr, a0, a1);
        c.setColor({1, 1, 1}, 0.95);
        cairo_set_line_width(cr, b.r * 0.14);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // (hx, hy) is the arc's end and (tx, ty) the direction of travel there. The head's tip
        // lies 0.22 r ahead along that direction and its base 0.17 r to each side along the
        // radius. It is filled with the white set for the arc.
        const double hx = b.cx + std::cos(a1) * rr, hy = b.cy + std::sin(a1) * rr;
        const double tx = -std::sin(a1), ty = std::cos(a1);
        cairo_move_to(cr, hx + tx * b.r * 0.22, hy + ty * b.r * 0.22);
        cairo_line_to(cr, hx - std::cos(a1) * b.r * 0.17, hy - std::sin(a1) * b.r * 0.17);
        cairo_line_to(cr, hx + std::cos(a1) * b.r * 0.17, hy + std::sin(a1) * b.r * 0.17);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // The colour's own symbol in the middle, as on the ordinary bubbles.
    const std::string symbol = paramString(p, "symbol", "");
    if (!symbol.empty()) {
        // A size of 0.22 r fits inside the arrows, whose inner edge is at 0.55 r - 0.07 r = 0.48
        // r.
        symbolPath(c, symbol, b.cx, b.cy + b.r * 0.03, b.r * 0.22);
        paintSymbol(c, color, 0.95);
    }
    if (paramBool(p, "big", false)) {
        // Big ones get an extra thin ring close to the rim as the visible difference.
        cairo_arc(cr, b.cx, b.cy, b.r * 0.9, 0, 2 * kPi);
        c.setColor({1, 1, 1}, 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    c.highlight(b.cx, b.cy, b.r, 0.5);
}

void drawDot(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    c.glossySphere(b.cx, b.cy, b.r, {0.96, 0.97, 1.0});
}

void drawSwapArrows(Canvas &c, const json &)
{
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() * 0.4;
    cairo_t *cr = c.cr();
    for (int i = 0; i < 2; ++i) {
        // Same construction as the changer's arrows, with a sweep of about 130 degrees and sizes
        // taken from the ring's own radius.
        const double a0 = i * kPi + 0.35, a1 = a0 + kPi * 0.72;
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        c.setColor({0.1, 0.25, 0.45}, 0.5);
        cairo_set_line_width(cr, r * 0.24);
        // The path is kept for the narrower white stroke on top, which leaves a dark border 0.05 r
        // wide on each side.
        cairo_stroke_preserve(cr);
        c.setColor({1, 1, 1});
        cairo_set_line_width(cr, r * 0.14);
        cairo_stroke(cr);
        const double hx = cx + std::cos(a1) * r, hy = cy + std::sin(a1) * r;
        const double tx = -std::sin(a1), ty = std::cos(a1);
        cairo_move_to(cr, hx + tx * r * 0.35, hy + ty * r * 0.35);
        cairo_line_to(cr, hx - std::cos(a1) * r * 0.25, hy - std::sin(a1) * r * 0.25);
        cairo_line_to(cr, hx + std::cos(a1) * r * 0.25, hy + std::sin(a1) * r * 0.25);
        cairo_close_path(cr);
        c.setColor({1, 1, 1});
        cairo_fill(cr);
    }
}

void drawHalo(Canvas &c, const json &p)
{
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() / 2.0;
    const Rgb color = paramColor(p, "color", "#fff080");
    cairo_pattern_t *g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    // "core" is the alpha at the centre. Only the alpha changes across the stops, and it reaches 0
    // at the radius, so the glow has no visible edge.
    cairo_pattern_add_color_stop_rgba(g, 0, color.r, color.g, color.b, paramNumber(p, "core", 0.9));
    cairo_pattern_add_color_stop_rgba(g, 0.45, color.r, color.g, color.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, color.r, color.g, color.b, 0);
    cairo_arc(c.cr(), cx, cy, r, 0, 2 * kPi);
    cairo_set_source(c.cr(), g);
    cairo_fill(c.cr());
    cairo_pattern_destroy(g);
}

void drawVirus(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    // The smaller body makes room for the spikes. Their knobs reach 0.936 r + 0.09 r, about 1.03
    // r, which at a radius of 30.5 still fits in the margin of 1.5.
    const double r = b.r * 0.78;
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5;
        // Spikes start inside the body, and the sphere painted after this loop hides their roots.
        cairo_move_to(cr, b.cx + std::cos(a) * r * 0.8, b.cy + std::sin(a) * r * 0.8);
        cairo_line_to(cr, b.cx + std::cos(a) * r * 1.18, b.cy + std::sin(a) * r * 1.18);
        c.setColor({0.3, 0.6, 0.15});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_arc(cr, b.cx + std::cos(a) * r * 1.2, b.cy + std::sin(a) * r * 1.2, b.r * 0.09, 0, 2 * kPi);
        c.setColor({0.7, 0.95, 0.3});
        cairo_fill(cr);
    }
    c.glossySphere(b.cx, b.cy, r, {0.45, 0.8, 0.2});
    for (int i = -1; i <= 1; i += 2) {
        cairo_arc(cr, b.cx + i * r * 0.32, b.cy - r * 0.05, r * 0.16, 0, 2 * kPi);
        c.setColor({1, 1, 1});
        cairo_fill(cr);
        // The pupils sit slightly closer together and lower than the whites, which gives the eyes
        // their look.
        cairo_arc(cr, b.cx + i * r * 0.3, b.cy - r * 0.02, r * 0.08, 0, 2 * kPi);
        c.setColor({0.1, 0.2, 0.05});
        cairo_fill(cr);
    }
    // With y pointing down, angles from 0 to pi lie below the centre, so this arc is a smile.
    cairo_arc(cr, b.cx, b.cy + r * 0.25, r * 0.25, 0.2, kPi - 0.2);
    c.setColor({0.1, 0.25, 0.05});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawCountdown(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    c.glossySphere(b.cx, b.cy, b.r, {1.0, 0.55, 0.15});
    // Clock ticks round a plain face that the turn counter is drawn on.
    cairo_arc(cr, b.cx, b.cy, b.r * 0.68, 0, 2 * kPi);
    c.setColor({1, 0.97, 0.9}, 0.95);
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // The ticks run from 0.56 r to 0.66 r, just inside the face's edge at 0.68 r, and leave
        // the middle free.
        cairo_move_to(cr, b.cx + std::cos(a) * b.r * 0.56, b.cy + std::sin(a) * b.r * 0.56);
        cairo_line_to(cr, b.cx + std::cos(a) * b.r * 0.66, b.cy + std::sin(a) * b.r * 0.66);
        c.setColor({0.6, 0.3, 0.1});
        // i of 0, 3, 6 and 9 are the quarter-hour positions and get the thicker line.
        cairo_set_line_width(cr, i % 3 == 0 ? 2.5 : 1.2);
        cairo_stroke(cr);
    }
    c.highlight(b.cx, b.cy, b.r, 0.6);
}

void drawBlackHole(Canvas &c, const json &)
{
    const Ball b = ballOf(c);
    cairo_t *cr = c.cr();
    cairo_pattern_t *g = cairo_pattern_create_radial(b.cx, b.cy, 0, b.cx, b.cy, b.r);
    // Opaque out to half the radius, then fading to nothing at the rim, so the hole has no hard
    // outline.
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.15, 0.05, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.85, 0.5, 0.2, 0.8, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.3, 0.9, 0);
    cairo_arc(cr, b.cx, b.cy, b.r, 0, 2 * kPi);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int arm = 0; arm < 3; ++arm) {
        for (int i = 0; i < 40; ++i) {
            const double t = i / 40.0;
            // The three arms start 120 degrees apart. Angle and radius both grow with t, which
            // draws a spiral; t ends at 39/40, so an arm turns 3.9 radians and reaches about 0.88
            // r.
            const double a = arm * 2 * kPi / 3 + t * 4.0;
            const double rad = b.r * (0.15 + 0.75 * t);
            const double x = b.cx + std::cos(a) * rad, y = b.cy + std::sin(a) * rad;
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        c.setColor({0.85, 0.6, 1}, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void drawExtraBubbles(Canvas &c, const json &)
{
    // All positions on both axes come from the width, so this icon is meant for a square canvas.
    // The other icons below do the same.
    const double w = c.width();
    cairo_t *cr = c.cr();
    const double r = w * 0.2;
    c.glossySphere(w * 0.32, w * 0.62, r, {0.2, 0.6, 1});
    c.glossySphere(w * 0.62, w * 0.66, r, {1, 0.3, 0.35});
    // Painted last of the three, so it lies on top of the lower two where they overlap.
    c.glossySphere(w * 0.47, w * 0.38, r, {1, 0.85, 0.2});
    cairo_arc(cr, w * 0.76, w * 0.26, w * 0.17, 0, 2 * kPi);
    c.setColor({0.2, 0.75, 0.3});
    cairo_fill_preserve(cr);
    c.setColor({1, 1, 1});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    c.text("+", w * 0.76, w * 0.26, w * 0.3, {1, 1, 1}, {0, 0.3, 0}, 0);
}

void drawSwapIcon(Canvas &c, const json &)
{
    // The two balls touch at 0.5 w, and the arrows go over them. The empty object only fills the
    // parameter slot, as drawSwapArrows reads nothing from it.
    const double w = c.width();
    c.glossySphere(w * 0.3, w * 0.5, w * 0.2, {0.3, 0.85, 0.4});
    c.glossySphere(w * 0.7, w * 0.5, w * 0.2, {0.7, 0.4, 0.95});
    drawSwapArrows(c, nlohmann::json::object());
}

void drawAimIcon(Canvas &c, const json &)
{
    const double w = c.width();
    cairo_t *cr = c.cr();
    for (int i = 0; i < 6; ++i) {
        // t goes from 0 to 1 over the six dots. They move from (0.2 w, 0.85 w) to (0.65 w, 0.30 w)
        // and grow from 0.045 w to 0.065 w as they near the target.
        const double t = i / 5.0;
        cairo_arc(cr, w * (0.2 + 0.45 * t), w * (0.85 - 0.55 * t), w * (0.045 + 0.02 * t), 0, 2 * kPi);
        c.setColor({1, 1, 1});
        cairo_fill_preserve(cr);
        c.setColor({0.1, 0.3, 0.5}, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    const double cx = w * 0.72, cy = w * 0.28, r = w * 0.18;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.setColor({0.95, 0.25, 0.25});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        // The cross lines run from half the ring's radius to 1.35 times it, so they cut the ring
        // but leave its middle open. They are stroked together in the ring's red.
        cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.35, cy + std::sin(a) * r * 1.35);
    }
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

} // namespace

// Adds to the caller's map and leaves its other entries alone. Assigning by key replaces a recipe
// already stored under the same name, so names must be unique across everything put in that map. A
// new drawing function can only be found by name once it has a line here.
void addBubbleRecipes(std::map<std::string, Recipe> &out)
{
    out["bubble"] = drawBubble;
    out["glass"] = drawGlass;
    out["stone"] = drawStone;
    out["ice"] = drawIce;
    out["death"] = drawDeath;
    out["empty"] = drawEmpty;
    out["gift"] = drawGift;
    out["bow"] = drawBow;
    out["arrow"] = drawArrow;
    out["brush"] = drawBrush;
    out["black"] = drawBlack;
    out["bomb"] = drawBomb;
    out["magnifier"] = drawMagnifier;
    out["balloon"] = drawBalloon;
    out["random"] = drawRandom;
    out["producer"] = drawProducer;
    out["egg"] = drawEgg;
    out["rainbow"] = drawRainbow;
    out["fire"] = drawFire;
    out["hammer"] = drawHammer;
    out["arrowsMark"] = drawArrowsMark;
    out["shotMark"] = drawShotMark;
    out["pineCone"] = drawPineCone;
    out["cherry"] = drawCherry;
    out["shell"] = drawShell;
    out["changer"] = drawChanger;
    out["dot"] = drawDot;
    out["swapArrows"] = drawSwapArrows;
    out["halo"] = drawHalo;
    out["virus"] = drawVirus;
    out["countdown"] = drawCountdown;
    out["blackHole"] = drawBlackHole;
    out["iconExtraBubbles"] = drawExtraBubbles;
    out["iconSwap"] = drawSwapIcon;
    out["iconAim"] = drawAimIcon;
}

} // namespace art
