#include "StateDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "GameHooks.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/LevelInfoData.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace desktop {

namespace {

using nlohmann::json;
using TAVO_GAME_LIB::UserDataManager;

bool isPage(engine::Node* node) { return dynamic_cast<TAVO_GAME_LIB::UIPage*>(node) != nullptr; }

json playValues(const PlayState& s) {
    return json{{"level", s.level},           {"levelResult", s.levelResult}, {"shotsLeft", s.shotsLeft},
                {"g_nscore", s.g_nscore},     {"freedTargets", s.freedTargets}, {"targetCount", s.targetCount},
                {"boardRows", s.boardRows},   {"usedRows", s.usedRows},     {"scrollRows", s.scrollRows},
                {"comboCount", s.comboCount}, {"currentKind", s.currentKind}, {"nextKind", s.nextKind},
                {"thirdKind", s.thirdKind},   {"aimAngle", s.aimAngle},     {"aimDotsShown", s.aimDotsShown}};
}

json occupiedCells(const LevelInfoData& record) {
    json cells = json::array();
    for (int row = 0; row < level_file::kRows; ++row) {
        for (int column = 0; column < level_file::kColumns; ++column) {
            const LevelCell& cell = record.cells[row][column];
            if (!cell.occupied) continue;
            cells.push_back({{"row", row},
                             {"column", column},
                             {"typeID", cell.typeID},
                             {"dataValue", cell.dataValue},
                             {"normalBubbleSubType", cell.normalBubbleSubType},
                             {"extraValue", cell.extraValue}});
        }
    }
    return cells;
}

// Levels 1 .. the last one unlocked or played; the other 1700-odd entries
// are all zero and would only bury the interesting ones.
json perLevel(const int* values, const int count) {
    json out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
    return out;
}

json playerValues() {
    int count = std::clamp(UserDataManager::g_nAvailable_Level, 0, UserDataManager::kLevelCount);
    int starTotal = 0;
    for (int i = 0; i < UserDataManager::kLevelCount; ++i) {
        starTotal += UserDataManager::g_nlevel_star[i];
        if (UserDataManager::g_nlevel_star[i] != 0 || UserDataManager::g_nlevel_score[i] != 0) {
            count = std::max(count, i + 1);
        }
    }
    json boosters = json::array();
    for (const int n : UserDataManager::g_nboosters_count) boosters.push_back(n);
    return json{{"g_nAvailable_Level", UserDataManager::g_nAvailable_Level},
                {"g_nPre_Level", UserDataManager::g_nPre_Level},
                {"g_nCurrent_level", UserDataManager::g_nCurrent_level},
                {"starTotal", starTotal},
                {"g_nlevel_star", perLevel(UserDataManager::g_nlevel_star, count)},
                {"g_nlevel_score", perLevel(UserDataManager::g_nlevel_score, count)},
                {"g_nlive", UserDataManager::g_nlive},
                {"g_nTime", UserDataManager::g_nTime},
                {"g_nCoin", UserDataManager::g_nCoin},
                {"g_nboosters_count", boosters},
                {"g_bsound_flag", UserDataManager::g_bsound_flag},
                {"g_bmusic_flag", UserDataManager::g_bmusic_flag},
                {"isCloseAD", UserDataManager::isCloseAD}};
}

}  // namespace

std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const std::string::size_type colons = name.rfind("::");
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

std::vector<std::string> openPageNames() {
    std::vector<std::string> names;
    TAVO_GAME_LIB::UILayer* layer = TAVO_GAME_LIB::UILayer::getCurrent();
    engine::Node* root = layer ? layer->getPageRoot() : nullptr;
    if (!root) return names;
    // Children are kept in z order, which is the stacking order of the pages.
    for (engine::Node* child : root->getChildren()) {
        if (isPage(child)) names.push_back(className(*child));
    }
    return names;
}

json buildStateDump(const long long frame) {
    json dump = json::object();
    dump["frame"] = frame;
    dump["pages"] = openPageNames();

    PlayState play;
    if (readPlayState(play)) dump.update(playValues(play));
    // Boosters: the two buttons, while a play layer runs.
    if (dump.contains("shotsLeft")) {
        dump["boosters"] = json{
            {"left", {{"type", play.leftPropType}, {"count", play.leftPropCount}, {"armed", play.leftPropArmed}}},
            {"right", {{"type", play.rightPropType}, {"count", play.rightPropCount}, {"armed", play.rightPropArmed}}}};
    }
    if (g_LevelInfoData) {
        if (!dump.contains("level")) dump["level"] = g_LevelInfoData->level;
        if (!dump.contains("targetCount")) dump["targetCount"] = g_LevelInfoData->targetCount;
        dump["cells"] = occupiedCells(*g_LevelInfoData);
    }
    dump["player"] = playerValues();
    // World map: present while the map page is open.
    MapState map;
    if (readMapState(map)) {
        json buttons = json::array();
        for (const MapState::Button& b : map.visibleLevels) buttons.push_back({{"level", b.level}, {"x", b.x}, {"y", b.y}});
        dump["map"] = json{{"offsetY", map.offsetY},       {"contentHeight", map.contentHeight},
                           {"segments", map.segments},     {"segmentFiles", map.segmentFiles},
                           {"iconLevel", map.iconLevel},   {"moving", map.moving},
                           {"cloudY", map.cloudY},         {"cloudLevel", map.cloudLevel},
                           {"touchEnabled", map.touchEnabled}, {"visibleLevels", buttons}};
    }
    return dump;
}

bool writeStateDump(const std::string& path, const long long frame) {
    const std::string text = buildStateDump(frame).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        engine::log("HOST: [%s] cannot write the state dump", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        engine::log("HOST: [%s] state dump not written completely", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
