/*
 * Turns the generator's text inputs into a LevelSources: loadLevelSources reads curve.json through
 * parseCurveParams, then passes each hand level file to parseHandLevel, which decodes its board
 * cell by cell with parseBoardToken. The parsers report bad input by returning false, and each
 * caller puts its own context (row, section or file name) in front of the message. An output may
 * be partly filled after a failure, so it must be used only after a true result. The Curve and
 * WinRateCurve methods evaluate the loaded points for a level.
 */
#include "base/NumberText.h"
#include "levelgen/LevelSources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "game/LevelInfoData.h"

namespace levelgen {

using nlohmann::json;

// Finds the first point at or after the level and interpolates from the point before it. With
// points (1, 2) and (11, 4), level 6 gives 2 + 2 * 5 / 10 = 3. An empty curve gives 0.
double Curve::at(int level) const {
    if (points.empty()) return 0.0;
    const double x = level;
    if (x <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [x1, y1] = points[i];
        // Two points on the same level form a step: with (10, 3) and (10, 5), level 10 stops at
        // the first one and gets 3, while later levels continue from 5.
        if (x <= x1) {
            const auto& [x0, y0] = points[i - 1];
            return x1 == x0 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return points.back().second;
}

namespace {

// Level 1 uses entry 0, level 10 entry 9, and level 11 starts again at entry 0. The second modulo
// keeps the index inside a list shorter than ten, and an empty list leaves the chance to lose
// unscaled.
double rhythmFactor(const std::vector<double>& rhythm, const int level) {
    if (rhythm.empty() || level < 1) return 1.0;
    return rhythm[static_cast<std::size_t>((level - 1) % 10) % rhythm.size()];
}

}  // namespace

// The rhythm scales the chance to lose, not the chance to win: a curve value of 0.6 with factor
// 1.5 gives a loss of 0.4 * 1.5 = 0.6 and a target of 0.4. The clamp is needed because a large
// factor can push the loss above 1.
double WinRateCurve::averageTarget(const int level) const {
    const double loss = (1.0 - average.at(level)) * rhythmFactor(lossRhythm, level);
    return std::clamp(1.0 - loss, 0.0, 1.0);
}

// Uses the same lossRhythm as averageTarget, so both skills have their hard and easy levels at the
// same places in a chapter.
double WinRateCurve::weakTarget(const int level) const {
    const double loss = (1.0 - weak.at(level)) * rhythmFactor(lossRhythm, level);
    return std::clamp(1.0 - loss, 0.0, 1.0);
}

namespace {

// Replaces the points of `out` with the [level, value] pairs under `name`. The curve must exist
// and hold at least one pair; callers handle optional curves before calling.
bool readCurve(const json& curves, const char* name, Curve& out, std::string& error) {
    const auto it = curves.find(name);
    if (it == curves.end() || !it->is_array() || it->empty()) {
        error = std::string("curve \"") + name + "\" missing or empty";
        return false;
    }
    out.points.clear();
    for (const json& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = std::string("curve \"") + name + "\" needs [level, value] pairs";
            return false;
        }
        const double x = p[0].get<double>();
        // Equal levels are allowed and make a step. A falling level is refused because Curve::at
        // stops at the first point that is not before the level, which needs ascending order.
        if (!out.points.empty() && x < out.points.back().first) {
            error = std::string("curve \"") + name + "\" levels must rise";
            return false;
        }
        out.points.emplace_back(x, p[1].get<double>());
    }
    return true;
}

// A value of the wrong type counts as missing and gives the fallback, without an error. Callers
// that cast the result to int cut off fractions, so 8.9 becomes 8.
double number(const json& obj, const char* key, double fallback) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : fallback;
}

// A missing key is a success that leaves `out` as it was, so the caller's defaults survive. A
// caller that must know whether the key was there has to look it up itself.
bool readTriple(const json& obj, const char* key, double out[3]) {
    const auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<double>();
    }
    return true;
}

struct Letter {
    char letter;
    int kind;
};
// Matching is exact, so a lower-case letter gets past the isalpha test in parseBoardToken but is
// then refused as unknown.
constexpr Letter kLetters[] = {{'B', 0},  {'R', 1},  {'Y', 2},  {'G', 3},  {'P', 69},
                               {'K', 70}, {'N', 86}, {'D', 87}, {'S', 10}};

// The range admits negative numbers; parseBoardToken refuses them for the kind only.
bool parseIntField(const std::string& text, int& out) { return number_text::toIntInRange(text, -1000000, 1000000, out); }

}  // namespace

