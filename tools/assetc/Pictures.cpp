/*
 * Makes pictures on request and gives the rest of the tool its file, JSON and error helpers.
 * PictureStore::get picks the source by the prefix of the name: a cut from the bubble sheet, a
 * staging file or a drawing recipe. Pictures and failures are both remembered, so a name is made,
 * or reported, once. The bubble sheet is read from the output root and tried a single time, so it
 * must be written there before the first bubble picture is asked for.
 */
#include "Assetc.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/io/PropertyList.h"

namespace assetc {

namespace {

// An unreadable file and an empty one both give an empty vector, so callers have to check the
// content.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from the first start-of-frame marker of a JPEG file.
bool jpegSize(const std::vector<uint8_t>& f, int& w, int& h) {
    // The first two bytes are the start-of-image marker, which has no length field; the walk over
    // the segments begins right after it.
    size_t i = 2;
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return false;
    // The furthest byte read for a segment is i + 8, so this bound keeps a truncated file from
    // being read past its end.
    while (i + 9 < f.size()) {
        if (f[i] != 0xFF) return false;
        const uint8_t marker = f[i + 1];
        // The length is big-endian and counts its own two bytes but not the marker, hence the step
        // of 2 + len. A segment at offset 2 with length 16 is followed by the next marker at 20.
        const size_t len = (size_t(f[i + 2]) << 8) | f[i + 3];
        // C4, C8 and CC lie inside the start-of-frame range but are no frame headers: they mark
        // Huffman tables, a reserved extension and arithmetic coding conditions. Reading a size
        // from them would give nonsense.
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // The height comes before the width in a frame header, after one byte of sample
            // precision at i + 4.
            h = (f[i + 5] << 8) | f[i + 6];
            w = (f[i + 7] << 8) | f[i + 8];
            return w > 0 && h > 0;
        }
        i += 2 + len;
    }
    return false;
}

// "{{x,y},{w,h}}" → four numbers.
bool parseRectText(const std::string& s, int v[4]) {
    return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &v[0], &v[1], &v[2], &v[3]) == 4;
}

// Cairo calls this several times while it encodes, so each chunk is appended to the vector passed
// as closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// Converts to cairo's 0 to 1 range. "#ff8000" gives r 1, g 128/255 or about 0.5, b 0 and a 1; text
// that does not parse gives the fallback unchanged.
Rgba rgbaOf(const std::string& text, const Rgba& fallback) {
    uint32_t argb = 0;
    if (!parseColor(text, argb)) return fallback;
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, (argb >> 24) / 255.0};
}

void setRgba(cairo_t* cr, const Rgba& c, double alphaScale = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alphaScale);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap. A box of 100 by 40
    // with r 30 is drawn with r 20, which gives semicircular ends.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo would join the current point to the first arc with a stray
    // line. The arcs then run clockwise from the top right corner, and cairo adds the straight
    // sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The game font as a cairo face, loaded once per run.
class GameFont {
public:
    // The static object is built on the first call, so later calls get that same face whatever
    // file they pass. A failed load is kept as well and gives null each time.
    static cairo_font_face_t* face(const fs::path& file) {
        static GameFont font(file);
        return font._face;
    }

private:
    // Either failure leaves `_face` null, which makes drawText return no picture. The cairo face
    // refers to `_ft`, so the FreeType face has to stay open as long as the cairo face is in use.
    explicit GameFont(const fs::path& file) {
        if (FT_Init_FreeType(&_lib) != 0) return;
        if (FT_New_Face(_lib, file.string().c_str(), 0, &_ft) != 0) return;
        _face = cairo_ft_font_face_create_for_ft_face(_ft, 0);
    }
    FT_Library _lib = nullptr;
    FT_Face _ft = nullptr;
    cairo_font_face_t* _face = nullptr;
};

// The width is the advance of the line, not the extent of its ink, and serves both to size the
// picture and to centre the line.
struct TextLine {
    std::string text;
    double width = 0;
};

