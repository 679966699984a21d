// A node that draws a texture, a part of one, or a sprite frame: one
// textured quad tinted by the displayed colour and opacity.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // The four corners in node space (bl, br, tl, tr) with their texture
    // coordinates; ProgressTimer cuts pieces out of it.
    struct Quad {
        Vec2 position[4];
        Vec2 uv[4];
    };

    // An empty sprite (draws nothing until given a texture).
    static Sprite* create();
    // The picture comes from the TextureCache. Null when it cannot be loaded
    // (the cache logs one line; nothing more is logged here).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rectPx);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the SpriteFrameCache; null (logged there) when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rectPx, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows the whole new texture; null clears it.
    virtual void setTexture(Texture2D* texture);
    // Loads the file through the TextureCache; keeps the old texture when it fails.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }
    // A part of the current texture, untrimmed; the content size follows it.
    void setTextureRect(const Rect& rectPx);
    void setTextureRect(const Rect& rectPx, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }

    // Takes texture, rect, rotation, trim offset and original size from the
    // frame; the content size becomes the frame's original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // By name from the SpriteFrameCache; unchanged (logged there) when unknown.
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // A new (autoreleased) frame describing what is shown.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Mirrors the picture inside the content box (trim offsets mirror too).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    const Quad& getQuad() const;

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    Sprite() = default;
    ~Sprite() override = default;

    void setFrameGeometry(const Rect& rectPx, bool rotated, const Vec2& offset, const Size& originalSize);
    void updateQuad() const;

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    mutable Quad _quad;
    mutable bool _quadDirty = true;
    mutable int _quadTextureW = 0;  // texture size the uvs were made for
    mutable int _quadTextureH = 0;
};

}  // namespace engine
