/*
 * Chooses the folder a run uses for its player data: the real one, held by a file lock, or a
 * temporary copy that is deleted afterwards. Both ways in begin with release(), so a guard holds
 * one folder at a time and can be switched from one to the other. The descriptor and the temporary
 * flag record what release() has to undo, and the destructor runs it as well. After a failed call
 * the folder is empty, so the result must be checked before the folder is used.
 */
#include "PlayerDataGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "data/DataStoreEx.h"
#include "data/SafeFiles.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;
using TAVO_GAME_LIB::UserDataManager;

std::string recordFileName() {
    return std::string(UserDataManager::kRecordName) + "_" + std::to_string(UserDataManager::kRecordId) + ".db";
}

// The process id the holder of a lock wrote into it; empty when unknown.
std::string holderOf(const int fd) {
    // Reading at offset 0 does not depend on the file position. Text that is not all digits counts
    // as unknown: "4242\n" gives "4242", "abc" gives an empty string.
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::string();
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

PlayerDataGuard::~PlayerDataGuard() { release(); }

void PlayerDataGuard::release() {
    if (_lockFd >= 0) {
        ::close(_lockFd);  // the lock goes with it
        _lockFd = -1;
    }
    // The flag is what keeps the player's real folder from being deleted here: after lock(),
    // _folder names that one.
    if (_temporary && !_folder.empty()) {
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }
    _temporary = false;
    _folder.clear();
}

bool PlayerDataGuard::lock(const std::string& dataDir, std::string& error) {
    release();
    _folder = dataDir;
    const std::string path = (fs::path(dataDir) / kLockFile).string();
    // A folder the lock cannot be made in (read only, a file system without
    // locks) still lets the player play: only a lock that another program
    // holds stops the run.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::log("HOST: [%s] cannot be made (%s); running without the data folder's lock", path.c_str(),
                    std::strerror(errno));
        return true;
    }
    // LOCK_NB makes the call return at once with EWOULDBLOCK when the lock is taken, instead of
    // waiting for the other program to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because later calls may change errno.
        const int why = errno;
        if (why != EWOULDBLOCK) {
            engine::log("HOST: [%s] cannot be locked (%s); running without the data folder's lock", path.c_str(),
                        std::strerror(why));
            ::close(fd);
            return true;
        }
        const std::string holder = holderOf(fd);
        ::close(fd);
        error = "the player data in " + dataDir + " is in use by another bubbles" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; close it first, or pass another --data-dir";
        _folder.clear();
        return false;
    }
    // Who holds it, for the message of a second program.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written after the lock is won, so another holder's number is not wiped. Emptying the file
    // first matters when the old id was longer: "99\n" over "123456\n" would leave stray digits
    // behind. A failure is just logged, since the lock holds without the number.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        engine::log("HOST: [%s] the process id could not be written into the lock", path.c_str());
    }
    // The descriptor stays open on purpose: closing it would give up the lock.
    _lockFd = fd;
    return true;
}

bool PlayerDataGuard::useTemporaryCopyOf(const std::string& dataDir, std::string& error) {
    release();
    std::error_code ec;
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real folder name afterwards.
    std::string pattern = (fs::temp_directory_path(ec) / "bubbles-autoplay-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        error = "no temporary folder for the autoplayer's player data: " + std::string(std::strerror(errno));
        return false;
    }
    _folder = pattern;
    _temporary = true;
    for (const std::string& name : {recordFileName(), recordFileName() + UserDataManager::kBackupSuffix}) {
        const std::string from = (fs::path(dataDir) / name).string();
        std::vector<uint8_t> bytes;
        std::string why;
        const TAVO_GAME_LIB::FileReadStatus status =
            TAVO_GAME_LIB::readRegularFile(from, TAVO_GAME_LIB::DataStoreEx::kMaxRecordBytes, bytes, why);
        // A missing file is normal, for instance for a new player, and is passed over without a
        // log line.
        if (status == TAVO_GAME_LIB::FileReadStatus::Missing) continue;
        if (status != TAVO_GAME_LIB::FileReadStatus::Ok) {
            engine::log("HOST: %s; the autoplayer plays without it", why.c_str());
            continue;
        }
        std::ofstream out(fs::path(_folder) / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test below, so that an error while flushing the last bytes also shows
        // in the stream's state.
        out.close();
        if (!out) engine::log("HOST: [%s] could not be copied for the autoplayer", from.c_str());
    }
    return true;
}

}  // namespace desktop