// Outlined text, centred on each line; several lines split at '\n'.
cairo_surface_t* drawText(Context& ctx, const Json& r) {
    cairo_font_face_t* face = GameFont::face(ctx.font);
    if (!face) return nullptr;
    const std::string text = str(r, "text");
    const double size = num(r, "size", 40);
    const double outline = num(r, "outline", 4);
    const Rgba fill = rgbaOf(str(r, "fill", "#ffffff"), Rgba{});
    const Rgba stroke = rgbaOf(str(r, "stroke", "#6a3d9a"), Rgba{0.4, 0.2, 0.6, 1});

    // The picture's size depends on the text metrics, and those need a context with the font set,
    // so a throwaway 1 by 1 surface does the measuring first.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_set_font_face(pc, face);
    cairo_set_font_size(pc, size);
    std::vector<TextLine> lines;
    std::stringstream ss(text);
    std::string line;
    double maxWidth = 0;
    // Empty text yields no lines at all, and a trailing newline adds none. With the default
    // outline of 4, empty text thus gives a blank picture of 16 by 16.
    while (std::getline(ss, line)) {
        cairo_text_extents_t ext;
        cairo_text_extents(pc, line.c_str(), &ext);
        lines.push_back({line, ext.x_advance});
        maxWidth = std::max(maxWidth, ext.x_advance);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    // Half of a stroke twice `outline` wide lies outside the glyph, so the text needs `outline`
    // pixels of margin. The extra 4 leave room for the shadow, which sits 2 pixels lower.
    const double pad = outline + 4;
    const double lineHeight = fe.ascent + fe.descent;
    const int w = static_cast<int>(std::ceil(maxWidth + 2 * pad));
    const int h = static_cast<int>(std::ceil(lineHeight * lines.size() + 2 * pad));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double x = (w - lines[i].width) / 2;
        // Cairo places text by its baseline, so the first line starts one ascent below the
        // padding.
        const double y = pad + fe.ascent + i * lineHeight;
        cairo_move_to(cr, x, y + 2);
        cairo_text_path(cr, lines[i].text.c_str());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);  // soft drop shadow
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, lines[i].text.c_str());
        if (outline > 0) {
            setRgba(cr, stroke);
            cairo_set_line_width(cr, outline * 2);
            // Keeping the path lets the fill below reuse it. The fill then covers the inner half
            // of the stroke, and the visible border is `outline` pixels wide.
            cairo_stroke_preserve(cr);
        }
        // The gradient runs from the top of this line to its baseline, so each line has its own
        // full range of light to dark; below the baseline the last colour continues.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, y - fe.ascent, 0, y);
        cairo_pattern_add_color_stop_rgba(grad, 0, std::min(1.0, fill.r + 0.1), std::min(1.0, fill.g + 0.1),
                                          std::min(1.0, fill.b + 0.1), fill.a);
        cairo_pattern_add_color_stop_rgba(grad, 1, fill.r * 0.9, fill.g * 0.9, fill.b * 0.9, fill.a);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
    }
    cairo_destroy(cr);
    return s;
}

// A darker inset behind dialog texts, so light label text stays readable on
// the cream panels.
void drawWell(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#4a3a8a"), Rgba{0.3, 0.25, 0.55, 1});
    const double radius = num(r, "radius", 26);
    // The inset of 2 pixels holds the outer half of the 3 pixel border, which would otherwise be
    // cut at the picture's edge.
    roundedRect(cr, 2, 2, w - 4, h - 4, radius);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r * 0.8, c.g * 0.8, c.b * 0.8, 0.92);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.86);
    cairo_set_source(cr, g);
    // The path is kept because the border below is stroked along the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A glossy rounded button without a label (pages write the label).
void drawButton(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#5fd34a"), Rgba{0.37, 0.83, 0.29, 1});
    // The layers go from back to front: shadow, body with its rim, then gloss. For h = 100 the
    // body spans y 3 to 93 and the shadow 7 to 97, so 4 pixels of shadow show at the bottom.
    const double rad = h * 0.42;
    roundedRect(cr, 3, 7, w - 6, h - 10, rad);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, w - 6, h - 10, rad);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, h - 7);
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r + 0.25), std::min(1.0, c.g + 0.25),
                                     std::min(1.0, c.b + 0.25));
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.8, c.g * 0.8, c.b * 0.8);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, c.r * 0.5, c.g * 0.5, c.b * 0.5, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The gloss covers the upper 38% of the body. For h = 100 it is 34.2 high and asks for a
    // radius of 25.2, which roundedRect cuts to 17.1, so on a wide button its ends are
    // semicircles.
    roundedRect(cr, 14, 9, w - 28, (h - 10) * 0.38, rad * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void drawCrack(cairo_t* cr, int w, int h) {
    // The points are fractions of the picture's size, so the crack stretches with it.
    const double pts[][2] = {{0.5, 0.08}, {0.44, 0.3}, {0.56, 0.42}, {0.42, 0.6}, {0.52, 0.74}};
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first pass lays a light line of 7% of the width, the second a dark one half as wide over
    // it, which leaves a pale rim on both sides.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, pts[0][0] * w, pts[0][1] * h);
        for (const auto& p : pts) cairo_line_to(cr, p[0] * w, p[1] * h);
        // The two side branches start exactly at the third and fourth points of the main crack, so
        // they join it without a gap.
        cairo_move_to(cr, 0.56 * w, 0.42 * h);
        cairo_line_to(cr, 0.72 * w, 0.5 * h);
        cairo_move_to(cr, 0.42 * w, 0.6 * h);
        cairo_line_to(cr, 0.28 * w, 0.66 * h);
        if (pass == 0)
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        else
            cairo_set_source_rgba(cr, 0.35, 0.25, 0.15, 0.95);
        cairo_set_line_width(cr, pass == 0 ? w * 0.07 : w * 0.035);
        cairo_stroke(cr);
    }
}

