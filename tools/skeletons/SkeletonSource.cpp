/*
 * Expands a compact JSON description into a full Spine skeleton document, together with the list
 * of part pictures to draw and the sound and rectangle tracks. Parts, bones, slots and animations
 * are processed in that order, because each stage checks names against indexes filled by the
 * earlier ones. Animations are first expanded one by one and then adjusted as a set, since each
 * must reset what the others change. Errors travel as a false return plus a message in one shared
 * string, while an unknown sound only adds a warning.
 */
#include "SkeletonSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace skel {
namespace {

// Stores the message and returns false, so a check can fail in a single return statement. It
// refers to the caller's string and does not own it.
struct Fail {
    std::string& error;
    bool operator()(const std::string& what) const {
        error = what;
        return false;
    }
};

// Brings a colour to the eight digit form without a hash: "#ff8800" becomes "ff8800ff", and eight
// digits pass through. A value that is not a string gives the fallback; the digits themselves are
// not checked.
std::string hexColor(const Json& v, const char* fallback) {
    if (!v.is_string()) return fallback;
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() == 6) s += "ff";
    return s;
}

// Writes the curve of a key in the 3.8 form; "linear" writes nothing.
void putCurve(Json& key, const std::string& curve) {
    // The four numbers are the two control points of a cubic Bezier easing, in the order x1, y1,
    // x2, y2. "pop" has y1 = 1.56, above 1, so the value overshoots its target before settling.
    // Names not listed, "smooth" among them, get the symmetric ease of the last branch.
    double c[4];
    if (curve == "linear") return;
    if (curve == "stepped") {
        key["curve"] = "stepped";
        return;
    }
    if (curve == "in") {
        c[0] = 0.42, c[1] = 0, c[2] = 1, c[3] = 1;
    } else if (curve == "out") {
        c[0] = 0, c[1] = 0, c[2] = 0.58, c[3] = 1;
    } else if (curve == "pop") {
        c[0] = 0.34, c[1] = 1.56, c[2] = 0.64, c[3] = 1;
    } else {
        c[0] = 0.25, c[1] = 0, c[2] = 0.75, c[3] = 1;
    }
    key["curve"] = c[0];
    key["c2"] = c[1];
    key["c3"] = c[2];
    key["c4"] = c[3];
}

enum class Kind { Rotate, Translate, Scale, Color, Attachment };

// A key's values after its time: a number, an [x, y] pair, a colour or an
// attachment name (null hides).
bool putValue(Json& key, const Kind kind, const Json& v, std::string& error) {
    switch (kind) {
        case Kind::Rotate:
            if (!v.is_number()) return Fail{error}("rotate values are numbers");
            key["angle"] = v;
            return true;
        case Kind::Translate:
        case Kind::Scale:
            // A single number scales both axes alike, so 1.2 becomes x = 1.2 and y = 1.2. A
            // translation has no such short form and must be a pair.
            if (v.is_number() && kind == Kind::Scale) {
                key["x"] = v;
                key["y"] = v;
                return true;
            }
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
                return Fail{error}("translate and scale values are [x, y]");
            }
            key["x"] = v[0];
            key["y"] = v[1];
            return true;
        case Kind::Color:
            if (!v.is_string()) return Fail{error}("colour values are \"rrggbbaa\"");
            key["color"] = hexColor(v, "ffffffff");
            return true;
        case Kind::Attachment:
            if (!v.is_string() && !v.is_null()) return Fail{error}("attachment values are names or null");
            // A null is stored as it is, since a null name is how the key hides the slot.
            key["name"] = v;
            return true;
    }
    return false;
}

