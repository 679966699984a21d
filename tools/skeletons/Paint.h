// Small cairo helpers shared by the part pictures: colours, shapes, gradients,
// outlines and glossy highlights in the game's rounded, soft-shadowed look.
#pragma once

#include <cairo.h>

#include <string>

namespace skel {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// "#rrggbb"; anything malformed gives magenta so the mistake shows.
Rgb parseRgb(const std::string& text);
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb lighten(const Rgb& c, double t);
Rgb darken(const Rgb& c, double t);

void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0);

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotDeg = -90);
// A heart filling the box centred on (cx, cy) of the given width (height about 0.9 x width).
void heartPath(cairo_t* cr, double cx, double cy, double width);

// Fills the current path (kept) with a radial "lit from the top left" shading
// from lighter to darker versions of the colour.
void fillShaded(cairo_t* cr, double cx, double cy, double r, const Rgb& base, double alpha = 1.0);
// Fills the current path (kept) with a vertical gradient.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom, double alpha = 1.0);
// Strokes the current path (cleared) with a dark outline of the colour.
void outline(cairo_t* cr, const Rgb& base, double width, double alpha = 1.0);
// A soft white window reflection in the upper left of an ellipse.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength = 1.0);
// A radial glow of the colour fading to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, const Rgb& c, double alpha = 1.0, double core = 0.15);
// A soft dark ellipse under an object.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.3);

}  // namespace skel
