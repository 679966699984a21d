// The UI forms of "uiform.bin": every page is a form, a numbered list of
// rectangular blocks on the 720 x 1280 design screen. Answers the geometry of
// blocks and builds the display node of a block in a given state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace TAVO_GAME_LIB {

class Animation;
class CheckedReader;

class UIData {
public:
    // Index of the values in a block record; 22-24 exist for kind 3 only.
    enum Field {
        kKind = 0,
        kOpClass = 2,
        kOpAction = 3,
        kShowDelay = 5,
        kTurning = 6,
        kHidden = 7,
        kX = 9,
        kY = 10,
        kWidth = 11,
        kHeight = 12,
        kScaleX = 15,
        kScaleY = 16,
        kPopIn = 17,
        kModal = 18,
        kNormalClass = 19,
        kNormalAction = 20,
        kSelectedClass = 22,
        kSelectedAction = 23,
        kMaxFieldCount = 25,
    };
    static constexpr int kPressableKind = 3;
    // Values a block record holds, its kind included; the form writer uses
    // it too, so the two cannot disagree about a record's length.
    static constexpr int fieldCountOfKind(int kind) { return kind == kPressableKind ? kMaxFieldCount : kSelectedClass; }
    // Show delay that builds a block at once without its opening animation.
    static constexpr int kShowAtOnce = -2;
    // Effect mask the game passes to every animation player.
    static constexpr int kPlayerEffectMask = 0x1EF6;

    using Block = std::array<int16_t, kMaxFieldCount>;

    static UIData* getInstance();
    static void destoryInstance();

    // Reads the form file; called once at boot with "uiform.bin". Block
    // positions are turned into centres relative to the screen centre (y up)
    // against the visible size at this moment. A damaged file keeps the forms
    // that were whole (logged). True only when the whole file was read.
    bool load(const char* path);

    int getFormCount() const { return formCount; }
    // The picture files ("vfs/<image set>") of every class the blocks of the
    // form show, each once; empty for an unknown form.
    std::vector<std::string> getFormPictures(int form) const;
    // 1 for a form out of range.
    int getBlockCount(int form) const;
    // The name the form file gives the block ("play", "close"); empty out of
    // range or for a file without names.
    std::string getBlockName(int form, int block) const;

    // The operations below log a form or block out of range once and give a
    // neutral result: zero vectors and sizes, scale 1, delay 0, false.
    engine::Vec2 getBlockCenter(int form, int block) const;
    // The centre in screen coordinates (origin at the bottom left).
    engine::Vec2 getBlockCenterOpenGL(int form, int block) const;
    engine::Size getBlockSize(int form, int block) const;
    // Relative to the screen centre; all 0 out of range (not logged).
    engine::Rect getBlockRect(int form, int block) const;
    // In screen coordinates; all 0 out of range (not logged).
    engine::Rect getBlockRectOpenGL(int form, int block) const;
    engine::Vec2 getBlockLeftTop(int form, int block) const;
    engine::Vec2 getBlockLeftBottom(int form, int block) const;
    // Moves the block so that its top-left corner is at `leftTop`.
    void setBlockLeftTop(int form, int block, const engine::Vec2& leftTop);
    float getBlockScaleX(int form, int block) const;
    float getBlockScaleY(int form, int block) const;
    int getBlockShowDelay(int form, int block) const;
    // True out of range (not logged): a block that does not exist stays hidden.
    bool isDefaultHideBlock(int form, int block) const;
    bool isBlockHasOpAction(int form, int block) const;
    bool isBlockHasSelectedAction(int form, int block) const;
    // Switches of the form, kept on its block 1.
    bool isUIDefaultOpEffect(int form) const;
    bool isUIBlackBG(int form) const;

    // The block's display node in its normal or selected state: a still frame,
    // an animation player or a skeleton effect. Null when the state has no
    // animation (or the block's class is not in the class list). Autoreleased.
    engine::Node* createBlock(int form, int block, bool selected, bool loop);
    // With `op` true and an opening animation: a node that plays the opening
    // animation once and then the normal action of the same class (or goes
    // away when there is none). Otherwise createBlock(form, block, false, true).
    engine::Node* createOpToNormalBlock(int form, int block, bool op);

    // Null out of range (not logged).
    const Block* findBlock(int form, int block) const;
    // Empty for an index out of range.
    std::string getClassName(int classIndex) const;
    // The class's frame animation; null for a skeleton class or out of range.
    Animation* getClassAnimation(int classIndex) const;

private:
    UIData() = default;
    ~UIData() = default;
    UIData(const UIData&) = delete;
    UIData& operator=(const UIData&) = delete;

    void clear();
    bool readClassList(CheckedReader& in, const char* path);
    bool skipGroups(CheckedReader& in, const char* path);
    bool readForms(CheckedReader& in, const char* path);
    // findBlock that logs a miss once, naming the operation.
    const Block* requireBlock(int form, int block, const char* operation) const;
    bool hasClass(int classIndex, int formIndex, int blockIndex) const;
    static engine::Size visibleSize();
    // Field 6: a random start angle and one slow turn every 36 s, forever.
    void applyTurning(const Block& b, engine::Node* node) const;
    engine::Node* createFrameNode(int classIndex, int action, bool loop);
    engine::Node* createOpToNormalFrameNode(Animation* ani, int opAction, int normalAction);

    std::vector<std::string> classNames;
    std::vector<Animation*> animations;
    int16_t formCount = 0;
    std::vector<int16_t> blockCounts;
    std::vector<std::vector<Block>> blockRecords;
    std::vector<std::vector<std::string>> blockNames;  // parallel to blockRecords

    static UIData* instance;
};

}  // namespace TAVO_GAME_LIB