// Explicit keys: [[t, value..., "curve"?], ...]; or evenly spaced values:
// {"even": [v0, v1, ...], "from": t0, "to": t1, "curve": "..."}.
bool expandKeys(const Json& keys, const Kind kind, const double durationSec, Json& out, std::string& error) {
    out = Json::array();
    // Only these two kinds may spread their value over two elements of a key, which decides below
    // where the curve name is looked for.
    const bool pair = kind == Kind::Translate || kind == Kind::Scale;
    if (keys.is_object()) {
        const Json values = keys.value("even", Json::array());
        // Two values are the minimum because the spacing divides by the count less one.
        if (values.size() < 2) return Fail{error}("an even timeline needs two values or more");
        // The end defaults to the animation's duration, which is 0 when not given, so the check
        // below then rejects the spread unless "to" is set.
        const double from = keys.value("from", 0.0), to = keys.value("to", durationSec);
        const std::string curve = keys.value("curve", std::string("smooth"));
        if (to <= from) return Fail{error}("an even timeline needs the animation's duration or a later \"to\"");
        for (size_t i = 0; i < values.size(); ++i) {
            Json key = Json::object();
            // Both ends are included: three values from 0 to 1 land at 0, 0.5 and 1.
            key["time"] = from + (to - from) * static_cast<double>(i) / static_cast<double>(values.size() - 1);
            if (!putValue(key, kind, values[i], error)) return false;
            // Attachment keys switch at once and have nothing to interpolate, so they get no
            // curve.
            if (kind != Kind::Attachment) putCurve(key, curve);
            out.push_back(key);
        }
        return true;
    }
    if (!keys.is_array()) return Fail{error}("a timeline is a list of keys or an even spread");
    for (const Json& k : keys) {
        if (!k.is_array() || k.empty() || !k[0].is_number()) return Fail{error}("a key is [time, value...]");
        Json key = Json::object();
        key["time"] = k[0];
        size_t next = 1;
        Json value;
        // Accepts the flat form: [0.5, 10, 20, "in"] gives the pair [10, 20] and leaves the curve
        // at index 3. In [0.5, 1.2, "out"] the third element is no number, so 1.2 alone is the
        // value and the curve is at index 2. The nested form [0.5, [10, 20]] also takes the second
        // branch.
        if (pair && k.size() > 2 && k[1].is_number() && k[2].is_number()) {
            value = Json::array({k[1], k[2]});
            next = 3;
        } else if (k.size() > 1) {
            value = k[1];
            next = 2;
        } else {
            return Fail{error}("a key needs a value");
        }
        if (!putValue(key, kind, value, error)) return false;
        std::string curve = "smooth";
        if (next < k.size() && k[next].is_string()) curve = k[next].get<std::string>();
        if (kind != Kind::Attachment) putCurve(key, curve);
        out.push_back(key);
    }
    return true;
}

// An empty list gives 0, and a key without a time counts as time 0.
double maxTime(const Json& keys) {
    double t = 0;
    for (const Json& k : keys) t = std::max(t, k.value("time", 0.0));
    return t;
}

// The small tolerance lets a computed start time that is a rounding error above zero still count
// as the start.
bool hasKeyAtZero(const Json& keys) {
    return std::any_of(keys.begin(), keys.end(), [](const Json& k) { return k.value("time", 0.0) <= 1e-6; });
}

// The dot keeps the match on whole name segments: "arm" covers "arm" and "arm.glow" but not
// "armor". Entries that are not strings are skipped.
bool matchesGroup(const std::string& slot, const Json& only) {
    for (const Json& g : only) {
        if (!g.is_string()) continue;
        const std::string p = g.get<std::string>();
        if (slot == p || slot.rfind(p + ".", 0) == 0) return true;
    }
    return false;
}

// A slot's state in the setup pose, kept so that normalise can write it back as a key at time
// zero. The colour is stored even when it is the default white, which the slot's own JSON leaves
// out.
struct SlotInfo {
    std::string setupAttachment;  // empty: none
    std::string setupColor;
};

// Works for a single run: the name indexes are filled as the stages proceed and are not reset. It
// keeps references to the source, the sound table and the outputs, so these must outlive it.
class Expander {
public:
    Expander(const Json& src, const SoundIds& sounds, SkeletonBuild& out, std::string& error)
        : _src(src), _sounds(sounds), _out(out), _error(error) {}

    bool run() {
        // The name is stored before anything else can fail, because fail puts it in front of each
        // message.
        _out.name = _src.value("name", std::string());
        if (_out.name.empty()) return fail("a skeleton needs a name");
        _out.pixelScale = _src.value("pixelScale", 1.0);
        Json& sk = _out.skeleton;
        sk = Json::object();
        sk["skeleton"] = Json{{"spine", "3.8.99"}, {"images", "./"}};
        // The short circuit stops at the first failing stage, so a later one never works with
        // incomplete indexes.
        return parts() && bones() && slots() && animations();
    }

private:
    bool fail(const std::string& what) { return Fail{_error}(_out.name + ": " + what); }