// Fills the kind, subtype and data value, and leaves row and column to the caller. "." succeeds
// with typeID -1, which is how callers recognise an empty cell. "R*" gives kind 1 with the target
// subtype, and "70:2:5" gives kind 70, subtype 2 and data value 5.
bool parseBoardToken(const std::string& token, DesignCell& cell, std::string& error) {
    cell.typeID = -1;
    cell.dataValue = -1;
    cell.subType = -1;
    if (token == ".") return true;
    std::string body = token;
    bool target = false;
    // The mark is taken off first so that letters and numbers share the same target handling. A
    // lone "*" leaves an empty body, which yields no parts below and is refused.
    if (!body.empty() && body.back() == '*') {
        target = true;
        body.pop_back();
    }
    if (body.size() == 1 && std::isalpha(static_cast<unsigned char>(body[0]))) {
        for (const Letter& l : kLetters) {
            if (l.letter == body[0]) cell.typeID = l.kind;
        }
        // typeID still holds the -1 set at the top when no table entry matched.
        if (cell.typeID < 0) {
            error = "unknown board letter \"" + token + "\"";
            return false;
        }
    } else {
        std::vector<std::string> parts;
        std::stringstream ss(body);
        for (std::string part; std::getline(ss, part, ':');) parts.push_back(part);
        // Fields left out keep -1, the same "not set" value the cell was reset to: "70" gives 70,
        // -1, -1. Only the kind is required.
        int values[3] = {-1, -1, -1};
        bool ok = !parts.empty() && parts.size() <= 3;
        for (size_t i = 0; ok && i < parts.size(); ++i) ok = parseIntField(parts[i], values[i]);
        if (!ok || values[0] < 0) {
            error = "bad board token \"" + token + "\"";
            return false;
        }
        cell.typeID = values[0];
        cell.subType = values[1];
        cell.dataValue = values[2];
    }
    // The target mark is stored in subType, the field a modifier would occupy, so a token can have
    // only one of them: "70*" is accepted and "70:2*" is refused.
    if (target) {
        if (cell.subType != -1) {
            error = "token \"" + token + "\" has both a modifier and a target";
            return false;
        }
        cell.subType = level_file::kTargetSubType;
    }
    return true;
}

