/*
 * Turns file names into full paths and reads whole files through a replaceable FileSource. Reads
 * go through fullPathForFilename() and then _source, which is kept non-null by the constructor and
 * setFileSource(). The writable directory is handled separately and directly on the disk.
 */
#include "engine/base/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine {

FileUtils* FileUtils::s_instance = nullptr;

namespace {

// Turns "assets" into "assets/" so names can be appended directly. An empty string stays empty;
// adding a slash would make it the filesystem root.
std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSeparator(xdg) + "bubbles/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSeparator(home) + ".local/share/bubbles/";
    return "./";
}

}  // namespace

bool DiskFileSource::read(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = true;
    uint8_t buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        // A short read means end of file or an error, and ferror() tells which. A file of 150000
        // bytes arrives as 65536, 65536 and 18928.
        if (n < sizeof buf) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    // Drops the part already read, so a failed read does not pass for a shorter file.
    if (!ok) out.clear();
    return ok;
}

bool DiskFileSource::exists(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing; directories give false
    // too.
    return std::filesystem::is_regular_file(path, ec);
}

FileUtils::FileUtils() : _source(std::make_unique<DiskFileSource>()) {}

FileUtils* FileUtils::getInstance() {
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FileUtils::setAssetRoot(const std::string& root) { _assetRoot = withSeparator(root); }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || filename[0] == '/') return filename;
    return _assetRoot + filename;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) {
    std::vector<uint8_t> out;
    if (filename.empty()) return out;
    // Failure shows as an empty result, which DiskFileSource ensures by clearing out. An empty
    // file looks the same.
    _source->read(fullPathForFilename(filename), out);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) {
    const std::vector<uint8_t> bytes = getDataFromFile(filename);
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::isFileExist(const std::string& filename) {
    return !filename.empty() && _source->exists(fullPathForFilename(filename));
}

std::string FileUtils::getWritablePath() const {
    const std::string dir = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    std::error_code ec;
    // Runs on each call, and a failure is ignored: the path is returned even if the directory
    // could not be made.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) { _writablePath = withSeparator(dir); }

void FileUtils::setFileSource(std::unique_ptr<FileSource> source) {
    _source = source ? std::move(source) : std::make_unique<DiskFileSource>();
}

}  // namespace engine
