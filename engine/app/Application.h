// The application object the host drives: the game derives from it and the
// host (desktop program, JNI glue, tests) calls its handlers.
#pragma once

namespace engine {

// Exactly one instance exists while the host runs; constructing it registers
// it as the instance, destroying it clears the registration.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null until the game's native-init entry has constructed its object.
    static Application* getInstance();

    // Called once by the host when the window (or headless driver) is ready;
    // the game sets up the Director and runs its first scene here.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app lost the foreground (window minimised, phone screen left).
    virtual void applicationDidEnterBackground() = 0;
    // The app is back in the foreground.
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* s_instance;
};

}  // namespace engine

// The game's native-init entry. The host calls it once when the library
// starts, before anything else; it constructs the game's Application object
// (and nothing more: the host then calls applicationDidFinishLaunching).
extern "C" void engine_host_native_init();