// The curves (except targetLift), winRates with its lossRhythm, chapterRhythm, palette and
// features are required. Single numbers and the tune, shots and stars sections may be left out and
// then keep the defaults of their structs.
bool parseCurveParams(const std::string& jsonText, CurveParams& out, std::string& error) {
    // The false argument turns exceptions off: malformed text comes back as a discarded value,
    // tested on the next line.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "curve file is not a JSON object";
        return false;
    }
    // The reset has to come first: the lists below are filled with push_back, and many fallbacks
    // are read from `out` itself.
    out = CurveParams();
    // The seed passes through a double, which holds whole numbers exactly only up to 2^53.
    out.seed = static_cast<uint64_t>(number(doc, "seed", 1));
    out.levelCount = static_cast<int>(number(doc, "levelCount", 1700));
    out.spotlightLevels = static_cast<int>(number(doc, "spotlightLevels", 8));
    const auto curves = doc.find("curves");
    if (curves == doc.end() || !curves->is_object()) {
        error = "\"curves\" missing";
        return false;
    }
    // Pairs each JSON key with the field it fills. The pointers refer into `out`, so `out` must
    // not be replaced as a whole while the table is in use.
    const std::pair<const char*, Curve*> named[] = {
        {"colours", &out.colours},         {"rows", &out.rows},
        {"tallChance", &out.tallChance},   {"tallRows", &out.tallRows},
        {"targets", &out.targets},         {"targetDepth", &out.targetDepth},
        {"coherence", &out.coherence},     {"specialShare", &out.specialShare},
        {"mixSize", &out.mixSize},         {"shotSlack", &out.shotSlack},
    };
    for (const auto& [name, curve] : named) {
        if (!readCurve(*curves, name, *curve, error)) return false;
    }
    if (curves->contains("targetLift")) {
        if (!readCurve(*curves, "targetLift", out.targetLift, error)) return false;
    } else {
        // One point makes a flat curve, so the lift is 0 on every level.
        out.targetLift.points = {{1.0, 0.0}};
    }
    if (const auto t = doc.find("tune"); t != doc.end()) {
        if (!t->is_object()) {
            error = "\"tune\" must be an object";
            return false;
        }
        // Each fallback is the current field, so a file may override a single step and keep the
        // other defaults.
        out.tune.colours = number(*t, "colours", out.tune.colours);
        out.tune.coherence = number(*t, "coherence", out.tune.coherence);
        out.tune.targets = number(*t, "targets", out.tune.targets);
        out.tune.specialShare = number(*t, "specialShare", out.tune.specialShare);
        out.tune.targetLift = number(*t, "targetLift", out.tune.targetLift);
        out.tune.deathBubbles = number(*t, "deathBubbles", out.tune.deathBubbles);
    }
    const auto rates = doc.find("winRates");
    if (rates == doc.end() || !rates->is_object()) {
        error = "\"winRates\" missing: the designed win rates per skill";
        return false;
    }
    WinRateCurve& w = out.winRates;
    const std::pair<const char*, Curve*> skills[] = {
        {"strong", &w.strong}, {"average", &w.average}, {"weak", &w.weak}};
    for (const auto& [name, curve] : skills) {
        if (!readCurve(*rates, name, *curve, error)) {
            error = "winRates: " + error;
            return false;
        }
        // Rates are shares, not percentages. averageTarget and weakTarget take 1 - rate as the
        // chance to lose, which would make no sense outside 0 to 1.
        for (const auto& point : curve->points) {
            if (point.second < 0.0 || point.second > 1.0) {
                error = std::string("winRates: \"") + name + "\" rates must lie from 0 to 1";
                return false;
            }
        }
    }
    w.band = number(*rates, "band", w.band);
    w.averageWindow = static_cast<int>(number(*rates, "averageWindow", w.averageWindow));
    w.averageWindowFloor = number(*rates, "averageWindowFloor", w.averageWindowFloor);
    w.weakWindow = static_cast<int>(number(*rates, "weakWindow", w.weakWindow));
    w.weakWindowFloor = number(*rates, "weakWindowFloor", w.weakWindowFloor);
    w.firstLevels = static_cast<int>(number(*rates, "firstLevels", w.firstLevels));
    w.firstLevelsFloor = number(*rates, "firstLevelsFloor", w.firstLevelsFloor);
    // Both ends of the band range are excluded. A window below 1 must not get through because
    // lowWindows in Targets.cpp divides by it, while firstLevels may be 0, which makes
    // checkTargets leave out the check on the first levels.
    if (!(w.band > 0.0 && w.band < 0.5) || w.averageWindow < 1 || w.weakWindow < 1 || w.firstLevels < 0) {
        error = "winRates: band must lie between 0 and 0.5 and the windows hold at least one level";
        return false;
    }
    // Exactly ten entries, one for each position that rhythmFactor can pick within a chapter.
    const auto loss = rates->find("lossRhythm");
    if (loss == rates->end() || !loss->is_array() || loss->size() != 10) {
        error = "winRates: \"lossRhythm\" needs ten factors";
        return false;
    }
    for (const json& f : *loss) {
        if (!f.is_number() || f.get<double>() <= 0) {
            error = "winRates: \"lossRhythm\" factors must be positive numbers";
            return false;
        }
        w.lossRhythm.push_back(f.get<double>());
    }
    // A separate list from lossRhythm with the same shape: ten positive factors, one per chapter
    // position. It does not affect the win rate targets.
    const auto rhythm = doc.find("chapterRhythm");
    if (rhythm == doc.end() || !rhythm->is_array() || rhythm->size() != 10) {
        error = "\"chapterRhythm\" needs ten factors";
        return false;
    }
    for (const json& f : *rhythm) {
        if (!f.is_number() || f.get<double>() <= 0) {
            error = "\"chapterRhythm\" factors must be positive numbers";
            return false;
        }
        out.chapterRhythm.push_back(f.get<double>());
    }
    if (const auto s = doc.find("shots"); s != doc.end() && s->is_object()) {
        out.shots.base = number(*s, "base", out.shots.base);
        out.shots.perTarget = number(*s, "perTarget", out.shots.perTarget);
        out.shots.perCell = number(*s, "perCell", out.shots.perCell);
        out.shots.min = static_cast<int>(number(*s, "min", out.shots.min));
        out.shots.max = static_cast<int>(number(*s, "max", out.shots.max));
    }
    if (const auto s = doc.find("stars"); s != doc.end() && s->is_object()) {
        out.stars.perTarget = number(*s, "perTarget", out.stars.perTarget);
        // A step that truncates to 0 or less, such as 0.5, is raised to 1.
        out.stars.round = std::max(1, static_cast<int>(number(*s, "round", out.stars.round)));
        if (!readTriple(*s, "perCell", out.stars.perCell) || !readTriple(*s, "perShot", out.stars.perShot)) {
            error = "\"stars\" perCell and perShot need three numbers";
            return false;
        }
    }
    const auto palette = doc.find("palette");
    if (palette == doc.end() || !palette->is_array()) {
        error = "\"palette\" missing";
        return false;
    }
    for (const json& p : *palette) {
        if (!p.is_object() || !isColourKind(static_cast<int>(number(p, "kind", -1)))) {
            error = "\"palette\" entries need an ordinary colour \"kind\"";
            return false;
        }
        out.palette.push_back({static_cast<int>(number(p, "kind", 0)), static_cast<int>(number(p, "from", 1))});
    }
    int earlyStartColours = 0;
    // An entry counts when its kind is at most 3 and it opens by level 1. Kinds 0 and 1 from level
    // 1 with kind 2 from level 5 count as two, which is just enough.
    for (const ColourUnlock& c : out.palette) earlyStartColours += c.kind <= 3 && c.from <= 1 ? 1 : 0;
    if (earlyStartColours < 2) {
        error = "\"palette\" needs at least two of the kinds 0-3 from level 1";
        return false;
    }
    const auto features = doc.find("features");
    if (features == doc.end() || !features->is_array()) {
        error = "\"features\" missing";
        return false;
    }
    for (const json& f : *features) {
        // A non-object entry gets its own end iterator, and the is_object test below fails before
        // the iterator is dereferenced.
        const auto name = f.is_object() ? f.find("name") : f.end();
        if (!f.is_object() || name == f.end() || !name->is_string()) {
            error = "\"features\" entries need a \"name\"";
            return false;
        }
        out.features.push_back({name->get<std::string>(), static_cast<int>(number(f, "from", 1))});
    }
    if (out.levelCount < 1 || out.levelCount > 100000) {
        error = "\"levelCount\" out of range";
        return false;
    }
    return true;
}

