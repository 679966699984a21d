/*
 * Turns an animation stream into index-linked tables, builds scene nodes from them and steps
 * playback through them. Decoding runs once, section by section in stream order, and rejects only
 * truncated data and negative counts. The links between tables are range-checked when they are
 * followed, so a bad index costs one picture or one value, not the whole animation. An action
 * leads to a run of sequences, a sequence to a frame, a frame to a run of frame modules, and each
 * of those to a picture piece or a particle group. Playback position stays in the caller's State,
 * so several players can share one animation.
 */
#include "models/Animation.h"

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"
#include "base/CheckedReader.h"
#include "ui/ScenesHelper.h"

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Sprite;

namespace TAVO_GAME_LIB {

namespace {

// Transforms 4 and 5 mirror the picture; 1 and 3 turn it a quarter, so its
// width and height swap places when it is centred.
float transformRotation(const int transform) {
    // Transform 4 takes the default branch because it is a mirror without a turn. Transform 5 adds
    // a half turn to the mirror, which together amount to an upside-down flip. An unknown value is
    // drawn like transform 0.
    switch (transform) {
        case 1: return 270.0f;
        case 2: return 180.0f;
        case 3: return 90.0f;
        case 5: return 180.0f;
        default: return 0.0f;
    }
}
bool isFlipped(const int transform) { return transform == 4 || transform == 5; }
bool isQuarterTurn(const int transform) { return transform == 1 || transform == 3; }

// File boxes are edges with y growing downwards.
Rect boxFromEdges(const int l, const int t, const int r, const int b) {
    // The lower edge becomes the rectangle's origin once y points up, hence -b and not -t. Edges
    // l=-10, t=-40, r=10, b=5 give origin (-10, -5), width 20 and height 45.
    return Rect(static_cast<float>(l), static_cast<float>(-b), static_cast<float>(r - l),
                static_cast<float>(b - t));
}

// The cast drops the sign of the byte, so a stored 0xF0 is read as 240 and not as -16. Counts and
// indexes read this way cannot be negative, which is why later checks on them test the upper bound
// alone.
int readUnsignedByte(CheckedReader& in) { return static_cast<uint8_t>(in.readByte()); }
int readUnsignedShort(CheckedReader& in) { return static_cast<uint16_t>(in.readShort()); }

// A signed short count; false (with `why` set) when it is cut off or negative.
bool readCount(CheckedReader& in, int& n, const char* what, const char*& why) {
    // The value is judged only after the stream state, so a failed read is reported as missing
    // data and not as a strange count. A count that passes lies in 0 to 32767, which also limits
    // how much a damaged file can make the following resize allocate.
    n = in.readShort();
    if (!in.ok()) {
        why = what;
        return false;
    }
    if (n < 0) {
        why = "a negative count";
        return false;
    }
    return true;
}

void skipBytes(CheckedReader& in, const int n) {
    for (int i = 0; i < n && in.ok(); ++i) in.readByte();
}

}  // namespace

// Carries the reader and the reason for failure through the decode steps. Each step reads a whole
// section and then asks sectionOk, so the loops in between need no test per value.
class Animation::Decoder {
public:
    explicit Decoder(DataInputStreamEx& stream) : in(stream) {}

    CheckedReader in;
    const char* why = nullptr;

