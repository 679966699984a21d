/*
 * Keeps the player's progress in static values and moves them to and from one scrambled record.
 * Saving writes the version, lets writeTo append the fields in a fixed order and then encrypts and
 * flushes. Loading decrypts, reads the version and leaves the rest to parse, which has to read in
 * the same order because the record carries no field names. Loading ends by turning the time since
 * the last save into life pool seconds.
 */
#include "data/UserDataManager.h"

#include <algorithm>
#include <cstdint>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/DataStoreEx.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

UserDataManager* UserDataManager::instance = nullptr;
UserDataManager::TimeSource UserDataManager::s_timeSource = nullptr;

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

// A local time in the parts the record stores. The seconds and the year give the elapsed time; the
// day serves the check on isCloseAD.
struct LocalStamp {
    int secondsOfYear = 0;
    int year = 0;  // calendar year - 1900
    int dayOfYear = 0;
};

LocalStamp localStamp(const std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalStamp s;
    // tm_yday counts from 0, so 1 January 01:00:00 gives 3600. The last second of a leap year
    // gives 31622399, which fits an int.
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
    // A negative count reads nothing.
    const int stored = std::clamp(count, 0, keep);
    for (int j = 0; j < stored; ++j) store(j);
    if (count > keep) {
        // With a count of 2000 levels and 1700 kept, 300 * 12 = 3600 bytes are skipped, so the
        // fields behind the block are still read from their right places. The product is 64-bit
        // because a large count would overflow an int.
        const int64_t extra = (static_cast<int64_t>(count) - keep) * stride;
        in->skip(static_cast<int>(std::min<int64_t>(extra, in->available())));
    }
}

}  // namespace

std::time_t UserDataManager::now() { return s_timeSource ? s_timeSource() : std::time(nullptr); }

void UserDataManager::setTimeSource(const TimeSource source) { s_timeSource = source; }

int UserDataManager::secondsOfYear(const std::time_t t) { return localStamp(t).secondsOfYear; }

UserDataManager* UserDataManager::getInstance() {
    if (!instance) instance = new UserDataManager();
    return instance;
}

void UserDataManager::destoryInstance() {
    // The destructor saves, and the save calls getInstance. The pointer therefore has to stay set
    // until the delete is done; cleared earlier, it would make the save create a second instance.
    delete instance;
    instance = nullptr;
}

UserDataManager::~UserDataManager() { saveGameData(); }

// Repeats the initial values of the static definitions above, so a change there is needed here
// too. The instance and the time source are left alone, and the record on disk stays as it is
// until the next save.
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
}

void UserDataManager::loadGameData() {
    if (!DataStoreEx::hasRecord(kRecordName, kRecordId)) return;
    DataInputStreamEx* in = DataStoreEx::getInputStream(kRecordName, kRecordId);
    if (!in) return;
    // Has to come before the size checks, which count plain bytes: at width 7 the 20487 plain
    // bytes are stored as 23414.
    in->decrypt(kRecordGroupWidth, kRecordKey);
    if (in->available() < 4) {
        // Not even a version: nothing to take over, the first-start values stay.
        engine::log("DATA: player record is empty; starting from the initial values");
        delete in;
        return;
    }
    if (in->available() < kPlainRecordSize) {
        // Still read what is there: the early fields carry the progress.
        engine::log("DATA: player record holds %d of %d bytes; the missing fields read as 0",
                    in->available(), kPlainRecordSize);
    }
    // parse ignores the number, but reading it moves the stream on to the first field.
    const int version = in->readInt();
    getInstance()->parse(in, version);
    delete in;
}

bool UserDataManager::saveGameData() {
    DataOutputStreamEx* out = DataStoreEx::getOutputStream(kRecordName, kRecordId);
    if (!out) return false;
    out->writeInt(GAME_VERSION);
    getInstance()->writeTo(out);
    // The version is scrambled together with the fields, so this runs once, after the last write
    // and before the flush.
    out->encrypt(kRecordGroupWidth, kRecordKey);
    const bool ok = out->flush();
    delete out;
    return ok;
}