// Produces the design with its non-empty cells only, plus two flags that record whether the file
// gave its own stars and both starting bubbles.
bool parseHandLevel(const std::string& jsonText, HandLevel& out, std::string& error) {
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    out = HandLevel();
    LevelDesign& d = out.design;
    d.level = static_cast<int>(number(doc, "level", 0));
    d.remainingBubble = static_cast<int>(number(doc, "shots", 0));
    // The fallback of 0 lets this one test catch missing values as well as zero and negative ones.
    if (d.level < 1 || d.remainingBubble < 1) {
        error = "\"level\" and \"shots\" must be positive";
        return false;
    }
    // The key is looked up here because readTriple also succeeds without it, and hasStars must be
    // set only for thresholds that were really given.
    if (const auto stars = doc.find("stars"); stars != doc.end()) {
        double s[3] = {};
        if (!readTriple(doc, "stars", s)) {
            error = "\"stars\" needs three numbers";
            return false;
        }
        d.star1 = static_cast<int>(s[0]);
        d.star2 = static_cast<int>(s[1]);
        d.star3 = static_cast<int>(s[2]);
        out.hasStars = true;
    }
    const auto board = doc.find("board");
    if (board == doc.end() || !board->is_array() || board->empty() ||
        board->size() > static_cast<size_t>(level_file::kRows)) {
        error = "\"board\" needs 1 to 100 rows";
        return false;
    }
    for (size_t row = 0; row < board->size(); ++row) {
        const json& line = (*board)[row];
        if (!line.is_string()) {
            error = "board rows must be strings";
            return false;
        }
        std::stringstream ss(line.get<std::string>());
        int col = 0;
        // Tokens are separated by any amount of white space. The loop header advances `col`, so
        // empty cells skipped by `continue` still take up a column.
        for (std::string token; ss >> token; ++col) {
            DesignCell cell;
            if (!parseBoardToken(token, cell, error)) {
                error = "row " + std::to_string(row) + ": " + error;
                return false;
            }
            // Checked before the cell is stored, so no column above 10 enters the design.
            if (col > 10) {
                error = "row " + std::to_string(row) + " has more than 11 cells";
                return false;
            }
            if (cell.typeID < 0) continue;
            cell.row = static_cast<int>(row);
            cell.column = col;
            d.cells.push_back(cell);
        }
        // After the loop `col` is the number of tokens. Longer rows have already been refused, so
        // this catches short and blank ones.
        if (col != 11) {
            error = "row " + std::to_string(row) + " needs 11 cells";
            return false;
        }
    }
    const char* keys[2] = {"first", "second"};
    int* fields[2] = {&d.forcedFirstBubble, &d.forcedSecondBubble};
    int forced = 0;
    for (int i = 0; i < 2; ++i) {
        const auto it = doc.find(keys[i]);
        if (it == doc.end()) continue;
        DesignCell cell;
        // Reuses the board notation, so "R" selects kind 1. An empty or otherwise colourless token
        // is left to isColourKind to refuse, and only the kind is kept.
        if (!it->is_string() || !parseBoardToken(it->get<std::string>(), cell, error) ||
            !isColourKind(cell.typeID)) {
            error = std::string("\"") + keys[i] + "\" must name an ordinary colour";
            return false;
        }
        *fields[i] = cell.typeID;
        ++forced;
    }
    // One key alone still sets its field in the design, but the flag needs both.
    out.hasForced = forced == 2;
    return true;
}

