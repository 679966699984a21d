// Bubble kinds (a level cell's typeID, the launcher's shot kind) and cell
// modifiers (normalBubbleSubType) by name, with the kind tests the play
// rules and the autoplayer share, so each number is written once.
#pragma once

namespace bubble_kind {

constexpr int kPurpleBoardKind = 4;
constexpr int kLightningKind = 6;
constexpr int kIceKind = 12;
constexpr int kDeathKind = 13;
constexpr int kRainbowKind = 14;
constexpr int kCloudKind = 63;
constexpr int kGiftKind = 66;
constexpr int kTransparentKind = 81;
constexpr int kUfoKind = 82;
constexpr int kBowKind = 83;
constexpr int kBrushKind = 84;
constexpr int kBlackKind = 85;
constexpr int kBrownKind = 86;
constexpr int kDarkBlueKind = 87;
constexpr int kDartKind = 88;
constexpr int kVirusKind = 89;
constexpr int kCountdownKind = 100;
constexpr int kBlackholeKind = 101;
constexpr int kEggKind = 102;
constexpr int kBigUmbrellaKind = 105;
constexpr int kSmallUmbrellaKind = 106;
constexpr int kBombKind = 107;
constexpr int kHolderKind = 108;
constexpr int kMagnifierKind = 110;
constexpr int kBalloonKind = 111;
constexpr int kRandomKind = 112;
constexpr int kProducerKind = 118;
constexpr int kBombShot = 90;
constexpr int kFireShot = 91;
constexpr int kHammerShot = 92;
constexpr int kNoWobbleSubType = -5;
constexpr int kArrowsSubType = 1;
constexpr int kMinusThreeSubType = 14;
constexpr int kAnchorSubType = 15;
constexpr int kTargetSubType = 51;
constexpr int kCherrySubType = 78;
constexpr int kDoubleShellSubType = 79;

// The ordinary colours: what the launcher deals and the board's colour
// rules (groups, darts, paint, thawed ice) treat as plain bubbles.
constexpr int kOrdinaryColours[] = {0, 1, 2, 3, 69, 70, kBrownKind, kDarkBlueKind};
constexpr bool isOrdinaryColour(const int kind) {
    for (const int colour : kOrdinaryColours)
        if (colour == kind) return true;
    return false;
}
// The launcher's kinds: the ordinary colours and the booster shots.
constexpr bool isLauncherKind(const int kind) {
    return isOrdinaryColour(kind) || kind == kRainbowKind || kind == kBombShot || kind == kFireShot || kind == kHammerShot;
}

// Kinds a bubble is drawn for; cells of the others (11, 26, 65, 72 and kinds
// no level uses) stay occupied with nothing shown.
constexpr bool hasBubble(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 12: case 13: case 14: case 63:
        case 66: case 69: case 70: case 81: case 82: case 83: case 84: case 85: case 86: case 87: case 88: case 89:
        case 90: case 91: case 92: case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107:
        case 108: case 110: case 111: case 112: case 118: case 120: case 121: case 300: case 301: case 302: case 303:
            return true;
        default:
            return false;
    }
}

constexpr bool isUmbrella(const int kind) { return kind == kBigUmbrellaKind || kind == kSmallUmbrellaKind; }
constexpr bool isChanger(const int kind) { return kind == 120 || kind == 121; }
constexpr bool isStone(const int kind) { return kind == 10 || kind == 11; }
// Clouds, eggs and balloons hold on by themselves: they anchor their cluster.
constexpr bool holdsOn(const int kind) { return kind == kCloudKind || kind == kEggKind || kind == kBalloonKind; }

}  // namespace bubble_kind
