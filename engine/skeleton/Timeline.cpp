/*
 * Evaluates an animation's timelines at a point in time and writes the results into a skeleton. An
 * animation folds looping times into its duration and runs its timelines in list order. Keyed
 * values find the surrounding pair of keys, turn the time into a fraction, bend it by the key's
 * curve and mix the result into the current pose by alpha. Attachment and draw order changes are
 * steps without mixing, and events are collected from the window between the previous and the
 * current time. Before its first key a pose timeline leaves the skeleton as it was.
 */
#include "engine/skeleton/Timeline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {

// One coordinate of a cubic Bézier that runs from 0 to 1 with handles p1 and p2. With handles 0
// and 1, t = 0.5 gives 0 + 0.375 + 0.125 = 0.5.
float bezierCoord(float t, float p1, float p2) {
    const float u = 1.0f - t;
    return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
}

// The solver's bisection (CurveTimeline::solve) works on the normalised
// cubic's x with the handles clamped to 0..1, which keeps x monotonic, so
// twenty halvings are exact enough (2^-20) and never diverge.

float wrapDegrees(float deg) { return deg - 360.0f * std::floor((deg + 180.0f) / 360.0f); }

// Index of the key k with times[k] <= time < times[k + 1] (time at or after the first key).
size_t keyAt(const std::vector<float>& times, float time) {
    // upper_bound finds the first key later than time, so the one before it is wanted: times 0, 1,
    // 2 at time 1 give index 1. A time before the first key would wrap below zero, and at the last
    // key there is no k + 1, so callers deal with both ends beforehand.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<size_t>(it - times.begin()) - 1;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// Splits the timelines into those that change the pose and the rest, so Animation::apply can run
// the two groups at different moments. A new kind that alters the skeleton has to be listed here,
// or the pose pass will skip it.
bool isPoseKind(const int kind) {
    switch (kind) {
        case kTimelineRotate:
        case kTimelineTranslate:
        case kTimelineScale:
        case kTimelineShear:
        case kTimelineAttachment:
        case kTimelineColor:
        case kTimelineDeform:
        case kTimelineDrawOrder:
        case kTimelineTwoColor: return true;
        default: return false;
    }
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* events,
                      float alpha, int skippedKind, const TimelinePart part) const {
    // Both times are folded separately. With a duration of 2, a step from 1.9 to 2.1 becomes 1.9
    // to 0.1, and EventTimeline reads the backward step as a wrap. A lastTime of zero or below
    // passes unchanged, so a negative one still lies before an event at 0.
    if (loop && _duration > 0.0f) {
        time = std::fmod(time, _duration);
        if (lastTime > 0.0f) lastTime = std::fmod(lastTime, _duration);
    }
    // List order matters: a deform timeline checks the slot's attachment at the moment it runs, so
    // it sees what an earlier attachment timeline has set.
    for (const auto& timeline : _timelines) {
        const int kind = timeline->getKind();
        if (kind == skippedKind) continue;
        // With a part other than All, each timeline belongs to exactly one of the two passes.
        if (part != TimelinePart::All && isPoseKind(kind) != (part == TimelinePart::Pose)) continue;
        timeline->apply(skeleton, lastTime, time, events, alpha);
    }
}

// The values and curves take their size from _times, so _times must stay declared before them in
// the class: members are initialised in declaration order. A negative key count makes an empty
// timeline.
CurveTimeline::CurveTimeline(int keyCount, int channels)
    : _times(static_cast<size_t>(std::max(keyCount, 0)), 0.0f),
      _values(_times.size() * static_cast<size_t>(channels), 0.0f),
      _curves(_times.size() * static_cast<size_t>(channels)),
      _channels(channels) {}

// Values lie key by key: with 2 channels, key 2 fills slots 4 and 5. The key must be below the key
// count, values must hold one float per channel, and keys must be in ascending time because
// lookups search by bisection.
void CurveTimeline::setKey(int key, float timeSec, const float* values) {
    _times[static_cast<size_t>(key)] = timeSec;
    for (int c = 0; c < _channels; ++c) _values[static_cast<size_t>(key * _channels + c)] = values[c];
}

// Finds the curve parameter at which the cubic's x reaches p; the caller then evaluates y there.
float CurveTimeline::solve(const size_t curve, const float p, float cx1, float cx2) const {
    // Twenty halvings of [0, 1]: the x values at the first eight levels of
    // midpoints come from the table (the very floats a step would compute),
    // the remaining twelve steps evaluate the cubic.
    cx1 = std::clamp(cx1, 0.0f, 1.0f);
    cx2 = std::clamp(cx2, 0.0f, 1.0f);
    if (_solveTables.size() != _curves.size()) _solveTables.resize(_curves.size());
    // Each curve gets its table on first use, built from the handles passed then. Later calls for
    // the same curve reuse it, so those handles must not differ from call to call.
    std::unique_ptr<SolveTable>& table = _solveTables[curve];
    if (!table) {
        table = std::make_unique<SolveTable>();
        for (size_t k = 0; k < kSolveTable; ++k) {
            (*table)[k] = bezierCoord(static_cast<float>(k) / static_cast<float>(kSolveTable - 1), cx1, cx2);
        }
    }
    size_t lo = 0, hi = kSolveTable - 1;
    // Narrows to two neighbouring table entries. x never falls along the table, so an entry below
    // p rules out everything before it.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if ((*table)[mid] < p) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    float flo = static_cast<float>(lo) / static_cast<float>(kSolveTable - 1);
    float fhi = static_cast<float>(hi) / static_cast<float>(kSolveTable - 1);
    // Starts at 8 because the table search stands for the first eight halvings.
    for (int i = 8; i < 20; ++i) {
        const float mid = (flo + fhi) * 0.5f;
        if (bezierCoord(mid, cx1, cx2) < p) {
            flo = mid;
        } else {
            fhi = mid;
        }
    }
    return (flo + fhi) * 0.5f;
}

// The curve parameter at time fraction p (Bézier curves only). The absolute
// form's handles turn into fractions of this key's span.
float CurveTimeline::parameterOf(const Curve& curve, const size_t key, const float p, const size_t curveIndex) const {
    // Plain Bézier handles are fractions of the span already. Absolute ones are times: with the
    // key at 2, a span of 0.5 and a handle at 2.1, the fraction is 0.1 / 0.5 = 0.2. The span must
    // not be zero in that case, which both callers check.
    if (curve.type == Curve::Bezier) return solve(curveIndex, p, curve.cx1, curve.cx2);
    const float t0 = _times[key], span = _times[key + 1] - t0;
    return solve(curveIndex, p, (curve.cx1 - t0) / span, (curve.cx2 - t0) / span);
}

// p is the plain time fraction and serves linear curves; tau is the solved parameter and serves
// the two Bézier forms. Bézier handles are fractions of the way from v0 to v1, so 10 to 30 at an
// eased 0.25 gives 15. Absolute handles are values in the channel's own unit and are weighted
// directly with v0 and v1.
float CurveTimeline::interpolateWith(const Curve& curve, const size_t key, const float p, const float tau,
                                     const float v0, const float v1) const {
    switch (curve.type) {
        case Curve::Stepped: return v0;
        case Curve::Bezier: return v0 + (v1 - v0) * bezierCoord(tau, curve.cy1, curve.cy2);
        case Curve::AbsoluteBezier: {
            // Two keys at the same time have no span to solve over, so the later value wins.
            if (_times[key + 1] - _times[key] <= 0.0f) return v1;
            const float u = 1.0f - tau;
            return u * u * u * v0 + 3.0f * u * u * tau * curve.cy1 + 3.0f * u * tau * tau * curve.cy2 +
                   tau * tau * tau * v1;
        }
        case Curve::Linear: break;
    }
    return v0 + (v1 - v0) * p;
}

// Single-channel form for callers that bring their own end values. The key must not be the last,
// as key + 1 is read.
float CurveTimeline::interpolate(size_t key, int channel, float time, float v0, float v1) const {
    const size_t index = key * static_cast<size_t>(_channels) + static_cast<size_t>(channel);
    const Curve& curve = _curves[index];
    const float t0 = _times[key], t1 = _times[key + 1];
    const float span = t1 - t0;
    // A zero span counts as finished, which also avoids dividing by it.
    const float p = span > 0.0f ? std::clamp((time - t0) / span, 0.0f, 1.0f) : 1.0f;
    const bool solved = curve.type == Curve::Bezier || (curve.type == Curve::AbsoluteBezier && span > 0.0f);
    return interpolateWith(curve, key, p, solved ? parameterOf(curve, key, p, index) : 0.0f, v0, v1);
}

// Fills out with one value per channel. Before the first key or without keys it returns false and
// leaves out untouched, so the caller can skip its bone or slot. From the last key on, that key's
// values hold.
bool CurveTimeline::sample(float time, float* out, bool wrapAngles) const {
    if (_times.empty() || time < _times.front()) return false;
    const size_t ch = static_cast<size_t>(_channels);
    if (time >= _times.back()) {
        std::copy_n(_values.end() - static_cast<std::ptrdiff_t>(ch), ch, out);
        return true;
    }
    const size_t k = keyAt(_times, time);
    const float t0 = _times[k], span = _times[k + 1] - t0;
    const float p = span > 0.0f ? std::clamp((time - t0) / span, 0.0f, 1.0f) : 1.0f;
    // Channels of one key usually share their curve's x handles (an editor
    // eases a whole translate at once): solve once for all of them.
    const Curve* solvedFor = nullptr;
    float tau = 0.0f;
    for (size_t c = 0; c < ch; ++c) {
        const float v0 = _values[k * ch + c];
        float v1 = _values[(k + 1) * ch + c];
        // Takes the short way round: from 170 to -170 the difference of -340 wraps to 20, so the
        // end value becomes 190 and the turn passes through 180.
        if (wrapAngles) v1 = v0 + wrapDegrees(v1 - v0);
        const Curve& curve = _curves[k * ch + c];
        const bool solved = curve.type == Curve::Bezier || (curve.type == Curve::AbsoluteBezier && span > 0.0f);
        // Solves again only when the curve type or an x handle differs from the last solved
        // channel. The y handles may differ, since each channel applies its own to the shared tau.
        if (solved && !(solvedFor && solvedFor->type == curve.type && solvedFor->cx1 == curve.cx1 &&
                        solvedFor->cx2 == curve.cx2)) {
            tau = parameterOf(curve, k, p, k * ch + c);
            solvedFor = &curve;
        }
        out[c] = interpolateWith(curve, k, p, solved ? tau : 0.0f, v0, v1);
    }
    return true;
}

BoneTimeline::BoneTimeline(Property property, int boneIndex, int keyCount, bool shortestRotation)
    : CurveTimeline(keyCount, channelsOf(property)),
      _property(property),
      _boneIndex(boneIndex),
      _shortestRotation(shortestRotation) {}

// Must agree with the values BoneTimeline::apply reads for each property: two for the paired ones,
// one for rotation and single axes.
int BoneTimeline::channelsOf(Property property) {
    return property == Translate || property == Scale || property == Shear ? 2 : 1;
}

// Single-axis timelines report the kind of their pair, so skipping or splitting by kind treats
// both alike.
int BoneTimeline::getKind() const {
    switch (_property) {
        case Rotate: return kTimelineRotate;
        case Translate:
        case TranslateX:
        case TranslateY: return kTimelineTranslate;
        case Scale:
        case ScaleX:
        case ScaleY: return kTimelineScale;
        case Shear:
        case ShearX:
        case ShearY: return kTimelineShear;
    }
    return kTimelineRotate;
}

// Keys are relative to the setup pose: added for rotation, translation and shear, multiplied for
// scale, so a setup scale of 2 with a key of 1.5 aims at 3. Alpha then moves the bone from its
// current value towards that target, which is how several animations mix. Only local values
// change; world transforms must be updated afterwards.
void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha) {
    const auto& bones = skeleton.getBones();
    if (_boneIndex < 0 || static_cast<size_t>(_boneIndex) >= bones.size()) return;
    float v[2] = {0, 0};
    if (!sample(time, v, _property == Rotate && _shortestRotation)) return;
    Bone& bone = *bones[static_cast<size_t>(_boneIndex)];
    const BoneData& setup = bone.getData();
    switch (_property) {
        case Rotate: {
            const float target = setup.rotation + v[0];
            // A partial mix turns the short way: from 350 towards 10 at alpha 0.5 adds half of 20
            // and gives 360. At full alpha the target is stored as it is, so a target of 370 keeps
            // its full turn.
            bone.rotation = alpha >= 1.0f ? target : bone.rotation + wrapDegrees(target - bone.rotation) * alpha;
            break;
        }
        case Translate:
            bone.x = lerp(bone.x, setup.x + v[0], alpha);
            bone.y = lerp(bone.y, setup.y + v[1], alpha);
            break;
        case TranslateX: bone.x = lerp(bone.x, setup.x + v[0], alpha); break;
        // A single-axis timeline has one channel, so the Y variants read v[0] too.
        case TranslateY: bone.y = lerp(bone.y, setup.y + v[0], alpha); break;
        case Scale:
            bone.scaleX = lerp(bone.scaleX, setup.scaleX * v[0], alpha);
            bone.scaleY = lerp(bone.scaleY, setup.scaleY * v[1], alpha);
            break;
        case ScaleX: bone.scaleX = lerp(bone.scaleX, setup.scaleX * v[0], alpha); break;
        case ScaleY: bone.scaleY = lerp(bone.scaleY, setup.scaleY * v[0], alpha); break;
        case Shear:
            bone.shearX = lerp(bone.shearX, setup.shearX + v[0], alpha);
            bone.shearY = lerp(bone.shearY, setup.shearY + v[1], alpha);
            break;
        case ShearX: bone.shearX = lerp(bone.shearX, setup.shearX + v[0], alpha); break;
        case ShearY: bone.shearY = lerp(bone.shearY, setup.shearY + v[0], alpha); break;
    }
}

