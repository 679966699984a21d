// A damaged player record found by fuzzing: a huge life count with an empty
// pool made the pool rule overflow an int. The life count is now brought back
// to five before the pool rule runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "TempDir.h"
#include "data/DataInputStreamEx.h"
#include "data/UserDataManager.h"

using TAVO_GAME_LIB::DataInputStreamEx;
using U = TAVO_GAME_LIB::UserDataManager;

namespace {

// 2026-06-15 12:00:00 UTC: day 165 of year 126 (years since 1900).
constexpr std::time_t kNow = 1781524800;
std::time_t fixedNow() { return kNow; }

void putInt(std::vector<uint8_t>& out, const int v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// The plain record after its version: no boosters, no levels, the given lives
// and pool, saved `secondsAgo` before kNow on the same day.
std::vector<uint8_t> recordWithLives(const int lives, const int pool, const int secondsAgo) {
    std::vector<uint8_t> r = {1, 1};
    putInt(r, 10);
    putInt(r, 1);
    putInt(r, 1);
    r.insert(r.end(), {0, 0, 0, 0});
    putInt(r, 0);  // boosters
    putInt(r, 0);  // levels
    putInt(r, 0);  // coins
    putInt(r, lives);
    putInt(r, pool);
    putInt(r, 0);  // star level
    putInt(r, U::secondsOfYear(kNow) - secondsAgo);
    putInt(r, 126);
    putInt(r, 165);
    r.push_back(0);
    return r;
}

class UserDataManagerFuzzRegression : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        U::setTimeSource(fixedNow);
        U::restoreInitialValues();
    }
    void TearDown() override {
        U::setTimeSource(nullptr);
        U::restoreInitialValues();
    }
    TempWritableDir _dir;
};

}  // namespace

TEST_F(UserDataManagerFuzzRegression, HugeLifeCountWithEmptyPoolKeepsThePoolInRange) {
    struct Case {
        int secondsAgo;
        int expectPool;
    };
    // Read at once, and an hour later (the elapsed rule then adds to a full pool).
    for (const Case& c : {Case{0, 3000}, Case{3600, 6600}}) {
        SCOPED_TRACE(c.secondsAgo);
        U::restoreInitialValues();
        const std::vector<uint8_t> bytes = recordWithLives(1555789545, 0, c.secondsAgo);
        DataInputStreamEx in(bytes.data(), static_cast<int>(bytes.size()));
        U::getInstance()->parse(&in, 0);
        EXPECT_EQ(U::g_nTime, c.expectPool);
        EXPECT_EQ(in.available(), 0);
    }
}

TEST_F(UserDataManagerFuzzRegression, OrdinaryEmptyPoolStillFollowsTheLives) {
    const std::vector<uint8_t> bytes = recordWithLives(3, 0, 0);
    DataInputStreamEx in(bytes.data(), static_cast<int>(bytes.size()));
    U::getInstance()->parse(&in, 0);
    EXPECT_EQ(U::g_nlive, 3);
    EXPECT_EQ(U::g_nTime, 3 * U::kSecondsPerLife);
}
