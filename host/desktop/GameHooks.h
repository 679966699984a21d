// The two places where the desktop program reaches into the play layer:
// opening a level for --level, and reading the play values for the state
// dumps. GameHooks.cpp is the one host file that knows the in-play page and
// GameLayer; the rest of the host only calls these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AimInput.h"

namespace desktop {

// The play layer's values in a state dump. The names are the dump's keys and
// stay stable; scripts and tests read them.
struct PlayState {
    int level = 0;
    int levelResult = 0;
    int shotsLeft = 0;
    int g_nscore = 0;
    int freedTargets = 0;
    int targetCount = 0;
    int boardRows = 0;
    int usedRows = 0;
    int scrollRows = 0;
    int comboCount = 0;
    int currentKind = -1;
    int nextKind = -1;
    int thirdKind = -1;
    // Boosters: each button's booster type (-1 before it held one), uses left
    // and whether it is armed.
    int leftPropType = -1;
    int leftPropCount = 0;
    bool leftPropArmed = false;
    int rightPropType = -1;
    int rightPropCount = 0;
    bool rightPropArmed = false;
    // --- end of Boosters
    // The aim: its angle and how many dots of its line show.
    float aimAngle = 0.0f;
    int aimDotsShown = 0;
    // A rectangle on the screen in design units, y up from the bottom left.
    struct Box {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };
    // The cell the last shot of the level landed in, (-1, -1) before the first.
    int lastLandingRow = -1;
    int lastLandingColumn = -1;
    // The aim helper's ghost bubble: the cell it marks while it shows.
    bool aimGhostShown = false;
    int aimGhostRow = -1;
    int aimGhostColumn = -1;
    // The star bar: its block, and the three thresholds drawn on it (the
    // score each star needs, whether it is earned, where its mark is).
    struct StarMark {
        int score = 0;
        bool shown = false;
        bool lit = false;
        Box rect;
    };
    bool hasStarBar = false;
    Box starBarRect;
    std::vector<StarMark> starMarks;
    // The goal banner of the level start, while it shows.
    bool goalBannerShown = false;
    bool goalBannerLeaving = false;
    std::string goalBannerCount;
    std::string goalBannerLine;
    bool goalBannerHasTarget = false;
    Box goalBannerRect;
};

// Fills `state` and returns true while a play layer is running; false
// otherwise (the dump then leaves the play values out).
using PlayStateProvider = std::function<bool(PlayState& state)>;

// An empty provider switches the play values off.
void setPlayStateProvider(PlayStateProvider provider);
bool readPlayState(PlayState& state);

// Called once, as soon as the cover page has opened, when --level N was
// given: opens the in-play page of `level` in place of the cover. False
// (after a log line) when that is not possible; the cover then stays.
bool openInPlayPage(int level);

// Called once at start-up: registers the provider that reads the running
// play layer.
void installPlayStateProvider();

// The play layer as the key and gamepad aim sees it; not in play when no
// level runs or a page (a dialog, a hint) lies over it.
AimTarget readAimTarget();

// --- World map -------------------------------------------------------------
// The map page's values in a state dump (key "map"); names are the dump's keys.
struct MapState {
    float offsetY = 0.0f;         // the scroll view's content offset
    float contentHeight = 0.0f;
    std::vector<int> segments;    // tags of the built segments, bottom to top
    std::vector<std::string> segmentFiles;
    int iconLevel = 0;            // the level the player icon stands on (or walks to)
    bool moving = false;
    float cloudY = 0.0f;
    int cloudLevel = 0;           // g_nPreYun_Level
    bool touchEnabled = false;
    // Buttons whose centre is on screen, with that centre (design units, y up).
    struct Button {
        int level = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    std::vector<Button> visibleLevels;
};

// Fills `state` and returns true while a map page is open.
bool readMapState(MapState& state);

}  // namespace desktop