SlotColorTimeline::SlotColorTimeline(Mode mode, int slotIndex, int keyCount)
    : CurveTimeline(keyCount, channelsOf(mode)), _mode(mode), _slotIndex(slotIndex) {}

int SlotColorTimeline::channelsOf(Mode mode) {
    switch (mode) {
        case Rgba: return 4;
        case Rgb: return 3;
        case Alpha: return 1;
        case Rgba2: return 7;
        case Rgb2: return 6;
    }
    return 4;
}

// Colour keys are absolute and replace the setup colour instead of scaling it. The channels run
// red, green, blue, then alpha if the mode has it, then the dark red, green and blue.
void SlotColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha) {
    const auto& slots = skeleton.getSlots();
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= slots.size()) return;
    float v[7] = {};
    if (!sample(time, v)) return;
    Slot& slot = *slots[static_cast<size_t>(_slotIndex)];
    Color4F& light = slot.color;
    Color4F& dark = slot.darkColor;
    switch (_mode) {
        case Alpha: light.a = lerp(light.a, v[0], alpha); break;
        case Rgba:
        // Alpha sits at index 3 only in these two modes; the colour part below is common to all
        // four.
        case Rgba2: light.a = lerp(light.a, v[3], alpha); [[fallthrough]];
        case Rgb:
        case Rgb2:
            light.r = lerp(light.r, v[0], alpha);
            light.g = lerp(light.g, v[1], alpha);
            light.b = lerp(light.b, v[2], alpha);
            break;
    }
    if (_mode == Rgba2 || _mode == Rgb2) {
        // The dark colour follows the light one, so it starts one place later when there is an
        // alpha channel.
        const int d = _mode == Rgba2 ? 4 : 3;
        dark.r = lerp(dark.r, v[d], alpha);
        dark.g = lerp(dark.g, v[d + 1], alpha);
        dark.b = lerp(dark.b, v[d + 2], alpha);
    }
}