    bool fail(const char* reason) {
        // The first reason is kept, since it names the place where decoding really stopped.
        if (!why) why = reason;
        return false;
    }
    bool count(int& n, const char* what) { return readCount(in, n, what, why); }
    bool sectionOk(const char* what) { return in.ok() || fail(what); }
};

Animation* Animation::read(DataInputStreamEx* in, const std::string& nameForLog) {
    if (!in) return nullptr;
    auto* animation = new Animation();
    animation->name = nameForLog;
    // The decoder lives only for this call. On failure the partly filled object is deleted here,
    // so a caller sees either a complete animation or null.
    Decoder d(*in);
    if (!animation->decode(d)) {
        engine::log("ANIMATION: [%s] damaged: %s", nameForLog.c_str(), d.why ? d.why : "unreadable");
        delete animation;
        return nullptr;
    }
    return animation;
}

bool Animation::decode(Decoder& d) {
    // The order is the order of the sections in the stream, and each step starts where the one
    // before it stopped. The && chain ends at the first failure, so later steps do not read from a
    // wrong position.
    return decodeImagesAndModules(d) && decodeFrames(d) && decodeActions(d) && decodeBoxesAndColors(d);
}

bool Animation::decodeImagesAndModules(Decoder& d) {
    CheckedReader& in = d.in;
    in.readByte();  // header, not interpreted
    const int setCount = readUnsignedByte(in);
    imageSets.resize(static_cast<size_t>(setCount));
    for (ImageSet& set : imageSets) {
        set.name = in.readUTF();
        const int alternatives = readUnsignedByte(in);
        // The test of the stream state ends the loop early on a truncated file, before up to 255
        // more names are appended.
        for (int i = 0; i < alternatives && in.ok(); ++i) set.alternativeNames.push_back(in.readUTF());
    }
    if (!d.sectionOk("the image sets are cut short")) return false;

    int moduleCount = 0;
    if (!d.count(moduleCount, "the module count is missing")) return false;
    modules.resize(static_cast<size_t>(moduleCount));
    for (Module& m : modules) {
        m.imageSet = readUnsignedByte(in);
        m.x = in.readShort();
        m.y = in.readShort();
        m.width = in.readShort();
        m.height = in.readShort();
    }
    if (!d.sectionOk("the modules are cut short")) return false;

    int skippedBytes = 0;
    if (!d.count(skippedBytes, "the first skipped section is missing")) return false;
    // The section holds n bytes followed by n + 1 shorts, so one short must be passed even when n
    // is 0. With n = 4 that is 4 bytes and 5 shorts. A wrong length here would shift everything
    // decoded afterwards.
    skipBytes(in, skippedBytes);
    in.skipShorts(skippedBytes + 1);
    int skippedInts = 0;
    if (!d.count(skippedInts, "the second skipped section is missing")) return false;
    in.skipShorts(2 * skippedInts);
    return d.sectionOk("a skipped section is cut short");
}

bool Animation::decodeFrames(Decoder& d) {
    CheckedReader& in = d.in;
    int frameCount = 0;
    if (!d.count(frameCount, "the frame count is missing")) return false;
    frames.resize(static_cast<size_t>(frameCount));
    // The frame table is stored by column: the box pairs of all frames, then all module counts,
    // then all start indexes. The loops therefore cannot be merged into one pass over the frames.
    // Box indexes are signed bytes, so -1 can stand for no box.
    for (Frame& f : frames) {
        f.collisionBox = in.readByte();
        f.attackBox = in.readByte();
    }
    for (Frame& f : frames) f.moduleCount = readUnsignedByte(in);
    frameStarts.resize(static_cast<size_t>(frameCount) + 1);
    // There is one start more than there are frames, and it has to be read to keep the stream in
    // step. The copy below leaves it out. Neither starts nor counts are compared with the
    // frame-module table here; createSubNode does that for each index.
    for (int& start : frameStarts) start = readUnsignedShort(in);
    for (size_t i = 0; i < frames.size(); ++i) frames[i].firstModule = frameStarts[i];
    if (!d.sectionOk("the frames are cut short")) return false;

    // This count is unsigned and can reach 65535, unlike those read through count(), so there is
    // no negative case to reject and only truncation is checked.
    const int frameModuleCount = readUnsignedShort(in);
    if (!d.sectionOk("the frame-module count is missing")) return false;
    frameModules.resize(static_cast<size_t>(frameModuleCount));
    for (FrameModule& fm : frameModules) {
        fm.transform = in.readByte();
        fm.module = readUnsignedShort(in);
        fm.x = in.readShort();
        fm.y = -static_cast<float>(in.readShort());
        fm.particleGroup = in.readShort();
        fm.extra[0] = in.readShort();
        fm.colorEntry = in.readShort();
        fm.extra[1] = in.readShort();
    }
    return d.sectionOk("the frame modules are cut short");
}

bool Animation::decodeActions(Decoder& d) {
    CheckedReader& in = d.in;
    int actionCount = 0;
    if (!d.count(actionCount, "the action count is missing")) return false;
    actions.resize(static_cast<size_t>(actionCount));
    // Stored by column like the frames: all motion indexes, then all sequence counts, then the
    // starts with one extra entry at the end.
    for (Action& a : actions) a.motion = readUnsignedByte(in);
    for (Action& a : actions) a.sequenceCount = readUnsignedByte(in);
    actionStarts.resize(static_cast<size_t>(actionCount) + 1);
    for (int& start : actionStarts) start = readUnsignedShort(in);
    for (size_t i = 0; i < actions.size(); ++i) actions[i].firstSequence = actionStarts[i];
    if (!d.sectionOk("the actions are cut short")) return false;

    int sequenceCount = 0;
    if (!d.count(sequenceCount, "the sequence count is missing")) return false;
    sequences.resize(static_cast<size_t>(sequenceCount));
    for (Sequence& s : sequences) {
        s.hurtId = in.readShort();
        s.skipNum = in.readShort();
        s.moveDistance = in.readShort();
        s.reserve = in.readShort();
        s.delayFrames = readUnsignedByte(in);
        s.frameId = readUnsignedShort(in);
        s.soundId = in.readShort();
        in.skipShorts(2);
        // Each sequence ends in two lists of variable length that are passed over. With 2 pairs
        // and 1 quintuple, 4 shorts, the second count and 5 shorts are consumed. Because the next
        // record's position depends on these counts, the stream is checked inside the loop and not
        // once after it.
        int pairs = 0;
        if (!d.count(pairs, "a sequence is cut short")) return false;
        in.skipShorts(2 * pairs);
        int quintuples = 0;
        if (!d.count(quintuples, "a sequence is cut short")) return false;
        in.skipShorts(5 * quintuples);
        if (!d.sectionOk("a sequence is cut short")) return false;
    }
    return true;
}

bool Animation::decodeBoxesAndColors(Decoder& d) {
    CheckedReader& in = d.in;
    int collisionCount = 0, attackCount = 0;
    // Both counts come before the first box, so they must be read together, ahead of either list.
    if (!d.count(collisionCount, "the box counts are missing") || !d.count(attackCount, "the box counts are missing"))
        return false;
    const auto readBoxes = [&in](std::vector<Rect>& boxes, const int n) {
        boxes.resize(static_cast<size_t>(n));
        for (Rect& box : boxes) {
            // Separate initialisers in one declaration run from left to right. Passing the four
            // reads straight to boxFromEdges would leave their order to the compiler and could
            // swap the edges.
            const int l = in.readShort(), t = in.readShort(), r = in.readShort(), b = in.readShort();
            box = boxFromEdges(l, t, r, b);
        }
    };
    readBoxes(collisionBoxes, collisionCount);
    readBoxes(attackBoxes, attackCount);
    if (!d.sectionOk("the boxes are cut short")) return false;

    int motionCount = 0;
    if (!d.count(motionCount, "the motion count is missing")) return false;
    motionRecords.resize(static_cast<size_t>(motionCount));
    for (MotionRecord& m : motionRecords) {
        m.vx = in.readByte();
        m.vy = in.readByte();
        m.ax = in.readByte();
        m.ay = in.readByte();
        m.extra = in.readByte();
    }
    if (!d.sectionOk("the motion records are cut short")) return false;

    int colorCount = 0;
    if (!d.count(colorCount, "the colour count is missing")) return false;
    colorEntries.resize(static_cast<size_t>(colorCount));
    for (ColorEntry& c : colorEntries) {
        c.rotationDeg = in.readShort();
        // Scales are stored in hundredths, so 150 becomes 1.5. The colour that follows packs
        // opacity in the top byte, then red, green and blue: 0x80FF4000 gives opacity 128 and
        // colour (255, 64, 0).
        c.scaleX = static_cast<float>(in.readInt()) / 100.0f;
        c.scaleY = static_cast<float>(in.readInt()) / 100.0f;
        const uint32_t argb = static_cast<uint32_t>(in.readInt());
        c.opacity = static_cast<uint8_t>(argb >> 24);
        c.color = engine::Color3B(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                  static_cast<uint8_t>(argb));
    }
    return d.sectionOk("the colour entries are cut short");
}

void Animation::logDamage(const char* what, const int value) const {
    // Logged once because nodes and accessors are asked for the same bad index again and again
    // while an action plays.
    engine::logOnce("ANIMATION: [%s] %s %d is out of range", name.c_str(), what, value);
}

// --- Nodes ---------------------------------------------------------------

Node* Animation::createFrame(const int frame) const {
    Node* node = Node::create();
    if (frame < 0 || frame >= static_cast<int>(frames.size())) {
        logDamage("frame", frame);
        return node;
    }
    const Frame& f = frames[static_cast<size_t>(frame)];
    // The tag equals the module's position within the frame. The overload that changes a node in
    // place finds the old children by these tags, so they must stay 0 to moduleCount - 1. The
    // z-order makes later modules draw over earlier ones.
    for (int i = 0; i < f.moduleCount; ++i) node->addChild(createSubNode(f.firstModule + i), i, i);
    return node;
}

Node* Animation::createSubNode(const int frameModule) const {
    if (frameModule < 0 || frameModule >= static_cast<int>(frameModules.size())) {
        logDamage("frame module", frameModule);
        return Node::create();
    }
    const FrameModule& fm = frameModules[static_cast<size_t>(frameModule)];
    // The particle group decides the kind of node; for a particle module the module index is not
    // looked up at all. Placement happens here for both kinds, while the out-of-range node above
    // is returned unplaced.
    Node* node = fm.particleGroup == -1 ? createImageNode(fm) : createParticleNode(fm);
    placeSubNode(node, fm);
    return node;
}

Node* Animation::createImageNode(const FrameModule& fm) const {
    if (fm.module < 0 || fm.module >= static_cast<int>(modules.size())) {
        logDamage("module", fm.module);
        return Node::create();
    }
    const Module& m = modules[static_cast<size_t>(fm.module)];
    if (m.imageSet >= static_cast<int>(imageSets.size())) {
        logDamage("image set", m.imageSet);
        return Node::create();
    }
    const ImageSet& set = imageSets[static_cast<size_t>(m.imageSet)];
    const std::string path = "vfs/" + set.name;
    engine::Texture2D* texture = ResourceDataCache::getInstance()->addImage(path.c_str(), path.c_str());
    const Rect source(static_cast<float>(m.x), static_cast<float>(m.y), static_cast<float>(m.width),
                      static_cast<float>(m.height));
    Sprite* sprite = texture ? Sprite::createWithTexture(texture, source, false) : nullptr;
    if (!sprite) {
        // No picture (logged by the cache): an empty sprite of the module's
        // size keeps the frame's layout.
        sprite = Sprite::create();
        // placeSubNode centres a node by its content size, so the size has to be set before this
        // function returns.
        sprite->setContentSize(source.size);
    }
    // Additive blending is chosen by the image set's name, so it applies to every module cut from
    // that picture. A reused sprite keeps its blend function, which still fits because reuse
    // requires the same module.
    if (ScenesHelper::getInstance()->isBlendAdditive(set.name)) sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    return sprite;
}

Node* Animation::createParticleNode(const FrameModule& fm) const {
    Node* node = Node::create();
    const auto it = particleGroupFiles.find(fm.particleGroup);
    // A group without registered files gives an empty node and no log entry. A file whose effect
    // cannot be created is skipped, and the rest of the group is still shown.
    if (it == particleGroupFiles.end()) return node;
    for (const std::string& file : it->second) {
        if (Node* system = CacheHelper::createParticleEffect(file.c_str())) node->addChild(system);
    }
    return node;
}

void Animation::placeSubNode(Node* node, const FrameModule& fm) const {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && isFlipped(fm.transform)) sprite->setFlippedX(true);
    float rotation = transformRotation(fm.transform);
    const engine::Size& size = node->getContentSize();
    // The stored offset is the top-left corner, while the node is positioned by its centre. A
    // 40x20 piece at (10, 30) is centred at (30, 20) when upright. After a quarter turn it covers
    // 20x40, so its centre is (20, 10).
    const engine::Vec2 position = isQuarterTurn(fm.transform)
                                      ? engine::Vec2(fm.x + size.height / 2, fm.y - size.width / 2)
                                      : engine::Vec2(fm.x + size.width / 2, fm.y - size.height / 2);
    // The -1 test comes first so that the normal case of no entry is not logged as damage. An
    // index out of range is logged and then treated as no entry.
    const ColorEntry* entry = fm.colorEntry == -1 ? nullptr : findColorEntry(fm.colorEntry);
    if (entry) {
        // The entry's angle is added to that of the transform: transform 3 with 15 degrees gives
        // 105. The position was worked out beforehand from the unscaled size, so the entry's turn
        // and scale leave the centre where it was.
        rotation += entry->rotationDeg;
        node->setScale(entry->scaleX, entry->scaleY);
        if (sprite) {
            sprite->setOpacity(entry->opacity);
            sprite->setColor(entry->color);
        }
    } else if (sprite) {
        // A reused sprite may still carry the tint of its previous frame, so the neutral opacity
        // and colour have to be written explicitly.
        sprite->setOpacity(255);
        sprite->setColor(engine::Color3B::WHITE);
    }
    node->setRotation(rotation);
    node->setPosition(position);
}