    // The order of the source is kept, because the ordered JSON type iterates in insertion order.
    // Recipe names are checked here, so a misspelt picture is reported before any drawing starts.
    bool parts() {
        const Json list = _src.value("parts", Json::object());
        for (auto it = list.begin(); it != list.end(); ++it) {
            PartDef d;
            d.name = it.key();
            d.draw = it.value().value("draw", std::string());
            const Json size = it.value().value("size", Json::array());
            if (!findRecipe(d.draw)) return fail("part " + d.name + " has no known picture [" + d.draw + "]");
            if (size.size() != 2 || !size[0].is_number() || !size[1].is_number()) {
                return fail("part " + d.name + " needs a size [w, h]");
            }
            d.width = size[0].get<double>();
            d.height = size[1].get<double>();
            d.pixelScale = it.value().value("pixelScale", _out.pixelScale);
            // Rounding up keeps a fractional last pixel: a width of 10.2 at scale 2 needs 20.4
            // pixels and gets 21. The margin is then added on both sides.
            d.widthPx = static_cast<int>(std::ceil(d.width * d.pixelScale)) + 2 * kPartMarginPx;
            d.heightPx = static_cast<int>(std::ceil(d.height * d.pixelScale)) + 2 * kPartMarginPx;
            // The whole entry is kept, because a recipe takes its own settings from the same
            // object.
            d.params = it.value();
            // The index is taken before the push, when the list's size is the position the new
            // part will get.
            _partIndex[d.name] = _out.parts.size();
            _out.parts.push_back(d);
        }
        return true;
    }

    // The root is created here and listed first, so a source bone called "root" is refused as a
    // duplicate. Requiring parents to come earlier also rules out cycles.
    bool bones() {
        Json out = Json::array();
        out.push_back(Json{{"name", "root"}});
        _bones.insert("root");
        for (const Json& b : _src.value("bones", Json::array())) {
            const std::string name = b.value("name", std::string());
            const std::string parent = b.value("parent", std::string("root"));
            if (name.empty() || _bones.count(name)) return fail("bone names must be given and unique [" + name + "]");
            if (!_bones.count(parent)) return fail("bone " + name + " comes before its parent " + parent);
            Json o = Json{{"name", name}, {"parent", parent}};
            // Translations are in the parent's space: a bone that should fly
            // off along a direction gets a turned pivot bone as its parent.
            if (b.contains("dir")) {
                // The pivot takes over the position and is turned by "dir", while the bone stays
                // at the pivot's origin. With "dir" at 90, translating the bone by [50, 0] moves
                // it 50 units along the parent's y axis. The bone's own rotation is added on top.
                const std::string pivot = name + "_dir";
                Json p = Json{{"name", pivot}, {"parent", parent}, {"rotation", b["dir"]}};
                for (const char* k : {"x", "y"}) {
                    if (b.contains(k)) p[k] = b[k];
                }
                out.push_back(p);
                // Registering the pivot lets slots and animations address it by name, and makes a
                // later bone of that name a duplicate.
                _bones.insert(pivot);
                o["parent"] = pivot;
            }
            for (const char* k : {"x", "y", "rotation", "scaleX", "scaleY", "length"}) {
                // Leaves out x and y when a pivot carries them, since the offset would otherwise
                // be applied twice.
                if (b.contains(k) && !(b.contains("dir") && (k[0] == 'x' || k[0] == 'y'))) o[k] = b[k];
            }
            out.push_back(o);
            _bones.insert(name);
        }
        _out.skeleton["bones"] = out;
        return true;
    }

