// Fixture for tests that need a running engine: a fresh Director (720 x 1280 design
// and frame, exact fit, no renderer) running an empty Scene. step(n) runs n frames of
// exactly 1/60 s; touches and keys go out at once in design units (y up), as a host
// sends them between frames. TearDown destroys the Director, so no test leaks into the next.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

class HeadlessEngine : public ::testing::Test {
protected:
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    static constexpr double kFrameSec = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::getInstance(); }
    // The scene the fixture started; tests may replace it through the Director.
    engine::Scene* scene() const { return _scene.get(); }
    // Runs whole frames (scheduler, actions, draw, pool drain).
    void step(int frames = 1);

    // Finger `id` down, moved, up, cancelled at a design point.
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    // A press followed by a release.
    void key(engine::KeyCode code);
    void keyDown(engine::KeyCode code);
    void keyUp(engine::KeyCode code);

private:
    engine::RefPtr<engine::Scene> _scene;
};
