#include "game/LevelInfoData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

LevelInfoData* g_LevelInfoData = nullptr;

namespace level_file {

std::string fileName(int level) {
    const int chapter = level / 10 + (level % 10 != 0 ? 1 : 0);
    const int index = level % 10 == 0 ? 10 : level % 10;
    char name[64];
    std::snprintf(name, sizeof name, kNameFormat, chapter, index);
    return name;
}

}  // namespace level_file

namespace {

using level_file::kColumns;
using level_file::kRows;

// Copies at most kMaxValueLength characters so an overlong value can never
// run past the buffer; the numeric conversion only looks at the front anyway.
struct ValueText {
    char text[level_file::kMaxValueLength + 1];

    ValueText(const char* begin, const char* end) {
        const size_t n = std::min(static_cast<size_t>(end - begin),
                                  static_cast<size_t>(level_file::kMaxValueLength));
        std::memcpy(text, begin, n);
        text[n] = '\0';
    }
};

// atoi semantics (leading number, else 0) without atoi's undefined overflow.
int toInt(const char* text) {
    const long v = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Where a header value starts and ends, or false when the key or the closing
// quote is missing.
bool findHeaderValue(const char* text, const char* key, const char** begin, const char** end) {
    if (!text || !key || !*key) return false;
    const char* at = std::strstr(text, key);
    if (!at) return false;
    const char* after = at + std::strlen(key);
    // The value starts past the '="'; stop at the text's end instead of
    // stepping over the terminator when the key is the last thing in it.
    for (int i = 0; i < level_file::kHeaderValueSkip; ++i) {
        if (*after == '\0') return false;
        ++after;
    }
    const char* close = std::strchr(after, '"');
    if (!close) return false;
    *begin = after;
    *end = close;
    return true;
}

}  // namespace

LevelInfoData::LevelInfoData(int level) : level(level) { clear(); }

LevelInfoData::~LevelInfoData() = default;

void LevelInfoData::clear() {
    for (auto& row : cells) {
        for (LevelCell& cell : row) cell = LevelCell();
    }
    rowCount = 0;
    targetCount = 0;
    boundsNote.clear();
}

int LevelInfoData::read_value(const char* text, const char* key) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!findHeaderValue(text, key, &begin, &end)) return 0;
    return toInt(ValueText(begin, end).text);
}

float LevelInfoData::read_float(const char* text, const char* key) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!findHeaderValue(text, key, &begin, &end)) return 0.0f;
    return static_cast<float>(std::strtod(ValueText(begin, end).text, nullptr));
}

bool LevelInfoData::load_data(int) {
    const std::string name = level_file::fileName(level);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<uint8_t> bytes = files->getDataFromFile(name);
    if (bytes.empty()) {
        engine::log("LEVEL: [%s] %s, level %d not loaded", name.c_str(),
                    files->isFileExist(name) ? "is empty" : "missing or unreadable", level);
        clear();
        return false;
    }
    // The file need not end with a NUL; the parser relies on one.
    bytes.push_back('\0');
    load_text(reinterpret_cast<const char*>(bytes.data()));
    return true;
}

void LevelInfoData::load_text(const char* text) {
    using namespace level_file;
    clear();
    if (!text) text = "";
    remainingBubble = read_value(text, kRemainingBubble);
    star1 = read_value(text, kStar1);
    star2 = read_value(text, kStar2);
    star3 = read_value(text, kStar3);
    forcedSecondBubble = read_value(text, kForcedSecondBubble);
    forcedFirstBubble = read_value(text, kForcedFirstBubble);
    redStartChance = read_float(text, kRedStartChance);
    blueStartChance = read_float(text, kBlueStartChance);
    yellowStartChance = read_float(text, kYellowStartChance);
    greenStartChance = read_float(text, kGreenStartChance);
    purpleStartChance = read_float(text, kPurpleStartChance);
    pinkStartChance = read_float(text, kPinkStartChance);
    const int readMaxY = read_value(text, kMaxY);
    boundHeader(readMaxY);
    rowCount = maxY + 1;
    init_coord(text, readMaxY);
}

