/*
 * Runs the clocks, ownership and notifications of animation tracks. Each slot of _tracks heads a
 * chain of entries linked through _next; update moves their clocks and switches or ends them,
 * while apply poses the skeleton and records in _trackLast and _animationLast how far each entry
 * was shown. update decides from those recorded times, so it needs an apply between calls to see
 * progress. Changes only append to _queue, and drain delivers the notifications once the tracks
 * are consistent, then deletes the disposed entries.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// With a 2 s animation at track time 5, a looping entry gives 1 and a non-looping one stays at 2.
// The zero-length case returns early because fmod by 0 is not a number.
float TrackEntry::getAnimationTime() const {
    if (_loop) {
        const float d = _animationEnd - _animationStart;
        if (d <= 0.0f) return _animationStart;
        return std::fmod(_trackTime, d) + _animationStart;
    }
    return std::min(_trackTime + _animationStart, _animationEnd);
}

AnimationState::AnimationState(const SkeletonData& data) : _data(data) {}

// Deletes current, queued and retired entries directly; no listener hears of it.
AnimationState::~AnimationState() {
    for (TrackEntry* e : _tracks) {
        while (e) {
            TrackEntry* next = e->_next;
            delete e;
            e = next;
        }
    }
    for (TrackEntry* e : _retired) delete e;
}

const Animation* AnimationState::animationByName(std::string_view name) const {
    const Animation* a = _data.findAnimation(name);
    if (!a) logOnce("SKELETON: animation not found: %s", std::string(name).c_str());
    return a;
}

const Animation* AnimationState::animationByIndex(int index) const {
    const Animation* a = _data.getAnimation(index);
    if (!a) log("Spine: Animation index out of bounds. aniId=%d", index);
    return a;
}

TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop) {
    auto* e = new TrackEntry();
    e->_animation = animation;
    e->_trackIndex = track;
    e->_loop = loop;
    e->_animationEnd = animation->getDuration();
    return e;
}

// Grows _tracks on demand, filling skipped tracks with null. Growing can move the storage, so the
// returned pointer holds only until the next growth.
TrackEntry** AnimationState::trackSlot(int track) {
    if (_tracks.size() <= static_cast<size_t>(track)) _tracks.resize(static_cast<size_t>(track) + 1, nullptr);
    return &_tracks[static_cast<size_t>(track)];
}

// Queues the old entry's ending before the new entry's Start. It neither touches the old entry's
// _next nor drains: callers detach the chain first and drain afterwards.
void AnimationState::setCurrent(int track, TrackEntry* entry) {
    TrackEntry** slot = trackSlot(track);
    if (TrackEntry* old = *slot) endEntry(old, true);
    *slot = entry;
    queue(EventType::Start, entry);
}

// Dispose has to come last, because drain hands the entry over for deletion when it reaches it.
void AnimationState::endEntry(TrackEntry* entry, bool interrupted) {
    if (interrupted) queue(EventType::Interrupt, entry);
    queue(EventType::End, entry);
    queue(EventType::Dispose, entry);
}

// These entries never started, so they get Dispose without End. The caller must still clear the
// link that pointed to the first one.
void AnimationState::disposeQueue(TrackEntry* first) {
    for (TrackEntry* e = first; e;) {
        TrackEntry* next = e->_next;
        e->_next = nullptr;
        queue(EventType::Dispose, e);
        e = next;
    }
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    return setAnimation(track, animationByName(name), loop);
}

TrackEntry* AnimationState::setAnimation(int track, int index, bool loop) {
    return setAnimation(track, animationByIndex(index), loop);
}

// Called from inside a listener, the drain here returns at once and the outer drain delivers the
// new notifications.
TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0) return nullptr;
    TrackEntry** slot = trackSlot(track);
    if (TrackEntry* cur = *slot) {
        disposeQueue(cur->_next);
        cur->_next = nullptr;
    }
    TrackEntry* entry = newEntry(track, animation, loop);
    setCurrent(track, entry);
    drain();
    return entry;
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delaySec) {
    return addAnimation(track, animationByName(name), loop, delaySec);
}

TrackEntry* AnimationState::addAnimation(int track, int index, bool loop, float delaySec) {
    return addAnimation(track, animationByIndex(index), loop, delaySec);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delaySec) {
    if (!animation || track < 0) return nullptr;
    TrackEntry* last = *trackSlot(track);
    while (last && last->_next) last = last->_next;
    TrackEntry* entry = newEntry(track, animation, loop);
    if (!last) {
        setCurrent(track, entry);
        // Set before drain, so a Start listener already sees the delay. Start is delivered now
        // even when the delay is positive; only the clock and the posing wait.
        entry->_delay = delaySec;
        drain();
        return entry;
    }
    if (delaySec <= 0.0f) {
        // Relative to the end of the previous entry (its next loop end when looping).
        const float d = last->_animationEnd - last->_animationStart;
        const float t = last->_trackTime;
        if (d > 0.0f) {
            // Previous entry of 2 s at track time 5, looping, delay 0: 2 * (1 + 2) = 6, its next
            // loop end. Non-looping at time 0.5 with delay -0.5: 2 - 0.5 = 1.5.
            delaySec += last->_loop ? d * (1.0f + std::floor(t / d)) : std::max(d, t);
        } else {
            // A zero-length entry has no end to count from, so the new one becomes due at the
            // current track time and the given delay is dropped.
            delaySec = t;
        }
    }
    entry->_delay = delaySec;
    last->_next = entry;
    return entry;
}

TrackEntry* AnimationState::setEmptyAnimation(int track) { return setAnimation(track, &_emptyAnimation, false); }

// Queues End and Dispose without Interrupt. The slot is emptied before draining, so an animation
// that a listener sets on this track survives.
void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
    TrackEntry* cur = _tracks[static_cast<size_t>(track)];
    if (!cur) return;
    disposeQueue(cur->_next);
    cur->_next = nullptr;
    _tracks[static_cast<size_t>(track)] = nullptr;
    endEntry(cur, false);
    drain();
}

void AnimationState::clearTracks() {
    const bool wasDraining = _draining;
    _draining = true;  // deliver everything in one pass
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(static_cast<int>(i));
    // Restoring rather than clearing the flag matters inside a listener: the drain below then
    // stays a no-op and the outer one delivers.
    _draining = wasDraining;
    drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(track)];
}

// Listeners run only in the final drain, so they cannot resize _tracks or swap entries during the
// walk.
void AnimationState::update(float dt) {
    dt *= _timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* cur = _tracks[i];
        if (!cur) continue;
        float curDt = dt * cur->_timeScale;
        if (cur->_delay > 0.0f) {
            cur->_delay -= curDt;
            if (cur->_delay > 0.0f) continue;
            // Only the time beyond the delay counts: a delay of 0.1 with a step of 0.25 leaves
            // 0.15.
            curDt = -cur->_delay;
            cur->_delay = 0.0f;
        }
        if (TrackEntry* next = cur->_next) {
            // Switch once the current entry was applied at or past the delay;
            // the time it ran beyond it carries over.
            const float nextTime = cur->_trackLast - next->_delay;
            if (nextTime >= 0.0f) {
                next->_delay = 0.0f;
                // With both time scales 1, _trackLast 1.05, a delay of 1.0 and dt 0.1, the
                // successor starts at 0.05 + 0.1 = 0.15. It already includes this step, hence the
                // continue below. A stopped entry would divide by 0, so its successor starts at 0.
                next->_trackTime = (cur->_timeScale == 0.0f ? 0.0f : nextTime / cur->_timeScale + dt) * next->_timeScale;
                cur->_trackTime += curDt;
                cur->_next = nullptr;
                setCurrent(static_cast<int>(i), next);
                continue;
            }
        } else {
            const float duration = cur->_animationEnd - cur->_animationStart;
            const bool finished = !cur->_loop && !_holdNonLooping && cur->_trackLast >= duration;
            // Testing _trackLast instead of _trackTime lets the last frame be applied before the
            // entry goes. _trackEnd counts only while nothing is queued behind the entry.
            if (cur->_trackLast >= cur->_trackEnd || finished) {
                _tracks[i] = nullptr;
                endEntry(cur, false);
                continue;
            }
        }
        cur->_trackTime += curDt;
    }
    drain();
}

bool AnimationState::apply(Skeleton& skeleton) {
    if (_posePending) {
        // Over the setup pose anyway: the put-off pose would be thrown away.
        if (canDeferPose()) {
            _posePending = false;
        } else {
            // Without an active track 0 the coming apply builds on the previous pose, so that pose
            // must exist first.
            applyPendingPose(skeleton);
        }
    }
    return applyTracks(skeleton, TimelinePart::All);
}

bool AnimationState::canDeferPose() const {
    return !_tracks.empty() && _tracks[0] && _tracks[0]->_delay <= 0.0f;
}

// The snapshot is taken before applyTracks, whose drain may let listeners change the tracks. Its
// skip test must match the one there.
bool AnimationState::applyDeferringPose(Skeleton& skeleton) {
    if (!canDeferPose()) return apply(skeleton);
    _deferred.clear();
    for (const TrackEntry* cur : _tracks) {
        if (!cur || cur->_delay > 0.0f) continue;
        _deferred.push_back({cur->_animation, cur->getAnimationTime(), cur->_loop, cur->_alpha});
    }
    _posePending = true;
    return applyTracks(skeleton, TimelinePart::Events);
}

void AnimationState::applyPendingPose(Skeleton& skeleton) {
    if (!_posePending) return;
    _posePending = false;
    // Track 0 applied first, over the setup pose: nothing before matters.
    skeleton.setToSetupPose();
    for (const DeferredPose& d : _deferred) {
        // Event keys were already delivered by the deferring apply, so no event list is passed and
        // only the pose part runs.
        d.animation->apply(skeleton, -1.0f, d.time, d.loop, nullptr, d.alpha, -1, TimelinePart::Pose);
    }
}

bool AnimationState::applyTracks(Skeleton& skeleton, const TimelinePart part) {
    bool applied = false;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* cur = _tracks[i];
        if (!cur || cur->_delay > 0.0f) continue;
        applied = true;
        if (i == 0 && part != TimelinePart::Events) skeleton.setToSetupPose();
        const float animationTime = cur->getAnimationTime();
        _events.clear();
        cur->_animation->apply(skeleton, cur->_animationLast, animationTime, cur->_loop, &_events, cur->_alpha,
                               _soundMuted ? kTimelineSound : -1, part);
        // Must precede the two assignments below: it compares the new times with those of the
        // previous apply.
        queueEvents(*cur, animationTime);
        cur->_animationLast = animationTime;
        cur->_trackLast = cur->_trackTime;
    }
    drain();
    return applied;
}

void AnimationState::queueEvents(TrackEntry& entry, float animationTime) {
    const float start = entry._animationStart, end = entry._animationEnd, d = end - start;
    // Keys after this (the previous fold) belong to the iteration that just ended.
    const float lastWrapped = entry._loop && d > 0.0f ? std::fmod(entry._trackLast, d) : -1.0f;
    size_t i = 0;
    const size_t n = _events.size();
    for (; i < n; ++i) {
        const Event* e = _events[i];
        if (e->time < lastWrapped) break;
        if (e->time > end) continue;
        queue(EventType::Event, &entry, e);
    }
    bool complete = false;
    if (entry._loop) {
        if (d <= 0.0f) {
            complete = true;
        } else {
            const float loops = std::floor(entry._trackTime / d);
            // From 0.9 to 2.3 in a 1 s loop the count goes from 0 to 2, giving one Complete. The
            // first test is needed on the first apply, where _trackLast is -1 and its floor is
            // negative, so even 0 loops would look like progress.
            complete = loops > 0.0f && loops > std::floor(entry._trackLast / d);
        }
    } else {
        // True once on reaching the end, since _animationLast then equals it. A zero-length entry
        // passes on its first apply, as -1 is below 0.
        complete = animationTime >= end && entry._animationLast < end;
    }
    if (complete) queue(EventType::Complete, &entry);
    for (; i < n; ++i) {
        const Event* e = _events[i];
        if (e->time < start) continue;
        queue(EventType::Event, &entry, e);
    }
}

void AnimationState::queue(EventType type, TrackEntry* entry, const Event* event) {
    if (type == EventType::Dispose) entry->_disposed = true;
    _queue.push_back({type, entry, event});
}

// The guard makes nested calls return, so notifications keep their queued order.
void AnimationState::drain() {
    if (_draining) return;
    _draining = true;
    // Listeners may queue more; the index loop picks those up too.
    for (size_t i = 0; i < _queue.size(); ++i) {
        // Copied because a listener may append to _queue and move its storage.
        const Queued q = _queue[i];
        TrackEntry& entry = *q.entry;
        if (entry._listener) {
            // A copy, so a listener may replace itself while running.
            const AnimationStateListener fn = entry._listener;
            fn(*this, q.type, entry, q.event);
        }
        if (_listener) {
            const AnimationStateListener fn = _listener;
            fn(*this, q.type, entry, q.event);
        }
        // Deletion waits until the queue is empty, as entries in it are held by plain pointer.
        if (q.type == EventType::Dispose) _retired.push_back(&entry);
    }
    _queue.clear();
    for (TrackEntry* e : _retired) delete e;
    _retired.clear();
    _draining = false;
}

}  // namespace engine::skeleton
