// Reading and replacing files that come from outside the game's assets: the
// player record and its backup, the desktop program's input script. Only
// regular files are read, never beyond a size limit, and a write leaves the
// old content or the new one, never a mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {

enum class FileReadStatus {
    Ok,
    Missing,     // nothing at the path (a dangling link counts as something)
    NotRegular,  // a folder, FIFO, device or socket, or a link to one
    TooBig,      // more bytes than the limit
    Unreadable,  // no permission, or the read failed
};

// Reads the whole of `path` into `out` when it is a regular file (or a link
// to one) of at most `limit` bytes. Never waits on a FIFO and never reads
// more than limit + 1 bytes. On anything but Ok `out` is empty and `why`
// says what was found, for a log line.
FileReadStatus readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why);

// True when something (a file, a folder, a link, even a dangling one) is at `path`.
bool somethingAt(const std::string& path);

// Makes `bytes` the content of `path` so that `path` holds the old content
// or the new one whatever happens meanwhile: the bytes go into "<path>.tmp",
// created afresh (a file or link already there is removed, never followed),
// are synced to the disk, and the file is renamed over `path`; then the
// folder is synced. False with `why` when any step fails; `path` is then as
// it was and no temporary file is left.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace TAVO_GAME_LIB
