/*
 * Runs per-frame updates and keyed timers for their targets, driven by one update(dt) call per
 * frame. While that call runs, the main lists keep their shape: new entries wait in pending lists
 * and removals only set a dead flag, so a callback can schedule or unschedule without disturbing
 * the loops. Afterwards the pending entries are merged and the dead ones freed; outside update
 * both happen at once. Paused targets form one set that covers updates and timers alike. Entries
 * hold raw target pointers, so a target must be unscheduled before it is destroyed.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    SchedulerFunc callback;
    bool dead = false;
};

struct Scheduler::Timer {
    Ref* target = nullptr;
    std::string key;
    SchedulerFunc callback;
    double intervalSec = 0.0;
    double delaySec = 0.0;
    unsigned repeat = 0;
    double elapsedSec = -1.0;  // -1: armed on the next tick
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool dead = false;

    bool runForever() const { return repeat == kRepeatForever; }
    // The repeat count excludes the first run: with repeat = 2 the third run makes timesExecuted
    // 3, and 3 > 2 ends the timer. A run after the delay counts too.
    bool exhausted() const { return !runForever() && timesExecuted > repeat; }
};

// Defaulted here, where UpdateEntry and Timer are complete types, because destroying the lists of
// unique_ptr needs their definitions.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Searches the pending list as well, so a timer added earlier in the same update is found. Dead
// timers are skipped, which lets a key be scheduled afresh before the purge.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const Ref* target) const {
    for (const auto* list : {&_timers, &_pendingTimers}) {
        for (const auto& t : *list) {
            if (!t->dead && t->target == target && t->key == key) return t.get();
        }
    }
    return nullptr;
}

Scheduler::UpdateEntry* Scheduler::findUpdate(const Ref* target) const {
    for (const auto* list : {&_updates, &_pendingUpdates}) {
        for (const auto& u : *list) {
            if (!u->dead && u->target == target) return u.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(SchedulerFunc callback, Ref* target, const float intervalSec,
                         const unsigned repeat, const float delaySec, const bool paused,
                         const std::string& key) {
    if (!target || !callback) return;
    // The mark belongs to the target, so it also stops the target's other timers and its update.
    // Passing paused = false does not lift a mark already set.
    if (paused) _pausedTargets.insert(target);
    // Rescheduling a live key changes the timer in place and keeps its elapsed time and run count.
    // A timer that has run 3 times and now gets repeat = 1 ends after its next run.
    if (Timer* existing = findTimer(key, target)) {
        existing->intervalSec = std::max(0.0f, intervalSec);
        existing->repeat = repeat;
        existing->delaySec = delaySec;
        existing->callback = std::move(callback);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->intervalSec = std::max(0.0f, intervalSec);
    timer->repeat = repeat;
    timer->delaySec = delaySec;
    timer->useDelay = delaySec > 0.0f;
    (_inUpdate ? _pendingTimers : _timers).push_back(std::move(timer));
}

void Scheduler::schedule(SchedulerFunc callback, Ref* target, const float intervalSec,
                         const bool paused, const std::string& key) {
    schedule(std::move(callback), target, intervalSec, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Timer* t = findTimer(key, target)) {
        t->dead = true;
        _hasDead = true;
        if (!_inUpdate) purgeDead();
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    // upper_bound places the entry after those of equal priority, so lower numbers run first and
    // ties keep insertion order: adding 0 to {0, 0, 5} gives index 2. The list must already be
    // sorted.
    const auto pos = std::upper_bound(
        _updates.begin(), _updates.end(), entry->priority,
        [](const int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, const int priority, const bool paused,
                               SchedulerFunc callback) {
    if (!target || !callback) return;
    if (paused) _pausedTargets.insert(target);
    if (UpdateEntry* existing = findUpdate(target)) {
        if (existing->priority == priority) {
            existing->callback = std::move(callback);
            return;
        }
        // A new priority means a new place in the order, so the old entry is retired and a fresh
        // one added. Done during an update, the fresh one first runs in the next frame.
        existing->dead = true;
        _hasDead = true;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = std::move(callback);
    if (_inUpdate) {
        _pendingUpdates.push_back(std::move(entry));
    } else {
        purgeDead();
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (UpdateEntry* u = findUpdate(target)) {
        u->dead = true;
        _hasDead = true;
        if (!_inUpdate) purgeDead();
    }
}

bool Scheduler::isUpdateScheduled(const Ref* target) const { return findUpdate(target) != nullptr; }

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (auto& t : *list) {
            if (t->target == target) t->dead = true;
        }
    }
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& u : *list) {
            if (u->target == target) u->dead = true;
        }
    }
    // The set is keyed by address; a mark left behind would pause a later object allocated at the
    // same place.
    _pausedTargets.erase(target);
    _hasDead = true;
    if (!_inUpdate) purgeDead();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (auto& t : *list) t->dead = true;
    }
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& u : *list) {
            // Updates at kPrioritySystem survive this call, and pauseAllTargets passes over them
            // too.
            if (u->priority != kPrioritySystem) {
                u->dead = true;
                _pausedTargets.erase(u->target);
            }
        }
    }
    for (auto& t : _timers) _pausedTargets.erase(t->target);
    _hasDead = true;
    if (!_inUpdate) purgeDead();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) _pausedTargets.insert(target);
}

void Scheduler::resumeTarget(Ref* target) { _pausedTargets.erase(target); }

bool Scheduler::isTargetPaused(const Ref* target) const { return _pausedTargets.count(target) != 0; }

std::vector<Ref*> Scheduler::pauseAllTargets() {
    std::vector<Ref*> paused;
    auto note = [&](Ref* target) {
        // Targets already paused are left out of the result, so handing it to resumeTargets does
        // not wake something that was paused separately. The returned pointers are not retained.
        if (!isTargetPaused(target) &&
            std::find(paused.begin(), paused.end(), target) == paused.end()) {
            paused.push_back(target);
        }
    };
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& u : *list) {
            if (!u->dead && u->priority != kPrioritySystem) note(u->target);
        }
    }
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (auto& t : *list) {
            if (!t->dead) note(t->target);
        }
    }
    for (Ref* target : paused) _pausedTargets.insert(target);
    return paused;
}

void Scheduler::resumeTargets(const std::vector<Ref*>& targets) {
    for (Ref* target : targets) _pausedTargets.erase(target);
}

void Scheduler::update(float dt) {
    dt *= _timeScale;
    _inUpdate = true;
    runUpdates(dt);
    runTimers(dt);
    _inUpdate = false;

    // Merging after both loops means an entry added by a callback waits for the next frame, even
    // if it was added while the lists were still being walked.
    for (auto& u : _pendingUpdates) {
        if (!u->dead) insertUpdate(std::move(u));
    }
    _pendingUpdates.clear();
    for (auto& t : _pendingTimers) {
        if (!t->dead) _timers.push_back(std::move(t));
    }
    _pendingTimers.clear();
    purgeDead();
}

void Scheduler::runUpdates(const float dt) {
    // Index loop: entries are only appended to the pending list while running.
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* u = _updates[i].get();
        if (u->dead || isTargetPaused(u->target)) continue;
        // Keeps the target alive if the callback drops the last other reference to it.
        const RefPtr<Ref> hold(u->target);
        // A copy, so the callback may replace or drop its own entry.
        const SchedulerFunc callback = u->callback;
        callback(dt);
    }
}

void Scheduler::runTimers(const float dt) {
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        Timer* t = _timers[i].get();
        if (t->dead || isTargetPaused(t->target)) continue;
        // The first tick only starts the clock and its dt is not counted. With an interval of 0.5
        // and dt of 0.25, the timer first fires on the third tick.
        if (t->elapsedSec < 0.0) {
            t->elapsedSec = 0.0;
            t->timesExecuted = 0;
            continue;
        }
        const RefPtr<Ref> hold(t->target);
        t->elapsedSec += dt;
        if (t->useDelay) {
            if (t->elapsedSec < t->delaySec) continue;
            t->useDelay = false;
            // Time beyond the delay carries over to the interval. With delay 1.0, interval 0.5 and
            // 1.75 elapsed, the delay run gets 1.0, one interval run follows, and 0.25 remains.
            t->elapsedSec -= t->delaySec;
            ++t->timesExecuted;
            const SchedulerFunc callback = t->callback;
            callback(static_cast<float>(t->delaySec));
            // Unscheduling from inside the callback only flags the timer, so t can still be read
            // here.
            if (t->dead) continue;
            if (t->exhausted()) {
                t->dead = true;
                _hasDead = true;
                continue;
            }
        }
        // For a zero interval the elapsed time itself serves as the interval, so the callback
        // receives the time that passed.
        const double interval = t->intervalSec > 0.0 ? t->intervalSec : t->elapsedSec;
        // A long frame may owe several runs; a zero interval runs once.
        while (!t->dead && t->elapsedSec >= interval) {
            t->elapsedSec -= interval;
            ++t->timesExecuted;
            // The copy keeps the running function intact when the callback reschedules its own
            // key, which overwrites t->callback.
            const SchedulerFunc callback = t->callback;
            callback(static_cast<float>(interval));
            if (t->dead) break;
            if (t->exhausted()) {
                t->dead = true;
                _hasDead = true;
                break;
            }
            if (t->intervalSec <= 0.0 || t->elapsedSec <= 0.0) break;
        }
    }
}

void Scheduler::purgeDead() {
    if (!_hasDead) return;
    _hasDead = false;
    // Move the dead out first: destroying a callback may release a node whose
    // destructor calls back into the scheduler.
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    for (auto* list : {&_updates, &_pendingUpdates}) {
        // The partition must be stable: insertUpdate relies on the survivors staying in priority
        // order, and timers keep the order in which they were added.
        auto keep = std::stable_partition(list->begin(), list->end(),
                                          [](const auto& u) { return !u->dead; });
        std::move(keep, list->end(), std::back_inserter(deadUpdates));
        list->erase(keep, list->end());
    }
    for (auto* list : {&_timers, &_pendingTimers}) {
        auto keep = std::stable_partition(list->begin(), list->end(),
                                          [](const auto& t) { return !t->dead; });
        std::move(keep, list->end(), std::back_inserter(deadTimers));
        list->erase(keep, list->end());
    }
}

}  // namespace engine
