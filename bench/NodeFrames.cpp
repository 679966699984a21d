// Frame cost of a 2,000-node tree where every node runs a looping action
// sequence: scheduler, action manager and the visit walk, without drawing.
#include <benchmark/benchmark.h>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Walks like a real backend would be walked, draws nothing.
class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const Texture2D*, const Vertex*, size_t, const uint16_t*, size_t,
                       const BlendFunc&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    // Tells code that asks the renderer that work done only for drawing can be left out.
    bool drawsAnything() const override { return false; }
};

// The step time d takes 17 values from 0.2 to 0.36 seconds; node 20 gets 20 % 17 = 3, so 0.23.
// Five steps of equal length make a loop of 1.0 to 1.8 seconds, which keeps the nodes from all
// changing step in the same frame. The closing Spawn undoes the move and restores scale and
// opacity, so repeating does not drift; only the rotation adds up, by 90 degrees a loop.
ActionInterval* loopFor(const int i) {
    const float d = 0.2f + 0.01f * static_cast<float>(i % 17);
    return Sequence::create(MoveBy::create(d, Vec2(30, 10)), ScaleTo::create(d, 1.3f),
                            EaseSineInOut::create(RotateBy::create(d, 90)), FadeTo::create(d, 80),
                            Spawn::create(MoveBy::create(d, Vec2(-30, -10)), ScaleTo::create(d, 1.0f),
                                          FadeTo::create(d, 255)));
}

void BM_NodeFrames(benchmark::State& state) {
    const int parents = 20;
    // 2000 / 20 gives 100 children for each parent. Integer division drops a remainder, so an
    // argument should be a multiple of 20.
    const int childrenPerParent = static_cast<int>(state.range(0)) / parents;
    // Removes a Director left by an earlier run before setting up a new one.
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0 / 60.0);
    // Lives on the stack while the Director holds its address, so the Director is destroyed below
    // before this function returns.
    NullRenderer renderer;
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int n = 0;
    for (int p = 0; p < parents; ++p) {
        Node* parent = Node::create();
        parent->setPosition(36.0f * p, 64.0f * p);
        scene->addChild(parent, p % 3);
        // The index n runs on across parents, so it picks the loop length and ends as the number
        // of children built.
        for (int c = 0; c < childrenPerParent; ++c, ++n) {
            Node* child = Node::create();
            child->setContentSize(Size(62, 62));
            child->setAnchorPoint(Vec2(0.5f, 0.5f));
            child->setPosition(7.0f * c, 3.0f * c);
            // The z-order cycles through -2 to 2, so siblings are not added in sorted order.
            parent->addChild(child, c % 5 - 2);
            child->runAction(RepeatForever::create(loopFor(n)));
        }
    }
    director->stepFrames(2);  // past the first-step frame
    for (auto _ : state) director->stepFrames(1);
    // Counts the animated children only, without the 20 parents and the scene.
    state.counters["nodes"] = static_cast<double>(n);
    Director::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

}  // namespace

BENCHMARK(BM_NodeFrames)->Arg(2000)->Unit(benchmark::kMicrosecond);
