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

constexpr bool isUmbrella(const int kind) { return kind == kBigUmbrellaKind || kind == kSmallUmbrellaKind; }
constexpr bool isChanger(const int kind) { return kind == 120 || kind == 121; }
constexpr bool isStone(const int kind) { return kind == 10 || kind == 11; }
// Clouds, eggs and balloons hold on by themselves: they anchor their cluster.
constexpr bool holdsOn(const int kind) { return kind == kCloudKind || kind == kEggKind || kind == kBalloonKind; }

}  // namespace bubble_kind