void AttachmentTimeline::addKey(float timeSec, std::string name, bool clears) {
    // The resolved list runs parallel to the names, so a new key makes it outdated.
    _resolvedValid = false;
    _times.push_back(timeSec);
    _names.push_back(std::move(name));
    _clears.push_back(clears);
}

// Alpha is ignored, as an attachment cannot be partly shown: the latest key at or before the time
// applies in full.
void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float) {
    const auto& slots = skeleton.getSlots();
    if (_times.empty() || time < _times.front()) return;
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= slots.size()) return;
    const size_t k = time >= _times.back() ? _times.size() - 1 : keyAt(_times, time);
    Slot& slot = *slots[static_cast<size_t>(_slotIndex)];
    // The keys' names resolve once per skin rather than by name every frame.
    if (!_resolvedValid || _resolvedSkin != skeleton.getSkin()) {
        _resolved.resize(_names.size());
        for (size_t i = 0; i < _names.size(); ++i) {
            // A clearing key resolves to null, which empties the slot.
            _resolved[i] = _clears[i] ? nullptr : skeleton.getAttachment(_slotIndex, _names[i]);
        }
        _resolvedSkin = skeleton.getSkin();
        _resolvedValid = true;
    }
    slot.setAttachment(_resolved[k]);
}

// One curve channel serves all the vertices of a key, and each key starts with zero offsets.
DeformTimeline::DeformTimeline(int slotIndex, const Attachment* attachment, int keyCount, int vertexFloats)
    : CurveTimeline(keyCount, 1),
      _slotIndex(slotIndex),
      _attachment(attachment),
      _keyVertices(static_cast<size_t>(std::max(keyCount, 0)),
                   std::vector<float>(static_cast<size_t>(std::max(vertexFloats, 0)), 0.0f)) {}

