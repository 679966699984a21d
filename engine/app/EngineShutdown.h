// Tears every engine singleton down in the documented order (see the list at
// the top of engine/scene/Director.h). Hosts call it once at exit; the test
// main calls it after the last test so leak checkers see a clean exit.
#pragma once

namespace engine {

void shutdownEngine();

}  // namespace engine
