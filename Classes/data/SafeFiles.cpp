#include "data/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace TAVO_GAME_LIB {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

std::string describe(const std::string& path, const char* what) { return "[" + path + "] " + what; }

std::string describeErrno(const std::string& path, const char* what, const int error) {
    return "[" + path + "] " + what + ": " + std::strerror(error);
}

const char* kindOf(const mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// The folder part of `path` ("." for a bare name), for syncing the rename.
std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(const int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool somethingAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileReadStatus readRegularFile(const std::string& path, const size_t limit, std::vector<uint8_t>& out,
                               std::string& why) {
    out.clear();
    why.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT && !somethingAt(path)) {
            why = describe(path, "does not exist");
            return FileReadStatus::Missing;
        }
        why = describeErrno(path, "cannot be looked at", error);
        return FileReadStatus::Unreadable;
    }
    // Looked at before opening: opening a device or a FIFO can block or act.
    if (!S_ISREG(st.st_mode)) {
        why = describe(path, kindOf(st.st_mode));
        return FileReadStatus::NotRegular;
    }
    if (static_cast<uint64_t>(st.st_size) > limit) {
        why = describe(path, "is larger than allowed") + " (" + std::to_string(st.st_size) + " bytes, at most " +
              std::to_string(limit) + ")";
        return FileReadStatus::TooBig;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = describeErrno(path, "cannot be opened", errno);
        return FileReadStatus::Unreadable;
    }
    // Swapped for something else since it was looked at: judged again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = describe(path, S_ISREG(st.st_mode) ? "cannot be looked at" : kindOf(st.st_mode));
        ::close(fd);
        return FileReadStatus::NotRegular;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[kReadChunk];
    FileReadStatus status = FileReadStatus::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = describeErrno(path, "cannot be read", errno);
            status = FileReadStatus::Unreadable;
            break;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (out.size() + static_cast<size_t>(n) > limit) {
            why = describe(path, "is larger than allowed") + " (more than " + std::to_string(limit) + " bytes)";
            status = FileReadStatus::TooBig;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (status != FileReadStatus::Ok) out.clear();
    return status;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    why.clear();
    const std::string temp = path + ".tmp";
    // Whatever is at the temporary name is left from a save cut short, or was
    // put there: it goes without being followed. A folder there stays, and
    // the exclusive create below then fails.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = describeErrno(temp, "cannot be opened for writing", errno);
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    if (!ok) why = describeErrno(temp, "write failed", errno);
    if (ok && ::fsync(fd) != 0) {
        why = describeErrno(temp, "write failed (sync)", errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = describeErrno(temp, "write failed (close)", errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = describeErrno(path, "cannot replace the old file", errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder; a folder that
    // cannot be synced (some file systems refuse) still holds the new file.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace TAVO_GAME_LIB