// This order is the record format, and parse mirrors it. With the version the parts are 4 + 2 + 12
// + 4 + 32 + 20404 + 16 + 12 + 1 = 20487 bytes, which is kPlainRecordSize. A new field changes all
// three places.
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
    // The array lengths are stored so that a reader with other lengths can skip or leave out
    // entries.
    out->writeInt(kBoosterCount);
    for (const int count : g_nboosters_count) out->writeInt(count);
    out->writeInt(kLevelCount);
    for (int i = 0; i < kLevelCount; ++i) {
        out->writeInt(g_nlevel_score[i]);
        out->writeInt(g_nlevel_star[i]);
        out->writeInt(g_nlevel_failcount[i]);
    }
    out->writeInt(g_nCoin);
    out->writeInt(g_nlive);
    out->writeInt(g_nTime);
    out->writeInt(g_nstar_level);
    // Taken at the moment of saving, so the time credited on the next load counts from the last
    // save.
    const LocalStamp stamp = localStamp(now());
    out->writeInt(stamp.secondsOfYear);
    out->writeInt(stamp.year);
    out->writeInt(stamp.dayOfYear);
    out->writeBoolean(isCloseAD);
}

void UserDataManager::parse(DataInputStreamEx* in, const int /*version*/) {
    if (!in) return;
    g_bmusic_flag = in->readBoolean();
    g_bsound_flag = in->readBoolean();
    g_nPreYun_Level = in->readInt();
    g_nPre_Level = in->readInt();
    g_nAvailable_Level = in->readInt();
    g_nstar50 = in->readBoolean();
    g_nstar80 = in->readBoolean();
    g_nstar200 = in->readBoolean();
    g_nfbook_a = in->readBoolean();
    readCountedBlocks(in);
    g_nCoin = in->readInt();
    g_nlive = in->readInt();
    g_nTime = in->readInt();
    g_nstar_level = in->readInt();
    // The stamp and isCloseAD are still unread at this point; the rules read them and need the
    // life values from above.
    applyLifeRules(in);
}

void UserDataManager::readCountedBlocks(DataInputStreamEx* in) {
    const int boosters = in->readInt();
    readCounted(in, boosters, kBoosterCount, 4, [in](const int j) { g_nboosters_count[j] = in->readInt(); });
    const int levels = in->readInt();
    readCounted(in, levels, kLevelCount, 12, [in](const int j) {
        g_nlevel_score[j] = in->readInt();
        g_nlevel_star[j] = in->readInt();
        g_nlevel_failcount[j] = in->readInt();
    });
}

void UserDataManager::applyLifeRules(DataInputStreamEx* in) {
    // Fields missing from a short record read as 0, so a record that ends before the life values
    // gets a full set here.
    if (g_nlive == 0 && g_nTime == 0) {
        g_nlive = kMaxLives;
        g_nTime = kFullLifePool;
    }
    if (g_nlive < 0) g_nlive = 0;
    // Clamped like the pool below: a damaged life count must not overflow it.
    if (g_nTime < 1)
        g_nTime = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(g_nlive) * kSecondsPerLife, INT32_MAX));

    const int savedSeconds = in->readInt();
    const int savedYear = in->readInt();
    const int savedDay = in->readInt();
    isCloseAD = in->readBoolean();

    const LocalStamp current = localStamp(now());
    // In 64 bits, because a damaged year times 31622400 does not fit an int.
    const int64_t elapsed = current.secondsOfYear +
                            (static_cast<int64_t>(current.year) - savedYear) * kSecondsPerStampYear - savedSeconds;
    // The year is compared as well because the day number falls back to 0 on 1 January, which the
    // day test alone would not see as later.
    if (savedDay < current.dayOfYear || savedYear < current.year) isCloseAD = false;
    // A clock set back gives no credit and takes nothing away. Going forward, a pool of 1800 with
    // 1300 seconds passed becomes 3100, which is 5 lives, and the pool is then set back to 3000. A
    // pool of 1500 gives 2 lives with 300 seconds already counted towards the next.
    if (elapsed > 0) {
        // Clamped so that a damaged stamp cannot overflow the pool.
        g_nTime = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(g_nTime) + elapsed, INT32_MAX));
        g_nlive = g_nTime / kSecondsPerLife;
        if (g_nlive == kMaxLives) g_nTime = kFullLifePool;
    }
}

}  // namespace TAVO_GAME_LIB
