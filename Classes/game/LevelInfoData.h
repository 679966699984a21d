// The level record: one level file read into its rules and its cell grid. The
// grid is also the live board model that every play rule reads and writes.
#pragma once

#include <string>

#include "game/BubbleKinds.h"

// Spelling of the level file. The parser below and the level generator's
// writer both use these, so the two cannot drift apart.
namespace level_file {

constexpr int kRows = 100;         // storage rows; MAXY is at most kRows - 1
constexpr int kColumns = 12;       // storage columns; the board uses 0-10
constexpr int kMaxValueLength = 255;

// What the game plays with: a header value outside these is brought inside
// when the file is read (with one log line), and the level generator writes
// none. A level has at least one shot (none would leave it waiting for a shot
// that cannot be fired) and no more than the shots label shows; the star
// thresholds rise strictly from 1, so every score earns a well-defined count
// and the star bar never divides by a zero span; MAXY names a storage row.
constexpr int kMinShots = 1;
constexpr int kMaxShots = 999;
constexpr int kMinStarScore = 1;
constexpr int kMaxStarScore = 10000000;
constexpr int kMaxMaxY = kRows - 1;
using bubble_kind::kTargetSubType;  // a cell holding a target
constexpr const char* kNameFormat = "map_data/Level_%d_%d.txt";

// Header keys; each must occur once, before any text that contains it.
constexpr const char* kRemainingBubble = "remainingBubble";
constexpr const char* kStar1 = "star1";
constexpr const char* kStar2 = "star2";
constexpr const char* kStar3 = "star3";
constexpr const char* kForcedSecondBubble = "forcedSecondBubble";
constexpr const char* kForcedFirstBubble = "forcedFirstBubble";
constexpr const char* kRedStartChance = "redStartChance";
constexpr const char* kBlueStartChance = "blueStartChance";
constexpr const char* kYellowStartChance = "yellowStartChance";
constexpr const char* kGreenStartChance = "greenStartChance";
constexpr const char* kPurpleStartChance = "purpleStartChance";
constexpr const char* kPinkStartChance = "pinkStartChance";
constexpr const char* kMaxY = "MAXY";
// A header value starts this many characters after its key (the '="').
constexpr int kHeaderValueSkip = 2;

// Cell element attributes, with their '="', in the only order the parser
// accepts; every value must be closed by kValueEnd.
constexpr int kCellKeyCount = 5;
constexpr const char* kCellKeys[kCellKeyCount] = {
    "grid_x=\"", "grid_y=\"", "typeID=\"", "dataValue=\"", "normalBubbleSubType=\""};
constexpr const char* kValueEnd = "\" ";
constexpr const char* kCellEnd = "/>";

// "map_data/Level_<chapter>_<index>.txt" for a 1-based level number.
std::string fileName(int level);

}  // namespace level_file

struct LevelCell {
    int typeID = -1;
    int dataValue = -1;
    int normalBubbleSubType = -1;
    int extraValue = -1;
    bool occupied = false;
    bool visitMark = false;
    bool floatMark = false;
};

class LevelInfoData {
public:
    explicit LevelInfoData(int level);
    ~LevelInfoData();

    // Reads "map_data/Level_%d_%d.txt" for `level` (the argument is not used).
    // A missing or unreadable file is logged and leaves an empty record; the
    // result says whether the file was read.
    bool load_data(int);
    // The same from a level text already in memory (NUL-terminated).
    void load_text(const char* text);

    // Header lookup: first occurrence of `key`, value between the '="' and the
    // next quote; 0 when the key or the closing quote is missing.
    static int read_value(const char* text, const char* key);
    static float read_float(const char* text, const char* key);
    // Parses the cell elements for a board of `maxy` + 1 rows and applies the
    // load-time remapping.
    void init_coord(const char* text, int maxy);

    int level = 0;
    int remainingBubble = 0;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
    int forcedFirstBubble = 0;
    int forcedSecondBubble = 0;
    float redStartChance = 0.0f;
    float blueStartChance = 0.0f;
    float yellowStartChance = 0.0f;
    float greenStartChance = 0.0f;
    float purpleStartChance = 0.0f;
    float pinkStartChance = 0.0f;
    LevelCell cells[level_file::kRows][level_file::kColumns];
    int rowCount = 0;
    int targetCount = 0;
    int maxY = 0;
    // Empty when every header value was inside its bounds; otherwise the
    // values as read and as kept (the text of the log line), so the level
    // generator's checks can refuse what the game would have changed.
    std::string boundsNote;

private:
    void clear();
    void boundHeader(int readMaxY);
    void remapCells(int lastRow);
};

// The record of the level being played; null before the first level.
extern LevelInfoData* g_LevelInfoData;
