/*
 * Keeps the player's progress in static values and moves it between memory and a scrambled record
 * file with a backup beside it. Loading reads the file, unscrambles it, checks its frame, then
 * parses the values and repairs those out of range; a record that fails is renamed aside and the
 * backup is tried. Saving writes the same layout, first storing the last good record as the
 * backup. Load before the first save: loading sets s_good and s_blockedPath, which decide what a
 * save may overwrite. Deleting the singleton saves too.
 */
#include "data/UserDataManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/DataStoreEx.h"
#include "data/RecordScramble.h"
#include "data/SafeFiles.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

UserDataManager* UserDataManager::instance = nullptr;
UserDataManager::TimeSource UserDataManager::s_timeSource = nullptr;
int UserDataManager::s_lastRepairs = 0;

// The persisted values, with the state of a first start. restoreInitialValues sets the same values
// again, so a changed default belongs in both places.
bool UserDataManager::g_bmusic_flag = true;
bool UserDataManager::g_bsound_flag = true;
int UserDataManager::g_nPreYun_Level = 10;
int UserDataManager::g_nPre_Level = 1;
int UserDataManager::g_nAvailable_Level = 1;
bool UserDataManager::g_nstar50 = false;
bool UserDataManager::g_nstar80 = false;
bool UserDataManager::g_nstar200 = false;
bool UserDataManager::g_nfbook_a = false;
int UserDataManager::g_nboosters_count[kBoosterCount] = {};
int UserDataManager::g_nlevel_score[kLevelCount] = {};
int UserDataManager::g_nlevel_star[kLevelCount] = {};
int UserDataManager::g_nlevel_failcount[kLevelCount] = {};
int UserDataManager::g_nCoin = 0;
int UserDataManager::g_nlive = 5;
int UserDataManager::g_nTime = 3000;
int UserDataManager::g_nstar_level = 0;
bool UserDataManager::isCloseAD = false;

// From here on the values last for one run: writeTo does not store them and parse does not touch
// them.
int UserDataManager::g_nCurrent_level = 1;
int UserDataManager::currentAttackLevel = -1;
int UserDataManager::current_play_time = 0;
double UserDataManager::showADTime = 0;
int UserDataManager::foreShowADTime = 0;
bool UserDataManager::hasSubPage = false;
bool UserDataManager::hasThirdPage = false;
bool UserDataManager::hasBugPage = false;
int UserDataManager::goldPresentChance = 0;
int UserDataManager::gameGoldPresentChance = 0;
double UserDataManager::playMusicCount = 0;

