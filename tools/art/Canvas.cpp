/*
 * Draws shapes, glossy balls, shadows and text into an in-memory cairo image and saves it as PNG
 * or JPEG. The path methods only append an outline to the context's current path; softShadow and
 * fillVertical then paint that path and leave it in place, so a shape is normally built once,
 * shadowed, filled and perhaps stroked. Colours are plain 0 to 1 triples that the helpers parse
 * and blend. Text depends on one font shared by the whole process, so loadFont has to succeed
 * before textWidth or text has any effect.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tool draws every picture with one font; FreeType keeps the face alive
// for as long as cairo may use it, that is the whole run.
FT_Library g_ftLibrary = nullptr;
FT_Face g_ftFace = nullptr;
// Shared by all canvases. Non-null means the font is ready, and loadFont, textWidth and text all
// test it.
cairo_font_face_t *g_fontFace = nullptr;

// Returns -1 for a character that is not a hex digit, which parseRgb relies on to reject bad
// input.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on 4-byte pixels: step is the byte distance between neighbours, 4 along a row or the
// stride down a column. The caller passes tmp so that one buffer serves many lines. With radius 1
// a channel of 0, 0, 90, 0, 0 becomes 0, 30, 30, 30, 0.
void blurLine(unsigned char *base, int count, int step, int radius, std::vector<int> &tmp)
{
    // Running-sum box filter over one row or column, per byte channel.
    tmp.resize(static_cast<size_t>(count) * 4);
    for (int ch = 0; ch < 4; ++ch) {
        long sum = 0;
        const int window = 2 * radius + 1;
        // The first window is centred on pixel 0. Indices outside the line are clamped, so the
        // edge pixel counts several times and the divisor can stay the same everywhere.
        for (int i = -radius; i <= radius; ++i) {
            const int j = std::clamp(i, 0, count - 1);
            sum += base[static_cast<long>(j) * step + ch];
        }
        for (int i = 0; i < count; ++i) {
            tmp[static_cast<size_t>(i) * 4 + ch] = static_cast<int>(sum / window);
            // Slide the window by one pixel: drop the leftmost sample and add the next on the
            // right. This makes the cost per pixel independent of the radius.
            const int out = std::clamp(i - radius, 0, count - 1);
            const int in = std::clamp(i + radius + 1, 0, count - 1);
            sum += base[static_cast<long>(in) * step + ch] - base[static_cast<long>(out) * step + ch];
        }
    }
    // Copy back only when all channels are done, because the sliding sum still subtracts original
    // values of pixels already passed.
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < 4; ++ch)
            base[static_cast<long>(i) * step + ch] = static_cast<unsigned char>(tmp[static_cast<size_t>(i) * 4 + ch]);
}

} // namespace

// Accepts exactly "#" and six hex digits in either case; "#FF8000" gives 1.0, about 0.502 and 0.
// Anything else yields magenta instead of an error, so a bad colour shows up in the picture.
Rgb parseRgb(const std::string &text)
{
    if (text.size() != 7 || text[0] != '#') return {1, 0, 1};
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexDigit(text[static_cast<size_t>(i) + 1]);
        if (v[i] < 0) return {1, 0, 1};
    }
    return {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0};
}

// Linear blend: t = 0 gives a, t = 1 gives b. t is not clamped, so values outside that range
// extrapolate.
Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Moves each channel by the fraction t of its distance to white: 0.2 with t = 0.45 becomes 0.56.
Rgb lighten(const Rgb &c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(const Rgb &c, double t) { return mix(c, {0, 0, 0}, t); }

// Blurs in place. Colour is premultiplied by alpha in this format, so averaging the four channels
// alike keeps colour and alpha consistent. A radius of zero or less leaves the image untouched.
void boxBlur(cairo_surface_t *surface, int radiusPx)
{
    if (radiusPx <= 0) return;
    // Pixels are edited behind cairo's back, so pending drawing must be flushed first and the
    // surface marked dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> tmp;
    // Three box passes come close to a Gaussian. Each spreads by radiusPx, so the total reach is
    // three times that.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) blurLine(data + static_cast<long>(y) * stride, w, 4, radiusPx, tmp);
        for (int x = 0; x < w; ++x) blurLine(data + x * 4, h, stride, radiusPx, tmp);
    }
    cairo_surface_mark_dirty(surface);
}

// Members are initialised in declaration order, so _surface has to be declared before _cr, which
// is created from it. A new image surface starts fully transparent.
Canvas::Canvas(int width, int height)
    : _width(width), _height(height),
      _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface))
{
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas()
{
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void Canvas::setColor(const Rgb &c, double alpha) const
{
    cairo_set_source_rgba(_cr, c.r, c.g, c.b, alpha);
}

// Layers body, bounce light and rim, then calls highlight for the reflections. The alpha value
// scales every layer, so the ball fades as a whole.
void Canvas::glossySphere(double cx, double cy, double r, const Rgb &base, double alpha) const
{
    cairo_t *c = _cr;
    cairo_save(c);
    // Body: lit from the top left, falling off to a deep rim.
    cairo_pattern_t *body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.05, cx, cy, r);
    const Rgb hi = lighten(base, 0.45);
    const Rgb lo = darken(base, 0.45);
    cairo_pattern_add_color_stop_rgba(body, 0.0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, 0.55, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(body, 1.0, lo.r, lo.g, lo.b, alpha);
    cairo_arc(c, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(c, body);
    cairo_fill(c);
    cairo_pattern_destroy(body);

    // Bounce light along the lower edge keeps the ball from looking flat.
    cairo_pattern_t *bounce = cairo_pattern_create_radial(cx + r * 0.2, cy + r * 0.75, 0, cx + r * 0.2, cy + r * 0.75, r * 0.6);
    const Rgb bl = lighten(base, 0.35);
    cairo_pattern_add_color_stop_rgba(bounce, 0, bl.r, bl.g, bl.b, 0.55 * alpha);
    cairo_pattern_add_color_stop_rgba(bounce, 1, bl.r, bl.g, bl.b, 0);
    cairo_arc(c, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(c, bounce);
    cairo_fill(c);
    cairo_pattern_destroy(bounce);

    // Rim line.
    cairo_arc(c, cx, cy, r - 0.75, 0, 2 * kPi);
    const Rgb rim = darken(base, 0.6);
    cairo_set_source_rgba(c, rim.r, rim.g, rim.b, 0.6 * alpha);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
    cairo_restore(c);
    highlight(cx, cy, r, alpha);
}

// Expects a non-zero r, since scaling by zero puts the cairo context into an error state. strength
// multiplies the opacity of both reflections.
void Canvas::highlight(double cx, double cy, double r, double strength) const
{
    cairo_t *c = _cr;
    cairo_save(c);
    // Soft window reflection: a wide ellipse in the top half.
    cairo_save(c);
    cairo_translate(c, cx - r * 0.18, cy - r * 0.5);
    cairo_rotate(c, -0.35);
    cairo_scale(c, r * 0.55, r * 0.3);
    cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(c);
    cairo_pattern_t *g = cairo_pattern_create_linear(cx, cy - r * 0.85, cx, cy - r * 0.15);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.85 * strength);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05 * strength);
    cairo_set_source(c, g);
    cairo_fill(c);
    cairo_pattern_destroy(g);
    // Specular spot.
    cairo_arc(c, cx - r * 0.45, cy - r * 0.45, r * 0.1, 0, 2 * kPi);
    cairo_set_source_rgba(c, 1, 1, 1, 0.95 * strength);
    cairo_fill(c);
    cairo_restore(c);
}

void Canvas::roundedRectPath(double x, double y, double w, double h, double radius) const
{
    // The radius is capped at half the shorter side so opposite corners cannot overlap: 100 by 20
    // with radius 30 uses 10, giving round ends.
    const double rr = std::min(radius, std::min(w, h) / 2);
    // A new sub-path stops cairo_arc from drawing a line from an earlier current point to the
    // first corner.
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, x + w - rr, y + rr, rr, -kPi / 2, 0);
    cairo_arc(_cr, x + w - rr, y + h - rr, rr, 0, kPi / 2);
    cairo_arc(_cr, x + rr, y + h - rr, rr, kPi / 2, kPi);
    cairo_arc(_cr, x + rr, y + rr, rr, kPi, 3 * kPi / 2);
    cairo_close_path(_cr);
}

// Alternates outer and inner vertices at equal angles, 36 degrees apart for five points. Angles
// grow clockwise on screen because y points down, so rotDeg = -90 puts the first tip at the top.
void Canvas::starPath(double cx, double cy, double outer, double inner, int points, double rotDeg) const
{
    cairo_new_sub_path(_cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = rotDeg * kPi / 180 + i * kPi / points;
        const double rad = (i % 2 == 0) ? outer : inner;
        const double x = cx + std::cos(a) * rad;
        const double y = cy + std::sin(a) * rad;
        if (i == 0) cairo_move_to(_cr, x, y);
        else cairo_line_to(_cr, x, y);
    }
    cairo_close_path(_cr);
}

void Canvas::heartPath(double cx, double cy, double s) const
{
    cairo_new_sub_path(_cr);
    cairo_move_to(_cr, cx, cy + s * 0.9);
    cairo_curve_to(_cr, cx - s * 1.3, cy + s * 0.05, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.45);
    cairo_curve_to(_cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.05, cx, cy + s * 0.9);
    cairo_close_path(_cr);
}

// The first curve ends exactly where the half circle begins, at (cx + 0.75 s, cy + 0.3 s), and the
// last one starts where it ends, so the outline has no stray joining lines.
void Canvas::dropPath(double cx, double cy, double s) const
{
    cairo_new_sub_path(_cr);
    cairo_move_to(_cr, cx, cy - s);
    cairo_curve_to(_cr, cx + s * 0.35, cy - s * 0.45, cx + s * 0.75, cy - s * 0.05, cx + s * 0.75, cy + s * 0.3);
    cairo_arc(_cr, cx, cy + s * 0.3, s * 0.75, 0, kPi);
    cairo_curve_to(_cr, cx - s * 0.75, cy - s * 0.05, cx - s * 0.35, cy - s * 0.45, cx, cy - s);
    cairo_close_path(_cr);
}

void Canvas::leafPath(double cx, double cy, double s) const
{
    cairo_new_sub_path(_cr);
    cairo_move_to(_cr, cx - s * 0.8, cy + s * 0.8);
    cairo_curve_to(_cr, cx - s * 0.9, cy - s * 0.4, cx - s * 0.1, cy - s * 0.95, cx + s * 0.85, cy - s * 0.85);
    cairo_curve_to(_cr, cx + s * 0.95, cy + s * 0.1, cx + s * 0.4, cy + s * 0.9, cx - s * 0.8, cy + s * 0.8);
    cairo_close_path(_cr);
}

// The large arc runs round the left side from lower right to upper right; the smaller, shifted
// circle is then followed backwards to cut out the crescent. cairo joins the arc ends with
// straight lines.
void Canvas::moonPath(double cx, double cy, double s) const
{
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, cx, cy, s, kPi * 0.30, kPi * 1.70);
    cairo_arc_negative(_cr, cx + s * 0.45, cy - s * 0.1, s * 0.78, kPi * 1.55, kPi * 0.45);
    cairo_close_path(_cr);
}

// Five separate circles, the first at the top. Neighbours overlap, but each stops 0.08 s short of
// the centre, so a small gap remains there.
void Canvas::flowerPath(double cx, double cy, double s) const
{
    for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        cairo_new_sub_path(_cr);
        cairo_arc(_cr, cx + std::cos(a) * s * 0.5, cy + std::sin(a) * s * 0.5, s * 0.42, 0, 2 * kPi);
    }
}

void Canvas::diamondPath(double cx, double cy, double s) const
{
    cairo_new_sub_path(_cr);
    cairo_move_to(_cr, cx, cy - s);
    cairo_line_to(_cr, cx + s * 0.75, cy);
    cairo_line_to(_cr, cx, cy + s);
    cairo_line_to(_cr, cx - s * 0.75, cy);
    cairo_close_path(_cr);
}

// Beyond y0 and y1 the end colours continue. The path survives for a later stroke, and the
// gradient stays set as the context's source.
void Canvas::fillVertical(double y0, double y1, const Rgb &top, const Rgb &bottom, double alpha) const
{
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(_cr, g);
    cairo_fill_preserve(_cr);
    cairo_pattern_destroy(g);
}

// Call it before filling the shape, since the shadow is painted over whatever is already there.
// The current path is kept for that fill.
void Canvas::softShadow(double dx, double dy, int blurPx, double alpha) const
{
    cairo_path_t *path = cairo_copy_path(_cr);
    cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, _width, _height);
    cairo_t *m = cairo_create(mask);
    // The copied path is in user coordinates, so the mask needs the same matrix to put the shape
    // in the same place.
    cairo_matrix_t userToDevice;
    cairo_get_matrix(_cr, &userToDevice);
    cairo_set_matrix(m, &userToDevice);
    cairo_append_path(m, path);
    cairo_set_source_rgba(m, 0, 0, 0, alpha);
    cairo_fill(m);
    cairo_destroy(m);
    boxBlur(mask, blurPx);

    cairo_save(_cr);
    // The mask already holds device pixels. Painting it under the identity matrix avoids
    // transforming it twice, and makes dx and dy pixel offsets unaffected by the canvas scale.
    cairo_identity_matrix(_cr);
    cairo_set_source_surface(_cr, mask, dx, dy);
    cairo_paint(_cr);
    cairo_restore(_cr);
    cairo_surface_destroy(mask);

    // Done after the restore, so the saved user coordinates are read under the matrix they were
    // copied with.
    cairo_new_path(_cr);
    cairo_append_path(_cr, path);
    cairo_path_destroy(path);
}

// The first font loaded wins: later calls return true without looking at path. After a failure
// another call may try again, reusing the FreeType library if it was initialised.
bool Canvas::loadFont(const std::string &path)
{
    if (g_fontFace) return true;
    if (!g_ftLibrary && FT_Init_FreeType(&g_ftLibrary) != 0) return false;
    if (FT_New_Face(g_ftLibrary, path.c_str(), 0, &g_ftFace) != 0) {
        std::fprintf(stderr, "ART: [%s] cannot read the font\n", path.c_str());
        return false;
    }
    g_fontFace = cairo_ft_font_face_create_for_ft_face(g_ftFace, 0);
    return g_fontFace != nullptr;
}

// Returns the advance width, including side spacing, not the inked width; text centres by the same
// measure. Gives 0 when no font is loaded.
double Canvas::textWidth(const std::string &s, double size) const
{
    if (!g_fontFace) return 0;
    cairo_save(_cr);
    cairo_set_font_face(_cr, g_fontFace);
    cairo_set_font_size(_cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(_cr, s.c_str(), &ext);
    cairo_restore(_cr);
    return ext.x_advance;
}

// Discards any path the caller had pending, because cairo_save does not cover the path.
void Canvas::text(const std::string &s, double cx, double cy, double size, const Rgb &fill,
                  const Rgb &outline, double outlineWidth, double alpha) const
{
    if (!g_fontFace || s.empty()) return;
    cairo_t *c = _cr;
    cairo_save(c);
    cairo_set_font_face(c, g_fontFace);
    cairo_set_font_size(c, size);
    cairo_text_extents_t ext;
    cairo_text_extents(c, s.c_str(), &ext);
    const double x = cx - ext.x_advance / 2;
    // y_bearing is the offset from baseline to ink top, negative upwards. With -20 and height 26
    // the baseline lands at cy + 7, so the ink spans cy - 13 to cy + 13.
    const double y = cy - (ext.y_bearing + ext.height / 2);
    cairo_new_path(c);
    cairo_move_to(c, x, y);
    cairo_text_path(c, s.c_str());
    if (outlineWidth > 0) {
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        // A stroke straddles the glyph edge and the fill then covers its inner half, so the width
        // is doubled to leave outlineWidth visible outside.
        cairo_set_line_width(c, outlineWidth * 2);
        setColor(outline, alpha);
        cairo_stroke_preserve(c);
    }
    // A slight vertical sheen on the letters.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    const Rgb top = lighten(fill, 0.25);
    const Rgb bottom = darken(fill, 0.08);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(c, g);
    cairo_fill(c);
    cairo_pattern_destroy(g);
    cairo_restore(c);
}

bool Canvas::writePng(const std::string &path) const
{
    cairo_surface_flush(_surface);
    return cairo_surface_write_to_png(_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::writeJpeg(const std::string &path, int quality) const
{
    // A static local, so the JPEG support is initialised once per process, on the first call.
    static const bool inited = (IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG) != 0;
    (void)inited;
    cairo_surface_flush(_surface);
    // cairo's ARGB32 is a native-endian 32-bit word, the same layout as SDL's ARGB8888.
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(_surface), _width, _height, 32,
                                                        cairo_image_surface_get_stride(_surface),
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace art