void Animation::createFrame(Node* node, const int oldFrame, const int newFrame) const {
    if (!node || oldFrame == newFrame) return;
    const auto moduleRange = [this](const int frame, int& first, int& count) {
        // A bad frame counts as having no modules. As the new frame it empties the node; as the
        // old frame it offers nothing to reuse, and the new modules are all created.
        first = count = 0;
        if (frame < 0 || frame >= static_cast<int>(frames.size())) {
            logDamage("frame", frame);
            return;
        }
        first = frames[static_cast<size_t>(frame)].firstModule;
        count = frames[static_cast<size_t>(frame)].moduleCount;
    };
    const auto validModule = [this](const int index) {
        return index >= 0 && index < static_cast<int>(frameModules.size());
    };

    int oldFirst = 0, oldCount = 0, newFirst = 0, newCount = 0;
    moduleRange(oldFrame, oldFirst, oldCount);
    moduleRange(newFrame, newFirst, newCount);

    // Held while children are re-tagged and removed.
    std::vector<RefPtr<Node>> oldChildren(static_cast<size_t>(oldCount));
    std::vector<bool> used(static_cast<size_t>(oldCount), false);
    // The children are collected before the loop below changes any tag, because afterwards a tag
    // no longer tells the position in the old frame.
    for (int j = 0; j < oldCount; ++j) oldChildren[static_cast<size_t>(j)] = node->getChildByTag(j);

    std::vector<Node*> placed;
    placed.reserve(static_cast<size_t>(newCount));
    for (int i = 0; i < newCount; ++i) {
        const int index = newFirst + i;
        Node* child = nullptr;
        if (validModule(index)) {
            const FrameModule& fm = frameModules[static_cast<size_t>(index)];
            // Takes the first unused old child with the same module and particle group, whatever
            // its position. If the old modules are 5, 7, 5 and the new ones 7, 5, the new first
            // takes old child 1, the new second takes old child 0, and old child 2 is removed. The
            // used flags stop one node from filling two places when a module is repeated.
            for (int j = 0; j < oldCount && !child; ++j) {
                const int oldIndex = oldFirst + j;
                if (used[static_cast<size_t>(j)] || !oldChildren[static_cast<size_t>(j)] || !validModule(oldIndex))
                    continue;
                const FrameModule& old = frameModules[static_cast<size_t>(oldIndex)];
                if (old.module != fm.module || old.particleGroup != fm.particleGroup) continue;
                used[static_cast<size_t>(j)] = true;
                child = oldChildren[static_cast<size_t>(j)].get();
            }
            if (child) {
                // placeSubNode sets the flip only when the transform needs it and the scale only
                // when there is a colour entry. Without this reset, values from the old frame
                // would survive into the new one.
                child->setRotation(0.0f);
                child->setScale(1.0f);
                child->setTag(kReusedTagBase + i);
                node->reorderChild(child, i);
                if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setFlippedX(false);
                placeSubNode(child, fm);
            }
        }
        if (!child) {
            // A new child also gets a temporary tag, since an old child that is not yet handled
            // may still hold tag i.
            child = createSubNode(index);
            node->addChild(child, i, kReusedTagBase + i);
        }
        placed.push_back(child);
    }
    for (int j = 0; j < oldCount; ++j) {
        if (!used[static_cast<size_t>(j)] && oldChildren[static_cast<size_t>(j)])
            node->removeChild(oldChildren[static_cast<size_t>(j)].get(), true);
    }
    // Restores the tags 0 to n - 1 once the leftovers are gone. The next change of frame depends
    // on them to find these children.
    for (size_t i = 0; i < placed.size(); ++i) placed[i]->setTag(static_cast<int>(i));
}

