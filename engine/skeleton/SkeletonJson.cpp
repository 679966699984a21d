/*
 * Turns the text of a skeleton export into a SkeletonData, or into one error message. A JsonReader
 * made for a single call parses the text, then reads header, bones, slots, skins, linked meshes,
 * events and animations in that order. Later steps look up by name what earlier ones stored in
 * _data, and the major version from the header decides how curve arrays are read. The typed
 * getters record a problem through fail and hand back a default, so the steps test ok() before
 * they keep a result. After a failure read gives null, not a half-filled skeleton.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

namespace {

// Animation order is file order, so objects must keep their key order.
using Json = nlohmann::ordered_json;

// A JSON number as a float; false when it does not fit one. Such a value
// would turn into an infinity, and from there into NaN positions and colours.
bool toFloat(const Json& value, float& out) {
    const double d = value.get<double>();
    // The negated comparison also turns NaN away, because a comparison with NaN is false. The test
    // is made on the double, before narrowing: 1e39 is a valid double but lies above the float
    // maximum of about 3.4e38, so it is refused and out stays as the caller set it.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}

// The whole number 0..limit a float of a vertex list stands for. Range and
// wholeness are checked on the float: converting one outside int's range is
// undefined, and damaged files hold such values.
bool wholeNumberUpTo(const float f, const size_t limit, size_t& out) {
    // The first test refuses NaN as well as negatives. With a limit of 5, 3.0 passes, 2.5 fails
    // the floor test and 6.0 fails the limit.
    if (!(f >= 0.0f) || f > static_cast<float>(limit) || f != std::floor(f)) return false;
    out = static_cast<size_t>(f);
    // The limit can round up when it becomes a float, so it is compared once more as an integer. A
    // limit of 16777219 becomes 16777220 as a float, so f = 16777220 passes the tests above and is
    // stopped only here.
    return out <= limit;
}

// Records why a parse failed; only the first failure is kept, later reads
// return defaults so the reader can finish its loop and bail out once.
class JsonReader {
public:
    // The atlas may be null; attachments are then read without a region. The scale goes to
    // positions, lengths and sizes, but not to angles, shear, scale factors or the bounds in the
    // header. One reader serves one read, because _error is not cleared in between.
    JsonReader(const Atlas* atlas, float scale) : _atlas(atlas), _scale(scale) {}

    std::unique_ptr<SkeletonData> read(std::string_view text);
    const std::string& error() const { return _error; }

private:
    // A mesh that takes its geometry from another mesh, which may sit in a skin that is not read
    // yet. It is noted here and completed by resolveLinkedMeshes. The mesh pointer does not own:
    // the attachment moves into its skin by unique_ptr, which leaves its address unchanged. The
    // where text is kept for an error that shows up late.
    struct LinkedMesh {
        MeshAttachment* mesh;
        int slotIndex;
        std::string parentKey;
        std::string skinName;
        std::string where;
    };

    // The result is false in every case, so a bool method can record an error and leave in one
    // statement. Since a second call keeps the earlier message, a caller may add a general message
    // after a helper that has already stored a more exact one.
    bool fail(const std::string& why) {
        if (_error.empty()) _error = why;
        return false;
    }
    // The getters return plain values, so this is how a caller learns that one of them failed.
    bool ok() const { return _error.empty(); }

    // Absent and null both give def. The type is checked before the value is taken, because get
    // throws on a value of another type. On failure def comes back too, so the caller can go on
    // with a usable number until it tests ok().
    float number(const Json& obj, const char* key, float def, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_number()) {
            fail(where + ": '" + key + "' must be a number");
            return def;
        }
        float v = def;
        if (!toFloat(*it, v)) fail(where + ": '" + key + "' is out of range");
        return v;
    }
    int integer(const Json& obj, const char* key, int def, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        // A number written as 3.0 is stored by the parser as floating point and is refused here,
        // although it is whole.
        if (!it->is_number_integer()) {
            fail(where + ": '" + key + "' must be an integer");
            return def;
        }
        // Read in 64 bits first, so that a value such as 3000000000 is reported instead of being
        // cut down to a different int.
        const auto v = it->get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            fail(where + ": '" + key + "' is out of range");
            return def;
        }
        return static_cast<int>(v);
    }
    std::string string(const Json& obj, const char* key, const std::string& def, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_string()) {
            fail(where + ": '" + key + "' must be a string");
            return def;
        }
        return it->get<std::string>();
    }
    bool boolean(const Json& obj, const char* key, bool def, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_boolean()) {
            fail(where + ": '" + key + "' must be true or false");
            return def;
        }
        return it->get<bool>();
    }
    // Required string member; fails when missing.
    std::string name(const Json& obj, const char* key, const std::string& where) {
        const auto it = obj.find(key);
        // Unlike in string, null counts as an error here. The empty result is only a filler, so
        // callers test ok() before they look the name up.
        if (it == obj.end() || !it->is_string()) {
            fail(where + ": '" + key + "' missing or not a string");
            return {};
        }
        return it->get<std::string>();
    }
    // Optional member that must be an object / array when present.
    const Json* object(const Json& obj, const char* key, const std::string& where) {
        // Null means either absent, which is fine, or of the wrong type, which has been recorded;
        // ok() tells the two apart. The pointer leads into the parsed document and is valid only
        // as long as that lives. The same holds for array.
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_object()) {
            fail(where + ": '" + key + "' must be an object");
            return nullptr;
        }
        return &*it;
    }
    const Json* array(const Json& obj, const char* key, const std::string& where) {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            fail(where + ": '" + key + "' must be an array");
            return nullptr;
        }
        return &*it;
    }
    // Replaces the content of out. After a failure out may hold the numbers that came before the
    // bad one, so it must not be used then.
    bool floats(const Json& arr, std::vector<float>& out, const std::string& where) {
        out.clear();
        out.reserve(arr.size());
        for (const auto& v : arr) {
            float f = 0.0f;
            if (!v.is_number()) return fail(where + ": expected numbers");
            if (!toFloat(v, f)) return fail(where + ": a number is out of range");
            out.push_back(f);
        }
        return true;
    }
    // "RRGGBBAA" or "RRGGBB" (alpha 1).
    Color4F color(const Json& obj, const char* key, const Color4F& def, bool withAlpha, const std::string& where);

    bool readSkeleton(const Json& root);
    bool readBones(const Json& root);
    bool readSlots(const Json& root);
    bool readSkins(const Json& root);
    bool readSkin(const std::string& skinName, const Json& attachments);
    std::unique_ptr<Attachment> readAttachment(const Json& obj, const std::string& key, int slotIndex,
                                               const std::string& skinName, const std::string& where);
    bool readVertices(const Json& obj, VertexAttachment& att, int vertexCount, const std::string& where);
    bool resolveLinkedMeshes();
    bool readEvents(const Json& root);
    bool readAnimations(const Json& root);
    bool readAnimation(const std::string& animName, const Json& obj);
    bool readBoneTimelines(const Json& bones, Animation& anim, const std::string& where);
    bool readSlotTimelines(const Json& slots, Animation& anim, const std::string& where);
    bool readDeformTimelines(const Json& skins, bool nested, Animation& anim, const std::string& where);
    bool readDeformTimeline(const Json& keys, int slotIndex, const Attachment* att, Animation& anim,
                            const std::string& where);
    bool readDrawOrderTimeline(const Json& keys, Animation& anim, const std::string& where);
    bool readEventTimeline(const Json& keys, Animation& anim, const std::string& where);

    // Reads the curve of key `k` (towards key k + 1) for every channel.
    // `valueScale` scales the value handles of absolute curves.
    void readCurve(const Json& key, CurveTimeline& tl, int k, float valueScale, const std::string& where);
    // Checks the keys are an array of objects in time order and gives their times.
    bool keyTimes(const Json& keys, std::vector<float>& times, const std::string& where);

    const Atlas* _atlas;
    float _scale;
    // Set by readSkeleton when the header names major version 4, so that step has to run before
    // the animations. Without a header or a version it stays false and the 3.x rules apply.
    bool _v4 = false;
    // Owns the skeleton while it is built. The elements sit behind unique_ptr, so pointers to
    // bones, skins and events stay valid when the vectors grow.
    std::unique_ptr<SkeletonData> _data;
    std::vector<LinkedMesh> _linked;
    std::string _error;
};

Color4F JsonReader::color(const Json& obj, const char* key, const Color4F& def, bool withAlpha,
                          const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return def;
    // A longer string is accepted and only its first digits are read: with withAlpha false,
    // "FF800040" gives the same colour as "FF8000".
    const size_t digits = withAlpha ? 8 : 6;
    if (!it->is_string() || it->get_ref<const std::string&>().size() < digits) {
        fail(where + ": '" + key + "' must be a hex colour");
        return def;
    }
    const std::string& s = it->get_ref<const std::string&>();
    // Channels without digits keep 1, which makes a six-digit colour opaque. "FF8000" becomes
    // 255/255, 128/255 and 0/255, so about 1, 0.502 and 0, with alpha 1.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < digits / 2; ++i) {
        // The pair is copied out so that strtol stops after two characters; on the whole string it
        // would read on into the next channels. If end does not reach the terminator, the pair
        // held a character that is not a hex digit.
        const std::string pair = s.substr(i * 2, 2);
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (!end || *end != '\0') {
            fail(where + ": '" + key + "' must be a hex colour");
            return def;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

// Keeps the parser's own wording (it names the byte where the text breaks).
class ErrorSax : public nlohmann::json_sax<Json> {
public:
    std::string message;
    // Returning true tells the parser to go on. The values are of no interest here, but json_sax
    // declares these callbacks pure virtual, so each needs a body.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse at the first error, so message describes the place where the
    // text first breaks.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        message = "byte " + std::to_string(position) + ": " + ex.what();
        return false;
    }
};

std::unique_ptr<SkeletonData> JsonReader::read(std::string_view text) {
    // The last argument turns exceptions off, so broken text gives a discarded value instead of a
    // throw. The tree must live until the end of read, because the steps below work with pointers
    // into it.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        ErrorSax sax;
        // The text is parsed a second time only to get the message, which the discarded value does
        // not carry. Text that parses does not pay for this.
        Json::sax_parse(text.begin(), text.end(), &sax);
        fail("Skeleton JSON: cannot parse the text (" + (sax.message.empty() ? "malformed" : sax.message) + ")");
        return nullptr;
    }
    if (!root.is_object()) {
        fail("Skeleton JSON: the top level must be an object");
        return nullptr;
    }
    _data = std::make_unique<SkeletonData>();
    // The chain stops at the first step that returns false, and its order matters. Slots refer to
    // bones; skins refer to slots and, for weighted vertices, to bones; animations refer to events
    // and to meshes that already have their geometry. The final ok() also covers an error recorded
    // by a step that still returned true.
    if (!readSkeleton(root) || !readBones(root) || !readSlots(root) || !readSkins(root) ||
        !resolveLinkedMeshes() || !readEvents(root) || !readAnimations(root) || !ok()) {
        return nullptr;
    }
    // _data is a member, so a plain return would try to copy it, which unique_ptr does not allow.
    return std::move(_data);
}

bool JsonReader::readSkeleton(const Json& root) {
    const Json* skel = object(root, "skeleton", "skeleton");
    // A file without this block is accepted, and version, bounds and frame rate keep their
    // defaults. If the member has the wrong type, ok() is false and the load ends here.
    if (!skel) return ok();
    _data->version = string(*skel, "spine", "", "skeleton");
    if (!_data->version.empty()) {
        // atoi stops at the first character that is not a digit, so "3.8.55" gives 3. Text that
        // does not begin with a number gives 0 and is refused, while an absent version is let
        // through and read as 3.x.
        const int major = std::atoi(_data->version.c_str());
        if (major != 3 && major != 4) {
            return fail("Skeleton JSON: unsupported editor version " + _data->version + " (3.x and 4.x are read)");
        }
        _v4 = major == 4;
    }
    // The bounds stay in export units; _scale is not applied to them.
    _data->x = number(*skel, "x", 0, "skeleton");
    _data->y = number(*skel, "y", 0, "skeleton");
    _data->width = number(*skel, "width", 0, "skeleton");
    _data->height = number(*skel, "height", 0, "skeleton");
    _data->fps = number(*skel, "fps", 30, "skeleton");
    return ok();
}

// Bones are stored one by one, so findBone sees only those in front of the current one. That makes
// a single lookup enough to enforce parents first, and it rules out cycles, since a bone can find
// neither itself nor a later one. The place in the list becomes the index that weighted vertices
// refer to.
bool JsonReader::readBones(const Json& root) {
    const Json* bones = array(root, "bones", "skeleton");
    if (!ok()) return false;
    if (!bones || bones->empty()) return fail("Skeleton JSON: no bones");
    for (const auto& b : *bones) {
        // Until the name is known, messages identify a bone by its place, counted from 0.
        const std::string where = "bone #" + std::to_string(_data->bones.size());
        if (!b.is_object()) return fail(where + ": must be an object");
        auto bone = std::make_unique<BoneData>();
        bone->index = static_cast<int>(_data->bones.size());
        bone->name = name(b, "name", where);
        if (!ok()) return false;
        const std::string at = "bone '" + bone->name + "'";
        // Parents, slots and animations refer to bones by name, and findBone returns the first
        // match, so a second bone of the same name could not be reached that way.
        if (_data->findBone(bone->name)) return fail(at + ": defined twice");
        const std::string parent = string(b, "parent", "", at);
        if (!parent.empty()) {
            bone->parent = _data->findBone(parent);
            if (!bone->parent) return fail(at + ": parent bone '" + parent + "' not found (parents come first)");
        }
        // Only length and position take _scale. With a scale of 0.5 a bone at x = 100 lands at 50,
        // while its rotation, shear and scale factors stay as written.
        bone->length = number(b, "length", 0, at) * _scale;
        bone->x = number(b, "x", 0, at) * _scale;
        bone->y = number(b, "y", 0, at) * _scale;
        bone->rotation = number(b, "rotation", 0, at);
        bone->scaleX = number(b, "scaleX", 1, at);
        bone->scaleY = number(b, "scaleY", 1, at);
        bone->shearX = number(b, "shearX", 0, at);
        bone->shearY = number(b, "shearY", 0, at);
        // The mode may stand under either key, and "inherit" wins when both are there. An unknown
        // word ends the load, because falling back to normal would pose the bone differently
        // without a sign of it.
        const std::string mode = string(b, b.contains("inherit") ? "inherit" : "transform", "normal", at);
        if (mode == "normal") {
            bone->inherit = Inherit::Normal;
        } else if (mode == "onlyTranslation") {
            bone->inherit = Inherit::OnlyTranslation;
        } else if (mode == "noRotationOrReflection") {
            bone->inherit = Inherit::NoRotationOrReflection;
        } else if (mode == "noScale") {
            bone->inherit = Inherit::NoScale;
        } else if (mode == "noScaleOrReflection") {
            bone->inherit = Inherit::NoScaleOrReflection;
        } else {
            return fail(at + ": unknown inherit mode '" + mode + "'");
        }
        if (!ok()) return false;
        _data->bones.push_back(std::move(bone));
    }
    return true;
}

// A slot's place in the list is its index, under which skins and timelines file their data, and it
// is also the setup draw order. An absent list gives a skeleton without slots.
bool JsonReader::readSlots(const Json& root) {
    const Json* slots = array(root, "slots", "skeleton");
    if (!slots) return ok();
    for (const auto& s : *slots) {
        const std::string where = "slot #" + std::to_string(_data->slots.size());
        if (!s.is_object()) return fail(where + ": must be an object");
        auto slot = std::make_unique<SlotData>();
        slot->index = static_cast<int>(_data->slots.size());
        slot->name = name(s, "name", where);
        if (!ok()) return false;
        const std::string at = "slot '" + slot->name + "'";
        if (_data->findSlot(slot->name)) return fail(at + ": defined twice");
        const std::string boneName = name(s, "bone", at);
        if (!ok()) return false;
        slot->bone = _data->findBone(boneName);
        if (!slot->bone) return fail(at + ": bone '" + boneName + "' not found");
        slot->color = color(s, "color", Color4F(), true, at);
        // The flag follows the presence of the key, so a slot whose dark colour is black can be
        // told from a slot that has none.
        if (s.contains("dark") && !s["dark"].is_null()) {
            slot->hasDarkColor = true;
            slot->darkColor = color(s, "dark", Color4F(0, 0, 0, 1), false, at);
        }
        // Only the key is kept. Skins are read later, so it is not checked here that an attachment
        // of that name exists.
        slot->attachmentName = string(s, "attachment", "", at);
        const std::string blend = string(s, "blend", "normal", at);
        if (blend == "normal") {
            slot->blendMode = BlendMode::Normal;
        } else if (blend == "additive") {
            slot->blendMode = BlendMode::Additive;
        } else if (blend == "multiply") {
            slot->blendMode = BlendMode::Multiply;
        } else if (blend == "screen") {
            slot->blendMode = BlendMode::Screen;
        } else {
            return fail(at + ": unknown blend mode '" + blend + "'");
        }
        if (!ok()) return false;
        _data->slots.push_back(std::move(slot));
    }
    return true;
}

bool JsonReader::readSkins(const Json& root) {
    // Looked up directly instead of through object or array, because both types are valid here.
    const auto it = root.find("skins");
    if (it == root.end() || it->is_null()) return true;
    if (it->is_object()) {
        // Older layout: skin name -> slot -> key -> attachment.
        for (const auto& [skinName, attachments] : it->items()) {
            if (!readSkin(skinName, attachments)) return false;
        }
        return true;
    }
    if (!it->is_array()) return fail("Skeleton JSON: 'skins' must be an object or an array");
    for (const auto& skin : *it) {
        if (!skin.is_object()) return fail("skins: every skin must be an object");
        const std::string skinName = name(skin, "name", "skin");
        if (!ok()) return false;
        // Per-skin bone and constraint lists only matter with constraints; all bones stay active.
        const auto att = skin.find("attachments");
        // A skin without attachments still goes through readSkin, with an empty object, so that
        // findSkin knows it by name.
        if (!readSkin(skinName, att == skin.end() ? Json::object() : *att)) return false;
    }
    return true;
}

bool JsonReader::readSkin(const std::string& skinName, const Json& attachments) {
    const std::string at = "skin '" + skinName + "'";
    if (!attachments.is_object()) return fail(at + ": attachments must be an object");
    if (_data->findSkin(skinName)) return fail(at + ": defined twice");
    auto skin = std::make_unique<Skin>(skinName);
    Skin* skinPtr = skin.get();
    // The skin moves into _data before its attachments are read; skinPtr stays good because only
    // the owner changes. If an attachment fails, the partly filled skin goes away together with
    // _data.
    _data->skins.push_back(std::move(skin));
    // Without a skin of exactly this name defaultSkin stays null.
    if (skinName == "default") _data->defaultSkin = skinPtr;
    for (const auto& [slotName, entries] : attachments.items()) {
        // Attachments are filed under the slot's index, so the name has to resolve now. An unknown
        // slot fails the load instead of dropping its attachments.
        const int slotIndex = _data->findSlotIndex(slotName);
        if (slotIndex < 0) return fail(at + ": slot '" + slotName + "' not found");
        if (!entries.is_object()) return fail(at + ", slot '" + slotName + "': must be an object");
        for (const auto& [key, obj] : entries.items()) {
            const std::string where = at + ", slot '" + slotName + "', attachment '" + key + "'";
            if (!obj.is_object()) return fail(where + ": must be an object");
            auto attachment = readAttachment(obj, key, slotIndex, skinName, where);
            // This test has to come before the one for null. A failed read gives null, but so does
            // a kind of attachment that is left out, such as "clipping", and that one merely gets
            // no entry in the skin.
            if (!ok()) return false;
            if (attachment) skinPtr->setAttachment(slotIndex, key, std::move(attachment));
        }
    }
    return true;
}

// Builds the attachment for one skin entry. Names fall back in steps: the skin key is the default
// for name, and name is the default for path, which picks the atlas region. A key "hand" with the
// name "hand-open" and no path looks for the region "hand-open". Null means an error if ok() is
// false, and otherwise an attachment that is left out.
std::unique_ptr<Attachment> JsonReader::readAttachment(const Json& obj, const std::string& key, int slotIndex,
                                                       const std::string& skinName, const std::string& where) {
    const std::string type = string(obj, "type", "region", where);
    const std::string attName = string(obj, "name", key, where);
    const std::string path = string(obj, "path", attName, where);
    if (!ok()) return nullptr;

    const auto findRegion = [&](const std::string& regionName) -> const AtlasRegion* {
        // Without an atlas the region stays null and nothing fails. With one, a missing region is
        // an error.
        if (!_atlas) return nullptr;
        const AtlasRegion* r = _atlas->findRegion(regionName);
        if (!r) fail(where + ": region '" + regionName + "' not found in the atlas");
        return r;
    };

    if (type == "region") {
        auto region = std::make_unique<RegionAttachment>(attName);
        region->path = path;
        region->x = number(obj, "x", 0, where) * _scale;
        region->y = number(obj, "y", 0, where) * _scale;
        region->scaleX = number(obj, "scaleX", 1, where);
        region->scaleY = number(obj, "scaleY", 1, where);
        region->rotation = number(obj, "rotation", 0, where);
        region->width = number(obj, "width", 32, where) * _scale;
        region->height = number(obj, "height", 32, where) * _scale;
        region->color = color(obj, "color", Color4F(), true, where);
        region->region = findRegion(path);
        if (!ok()) return nullptr;
        // Called after the fields are filled in, and only when none of them failed.
        region->updateGeometry();
        return region;
    }
    // These names are treated alike. Whether a mesh is linked depends on the "parent" member, and
    // whether it is weighted depends on the length of its vertex list.
    if (type == "mesh" || type == "linkedmesh" || type == "weightedmesh" || type == "weightedlinkedmesh" ||
        type == "skinnedmesh") {
        auto mesh = std::make_unique<MeshAttachment>(attName);
        mesh->path = path;
        mesh->color = color(obj, "color", Color4F(), true, where);
        mesh->width = number(obj, "width", 32, where) * _scale;
        mesh->height = number(obj, "height", 32, where) * _scale;
        mesh->region = findRegion(path);
        if (!ok()) return nullptr;
        // A linked mesh leaves this branch with no vertices, UVs or triangles. Its parent may come
        // later in this skin or in another one, so the link is queued and filled in after the
        // skins are read. Without a "skin" member the parent is sought in the skin "default".
        if (obj.contains("parent")) {
            const std::string parentKey = name(obj, "parent", where);
            const std::string parentSkin = string(obj, "skin", "default", where);
            // "deform" in 3.x and 4.0, "timelines" from 4.1.
            mesh->inheritDeform = boolean(obj, obj.contains("timelines") ? "timelines" : "deform", true, where);
            if (!ok()) return nullptr;
            _linked.push_back({mesh.get(), slotIndex, parentKey, parentSkin, where});
            return mesh;
        }
        const Json* uvs = array(obj, "uvs", where);
        const Json* triangles = array(obj, "triangles", where);
        if (!ok()) return nullptr;
        if (!uvs || !triangles) {
            fail(where + ": a mesh needs 'uvs' and 'triangles'");
            return nullptr;
        }
        // If floats fails, its own message was recorded first and the one below is dropped. The
        // one below is kept when the numbers are fine but their count is odd.
        if (!floats(*uvs, mesh->regionUVs, where) || mesh->regionUVs.size() % 2 != 0) {
            fail(where + ": 'uvs' must hold pairs of numbers");
            return nullptr;
        }
        const int vertexCount = static_cast<int>(mesh->regionUVs.size() / 2);
        // Triangle indices are stored as uint16_t, which reaches 65535, so 65536 vertices are the
        // most they can address.
        if (vertexCount > 65536) {
            fail(where + ": too many vertices");
            return nullptr;
        }
        for (const auto& t : *triangles) {
            // The range is checked before the cast to uint16_t, which would wrap a large index to
            // a small one that looks valid. With four vertices the indices 0 to 3 pass and 4
            // fails.
            if (!t.is_number_integer() || t.get<int64_t>() < 0 || t.get<int64_t>() >= vertexCount) {
                fail(where + ": triangle index out of range");
                return nullptr;
            }
            mesh->triangles.push_back(static_cast<uint16_t>(t.get<int64_t>()));
        }
        if (mesh->triangles.size() % 3 != 0) {
            fail(where + ": 'triangles' must hold whole triangles");
            return nullptr;
        }
        // The UVs fix the vertex count, and readVertices needs that count to tell a plain list
        // from a weighted one.
        if (!readVertices(obj, *mesh, vertexCount, where)) return nullptr;
        mesh->hullLength = integer(obj, "hull", 0, where);
        if (!ok()) return nullptr;
        mesh->updateUVs();
        return mesh;
    }
    if (type == "boundingbox") {
        auto box = std::make_unique<BoundingBoxAttachment>(attName);
        // A box has no UVs to count, so the file has to state the number of vertices. If it is
        // left out it counts as 0, and a vertex list that is not empty is then refused.
        const int vertexCount = integer(obj, "vertexCount", 0, where);
        if (!ok() || vertexCount < 0) return nullptr;
        // The same bound as a mesh; a larger count would overflow the float count.
        if (vertexCount > 65536) {
            fail(where + ": too many vertices");
            return nullptr;
        }
        if (!readVertices(obj, *box, vertexCount, where)) return nullptr;
        return box;
    }
    if (type == "point" || type == "path" || type == "clipping") return nullptr;  // not drawn, not used
    (void)skinName;
    fail(where + ": unknown attachment type '" + type + "'");
    return nullptr;
}

// Fills att from "vertices" in one of two layouts, told apart by length alone: exactly two numbers
// per vertex means plain x, y pairs, and another length is parsed as weighted. For four vertices,
// 8 numbers are plain. A missing list counts as empty, which passes only for zero vertices.
bool JsonReader::readVertices(const Json& obj, VertexAttachment& att, int vertexCount, const std::string& where) {
    const Json* verts = array(obj, "vertices", where);
    if (!ok()) return false;
    std::vector<float> v;
    if (verts && !floats(*verts, v, where)) return false;
    // Two floats per vertex in both layouts, because a vertex has one x, y position in the world
    // however many bones move it.
    att.worldVerticesLength = vertexCount * 2;
    if (v.size() == static_cast<size_t>(vertexCount) * 2) {
        for (float& f : v) f *= _scale;
        att.vertices = std::move(v);
        return true;
    }
    // Weighted: per vertex a bone count, then (bone, x, y, weight) per bone.
    const size_t boneCount = _data->bones.size();
    size_t i = 0;
    for (int vertex = 0; vertex < vertexCount; ++vertex) {
        if (i >= v.size()) return fail(where + ": vertex list too short");
        const float countValue = v[i++];
        size_t count = 0;
        // The count is capped by what is left, at four numbers per bone, so the inner loop cannot
        // read past the end. With 9 numbers left, 2 bones are allowed and a count of 3 fails.
        if (!wholeNumberUpTo(countValue, (v.size() - i) / 4, count)) return fail(where + ": bad weighted vertex list");
        // The bones list gets a run per vertex, the count and then that many indices, while
        // vertices gets x, y and weight for each of them. With a scale of 1, the numbers 2, 0, 10,
        // 5, 0.75, 1, -4, 5, 0.25 for one vertex give bones 2, 0, 1 and vertices 10, 5, 0.75, -4,
        // 5, 0.25.
        att.bones.push_back(static_cast<int>(count));
        for (size_t k = 0; k < count; ++k, i += 4) {
            size_t bone = 0;
            // boneCount is unsigned, so boneCount - 1 would wrap to a huge limit for zero bones;
            // hence the test in front.
            if (boneCount == 0 || !wholeNumberUpTo(v[i], boneCount - 1, bone)) {
                return fail(where + ": weighted vertex refers to a missing bone");
            }
            att.bones.push_back(static_cast<int>(bone));
            att.vertices.push_back(v[i + 1] * _scale);
            att.vertices.push_back(v[i + 2] * _scale);
            // The weight is a share and not a length, so it takes no scale.
            att.vertices.push_back(v[i + 3]);
        }
    }
    // Numbers left over mean that the list does not belong to this vertex count, so the vertices
    // already split off are not to be relied on either.
    if (i != v.size()) return fail(where + ": vertex list does not match the vertex count");
    return true;
}

// Runs after the skins are complete, because a link may name a skin or a mesh further down the
// file, and before the animations, because deform keys are sized by the vertices copied here. The
// linked mesh keeps the path, region, size and colour that readAttachment gave it.
bool JsonReader::resolveLinkedMeshes() {
    for (const LinkedMesh& link : _linked) {
        const Skin* skin = _data->findSkin(link.skinName);
        if (!skin) return fail(link.where + ": skin '" + link.skinName + "' not found");
        // The parent is sought in the link's own slot, so a mesh of the same key in another slot
        // does not count.
        const Attachment* parent = skin->getAttachment(link.slotIndex, link.parentKey);
        // The type test is what makes the static_cast below valid, since the key may also hold a
        // region or a bounding box.
        if (!parent || parent->getType() != AttachmentType::Mesh) {
            return fail(link.where + ": parent mesh '" + link.parentKey + "' not found");
        }
        const auto* p = static_cast<const MeshAttachment*>(parent);
        if (p->parentMesh) p = p->parentMesh;  // share the geometry's owner
        MeshAttachment& m = *link.mesh;
        m.parentMesh = p;
        m.bones = p->bones;
        m.vertices = p->vertices;
        m.worldVerticesLength = p->worldVerticesLength;
        m.regionUVs = p->regionUVs;
        m.triangles = p->triangles;
        m.hullLength = p->hullLength;
        // Needed for each linked mesh, because its regionUVs arrive only here and its region may
        // differ from the parent's.
        m.updateUVs();
    }
    _linked.clear();
    return true;
}

bool JsonReader::readEvents(const Json& root) {
    const Json* events = object(root, "events", "skeleton");
    if (!events) return ok();
    for (const auto& [eventName, e] : events->items()) {
        const std::string at = "event '" + eventName + "'";
        if (!e.is_object()) return fail(at + ": must be an object");
        auto data = std::make_unique<EventData>();
        data->name = eventName;
        // These values are the event's defaults; each key of an event timeline can replace them
        // one by one. Numbers and text keep the neutral values of EventData when they are absent,
        // with a volume of 1.
        data->intValue = integer(e, "int", 0, at);
        data->floatValue = number(e, "float", 0, at);
        data->stringValue = string(e, "string", "", at);
        data->audioPath = string(e, "audio", "", at);
        data->volume = number(e, "volume", 1, at);
        data->balance = number(e, "balance", 0, at);
        if (!ok()) return false;
        _data->events.push_back(std::move(data));
    }
    return true;
}

bool JsonReader::readAnimations(const Json& root) {
    const Json* anims = object(root, "animations", "skeleton");
    if (!anims) return ok();
    for (const auto& [animName, a] : anims->items()) {
        if (!readAnimation(animName, a)) return false;
    }
    return true;
}

// Gathers the timelines of one animation and stores it only when the groups that are present were
// read. A group of the wrong type gives null just like an absent one; the ok() after the last
// group catches its error.
bool JsonReader::readAnimation(const std::string& animName, const Json& obj) {
    const std::string at = "animation '" + animName + "'";
    if (!obj.is_object()) return fail(at + ": must be an object");
    auto anim = std::make_unique<Animation>(animName, 0.0f);
    if (const Json* bones = object(obj, "bones", at)) {
        if (!readBoneTimelines(*bones, *anim, at)) return false;
    }
    if (const Json* slots = object(obj, "slots", at)) {
        if (!readSlotTimelines(*slots, *anim, at)) return false;
    }
    // Deform keys come in two layouts: "deform" holds the key lists directly, and "attachments"
    // wraps them in one more object. The bool tells readDeformTimelines which one it gets.
    if (const Json* deform = object(obj, "deform", at)) {
        if (!readDeformTimelines(*deform, false, *anim, at)) return false;
    }
    if (const Json* attachments = object(obj, "attachments", at)) {
        if (!readDeformTimelines(*attachments, true, *anim, at)) return false;
    }
    const char* drawOrderKey = obj.contains("drawOrder") ? "drawOrder" : "draworder";
    if (const Json* drawOrder = array(obj, drawOrderKey, at)) {
        if (!readDrawOrderTimeline(*drawOrder, *anim, at)) return false;
    }
    if (const Json* events = array(obj, "events", at)) {
        if (!readEventTimeline(*events, *anim, at)) return false;
    }
    // ik, transform, path and physics timelines need constraints; skipped.
    if (!ok()) return false;
    // No length is read from the file, so the animation lasts until its latest key. With timelines
    // that end at 0.5 and 1.2 it lasts 1.2, and without timelines it lasts 0.
    float duration = 0.0f;
    for (const auto& tl : anim->getTimelines()) duration = std::max(duration, tl->getLastKeyTime());
    anim->setDuration(duration);
    _data->animations.push_back(std::move(anim));
    return true;
}

// The timeline readers call this before they touch the keys. Once it returns true, times has one
// entry per key and the keys are known to be objects, so callers can index both with the same i
// and use find on a key without another check.
bool JsonReader::keyTimes(const Json& keys, std::vector<float>& times, const std::string& where) {
    if (!keys.is_array()) return fail(where + ": keys must be an array");
    times.clear();
    for (const auto& k : keys) {
        if (!k.is_object()) return fail(where + ": every key must be an object");
        const float t = number(k, "time", 0, where);
        if (!ok()) return false;
        // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 fails. A key without a
        // time counts as 0, so it fails after a key with a positive time.
        if (!times.empty() && t < times.back()) return fail(where + ": keys are not in time order");
        times.push_back(t);
    }
    return true;
}

void JsonReader::readCurve(const Json& key, CurveTimeline& tl, int k, float valueScale, const std::string& where) {
    const auto it = key.find("curve");
    // setCurve is not called for a key without a curve, so the timeline keeps what it has for that
    // key.
    if (it == key.end() || it->is_null()) return;
    const int channels = tl.getChannels();
    Curve curve;
    if (it->is_string()) {
        // "stepped" is the only word accepted, and it holds for the whole key, so each channel
        // gets it.
        if (it->get_ref<const std::string&>() != "stepped") {
            fail(where + ": unknown curve '" + it->get<std::string>() + "'");
            return;
        }
        curve.type = Curve::Stepped;
        for (int c = 0; c < channels; ++c) tl.setCurve(k, c, curve);
        return;
    }
    if (it->is_number()) {
        // Handles spread over the key: curve, c2, c3, c4.
        curve.type = Curve::Bezier;
        // One curve serves all channels. Handles that are left out take the corners (0, 0) and (1,
        // 1): with curve 0.25 and c3 0.75 the handles are (0.25, 0) and (0.75, 1).
        curve.cx1 = number(key, "curve", 0, where);
        curve.cy1 = number(key, "c2", 0, where);
        curve.cx2 = number(key, "c3", 1, where);
        curve.cy2 = number(key, "c4", 1, where);
        for (int c = 0; c < channels; ++c) tl.setCurve(k, c, curve);
        return;
    }
    std::vector<float> h;
    if (!it->is_array() || !floats(*it, h, where)) {
        fail(where + ": 'curve' must be \"stepped\", a number or an array");
        return;
    }
    // The version has to decide here, not the length: four numbers are one curve for all channels
    // in 3.x, but in 4.x they are absolute handles for the first channel only.
    if (!_v4) {
        if (h.size() < 4) {
            fail(where + ": a curve array needs four numbers");
            return;
        }
        curve.type = Curve::Bezier;
        curve = {Curve::Bezier, h[0], h[1], h[2], h[3]};
        for (int c = 0; c < channels; ++c) tl.setCurve(k, c, curve);
        return;
    }
    // Four absolute handle numbers per channel; channels without them stay linear.
    for (int c = 0; c < channels && static_cast<size_t>(c) * 4 + 3 < h.size(); ++c) {
        // o is where the channel's four numbers begin. For a key with two channels, eight numbers
        // serve both. With six, channel 0 takes numbers 0 to 3, and channel 1, which would need
        // number 7, gets no curve.
        const size_t o = static_cast<size_t>(c) * 4;
        // The numbers are pairs of time and value. Only the values take valueScale, to match key
        // values that were scaled when they were read.
        tl.setCurve(k, c, {Curve::AbsoluteBezier, h[o], h[o + 1] * valueScale, h[o + 2], h[o + 3] * valueScale});
    }
}

bool JsonReader::readBoneTimelines(const Json& bones, Animation& anim, const std::string& where) {
    // One row per bone timeline that is read: its name in the file, the property, the members that
    // hold the values, the value of a missing member, and whether it is a distance that takes
    // _scale. A null fieldY marks a single value. The default is 1 for scale, so a key without x
    // or y leaves that axis at its normal size.
    struct Kind {
        const char* name;
        BoneTimeline::Property property;
        const char* fieldX;
        const char* fieldY;
        float def;
        bool scaled;
    };
    static const Kind kKinds[] = {
        {"rotate", BoneTimeline::Rotate, "angle", nullptr, 0, false},
        {"translate", BoneTimeline::Translate, "x", "y", 0, true},
        {"translatex", BoneTimeline::TranslateX, "value", nullptr, 0, true},
        {"translatey", BoneTimeline::TranslateY, "value", nullptr, 0, true},
        {"scale", BoneTimeline::Scale, "x", "y", 1, false},
        {"scalex", BoneTimeline::ScaleX, "value", nullptr, 1, false},
        {"scaley", BoneTimeline::ScaleY, "value", nullptr, 1, false},
        {"shear", BoneTimeline::Shear, "x", "y", 0, false},
        {"shearx", BoneTimeline::ShearX, "value", nullptr, 0, false},
        {"sheary", BoneTimeline::ShearY, "value", nullptr, 0, false},
    };
    for (const auto& [boneName, timelines] : bones.items()) {
        const int boneIndex = _data->findBoneIndex(boneName);
        if (boneIndex < 0) return fail(where + ": bone '" + boneName + "' not found");
        if (!timelines.is_object()) return fail(where + ", bone '" + boneName + "': must be an object");
        for (const auto& [tlName, keys] : timelines.items()) {
            const Kind* kind = nullptr;
            for (const Kind& k : kKinds) {
                if (tlName == k.name) kind = &k;
            }
            if (!kind) continue;  // e.g. the "inherit" timeline
            const std::string at = where + ", bone '" + boneName + "', " + tlName;
            std::vector<float> times;
            if (!keyTimes(keys, times, at)) return false;
            // A list without keys adds no timeline, so one that is added has at least one key.
            if (times.empty()) continue;
            const float s = kind->scaled ? _scale : 1.0f;
            auto tl = std::make_unique<BoneTimeline>(kind->property, boneIndex, static_cast<int>(times.size()), !_v4);
            for (size_t i = 0; i < times.size(); ++i) {
                const Json& key = keys[i];
                float v[2] = {0, 0};
                if (kind->property == BoneTimeline::Rotate) {
                    // The angle may stand under "value" or "angle" and defaults to 0; fieldX and
                    // def of the table are not used for rotation.
                    v[0] = number(key, key.contains("value") ? "value" : "angle", 0, at);
                } else {
                    // With a _scale of 0.5, a translate key with x 20 and no y gives 10 and 0. A
                    // scale key with x 2 and no y gives 2 and 1, because s is 1 there.
                    v[0] = number(key, kind->fieldX, kind->def, at) * s;
                    if (kind->fieldY) v[1] = number(key, kind->fieldY, kind->def, at) * s;
                }
                tl->setKey(static_cast<int>(i), times[i], v);
                // A curve shapes the way to the next key, so the last key has none to read. s goes
                // along so that absolute handles get the same factor as the key values.
                if (i + 1 < times.size()) readCurve(key, *tl, static_cast<int>(i), s, at);
                if (!ok()) return false;
            }
            anim.addTimeline(std::move(tl));
        }
    }
    return true;
}

bool JsonReader::readSlotTimelines(const Json& slots, Animation& anim, const std::string& where) {
    for (const auto& [slotName, timelines] : slots.items()) {
        const int slotIndex = _data->findSlotIndex(slotName);
        if (slotIndex < 0) return fail(where + ": slot '" + slotName + "' not found");
        if (!timelines.is_object()) return fail(where + ", slot '" + slotName + "': must be an object");
        for (const auto& [tlName, keys] : timelines.items()) {
            const std::string at = where + ", slot '" + slotName + "', " + tlName;
            std::vector<float> times;
            if (tlName == "attachment") {
                if (!keyTimes(keys, times, at)) return false;
                auto tl = std::make_unique<AttachmentTimeline>(slotIndex);
                for (size_t i = 0; i < times.size(); ++i) {
                    const auto n = keys[i].find("name");
                    // A key with no name, or with null, clears the slot. This is passed on as a
                    // flag of its own, so it stays distinct from a key whose name is an empty
                    // text.
                    const bool clears = n == keys[i].end() || n->is_null();
                    if (!clears && !n->is_string()) return fail(at + ": 'name' must be a string or null");
                    tl->addKey(times[i], clears ? std::string() : n->get<std::string>(), clears);
                }
                if (!times.empty()) anim.addTimeline(std::move(tl));
                continue;
            }
            // Two spellings can lead to the same mode, such as "color" and "rgba". A name that is
            // not known is skipped before its keys are checked, so damaged keys in such a timeline
            // do not fail the load.
            SlotColorTimeline::Mode mode;
            if (tlName == "color" || tlName == "rgba") {
                mode = SlotColorTimeline::Rgba;
            } else if (tlName == "rgb") {
                mode = SlotColorTimeline::Rgb;
            } else if (tlName == "alpha") {
                mode = SlotColorTimeline::Alpha;
            } else if (tlName == "twoColor" || tlName == "rgba2") {
                mode = SlotColorTimeline::Rgba2;
            } else if (tlName == "rgb2") {
                mode = SlotColorTimeline::Rgb2;
            } else {
                continue;  // sequence and other timelines we do not play
            }
            if (!keyTimes(keys, times, at)) return false;
            if (times.empty()) continue;
            auto tl = std::make_unique<SlotColorTimeline>(mode, slotIndex, static_cast<int>(times.size()));
            for (size_t i = 0; i < times.size(); ++i) {
                const Json& key = keys[i];
                // Room for the widest mode, Rgba2, with its seven values. The mode decides what
                // each place means: Alpha uses only v[0], while Rgba and Rgb fill the places in
                // the order r, g, b, a.
                float v[7] = {1, 1, 1, 1, 0, 0, 0};
                if (mode == SlotColorTimeline::Alpha) {
                    v[0] = number(key, "value", 1, at);
                } else if (mode == SlotColorTimeline::Rgba || mode == SlotColorTimeline::Rgb) {
                    const Color4F c = color(key, "color", Color4F(), mode == SlotColorTimeline::Rgba, at);
                    v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                } else {
                    const bool withAlpha = mode == SlotColorTimeline::Rgba2;
                    const Color4F l = color(key, "light", Color4F(), withAlpha, at);
                    const Color4F d = color(key, "dark", Color4F(0, 0, 0, 1), false, at);
                    v[0] = l.r, v[1] = l.g, v[2] = l.b;
                    int o = 3;
                    // o moves on only when alpha is stored. The dark colour therefore lands in
                    // places 4 to 6 for Rgba2 and 3 to 5 for Rgb2.
                    if (withAlpha) v[o++] = l.a;
                    v[o] = d.r, v[o + 1] = d.g, v[o + 2] = d.b;
                }
                tl->setKey(static_cast<int>(i), times[i], v);
                // Colour values were not scaled, so their handles are passed with a factor of 1.
                if (i + 1 < times.size()) readCurve(key, *tl, static_cast<int>(i), 1.0f, at);
                if (!ok()) return false;
            }
            anim.addTimeline(std::move(tl));
        }
    }
    return true;
}

// Walks from skin to slot to attachment key, down to a list of keys. The names must match what
// readSkins stored, and the attachment found is passed on because its vertices set the size of the
// timeline.
bool JsonReader::readDeformTimelines(const Json& skins, bool nested, Animation& anim, const std::string& where) {
    for (const auto& [skinName, slots] : skins.items()) {
        const Skin* skin = _data->findSkin(skinName);
        if (!skin) return fail(where + ": deform of unknown skin '" + skinName + "'");
        if (!slots.is_object()) return fail(where + ", skin '" + skinName + "': must be an object");
        for (const auto& [slotName, atts] : slots.items()) {
            const int slotIndex = _data->findSlotIndex(slotName);
            if (slotIndex < 0) return fail(where + ": slot '" + slotName + "' not found");
            if (!atts.is_object()) return fail(where + ", slot '" + slotName + "': must be an object");
            for (const auto& [key, value] : atts.items()) {
                const std::string at = where + ", deform of '" + key + "' in slot '" + slotName + "'";
                const Attachment* att = skin->getAttachment(slotIndex, key);
                // A region has no vertex list. readAttachment makes only regions, meshes and
                // bounding boxes, so what passes this test is a VertexAttachment, and the
                // static_cast in readDeformTimeline relies on that.
                if (!att || att->getType() == AttachmentType::Region) {
                    return fail(at + ": no mesh attachment of that name");
                }
                const Json* keys = &value;
                if (nested) {
                    // Newer layout: attachment -> { "deform": [...], "sequence": [...] }.
                    if (!value.is_object()) return fail(at + ": must be an object");
                    keys = array(value, "deform", at);
                    if (!ok()) return false;
                    // An entry that holds other timelines but no deform is valid and adds nothing.
                    if (!keys) continue;
                }
                if (!readDeformTimeline(*keys, slotIndex, att, anim, at)) return false;
            }
        }
    }
    return true;
}

bool JsonReader::readDeformTimeline(const Json& keys, int slotIndex, const Attachment* att, Animation& anim,
                                    const std::string& where) {
    std::vector<float> times;
    if (!keyTimes(keys, times, where)) return false;
    if (times.empty()) return true;
    const auto* va = static_cast<const VertexAttachment*>(att);
    // The number of x and y offsets in a key. Weighted vertices are stored as x, y and weight per
    // bone, and the weight is not deformed, so 9 stored floats give 9 / 3 * 2 = 6 offsets. A plain
    // list has one offset per stored float.
    const size_t floatsCount = va->isWeighted() ? va->vertices.size() / 3 * 2 : va->vertices.size();
    auto tl = std::make_unique<DeformTimeline>(slotIndex, att, static_cast<int>(times.size()),
                                               static_cast<int>(floatsCount));
    for (size_t i = 0; i < times.size(); ++i) {
        const Json& key = keys[i];
        // Each key gets a full list, while the file may give only a part of it. With 8 floats, an
        // "offset" of 4 and three numbers, places 4 to 6 are filled and the others stay 0. A key
        // without "vertices" is all zeros.
        std::vector<float> offsets(floatsCount, 0.0f);
        const Json* verts = array(key, "vertices", where);
        const int start = integer(key, "offset", 0, where);
        if (!ok()) return false;
        if (verts) {
            std::vector<float> v;
            if (!floats(*verts, v, where)) return false;
            // A negative start is refused before the cast, which would turn -1 into a huge number;
            // adding the size could then wrap back into the valid range.
            if (start < 0 || static_cast<size_t>(start) + v.size() > floatsCount) {
                return fail(where + ": deform vertices exceed the mesh");
            }
            for (size_t j = 0; j < v.size(); ++j) offsets[static_cast<size_t>(start) + j] = v[j] * _scale;
        }
        tl->setKeyVertices(static_cast<int>(i), times[i], std::move(offsets));
        if (i + 1 < times.size()) readCurve(key, *tl, static_cast<int>(i), 1.0f, where);
        if (!ok()) return false;
    }
    anim.addTimeline(std::move(tl));
    return true;
}

bool JsonReader::readDrawOrderTimeline(const Json& keys, Animation& anim, const std::string& where) {
    const std::string at = where + ", drawOrder";
    std::vector<float> times;
    if (!keyTimes(keys, times, at)) return false;
    if (times.empty()) return true;
    const int n = static_cast<int>(_data->slots.size());
    auto tl = std::make_unique<DrawOrderTimeline>();
    for (size_t i = 0; i < times.size(); ++i) {
        // A key without "offsets" passes an empty order to addKey, whereas an empty "offsets" list
        // builds the setup order in full.
        const Json* offsets = array(keys[i], "offsets", at);
        if (!ok()) return false;
        std::vector<int> order;
        if (offsets) {
            // Listed slots move by their offset; the others keep their
            // relative setup order in the remaining places.
            order.assign(static_cast<size_t>(n), -1);
            std::vector<int> unchanged;
            // The first slot that has not been dealt with. Slots between two entries go to
            // unchanged in rising order.
            int next = 0;
            for (const auto& entry : *offsets) {
                if (!entry.is_object()) return fail(at + ": offsets must be objects");
                const std::string slotName = name(entry, "slot", at);
                const int offset = integer(entry, "offset", 0, at);
                if (!ok()) return false;
                const int s = _data->findSlotIndex(slotName);
                if (s < 0) return fail(at + ": slot '" + slotName + "' not found");
                // A slot below next was listed twice or out of order, and may already be in
                // unchanged. Accepting it would put one slot in two places.
                if (s < next) return fail(at + ": offsets are not in slot order");
                while (next < s) unchanged.push_back(next++);
                // In 64 bits: the offset may be anything an int holds.
                const int64_t place = static_cast<int64_t>(s) + offset;
                // -1 marks a free place, so the last test refuses two slots that move to the same
                // place.
                if (place < 0 || place >= n || order[static_cast<size_t>(place)] != -1) {
                    return fail(at + ": offset of slot '" + slotName + "' is out of range");
                }
                order[static_cast<size_t>(place)] = s;
                next = s + 1;
            }
            while (next < n) unchanged.push_back(next++);
            // Filled from the back, so that taking from the end of unchanged keeps its order. With
            // four slots and slot 0 moved by 2, order[2] is 0 and unchanged is 1, 2, 3. Place 3
            // takes 3, place 1 takes 2 and place 0 takes 1, which gives 1, 2, 0, 3.
            for (int p = n - 1; p >= 0; --p) {
                if (order[static_cast<size_t>(p)] != -1) continue;
                // Each slot was either placed or put into unchanged, so the counts match; the test
                // keeps back() from being called on an empty list.
                if (unchanged.empty()) return fail(at + ": inconsistent offsets");
                order[static_cast<size_t>(p)] = unchanged.back();
                unchanged.pop_back();
            }
        }
        tl->addKey(times[i], std::move(order));
    }
    anim.addTimeline(std::move(tl));
    return true;
}

bool JsonReader::readEventTimeline(const Json& keys, Animation& anim, const std::string& where) {
    const std::string at = where + ", events";
    std::vector<float> times;
    if (!keyTimes(keys, times, at)) return false;
    if (times.empty()) return true;
    auto tl = std::make_unique<EventTimeline>();
    for (size_t i = 0; i < times.size(); ++i) {
        const Json& key = keys[i];
        const std::string eventName = name(key, "name", at);
        if (!ok()) return false;
        // The events have to be read before the animations for this lookup. The pointer leads into
        // _data, so the key depends on the skeleton data staying alive.
        const EventData* data = _data->findEvent(eventName);
        if (!data) return fail(at + ": event '" + eventName + "' not found");
        Event e;
        e.data = data;
        e.time = times[i];
        // Values missing from the key come from the event's definition: with an int of 5 there and
        // none here, the key carries 5.
        e.intValue = integer(key, "int", data->intValue, at);
        e.floatValue = number(key, "float", data->floatValue, at);
        e.stringValue = string(key, "string", data->stringValue, at);
        e.volume = number(key, "volume", data->volume, at);
        e.balance = number(key, "balance", data->balance, at);
        if (!ok()) return false;
        tl->addKey(std::move(e));
    }
    anim.addTimeline(std::move(tl));
    return true;
}

}  // namespace

// A fresh reader for each call keeps the error and the links of one file away from the next. On
// failure the result is null and the message goes to error, which may itself be null; on success
// error is left untouched.
std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json, std::string* error) const {
    JsonReader reader(_atlas, _scale);
    auto data = reader.read(json);
    if (!data && error) *error = reader.error().empty() ? "Skeleton JSON: unreadable" : reader.error();
    return data;
}

}  // namespace engine::skeleton
