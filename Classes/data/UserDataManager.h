// Everything the game remembers about the player, as class-level values that
// every page and the play layer read and write directly, plus the values that
// live for the current run only. Saved as one scrambled record.
#pragma once

#include <ctime>
#include <string>

#include "data/DataWriter.h"

namespace TAVO_GAME_LIB {

class UserDataManager : public DataWriter {
public:
    static constexpr int GAME_VERSION = 2;
    static constexpr int kBoosterCount = 7;
    static constexpr int kLevelCount = 1700;
    static constexpr int kMaxLives = 5;
    static constexpr int kSecondsPerLife = 600;
    static constexpr int kFullLifePool = 3000;
    // The record file "DB_TAVO_GAME_0.db" in the writable directory.
    static constexpr const char* kRecordName = "DB_TAVO_GAME";
    static constexpr int kRecordId = 0;
    // WARNING: part of the record file format. Changing either value makes
    // every saved record unreadable.
    static constexpr int kRecordGroupWidth = 7;
    static constexpr int kRecordKey = 0x5D;
    // Size of the record before scrambling.
    static constexpr int kPlainRecordSize = 20487;
    // Beside the record: the previous good record, and the name a record
    // that cannot be used is kept under ("<record>.damaged-<local time>").
    static constexpr const char* kBackupSuffix = ".backup";
    static constexpr const char* kDamagedSuffix = ".damaged-";
    // A record with more values out of range than this is not repaired
    // value by value: it is damaged.
    static constexpr int kMaxRepairs = 16;
    // Counts, scores and coins above this are not believed (and cannot
    // overflow when they grow).
    static constexpr int kMaxCount = 1000000000;

    // Seconds since the epoch; read as local time for the record's stamps.
    using TimeSource = std::time_t (*)();

    static UserDataManager* getInstance();
    // Deleting the instance saves the record.
    static void destoryInstance();

    // What loadGameData found.
    enum class LoadOutcome {
        FirstStart,  // neither a record nor a backup: the values stay as they are
        Loaded,      // the record (values out of range brought into range, logged)
        FromBackup,  // the record was missing or damaged; its backup was read
        Damaged,     // nothing usable: the values stay as they are
    };
    // Reads the record, or its backup when the record is missing or cannot
    // be used. A record or backup that cannot be used (not a regular file,
    // unreadable, too large, cut short, another version, too many values out
    // of range) is never written over: it is renamed aside, and the player
    // is told. When it cannot be renamed, nothing is saved over it this run.
    static LoadOutcome loadGameData();
    // Writes the record, after making the previous good record (the one
    // loaded or last saved, when there is one) the backup. False when it
    // could not be written (logged, and the player told once until a save
    // works again); the previous record is then left whole.
    static bool saveGameData();

    // How the player is told about a record that could not be read or
    // saved; null (the default) logs only.
    using Notice = void (*)(const std::string& text);
    static void setNotice(Notice notice);
    // The instance exists from the boot's record step to the teardown: only
    // then are the values the player's.
    static bool hasInstance() { return instance != nullptr; }
    // Values the last parse found out of range and brought into range.
    static int lastParseRepairs() { return s_lastRepairs; }

    // Puts every value, persisted and run-time, back to its first-start value.
    static void restoreInitialValues();
    // Tests and tools replace the clock; null restores time().
    static void setTimeSource(TimeSource source);

    void writeTo(DataOutputStreamEx* out) override;
    // Reads the record's fields after the version and applies the life rules.
    void parse(DataInputStreamEx* in, int version) override;
    void reset() override {}

    // Persisted.
    static bool g_bmusic_flag;
    static bool g_bsound_flag;
    static int g_nPreYun_Level;
    static int g_nPre_Level;
    static int g_nAvailable_Level;
    static bool g_nstar50;
    static bool g_nstar80;
    static bool g_nstar200;
    static bool g_nfbook_a;
    static int g_nboosters_count[kBoosterCount];
    // Level L is at index L - 1.
    static int g_nlevel_score[kLevelCount];
    static int g_nlevel_star[kLevelCount];
    static int g_nlevel_failcount[kLevelCount];
    static int g_nCoin;
    static int g_nlive;
    // Life pool in seconds: 600 per life, full at 3000.
    static int g_nTime;
    static int g_nstar_level;
    // Advertisements off for the rest of the calendar day.
    static bool isCloseAD;

    // Current run only.
    static int g_nCurrent_level;
    // -1: the highest unlocked level.
    static int currentAttackLevel;
    // Seconds of year when a life was last spent.
    static int current_play_time;
    static double showADTime;
    static int foreShowADTime;
    static bool hasSubPage;
    static bool hasThirdPage;
    static bool hasBugPage;
    static int goldPresentChance;
    static int gameGoldPresentChance;
    static double playMusicCount;

    // Local time of `t` as hour*3600 + minute*60 + second + dayOfYear*86400.
    static int secondsOfYear(std::time_t t);
    static std::time_t now();

private:
    UserDataManager() = default;
    ~UserDataManager() override;

    // Values of a record brought into range while it is parsed.
    struct Repairs;

    void readCountedBlocks(DataInputStreamEx* in);
    static void checkRanges(Repairs& repairs);
    static void applyLifeRules(DataInputStreamEx* in, Repairs& repairs);

    static UserDataManager* instance;
    static TimeSource s_timeSource;
    static int s_lastRepairs;
};

}  // namespace TAVO_GAME_LIB