namespace {

// A year counts as 366 days when comparing stamps of different years.
constexpr int64_t kSecondsPerStampYear = 31622400;

struct LocalStamp {
    int secondsOfYear = 0;
    int year = 0;  // calendar year - 1900
    int dayOfYear = 0;
};

LocalStamp localStamp(const std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalStamp s;
    // Seconds since local New Year, with tm_yday counted from 0: 01:00:00 on 2 January gives 3600
    // + 86400 = 90000.
    s.secondsOfYear = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + tm.tm_yday * 86400;
    s.year = tm.tm_year;
    s.dayOfYear = tm.tm_yday;
    return s;
}

// Reads `count` entries of `stride` bytes, handing the first `keep` of them to
// `store`. Entries beyond `keep` are skipped in one go, so a damaged count
// cannot make the reader spin over billions of missing entries.
template <typename Store>
void readCounted(DataInputStreamEx* in, const int count, const int keep, const int stride, Store store) {
    // A negative count reads nothing, and entries past a count smaller than keep hold on to the
    // values they had before.
    const int stored = std::clamp(count, 0, keep);
    for (int j = 0; j < stored; ++j) store(j);
    if (count > keep) {
        // Worked out in 64 bits: 2000000000 extra entries of 12 bytes are 24000000000 bytes, far
        // beyond an int, and the skip is then cut to what is left in the stream.
        const int64_t extra = (static_cast<int64_t>(count) - keep) * stride;
        in->skip(static_cast<int>(std::min<int64_t>(extra, in->available())));
    }
}


// Stamps are believed within these bounds; beyond them the time away is unknown.
constexpr int kSecondsOfYearLimit = 366 * 86400;
constexpr int kLastDayOfYear = 365;
constexpr int kLatestStampYear = 1000;  // calendar year 2900
constexpr int kFirstCloudLevel = 10;
constexpr int kCloudStep = 10;

// Offsets in the plain record: the booster count follows the version, two
// flags, three levels and four flags.
constexpr int kBoosterCountOffset = 22;
// Bytes of the layout besides the counted blocks.
constexpr int64_t kFixedRecordBytes = 59;

UserDataManager::Notice s_notice = nullptr;

void tellPlayer(const std::string& text) {
    engine::log("DATA: %s", text.c_str());
    if (s_notice) s_notice(text);
}

int readBigEndianInt(const std::vector<uint8_t>& bytes, const size_t at) {
    // Shifting as unsigned keeps a top byte of 0x80 or more from overflowing a signed int. The
    // caller makes sure that at + 3 lies within bytes.
    return static_cast<int>(static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
                            static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
}

// The frame of a plain record: its version, its two counts and the length
// they call for. Values are judged later, one by one.
bool checkLayout(const std::vector<uint8_t>& plain, std::string& why) {
    const auto cut = [&why, &plain](const int64_t needed) {
        why = "it is cut short (" + std::to_string(plain.size()) + " of at least " + std::to_string(needed) + " bytes)";
        return false;
    };
    if (plain.size() < static_cast<size_t>(kBoosterCountOffset + 4)) return cut(UserDataManager::kPlainRecordSize);
    const int version = readBigEndianInt(plain, 0);
    if (version != UserDataManager::GAME_VERSION) {
        why = "it is not a record of this game (version " + std::to_string(version) + ")";
        return false;
    }
    const int boosters = readBigEndianInt(plain, kBoosterCountOffset);
    // Counted in 64 bits because the booster count is still unchecked and could be anything; a
    // negative one is refused before this offset is used.
    const int64_t levelCountAt = kBoosterCountOffset + 4 + 4 * static_cast<int64_t>(boosters);
    if (boosters < 0) {
        why = "its booster count is " + std::to_string(boosters);
        return false;
    }
    if (static_cast<int64_t>(plain.size()) < levelCountAt + 4) return cut(levelCountAt + 4);
    const int levels = readBigEndianInt(plain, static_cast<size_t>(levelCountAt));
    if (levels < 0) {
        why = "its level count is " + std::to_string(levels);
        return false;
    }
    // The 59 fixed bytes are 26 up to the end of the booster count, 4 for the level count, 16 for
    // coins to star level, 12 for the time stamp and 1 for isCloseAD. With 2 boosters and 3 levels
    // the record needs 59 + 8 + 36 = 103 bytes.
    const int64_t needed = kFixedRecordBytes + 4 * static_cast<int64_t>(boosters) + 12 * static_cast<int64_t>(levels);
    // Longer is accepted, since decrypt can leave one padding byte at the end.
    if (static_cast<int64_t>(plain.size()) < needed) return cut(needed);
    return true;
}

// Every persisted value, to put back when a record turns out damaged after
// it was parsed.
struct Persisted {
    bool music, sound, star50, star80, star200, fbook, closeAD;
    int cloud, marker, available, coin, lives, pool, starLevel;
    std::vector<int> boosters, scores, stars, fails;
};

Persisted capturePersisted() {
    using U = UserDataManager;
    // These initialisers follow the order in which Persisted declares its members; two flags
    // swapped would still compile.
    Persisted p{U::g_bmusic_flag, U::g_bsound_flag, U::g_nstar50, U::g_nstar80, U::g_nstar200, U::g_nfbook_a,
                U::isCloseAD, U::g_nPreYun_Level, U::g_nPre_Level, U::g_nAvailable_Level, U::g_nCoin, U::g_nlive,
                U::g_nTime, U::g_nstar_level, {}, {}, {}, {}};
    p.boosters.assign(std::begin(U::g_nboosters_count), std::end(U::g_nboosters_count));
    p.scores.assign(std::begin(U::g_nlevel_score), std::end(U::g_nlevel_score));
    p.stars.assign(std::begin(U::g_nlevel_star), std::end(U::g_nlevel_star));
    p.fails.assign(std::begin(U::g_nlevel_failcount), std::end(U::g_nlevel_failcount));
    return p;
}

// Undoes a parse value by value. A newly persisted value has to be added to Persisted,
// capturePersisted and here, or a rejected record would leave its own value behind.
void restorePersisted(const Persisted& p) {
    using U = UserDataManager;
    U::g_bmusic_flag = p.music;
    U::g_bsound_flag = p.sound;
    U::g_nstar50 = p.star50;
    U::g_nstar80 = p.star80;
    U::g_nstar200 = p.star200;
    U::g_nfbook_a = p.fbook;
    U::isCloseAD = p.closeAD;
    U::g_nPreYun_Level = p.cloud;
    U::g_nPre_Level = p.marker;
    U::g_nAvailable_Level = p.available;
    U::g_nCoin = p.coin;
    U::g_nlive = p.lives;
    U::g_nTime = p.pool;
    U::g_nstar_level = p.starLevel;
    std::copy(p.boosters.begin(), p.boosters.end(), U::g_nboosters_count);
    std::copy(p.scores.begin(), p.scores.end(), U::g_nlevel_score);
    std::copy(p.stars.begin(), p.stars.end(), U::g_nlevel_star);
    std::copy(p.fails.begin(), p.fails.end(), U::g_nlevel_failcount);
}

enum class Verdict { Missing, Good, Damaged };

// Reads the record file at `path` and takes its values over when it can be
// used; otherwise the values stay and `why` says what is wrong. `stored`
// holds the file's bytes.
Verdict takeRecordFile(const std::string& path, std::vector<uint8_t>& stored, std::string& why) {
    switch (readRegularFile(path, DataStoreEx::kMaxRecordBytes, stored, why)) {
        case FileReadStatus::Ok: break;
        case FileReadStatus::Missing: return Verdict::Missing;
        // A folder, an oversized file or one without read permission counts as damaged, not
        // missing, so the caller moves it aside instead of saving over it.
        default: return Verdict::Damaged;
    }
    const std::vector<uint8_t> plain =
        RecordScramble::decrypt(stored, UserDataManager::kRecordGroupWidth, UserDataManager::kRecordKey);
    if (!checkLayout(plain, why)) {
        why = "[" + path + "] " + why;
        return Verdict::Damaged;
    }
    // parse writes straight into the static values and only afterwards is the number of repairs
    // known, so the old ones are copied first.
    const Persisted before = capturePersisted();
    DataInputStreamEx in(plain.data(), static_cast<int>(plain.size()));
    // checkLayout has accepted the version already; reading it moves the stream to byte 4, where
    // parse starts.
    const int version = in.readInt();
    UserDataManager::getInstance()->parse(&in, version);
    if (UserDataManager::lastParseRepairs() > UserDataManager::kMaxRepairs) {
        restorePersisted(before);
        why = "[" + path + "] " + std::to_string(UserDataManager::lastParseRepairs()) + " of its values are out of range";
        return Verdict::Damaged;
    }
    return Verdict::Good;
}

std::string fileNameOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renames a record that cannot be used out of the way; the new name, or
// empty when it could not be renamed.
std::string setAside(const std::string& path) {
    const std::time_t t = UserDataManager::now();
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + UserDataManager::kDamagedSuffix + stamp;
    std::string target = base;
    // rename would silently replace a file already at the target, so an earlier damaged record
    // with the same second in its name makes this one try -2, -3 and so on up to -999.
    for (int n = 2; somethingAt(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (somethingAt(target) || std::rename(path.c_str(), target.c_str()) != 0) {
        engine::log("DATA: [%s] cannot be renamed aside", path.c_str());
        return std::string();
    }
    engine::log("DATA: [%s] kept as %s", path.c_str(), target.c_str());
    return target;
}

// The last good record of the record file at `path` (loaded or saved): the
// next save makes it the backup. Tied to the path, so a run that moves to
// another folder does not carry one folder's record into another.
struct GoodRecord {
    std::string path;
    std::vector<uint8_t> stored;
    bool backupHoldsIt = false;
};
GoodRecord s_good;
// A record path whose unusable file could not be renamed aside: never saved over.
std::string s_blockedPath;
// The player has been told of a failing save; told again after one works.
bool s_saveFailing = false;

}  // namespace

std::time_t UserDataManager::now() { return s_timeSource ? s_timeSource() : std::time(nullptr); }

void UserDataManager::setTimeSource(const TimeSource source) { s_timeSource = source; }

int UserDataManager::secondsOfYear(const std::time_t t) { return localStamp(t).secondsOfYear; }

UserDataManager* UserDataManager::getInstance() {
    if (!instance) instance = new UserDataManager();
    return instance;
}

void UserDataManager::destoryInstance() {
    // The destructor saves through getInstance(), so instance must still point here while delete
    // runs; cleared earlier, it would make getInstance build a second object.
    delete instance;
    instance = nullptr;
}

UserDataManager::~UserDataManager() { saveGameData(); }

// Resets the persisted and the per-run values in memory. The file, s_good and s_blockedPath stay
// as they are, so the next save keeps to the same backup and blocking rules.
void UserDataManager::restoreInitialValues() {
    g_bmusic_flag = true;
    g_bsound_flag = true;
    g_nPreYun_Level = 10;
    g_nPre_Level = 1;
    g_nAvailable_Level = 1;
    g_nstar50 = g_nstar80 = g_nstar200 = g_nfbook_a = false;
    std::fill(std::begin(g_nboosters_count), std::end(g_nboosters_count), 0);
    std::fill(std::begin(g_nlevel_score), std::end(g_nlevel_score), 0);
    std::fill(std::begin(g_nlevel_star), std::end(g_nlevel_star), 0);
    std::fill(std::begin(g_nlevel_failcount), std::end(g_nlevel_failcount), 0);
    g_nCoin = 0;
    g_nlive = kMaxLives;
    g_nTime = kFullLifePool;
    g_nstar_level = 0;
    isCloseAD = false;

    g_nCurrent_level = 1;
    currentAttackLevel = -1;
    current_play_time = 0;
    showADTime = 0;
    foreShowADTime = 0;
    hasSubPage = hasThirdPage = hasBugPage = false;
    goldPresentChance = 0;
    gameGoldPresentChance = 0;
    playMusicCount = 0;
    s_saveFailing = false;
}

void UserDataManager::setNotice(const Notice notice) { s_notice = notice; }

UserDataManager::LoadOutcome UserDataManager::loadGameData() {
    const std::string path = DataStoreEx::getRecordPath(kRecordName, kRecordId);
    if (path.empty()) return LoadOutcome::FirstStart;  // refused and logged; saving says so too
    std::vector<uint8_t> stored;
    std::string recordWhy;
    const Verdict record = takeRecordFile(path, stored, recordWhy);
    if (record == Verdict::Good) {
        // The false makes the next save write this record to the backup before replacing it.
        s_good = GoodRecord{path, stored, false};
        return LoadOutcome::Loaded;
    }
    std::string told;
    bool blocked = false;
    if (record == Verdict::Damaged) {
        engine::log("DATA: the player record cannot be used: %s", recordWhy.c_str());
        // Moved before anything can save, as a save would rename its new file over this one.
        const std::string kept = setAside(path);
        blocked = kept.empty();
        told = "Your saved progress could not be read: " + recordWhy + ".";
        if (!kept.empty()) told += " The file was kept as " + fileNameOf(kept) + ".";
    }

    const std::string backup = path + kBackupSuffix;
    std::string backupWhy;
    // Tried when the record is missing as well as when it is damaged. A backup that passes has
    // replaced the values in memory; one that fails leaves them as they were.
    const Verdict fromBackup = takeRecordFile(backup, stored, backupWhy);
    LoadOutcome outcome = LoadOutcome::FirstStart;
    if (fromBackup == Verdict::Good) {
        // The bytes came from the backup but are filed under the main path: the next save writes a
        // new record there and leaves the backup alone.
        s_good = GoodRecord{path, stored, true};
        if (record == Verdict::Missing) told = "Your saved progress was missing.";
        told += " It was taken from its backup copy, which may be one save older.";
        outcome = LoadOutcome::FromBackup;
    } else if (fromBackup == Verdict::Damaged) {
        engine::log("DATA: the backup of the player record cannot be used: %s", backupWhy.c_str());
        const std::string kept = setAside(backup);
        // A backup that cannot be moved blocks saving too, because a later save would write over
        // it.
        blocked = blocked || kept.empty();
        told += (told.empty() ? "" : " ") + std::string("Its backup copy could not be read either: ") + backupWhy + ".";
        if (!kept.empty()) told += " That file was kept as " + fileNameOf(kept) + ".";
        told += " The game starts from the beginning.";
        outcome = LoadOutcome::Damaged;
    } else if (record == Verdict::Damaged) {
        told += " There is no backup copy, so the game starts from the beginning.";
        outcome = LoadOutcome::Damaged;
    }
    if (blocked) {
        s_blockedPath = path;
        told += " As the file could not be moved aside, nothing will be saved over it while the game runs.";
    }
    // The text is empty only for an ordinary first start, with neither file present, which needs
    // no message.
    if (!told.empty()) tellPlayer(told);
    return outcome;
}

bool UserDataManager::saveGameData() {
    const auto failed = [](const std::string& why) {
        engine::log("DATA: progress not saved: %s", why.c_str());
        // The player is told once per run of failures; later ones are only logged until
        // s_saveFailing is cleared.
        if (!s_saveFailing) {
            s_saveFailing = true;
            tellPlayer("Your progress could not be saved: " + why +
                       ". It is kept while the game runs and saved again at the next chance.");
        }
        return false;
    };
    const std::string path = DataStoreEx::getRecordPath(kRecordName, kRecordId);
    if (path.empty()) return failed("the path of the player data folder is too long");
    if (path == s_blockedPath) {
        // The player was told when the record was found.
        engine::log("DATA: progress not saved: [%s] holds a record that could not be moved aside", path.c_str());
        return false;
    }
    DataOutputStreamEx out(path.c_str());
    // The version goes first and outside writeTo, because checkLayout looks for it at byte 0 and
    // parse expects it already read.
    out.writeInt(GAME_VERSION);
    getInstance()->writeTo(&out);
    out.encrypt(kRecordGroupWidth, kRecordKey);
    // Copied now, since a successful flush empties the stream's buffer.
    const std::vector<uint8_t> stored = out.getBuffer();
    // The previous good record, kept in memory, becomes the backup before flush replaces the file.
    // After loading A, saving B leaves A in the backup and B in the record; saving C then leaves B
    // and C.
    if (s_good.path == path && !s_good.stored.empty() && !s_good.backupHoldsIt) {
        std::string why;
        if (writeFileAtomically(path + kBackupSuffix, s_good.stored, why)) {
            s_good.backupHoldsIt = true;
        } else {
            // A missing backup is no reason to lose the new progress, so the save goes on.
            engine::log("DATA: the backup was not written: %s", why.c_str());
        }
    }
    if (!out.flush()) return failed(out.lastError());
    s_good = GoodRecord{path, stored, false};
    s_saveFailing = false;
    return true;
}

// The order and widths here are the file format: parse reads the same sequence, and checkLayout
// relies on the booster count at byte 22. A change here takes matching changes in both.
void UserDataManager::writeTo(DataOutputStreamEx* out) {
    if (!out) return;
    out->writeBoolean(g_bmusic_flag);
    out->writeBoolean(g_bsound_flag);
    out->writeInt(g_nPreYun_Level);
    out->writeInt(g_nPre_Level);
    out->writeInt(g_nAvailable_Level);
    out->writeBoolean(g_nstar50);
    out->writeBoolean(g_nstar80);
    out->writeBoolean(g_nstar200);
    out->writeBoolean(g_nfbook_a);
    out->writeInt(kBoosterCount);
    for (const int count : g_nboosters_count) out->writeInt(count);
    out->writeInt(kLevelCount);
    for (int i = 0; i < kLevelCount; ++i) {
        out->writeInt(g_nlevel_score[i]);
        out->writeInt(g_nlevel_star[i]);
        out->writeInt(g_nlevel_failcount[i]);
    }
    out->writeInt(g_nCoin);
    // Lives above five (time away, before the world map's tick brings them
    // back to five) are not stored: each boot would add its time away on top.
    out->writeInt(std::min(g_nlive, kMaxLives));
    out->writeInt(std::min(g_nTime, kFullLifePool));
    out->writeInt(g_nstar_level);
    const LocalStamp stamp = localStamp(now());
    out->writeInt(stamp.secondsOfYear);
    out->writeInt(stamp.year);
    out->writeInt(stamp.dayOfYear);
    out->writeBoolean(isCloseAD);
}

// One value out of range: what it was and what it became, for the log line.
struct UserDataManager::Repairs {
    int count = 0;
    std::string text;

    // `index` >= 0 names an entry of the array `name`.
    void note(const char* name, const int index, const long long was, const long long now) {
        ++count;
        // Counting goes on, since takeRecordFile judges by the total, but the text stops at six
        // entries to keep the log line short.
        if (count > 6) return;
        if (!text.empty()) text += ", ";
        text += name;
        if (index >= 0) text += "[" + std::to_string(index) + "]";
        text += " " + std::to_string(was) + " -> " + std::to_string(now);
    }
    int inRange(const char* name, const int index, const int value, const int low, const int high) {
        const int kept = std::clamp(value, low, high);
        if (kept != value) note(name, index, value, kept);
        return kept;
    }
    int inRange(const char* name, const int value, const int low, const int high) {
        return inRange(name, -1, value, low, high);
    }
    // A flag byte is 0 or 1; any other byte reads as off, as it always did.
    bool flag(const char* name, const int8_t byte) {
        if (byte != 0 && byte != 1) note(name, -1, byte, 0);
        return byte == 1;
    }
};

// Expects the stream just past the version. The values are taken in raw and checked afterwards,
// because checkRanges rebuilds some from others; applyLifeRules comes last, as it reads the rest
// of the stream and works on lives and pool already in range.
void UserDataManager::parse(DataInputStreamEx* in, const int /*version*/) {
    if (!in) return;
    Repairs repairs;
    g_bmusic_flag = repairs.flag("g_bmusic_flag", in->readByte());
    g_bsound_flag = repairs.flag("g_bsound_flag", in->readByte());
    g_nPreYun_Level = in->readInt();
    g_nPre_Level = in->readInt();
    g_nAvailable_Level = in->readInt();
    g_nstar50 = repairs.flag("g_nstar50", in->readByte());
    g_nstar80 = repairs.flag("g_nstar80", in->readByte());
    g_nstar200 = repairs.flag("g_nstar200", in->readByte());
    g_nfbook_a = repairs.flag("g_nfbook_a", in->readByte());
    readCountedBlocks(in);
    g_nCoin = in->readInt();
    g_nlive = in->readInt();
    g_nTime = in->readInt();
    g_nstar_level = in->readInt();
    checkRanges(repairs);
    applyLifeRules(in, repairs);
    s_lastRepairs = repairs.count;
    if (repairs.count > 0) {
        const std::string more = repairs.count > 6 ? ", and " + std::to_string(repairs.count - 6) + " more" : "";
        engine::log("DATA: player record: %d value%s out of range brought into range: %s%s", repairs.count,
                    repairs.count == 1 ? "" : "s", repairs.text.c_str(), more.c_str());
    }
}

void UserDataManager::readCountedBlocks(DataInputStreamEx* in) {
    const int boosters = in->readInt();
    readCounted(in, boosters, kBoosterCount, 4, [in](const int j) { g_nboosters_count[j] = in->readInt(); });
    const int levels = in->readInt();
    // The stride of 12 must equal what the lambda reads per level, three ints, or skipping surplus
    // levels would land in the wrong place.
    readCounted(in, levels, kLevelCount, 12, [in](const int j) {
        g_nlevel_score[j] = in->readInt();
        g_nlevel_star[j] = in->readInt();
        g_nlevel_failcount[j] = in->readInt();
    });
}

void UserDataManager::checkRanges(Repairs& repairs) {
    for (int i = 0; i < kBoosterCount; ++i)
        g_nboosters_count[i] = repairs.inRange("g_nboosters_count", i, g_nboosters_count[i], 0, kMaxCount);
    int lastPlayed = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        g_nlevel_score[i] = repairs.inRange("g_nlevel_score", i, g_nlevel_score[i], 0, kMaxCount);
        g_nlevel_star[i] = repairs.inRange("g_nlevel_star", i, g_nlevel_star[i], 0, 3);
        g_nlevel_failcount[i] = repairs.inRange("g_nlevel_failcount", i, g_nlevel_failcount[i], 0, kMaxCount);
        // Ends as the number of the highest level with a star, counted from 1 (0 when there is
        // none).
        if (g_nlevel_star[i] > 0) lastPlayed = i + 1;
    }
    // A damaged progress value is rebuilt from the results it must agree
    // with, rather than sent to either end of the map.
    if (g_nAvailable_Level < 1 || g_nAvailable_Level > kLevelCount) {
        // With stars up to level 7 this gives level 8; a record without stars gives level 1.
        const int rebuilt = std::min(lastPlayed + 1, kLevelCount);
        repairs.note("g_nAvailable_Level", -1, g_nAvailable_Level, rebuilt);
        g_nAvailable_Level = rebuilt;
    }
    if (g_nPre_Level < 1 || g_nPre_Level > kLevelCount) {
        repairs.note("g_nPre_Level", -1, g_nPre_Level, g_nAvailable_Level);
        g_nPre_Level = g_nAvailable_Level;
    }
    if (g_nPreYun_Level < kFirstCloudLevel || g_nPreYun_Level > kLevelCount) {
        // Rounds the available level up to a multiple of 10 before clamping: 23 gives (23 + 9) /
        // 10 * 10 = 30, and 20 stays 20.
        const int rebuilt =
            std::clamp((g_nAvailable_Level + kCloudStep - 1) / kCloudStep * kCloudStep, kFirstCloudLevel, kLevelCount);
        repairs.note("g_nPreYun_Level", -1, g_nPreYun_Level, rebuilt);
        g_nPreYun_Level = rebuilt;
    }
    g_nCoin = repairs.inRange("g_nCoin", g_nCoin, 0, kMaxCount);
    g_nlive = repairs.inRange("g_nlive", g_nlive, 0, kMaxLives);
    g_nTime = repairs.inRange("g_nTime", g_nTime, 0, kFullLifePool);
    g_nstar_level = repairs.inRange("g_nstar_level", g_nstar_level, 0, kMaxCount);
}

void UserDataManager::applyLifeRules(DataInputStreamEx* in, Repairs& repairs) {
    // No lives and an empty pool together are read as a full set. This has to come first, because
    // the pool rebuilt below from zero lives would stay zero.
    if (g_nlive == 0 && g_nTime == 0) {
        g_nlive = kMaxLives;
        g_nTime = kFullLifePool;
    }
    if (g_nlive < 0) g_nlive = 0;
    // An empty pool with lives left is rebuilt from the lives, since the lives are worked out from
    // the pool below.
    if (g_nTime < 1) g_nTime = g_nlive * kSecondsPerLife;

    const int savedSeconds = in->readInt();
    const int savedYear = in->readInt();
    const int savedDay = in->readInt();
    isCloseAD = repairs.flag("isCloseAD", in->readByte());
    if (savedSeconds < 0 || savedSeconds >= kSecondsOfYearLimit || savedYear < 0 ||
        savedYear > kLatestStampYear || savedDay < 0 || savedDay > kLastDayOfYear) {
        // When it was saved is unknown: no time away, and the advertisements on.
        repairs.note("saving time", -1, savedSeconds, 0);
        isCloseAD = false;
        return;
    }

    const LocalStamp current = localStamp(now());
    // Saved at 23:59:00 on 31 December of a leap year (31622340) and loaded at 00:01:00 on 1
    // January (60), this gives 60 + 31622400 - 31622340 = 120 seconds. A clock set back to before
    // the saving gives a negative result and adds nothing.
    const int64_t elapsed = current.secondsOfYear +
                            (static_cast<int64_t>(current.year) - savedYear) * kSecondsPerStampYear - savedSeconds;
    // The switch-off holds for the local calendar day it was saved on; a later day or year turns
    // the advertisements on again.
    if (savedDay < current.dayOfYear || savedYear < current.year) isCloseAD = false;
    if (elapsed > 0) {
        // Clamped so that a stamp from long ago cannot overflow the pool.
        g_nTime = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(g_nTime) + elapsed, INT32_MAX));
        // Time away can bring more than kMaxLives here; writeTo caps them when they are stored.
        g_nlive = g_nTime / kSecondsPerLife;
        // At exactly kMaxLives the pool is set to its full mark, whatever seconds were left over.
        if (g_nlive == kMaxLives) g_nTime = kFullLifePool;
    }
}

}  // namespace TAVO_GAME_LIB
