/*
 * Drives the engine's shared Director for tests: SetUp builds and starts it, step advances it, and
 * the input helpers hand events straight to its dispatcher. Input therefore takes effect during
 * the call, without waiting for a frame.
 */
#include "HeadlessEngine.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"

using namespace engine;

void HeadlessEngine::SetUp() {
    // A Director left over from code that ran outside a fixture starts fresh too.
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setFrameSize(kDesignWidth, kDesignHeight);
    d->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::EXACT_FIT);
    d->setAnimationInterval(kFrameSec);
    // A derived fixture that needs pictures sets its own renderer after this SetUp.
    d->setRenderer(nullptr);
    // The fixture keeps its own reference, so scene() stays valid when a test replaces the running
    // scene.
    _scene = Scene::create();
    d->runWithScene(_scene.get());
}

void HeadlessEngine::TearDown() {
    _scene.reset();
    Director::destroyInstance();
    // Cleared last, so that objects put into the pool while the Director is destroyed are released
    // too.
    AutoreleasePool::getInstance()->clear();
}

void HeadlessEngine::step(const int frames) { director()->stepFrames(frames); }

void HeadlessEngine::touchDown(const float x, const float y, const int id) {
    director()->getEventDispatcher()->dispatchTouchBegan(id, Vec2(x, y));
}

void HeadlessEngine::touchMove(const float x, const float y, const int id) {
    director()->getEventDispatcher()->dispatchTouchMoved(id, Vec2(x, y));
}

void HeadlessEngine::touchUp(const float x, const float y, const int id) {
    director()->getEventDispatcher()->dispatchTouchEnded(id, Vec2(x, y));
}

void HeadlessEngine::touchCancel(const float x, const float y, const int id) {
    director()->getEventDispatcher()->dispatchTouchCancelled(id, Vec2(x, y));
}

void HeadlessEngine::key(const KeyCode code) {
    // No frame runs between press and release.
    keyDown(code);
    keyUp(code);
}

void HeadlessEngine::keyDown(const KeyCode code) {
    director()->getEventDispatcher()->dispatchKeyPressed(code);
}

void HeadlessEngine::keyUp(const KeyCode code) {
    director()->getEventDispatcher()->dispatchKeyReleased(code);
}
