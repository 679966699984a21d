// Count of advertisement taps in this run; not saved. The close-ads dialog sets
// it to a large negative value so its offer does not come back in the run.
#pragma once

extern int ClickedCount;

namespace TAVO_GAME_LIB {

// The tap on which the close-ads offer pops up; only this exact count.
constexpr int kClickedCountForCloseAdOffer = 5;

}  // namespace TAVO_GAME_LIB
