// Opened fonts by (file, pixel size): each font file is read once and each
// size opened once, however many labels use it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class FontFace;

// Process-wide; listed among the singletons in Director.h. Destroy it before
// the FontRasterizer that made its faces.
class FontCache {
public:
    static FontCache* getInstance();
    static void destroyInstance();

    // The face for a font file (through FileUtils) at a pixel size. Null with
    // one "FONT: [path] ..." line when the file is missing or unusable; a
    // failed file is not read again.
    FontFace* getFont(const std::string& path, int sizePx);
    void removeAllFonts();

private:
    FontCache() = default;
    ~FontCache();

    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> _files;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> _faces;
    std::set<std::pair<std::string, int>> _failed;
    static FontCache* s_instance;
};

}  // namespace engine
