// Whole-file reads from the asset root and the writable directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Where file bytes come from. Tests install an in-memory source; the default
// reads the disk.
class FileSource {
public:
    virtual ~FileSource() = default;
    // Reads the whole file at an already resolved path; false when it cannot.
    virtual bool read(const std::string& path, std::vector<uint8_t>& out) = 0;
    virtual bool exists(const std::string& path) = 0;
};

class DiskFileSource : public FileSource {
public:
    bool read(const std::string& path, std::vector<uint8_t>& out) override;
    bool exists(const std::string& path) override;
};

// Process-wide; listed among the singletons in Director.h.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Relative names resolve against the asset root; absolute paths are used
    // as they are. The root is stored with a trailing separator.
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return _assetRoot; }
    std::string fullPathForFilename(const std::string& filename) const;

    // Empty result when the file is missing or unreadable (no log: callers
    // know whether a missing file is normal).
    std::vector<uint8_t> getDataFromFile(const std::string& filename);
    std::string getStringFromFile(const std::string& filename);
    bool isFileExist(const std::string& filename);

    // Always ends with '/'. Created on first use when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Takes ownership; null restores the disk.
    void setFileSource(std::unique_ptr<FileSource> source);

private:
    FileUtils();

    std::string _assetRoot;
    std::string _writablePath;
    std::unique_ptr<FileSource> _source;
    static FileUtils* s_instance;
};

}  // namespace engine
