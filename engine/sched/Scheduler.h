// Per-frame updates and interval timers, ticked once per frame by the Director.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Timing rules (the usual ones, so frame counts are predictable):
// - Update entries run every tick with the tick's dt, lowest priority first,
//   entries of equal priority in the order they were added. The action manager
//   is an update entry at kPrioritySystem, so actions step before node updates.
// - Timers run after all update entries, in the order they were scheduled.
//   A timer's first tick only arms it (its dt is not counted), because it was
//   added somewhere inside the previous frame. From then on dt accumulates and
//   the callback fires each time `interval` has passed, receiving `interval`
//   as its dt (or the accumulated time when interval is 0: such a timer runs
//   every frame). With a delay the first firing waits `delay` instead.
// - repeat = n runs n + 1 times; kRepeatForever never stops by itself.
// - Anything may be scheduled or unscheduled from inside a callback, the
//   running timer and its own target included: entries added during a tick
//   start with the next tick, removed entries are skipped at once and freed
//   after the tick, and the target is retained while its callback runs.
// - Targets are not retained by the scheduler otherwise; Node unschedules
//   itself in cleanup() and in its destructor.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr int kPriorityNonSystemMin = INT_MIN + 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Called by the Director once per frame.
    void update(float dt);

    // Interval timer keyed by (target, key). Scheduling an existing key again
    // only updates its interval, repeat and delay (the elapsed time is kept).
    // `paused` pauses the target (it is how a node that is not running yet
    // keeps its timers still until it enters).
    void schedule(SchedulerFunc callback, Ref* target, float intervalSec, unsigned repeat,
                  float delaySec, bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, Ref* target, float intervalSec, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // One per-frame update entry per target; scheduling again replaces the
    // callback and the priority.
    void scheduleUpdate(Ref* target, int priority, bool paused, SchedulerFunc callback);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Timers and the update entry of one target.
    void unscheduleAllForTarget(Ref* target);
    // Everything except the system-priority update entries (the action manager).
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    // Pauses every target that has an entry (except system ones) and returns
    // them, so a caller can resume exactly those later.
    std::vector<Ref*> pauseAllTargets();
    void resumeTargets(const std::vector<Ref*>& targets);

    // Scales the dt handed to everything; 1 by default.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct UpdateEntry;
    struct Timer;

    Timer* findTimer(const std::string& key, const Ref* target) const;
    UpdateEntry* findUpdate(const Ref* target) const;
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void runUpdates(float dt);
    void runTimers(float dt);
    void purgeDead();

    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    std::vector<std::unique_ptr<Timer>> _timers;         // in scheduling order
    std::vector<std::unique_ptr<Timer>> _pendingTimers;
    std::unordered_set<const Ref*> _pausedTargets;
    float _timeScale = 1.0f;
    bool _inUpdate = false;
    bool _hasDead = false;
};

}  // namespace engine
