// What the player record does against damage: values out of range are
// brought into range, a record that cannot be used is kept aside and the
// backup (the previous good record, kept by every save) takes over, and the
// player is told when a record cannot be read or saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "TempDir.h"
#include "data/DataOutputStreamEx.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"

namespace fs = std::filesystem;
using TAVO_GAME_LIB::DataOutputStreamEx;
using U = TAVO_GAME_LIB::UserDataManager;

namespace {

// 2026-06-15 12:00:00 UTC: day 165 of year 126 (years since 1900).
constexpr std::time_t kNow = 1781524800;
// The clock the record code sees while a test runs. Tests move time by assigning here, as
// LivesAboveFiveAreNotStored does, and SetUp puts it back to kNow.
std::time_t g_now = kNow;
std::time_t fakeNow() { return g_now; }

// Collects the notices meant for the player. It is a global because setNotice gets the plain
// function below, which cannot carry a vector of its own.
std::vector<std::string> g_told;
void remember(const std::string& text) { g_told.push_back(text); }

// A plain record with every field as a first start has it; tests change the
// fields they damage. Flags are raw bytes.
struct PlainRecord {
    // Version 2 is the one that loads; the "another version" case writes 3 and expects the backup
    // instead.
    int version = 2;
    int8_t music = 1, sound = 1;
    int cloud = 10, marker = 1, available = 1;
    int8_t star50 = 0, star80 = 0, star200 = 0, fbook = 0;
    std::vector<int> boosters = std::vector<int>(7, 0);
    // Three ints in a row for each level, so level n starts at index 3 * (n - 1): the stars of
    // level 20 are at 3 * 19 + 1 = 58, and its fails at 59.
    std::vector<int> levels = std::vector<int>(3 * 1700, 0);  // score, stars, fails
    int coin = 0, lives = 5, pool = 3000, starLevel = 0;
    // The saving moment equals the fake clock's start, so loading a plain record at kNow finds no
    // time away and leaves lives and pool as written.
    int savedSeconds = U::secondsOfYear(kNow), savedYear = 126, savedDay = 165;
    int8_t closeAD = 0;

    // Writes the fields in the order of the record format. The two lists are each preceded by
    // their length, with the levels counted in triples, not ints. Moving one field shifts
    // everything after it, so the order here must stay in step with the loader. Encryption comes
    // after the last field and before the flush, so that what reaches the disk is the encrypted
    // form.
    void writeTo(const std::string& path) const {
        DataOutputStreamEx out(path.c_str());
        out.writeInt(version);
        out.writeChar(music);
        out.writeChar(sound);
        for (const int v : {cloud, marker, available}) out.writeInt(v);
        for (const int8_t f : {star50, star80, star200, fbook}) out.writeChar(f);
        out.writeInt(static_cast<int>(boosters.size()));
        for (const int v : boosters) out.writeInt(v);
        out.writeInt(static_cast<int>(levels.size() / 3));
        for (const int v : levels) out.writeInt(v);
        for (const int v : {coin, lives, pool, starLevel, savedSeconds, savedYear, savedDay}) out.writeInt(v);
        out.writeChar(closeAD);
        out.encrypt(U::kRecordGroupWidth, U::kRecordKey);
        ASSERT_TRUE(out.flush());
    }
};

class RecordSafety : public testing::Test {
protected:
    // The manager keeps its state in statics that outlive a test, so each test starts from initial
    // values, the fixed clock and an empty notice list. UTC is forced because the expected name of
    // a kept file contains the time 120000, which would differ in another time zone.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        g_now = kNow;
        U::setTimeSource(fakeNow);
        U::restoreInitialValues();
        g_told.clear();
        U::setNotice(&remember);
    }
    // Detaches this file's functions from the shared manager, so that tests elsewhere in the same
    // program get neither the fake clock nor the notices.
    void TearDown() override {
        U::setNotice(nullptr);
        U::setTimeSource(nullptr);
        U::restoreInitialValues();
    }

