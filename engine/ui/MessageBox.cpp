/*
 * Both overloads end in the three-argument one, which alone chooses between the renderer and the
 * log.
 */
#include "engine/ui/MessageBox.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

void MessageBox(const std::string& text, const std::string& title) {
    Director* director = Director::getInstanceOrNull();
    // No Director and a Director without a renderer both pass null here, so either way the text is
    // logged.
    MessageBox(director ? director->getRenderer() : nullptr, text, title);
}

void MessageBox(Renderer* renderer, const std::string& text, const std::string& title) {
    if (renderer) {
        renderer->showMessageBox(text.c_str(), title.c_str());
        return;
    }
    log("MESSAGEBOX: [%s] %s", title.c_str(), text.c_str());
}

}  // namespace engine
