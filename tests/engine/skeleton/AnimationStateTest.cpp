#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SkeletonFixtures.h"
#include "engine/base/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine::skeleton;
using namespace skeleton_test;

namespace {

const char* typeName(EventType t) {
    switch (t) {
        case EventType::Start: return "start";
        case EventType::Interrupt: return "interrupt";
        case EventType::End: return "end";
        case EventType::Complete: return "complete";
        case EventType::Dispose: return "dispose";
        case EventType::Event: return "event";
    }
    return "?";
}

// Writes every notification as "type anim" or "event name@time".
struct Recorder {
    std::vector<std::string> lines;
    AnimationStateListener listener() {
        return [this](AnimationState&, EventType type, TrackEntry& entry, const Event* e) {
            if (type == EventType::Dispose) return;  // noise for most checks
            std::string line = std::string(typeName(type)) + " " + entry.getAnimation()->getName();
            if (e) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " %s@%.4f/%d", e->data->name.c_str(), e->time, e->intValue);
                line += buf;
            }
            lines.push_back(line);
        };
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        data = loadJson(kArmJson, &error);
        ASSERT_TRUE(data) << error;
        skeleton = std::make_unique<Skeleton>(*data);
        state = std::make_unique<AnimationState>(*data);
        state->setListener(rec.listener());
    }
    void step(float dt) {
        state->update(dt);
        state->apply(*skeleton);
    }
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    Recorder rec;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(AnimationStateReal, FootstepsFireOncePerLoopAcrossTheWrap) {
    Loaded l = loadExport("3.8/spineboy/spineboy-ess.json", "3.8/spineboy/spineboy.atlas");
    ASSERT_TRUE(l.data) << l.error;
    Skeleton skeleton(*l.data);
    AnimationState state(*l.data);
    Recorder rec;
    state.setListener(rec.listener());
    ASSERT_TRUE(state.setAnimation(0, "run", true));
    EXPECT_EQ(rec.take(), Lines({"start run"}));
    state.apply(skeleton);  // first apply: a key at time 0 fires at once
    EXPECT_EQ(rec.take(), Lines({"event run footstep@0.0000/0"}));
    const Lines perFrame[] = {
        {},                                   // 0.3
        {"event run footstep@0.4333/1"},      // 0.6
        {"complete run", "event run footstep@0.0000/0"},  // 0.9 wraps to 0.1
        {},                                   // 1.2 (0.4)
        {"event run footstep@0.4333/1"},      // 1.5 (0.7)
        {"complete run", "event run footstep@0.0000/0"},  // 1.8 (0.2)
    };
    for (size_t i = 0; i < std::size(perFrame); ++i) {
        SCOPED_TRACE(i);
        state.update(0.3f);
        state.apply(skeleton);
        EXPECT_EQ(rec.take(), perFrame[i]);
    }
    // Replacing the looping entry ends it at once.
    ASSERT_TRUE(state.setAnimation(0, "walk", true));
    EXPECT_EQ(rec.take(), Lines({"interrupt run", "end run", "start walk"}));
}

TEST_F(Fixture, KeysAtBothEndsFireTailFirstThenComplete) {
    // "wave" lasts 0.5 s with ticks at 0 (int 1) and at its very end (int 2).
    state->setAnimation(0, "wave", true);
    state->apply(*skeleton);
    rec.take();
    Lines all;
    for (int i = 0; i < 8; ++i) {
        step(0.125f);
        for (auto& line : rec.take()) all.push_back(line);
    }
    // 1 s = two loops; each wrap fires the end key, then complete, then the start key.
    EXPECT_EQ(all, Lines({"event wave tick@0.5000/2", "complete wave", "event wave tick@0.0000/1",
                          "event wave tick@0.5000/2", "complete wave", "event wave tick@0.0000/1"}));
}

