// Writes frame animations "ANIMATION/<class>.actor" in the layout
// Animation::read decodes. Values are given as the file holds them: y grows
// downwards and boxes are edges (left, top, right, bottom).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/Animation.h"

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

// Records the file holds as the game decodes them.
using ActorImageSet = TAVO_GAME_LIB::Animation::ImageSet;
using ActorModule = TAVO_GAME_LIB::Animation::Module;
using ActorFrame = TAVO_GAME_LIB::Animation::Frame;
using ActorAction = TAVO_GAME_LIB::Animation::Action;

// The records below stay as the file holds them, unlike the decoded ones:
// y grows downwards, boxes are edges, scales are hundredths and sequences
// carry the records the game skips.
struct ActorFrameModule {
    int transform = 0;
    int module = 0;
    int x = 0, y = 0;  // top-left corner from the frame origin, y down
    int particleGroup = -1;
    int colorEntry = -1;
    int unused[2] = {0, 0};
};

struct ActorSequence {
    int hurtId = 0, skipNum = 0, moveDistance = 0, reserve = 0;
    int delay = 1;
    int frameId = 0;
    int soundId = -1;
    // Records the game skips; written as zeros.
    int pairCount = 0;
    int quintupleCount = 0;
};

struct ActorBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ActorColorEntry {
    int rotationDeg = 0;
    int scaleX100 = 100, scaleY100 = 100;
    uint32_t argb = 0xFFFFFFFFu;
};

struct ActorFile {
    int header = 0;
    std::vector<ActorImageSet> imageSets;
    std::vector<ActorModule> modules;
    // Sections the game skips.
    std::vector<uint8_t> unusedBytes;
    std::vector<int> unusedInts;
    std::vector<ActorFrame> frames;
    std::vector<ActorFrameModule> frameModules;
    std::vector<ActorAction> actions;
    std::vector<ActorSequence> sequences;
    std::vector<ActorBox> collisionBoxes;
    std::vector<ActorBox> attackBoxes;
    std::vector<std::vector<int8_t>> motionRecords;  // five bytes each
    std::vector<ActorColorEntry> colorEntries;

    // Appends a frame made of new frame modules; returns its index.
    int addFrame(const std::vector<ActorFrameModule>& pieces, int collisionBox = -1, int attackBox = -1);
    // Appends an action made of new sequences; returns its index.
    int addAction(const std::vector<ActorSequence>& steps, int motion = 0);
};

class ActorWriter {
public:
    // Writes the tables as they are; a count too large for its field wraps.
    static void write(const ActorFile& file, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // Empty when every count and index fits its field, else what does not.
    static std::string checkFits(const ActorFile& file);
    // False (logged) when a count does not fit its field or the file cannot
    // be written; nothing is written then.
    static bool writeFile(const ActorFile& file, const std::string& path);
};

}  // namespace assetc