void drawRing(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#ffffff"), Rgba{});
    const double lw = num(r, "width", w * 0.08);
    // The radius gives up a whole line width, although the stroke reaches out by only half of one.
    // At 100 by 100 the default width is 8, the radius 42 and the outer edge 46, which leaves a
    // clear margin of 4.
    cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - lw, 0, 2 * M_PI);
    setRgba(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// Soft light rays around the centre (drawn additively by the game).
void drawRays(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#fff2a8"), Rgba{});
    const int count = static_cast<int>(num(r, "count", 12));
    const double cx = w / 2.0, cy = h / 2.0, rad = std::min(w, h) / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rad);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        // A ray fills 45% of its sector. With 12 rays a sector is 30 degrees, of which 13.5 are
        // lit and 16.5 stay empty.
        const double half = M_PI / count * 0.45;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, rad, a - half, a + half);
        cairo_close_path(cr);
    }
    // All wedges form one path filled once with a shared radial gradient that fades to nothing at
    // the rim, so they have no hard outer edge. A count of zero leaves the path empty and the
    // picture transparent.
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A fat arrow pointing right, for hint animations.
void drawArrow(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#ffd02a"), Rgba{1, 0.8, 0.16, 1});
    // The outline visits the shaft, from 35% to 65% of the height, and the head, which starts at
    // 60% of the width. The 4 pixel margin has room for the outer half of the 4 pixel border.
    cairo_move_to(cr, 4, h * 0.35);
    cairo_line_to(cr, w * 0.6, h * 0.35);
    cairo_line_to(cr, w * 0.6, 4);
    cairo_line_to(cr, w - 4, h / 2.0);
    cairo_line_to(cr, w * 0.6, h - 4);
    cairo_line_to(cr, w * 0.6, h * 0.65);
    cairo_line_to(cr, 4, h * 0.65);
    cairo_close_path(cr);
    setRgba(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, c.r * 0.55, c.g * 0.55, c.b * 0.55, 1);
    cairo_set_line_width(cr, 4);
    // Round joins keep the border at the tip from running out into a long spike past the margin.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A dotted path, for the aiming hint: dots of the given spacing along a line.
void drawDots(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#ffffff"), Rgba{});
    const double step = num(r, "step", 24);
    // The dot fits the height but never exceeds a radius of 7, so a taller picture adds empty
    // space, not larger dots.
    const double rad = std::min(h / 2.0 - 1, 7.0);
    // Both ends stop short of the edges so that no dot is cut. With w = 100, a radius of 7 and a
    // step of 24 the dots sit at 8, 32, 56 and 80; the next, at 104, would pass the limit of 93.
    for (double x = rad + 1; x <= w - rad; x += step) {
        cairo_arc(cr, x, h / 2.0, rad, 0, 2 * M_PI);
        setRgba(cr, c);
        cairo_fill(cr);
    }
}

// A bar of the board's side wall.
void drawWall(cairo_t* cr, int w, int h, const Json& r) {
    const Rgba c = rgbaOf(str(r, "color", "#c99a5b"), Rgba{0.8, 0.6, 0.36, 1});
    // The radius is half the inset width, which rounds both ends of an upright bar fully.
    roundedRect(cr, 2, 2, w - 4, h - 4, w / 2.0 - 2);
    // The shading runs across the bar, with the highlight at 40% and darker sides, so that it
    // looks round.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, c.r * 0.7, c.g * 0.7, c.b * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0.4, std::min(1.0, c.r + 0.2), std::min(1.0, c.g + 0.2),
                                     std::min(1.0, c.b + 0.2));
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

void Context::error(const char* fmt, ...) {
    // Longer messages are cut to fit the buffer. Each call also raises the error count, so it
    // should be used for real failures and not for notes.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "assetc: %s\n", buf);
    ++_errors;
}

bool Context::readJson(const fs::path& path, Json& out) {
    // The last argument of parse turns exceptions off; malformed text then comes back as a
    // discarded value, which is reported like an unreadable file.
    std::ifstream in(path);
    if (!in) {
        error("cannot read %s", path.string().c_str());
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error("%s is not valid JSON", path.string().c_str());
        return false;
    }
    return true;
}

std::string Context::prepare(const fs::path& relative) {
    const fs::path full = root / relative;
    // A failure to create the folders is not reported here. It shows up when the caller cannot
    // open the returned path.
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);
    return full.string();
}