// --- Actions -------------------------------------------------------------

const Animation::Sequence* Animation::findSequence(const int action, const int seq) const {
    // An unknown action returns quietly, while an index outside the sequence table is logged, as
    // it points to damaged data.
    if (action < 0 || action >= static_cast<int>(actions.size())) return nullptr;
    const int index = actions[static_cast<size_t>(action)].firstSequence + seq;
    if (index < 0 || index >= static_cast<int>(sequences.size())) {
        logDamage("sequence", index);
        return nullptr;
    }
    return &sequences[static_cast<size_t>(index)];
}

const Animation::MotionRecord* Animation::findMotion(const int action) const {
    if (action < 0 || action >= static_cast<int>(actions.size())) return nullptr;
    // The motion index was read as an unsigned byte, so only the upper bound needs a test. Several
    // actions may name the same record.
    const int index = actions[static_cast<size_t>(action)].motion;
    if (index >= static_cast<int>(motionRecords.size())) {
        logDamage("motion record", index);
        return nullptr;
    }
    return &motionRecords[static_cast<size_t>(index)];
}

const Animation::ColorEntry* Animation::findColorEntry(const int index) const {
    if (index < 0 || index >= static_cast<int>(colorEntries.size())) {
        logDamage("colour entry", index);
        return nullptr;
    }
    return &colorEntries[static_cast<size_t>(index)];
}

