// A frame animation: the decoded tables of one ".actor" file, and the nodes
// built for its frames (rectangular pieces of pictures, placed, turned,
// flipped, scaled and tinted).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace TAVO_GAME_LIB {

class DataInputStreamEx;

class Animation {
public:
    struct ImageSet {
        // The picture is "vfs/<name>".
        std::string name;
        std::vector<std::string> alternativeNames;  // not interpreted
    };
    struct Module {
        int imageSet = 0;
        // Source rectangle in pixels, from the picture's top-left corner.
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Frame {
        int collisionBox = -1;
        int attackBox = -1;
        int moduleCount = 0;
        int firstModule = 0;
    };
    struct FrameModule {
        int transform = 0;  // 0-5, see createSubNode
        int module = 0;
        // Offset of the module's top-left corner from the frame origin, y up
        // (the file's y is negated on reading).
        float x = 0.0f, y = 0.0f;
        int particleGroup = -1;  // -1: an image module
        int colorEntry = -1;     // -1: none
        int extra[2] = {0, 0};   // not interpreted
    };
    struct Action {
        int motion = 0;
        int sequenceCount = 0;
        int firstSequence = 0;
    };
    struct Sequence {
        int hurtId = 0, skipNum = 0, moveDistance = 0, reserve = 0;
        int delayFrames = 0;
        int frameId = 0;
        int soundId = -1;  // -1: none
    };
    struct MotionRecord {
        int8_t vx = 0, vy = 0, ax = 0, ay = 0, extra = 0;
    };
    struct ColorEntry {
        float rotationDeg = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
        uint8_t opacity = 255;
        engine::Color3B color;
    };
    // Where an animation player stands: the sequence within the action and the
    // engine frames already spent on it.
    struct State {
        int16_t sequence = 0;
        int16_t counter = 0;
    };

    // Tag offset that marks a child already placed for the new frame while a
    // frame node is turned into another.
    static constexpr int kReusedTagBase = 10000;

    // Decodes an ".actor" stream; the caller owns the result. Null (logged
    // with `nameForLog`) when the stream is truncated or holds a negative
    // count: a damaged file never yields half an animation.
    static Animation* read(DataInputStreamEx* in, const std::string& nameForLog = std::string());

    // A new plain node (autoreleased) holding createSubNode(first + i) with
    // z-order i and tag i for each frame module i of the frame. An empty node
    // for a frame out of range (logged once).
    engine::Node* createFrame(int frame) const;
    // Turns a node built for frame `oldFrame` into frame `newFrame` in place,
    // keeping the module nodes the two frames share.
    void createFrame(engine::Node* node, int oldFrame, int newFrame) const;
    // A new node (autoreleased) for one frame module: a sprite for an image
    // module, a node of particle systems for a particle module. A frame
    // module, module or image set out of range gives an empty node (logged
    // once), so a damaged file shows a gap instead of crashing.
    engine::Node* createSubNode(int frameModule) const;

    // Action accessors; neutral values (0, -1 for the sound, empty boxes) for
    // an action or sequence out of range.
    int getActionCount() const { return static_cast<int>(actions.size()); }
    int getSequnceCount(int action) const;
    int getSequenceIndex(int action, int seq) const;
    int getFrameId(int action, int seq) const;
    int getDelayCount(int action, int seq) const;
    int getSoundId(int action, int seq) const;
    int getKeyFrameHurtID(int action, int seq) const;
    int getKeyFrameSkipNum(int action, int seq) const;
    int getKeyFrameMoveDistance(int action, int seq) const;
    int getKeyFrameReserve(int action, int seq) const;
    // The boxes the sequence's frame names; the empty rectangle for none.
    engine::Rect getCollisionBox(int action, int seq) const;
    engine::Rect getAttackBox(int action, int seq) const;
    int getActionVX(int action) const;
    int getActionVY(int action) const;
    int getActionAX(int action) const;
    int getActionAY(int action) const;

    // No sequence is a key frame in this game.
    bool isKeyFrame(int action, const State& state) const;
    // On the action's last sequence with its delay used up.
    bool isLastFrame(int action, const State& state) const;
    // One engine frame: true when the sequence changed. A delay of 0 counts
    // as 1. An action without sequences never moves.
    bool updateAnimation(int action, State& state) const;

    // Particle modules show one particle system per file of their group.
    // The files come from the caller: the animation files carry none.
    void setParticleGroupFiles(int group, std::vector<std::string> files);

    const std::string& getName() const { return name; }
    const std::vector<ImageSet>& getImageSets() const { return imageSets; }
    const std::vector<Module>& getModules() const { return modules; }
    const std::vector<Frame>& getFrames() const { return frames; }
    const std::vector<FrameModule>& getFrameModules() const { return frameModules; }
    const std::vector<Action>& getActions() const { return actions; }
    const std::vector<Sequence>& getSequences() const { return sequences; }
    const std::vector<engine::Rect>& getCollisionBoxes() const { return collisionBoxes; }
    const std::vector<engine::Rect>& getAttackBoxes() const { return attackBoxes; }
    const std::vector<MotionRecord>& getMotionRecords() const { return motionRecords; }
    const std::vector<ColorEntry>& getColorEntries() const { return colorEntries; }

private:
    class Decoder;

    Animation() = default;

    bool decode(Decoder& d);
    bool decodeImagesAndModules(Decoder& d);
    bool decodeFrames(Decoder& d);
    bool decodeActions(Decoder& d);
    bool decodeBoxesAndColors(Decoder& d);

    const Sequence* findSequence(int action, int seq) const;
    const MotionRecord* findMotion(int action) const;
    const ColorEntry* findColorEntry(int index) const;
    engine::Node* createImageNode(const FrameModule& fm) const;
    engine::Node* createParticleNode(const FrameModule& fm) const;
    // Flip, transform rotation, centring and colour entry of a module node
    // whose rotation, scale and flip are at their neutral values.
    void placeSubNode(engine::Node* node, const FrameModule& fm) const;
    void logDamage(const char* what, int value) const;

    std::string name;
    std::vector<ImageSet> imageSets;
    std::vector<Module> modules;
    std::vector<Frame> frames;
    // One more entry than the frames: the last marks the end.
    std::vector<int> frameStarts;
    std::vector<FrameModule> frameModules;
    std::vector<Action> actions;
    // One more entry than the actions: the last marks the end.
    std::vector<int> actionStarts;
    std::vector<Sequence> sequences;
    std::vector<engine::Rect> collisionBoxes;
    std::vector<engine::Rect> attackBoxes;
    std::vector<MotionRecord> motionRecords;
    std::vector<ColorEntry> colorEntries;
    std::map<int, std::vector<std::string>> particleGroupFiles;
};

}  // namespace TAVO_GAME_LIB
