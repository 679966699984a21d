// A cairo image surface with the drawing helpers every picture shares:
// glossy spheres, rounded panels, soft shadows, stars, hearts and outlined text.
#pragma once

#include <cairo.h>

#include <string>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// "#rrggbb" → colour; anything malformed gives magenta so the mistake shows.
Rgb parseRgb(const std::string &text);
Rgb mix(const Rgb &a, const Rgb &b, double t);
Rgb lighten(const Rgb &c, double t);
Rgb darken(const Rgb &c, double t);

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    cairo_t *cr() const { return _cr; }
    cairo_surface_t *surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }

    void setColor(const Rgb &c, double alpha = 1.0) const;

    // A shaded ball with a rim, a bottom bounce light and a glossy highlight.
    void glossySphere(double cx, double cy, double r, const Rgb &base, double alpha = 1.0) const;
    void highlight(double cx, double cy, double r, double strength = 1.0) const;

    void roundedRectPath(double x, double y, double w, double h, double radius) const;
    void starPath(double cx, double cy, double outer, double inner, int points, double rotDeg = -90) const;
    void heartPath(double cx, double cy, double size) const;
    void dropPath(double cx, double cy, double size) const;
    void leafPath(double cx, double cy, double size) const;
    void moonPath(double cx, double cy, double size) const;
    void flowerPath(double cx, double cy, double size) const;
    void diamondPath(double cx, double cy, double size) const;

    // Fills the current path with a vertical gradient from top to bottom colour.
    void fillVertical(double y0, double y1, const Rgb &top, const Rgb &bottom, double alpha = 1.0) const;

    // Blurred copy of the current path's fill, offset, painted below what follows.
    void softShadow(double dx, double dy, int blurPx, double alpha) const;

    // Text centred on (cx, cy) with the game font; outline 0 draws no stroke.
    void text(const std::string &s, double cx, double cy, double size, const Rgb &fill,
              const Rgb &outline, double outlineWidth, double alpha = 1.0) const;
    double textWidth(const std::string &s, double size) const;

    bool writePng(const std::string &path) const;
    bool writeJpeg(const std::string &path, int quality) const;

    // The game font, loaded once per process; false when it cannot be read.
    static bool loadFont(const std::string &path);

private:
    int _width = 0;
    int _height = 0;
    cairo_surface_t *_surface = nullptr;
    cairo_t *_cr = nullptr;
};

// Box blur, three passes (close to a gaussian), over every channel.
void boxBlur(cairo_surface_t *surface, int radiusPx);

} // namespace art
