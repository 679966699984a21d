// Animations and their timelines. The timeline list of an animation is open:
// code outside the loader may append its own Timeline subclasses (the game
// adds sound keys this way), and an AnimationState can skip one kind.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine::skeleton {

class Skeleton;
class Skin;
class EventData;
class Attachment;

// Timeline kinds. Numbers are stable: 11 is reserved for the game's sound
// timeline, which AnimationState::setSoundTimelinesMuted() skips.
enum TimelineKind : int {
    kTimelineRotate = 0,
    kTimelineTranslate = 1,
    kTimelineScale = 2,
    kTimelineShear = 3,
    kTimelineAttachment = 4,
    kTimelineColor = 5,
    kTimelineDeform = 6,
    kTimelineEvent = 7,
    kTimelineDrawOrder = 8,
    kTimelineTwoColor = 9,
    kTimelineSound = 11,
};

// One fired key of an event timeline (or a value a listener receives).
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1;
    float balance = 0;
};

class Timeline {
public:
    virtual ~Timeline() = default;

    // Poses `skeleton` at animation time `time`. `lastTime` is the time of the
    // previous apply (-1 on the first one). For a looping animation both are
    // folded into [0, duration), so lastTime > time means the animation
    // wrapped since the last apply. Event-like timelines push the keys in
    // (lastTime, time] onto `events` (may be null: then they fire nothing).
    // `alpha` 1 replaces the current pose, less mixes towards it.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
                       float alpha) = 0;
    virtual int getKind() const = 0;
    // Time of the last key; the loader sets the animation duration from it.
    virtual float getLastKeyTime() const = 0;
};

// Which timelines an apply runs: all, only those that pose the skeleton
// (bones, slots, attachments, deform, draw order), or only the others (event
// keys, the game's sounds, any kind added outside the loader).
enum class TimelinePart { All, Pose, Events };
bool isPoseKind(int kind);

class Animation {
public:
    Animation(std::string name, float durationSec) : _name(std::move(name)), _duration(durationSec) {}

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    void setDuration(float durationSec) { _duration = durationSec; }

    // Appending does not change the duration: keys beyond it never play.
    void addTimeline(std::unique_ptr<Timeline> timeline) { _timelines.push_back(std::move(timeline)); }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

    // Applies every timeline except those of `skippedKind` (-1 = none). With
    // `loop` the times are folded into the duration first.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* events,
               float alpha, int skippedKind = -1, TimelinePart part = TimelinePart::All) const;

private:
    std::string _name;
    float _duration;
    std::vector<std::unique_ptr<Timeline>> _timelines;
};

// How a timeline moves from one key to the next. Normalised Bézier curves run
// from (0,0) to (1,1) (time fraction -> value fraction); absolute ones carry
// their handles in seconds and value units.
struct Curve {
    enum Type : unsigned char { Linear, Stepped, Bezier, AbsoluteBezier };
    Type type = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

// Keys with one or more float channels and a curve per key and channel.
class CurveTimeline : public Timeline {
public:
    CurveTimeline(int keyCount, int channels);

    int getKeyCount() const { return static_cast<int>(_times.size()); }
    int getChannels() const { return _channels; }
    void setKey(int key, float timeSec, const float* values);
    void setCurve(int key, int channel, const Curve& curve) { _curves[key * _channels + channel] = curve; }
    float getLastKeyTime() const override { return _times.empty() ? 0.0f : _times.back(); }

protected:
    // Interpolated channel values at `time` into out[channels]; false before
    // the first key. `wrapAngles` takes the shortest way between keys.
    bool sample(float time, float* out, bool wrapAngles = false) const;
    // Value between keys `key` and `key + 1` of one channel, given its two end values.
    float interpolate(size_t key, int channel, float time, float v0, float v1) const;

    std::vector<float> _times;
    std::vector<float> _values;  // keyCount x channels
    std::vector<Curve> _curves;  // keyCount x channels
    int _channels;

private:
    // The curve's x at the first bisection levels (k / 256), so that the
    // solver's first eight steps are lookups; made on the curve's first use.
    static constexpr size_t kSolveTable = 257;
    using SolveTable = std::array<float, kSolveTable>;
    float solve(size_t curve, float p, float cx1, float cx2) const;
    float interpolateWith(const Curve& curve, size_t key, float p, float tau, float v0, float v1) const;
    float parameterOf(const Curve& curve, size_t key, float p, size_t curveIndex) const;
    mutable std::vector<std::unique_ptr<SolveTable>> _solveTables;  // per curve
};

class BoneTimeline : public CurveTimeline {
public:
    // Which bone values the channels write; the split forms write one axis.
    enum Property { Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY };
    BoneTimeline(Property property, int boneIndex, int keyCount, bool shortestRotation);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override;
    int getBoneIndex() const { return _boneIndex; }

    static int channelsOf(Property property);

private:
    Property _property;
    int _boneIndex;
    bool _shortestRotation;
};

class SlotColorTimeline : public CurveTimeline {
public:
    // Rgba/Rgb/Alpha write the slot colour; the two-colour forms also the
    // dark colour (light r, g, b, a then dark r, g, b).
    enum Mode { Rgba, Rgb, Alpha, Rgba2, Rgb2 };
    SlotColorTimeline(Mode mode, int slotIndex, int keyCount);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override { return _mode == Rgba2 || _mode == Rgb2 ? kTimelineTwoColor : kTimelineColor; }

    static int channelsOf(Mode mode);

private:
    Mode _mode;
    int _slotIndex;
};

class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slotIndex) : _slotIndex(slotIndex) {}
    // An empty name clears the slot's attachment.
    void addKey(float timeSec, std::string name, bool clears);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override { return kTimelineAttachment; }
    float getLastKeyTime() const override { return _times.empty() ? 0.0f : _times.back(); }

private:
    int _slotIndex;
    std::vector<float> _times;
    std::vector<std::string> _names;
    std::vector<bool> _clears;
    // The keys' attachments in the skin they were last looked up for (the
    // skeleton data's default skin stands behind every skin).
    std::vector<Attachment*> _resolved;
    const Skin* _resolvedSkin = nullptr;
    bool _resolvedValid = false;
};

class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(int slotIndex, const Attachment* attachment, int keyCount, int vertexFloats);
    // Offsets for every vertex float of the attachment (bind positions for
    // weighted meshes).
    void setKeyVertices(int key, float timeSec, std::vector<float> offsets);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override { return kTimelineDeform; }

private:
    int _slotIndex;
    const Attachment* _attachment;
    std::vector<std::vector<float>> _keyVertices;
};

class EventTimeline : public Timeline {
public:
    // Keys must be added in time order.
    void addKey(Event event) { _events.push_back(std::move(event)); }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override { return kTimelineEvent; }
    float getLastKeyTime() const override { return _events.empty() ? 0.0f : _events.back().time; }
    const std::vector<Event>& getEvents() const { return _events; }

private:
    std::vector<Event> _events;
};

class DrawOrderTimeline : public Timeline {
public:
    // `order` lists slot indices from back to front; empty = setup order.
    void addKey(float timeSec, std::vector<int> order);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) override;
    int getKind() const override { return kTimelineDrawOrder; }
    float getLastKeyTime() const override { return _times.empty() ? 0.0f : _times.back(); }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

}  // namespace engine::skeleton
