/*
 * Builds autoreleased sprite frames and works out where a trimmed frame sits inside its original.
 * The shorter factories end in the full one, so its null check also covers a texture that failed
 * to load.
 */
#include "engine/texture/SpriteFrame.h"

#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, const bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), rect);
}

Rect SpriteFrame::getTrimmedRectInContent() const {
    // Centres the trimmed part, then shifts it: a 60x40 part of a 100x80 original with offset (5,
    // -10) starts at (20 + 5, 20 - 10) = (25, 10).
    const float x = (_originalSize.width - _rect.size.width) * 0.5f + _offset.x;
    const float y = (_originalSize.height - _rect.size.height) * 0.5f + _offset.y;
    return Rect(x, y, _rect.size.width, _rect.size.height);
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture, but its other fields can change without touching this frame.
    auto* f = new SpriteFrame();
    f->_texture = _texture;
    f->_rect = _rect;
    f->_rotated = _rotated;
    f->_offset = _offset;
    f->_originalSize = _originalSize;
    f->autorelease();
    return f;
}

}  // namespace engine
