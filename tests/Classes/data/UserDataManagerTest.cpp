/*
 * Checks that the player's progress, held in static fields of UserDataManager, survives being
 * saved to a record and read back. The usual path sets fields, saves under a fake clock, resets
 * the fields and loads at another time, so what is seen afterwards comes from the record or from
 * the rules run on loading. Those rules grow lives out of elapsed seconds and bring ads back on a
 * new day. Other tests write a record by hand, cut it short or block the save. Fields, time source
 * and writable path are process-wide, so the fixture sets them up and the tests must run one after
 * another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "TempDir.h"
#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/DataStoreEx.h"
#include "data/RecordScramble.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"

using TAVO_GAME_LIB::DataInputStreamEx;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::DataStoreEx;
using TAVO_GAME_LIB::UserDataManager;
using U = UserDataManager;

namespace {

// 2026-06-15 12:00:00 and 2026-12-31 23:00:00 UTC.
constexpr std::time_t kMidYear = 1781524800;
// Chosen an hour before the turn of the year, so that adding 7200 seconds lands at 01:00 on day 0
// of the next year.
constexpr std::time_t kNewYearsEve = 1798758000;

// SetUp does not put this back to kMidYear. A test whose result depends on the hour has to set it,
// directly or through saveAndReopen.
std::time_t g_fakeNow = kMidYear;
std::time_t fakeNow() { return g_fakeNow; }

class UserDataManagerTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned. The flag beside it tells an unset TZ from one set to nothing, so TearDown can
        // restore either state.
        _oldTz = tz ? tz : "";
        _hadTz = tz != nullptr;
        // Day and second stamps are compared with UTC values, so the local zone of the machine
        // must not shift them. The tzset call makes the C library take up the new zone.
        setenv("TZ", "UTC", 1);
        tzset();
        U::setTimeSource(fakeNow);
        U::restoreInitialValues();
        _dir = std::make_unique<TempWritableDir>();
    }
    void TearDown() override {
        U::setTimeSource(nullptr);
        U::restoreInitialValues();
        _dir.reset();
        if (_hadTz) setenv("TZ", _oldTz.c_str(), 1); else unsetenv("TZ");
        tzset();
    }

    // Saves at `savedAt`, forgets everything and loads at `loadedAt`.
    static void saveAndReopen(const std::time_t savedAt, const std::time_t loadedAt) {
        // The clock is moved before each half because the save stamps the record with the current
        // time and the load measures the elapsed time against that stamp. Resetting the fields in
        // between keeps values left in memory from passing for loaded ones.
        g_fakeNow = savedAt;
        ASSERT_TRUE(U::saveGameData());
        U::restoreInitialValues();
        g_fakeNow = loadedAt;
        U::loadGameData();
    }

    // Spelled out rather than built from the manager's name and id, so a change of the file name
    // on disk, which would orphan existing records, fails the tests that use it.
    std::string recordPath() const { return _dir->file("DB_TAVO_GAME_0.db"); }

    std::unique_ptr<TempWritableDir> _dir;
    std::string _oldTz;
    bool _hadTz = false;
};

}  // namespace

TEST_F(UserDataManagerTest, FirstStartKeepsInitialValues) {
    // A value unlike the initial one, so the 5 expected below proves that the reset wrote it and
    // that loading from the empty directory left it alone.
    U::g_nlive = 1;
    U::restoreInitialValues();
    U::loadGameData();  // no record
    EXPECT_EQ(U::g_nlive, 5);
    EXPECT_EQ(U::g_nTime, 3000);
    EXPECT_EQ(U::g_nAvailable_Level, 1);
    EXPECT_EQ(U::g_nPreYun_Level, 10);
    EXPECT_TRUE(U::g_bmusic_flag);
    EXPECT_TRUE(U::g_bsound_flag);
    EXPECT_FALSE(U::isCloseAD);
    EXPECT_EQ(U::currentAttackLevel, -1);
}

TEST_F(UserDataManagerTest, EveryPersistedValueRoundTrips) {
    U::g_bmusic_flag = false;
    U::g_bsound_flag = false;
    U::g_nPreYun_Level = 40;
    U::g_nPre_Level = 33;
    U::g_nAvailable_Level = 34;
    U::g_nstar50 = true;
    U::g_nstar80 = false;
    U::g_nstar200 = true;
    U::g_nfbook_a = true;
    // Values differ by index, so an entry written to the wrong place or a swapped block shows up.
    // The last score is 100000 + 1699 * 37 = 162863, which also needs more than 16 bits.
    for (int i = 0; i < U::kBoosterCount; ++i) U::g_nboosters_count[i] = 10 + i;
    for (int i = 0; i < U::kLevelCount; ++i) {
        U::g_nlevel_score[i] = 100000 + i * 37;
        U::g_nlevel_star[i] = i % 4;
        U::g_nlevel_failcount[i] = i % 9;
    }
    U::g_nCoin = 12345;
    // Three lives do not match a pool of 1234, which would give 1234 / 600 = 2. Both must come
    // back as saved, since no time passes and the lives are then not worked out again from the
    // pool.
    U::g_nlive = 3;
    U::g_nTime = 1234;
    U::g_nstar_level = 77;
    U::isCloseAD = true;

    saveAndReopen(kMidYear, kMidYear);

    EXPECT_FALSE(U::g_bmusic_flag);
    EXPECT_FALSE(U::g_bsound_flag);
    EXPECT_EQ(U::g_nPreYun_Level, 40);
    EXPECT_EQ(U::g_nPre_Level, 33);
    EXPECT_EQ(U::g_nAvailable_Level, 34);
    EXPECT_TRUE(U::g_nstar50);
    EXPECT_FALSE(U::g_nstar80);
    EXPECT_TRUE(U::g_nstar200);
    EXPECT_TRUE(U::g_nfbook_a);
    for (int i = 0; i < U::kBoosterCount; ++i) EXPECT_EQ(U::g_nboosters_count[i], 10 + i);
    for (int i = 0; i < U::kLevelCount; ++i) {
        // ASSERT rather than EXPECT, so a shifted block stops at the first wrong level instead of
        // reporting up to 1700 of them.
        ASSERT_EQ(U::g_nlevel_score[i], 100000 + i * 37) << "level " << i + 1;
        ASSERT_EQ(U::g_nlevel_star[i], i % 4) << "level " << i + 1;
        ASSERT_EQ(U::g_nlevel_failcount[i], i % 9) << "level " << i + 1;
    }
    EXPECT_EQ(U::g_nCoin, 12345);
    EXPECT_EQ(U::g_nlive, 3);
    EXPECT_EQ(U::g_nTime, 1234);
    EXPECT_EQ(U::g_nstar_level, 77);
    EXPECT_TRUE(U::isCloseAD);
}

TEST_F(UserDataManagerTest, RecordIsTheScrambledPlainLayout) {
    U::g_nAvailable_Level = 5;
    g_fakeNow = kMidYear;
    ASSERT_TRUE(U::saveGameData());
    EXPECT_EQ(std::filesystem::file_size(recordPath()),
              TAVO_GAME_LIB::RecordScramble::storedSize(U::kPlainRecordSize, U::kRecordGroupWidth));

    // Reads the fields one by one in file order, without the manager's own parser, so a matching
    // mistake in writing and parsing cannot hide. Changing the order or width of a field breaks
    // records already saved.
    DataInputStreamEx in(recordPath().c_str());
    in.decrypt(U::kRecordGroupWidth, U::kRecordKey);
    EXPECT_EQ(in.readInt(), 2);         // version
    EXPECT_TRUE(in.readBoolean());      // music
    EXPECT_TRUE(in.readBoolean());      // sound
    EXPECT_EQ(in.readInt(), 10);        // cloud cover
    EXPECT_EQ(in.readInt(), 1);         // marker level
    EXPECT_EQ(in.readInt(), 5);         // unlocked
    // Four one-byte flags: g_nstar50, g_nstar80, g_nstar200 and g_nfbook_a.
    in.skip(4);
    EXPECT_EQ(in.readInt(), 7);         // booster count
    in.skip(7 * 4);
    EXPECT_EQ(in.readInt(), 1700);      // level count
    // Each level takes three ints (score, stars, fail count), 12 bytes, and the extra 4 are the
    // coins.
    in.skip(1700 * 12 + 4);
    EXPECT_EQ(in.readInt(), 5);         // lives
    EXPECT_EQ(in.readInt(), 3000);      // pool
    in.skip(4);
    std::tm tm{};
    gmtime_r(&kMidYear, &tm);
    // The stamp counts seconds since the start of the year: day 165 at noon gives 43200 + 165 *
    // 86400 = 14299200. Year and day follow as separate ints.
    EXPECT_EQ(in.readInt(), 12 * 3600 + tm.tm_yday * 86400);
    EXPECT_EQ(in.readInt(), 126);
    EXPECT_EQ(in.readInt(), tm.tm_yday);
    EXPECT_FALSE(in.readBoolean());
    // Ending exactly at the plain size shows that no field was left out of the walk above.
    EXPECT_EQ(in.getCurPos(), U::kPlainRecordSize);
}

TEST_F(UserDataManagerTest, LifeRulesOnReopening) {
    struct Case {
        const char* name;
        int lives, pool;
        std::time_t later;
        int expectLives, expectPool;
    };
    // A life is worth 600 seconds of pool. When time has passed, it is added to the pool and the
    // lives are the whole 600s in it: 1500 + 600 = 2100 gives 3, and 700 + 100 = 800 still gives
    // 1. An empty pool with no lives goes straight to 3000, even when a second has passed.
    const Case cases[] = {
        {"ten minutes regrow one life", 2, 1500, 600, 3, 2100},
        {"empty pool refills at once", 0, 0, 0, 5, 3000},
        {"empty pool refills a second later", 0, 0, 1, 5, 3000},
        {"five lives cap the pool", 4, 2700, 300, 5, 3000},
        // Above five lives stays until the world map's regeneration tick.
        {"an hour over the top", 4, 2400, 3600, 10, 6000},
        {"negative lives become zero", -3, 500, 0, 0, 500},
        {"missing pool follows the lives", 3, 0, 0, 3, 1800},
        {"clock set backwards changes nothing", 2, 1500, -600, 2, 1500},
        {"less than a life of time", 1, 700, 100, 1, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        U::restoreInitialValues();
        U::g_nlive = c.lives;
        U::g_nTime = c.pool;
        saveAndReopen(kMidYear, kMidYear + c.later);
        EXPECT_EQ(U::g_nlive, c.expectLives);
        EXPECT_EQ(U::g_nTime, c.expectPool);
    }
}

TEST_F(UserDataManagerTest, AdsComeBackOnANewDay) {
    struct Case {
        const char* name;
        std::time_t savedAt, loadedAt;
        bool expectClosed;
    };
    // The new-year case goes from day 364 to day 0, so comparing day numbers alone would take it
    // for an earlier day. With the clock set back, day 164 against 165 is no new day and the ads
    // stay closed.
    const Case cases[] = {
        {"same day", kMidYear, kMidYear + 3600, true},
        {"next day", kMidYear, kMidYear + 86400, false},
        {"new year", kNewYearsEve, kNewYearsEve + 7200, false},
        {"clock set back a day", kMidYear, kMidYear - 86400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        U::restoreInitialValues();
        U::isCloseAD = true;
        saveAndReopen(c.savedAt, c.loadedAt);
        EXPECT_EQ(U::isCloseAD, c.expectClosed);
    }
}

// Stamps of different years count a year as 366 days, so two hours across the
// turn of a 365-day year read as a day and two hours; the lives above five are
// brought back to five by the world map.
TEST_F(UserDataManagerTest, NewYearCountsAYearAs366Days) {
    U::g_nlive = 1;
    U::g_nTime = 600;
    saveAndReopen(kNewYearsEve, kNewYearsEve + 7200);  // 23:00 to 01:00 next year
    // From day 364 at 23:00 to day 0 at 01:00, with 366 days to the year, is 93600 seconds. The
    // pool becomes 94200, which is 157 lives.
    EXPECT_EQ(U::g_nTime, 600 + 7200 + 86400);
    EXPECT_EQ(U::g_nlive, U::g_nTime / 600);
}

namespace {

// A plain record with chosen booster and level counts, scrambled as saved.
// `levels` is the count written; `levelsStored` entries follow it (-1: as many).
void writeCustomRecord(const int boosters, const int levels, const int coin, const int levelsStored = -1) {
    std::unique_ptr<DataOutputStreamEx> out(DataStoreEx::getOutputStream(U::kRecordName, U::kRecordId));
    out->writeInt(2);
    out->writeBoolean(true);
    out->writeBoolean(true);
    out->writeInt(10);
    out->writeInt(1);
    out->writeInt(9);
    for (int i = 0; i < 4; ++i) out->writeBoolean(false);
    out->writeInt(boosters);
    for (int i = 0; i < boosters; ++i) out->writeInt(100 + i);
    out->writeInt(levels);
    for (int i = 0; i < (levelsStored < 0 ? levels : levelsStored); ++i) {
        out->writeInt(1000 + i);
        out->writeInt(3);
        out->writeInt(i);
    }
    out->writeInt(coin);
    out->writeInt(4);
    out->writeInt(2400);
    out->writeInt(0);
    // The stamp is fixed at kMidYear, so callers set the fake clock to the same moment. Otherwise
    // the elapsed time would change the 4 lives and the pool of 2400.
    out->writeInt(UserDataManager::secondsOfYear(kMidYear));
    out->writeInt(126);
    out->writeInt(165);
    out->writeBoolean(false);
    // Scrambling works on the finished buffer, so it comes after the last write and before the
    // flush that puts the record on disk.
    out->encrypt(U::kRecordGroupWidth, U::kRecordKey);
    ASSERT_TRUE(out->flush());
}

}  // namespace

TEST_F(UserDataManagerTest, CountedBlocksKeepTheirBounds) {
    g_fakeNow = kMidYear;
    // Two boosters and two levels too many. The coins stand behind both blocks, so reading 55
    // proves that the surplus was consumed and not just ignored; the last kept score is 1000 +
    // 1699 = 2699.
    writeCustomRecord(9, 1702, 55);  // extra entries are read past
    U::loadGameData();
    EXPECT_EQ(U::g_nboosters_count[6], 106);
    EXPECT_EQ(U::g_nlevel_score[1699], 2699);
    EXPECT_EQ(U::g_nCoin, 55);
    EXPECT_EQ(U::g_nlive, 4);
    EXPECT_EQ(U::g_nTime, 2400);

    U::restoreInitialValues();
    U::g_nboosters_count[5] = 44;
    U::g_nlevel_star[20] = 2;
    writeCustomRecord(3, 20, 66);  // fewer entries leave the rest alone
    U::loadGameData();
    EXPECT_EQ(U::g_nboosters_count[2], 102);
    EXPECT_EQ(U::g_nboosters_count[5], 44);
    EXPECT_EQ(U::g_nlevel_star[19], 3);
    EXPECT_EQ(U::g_nlevel_star[20], 2);
    EXPECT_EQ(U::g_nCoin, 66);
}

// A record whose frame is broken is not read at all: a bad count, a cut, an
// empty file. It is kept aside and the game goes on as a first start.
TEST_F(UserDataManagerTest, DamagedCountsAndTruncationAreNotTakenOver) {
    struct Case {
        const char* name;
        int boosters, levels, levelsStored;
        int cutTo;  // plain bytes kept; -1: whole
    };
    // The record written here holds 9 as unlocked level and 4 lives, so a partial take-over would
    // show against the expected 1 and 5. The cut at 18 keeps the version (4), two flags (2) and
    // three ints (12).
    const Case cases[] = {
        {"negative booster count", -5, 1700, 1700, -1},
        {"huge level count, nothing behind it", 7, 0x7FFFFFFF, 0, -1},
        {"cut behind the unlocked level", 7, 1700, 1700, 18},
        {"empty", 7, 1700, 1700, 0},
    };
    g_fakeNow = kMidYear;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears out what the previous case left, including the record kept aside, so the check
        // that the record is gone speaks for this case alone.
        std::filesystem::remove_all(_dir->path());
        std::filesystem::create_directories(_dir->path());
        writeCustomRecord(c.boosters, c.levels, 1, c.levelsStored);
        if (c.cutTo >= 0) {
            // The file holds scrambled groups, so the plain length has to be converted into the
            // stored length before cutting.
            std::filesystem::resize_file(
                recordPath(), TAVO_GAME_LIB::RecordScramble::storedSize(c.cutTo, U::kRecordGroupWidth));
        }
        U::restoreInitialValues();
        LogCapture log;
        EXPECT_EQ(U::loadGameData(), U::LoadOutcome::Damaged);
        EXPECT_EQ(U::g_nAvailable_Level, 1);
        EXPECT_EQ(U::g_nlive, 5);
        EXPECT_FALSE(std::filesystem::exists(recordPath())) << "kept aside, not left to be saved over";
        EXPECT_TRUE(log.contains("Your saved progress could not be read"));
    }
}

TEST_F(UserDataManagerTest, RecordIsReadFromTheDiskWhateverTheAssetSource) {
    struct NoFiles : engine::FileSource {
        bool read(const std::string&, std::vector<uint8_t>& out) override {
            out.clear();
            return false;
        }
        bool exists(const std::string&) override { return false; }
    };
    U::g_nAvailable_Level = 12;
    g_fakeNow = kMidYear;
    ASSERT_TRUE(U::saveGameData());
    // Installed only after the save. With a source that refuses all reads, level 12 can only come
    // back if the record bypasses it.
    engine::FileUtils::getInstance()->setFileSource(std::make_unique<NoFiles>());
    U::restoreInitialValues();
    U::loadGameData();
    // FileUtils is shared by the whole process, so the source is taken out before the check and
    // later tests do not inherit it.
    engine::FileUtils::getInstance()->setFileSource(nullptr);
    EXPECT_EQ(U::g_nAvailable_Level, 12);
}

TEST_F(UserDataManagerTest, InterruptedSaveLeavesTheOldRecordReadable) {
    U::g_nAvailable_Level = 42;
    g_fakeNow = kMidYear;
    ASSERT_TRUE(U::saveGameData());

    U::g_nAvailable_Level = 99;
    // A directory in the place of the temporary file makes the save fail before the finished
    // record is replaced.
    std::filesystem::create_directory(recordPath() + ".tmp");
    {
        LogCapture log;
        EXPECT_FALSE(U::saveGameData());
        EXPECT_FALSE(log.lines.empty());
    }
    std::filesystem::remove(recordPath() + ".tmp");

    // Without this reset the 99 still in memory would be seen if the load did nothing.
    U::restoreInitialValues();
    U::loadGameData();
    EXPECT_EQ(U::g_nAvailable_Level, 42);
}

TEST_F(UserDataManagerTest, DestroyingTheInstanceSaves) {
    g_fakeNow = kMidYear;
    // The instance must exist for its destruction to save anything, while the level is a static
    // field and can be set without it.
    UserDataManager::getInstance();
    U::g_nPre_Level = 17;
    UserDataManager::destoryInstance();
    EXPECT_TRUE(DataStoreEx::hasRecord(U::kRecordName, U::kRecordId));
    U::restoreInitialValues();
    U::loadGameData();
    EXPECT_EQ(U::g_nPre_Level, 17);
    // Done while the temporary directory is still the writable path, so this last save lands there
    // too.
    UserDataManager::destoryInstance();  // loadGameData created it again
}