    Json regionFor(const PartDef& part, const Json& s) const {
        // The picture's border is part of the region, so the attachment is a
        // little larger than the drawn size.
        double sx = 1, sy = 1;
        // A size on the slot stretches the part relative to its drawn size: a part 10 wide shown
        // at 20 gives sx = 2. Without one the part keeps its own size.
        const Json size = s.value("size", Json::array());
        if (size.size() == 2 && size[0].is_number() && size[1].is_number()) {
            sx = size[0].get<double>() / part.width;
            sy = size[1].get<double>() / part.height;
        }
        Json a = Json::object();
        if (s.contains("x")) a["x"] = s["x"];
        if (s.contains("y")) a["y"] = s["y"];
        if (s.contains("rotation")) a["rotation"] = s["rotation"];
        if (s.value("flip", false)) a["scaleX"] = -1;
        // Converting the pixel size back to units takes the margins along, and the stretch applies
        // to them too. That way the drawing inside the border, not the whole picture, matches the
        // requested size.
        a["width"] = part.widthPx / part.pixelScale * sx;
        a["height"] = part.heightPx / part.pixelScale * sy;
        a["path"] = part.name;
        return a;
    }

    bool slots() {
        Json out = Json::array();
        Json skin = Json::object();
        for (const Json& s : _src.value("slots", Json::array())) {
            const std::string name = s.value("name", std::string());
            // Without a "bone" the text before the first dot is used, so "arm.glow" follows "arm".
            // A name without a dot is taken whole.
            const std::string bone = s.value("bone", name.substr(0, name.find('.')));
            if (name.empty() || _slots.count(name)) return fail("slot names must be given and unique [" + name + "]");
            if (!_bones.count(bone)) return fail("slot " + name + " follows an unknown bone " + bone);
            // The slot's own part, then its alternatives: part names, or
            // objects whose placement fields override the slot's.
            std::vector<std::pair<std::string, Json>> keys;
            if (s.contains("part")) keys.emplace_back(s.value("part", std::string()), s);
            for (const Json& alt : s.value("alt", Json::array())) {
                // An alternative given as a plain name reuses the slot's placement in full,
                // including its size.
                if (alt.is_string()) keys.emplace_back(alt.get<std::string>(), s);
                if (!alt.is_object()) continue;
                Json placed = s;
                // The slot's size was meant for its own part, so an alternative given as an object
                // drops it and uses its natural size unless it states another. Position, rotation
                // and flip are still inherited.
                placed.erase("size");
                for (auto it = alt.begin(); it != alt.end(); ++it) placed[it.key()] = it.value();
                keys.emplace_back(alt.value("part", std::string()), placed);
            }
            Json attachments = Json::object();
            for (const auto& [key, placement] : keys) {
                if (!_partIndex.count(key)) return fail("slot " + name + " shows an unknown part " + key);
                // Attachments are keyed by part name, so listing a part twice in one slot keeps
                // only the last placement.
                attachments[key] = regionFor(_out.parts[_partIndex[key]], placement);
                _slotKeys[name].insert(key);
            }
            Json o = Json{{"name", name}, {"bone", bone}};
            SlotInfo info;
            info.setupColor = hexColor(s.value("color", Json()), "ffffffff");
            if (info.setupColor != "ffffffff") o["color"] = info.setupColor;
            // A hidden slot still has its attachments in the skin, so an animation can show them
            // later. With no "part", the first alternative becomes the setup attachment.
            if (!keys.empty() && !s.value("hidden", false)) {
                info.setupAttachment = keys.front().first;
                o["attachment"] = keys.front().first;
            }
            const std::string blend = s.value("blend", std::string("normal"));
            if (blend != "normal") o["blend"] = blend;
            out.push_back(o);
            if (!attachments.empty()) skin[name] = attachments;
            _slots[name] = info;
            // The map sorts slots by name, so the source order, which is the draw order, is kept
            // separately.
            _slotOrder.push_back(name);
        }
        _out.skeleton["slots"] = out;
        _out.skeleton["skins"] = Json::array({Json{{"name", "default"}, {"attachments", skin}}});
        return true;
    }

    // Works in two passes, because what an animation must reset is known only once all of them are
    // expanded. Entries of the source list and the expanded list share the same index throughout.
    bool animations() {
        Json out = Json::object();
        Json events = Json::object();
        const Json list = _src.value("animations", Json::array());
        // First pass: every timeline as written.
        std::vector<Json> anims;
        for (const Json& a : list) {
            Json anim;
            if (!animation(a, anim, events)) return false;
            anims.push_back(anim);
        }
        normalise(list, anims);
        for (size_t i = 0; i < anims.size(); ++i) out[list[i].value("name", std::string())] = anims[i];
        if (!events.empty()) _out.skeleton["events"] = events;
        _out.skeleton["animations"] = out;
        return true;
    }

