// The library's native-init entry, called once by the host glue when the
// library starts.
#include "app/AppDelegate.h"
#include "engine/base/Log.h"

extern "C" void engine_host_native_init() {
    engine::logInfo("D/main: native init");
    // The object lives for the rest of the process; the host reaches it (and
    // may delete it at exit) through Application::getInstance().
    if (engine::Application::getInstance()) {
        engine::log("D/main: the application object exists already");
        return;
    }
    new TAVO_GAME_LIB::AppDelegate();
}
