// Drawing shared by the window and the offscreen backends: turns the
// engine's textured triangles into SDL_RenderGeometry batches. Internal to
// the SDL platform (its header names SDL types).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class SdlRenderCore {
public:
    // Does not own the renderer; the backend destroys it after this core.
    SdlRenderCore(SDL_Renderer* renderer, const Size& designSize);
    ~SdlRenderCore();
    SdlRenderCore(const SdlRenderCore&) = delete;
    SdlRenderCore& operator=(const SdlRenderCore&) = delete;

    void beginFrame(const Color4B& clearColor);
    // Sends the pending batch; the caller presents or reads back after it.
    void finishFrame();
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend);
    void pushClip(const Rect& worldRect);
    void popClip();
    void flush();

    const Size& getDesignSize() const { return _designSize; }
    Renderer::FrameStats getLastFrameStats() const { return _lastStats; }

    // Called by a texture handle that is going away.
    void forgetTexture(const Texture2D* texture, SDL_Texture* sdlTexture);

private:
    SDL_Texture* textureFor(const Texture2D* texture);
    void applyClip();
    void appendAsFan(const Vertex* quad);
    void applyBlend(SDL_Texture* texture, const BlendFunc& blend);

    SDL_Renderer* _renderer;
    bool _software = false;
    Size _designSize;
    DesignToPixels _map;
    // Flat colour draws sample this 1x1 white texture: SDL's software shortcut
    // for untextured rectangles ignores the additive blend mode.
    SDL_Texture* _white = nullptr;

    // Pending batch: one texture, one blend.
    const Texture2D* _batchTexture = nullptr;
    SDL_Texture* _batchSdlTexture = nullptr;
    BlendFunc _batchBlend;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;

    std::vector<SDL_Rect> _clips;  // pixel rectangles, already intersected
    std::unordered_set<const Texture2D*> _textures;  // textures holding our handle
    bool _tearingDown = false;

    Renderer::FrameStats _stats;
    Renderer::FrameStats _lastStats;
};

}  // namespace engine