TEST_F(Fixture, ShortestRotationAndSteppedKeys) {
    struct Case {
        float time;
        float rotation;
    };
    // Setup rotation 90. Stepped hold of 0 until 0.5; from 90 to 350 the short
    // way is through -10, so at 0.75 the keyed value is 40.
    const Case cases[] = {{0.25f, 90}, {0.5f, 180}, {0.75f, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        state->setAnimation(0, "spin", false);
        state->getCurrent(0)->setTrackTime(c.time);
        state->apply(*skeleton);
        EXPECT_NEAR(skeleton->findBone("arm")->rotation, c.rotation, 1e-3);
    }
}

TEST_F(Fixture, CompleteEveryLoopAndEndWhenReplaced) {
    state->setAnimation(0, "spin", true);
    for (int i = 0; i < 24; ++i) step(0.125f);  // 3.0 s of a 1 s loop
    Lines got = rec.take();
    int completes = 0, ticks = 0;
    for (const auto& line : got) {
        completes += line == "complete spin";
        ticks += line.rfind("event spin tick", 0) == 0;
    }
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(std::count(got.begin(), got.end(), "end spin"), 0);

    ASSERT_TRUE(state->setAnimation(0, "wave", false));
    EXPECT_EQ(rec.take(), Lines({"interrupt spin", "end spin", "start wave"}));
}

TEST_F(Fixture, NonLoopingEntryCompletesThenEndsHoldingItsLastPose) {
    state->setAnimation(0, "spin", false);
    for (int i = 0; i < 7; ++i) step(0.125f);
    rec.take();
    step(0.125f);  // reaches 1.0 s
    EXPECT_EQ(rec.take(), Lines({"complete spin"}));
    step(0.125f);
    EXPECT_EQ(rec.take(), Lines({"end spin"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
    skeleton->updateWorldTransform();
    EXPECT_NEAR(skeleton->findBone("arm")->rotation, 90 + 350, 1e-3);

    // Held instead: stays current on its last frame, no end.
    state->setHoldNonLooping(true);
    state->setAnimation(0, "spin", false);
    for (int i = 0; i < 24; ++i) step(0.125f);
    Lines got = rec.take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "complete spin"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "end spin"), 0);
    EXPECT_NE(state->getCurrent(0), nullptr);
}

TEST_F(Fixture, QueuedEntriesStartWhereThePreviousEnds) {
    // Opening then normal: queued with a delay equal to the opening's duration.
    state->setAnimation(0, "spin", false);
    TrackEntry* normal = state->addAnimation(0, "wave", true, data->findAnimation("spin")->getDuration());
    ASSERT_TRUE(normal);
    for (int i = 0; i < 7; ++i) step(0.125f);
    rec.take();
    step(0.125f);  // spin applied at 1.0: completes
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "spin");
    step(0.125f);  // switch; this frame's time goes to the new entry
    EXPECT_EQ(rec.take(), Lines({"complete spin", "interrupt spin", "end spin", "start wave",
                                 "event wave tick@0.0000/1"}));
    ASSERT_EQ(state->getCurrent(0), normal);
    EXPECT_FLOAT_EQ(normal->getTrackTime(), 0.125f);

    // A delay of 0 after a looping entry means its next loop end.
    state->setAnimation(0, "spin", true);
    for (int i = 0; i < 3; ++i) step(0.125f);
    TrackEntry* next = state->addAnimation(0, "wave", false, 0);
    EXPECT_FLOAT_EQ(next->getDelay(), 1.0f);
    // After a queued non-looping entry: its duration, and a negative delay
    // starts that much earlier.
    TrackEntry* after = state->addAnimation(0, 0, false, -0.25f);
    EXPECT_FLOAT_EQ(after->getDelay(), 0.5f - 0.25f);
}

TEST_F(Fixture, DelayedFirstEntryWaits) {
    TrackEntry* e = state->addAnimation(0, "spin", false, 0.5f);
    ASSERT_TRUE(e);
    skeleton->findBone("arm")->rotation = 1;  // untouched while the track waits
    for (int i = 0; i < 4; ++i) step(0.1f);
    EXPECT_FLOAT_EQ(skeleton->findBone("arm")->rotation, 1);
    step(0.2f);  // 0.1 s past the delay
    EXPECT_NEAR(e->getTrackTime(), 0.1f, 1e-4);
    EXPECT_FLOAT_EQ(skeleton->findBone("arm")->rotation, 90);
}

TEST_F(Fixture, AnimationsByIndexFollowFileOrder) {
    std::vector<std::string> logged;
    auto old = engine::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(state->setAnimation(0, 1, true)->getAnimation()->getName(), "wave");
    rec.take();
    EXPECT_EQ(state->setAnimation(0, 3, true), nullptr);
    EXPECT_EQ(state->addAnimation(0, -1, true, 0), nullptr);
    engine::Log::setSink(old);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Spine: Animation index out of bounds. aniId=3");
    EXPECT_EQ(logged[1], "Spine: Animation index out of bounds. aniId=-1");
    // Nothing started, nothing replaced.
    EXPECT_TRUE(rec.take().empty());
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "wave");
}

