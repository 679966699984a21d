// Installs the SDL-backed picture codec (SDL2_image) and font rasteriser
// (SDL2_ttf) into the engine. Hosts and the test fixture call
// installSdlGraphics() once before loading pictures or making labels; a second
// call does nothing. uninstallSdlGraphics() undoes it (for orderly shutdown).
#pragma once

namespace engine {

void installSdlGraphics();
void uninstallSdlGraphics();

}  // namespace engine
