// A named piece of a texture: where it sits in the texture (pixels, y down),
// whether the packer stored it turned, and how it was trimmed.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // `rect`: top-left corner in the texture and the size in the sprite's own
    // orientation (so a rotated frame covers rect.height x rect.width texels).
    // `offset`: centre of the trimmed part from the original's centre, y up.
    // `originalSize`: the untrimmed size, the sprite's content size.
    // Autoreleased; null for a null texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    // Untrimmed, unrotated frame.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The texture comes from the TextureCache; null (logged there) when missing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    // Where the trimmed part lies inside the original, y up, origin at the
    // original's bottom-left (before any flip).
    Rect getTrimmedRectInContent() const;

    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
