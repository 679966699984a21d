// A line or box of TrueType text. The text is rasterised on the CPU into a
// texture (rebuilt only when text, font, size, colours, alignment or box
// change), so it draws the same on every backend. Measuring happens at once;
// rasterising waits for the first draw on a backend that draws, or for
// getTexture().
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class FontFace;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A font definition: file (through FileUtils), size in design units, and
// an outline width (0 = none).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(std::string path, const float size, const int outline = 0)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    // Null when the font cannot be opened (FontCache logs one line).
    // `dimensions` with a width wraps words at it; with a height too the text
    // is clipped to the box and placed in it by the vertical alignment.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0.0f);

    // False (font unchanged) when the font cannot be opened.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _config; }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The fill colour baked into the texture; the node colour tints on top.
    void setTextColor(const Color4B& colour);
    const Color4B& getTextColor() const { return _textColor; }
    // A stroke of `outlineSize` units around the glyphs (keeps the current
    // width when -1).
    void enableOutline(const Color4B& colour, int outlineSize = -1);
    void disableEffect();

    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    // 0 for either side means "as wide/high as the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }

    // The text's lines after wrapping.
    const std::vector<std::string>& getLines() const { return _lines; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    // Height of one line in design units (0 without a font).
    float getLineHeight() const;

    // Rasterises when needed; null for empty text or no font.
    Texture2D* getTexture();
    bool isRasterized() const { return _texture && !_textureDirty; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    Label() = default;
    ~Label() override;

    void relayout();
    void rasterize();

    TTFConfig _config;
    FontFace* _face = nullptr;  // owned by FontCache
    std::string _text;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    bool _outline = false;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Size _dimensions;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    std::vector<std::string> _lines;
    std::vector<int> _lineWidths;  // pixels, without outline
    RefPtr<Texture2D> _texture;
    bool _textureDirty = true;
};

}  // namespace engine