// Fills the curve and the hand levels; the calibration table in `out` is left untouched.
bool loadLevelSources(const std::string& dir, LevelSources& out, std::string& error) {
    namespace fs = std::filesystem;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path root = fs::absolute(dir);
    const std::string curveText = files->getStringFromFile((root / "curve.json").string());
    if (curveText.empty()) {
        error = (root / "curve.json").string() + ": missing or empty";
        return false;
    }
    if (!parseCurveParams(curveText, out.curve, error)) {
        error = "curve.json: " + error;
        return false;
    }
    std::vector<fs::path> handFiles;
    std::error_code ec;
    // With the error code overload, a missing hand directory gives an empty range, so the set
    // simply has no hand levels.
    for (const auto& entry : fs::directory_iterator(root / "hand", ec)) {
        if (entry.path().extension() == ".json") handFiles.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes it predictable which bad file, or which of two
    // duplicates, is reported.
    std::sort(handFiles.begin(), handFiles.end());
    // Without this, loading into the same object again would report every level as designed twice.
    out.hand.clear();
    for (const fs::path& p : handFiles) {
        HandLevel level;
        if (!parseHandLevel(files->getStringFromFile(p.string()), level, error)) {
            error = p.filename().string() + ": " + error;
            return false;
        }
        // The key is the level number inside the file, not the file name. emplace keeps the
        // existing entry and returns false in `second` when the number is taken.
        if (!out.hand.emplace(level.design.level, level).second) {
            error = p.filename().string() + ": level " + std::to_string(level.design.level) + " designed twice";
            return false;
        }
    }
    return true;
}

}  // namespace levelgen