int Animation::getSequnceCount(const int action) const {
    if (action < 0 || action >= static_cast<int>(actions.size())) return 0;
    return actions[static_cast<size_t>(action)].sequenceCount;
}

int Animation::getSequenceIndex(const int action, const int seq) const {
    if (action < 0 || action >= static_cast<int>(actions.size())) return -1;
    // This is the position in the table shared by all actions, computed without checking that a
    // sequence exists there.
    return actions[static_cast<size_t>(action)].firstSequence + seq;
}

int Animation::getFrameId(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->frameId : 0;
}

int Animation::getDelayCount(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->delayFrames : 0;
}

int Animation::getSoundId(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->soundId : -1;
}

int Animation::getKeyFrameHurtID(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->hurtId : 0;
}

int Animation::getKeyFrameSkipNum(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->skipNum : 0;
}

int Animation::getKeyFrameMoveDistance(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->moveDistance : 0;
}

int Animation::getKeyFrameReserve(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    return s ? s->reserve : 0;
}

Rect Animation::getCollisionBox(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    // Frame ids are unsigned in the stream, so only the upper bound is tested. The box index below
    // is signed and needs both tests, with -1 ending in the empty rectangle.
    if (!s || s->frameId >= static_cast<int>(frames.size())) return Rect();
    const int box = frames[static_cast<size_t>(s->frameId)].collisionBox;
    if (box < 0 || box >= static_cast<int>(collisionBoxes.size())) return Rect();
    return collisionBoxes[static_cast<size_t>(box)];
}

