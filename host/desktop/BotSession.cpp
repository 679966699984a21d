#include "BotSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "StateDump.h"
#include "base/RunSeed.h"
#include "base/Tools.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"

namespace desktop {

namespace {

using TAVO_GAME_LIB::GameLayerPage;
using TAVO_GAME_LIB::UILayer;

constexpr const char* kCoverPage = "FengMianPage";
// Ten minutes of game time: a run still going then is stuck.
constexpr long long kMaxRunFrames = 60LL * 60 * 10;
// A single run keeps going this long after its result page opened, so the
// page is on screen in the final state.
constexpr long long kFramesAfterResult = 90;

GameLayer* runningLayer() { return GameLayerPage::runningGameLayer(); }

bool coverIsOpen() {
    const std::vector<std::string> pages = openPageNames();
    return std::find(pages.begin(), pages.end(), kCoverPage) != pages.end();
}

}  // namespace

std::string botRunHeader() {
    return "level,skill,run,seed,result,shots_given,shots_fired,shots_left,score,stars,star1,star2,star3,"
           "targets,freed_targets,frames";
}

// The fields follow the order of botRunHeader, so a new column has to go into both. Text beyond
// 511 characters is cut.
std::string botRunLine(const BotRunResult& r) {
    char text[512];
    std::snprintf(text, sizeof text, "%d,%s,%d,%ld,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%lld", r.level, r.skill.c_str(),
                  r.run, r.seed, r.result.c_str(), r.shotsGiven, r.shotsFired, r.shotsLeft, r.score, r.stars, r.star1,
                  r.star2, r.star3, r.targets, r.freedTargets, r.frames);
    return text;
}

int starsForScore(const int score, const int star1, const int star2, const int star3) {
    return Board::starsForScore(score, star1, star2, star3);
}

void startRunningLevelCurtain() {
    if (GameLayer* layer = runningLayer()) layer->curtainHasReady();
}

long BotSession::runSeed(const long base, const int level, const int run) {
    return run_seed::of(base, level, run);
}

BotSession::BotSession(Config config, BotInput& input) : _config(std::move(config)), _input(input) {
    if (_config.skills.empty()) {
        BotSkill strong;
        botSkillByName("strong", strong);
        _config.skills.push_back(strong);
    }
    _config.runs = std::max(1, _config.runs);
    _bot = std::make_unique<Autoplayer>(_config.skills.front(), static_cast<uint64_t>(_config.seed));
    if (!_config.reportPath.empty()) {
        _report = std::fopen(_config.reportPath.c_str(), "wb");
        if (_report) {
            // Flushed at once, so a table that cannot be written (a full
            // disk) is known before any level is played.
            writeReportLine(botRunHeader());
        } else {
            engine::log("BOT: [%s] cannot write the run table: %s", _config.reportPath.c_str(), std::strerror(errno));
            _reportFailed = true;
        }
    }
}

BotSession::~BotSession() { closeReport(); }

void BotSession::writeReportLine(const std::string& line) {
    if (!_report || _reportFailed) return;
    if (std::fprintf(_report, "%s\n", line.c_str()) < 0 || std::fflush(_report) != 0) {
        engine::log("BOT: [%s] cannot write the run table: %s", _config.reportPath.c_str(), std::strerror(errno));
        _reportFailed = true;
    }
}

bool BotSession::closeReport() {
    if (_report) {
        if (std::fclose(_report) != 0 && !_reportFailed) {
            engine::log("BOT: [%s] cannot write the run table: %s", _config.reportPath.c_str(), std::strerror(errno));
            _reportFailed = true;
        }
        _report = nullptr;
    }
    return !_reportFailed;
}

void BotSession::beforeFrame(const long long frame) {
    if (_done) return;
    // Zero means no single run has ended, which works because the host counts frames from 1. A
    // result at frame 500 ends the session at frame 590.
    if (_endFrame > 0) {
        if (frame - _endFrame >= kFramesAfterResult) _done = true;
        return;
    }
    if (!_running) {
        if (!openNextRun(frame)) return;
    }
    watchRun(frame);
}

bool BotSession::openNextRun(const long long frame) {
    // With 2 skills and 3 runs a level takes 6 places: index 10 is the second level, place 4 in
    // it, so the second skill (4 / 3 = 1) and run 1 (4 % 3).
    const std::size_t perLevel = _config.skills.size() * static_cast<std::size_t>(_config.runs);
    const std::size_t total = _config.levels.size() * perLevel;
    if (_next >= total) {
        _done = true;
        return false;
    }
    const int level = _config.levels[_next / perLevel];
    const std::size_t inLevel = _next % perLevel;
    const BotSkill& skill = _config.skills[inLevel / static_cast<std::size_t>(_config.runs)];
    const int run = static_cast<int>(inLevel % static_cast<std::size_t>(_config.runs));
    const long seed = _config.batch ? runSeed(_config.seed, level, run) : _config.seed;

    if (_config.batch) {
        // The first level waits for the cover, as a player does.
        if (!_started && !coverIsOpen()) return false;
        UILayer* ui = UILayer::getCurrent();
        if (!ui || !ui->getPageRoot()) {
            engine::log("BOT: no UI layer to open level %d in; batch stopped", level);
            _done = true;
            return false;
        }
        // Every page (and the backdrops between them) goes, then the level's
        // in-play page opens on its own: a fresh level, as from the map.
        // NOTE: one at a time from the end: a page that leaves may take others
        // (its backdrop) with it.
        engine::Node* root = ui->getPageRoot();
        while (!root->getChildren().empty()) root->getChildren().back()->removeFromParentAndCleanup(true);
        // Each run starts as a new player's first game, so no run depends on
        // the ones before it (lives, gift chances, boosters, progress).
        TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
        TAVO_GAME_LIB::Tools::setSeedOverride(seed);
        GameLayerPage* page = GameLayerPage::create(level);
        if (!page) {
            engine::log("BOT: the in-play page of level %d could not be made", level);
            // Moves on, or the same level would be tried again on every frame. No row is written
            // for it.
            ++_next;
            return false;
        }
        ui->popup(page, 0, false, false);
    }
    _started = true;
    _running = true;
    _decided = false;
    _runStartFrame = frame;
    _current = BotRunResult();
    _current.level = level;
    _current.skill = skill.name;
    _current.run = run;
    _current.seed = seed;
    _bot = std::make_unique<Autoplayer>(skill, static_cast<uint64_t>(seed));
    return true;
}

void BotSession::watchRun(const long long frame) {
    GameLayer* layer = runningLayer();
    if (frame - _runStartFrame > kMaxRunFrames) {
        finishRun("timeout", frame);
        return;
    }
    if (!layer || !g_LevelInfoData) return;
    if (layer->board.levelResult != 0 && !_decided) {
        _decided = true;
        _current.shotsLeft = layer->board.shotsLeft;
    }
    // The run's score is whole once the last loose bubble has landed: a
    // lost level's page may open while bubbles still fall.
    if (_decided && (layer->resultShown || layer->failPageShown) && !layer->getChildByTag(GameLayer::kFallingBubbleTag)) {
        finishRun(layer->board.levelResult == 1 ? "won" : "lost", frame);
        return;
    }
    _bot->beforeFrame(_input);
}

void BotSession::finishRun(const char* result, const long long frame) {
    BotRunResult& r = _current;
    r.result = result;
    if (const GameLayer* layer = runningLayer()) {
        r.shotsFired = layer->board.shotsFired;
    } else {
        r.shotsFired = _bot->shotsFired();
    }
    r.score = g_nscore;
    if (const LevelInfoData* level = g_LevelInfoData) {
        r.shotsGiven = level->remainingBubble;
        r.star1 = level->star1;
        r.star2 = level->star2;
        r.star3 = level->star3;
        r.targets = level->targetCount;
    }
    if (const GameLayer* layer = runningLayer()) {
        r.freedTargets = layer->board.freedTargets;
        if (!_decided) r.shotsLeft = layer->board.shotsLeft;
    }
    r.stars = r.result == "won" ? starsForScore(r.score, r.star1, r.star2, r.star3) : 0;
    r.frames = frame - _runStartFrame;
    if (r.result != "won") ++_failures;
    ++_finished;
    engine::log("BOT: level %d (%s, run %d, seed %ld) %s with %d of %d shots, score %d, %d stars, %lld frames",
                r.level, r.skill.c_str(), r.run, r.seed, result, r.shotsFired, r.shotsGiven, r.score, r.stars,
                r.frames);
    writeReportLine(botRunLine(r));
    _running = false;
    ++_next;
    if (!_config.batch) _endFrame = frame;
}

}  // namespace desktop