void DeformTimeline::setKeyVertices(int key, float timeSec, std::vector<float> offsets) {
    // The channel's own value is never used. Only the key time and curve matter, so a zero is
    // stored.
    const float zero = 0.0f;
    setKey(key, timeSec, &zero);
    auto& dst = _keyVertices[static_cast<size_t>(key)];
    // Every key keeps the same number of offsets, because apply takes the count from the first key
    // and indexes the others with it. A short list is filled up with zeros and a long one is cut.
    offsets.resize(dst.size(), 0.0f);
    dst = std::move(offsets);
}

void DeformTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha) {
    const auto& slots = skeleton.getSlots();
    if (_times.empty() || time < _times.front()) return;
    if (_slotIndex < 0 || static_cast<size_t>(_slotIndex) >= slots.size()) return;
    Slot& slot = *slots[static_cast<size_t>(_slotIndex)];
    const Attachment* current = slot.getAttachment();
    // The cast below relies on every type other than Region being a VertexAttachment. The offsets
    // are applied only if the slot's current attachment accepts deforms made for this timeline's
    // attachment.
    if (!current || current->getType() == AttachmentType::Region) return;
    if (!static_cast<const VertexAttachment*>(current)->appliesDeform(_attachment)) return;

    const size_t n = _keyVertices.front().size();
    // Offsets of another size cannot be mixed with these, so the mix starts from the undeformed
    // shape.
    if (slot.deform.size() != n) slot.deform.assign(n, 0.0f);
    const std::vector<float>* from = &_keyVertices.back();
    const std::vector<float>* to = nullptr;
    float percent = 0.0f;
    if (time < _times.back()) {
        const size_t k = keyAt(_times, time);
        from = &_keyVertices[k];
        to = &_keyVertices[k + 1];
        // Asking for a value between 0 and 1 yields the eased fraction between the two keys,
        // shared by all offsets.
        percent = interpolate(k, 0, time, 0.0f, 1.0f);
    }
    for (size_t i = 0; i < n; ++i) {
        // Keys first, then alpha: offsets 2 and 4 at 0.5 aim at 3, and a current offset of 1 at
        // alpha 0.5 becomes 2.
        const float target = to ? lerp((*from)[i], (*to)[i], percent) : (*from)[i];
        slot.deform[i] = lerp(slot.deform[i], target, alpha);
    }
}

