/*
 * Drives the engine one frame per mainLoop call: the scheduler runs first, then a waiting scene
 * change, then drawing, then the autorelease pool is drained. A scene change asked for while a
 * scene runs is only noted in _pending and _nextScene; applyNextScene carries it out between
 * update and draw. The stack holds one reference to each scene, while _runningScene is a plain
 * pointer. The screen metrics are derived values, recomputed in updateMetrics whenever the frame
 * or design size changes.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

namespace engine {

Director* Director::s_instance = nullptr;

Director* Director::getInstance() {
    if (!s_instance) s_instance = new Director();
    return s_instance;
}

Director* Director::getInstanceOrNull() { return s_instance; }

void Director::destroyInstance() {
    if (!s_instance) return;
    // Runs while s_instance is still set, so exit and cleanup handlers can reach the subsystems
    // through getInstance().
    s_instance->purge();
    // Nodes freed while the subsystems go find no Director and skip
    // unregistering from them.
    Director* director = s_instance;
    s_instance = nullptr;
    delete director;
    AutoreleasePool::getInstance()->clear();
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = ActionManager::create();
    _actionManager->retain();
    _eventDispatcher = new EventDispatcher();
    ActionManager* manager = _actionManager;
    // The lambda holds a plain pointer to the manager, so the destructor must unschedule it before
    // releasing the manager.
    _scheduler->scheduleUpdate(manager, Scheduler::kPrioritySystem, false,
                               [manager](const float dt) { manager->update(dt); });
    updateMetrics();
}

Director::~Director() {
    delete _eventDispatcher;
    _eventDispatcher = nullptr;
    ActionManager* manager = _actionManager;
    _actionManager = nullptr;
    _scheduler->unscheduleAllForTarget(manager);
    manager->release();
    // Deleted last, because unscheduling the action manager above still needs it.
    delete _scheduler;
    _scheduler = nullptr;
}

// --- Screen metrics -----------------------------------------------------------

void Director::setFrameSize(const float widthPx, const float heightPx) {
    _frameSize = Size(widthPx, heightPx);
    updateMetrics();
}

void Director::setDesignResolutionSize(const float width, const float height,
                                       const ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        log("DIRECTOR: design resolution %.0f x %.0f ignored", width, height);
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    updateMetrics();
}

void Director::updateMetrics() {
    // The floor of 1 pixel keeps the scales above zero for an empty frame, since
    // convertFrameToDesign divides by them.
    const float fw = std::max(1.0f, _frameSize.width);
    const float fh = std::max(1.0f, _frameSize.height);
    Size design = _designSize;
    float sx = fw / design.width;
    float sy = fh / design.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT: break;
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = fw / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = fh / sy;
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
    _winSize = design;
    // The visible part: the whole design, except where NO_BORDER cuts it.
    _visibleSize = Size(std::min(design.width, fw / sx), std::min(design.height, fh / sy));
    _visibleOrigin = Vec2((design.width - _visibleSize.width) / 2.0f,
                          (design.height - _visibleSize.height) / 2.0f);
}

Size Director::getVisibleSize() const { return _visibleSize; }
Vec2 Director::getVisibleOrigin() const { return _visibleOrigin; }
Size Director::getWinSize() const { return _winSize; }

// Centres the scaled design in the frame. In the 1080 x 2400 example SHOW_ALL gives y = (2400 -
// 1920) / 2 = 240, while NO_BORDER gives a negative x, (1080 - 1350) / 2 = -135.
Rect Director::getViewportRect() const {
    const float w = _winSize.width * _scaleX;
    const float h = _winSize.height * _scaleY;
    return Rect((_frameSize.width - w) / 2.0f, (_frameSize.height - h) / 2.0f, w, h);
}

Vec2 Director::convertFrameToDesign(const Vec2& framePx) const {
    const Rect vp = getViewportRect();
    // Flip y first, because the viewport is measured from the bottom. With SHOW_ALL in the same
    // example, frame point (540, 240) has yUp 2160 and becomes (360, 1280), the top edge of the
    // design; points on the bars land outside the design area.
    const float yUp = _frameSize.height - framePx.y;
    return Vec2((framePx.x - vp.origin.x) / _scaleX, (yUp - vp.origin.y) / _scaleY);
}

// --- Frame loop -----------------------------------------------------------------

void Director::setAnimationInterval(const double intervalSec) {
    if (intervalSec <= 0.0) {
        log("DIRECTOR: animation interval %f ignored", intervalSec);
        return;
    }
    _animationIntervalSec = intervalSec;
}

void Director::mainLoop(const float dt) {
    // Tested before _animating, so end() also works while the animation is stopped.
    if (_purgeRequested) {
        _purgeRequested = false;
        purge();
        _ended = true;
        return;
    }
    if (!_animating) {
        AutoreleasePool::getInstance()->clear();
        return;
    }
    _deltaTime = dt;
    _scheduler->update(dt);
    if (_pending != Pending::None) applyNextScene();
    if (_renderer && _runningScene) {
        _renderer->beginFrame(_clearColor);
        _runningScene->visit(_renderer, AffineTransform::identity(), false);
        _renderer->endFrame();
    }
    ++_totalFrames;
    // Drained last, so objects autoreleased during the update are still alive while the scene is
    // drawn.
    AutoreleasePool::getInstance()->clear();
}

void Director::stepFrames(const int frames) {
    for (int i = 0; i < frames; ++i) mainLoop(static_cast<float>(_animationIntervalSec));
}

// --- Scenes -----------------------------------------------------------------

void Director::enterScene(Scene* scene) {
    _runningScene = scene;
    if (!scene) return;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene, const bool cleanup) {
    if (!scene) return;
    // A scene covered by a push has already exited, so it only gets the cleanup.
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    if (cleanup) scene->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("DIRECTOR: runWithScene with no scene ignored");
        return;
    }
    // queueScene calls back here only when nothing runs and the stack is empty, the opposite of
    // this test, so the two cannot call each other endlessly.
    if (_runningScene || !_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    _ended = false;
    scene->retain();
    _sceneStack.push_back(scene);
    enterScene(scene);
}

void Director::queueScene(Scene* scene, const Pending how) {
    if (!scene) return;
    if (!_runningScene && _sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Retain before release, so queueing the scene that is already waiting cannot free it. A later
    // request replaces an earlier one; at most one change is applied per frame.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
    _pending = how;
}

void Director::replaceScene(Scene* scene) { queueScene(scene, Pending::Replace); }

void Director::pushScene(Scene* scene) { queueScene(scene, Pending::Push); }

void Director::popScene() {
    // A pop cancels a waiting replace or push, whose reference would otherwise never be given
    // back.
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    _pending = Pending::Pop;
}

void Director::applyNextScene() {
    // Copied and cleared before any handler runs, so a change requested from onExit or onEnter is
    // kept for the next frame.
    const Pending pending = _pending;
    _pending = Pending::None;
    Scene* next = _nextScene;
    _nextScene = nullptr;
    // `next` carries the reference taken when the change was asked for.
    switch (pending) {
        case Pending::None: break;
        case Pending::Replace: {
            if (!_sceneStack.empty()) {
                Scene* old = _sceneStack.back();
                _sceneStack.pop_back();
                exitScene(old, true);
                old->release();
            }
            _sceneStack.push_back(next);
            enterScene(next);
            break;
        }
        case Pending::Push: {
            if (!_sceneStack.empty()) exitScene(_sceneStack.back(), false);
            _sceneStack.push_back(next);
            enterScene(next);
            break;
        }
        case Pending::Pop: {
            // The last scene stays on the stack and is still drawn this frame; the next mainLoop
            // call purges it.
            if (_sceneStack.size() <= 1) {
                _purgeRequested = true;
                break;
            }
            Scene* old = _sceneStack.back();
            _sceneStack.pop_back();
            exitScene(old, true);
            old->release();
            enterScene(_sceneStack.back());
            break;
        }
    }
}

void Director::purge() {
    _pending = Pending::None;
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    _runningScene = nullptr;
    // The running scene is the top of the stack; the ones below have exited already.
    while (!_sceneStack.empty()) {
        // Popped before it exits, so the loop moves on whatever the handlers do with this scene.
        Scene* scene = _sceneStack.back();
        _sceneStack.pop_back();
        exitScene(scene, true);
        scene->release();
    }
    _eventDispatcher->removeAllEventListeners();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    AutoreleasePool::getInstance()->clear();
}

}  // namespace engine
