// Plays animations on a skeleton over time: numbered tracks, each with a
// current entry and a queue, and start / interrupt / end / complete / event
// notifications.
//
// Rules, all times in seconds:
// - No cross-fading: an entry that is replaced (setAnimation, its queued
//   successor starting, clearTrack) gets interrupt, end and dispose at once,
//   then the new entry gets start.
// - Track 0 is applied over the setup pose: before applying it the skeleton's
//   bones, slots and draw order are reset, so anything the animation does not
//   key shows its setup value. Higher tracks only change what they key.
// - Looping entries fold their time into the animation's duration; complete
//   fires once for every frame in which at least one loop finished.
// - A non-looping entry completes once when it reaches its duration. By
//   default it then ends on the next update (the track is cleared, `end`
//   fires, the skeleton keeps its last pose) unless something is queued after
//   it; setHoldNonLooping(true) keeps it current on its last frame instead.
// - Event keys fire when lastTime < keyTime <= time. After a loop wrap the
//   keys from lastTime to the end fire first, then complete, then the keys
//   from 0 up to time. The first apply of an entry starts from lastTime -1,
//   so a key at 0 fires at once.
// - addAnimation delays count on the previous entry's trackTime. A delay of
//   0 or less means "when the previous one ends": it becomes the previous
//   entry's duration (looping: its next loop end) plus the given delay.
// - Notifications are queued while the state updates or applies and are
//   delivered afterwards, entry listener first, then the state listener.
//   Listeners may set, queue or clear animations and replace listeners; what
//   they trigger is delivered in the same pass.
#pragma once

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class AnimationState;
class SkeletonData;

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

class TrackEntry;
using AnimationStateListener =
    std::function<void(AnimationState& state, EventType type, TrackEntry& entry, const Event* event)>;

class TrackEntry {
public:
    TrackEntry(const TrackEntry&) = delete;
    TrackEntry& operator=(const TrackEntry&) = delete;

    const Animation* getAnimation() const { return _animation; }
    int getTrackIndex() const { return _trackIndex; }
    // The entry queued after this one, or null.
    TrackEntry* getNext() const { return _next; }

    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds left before a queued (or delayed first) entry starts.
    float getDelay() const { return _delay; }
    void setDelay(float delaySec) { _delay = delaySec; }
    float getTrackTime() const { return _trackTime; }
    void setTrackTime(float sec) { _trackTime = sec; }
    // The entry ends (end + dispose) once its trackTime passes this. Infinite
    // by default.
    float getTrackEnd() const { return _trackEnd; }
    void setTrackEnd(float sec) { _trackEnd = sec; }
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getAlpha() const { return _alpha; }
    void setAlpha(float alpha) { _alpha = alpha; }
    float getAnimationStart() const { return _animationStart; }
    float getAnimationEnd() const { return _animationEnd; }
    // The time the animation is posed at: trackTime folded into the duration
    // when looping, clamped to it otherwise.
    float getAnimationTime() const;
    bool isComplete() const { return _trackTime >= _animationEnd - _animationStart; }

    // Notified for this entry only, before the state's listener. Safe to
    // replace or clear from inside any listener.
    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }

private:
    friend class AnimationState;
    TrackEntry() = default;

    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    TrackEntry* _next = nullptr;
    bool _loop = false;
    float _delay = 0;
    float _trackTime = 0;
    float _trackLast = -1;
    float _trackEnd = std::numeric_limits<float>::infinity();
    float _animationStart = 0;
    float _animationEnd = 0;
    float _animationLast = -1;
    float _timeScale = 1;
    float _alpha = 1;
    bool _disposed = false;
    AnimationStateListener _listener;
};

class AnimationState {
public:
    // `data` must outlive the state (animations are looked up in it).
    explicit AnimationState(const SkeletonData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& getData() const { return _data; }

    // Advances every track; dt is multiplied by the state's and the entry's
    // time scale.
    void update(float dt);
    // Poses the skeleton from every track; returns false when no track applied.
    bool apply(Skeleton& skeleton);

    // For a skeleton nobody will see this frame: whether its pose would not
    // depend on earlier frames (track 0 applies over the setup pose), so it
    // can be made later from what this frame applies.
    bool canDeferPose() const;
    // Everything apply() does (event keys, sounds, listeners, times) except
    // posing; posePending() then holds until applyPendingPose() poses the
    // skeleton as that apply would have left it.
    bool applyDeferringPose(Skeleton& skeleton);
    bool posePending() const { return _posePending; }
    void applyPendingPose(Skeleton& skeleton);

    // Replaces the track's entry (and drops its queue). Null when the name is
    // unknown (logged) or the index is out of range (logs
    // "Spine: Animation index out of bounds. aniId=%d"); nothing starts then.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    TrackEntry* setAnimation(int track, int index, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues after the track's last entry; on an empty track it starts like
    // setAnimation but keeps a positive delay.
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delaySec);
    TrackEntry* addAnimation(int track, int index, bool loop, float delaySec);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delaySec);
    // An animation that keys nothing, lasting 0 s. On track 0 it shows the
    // setup pose; then it completes and ends like any non-looping entry.
    TrackEntry* setEmptyAnimation(int track);

    void clearTrack(int track);
    void clearTracks();
    // Null when the track has no current entry.
    TrackEntry* getCurrent(int track) const;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // While set, apply() skips every timeline of kind kTimelineSound (the
    // game's sound keys) and applies all others.
    void setSoundTimelinesMuted(bool muted) { _soundMuted = muted; }
    bool isSoundTimelinesMuted() const { return _soundMuted; }

    // See the header comment: false (default) ends non-looping entries after
    // they complete; true keeps them on their last frame.
    void setHoldNonLooping(bool hold) { _holdNonLooping = hold; }

    // Notified for every entry, after the entry's own listener.
    void setListener(AnimationStateListener listener) { _listener = std::move(listener); }

private:
    struct Queued {
        EventType type;
        TrackEntry* entry;
        const Event* event;
    };

    TrackEntry* newEntry(int track, const Animation* animation, bool loop);
    TrackEntry** trackSlot(int track);
    void setCurrent(int track, TrackEntry* entry);
    void endEntry(TrackEntry* entry, bool interrupted);
    void disposeQueue(TrackEntry* first);
    void queueEvents(TrackEntry& entry, float animationTime);
    void queue(EventType type, TrackEntry* entry, const Event* event = nullptr);
    void drain();
    const Animation* animationByName(std::string_view name) const;
    const Animation* animationByIndex(int index) const;

    bool applyTracks(Skeleton& skeleton, TimelinePart part);

    // What the last deferred apply would have posed, track by track.
    struct DeferredPose {
        const Animation* animation;
        float time;
        bool loop;
        float alpha;
    };
    std::vector<DeferredPose> _deferred;
    bool _posePending = false;

    const SkeletonData& _data;
    std::vector<TrackEntry*> _tracks;
    std::vector<Queued> _queue;
    std::vector<TrackEntry*> _retired;  // disposed, deleted after the drain
    std::vector<const Event*> _events;
    AnimationStateListener _listener;
    float _timeScale = 1;
    bool _soundMuted = false;
    bool _holdNonLooping = false;
    bool _draining = false;
    Animation _emptyAnimation{"<empty>", 0.0f};
};

}  // namespace engine::skeleton
