/*
 * Turns a string into wrapped lines, a node size and, on demand, one texture drawn as a quad.
 * Changes that can alter the size go through relayout, which measures at once and marks the
 * texture dirty; colour and alignment changes only mark it dirty. getTexture, called by draw, runs
 * rasterize when the mark is set. rasterize relies on _lines and _lineWidths from the last
 * relayout, so the two must stay the same length.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontRasterizer.h"
#include "engine/texture/Texture2D.h"

namespace engine {

namespace {

// Two triangles sharing the edge 1-2, for vertices ordered bottom left, bottom right, top left,
// top right as draw fills them.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
// Largest label picture; text beyond it is cut rather than allocating without bound.
constexpr int kMaxSidePx = 4096;

// Rounds to the nearest whole pixel, halves away from zero, with a floor of 1: 12.5 gives 13 and
// 0.3 gives 1.
int fontPixels(const float size) { return std::max(1, static_cast<int>(std::lround(size))); }

// Byte length of the character starting at `at`, read from its lead byte: 0xC3 >> 5 is 6, so 2
// bytes. An invalid lead byte counts as 1, so callers' loops keep advancing, and a sequence cut
// off by the end of the string is shortened to what is left. `at` must be inside the string.
size_t utf8Length(const std::string& s, const size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - at);
}

// Splits text into words, each carrying the spaces that follow it.
std::vector<std::string> words(const std::string& paragraph) {
    // Joining the pieces gives back the paragraph: "a  b" becomes "a  " and "b". Leading spaces
    // form a piece of their own.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t j = i;
        while (j < paragraph.size() && paragraph[j] != ' ') ++j;
        while (j < paragraph.size() && paragraph[j] == ' ') ++j;
        out.push_back(paragraph.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Greedy word wrap; a word longer than the line is broken between characters.
void wrapParagraph(FontFace* face, const std::string& paragraph, const int maxWidth,
                   std::vector<std::string>& lines) {
    // A width of 0 means no wrapping. A paragraph that fits is kept as it is, trailing spaces
    // included.
    if (maxWidth <= 0 || face->measureWidth(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    for (const std::string& word : words(paragraph)) {
        // Measured without the trailing spaces, so a space hanging past the edge does not push its
        // word to the next line.
        if (face->measureWidth(trimRight(line + word)) <= maxWidth) {
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(trimRight(line));
            line.clear();
        }
        if (face->measureWidth(trimRight(word)) <= maxWidth) {
            line = word;
            continue;
        }
        // `line` is empty here. At 10 px per character and a width of 30, "abcdefg" adds the lines
        // "abc" and "def", and "g" stays in `line` so the next word can follow it.
        for (size_t i = 0; i < word.size();) {
            const size_t n = utf8Length(word, i);
            const std::string next = line + word.substr(i, n);
            // The test for an empty line lets a single character wider than maxWidth through;
            // without it an empty line would be added before that character.
            if (!line.empty() && face->measureWidth(trimRight(next)) > maxWidth) {
                lines.push_back(line);
                line = word.substr(i, n);
            } else {
                line = next;
            }
            i += n;
        }
    }
    // A remainder of spaces alone is dropped unless `lines`, which also holds earlier paragraphs,
    // is still empty.
    if (!trimRight(line).empty() || lines.empty()) lines.push_back(trimRight(line));
}

// Straight-alpha "over" of one coverage bitmap in one colour.
void blendCoverage(std::vector<uint8_t>& rgba, const int w, const int h, const std::vector<uint8_t>& cov,
                   const int cw, const int ch, const int ox, const int oy, const Color4B& colour) {
    // Pixels outside the target are skipped one by one, so the offsets may be negative and the
    // bitmap may overhang any edge.
    for (int y = 0; y < ch; ++y) {
        const int py = oy + y;
        if (py < 0 || py >= h) continue;
        for (int x = 0; x < cw; ++x) {
            const int px = ox + x;
            if (px < 0 || px >= w) continue;
            const unsigned sa = cov[static_cast<size_t>(y) * cw + x] * colour.a / 255u;
            if (sa == 0) continue;
            uint8_t* d = &rgba[(static_cast<size_t>(py) * w + px) * 4];
            const unsigned da = d[3];
            // At least sa, which is above 0 here, so the divisions below are defined. White at
            // coverage 128 over opaque black gives sa 128, keep 127, outA 255 and a channel value
            // of 128. Over a transparent pixel keep is 0 and the colour goes in undimmed, with the
            // coverage held in alpha alone.
            const unsigned outA = sa + da * (255u - sa) / 255u;
            if (outA == 0) continue;
            const unsigned keep = da * (255u - sa) / 255u;
            d[0] = static_cast<uint8_t>((colour.r * sa + d[0] * keep) / outA);
            d[1] = static_cast<uint8_t>((colour.g * sa + d[1] * keep) / outA);
            d[2] = static_cast<uint8_t>((colour.b * sa + d[2] * keep) / outA);
            d[3] = static_cast<uint8_t>(outA);
        }
    }
}

}  // namespace

Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, const float fontSize,
                            const Size& dimensions, const TextHAlignment hAlign, const TextVAlignment vAlign) {
    auto* l = new Label();
    if (!l->init() || !l->setTTFConfig(TTFConfig(fontFile, fontSize))) {
        l->release();
        return nullptr;
    }
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->_hAlign = hAlign;
    l->_vAlign = vAlign;
    // The box is stored directly, without a layout of its own; setString below lays out once with
    // everything in place.
    l->_dimensions = dimensions;
    l->setString(text);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, const TextHAlignment hAlign,
                            const float maxLineWidth) {
    Label* l = createWithTTF(text, config.fontFilePath, config.fontSize, Size(maxLineWidth, 0.0f), hAlign);
    // The first overload builds the label without an outline, so the width from the config is
    // applied here, which lays the text out again.
    if (l && config.outlineSize > 0) l->enableOutline(Color4B::BLACK, config.outlineSize);
    return l;
}

bool Label::setTTFConfig(const TTFConfig& config) {
    // The face is fetched before any member changes, so a failure leaves the old font and layout
    // intact.
    FontFace* face = FontCache::getInstance()->getFont(config.fontFilePath, fontPixels(config.fontSize));
    if (!face) return false;
    _config = config;
    _face = face;
    if (config.outlineSize > 0) _outline = true;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Equal text is still laid out while there are no lines. A new label given "" depends on this
    // to get its content size from the box.
    if (text == _text && !_lines.empty()) return;
    _text = text;
    relayout();
}

void Label::setTextColor(const Color4B& colour) {
    if (colour == _textColor) return;
    _textColor = colour;
    _textureDirty = true;
}

void Label::enableOutline(const Color4B& colour, const int outlineSize) {
    _outline = true;
    _outlineColor = colour;
    if (outlineSize >= 0) _config.outlineSize = outlineSize;
    relayout();
}

// The width stays in _config, so a later enableOutline with -1 brings back the same stroke.
void Label::disableEffect() {
    _outline = false;
    relayout();
}

void Label::setHorizontalAlignment(const TextHAlignment a) {
    if (a == _hAlign) return;
    _hAlign = a;
    // Alignment moves pixels inside the box but changes neither the wrapping nor the size, so no
    // relayout is needed.
    _textureDirty = true;
}

void Label::setVerticalAlignment(const TextVAlignment a) {
    if (a == _vAlign) return;
    _vAlign = a;
    _textureDirty = true;
}

void Label::setDimensions(const float width, const float height) {
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _dimensions) return;
    _dimensions = d;
    relayout();
}

float Label::getLineHeight() const { return _face ? static_cast<float>(_face->getLineHeight()) : 0.0f; }

// Must run after any change to text, font, outline or box. Without a font the node just takes the
// size of the box.
void Label::relayout() {
    _textureDirty = true;
    _lines.clear();
    _lineWidths.clear();
    if (!_face) {
        setContentSize(_dimensions);
        return;
    }
    const int outline = _outline ? _config.outlineSize : 0;
    // The stroke takes room on both sides: width 100 with outline 2 wraps at 96. The floor of 1
    // keeps a very narrow box from reaching 0, which would turn wrapping off.
    const int wrapAt = _dimensions.width > 0.0f ? std::max(1, static_cast<int>(_dimensions.width) - 2 * outline) : 0;
    if (!_text.empty()) {
        size_t start = 0;
        // `<=` rather than `<` lets text ending in a newline produce a last, empty paragraph.
        while (start <= _text.size()) {
            const size_t nl = _text.find('\n', start);
            const std::string paragraph = _text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            wrapParagraph(_face, paragraph, wrapAt, _lines);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int widest = 0;
    for (const std::string& l : _lines) {
        _lineWidths.push_back(_face->measureWidth(l));
        widest = std::max(widest, _lineWidths.back());
    }
    // The outline is added once around the whole block, not per line: 3 lines of height 20 with
    // outline 2 are 64 high.
    const float textW = _lines.empty() ? 0.0f : static_cast<float>(widest + 2 * outline);
    const float textH =
        _lines.empty() ? 0.0f : static_cast<float>(static_cast<int>(_lines.size()) * _face->getLineHeight() + 2 * outline);
    setContentSize(Size(_dimensions.width > 0.0f ? _dimensions.width : textW,
                        _dimensions.height > 0.0f ? _dimensions.height : textH));
}

Texture2D* Label::getTexture() {
    if (_textureDirty) rasterize();
    return _texture.get();
}

void Label::rasterize() {
    // Cleared before the early return, so a label with nothing to show is not tried again until
    // something changes.
    _textureDirty = false;
    const int w = std::min(kMaxSidePx, static_cast<int>(std::ceil(_contentSize.width)));
    const int h = std::min(kMaxSidePx, static_cast<int>(std::ceil(_contentSize.height)));
    if (!_face || _lines.empty() || w <= 0 || h <= 0) {
        _texture.reset();
        return;
    }
    // Zero bytes are fully transparent pixels. With both sides capped at 4096 the buffer stays
    // within 64 MiB.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    const int outline = _outline ? _config.outlineSize : 0;
    const int lineH = _face->getLineHeight();
    const int textH = static_cast<int>(_lines.size()) * lineH + 2 * outline;
    int top = 0;
    // `top` goes negative when the text is taller than the box: h 40 and textH 64 give -12, so
    // centring cuts 12 rows at each end, while BOTTOM gives -24 and cuts only the first rows.
    if (_vAlign == TextVAlignment::CENTER) top = (h - textH) / 2;
    if (_vAlign == TextVAlignment::BOTTOM) top = h - textH;
    std::vector<uint8_t> cov;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const int lineW = _lineWidths[i] + 2 * outline;
        int left = 0;
        if (_hAlign == TextHAlignment::CENTER) left = (w - lineW) / 2;
        if (_hAlign == TextHAlignment::RIGHT) left = w - lineW;
        const int y = top + static_cast<int>(i) * lineH;
        int cw = 0;
        int ch = 0;
        // The stroke goes down first so the fill covers its inner part. Its bitmap is grown by
        // `outline` on each side, so the fill is shifted by that much to line up.
        if (outline > 0 && _face->renderLine(_lines[i], outline, cov, cw, ch)) {
            blendCoverage(rgba, w, h, cov, cw, ch, left, y, _outlineColor);
        }
        if (_face->renderLine(_lines[i], 0, cov, cw, ch)) {
            blendCoverage(rgba, w, h, cov, cw, ch, left + outline, y + outline, _textColor);
        }
    }
    if (_texture) {
        _texture->updatePixels(w, h, rgba.data());
    } else {
        _texture = Texture2D::createWithPixels(w, h, rgba.data());
        if (_texture) _texture->setName("label:" + _text.substr(0, 32));
    }
}

void Label::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    // Checked before getTexture, so a backend that draws nothing never causes rasterising here.
    if (!renderer || !renderer->drawsAnything() || _lines.empty()) return;
    Texture2D* tex = getTexture();
    if (!tex) return;
    // The texture may be a little smaller than the box (capped); map it 1:1.
    const float w = static_cast<float>(tex->getPixelsWide());
    const float h = static_cast<float>(tex->getPixelsHigh());
    // Keeps the texture against the top of the box, as y grows upwards: a box 5000 high with a
    // 4096 texture starts at 904. Rounding up can make it slightly negative, as 20.5 gives 21 rows
    // and -0.5.
    const float y0 = _contentSize.height - h;
    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    const Vertex v[4] = {
        {worldTransform.apply(Vec2(0, y0)), colour, Vec2(0, 1)},
        {worldTransform.apply(Vec2(w, y0)), colour, Vec2(1, 1)},
        {worldTransform.apply(Vec2(0, y0 + h)), colour, Vec2(0, 0)},
        {worldTransform.apply(Vec2(w, y0 + h)), colour, Vec2(1, 0)},
    };
    renderer->drawTriangles(tex, v, 4, kQuadIndices, 6, _blend);
}

}  // namespace engine