bool Context::writeBytes(const fs::path& relative, const std::vector<uint8_t>& bytes) {
    std::ofstream out(prepare(relative), std::ios::binary | std::ios::trunc);
    // Writing to a stream that failed to open fails as well, so the one check below covers both
    // cases.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) error("cannot write %s", relative.string().c_str());
    return bool(out);
}

bool Context::writeText(const fs::path& relative, const std::string& text) {
    // Going through the binary writer keeps line ends exactly as given on every platform.
    return writeBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

double num(const Json& j, const char* key, const double fallback) {
    // A value of the wrong type counts as missing, here as in str and flag, so a number written as
    // a quoted string silently gives the fallback.
    if (!j.is_object()) return fallback;
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string str(const Json& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool flag(const Json& j, const char* key, const bool fallback) {
    if (!j.is_object()) return fallback;
    const auto it = j.find(key);
    // Only true and false are accepted; a number such as 1 gives the fallback.
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool parseColor(const std::string& text, uint32_t& argb) {
    // Accepts "#rrggbb" and "#aarrggbb", with alpha first in the long form: "#80ff0000" is a
    // half-transparent red. On failure `argb` keeps its old value.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    // The short form carries no alpha, so it is made opaque.
    argb = text.size() == 7 ? (0xFF000000u | v) : v;
    return true;
}

std::vector<uint8_t> encodePng(cairo_surface_t* surface) {
    std::vector<uint8_t> out;
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

bool drawRecipe(Context& ctx, const Json& r, cairo_surface_t*& out) {
    // On success the caller owns `out` and must destroy it or hand it on. Text is treated first
    // because its "size" is a font size, while the other kinds need an array of width and height.
    const std::string kind = str(r, "draw");
    if (kind == "text") {
        out = drawText(ctx, r);
        return out != nullptr;
    }
    const Json size = r.is_object() && r.contains("size") ? r["size"] : Json();
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) return false;
    const int w = size[0].get<int>(), h = size[1].get<int>();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    bool known = true;
    if (kind == "well")
        drawWell(cr, w, h, r);
    else if (kind == "button")
        drawButton(cr, w, h, r);
    else if (kind == "crack")
        drawCrack(cr, w, h);
    else if (kind == "ring")
        drawRing(cr, w, h, r);
    else if (kind == "rays")
        drawRays(cr, w, h, r);
    else if (kind == "arrow")
        drawArrow(cr, w, h, r);
    else if (kind == "dots")
        drawDots(cr, w, h, r);
    else if (kind == "wall")
        drawWall(cr, w, h, r);
    else
        known = false;
    cairo_destroy(cr);
    // The surface exists before the kind is known, so an unknown kind has to release it and leave
    // no dangling pointer in `out`.
    if (!known) {
        cairo_surface_destroy(out);
        out = nullptr;
    }
    return known;
}

PictureStore::~PictureStore() {
    // The store owns all surfaces, so pointers returned by get are valid no longer than the store.
    // JPEG pictures have no surface to release.
    for (auto& [name, p] : _pictures)
        if (p->surface) cairo_surface_destroy(p->surface);
    if (_sheet) cairo_surface_destroy(_sheet);
}

const Picture* PictureStore::get(const std::string& name) {
    if (const auto it = _pictures.find(name); it != _pictures.end()) return it->second.get();
    // A known failure returns quietly, so a picture used in many places is reported once.
    if (_failed.count(name)) return nullptr;
    std::unique_ptr<Picture> p;
    if (name.rfind("bubbles/", 0) == 0)
        p = cutSheetFrame(name);
    else if (name.rfind("ui/", 0) == 0 || name.rfind("anim/", 0) == 0)
        p = loadStaging(name);
    else
        p = draw(name);
    if (!p) {
        _failed[name] = true;
        _ctx.error("picture [%s] cannot be made", name.c_str());
        return nullptr;
    }
    // The pointer is taken before ownership moves into the map. The picture lives in its own
    // allocation, so adding further pictures does not move it.
    const Picture* raw = p.get();
    _pictures[name] = std::move(p);
    return raw;
}

std::unique_ptr<Picture> PictureStore::loadStaging(const std::string& name) {
    const fs::path path = _ctx.staging / name;
    auto p = std::make_unique<Picture>();
    if (path.extension() == ".jpg") {
        // A JPEG is kept as its original bytes and only its size is read, so it has no surface to
        // draw from.
        p->jpegFile = readFile(path);
        if (!jpegSize(p->jpegFile, p->width, p->height)) return nullptr;
        return p;
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.string().c_str());
    // Cairo hands back an error surface instead of null when the file cannot be read, so the
    // status has to be checked and the surface still destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    p->surface = s;
    p->width = cairo_image_surface_get_width(s);
    p->height = cairo_image_surface_get_height(s);
    return p;
}

bool PictureStore::loadSheet() {
    if (_sheetTried) return _sheet != nullptr;
    // Set before the work starts, so a failed load is not repeated for each bubble picture.
    _sheetTried = true;
    const std::vector<uint8_t> plist = readFile(_ctx.root / "bubbles.plist");
    const engine::PlistValue doc =
        engine::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(plist.data()), plist.size()),
                                    "bubbles.plist");
    const engine::PlistValue* frames = doc.find("frames");
    if (!frames || !frames->isDict()) return false;
    _sheetFrames = Json::object();
    for (const auto& entry : frames->entries()) {
        int v[4];
        const engine::PlistValue* rect = entry.second.find("frame");
        const engine::PlistValue* rotated = entry.second.find("rotated");
        // A skipped frame is simply absent from the table, so asking for it later fails in
        // cutSheetFrame and is reported under its own name by get.
        if (!rect || !parseRectText(rect->asString(), v)) continue;
        if (rotated && rotated->asBool()) continue;  // the sheet tool never rotates; skip rather than mis-cut
        _sheetFrames[entry.first] = {v[0], v[1], v[2], v[3]};
    }
    _sheet = cairo_image_surface_create_from_png((_ctx.root / "bubbles.png").string().c_str());
    if (cairo_surface_status(_sheet) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(_sheet);
        _sheet = nullptr;
    }
    return _sheet != nullptr;
}

std::unique_ptr<Picture> PictureStore::cutSheetFrame(const std::string& name) {
    if (!loadSheet() || !_sheetFrames.contains(name)) return nullptr;
    const Json& r = _sheetFrames[name];
    auto p = std::make_unique<Picture>();
    p->width = r[2].get<int>();
    p->height = r[3].get<int>();
    p->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p->width, p->height);
    cairo_t* cr = cairo_create(p->surface);
    // The sheet is shifted so that the corner of the frame falls on the origin, and the small
    // surface clips the rest. A frame at x 100, y 50 places the sheet at -100, -50.
    cairo_set_source_surface(cr, _sheet, -r[0].get<double>(), -r[1].get<double>());
    cairo_paint(cr);
    cairo_destroy(cr);
    return p;
}

std::unique_ptr<Picture> PictureStore::draw(const std::string& name) {
    // Names without a recipe end here too, as get sends every name without a known prefix to this
    // method.
    if (!_recipes.is_object() || !_recipes.contains(name)) return nullptr;
    const Json& recipe = _recipes[name];
    cairo_surface_t* s = nullptr;
    if (!drawRecipe(_ctx, recipe, s)) return nullptr;
    auto p = std::make_unique<Picture>();
    p->surface = s;
    p->width = cairo_image_surface_get_width(s);
    p->height = cairo_image_surface_get_height(s);
    // The recipe's blend flag travels with the picture, because the pixels alone do not tell how
    // it should be drawn.
    p->additive = flag(recipe, "additive");
    return p;
}

}  // namespace assetc