    bool animation(const Json& a, Json& anim, Json& events) {
        const std::string name = a.value("name", std::string());
        // Names become keys of the output object, where a duplicate would silently replace the
        // earlier animation.
        if (name.empty() || _animNames.count(name)) return fail("animation names must be given and unique [" + name + "]");
        _animNames.insert(name);
        const double duration = a.value("duration", 0.0);
        anim = Json::object();
        Json bonesOut = Json::object();
        const Json bonesIn = a.value("bones", Json::object());
        for (auto it = bonesIn.begin(); it != bonesIn.end(); ++it) {
            if (!_bones.count(it.key())) return fail(name + " moves an unknown bone " + it.key());
            Json tls = Json::object();
            for (const auto& [tl, kind] : {std::pair{"rotate", Kind::Rotate}, std::pair{"translate", Kind::Translate},
                                           std::pair{"scale", Kind::Scale}}) {
                if (!it.value().contains(tl)) continue;
                Json keys;
                // The nested message is read while the new text is being built, before fail
                // overwrites the same string. The result reads like "hero: walk/arm: rotate values
                // are numbers".
                if (!expandKeys(it.value()[tl], kind, duration, keys, _error)) return fail(name + "/" + it.key() + ": " + _error);
                tls[tl] = keys;
            }
            bonesOut[it.key()] = tls;
        }
        Json slotsOut = Json::object();
        const Json slotsIn = a.value("slots", Json::object());
        for (auto it = slotsIn.begin(); it != slotsIn.end(); ++it) {
            if (!_slots.count(it.key())) return fail(name + " changes an unknown slot " + it.key());
            Json tls = Json::object();
            if (it.value().contains("color")) {
                Json keys;
                if (!expandKeys(it.value()["color"], Kind::Color, duration, keys, _error)) return fail(name + ": " + _error);
                tls["color"] = keys;
            }
            if (it.value().contains("attachment")) {
                Json keys;
                if (!expandKeys(it.value()["attachment"], Kind::Attachment, duration, keys, _error)) {
                    return fail(name + ": " + _error);
                }
                for (const Json& k : keys) {
                    // A slot can show only what its skin entry holds, so other names are refused
                    // here. A null passes, as it hides the slot.
                    if (k["name"].is_string() && !_slotKeys[it.key()].count(k["name"].get<std::string>())) {
                        return fail(name + " shows " + k["name"].get<std::string>() + " in slot " + it.key() +
                                    ", which does not hold it");
                    }
                }
                tls["attachment"] = keys;
            }
            slotsOut[it.key()] = tls;
        }
        Json eventKeys = Json::array();
        for (const Json& e : a.value("events", Json::array())) {
            if (!e.is_array() || e.size() < 2 || !e[0].is_number() || !e[1].is_string()) {
                return fail(name + ": an event is [time, name]");
            }
            const std::string ev = e[1].get<std::string>();
            // Events are declared once for the whole skeleton, however many animations fire them;
            // the keys then refer to them by name.
            if (!events.contains(ev)) events[ev] = Json::object();
            eventKeys.push_back(Json{{"time", e[0]}, {"name", ev}});
        }
        if (!bonesOut.empty()) anim["bones"] = bonesOut;
        if (!slotsOut.empty()) anim["slots"] = slotsOut;
        if (!eventKeys.empty()) anim["events"] = eventKeys;
        // Sounds and rectangles go into a separate track structure, not into the animation's JSON.
        if (!soundsAndRects(a, name)) return false;
        return true;
    }

