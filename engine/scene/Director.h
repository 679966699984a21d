// The frame loop, the screen metrics and the scene stack.
//
// Process-wide engine singletons (each with getInstance() creating it on
// first use and destroyInstance() deleting it). Tear them down in this order,
// users before what they use:
//   1. Director            -- exits and releases the scenes, drains the pool,
//                             then deletes the EventDispatcher, ActionManager
//                             and Scheduler it owns;
//   2. AudioEngine;
//   3. SpriteFrameCache    -- its frames hold textures;
//   4. TextureCache;
//   5. FontCache, then FontRasterizer;
//   6. ImageCodec;
//   7. FileUtils;
//   8. AutoreleasePool     -- last: everything above may autorelease while
//                             it goes.
// A module that adds a singleton belongs in this list.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// How the design area maps onto the frame (the window or screen, in pixels).
enum class ResolutionPolicy {
    EXACT_FIT,     // stretched to the frame in both directions; visible = design
    SHOW_ALL,      // uniform scale, whole design visible, bars on one side
    NO_BORDER,     // uniform scale filling the frame; part of the design is cut
    FIXED_HEIGHT,  // design height kept, width follows the frame's aspect
    FIXED_WIDTH,   // design width kept, height follows the frame's aspect
};

class Director {
public:
    static Director* getInstance();
    // Null when there is none; for destructors that must not create one.
    static Director* getInstanceOrNull();
    static void destroyInstance();

    // --- Screen metrics ---------------------------------------------------
    void setFrameSize(float widthPx, float heightPx);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The part of the design area that is on screen, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The design size (what the game lays out against).
    Size getWinSize() const;
    // Frame pixels per design unit.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // A host input position in frame pixels (y down) to design units (y up).
    Vec2 convertFrameToDesign(const Vec2& framePx) const;
    // The frame rectangle the design area is drawn into, in pixels (y up).
    Rect getViewportRect() const;

    // --- Frame loop -------------------------------------------------------
    void setAnimationInterval(double intervalSec);
    double getAnimationInterval() const { return _animationIntervalSec; }
    // One frame: scheduler (actions are stepped by it), pending scene change,
    // draw (when a renderer is set), then the autorelease pool is drained.
    // The host dispatches input events before calling it. After end() the
    // next call tears the scenes down instead.
    void mainLoop(float dt);
    // Headless driver: n frames of exactly the animation interval each, so
    // runs repeat exactly.
    void stepFrames(int frames);
    // While stopped mainLoop only drains the pool.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimationRunning() const { return _animating; }
    unsigned long long getTotalFrames() const { return _totalFrames; }
    // dt of the last frame, seconds.
    float getDeltaTime() const { return _deltaTime; }

    // --- Scenes -----------------------------------------------------------
    // Runs the first scene at once (it enters now). With a scene already
    // running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // The changes below take effect in the next frame, after the scheduler and
    // before drawing, so they are safe from inside any callback.
    void replaceScene(Scene* scene);
    // The running scene exits (no cleanup) and waits on the stack.
    void pushScene(Scene* scene);
    // The running scene exits with cleanup; the one below enters again.
    // Popping the last scene ends the run (as end()).
    void popScene();
    Scene* getRunningScene() const { return _runningScene; }
    std::size_t getSceneCount() const { return _sceneStack.size(); }

    // --- Subsystems -------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    void setClearColor(const Color4B& color) { _clearColor = color; }

    // Asks the next mainLoop to tear everything down.
    void end() { _purgeRequested = true; }
    bool isEnded() const { return _ended; }
    // Tears down now: scenes exit, clean up and are released, every listener
    // and timer goes, the pool is drained. The Director stays usable.
    void purge();

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void updateMetrics();
    void applyNextScene();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene, bool cleanup);

    static Director* s_instance;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    Color4B _clearColor = Color4B::BLACK;

    Size _frameSize{720.0f, 1280.0f};
    Size _designSize{720.0f, 1280.0f};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Size _winSize{720.0f, 1280.0f};
    Size _visibleSize{720.0f, 1280.0f};
    Vec2 _visibleOrigin;

    double _animationIntervalSec = 1.0 / 60.0;
    bool _animating = true;
    bool _purgeRequested = false;
    bool _ended = false;
    unsigned long long _totalFrames = 0;
    float _deltaTime = 0.0f;

    Scene* _runningScene = nullptr;       // the top of the stack when entered
    std::vector<Scene*> _sceneStack;      // retained
    Scene* _nextScene = nullptr;          // retained until applied
    enum class Pending { None, Replace, Push, Pop } _pending = Pending::None;

    // The body of replaceScene and pushScene: runs `scene` at once when
    // nothing runs yet, else keeps it for the next frame.
    void queueScene(Scene* scene, Pending how);
};

}  // namespace engine
