// Text in several colours, fonts and sizes laid out left to right as one
// block, wrapping at a width when the node does not adapt to its content.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"

namespace engine {

class RichElement : public Ref {
public:
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    RichElement() = default;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    // Autoreleased. The font is a TrueType file read through FileUtils.
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontFile, float fontSize);
    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontFile; }
    float getFontSize() const { return _fontSize; }

protected:
    RichElementText() = default;
    std::string _text;
    std::string _fontFile;
    float _fontSize = 12.0f;
};

class RichText : public Node {
public:
    static RichText* create();

    // The elements are retained; null is ignored.
    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const std::vector<RefPtr<RichElement>>& getElements() const { return _elements; }

    // Lays the elements out now (it also happens before the next draw). With
    // content adaptation on (the default) the content size becomes the
    // natural size of the text, each line as long as its text. With it off,
    // lines wrap at the content width and the content height follows the
    // wrapped text.
    void formatText();
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;
    // Alignment of each line inside the width.
    void setHorizontalAlignment(TextHAlignment a);
    // Extra space between lines, design units.
    void setVerticalSpace(float space);

    // The laid-out pieces, one label per run of one element on one line.
    const std::vector<Label*>& getRuns() const { return _runs; }
    int getLineCount() const { return _lineCount; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

protected:
    RichText() = default;

    struct Piece {
        const RichElementText* element;
        std::string text;
        float width;
        float lineHeight;
        bool lineBreak;  // forced break after this piece
    };
    std::vector<Piece> splitIntoPieces() const;

    std::vector<RefPtr<RichElement>> _elements;
    std::vector<Label*> _runs;  // children
    bool _ignoreSize = true;
    bool _dirty = true;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    float _verticalSpace = 0.0f;
    int _lineCount = 0;
};

}  // namespace engine
