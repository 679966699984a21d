/*
 * Takes a JSON snapshot of the running game and writes it to a file. buildStateDump collects the
 * parts in turn: open pages, what they show on screen, the play in progress, the board cells, the
 * player record and the world map. The screen part walks the node tree from the page root, with
 * describePage and describeNestedPages calling each other for pages inside pages. Everything is
 * read from the game's live objects and static data at the moment of the call and nothing is kept
 * between calls, so a part whose source is absent is left out, empty or null.
 */
#include "StateDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "GameHooks.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/RichText.h"
#include "game/LevelInfoData.h"
#include "pages/GameMainPage.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"

namespace desktop {

namespace {

using nlohmann::json;
using TAVO_GAME_LIB::UserDataManager;

bool isPage(const engine::Node* node) { return dynamic_cast<const TAVO_GAME_LIB::UIPage*>(node) != nullptr; }

// These keys are merged into the top level of the dump. buildStateDump later looks for
// "shotsLeft", "level" and "targetCount" among them, so renaming one of those here changes which
// other parts are written.
json playValues(const PlayState& s) {
    return json{{"level", s.level},           {"levelResult", s.levelResult}, {"shotsLeft", s.shotsLeft},
                {"g_nscore", s.g_nscore},     {"freedTargets", s.freedTargets}, {"targetCount", s.targetCount},
                {"boardRows", s.boardRows},   {"usedRows", s.usedRows},     {"scrollRows", s.scrollRows},
                {"comboCount", s.comboCount}, {"currentKind", s.currentKind}, {"nextKind", s.nextKind},
                {"thirdKind", s.thirdKind},   {"aimAngle", s.aimAngle},     {"aimDotsShown", s.aimDotsShown}};
}

// Empty cells are left out, so an entry's place in the array says nothing about its position; that
// is why row and column are written with it.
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
    // Index 0 holds level 1. `count` must not exceed the length of the array behind `values`;
    // playerValues keeps it within kLevelCount.
    json out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(values[i]);
    return out;
}

json playerValues() {
    // The clamp keeps an out-of-range unlocked level from making perLevel read past the arrays.
    int count = std::clamp(UserDataManager::g_nAvailable_Level, 0, UserDataManager::kLevelCount);
    int starTotal = 0;
    for (int i = 0; i < UserDataManager::kLevelCount; ++i) {
        // The total covers all levels, including any beyond the part of the list that is written.
        starTotal += UserDataManager::g_nlevel_star[i];
        if (UserDataManager::g_nlevel_star[i] != 0 || UserDataManager::g_nlevel_score[i] != 0) {
            // A result beyond the unlocked levels makes the list longer: with 12 unlocked and a
            // score at index 19, count becomes 20. It cannot pass kLevelCount, because i stays
            // below it.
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

// --- What is on screen ---------------------------------------------------------

// Design units, to a tenth: enough to aim a tap, and stable across runs.
double tenth(const float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

// The order is x, y, width, height. tenth() rounds in double, so 12.34 is written as 12.3; a float
// rounded to 12.3 and then widened would print with a long tail of digits.
json rectJson(const engine::Rect& r) {
    return json::array({tenth(r.origin.x), tenth(r.origin.y), tenth(r.size.width), tenth(r.size.height)});
}

// The node and every node above it are visible.
bool shown(const engine::Node* node) {
    // The climb starts at the node itself. A hidden ancestor hides the node even when its own flag
    // says visible. Null counts as shown, so callers test for null first.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// `local` must be in the coordinates of `node`. A bounding box is measured in the parent's
// coordinates, so callers pass the parent together with the child's box.
engine::Rect worldRect(const engine::Node& node, const engine::Rect& local) {
    return node.getNodeToWorldTransform().apply(local);
}

engine::Rect screenRect() {
    const engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

// Where the block is now: its form rectangle moved, scaled and turned with
// its container (a dialog making its entrance, a page that pops in).
engine::Rect blockRect(const TAVO_GAME_LIB::UIPage& page, const engine::Node& container, const int block) {
    const engine::Size size = TAVO_GAME_LIB::UIData::getInstance()->getBlockSize(page.getFormIndex(), block);
    // The form rectangle is centred on the container's origin: a block of 200 by 80 becomes x
    // -100, y -40, width 200, height 80 before the transform.
    return worldRect(container, engine::Rect(-size.width / 2.0f, -size.height / 2.0f, size.width, size.height));
}

// The rectangle is already in world coordinates but not yet rounded; rounding happens when it is
// written as JSON.
struct TextFound {
    std::string text;
    engine::Rect rect;
};

// The rich text's written runs, or the node itself before it was laid out.
engine::Rect inkRect(const engine::RichText& rich) {
    // Tells the first run apart from the later ones: the first one sets `ink` instead of being
    // joined to the default rectangle, whose values would otherwise enter the result.
    bool any = false;
    engine::Rect ink;
    for (const engine::Label* run : rich.getRuns()) {
        // A run without a parent has no coordinates to convert from, so it cannot contribute.
        if (!run || !run->getParent()) continue;
        const engine::Rect r = worldRect(*run->getParent(), run->getBoundingBox());
        ink = any ? ink.unionWithRect(r) : r;
        any = true;
    }
    if (any) return ink;
    // A text that is not attached to a parent gets an empty rectangle.
    return rich.getParent() ? worldRect(*rich.getParent(), rich.getBoundingBox()) : engine::Rect();
}

// Texts shown under `node`, not looking into pages nested inside it (they are
// listed on their own).
void collectTexts(const engine::Node* node, std::vector<TextFound>& out) {
    for (const engine::Node* child : node->getChildren()) {
        // Skipping a hidden child skips its whole subtree, so nothing below it has to be tested
        // against its ancestors again.
        if (!child->isVisible() || isPage(child)) continue;
        if (const auto* rich = dynamic_cast<const engine::RichText*>(child)) {
            std::string text;
            // The pieces are joined without a separator, as they are parts of one text: "Level "
            // and "5" give "Level 5". Elements that are not text fail the cast and add nothing.
            for (const auto& element : rich->getElements())
                if (const auto* run = dynamic_cast<const engine::RichElementText*>(element.get())) text += run->getText();
            if (!text.empty()) out.push_back({text, inkRect(*rich)});
            // The search stops here. The runs of a rich text are labels themselves, so going
            // deeper could list the same words again piece by piece.
            continue;
        }
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) {
            // `node` is the label's parent, which is the frame its bounding box is measured in.
            if (!label->getString().empty()) out.push_back({label->getString(), worldRect(*node, label->getBoundingBox())});
            continue;
        }
        collectTexts(child, out);
    }
}

// Declared ahead because describePage and describeNestedPages call each other.
void describePage(const TAVO_GAME_LIB::UIPage& page, const std::string& inside, json& screen);

// Pages drawn inside another one (the map's level buttons), those on screen.
void describeNestedPages(const engine::Node* node, const std::string& owner, json& screen) {
    // Plain nodes are searched through with the same owner. At a page the walk stops, because
    // describePage continues below it with that page as the new owner; a nested page is therefore
    // listed once, under the nearest page above it.
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (const auto* page = dynamic_cast<const TAVO_GAME_LIB::UIPage*>(child)) {
            describePage(*page, owner, screen);
            continue;
        }
        describeNestedPages(child, owner, screen);
    }
}

// One page: its buttons (the blocks a touch can hit now, in hit order) and
// its labels, each with the rectangle it covers on the screen.
void describePage(const TAVO_GAME_LIB::UIPage& page, const std::string& inside, json& screen) {
    const TAVO_GAME_LIB::UIData* forms = TAVO_GAME_LIB::UIData::getInstance();
    const int form = page.getFormIndex();
    const engine::Rect visible = screenRect();
    const std::string name = className(page);
    json buttons = json::array();
    json labels = json::array();
    bool onScreen = false;
    const int blocks = forms->getBlockCount(form);
    // One list of texts per block, filled by the first loop and used again for the buttons. A
    // negative block count is raised to 0, since cast to size_t it would ask for a huge vector.
    std::vector<std::vector<TextFound>> texts(static_cast<size_t>(std::max(blocks, 0)));
    for (int block = 0; block < blocks; ++block) {
        const engine::Node* container = page.getNodeIn(block, false);
        if (!container || !shown(container)) continue;
        const engine::Rect rect = blockRect(page, *container, block);
        // A block outside the screen, or at most one unit wide, gives no labels and does not count
        // as showing the page. Its text list stays empty.
        if (!rect.intersectsRect(visible) || rect.size.width <= 1.0f) continue;
        onScreen = true;
        collectTexts(container, texts[static_cast<size_t>(block)]);
        for (const TextFound& t : texts[static_cast<size_t>(block)])
            labels.push_back({{"block", block},
                              {"name", forms->getBlockName(form, block)},
                              {"text", t.text},
                              {"rect", rectJson(t.rect)},
                              {"blockRect", rectJson(rect)}});
    }
    // The order of the touch areas is kept, so where buttons overlap the reader can tell which one
    // comes first.
    for (const int block : page.getTouchAreas()) {
        const engine::Node* container = page.getNodeIn(block, false);
        if (!container || !shown(container)) continue;
        const engine::Rect rect = blockRect(page, *container, block);
        if (!rect.intersectsRect(visible)) continue;
        std::string text;
        // The block number comes from the touch areas, not from the loop above, so it is checked
        // before it is used as an index. Several texts in one block are joined with spaces: "Play"
        // and "12" give "Play 12".
        if (block >= 0 && block < blocks) {
            for (const TextFound& t : texts[static_cast<size_t>(block)]) text += (text.empty() ? "" : " ") + t.text;
        }
        buttons.push_back({{"block", block}, {"name", forms->getBlockName(form, block)}, {"text", text}, {"rect", rectJson(rect)}});
    }
    // A nested page with nothing on screen is dropped, while a page directly under the root is
    // listed even when its arrays are empty. `inside` is empty just for the latter.
    if (onScreen || inside.empty()) {
        json entry = {{"page", name}, {"form", form}, {"touchEnabled", page.isTouchEnable()}, {"buttons", buttons}, {"labels", labels}};
        if (!inside.empty()) entry["inside"] = inside;
        screen.push_back(std::move(entry));
    }
    // Runs even when this page was dropped, since a page inside it may still be visible. Coming
    // after the push, it places the outer page before its nested ones.
    describeNestedPages(&page, name, screen);
}

// Every open page, bottom first, then the pages drawn inside it.
json screenContents() {
    json screen = json::array();
    TAVO_GAME_LIB::UILayer* layer = TAVO_GAME_LIB::UILayer::getCurrent();
    engine::Node* root = layer ? layer->getPageRoot() : nullptr;
    if (!root) return screen;
    for (engine::Node* child : root->getChildren()) {
        const auto* page = dynamic_cast<const TAVO_GAME_LIB::UIPage*>(child);
        // Hidden pages are passed over here but still named by openPageNames, so "pages" can hold
        // more names than "screen" has outer entries.
        if (page && page->isVisible()) describePage(*page, std::string(), screen);
    }
    return screen;
}

json boxJson(const PlayState::Box& b) {
    return json::array({tenth(b.x), tenth(b.y), tenth(b.width), tenth(b.height)});
}

// What the play layer shows beside the board: the aim helper's ghost, the
// star bar's marks and the goal banner (null while there is none); and where
// the last shot landed, to hold the ghost to.
void addPlayScreen(const PlayState& play, json& dump) {
    // json() is null, so the key is present while a play runs, whether or not there is a ghost.
    dump["aimGhost"] = play.aimGhostShown ? json{{"row", play.aimGhostRow}, {"column", play.aimGhostColumn}} : json();
    // A negative row means that there is no landing to report; row 0 is a real one.
    dump["lastLanding"] = play.lastLandingRow >= 0
                              ? json{{"row", play.lastLandingRow}, {"column", play.lastLandingColumn}}
                              : json();
    // Without a star bar the key is left out entirely, unlike the null used for the other entries
    // here.
    if (play.hasStarBar) {
        json marks = json::array();
        for (size_t i = 0; i < play.starMarks.size(); ++i) {
            const PlayState::StarMark& m = play.starMarks[i];
            marks.push_back({{"star", i + 1}, {"score", m.score}, {"shown", m.shown}, {"lit", m.lit},
                             {"rect", boxJson(m.rect)}});
        }
        dump["starBar"] = json{{"rect", boxJson(play.starBarRect)}, {"marks", marks}};
    }
    dump["goalBanner"] = play.goalBannerShown ? json{{"count", play.goalBannerCount},
                                                     {"line", play.goalBannerLine},
                                                     {"target", play.goalBannerHasTarget},
                                                     {"leaving", play.goalBannerLeaving},
                                                     {"rect", boxJson(play.goalBannerRect)}}
                                              : json();
}

}  // namespace

std::string className(const engine::Node& node) {
    // typeid on a reference to a polymorphic object gives the class it really is, not Node. The
    // name is mangled under the Itanium C++ ABI and has to be decoded before it is readable.
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The text is copied into a string before the buffer, which __cxa_demangle allocates with
    // malloc, is freed. If decoding fails, the mangled name is used, and free accepts the null
    // pointer.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const std::string::size_type colons = name.rfind("::");
    // Drops the namespaces: "TAVO_GAME_LIB::GameMainPage" becomes "GameMainPage", the 2 stepping
    // over the colons. A name without "::" stays whole.
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// Looks at the direct children of the page root, so pages nested inside others are not named. The
// result is empty when there is no current layer or page root.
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
    dump["screen"] = screenContents();

    PlayState play;
    // From here on the presence of "shotsLeft" stands for a successful read. Without it `play` is
    // not written out, so the dump does not show values that belong to no running play.
    if (readPlayState(play)) dump.update(playValues(play));
    if (dump.contains("shotsLeft")) addPlayScreen(play, dump);
    // Boosters: the two buttons, while a play layer runs.
    if (dump.contains("shotsLeft")) {
        dump["boosters"] = json{
            {"left", {{"type", play.leftPropType}, {"count", play.leftPropCount}, {"armed", play.leftPropArmed}}},
            {"right", {{"type", play.rightPropType}, {"count", play.rightPropCount}, {"armed", play.rightPropArmed}}}};
    }
    // The level record fills in "level" and "targetCount" only when the running play has not set
    // them, so the live values win. The cells are written whenever a record is loaded, with or
    // without a play.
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
        const TAVO_GAME_LIB::GameMainPage* page = TAVO_GAME_LIB::GameMainPage::instance;
        const engine::Sprite* icon = page ? page->getPlayerIcon() : nullptr;
        // The icon's own flag is not enough: one under a hidden parent would get a rectangle
        // although nobody can see it.
        if (icon && icon->getParent() && shown(icon))
            dump["map"]["iconRect"] = rectJson(worldRect(*icon->getParent(), icon->getBoundingBox()));
    }
    return dump;
}

bool writeStateDump(const std::string& path, const long long frame) {
    // Non-ASCII text is written as it is, not escaped. With the `replace` handler, invalid UTF-8
    // in a label becomes a replacement character; the default handler would throw and no dump
    // would be made.
    const std::string text = buildStateDump(frame).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        engine::log("HOST: [%s] cannot write the state dump", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs even after a short write, so the file handle is not leaked. Its result counts
    // too, because buffered bytes may reach the disk only now and fail there. On failure the
    // incomplete file stays where it is.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        engine::log("HOST: [%s] state dump not written completely", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