    bool soundsAndRects(const Json& a, const std::string& name) {
        assetc::SpSoundTrack track;
        track.animation = name;
        for (const Json& s : a.value("sounds", Json::array())) {
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_string()) {
                return fail(name + ": a sound key is [time, \"sound.wav\"]");
            }
            const std::string sound = s[1].get<std::string>();
            const auto id = _sounds.find(sound);
            if (id == _sounds.end()) {
                // An unknown sound drops just this key, so the skeleton can still be built without
                // it.
                _out.warnings.push_back(name + ": sound " + sound + " is not in the sound table; key left out");
                continue;
            }
            assetc::SpSoundKey key;
            key.timeSec = s[0].get<float>();
            key.soundId = id->second;
            char text[32];
            // The text is made from the double, not from the stored float, and has at most six
            // significant digits: 1.23456789 becomes "1.23457".
            std::snprintf(text, sizeof(text), "%g", s[0].get<double>());
            key.timeText = text;
            track.keys.push_back(key);
        }
        // The source may list sounds in any order. Keys with equal times have no guaranteed order
        // among themselves.
        std::sort(track.keys.begin(), track.keys.end(),
                  [](const assetc::SpSoundKey& x, const assetc::SpSoundKey& y) { return x.timeSec < y.timeSec; });
        if (!track.keys.empty()) _out.sounds.tracks.push_back(track);
        if (a.contains("rect")) {
            auto edges = [](const Json& v, assetc::SpEdges& e) {
                if (!v.is_array() || v.size() != 4) return false;
                for (const Json& n : v) {
                    if (!n.is_number()) return false;
                }
                // Fractions are cut off towards zero, so 10.7 becomes 10.
                e = {v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
                return true;
            };
            assetc::SpRectEntry r;
            r.animation = name;
            // A missing edge list arrives as null and fails the array check, so a rect must give
            // both.
            if (!edges(a["rect"].value("attack", Json()), r.attack) ||
                !edges(a["rect"].value("collision", Json()), r.collision)) {
                return fail(name + ": a rect has \"attack\" and \"collision\" as [l, t, r, b]");
            }
            _out.sounds.rectangles.push_back(r);
        }
        return true;
    }

    // Every animation states, at its start, the attachments, colours and bone
    // values that any other animation changes, so that switching from one
    // animation to another never leaves a part of the first one behind.
    void normalise(const Json& list, std::vector<Json>& anims) {
        // Collects what any animation touches: slots that change attachment, slots that change
        // colour, and pairs of bone and timeline.
        std::set<std::string> toggled, tinted;
        std::set<std::pair<std::string, std::string>> moved;
        bool anyOnly = false;
        for (size_t i = 0; i < anims.size(); ++i) {
            anyOnly = anyOnly || list[i].contains("only");
            const Json slots = anims[i].value("slots", Json::object());
            for (auto& [slot, tls] : slots.items()) {
                if (tls.contains("attachment")) toggled.insert(slot);
                if (tls.contains("color")) tinted.insert(slot);
            }
            const Json bones = anims[i].value("bones", Json::object());
            for (auto& [bone, tls] : bones.items()) {
                for (auto& [tl, keys] : tls.items()) moved.insert({bone, tl});
            }
        }
        // One animation limited by "only" hides slots that the others never mention, so every slot
        // then needs a starting attachment in each animation.
        if (anyOnly) toggled.insert(_slotOrder.begin(), _slotOrder.end());
        for (size_t i = 0; i < anims.size(); ++i) {
            Json& anim = anims[i];
            const Json only = list[i].value("only", Json::array());
            for (const std::string& slot : _slotOrder) {
                // Indexing creates a missing entry as null, which lets the code below treat all
                // slots alike. Entries that stay empty are erased again at the end of the loop.
                Json& tls = anim["slots"][slot];
                if (toggled.count(slot) && !(tls.contains("attachment") && hasKeyAtZero(tls["attachment"]))) {
                    // With "only" set to ["body"], the slots "body" and "body.shine" start with
                    // their setup attachment and "arm" starts hidden. An explicit key at time zero
                    // takes precedence over this.
                    const bool shown = only.empty() || matchesGroup(slot, only);
                    const std::string& setup = _slots[slot].setupAttachment;
                    Json key = Json{{"time", 0}, {"name", shown && !setup.empty() ? Json(setup) : Json()}};
                    if (!tls.contains("attachment")) tls["attachment"] = Json::array();
                    // Inserting at the front keeps the times ascending: a slot whose first key is
                    // at 0.5 shows its setup state until then.
                    tls["attachment"].insert(tls["attachment"].begin(), key);
                }
                if (tinted.count(slot) && !(tls.contains("color") && hasKeyAtZero(tls["color"]))) {
                    // Stepped holds the setup colour until the animation's first own key; a curve
                    // would fade towards that key from the start.
                    Json key = Json{{"time", 0}, {"color", _slots[slot].setupColor}, {"curve", "stepped"}};
                    if (!tls.contains("color")) tls["color"] = Json::array();
                    tls["color"].insert(tls["color"].begin(), key);
                }
                if (tls.empty()) anim["slots"].erase(slot);
            }
            if (anim["slots"].empty()) anim.erase("slots");
            for (const auto& [bone, tl] : moved) {
                Json& tls = anim["bones"][bone];
                // Unlike slots, a bone timeline that exists is left alone even if its first key
                // comes later.
                if (tls.contains(tl)) continue;
                Json key = Json{{"time", 0}};
                if (tl == "rotate") {
                    // Bone values are relative to the setup pose, so angle 0, offset 0 and scale 1
                    // mean unchanged.
                    key["angle"] = 0;
                } else {
                    const double v = tl == "scale" ? 1.0 : 0.0;
                    key["x"] = v;
                    key["y"] = v;
                }
                tls[tl] = Json::array({key});
            }
            // An explicit duration longer than the keys: hold the root still until then.
            const double duration = list[i].value("duration", 0.0);
            // The length follows from the last key, so keys ending at 0.8 with a duration of 1.2
            // need one more at 1.2. A duration shorter than the keys cuts nothing.
            if (duration > longest(anim) + 1e-6) {
                Json& root = anim["bones"]["root"];
                if (!root.contains("rotate")) {
                    root["rotate"] = Json::array({Json{{"time", 0}, {"angle", 0}}, Json{{"time", duration}, {"angle", 0}}});
                } else {
                    // Repeating the last angle keeps the root in its final position instead of
                    // turning it back to 0.
                    root["rotate"].push_back(Json{{"time", duration}, {"angle", root["rotate"].back()["angle"]}});
                }
            }
            if (anim["bones"].empty()) anim.erase("bones");
        }
    }

