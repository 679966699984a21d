/*
 * Covers the base pieces: when a counted object dies, how transforms combine and invert, and what
 * reaches the log sink. The pool, the sink and the log-once memory are process-wide, so the tests
 * drain, restore or reset them.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace {

// Counts its own destruction through a pointer, so the counter must outlive the object.
struct Probe : engine::Ref {
    explicit Probe(int* deaths) : _deaths(deaths) {}
    ~Probe() override { ++*_deaths; }
    int* _deaths;
};

TEST(Ref, AutoreleasedObjectLivesUntilPoolDrains) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_EQ(deaths, 0);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RetainedObjectSurvivesDrainAndRefPtrReleases) {
    int deaths = 0;
    engine::RefPtr<Probe> keep;
    {
        auto* p = new Probe(&deaths);
        p->autorelease();
        keep = p;
    }
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 0);
    // The pool's reference went with the drain, which leaves just the one held by keep.
    EXPECT_EQ(keep->getReferenceCount(), 1u);
    keep.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(Geometry, TransformConcatAndInverseRoundTrip) {
    engine::AffineTransform t;
    // A quarter turn with scale 2, then a shift: (1, 0) becomes (0, 2) and lands on (10, 7).
    t.a = 0.0f; t.b = 2.0f; t.c = -2.0f; t.d = 0.0f; t.tx = 10.0f; t.ty = 5.0f;
    const engine::AffineTransform id = t.concat(t.inverted());
    const engine::Vec2 p = id.apply(engine::Vec2(3.0f, -7.0f));
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, -7.0f, 1e-5f);
    const engine::Vec2 q = t.apply(engine::Vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(q.x, 10.0f);
    EXPECT_FLOAT_EQ(q.y, 7.0f);
}

TEST(Log, SinkCapturesAndLogOnceDeduplicates) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    // Forgets earlier once-only messages, so the first warning here is sure to print.
    engine::Log::resetOnce();
    engine::log("A %d", 1);
    engine::logOnce("warn %s", "x");
    engine::logOnce("warn %s", "x");
    engine::Log::setSink(old);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "A 1");
    EXPECT_EQ(lines[1], "warn x");
}

}  // namespace