    std::string record() const { return _dir.file("DB_TAVO_GAME_0.db"); }
    std::string backup() const { return record() + U::kBackupSuffix; }

    // The names of the files set aside in the data folder.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(_dir.path())) {
            const std::string name = e.path().filename().string();
            // The suffix is searched for inside the name, not at its end, because the time of the
            // damage follows it.
            if (name.find(U::kDamagedSuffix) != std::string::npos) names.push_back(name);
        }
        return names;
    }

    // A failed assertion here marks the test as failed but returns only from this helper; the
    // calling test goes on.
    static void saveWithLevel(const int level) {
        U::g_nAvailable_Level = level;
        ASSERT_TRUE(U::saveGameData());
    }

    TempWritableDir _dir;
};

}  // namespace

TEST_F(RecordSafety, EachSaveKeepsThePreviousGoodRecordAsTheBackup) {
    saveWithLevel(5);
    EXPECT_FALSE(fs::exists(backup())) << "nothing was loaded or saved before";
    saveWithLevel(6);
    saveWithLevel(7);

    U::restoreInitialValues();
    EXPECT_EQ(U::loadGameData(), U::LoadOutcome::Loaded);
    EXPECT_EQ(U::g_nAvailable_Level, 7);
    // With levels 5, 6 and 7 saved in turn, the record holds 7 and the backup 6. Removing the
    // record forces the load to show what the backup has.
    fs::remove(record());
    U::restoreInitialValues();
    EXPECT_EQ(U::loadGameData(), U::LoadOutcome::FromBackup);
    EXPECT_EQ(U::g_nAvailable_Level, 6);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].find("missing"), std::string::npos) << g_told[0];
}

// Whatever is wrong with the record, it stays on the disk under another name,
// the player is told, and the backup takes over; the next save writes a new
// record beside the kept one.
TEST_F(RecordSafety, ARecordThatCannotBeUsedIsKeptAsideAndTheBackupTakesOver) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // path of a good record and ruins it.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::string& path) {
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 random(7);
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             for (int i = 0; i < 23414; ++i) out.put(static_cast<char>(random()));
         }},
        {"cut short", [](const std::string& path) { fs::resize_file(path, 9000); }},
        {"empty", [](const std::string& path) { fs::resize_file(path, 0); }},
        {"over 2 GiB", [](const std::string& path) { fs::resize_file(path, (uint64_t{2} << 30) + 4096); }},
        {"a folder",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
        {"a FIFO",
         [](const std::string& path) {
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
             // loader that simply opened the path would hang the test.
             fs::remove(path);
             ::mkfifo(path.c_str(), 0600);
         }},
        {"a link to /dev/zero",
         [](const std::string& path) {
             // This source never ends, so a loader reading until end of file would not return.
             fs::remove(path);
             fs::create_symlink("/dev/zero", path);
         }},
        {"another version",
         [](const std::string& path) {
             // Well formed apart from the version. Level 40 differs from the backup's 30, so a
             // loader that ignored the version would be noticed.
             PlainRecord r;
             r.version = 3;
             r.available = 40;
             r.writeTo(path);
         }},
        {"values out of range everywhere",
         [](const std::string& path) {
             PlainRecord r;
             // Levels 1 to 40 each get 9 stars, where 3 is the most. A few such values are
             // repaired in place, as a later test shows, but this many make the whole record count
             // as unusable.
             for (int i = 0; i < 40; ++i) r.levels[3 * i + 1] = 9;
             r.writeTo(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave kept files and a backup behind; without a fresh folder the count of
        // one kept file below would fail from the second case on.
        fs::remove_all(_dir.path());
        fs::create_directories(_dir.path());
        U::restoreInitialValues();
        g_told.clear();
        saveWithLevel(30);
        saveWithLevel(31);  // the backup now holds level 30
        c.damage(record());

        // Back to level 1 in memory, so the 30 checked below can come only from the backup.
        U::restoreInitialValues();
        {
            LogCapture log;
            EXPECT_EQ(U::loadGameData(), U::LoadOutcome::FromBackup);
        }
        EXPECT_EQ(U::g_nAvailable_Level, 30);
        ASSERT_EQ(g_told.size(), 1u);
        EXPECT_NE(g_told[0].find("could not be read"), std::string::npos) << g_told[0];
        EXPECT_NE(g_told[0].find("backup copy"), std::string::npos) << g_told[0];
        const std::vector<std::string> kept = keptAside();
        ASSERT_EQ(kept.size(), 1u);
        // Built from the record's own name and the fake clock's time, 2026-06-15 12:00:00, which
        // is why the clock and the zone are fixed.
        EXPECT_EQ(kept[0], "DB_TAVO_GAME_0.db.damaged-20260615-120000");
        EXPECT_NE(g_told[0].find(kept[0]), std::string::npos) << "the player learns where it went";

        ASSERT_TRUE(U::saveGameData());
        EXPECT_TRUE(fs::is_regular_file(record()));
        // The new save must neither remove the kept file nor set another one aside.
        EXPECT_EQ(keptAside(), kept);
    }
}

TEST_F(RecordSafety, WithNeitherRecordNorBackupUsableTheGameStartsAnewAndSaysSo) {
    saveWithLevel(12);
    saveWithLevel(13);
    fs::resize_file(record(), 100);
    fs::resize_file(backup(), 100);
    U::restoreInitialValues();
    EXPECT_EQ(U::loadGameData(), U::LoadOutcome::Damaged);
    EXPECT_EQ(U::g_nAvailable_Level, 1);
    // Record and backup are both set aside within the same second. Their different base names keep
    // the two results apart, yet the player gets a single notice.
    EXPECT_EQ(keptAside().size(), 2u);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].find("starts from the beginning"), std::string::npos) << g_told[0];
}