namespace {

// Stands in for the game's sound keys: counts how often it is applied.
class CountingTimeline : public Timeline {
public:
    explicit CountingTimeline(int* counter) : _counter(counter) {}
    void apply(Skeleton&, float, float, std::vector<const Event*>*, float) override { ++*_counter; }
    int getKind() const override { return kTimelineSound; }
    float getLastKeyTime() const override { return 0; }

private:
    int* _counter;
};

}  // namespace

TEST_F(Fixture, MutingSkipsOnlySoundTimelines) {
    int sounds = 0;
    data->findAnimation("spin")->addTimeline(std::make_unique<CountingTimeline>(&sounds));
    state->setAnimation(0, "spin", true);
    step(0.75f);
    EXPECT_EQ(sounds, 1);
    state->setSoundTimelinesMuted(true);
    step(0.1f);
    EXPECT_EQ(sounds, 1);
    // Muted sound keys leave the rest playing: at 0.85 s the arm is 70% of
    // the short way from 90 to -10.
    EXPECT_NEAR(skeleton->findBone("arm")->rotation, 90 + 20, 1e-2);
    state->setSoundTimelinesMuted(false);
    step(0.1f);
    EXPECT_EQ(sounds, 2);
}

TEST_F(Fixture, ListenersMayChangeTheStateWhileBeingNotified) {
    // The state listener switches animations from inside a complete
    // notification and then replaces itself; the new entry's own listener
    // clears itself on its first call.
    Recorder later;
    int entryCalls = 0;
    state->setListener([&](AnimationState& s, EventType type, TrackEntry& entry, const Event*) {
        rec.lines.push_back(std::string(typeName(type)) + " " + entry.getAnimation()->getName());
        if (type == EventType::Complete && entry.getAnimation()->getName() == "spin") {
            TrackEntry* wave = s.setAnimation(0, "wave", true);
            wave->setListener([&entryCalls, wave](AnimationState&, EventType, TrackEntry&, const Event*) {
                ++entryCalls;
                wave->setListener(nullptr);
            });
            s.setListener(later.listener());
        }
    });
    state->setAnimation(0, "spin", false);
    rec.take();
    for (int i = 0; i < 8; ++i) step(0.125f);
    // The replacement listener already hears what the switch triggered.
    EXPECT_EQ(rec.take(), Lines({"event spin", "complete spin"}));
    EXPECT_EQ(later.take(), Lines({"interrupt spin", "end spin", "start wave"}));
    EXPECT_EQ(entryCalls, 1);
    ASSERT_TRUE(state->getCurrent(0));
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "wave");

    // Clearing every track from an end notification is safe too.
    state->setListener([&](AnimationState& s, EventType type, TrackEntry&, const Event*) {
        if (type == EventType::End) s.clearTracks();
    });
    state->setAnimation(1, "spin", true);
    state->setAnimation(0, "still", false);
    step(0.125f);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    EXPECT_EQ(state->getCurrent(1), nullptr);
}
