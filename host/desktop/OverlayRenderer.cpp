/*
 * Passes each renderer call straight on to a wrapped backend and adds one step of its own: an
 * optional callback that runs when a frame ends. Queries are answered by the backend too.
 */
#include "OverlayRenderer.h"

#include <utility>

namespace desktop {

OverlayRenderer::OverlayRenderer(engine::Renderer* inner, Overlay overlay)
    : _inner(inner), _overlay(std::move(overlay)) {}

void OverlayRenderer::beginFrame(const engine::Color4B& clearColor) { _inner->beginFrame(clearColor); }

void OverlayRenderer::endFrame() {
    // Runs before the inner endFrame, while that frame is still open, so the overlay comes after
    // the frame's other drawing. An empty callback is skipped because calling an empty
    // std::function throws.
    if (_overlay) _overlay(_inner);
    _inner->endFrame();
}

void OverlayRenderer::drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices,
                                    const size_t vertexCount, const uint16_t* indices, const size_t indexCount,
                                    const engine::BlendFunc& blend) {
    _inner->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void OverlayRenderer::pushClip(const engine::Rect& worldRect) { _inner->pushClip(worldRect); }

void OverlayRenderer::popClip() { _inner->popClip(); }

bool OverlayRenderer::drawsAnything() const { return _inner->drawsAnything(); }

engine::Size OverlayRenderer::getDesignSize() const { return _inner->getDesignSize(); }

engine::Renderer::FrameStats OverlayRenderer::getLastFrameStats() const { return _inner->getLastFrameStats(); }

void OverlayRenderer::showMessageBox(const char* text, const char* title) { _inner->showMessageBox(text, title); }

}  // namespace desktop
