/*
 * Lays out a list of text elements as wrapped lines and builds a child Label for each stretch of
 * one element on a line. Edits mark the layout dirty, and the next visit or a direct formatText
 * call does the work. That pass measures words, cuts those too wide, fills lines greedily, places
 * labels from the top down and sets the node's size. The labels are rebuilt each time, so pointers
 * from getRuns last only until the next layout.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cmath>

#include "engine/text/FontCache.h"
#include "engine/text/FontRasterizer.h"

namespace engine {

namespace {

// Bytes in the character at `at`, never more than remain in the string. An invalid lead byte
// counts as 1 so that scans move on.
size_t utf8Length(const std::string& s, const size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - at);
}

// Rounds the size just as Label does, so words are measured with the same cached face that later
// draws them. Null when the font cannot be opened.
FontFace* faceOf(const RichElementText* e) {
    return FontCache::getInstance()->getFont(e->getFontName(), std::max(1, static_cast<int>(std::lround(e->getFontSize()))));
}

// `pieces` holds indices into formatText's piece list, not the pieces themselves. `width` includes
// trailing spaces, and `height` is that of the tallest piece.
struct Line {
    std::vector<size_t> pieces;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace

// The font is not opened here; an element whose font fails is left out at layout.
RichElementText* RichElementText::create(const int tag, const Color3B& color, const uint8_t opacity,
                                         const std::string& text, const std::string& fontFile, const float fontSize) {
    auto* e = new RichElementText();
    e->_tag = tag;
    e->_color = color;
    e->_opacity = opacity;
    e->_text = text;
    e->_fontFile = fontFile;
    e->_fontSize = fontSize;
    e->autorelease();
    return e;
}

RichText* RichText::create() {
    auto* r = new RichText();
    if (!r->init()) {
        r->release();
        return nullptr;
    }
    r->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The text is drawn by child labels, so opacity and colour set on this node have to cascade to
    // reach it.
    r->setCascadeOpacityEnabled(true);
    r->setCascadeColorEnabled(true);
    r->autorelease();
    return r;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _elements.emplace_back(element);
    _dirty = true;
}

void RichText::insertElement(RichElement* element, const int index) {
    if (!element) return;
    // Out-of-range indices are clamped: -3 inserts at the front, and 99 in a list of 4 appends.
    const size_t at = std::min(static_cast<size_t>(std::max(0, index)), _elements.size());
    _elements.insert(_elements.begin() + static_cast<std::ptrdiff_t>(at), RefPtr<RichElement>(element));
    _dirty = true;
}

void RichText::removeElement(const int index) {
    if (index < 0 || static_cast<size_t>(index) >= _elements.size()) return;
    _elements.erase(_elements.begin() + index);
    _dirty = true;
}

void RichText::removeElement(RichElement* element) {
    // Only the first match is removed if the same element was added more than once.
    const auto it = std::find(_elements.begin(), _elements.end(), RefPtr<RichElement>(element));
    if (it == _elements.end()) return;
    _elements.erase(it);
    _dirty = true;
}

void RichText::ignoreContentAdaptWithSize(const bool ignore) {
    if (ignore == _ignoreSize) return;
    _ignoreSize = ignore;
    _dirty = true;
}

// formatText calls Node::setContentSize directly instead of this override; otherwise setting its
// own result would mark the layout dirty again.
void RichText::setContentSize(const Size& size) {
    if (size != _contentSize) _dirty = true;
    Node::setContentSize(size);
}

void RichText::setHorizontalAlignment(const TextHAlignment a) {
    _hAlign = a;
    _dirty = true;
}

void RichText::setVerticalSpace(const float space) {
    _verticalSpace = space;
    _dirty = true;
}

std::vector<RichText::Piece> RichText::splitIntoPieces() const {
    // Pieces are words with their trailing spaces, the unit of wrapping.
    std::vector<Piece> out;
    for (const RefPtr<RichElement>& el : _elements) {
        const auto* e = dynamic_cast<const RichElementText*>(el.get());
        if (!e) continue;
        FontFace* face = faceOf(e);
        if (!face) continue;
        const std::string& t = e->getText();
        const float lineH = static_cast<float>(face->getLineHeight());
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                // A newline becomes a piece without text that still carries the line height, so a
                // blank line takes up space.
                out.push_back({e, std::string(), 0.0f, lineH, true});
                ++i;
                continue;
            }
            // "Hi  you\nA" yields "Hi  ", "you", a break and "A". At least one byte is taken each
            // time, since a newline was handled above.
            size_t j = i;
            while (j < t.size() && t[j] != ' ' && t[j] != '\n') j += utf8Length(t, j);
            while (j < t.size() && t[j] == ' ') ++j;
            const std::string word = t.substr(i, j - i);
            out.push_back({e, word, static_cast<float>(face->measureWidth(word)), lineH, false});
            i = j;
        }
    }
    return out;
}

void RichText::formatText() {
    _dirty = false;
    for (Label* l : _runs) removeChild(l, true);
    _runs.clear();

    std::vector<Piece> pieces = splitIntoPieces();
    // 0 switches wrapping off, both when adapting to the content and when the content width is 0.
    const float wrapWidth = _ignoreSize ? 0.0f : _contentSize.width;
    // A word wider than the whole line is cut between characters first.
    if (wrapWidth > 0.0f) {
        std::vector<Piece> split;
        for (Piece& p : pieces) {
            if (p.width <= wrapWidth || p.text.empty()) {
                split.push_back(std::move(p));
                continue;
            }
            // splitIntoPieces kept only pieces whose font opened, so this lookup finds the face in
            // the cache.
            FontFace* face = faceOf(p.element);
            std::string chunk;
            for (size_t i = 0; i < p.text.size();) {
                const size_t n = utf8Length(p.text, i);
                const std::string next = chunk + p.text.substr(i, n);
                // A chunk holds at least one character even if that alone exceeds the width, so no
                // empty piece is produced.
                if (!chunk.empty() && static_cast<float>(face->measureWidth(next)) > wrapWidth) {
                    split.push_back({p.element, chunk, static_cast<float>(face->measureWidth(chunk)), p.lineHeight, false});
                    chunk = p.text.substr(i, n);
                } else {
                    chunk = next;
                }
                i += n;
            }
            if (!chunk.empty()) {
                split.push_back({p.element, chunk, static_cast<float>(face->measureWidth(chunk)), p.lineHeight, false});
            }
        }
        pieces = std::move(split);
    }

    std::vector<Line> lines(1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        Line* line = &lines.back();
        if (wrapWidth > 0.0f && !line->pieces.empty() && line->width + p.width > wrapWidth) {
            // Trailing spaces may hang past the edge; only the visible part must fit.
            FontFace* face = faceOf(p.element);
            std::string visible = p.text;
            while (!visible.empty() && visible.back() == ' ') visible.pop_back();
            const float visibleW = static_cast<float>(face->measureWidth(visible));
            // At wrap width 100 and a line already 70 wide, "word " measuring 35 stays if "word"
            // alone is 30, though the line width then becomes 105.
            if (line->width + visibleW > wrapWidth) {
                lines.emplace_back();
                // emplace_back may move the lines in memory, so the pointer has to be taken again.
                line = &lines.back();
            }
        }
        line->pieces.push_back(i);
        line->width += p.width;
        line->height = std::max(line->height, p.lineHeight);
        if (p.lineBreak) lines.emplace_back();
    }
    // A newline at the very end adds no extra line. With no pieces at all the single empty line
    // stays, giving a count of 1 and a height of 0.
    if (lines.back().pieces.empty() && lines.size() > 1) lines.pop_back();

    float naturalW = 0.0f;
    float totalH = 0.0f;
    for (const Line& l : lines) {
        naturalW = std::max(naturalW, l.width);
        totalH += l.height;
    }
    // Spacing goes between lines only: 3 lines of 20 with a space of 5 total 70.
    totalH += _verticalSpace * static_cast<float>(lines.size() > 0 ? lines.size() - 1 : 0);
    _lineCount = static_cast<int>(lines.size());
    const float width = wrapWidth > 0.0f ? wrapWidth : naturalW;

    // Place runs: consecutive pieces of one element on one line form one label.
    float top = totalH;
    for (const Line& l : lines) {
        // The bottom edge of the line, with y growing upwards. Lines of 20 and 30 with a space of
        // 5 start from top 55: the first sits at 35, the second at 0. Labels of mixed sizes share
        // this bottom edge.
        const float baseline = top - l.height;
        float x = 0.0f;
        if (_hAlign == TextHAlignment::CENTER) x = (width - l.width) * 0.5f;
        if (_hAlign == TextHAlignment::RIGHT) x = width - l.width;
        for (size_t k = 0; k < l.pieces.size();) {
            const RichElementText* e = pieces[l.pieces[k]].element;
            std::string text;
            float runW = 0.0f;
            // Break pieces add neither text nor width, so a line holding only a break creates no
            // label.
            while (k < l.pieces.size() && pieces[l.pieces[k]].element == e) {
                text += pieces[l.pieces[k]].text;
                runW += pieces[l.pieces[k]].width;
                ++k;
            }
            if (!text.empty()) {
                if (Label* label = Label::createWithTTF(text, e->getFontName(), e->getFontSize())) {
                    label->setAnchorPoint(Vec2(0, 0));
                    label->setPosition(x, baseline);
                    // The fill is baked in opaque and the element's opacity set on the node, so it
                    // is not applied twice.
                    label->setTextColor(Color4B(e->getColor(), 255));
                    label->setOpacity(e->getOpacity());
                    addChild(label);
                    _runs.push_back(label);
                }
            }
            // Advances by the measured piece widths even when no label was made, keeping later
            // runs where the wrapping put them.
            x += runW;
        }
        top = baseline - _verticalSpace;
    }
    Node::setContentSize(Size(width, totalH));
}

void RichText::visit(Renderer* renderer, const AffineTransform& parentTransform, const bool parentDirty) {
    // Layout replaces the child labels, so it has to finish before Node::visit runs.
    if (_dirty) formatText();
    Node::visit(renderer, parentTransform, parentDirty);
}

}  // namespace engine