void LevelInfoData::boundHeader(const int readMaxY) {
    using namespace level_file;
    const int shots = std::clamp(remainingBubble, kMinShots, kMaxShots);
    // Each threshold at least one above the one before it, leaving room for
    // the ones after it below the top.
    const int s1 = std::clamp(star1, kMinStarScore, kMaxStarScore - 2);
    const int s2 = std::clamp(star2, s1 + 1, kMaxStarScore - 1);
    const int s3 = std::clamp(star3, s2 + 1, kMaxStarScore);
    // The grid holds kRows rows; the record never claims more (or fewer than
    // one), so nothing downstream indexes past it.
    maxY = std::clamp(readMaxY, 0, kMaxMaxY);

    std::string note;
    char part[192];
    const auto add = [&note, &part] {
        if (!note.empty()) note += "; ";
        note += part;
    };
    if (shots != remainingBubble) {
        std::snprintf(part, sizeof part, "%s %d outside %d-%d, plays with %d", kRemainingBubble, remainingBubble,
                      kMinShots, kMaxShots, shots);
        add();
    }
    if (s1 != star1 || s2 != star2 || s3 != star3) {
        std::snprintf(part, sizeof part, "stars %d %d %d not rising within %d-%d, plays with %d %d %d", star1, star2,
                      star3, kMinStarScore, kMaxStarScore, s1, s2, s3);
        add();
    }
    if (maxY != readMaxY) {
        std::snprintf(part, sizeof part, "MAXY %d outside 0-%d, rows beyond the grid are ignored", readMaxY,
                      kMaxMaxY);
        add();
    }
    remainingBubble = shots;
    star1 = s1;
    star2 = s2;
    star3 = s3;
    if (note.empty()) return;
    boundsNote = "level " + std::to_string(level) + ": " + note;
    engine::log("LEVEL: %s", boundsNote.c_str());
}

void LevelInfoData::init_coord(const char* text, int maxy) {
    using namespace level_file;
    if (!text) return;
    // One length up front; every search below runs from the cursor to that
    // end, the same as searching the NUL-terminated text, without rescanning it.
    const std::string_view all(text);
    // A cell counts once as a target even when a later element overwrites it.
    bool countedTarget[kRows][kColumns] = {};
    size_t cursor = 0;
    for (;;) {
        int values[kCellKeyCount] = {};
        bool complete = true;
        for (int k = 0; k < kCellKeyCount; ++k) {
            const std::string_view key(kCellKeys[k]);
            const size_t at = all.find(key, cursor);
            const size_t close = at == std::string_view::npos ? at : all.find(kValueEnd, at + key.size());
            if (close == std::string_view::npos) {
                complete = false;
                continue;
            }
            values[k] = toInt(ValueText(text + at + key.size(), text + close).text);
            cursor = close + std::strlen(kValueEnd);
        }
        const int x = values[0];
        const int y = values[1];
        // Only elements inside the storage: X 0-11, Y 1 to MAXY + 1, rows 0-99.
        const bool inside = x >= 0 && x < kColumns && y >= 1 && y - 1 <= maxy && maxy - (y - 1) < kRows;
        if (complete && inside) {
            const int row = maxy - (y - 1);
            LevelCell& cell = cells[row][x];
            cell.typeID = values[2];
            cell.dataValue = values[3];
            cell.normalBubbleSubType = values[4];
            cell.occupied = true;
            if (cell.typeID == 26) cell.normalBubbleSubType = 1;
            const bool target = values[4] == kTargetSubType;
            if (target != countedTarget[row][x]) targetCount += target ? 1 : -1;
            countedTarget[row][x] = target;
        }
        const size_t end = all.find(kCellEnd, cursor);
        if (end == std::string_view::npos) break;
        cursor = end + std::strlen(kCellEnd);
    }
    remapCells(std::min(maxy, kRows - 1));
}

void LevelInfoData::remapCells(int lastRow) {
    for (int row = 0; row <= lastRow; ++row) {
        for (LevelCell& cell : cells[row]) {
            switch (cell.typeID) {
            case 63: cell.extraValue = 1; break;
            case 64: cell.typeID = 65; break;
            case 72:
            case 73:
                cell.typeID = 72;
                cell.normalBubbleSubType = 113;
                break;
            case 76:
                cell.typeID = 72;
                cell.normalBubbleSubType = 112;
                break;
            case 77:
                cell.typeID = 72;
                cell.normalBubbleSubType = 111;
                break;
            case 82: cell.extraValue = 3; break;
            case 101: cell.extraValue = 100; break;
            case 102:
            case 105:
            case 106: cell.extraValue = 2; break;
            default: break;
            }
        }
    }
}
