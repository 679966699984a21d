/*
 * Draws one rectangle of a texture as a quad, with support for trimmed and rotated atlas frames
 * and for flips. Whole textures, rectangles and sprite frames all pass through setFrameGeometry,
 * which stores the geometry, marks the quad stale and sets the content size. getQuad() rebuilds
 * positions and texture coordinates only when something they depend on has changed, and draw()
 * then adds the world transform, colour and opacity. Both it and ProgressTimer rely on the same
 * corner order in that quad.
 */
#include "engine/sprite/Sprite.h"

#include <utility>

#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace engine {

namespace {

// Two triangles sharing the diagonal from bottom right to top left, both wound the same way. The
// numbers are Corner values, so the two must change together.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
enum Corner { BL = 0, BR = 1, TL = 2, TR = 3 };

// Common end of the create functions: a failed init gives up the new object's reference and
// returns null, otherwise the node is autoreleased.
template <typename T>
T* finish(T* node, const bool ok) {
    if (!ok) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

// Has no texture yet, so draw() shows nothing until one is set.
Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finish(s, s->init());
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rectPx) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture ? createWithTexture(texture, rectPx) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectPx, const bool rotated) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, rectPx, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    return finish(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    // A null lookup result passes straight through, as createWithSpriteFrame returns null for it.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectPx, const bool rotated) {
    if (!init()) return false;
    // Set before the geometry so that the next quad is built against this texture's size.
    _texture = texture;
    setFrameGeometry(rectPx, rotated, Vec2(), rectPx.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

// Resets to the whole texture, without rotation or trimming, but keeps the flips. Null keeps the
// old rectangle and content size.
void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    if (texture) {
        setFrameGeometry(Rect(Vec2(), texture->getContentSize()), false, Vec2(), texture->getContentSize());
    } else {
        _quadDirty = true;
    }
}

void Sprite::setTexture(const std::string& filename) {
    // If the image cannot be had, the current texture and geometry stay as they are.
    if (Texture2D* t = TextureCache::getInstance()->addImage(filename)) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rectPx) { setFrameGeometry(rectPx, false, Vec2(), rectPx.size); }

void Sprite::setTextureRect(const Rect& rectPx, const bool rotated, const Size& untrimmedSize) {
    // With a zero offset the part sits in the middle of the untrimmed box.
    setFrameGeometry(rectPx, rotated, Vec2(), untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame, for instance from a failed lookup by name, leaves the current picture in
    // place.
    if (!frame) return;
    _texture = frame->getTexture();
    setFrameGeometry(frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Put together from the current fields, so it also works for a sprite that was never given a
    // frame. Flips are not passed on.
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares contents instead of frame pointers, so a separate but equal frame counts as
    // displayed.
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rotated && frame->getOffset() == _offset;
}

// rectPx.size is the size of the upright picture even when rotated is set; updateQuad swaps the
// sides in the texture. The content size is the untrimmed one, so trimming does not shift the
// layout.
void Sprite::setFrameGeometry(const Rect& rectPx, const bool rotated, const Vec2& offset, const Size& originalSize) {
    _rect = rectPx;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    _quadDirty = true;
    setContentSize(originalSize);
}

void Sprite::setFlippedX(const bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    _quadDirty = true;
}

void Sprite::setFlippedY(const bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    _quadDirty = true;
}

const Sprite::Quad& Sprite::getQuad() const {
    // Texture coordinates are fractions of the texture's pixel size, so a change of that size
    // makes them stale even if the sprite itself was not touched.
    if (_quadDirty || (_texture && (_texture->getPixelsWide() != _quadTextureW ||
                                    _texture->getPixelsHigh() != _quadTextureH))) {
        updateQuad();
    }
    return _quad;
}

void Sprite::updateQuad() const {
    _quadDirty = false;
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    // Trimmed part inside the content box, mirrored with the flips.
    float x = (_originalSize.width - w) * 0.5f + _offset.x;
    float y = (_originalSize.height - h) * 0.5f + _offset.y;
    // A 60 wide part in a 100 wide box with offset 10 starts at 20 + 10 = 30; flipped, it starts
    // at 100 - 30 - 60 = 10, leaving the same margin on the other side.
    if (_flippedX) x = _originalSize.width - x - w;
    if (_flippedY) y = _originalSize.height - y - h;
    _quad.position[BL] = Vec2(x, y);
    _quad.position[BR] = Vec2(x + w, y);
    _quad.position[TL] = Vec2(x, y + h);
    _quad.position[TR] = Vec2(x + w, y + h);

    _quadTextureW = _texture ? _texture->getPixelsWide() : 0;
    _quadTextureH = _texture ? _texture->getPixelsHigh() : 0;
    // Without a usable size, dividing by 1 avoids a division by zero.
    const float tw = _quadTextureW > 0 ? static_cast<float>(_quadTextureW) : 1.0f;
    const float th = _quadTextureH > 0 ? static_cast<float>(_quadTextureH) : 1.0f;
    const float left = _rect.origin.x / tw;
    const float top = _rect.origin.y / th;
    Vec2 uv[4];
    if (!_rotated) {
        const float right = (_rect.origin.x + w) / tw;
        const float bottom = (_rect.origin.y + h) / th;
        // The rectangle's y runs downwards in the texture while positions run upwards, so the
        // bottom corners take the larger v.
        uv[BL] = Vec2(left, bottom);
        uv[BR] = Vec2(right, bottom);
        uv[TL] = Vec2(left, top);
        uv[TR] = Vec2(right, top);
    } else {
        // Stored 90 degrees clockwise: the picture's top edge runs down the
        // right side of the covered texture area.
        const float right = (_rect.origin.x + h) / tw;
        const float bottom = (_rect.origin.y + w) / th;
        // The sides are swapped: a picture 60 wide and 20 high covers 20 by 60 pixels here. Its
        // top left corner is found at the area's top right, and its top right corner at the bottom
        // right.
        uv[BL] = Vec2(left, top);
        uv[BR] = Vec2(left, bottom);
        uv[TL] = Vec2(right, top);
        uv[TR] = Vec2(right, bottom);
    }
    // The positions above only moved the box; swapping the coordinates mirrors the picture itself.
    // Since they are already assigned to upright corners, this works for rotated frames too.
    if (_flippedX) {
        std::swap(uv[BL], uv[BR]);
        std::swap(uv[TL], uv[TR]);
    }
    if (_flippedY) {
        std::swap(uv[BL], uv[TL]);
        std::swap(uv[BR], uv[TR]);
    }
    for (int i = 0; i < 4; ++i) _quad.uv[i] = uv[i];
}

void Sprite::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (!_texture || !renderer || !renderer->drawsAnything()) return;
    // An empty rectangle has no area to show, so no draw call is spent on it.
    if (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return;
    const Quad& q = getQuad();
    const Color3B& c = getDisplayedColor();
    // Uses the displayed values, not the sprite's own colour and opacity as ProgressTimer does.
    const Color4B colour(c, getDisplayedOpacity());
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = worldTransform.apply(q.position[i]);
        v[i].color = colour;
        v[i].uv = q.uv[i];
    }
    renderer->drawTriangles(_texture.get(), v, 4, kQuadIndices, 6, _blend);
}

}  // namespace engine
