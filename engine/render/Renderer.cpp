/*
 * Defines the common blend factor pairs and the fallback message box, which only writes a log line
 * and shows null texts as empty.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SrcAlpha, BlendFunc::One};
const BlendFunc BlendFunc::DISABLE{BlendFunc::One, BlendFunc::Zero};

void Renderer::showMessageBox(const char* text, const char* title) {
    log("MESSAGEBOX: [%s] %s", title ? title : "", text ? text : "");
}

}  // namespace engine