    // Bones and slots nest their keys under a name and a timeline, while events are one flat list.
    // Sound keys are not counted.
    static double longest(const Json& anim) {
        double t = 0;
        for (const char* group : {"bones", "slots"}) {
            if (!anim.contains(group)) continue;
            for (auto& [n, tls] : anim[group].items()) {
                for (auto& [tl, keys] : tls.items()) t = std::max(t, maxTime(keys));
            }
        }
        if (anim.contains("events")) t = std::max(t, maxTime(anim["events"]));
        return t;
    }

    const Json& _src;
    const SoundIds& _sounds;
    SkeletonBuild& _out;
    // Also passed to expandKeys, whose message is then wrapped with the animation's name.
    std::string& _error;
    std::map<std::string, size_t> _partIndex;
    std::set<std::string> _bones;
    std::map<std::string, SlotInfo> _slots;
    std::vector<std::string> _slotOrder;
    std::map<std::string, std::set<std::string>> _slotKeys;
    std::set<std::string> _animNames;
};

}  // namespace

// On failure the output may already hold the stages that succeeded, so it is usable only when the
// result is true.
bool expandSkeleton(const Json& source, const SoundIds& sounds, SkeletonBuild& out, std::string& error) {
    if (!source.is_object()) {
        error = "a skeleton source is a JSON object";
        return false;
    }
    // A field of the wrong type makes the JSON library throw; for a build
    // tool that is a malformed source to report, not a crash.
    try {
        return Expander(source, sounds, out, error).run();
    } catch (const nlohmann::json::exception& e) {
        // The name itself may be the field of the wrong type, so it is checked before being read;
        // reading it blindly could throw again inside the handler.
        const bool named = source.contains("name") && source["name"].is_string();
        error = (named ? source["name"].get<std::string>() : std::string("a skeleton")) +
                ": a field has the wrong type (" + e.what() + ")";
        return false;
    }
}

}  // namespace skel