Rect Animation::getAttackBox(const int action, const int seq) const {
    const Sequence* s = findSequence(action, seq);
    if (!s || s->frameId >= static_cast<int>(frames.size())) return Rect();
    const int box = frames[static_cast<size_t>(s->frameId)].attackBox;
    if (box < 0 || box >= static_cast<int>(attackBoxes.size())) return Rect();
    return attackBoxes[static_cast<size_t>(box)];
}

int Animation::getActionVX(const int action) const {
    const MotionRecord* m = findMotion(action);
    return m ? m->vx : 0;
}

int Animation::getActionVY(const int action) const {
    const MotionRecord* m = findMotion(action);
    return m ? m->vy : 0;
}

int Animation::getActionAX(const int action) const {
    const MotionRecord* m = findMotion(action);
    return m ? m->ax : 0;
}

int Animation::getActionAY(const int action) const {
    const MotionRecord* m = findMotion(action);
    return m ? m->ay : 0;
}

bool Animation::isKeyFrame(int, const State&) const { return false; }

bool Animation::isLastFrame(const int action, const State& state) const {
    // Uses the same delay test as updateAnimation, so it is true exactly when the next step would
    // wrap. With 3 sequences and a delay of 4 on the last, that is sequence 2, counter 3. An
    // action without sequences never matches, because the sequence would have to be -1.
    return state.sequence == getSequnceCount(action) - 1 && getDelayCount(action, state.sequence) <= state.counter + 1;
}

bool Animation::updateAnimation(const int action, State& state) const {
    const int count = getSequnceCount(action);
    // Besides resetting the state, this guard keeps the modulo below from dividing by zero.
    if (count <= 0) {
        state.sequence = 0;
        state.counter = 0;
        return false;
    }
    const int delay = getDelayCount(action, state.sequence);
    // A delay of 3 holds a sequence for three calls: the counter goes to 1, then 2, and the third
    // call moves on. Delays 0 and 1 both move on at every call. An action with a single sequence
    // also returns true when its delay ends, although the index stays 0, so the caller still
    // notices the wrap.
    if (delay <= state.counter + 1) {
        state.counter = 0;
        state.sequence = static_cast<int16_t>((state.sequence + 1) % count);
        return true;
    }
    ++state.counter;
    return false;
}

void Animation::setParticleGroupFiles(const int group, std::vector<std::string> files) {
    // Replaces an earlier list for the group. The files are looked up when a particle node is
    // built, so nodes that already exist, including those reused between frames, keep their old
    // systems.
    particleGroupFiles[group] = std::move(files);
}

}  // namespace TAVO_GAME_LIB