// Collects the events later than lastTime and up to time, so consecutive steps report each event
// once. The pointers lead into this timeline's own list, which must therefore stay unchanged while
// they are in use.
void EventTimeline::apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
                          float alpha) {
    if (!events || _events.empty()) return;
    // With events at 0, 0.5 and 1.8, a step from 1.7 to 0.2 first reports 1.8 through the inner
    // call. The reset to -1 then lets the event at 0 through as well.
    if (lastTime > time) {
        // Wrapped: the tail of the previous loop first, then the start of this one.
        apply(skeleton, lastTime, FLT_MAX, events, alpha);
        lastTime = -1.0f;
    } else if (lastTime >= _events.back().time) {
        return;
    }
    if (time < _events.front().time) return;
    size_t i = 0;
    // If lastTime lies before the first event, the scan starts at index 0. Otherwise it starts
    // after the last event already reported, which leaves out one exactly at lastTime.
    if (lastTime >= _events.front().time) {
        const auto it = std::upper_bound(_events.begin(), _events.end(), lastTime,
                                         [](float t, const Event& e) { return t < e.time; });
        i = static_cast<size_t>(it - _events.begin());
    }
    for (; i < _events.size() && _events[i].time <= time; ++i) events->push_back(&_events[i]);
}

void DrawOrderTimeline::addKey(float timeSec, std::vector<int> order) {
    _times.push_back(timeSec);
    _orders.push_back(std::move(order));
}

// Each key holds a complete order, so the latest one applies at once and alpha has no effect.
void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float) {
    if (_times.empty() || time < _times.front()) return;
    const size_t k = time >= _times.back() ? _times.size() - 1 : keyAt(_times, time);
    const auto& slots = skeleton.getSlots();
    auto& drawOrder = skeleton.getDrawOrder();
    const auto& order = _orders[k];
    // A key whose list does not cover every slot, such as an empty one, means the slots' own
    // order.
    if (order.size() != slots.size()) {
        for (size_t i = 0; i < slots.size(); ++i) drawOrder[i] = slots[i].get();
        return;
    }
    // Entry i names the slot drawn at place i: the order 2, 0, 1 puts slot 2 at the back. The
    // entries must be valid slot indices, as they are used unchecked.
    for (size_t i = 0; i < order.size(); ++i) drawOrder[i] = slots[static_cast<size_t>(order[i])].get();
}

}  // namespace engine::skeleton