TEST_F(RecordSafety, AFewValuesOutOfRangeAreBroughtIntoRangeWithOneLogLine) {
    struct Case {
        const char* name;
        void (*damage)(PlainRecord& r);
        bool (*check)();
    };
    const Case cases[] = {
        {"level below 1 rebuilt from the stars",
         [](PlainRecord& r) {
             r.available = -5;
             // Two stars count as a win of level 20, so the level open to the player becomes 21.
             // The marker was valid and stays at 1.
             r.levels[3 * 19 + 1] = 2;  // level 20 won
         },
         [] { return U::g_nAvailable_Level == 21 && U::g_nPre_Level == 1; }},
        {"level INT_MIN, marker and cloud INT_MAX",
         [](PlainRecord& r) {
             r.available = INT_MIN;
             r.marker = INT_MAX;
             r.cloud = INT_MAX;
         },
         [] { return U::g_nAvailable_Level == 1 && U::g_nPre_Level == 1 && U::g_nPreYun_Level == 10; }},
        {"level past the last", [](PlainRecord& r) { r.available = 457705889; },
         [] { return U::g_nAvailable_Level == 1; }},
        {"cloud below its first step follows the level",
         [](PlainRecord& r) {
             r.available = 11;
             r.marker = 11;
             // Index 28 holds the stars of level 10, which agrees with level 11 being open. The
             // cloud is then worked out from the level: 20 for level 11, where a first start at
             // level 1 has 10.
             r.levels[3 * 9 + 1] = 3;
             r.cloud = -1;
         },
         [] { return U::g_nPreYun_Level == 20 && U::g_nAvailable_Level == 11; }},
        {"stars, counts and coins", [](PlainRecord& r) {
             // Five bad values in one record, each brought to its nearest limit: 7 stars become 3
             // and the negative numbers become 0. They still give one log line together, not five.
             r.levels[1] = 7;
             r.levels[2] = -4;
             r.levels[3] = -100;
             r.boosters[3] = -2;
             r.coin = -1;
         },
         [] {
             return U::g_nlevel_star[0] == 3 && U::g_nlevel_failcount[0] == 0 && U::g_nlevel_score[1] == 0 &&
                    U::g_nboosters_count[3] == 0 && U::g_nCoin == 0;
         }},
        {"3.5 million lives", [](PlainRecord& r) {
             r.lives = 3579139;
             r.pool = INT_MAX;
         },
         [] { return U::g_nlive == 5 && U::g_nTime == 3000; }},
        {"a flag byte of 2", [](PlainRecord& r) { r.sound = 2; }, [] { return !U::g_bsound_flag; }},
        {"a saving time from nowhere", [](PlainRecord& r) {
             // Year -70 counts from 1900. No time away may be credited from such a date, so 2
             // lives and the pool of 1200 come back unchanged.
             r.lives = 2;
             r.pool = 1200;
             r.savedYear = -70;
         },
         [] { return U::g_nlive == 2 && U::g_nTime == 1200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainRecord r;
        c.damage(r);
        r.writeTo(record());
        U::restoreInitialValues();
        LogCapture log;
        EXPECT_EQ(U::loadGameData(), U::LoadOutcome::Loaded);
        EXPECT_TRUE(c.check());
        EXPECT_EQ(log.count("out of range brought into range"), 1);
        // A repaired record counts as loaded: the player is not told and the file is not set
        // aside.
        EXPECT_TRUE(g_told.empty());
        EXPECT_TRUE(keptAside().empty());
    }
}

// Time away can read as more than five lives until the world map's tick; the
// record never stores them, or each boot would add its time away on top.
TEST_F(RecordSafety, LivesAboveFiveAreNotStored) {
    U::g_nlive = 4;
    U::g_nTime = 2400;
    ASSERT_TRUE(U::saveGameData());
    U::restoreInitialValues();
    // A life is worth 600 seconds of the pool. 2400 plus an hour away gives 6000, which reads as
    // 10 lives; saving cuts this to 5 lives and 3000. The second load happens at the same fake
    // time, so nothing is added again.
    g_now = kNow + 3600;
    U::loadGameData();
    EXPECT_EQ(U::g_nlive, 10);
    ASSERT_TRUE(U::saveGameData());
    U::restoreInitialValues();
    U::loadGameData();
    EXPECT_EQ(U::g_nlive, 5);
    EXPECT_EQ(U::g_nTime, 3000);
}

TEST_F(RecordSafety, AFailedSaveTellsThePlayerOnceUntilASaveWorksAgain) {
    saveWithLevel(3);
    fs::remove(record());
    fs::create_directory(record());  // something in the record's place
    LogCapture log;
    EXPECT_FALSE(U::saveGameData());
    // Both failures are logged, but only the first reaches the player.
    EXPECT_FALSE(U::saveGameData());
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].find("could not be saved"), std::string::npos) << g_told[0];
    EXPECT_EQ(log.count("progress not saved"), 2);

    fs::remove(record());
    // A save that works arms the notice again, so the next failure is told as the second one.
    EXPECT_TRUE(U::saveGameData());
    fs::remove(record());
    fs::create_directory(record());
    EXPECT_FALSE(U::saveGameData());
    EXPECT_EQ(g_told.size(), 2u);
    fs::remove(record());
}

TEST_F(RecordSafety, ASaveIntoAnOverlongFolderTellsThePlayer) {
    const std::string old = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(_dir.path() + "/" + std::string(1100, 'd'));
    EXPECT_FALSE(U::saveGameData());
    // Restored before the ASSERT below, which would leave the test at once on failure and keep the
    // overlong path for later tests.
    engine::FileUtils::getInstance()->setWritablePath(old);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_NE(g_told[0].find("too long"), std::string::npos) << g_told[0];
}
