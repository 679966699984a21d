// Sprite frames by name, loaded from sprite-sheet property lists (formats 0
// to 3: "frames" + "metadata", rotated and trimmed frames, aliases).
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"

namespace engine {

class PlistValue;
class SpriteFrame;
class Texture2D;

// Process-wide; listed among the singletons in Director.h.
//
// A frame name that is already cached keeps its first frame: the sheet loaded
// first wins, and the clash is logged once ("SPRITEFRAME: [name] ...").
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads the sheet once. The texture is metadata.textureFileName next to
    // the plist, or the plist's own name with ".png". False with a log line
    // when the plist or its texture cannot be read; frames that are malformed
    // are skipped one by one (logged) and the rest load.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Same with the texture supplied by the caller.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Same with the texture taken from the TextureCache by file name.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // From an already parsed plist (for sheets unpacked in memory); `name`
    // only labels log lines.
    bool addSpriteFramesWithDictionary(const PlistValue& plist, Texture2D* texture, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Keeps an existing frame under `name` (first wins, logged).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Logs a miss once ("SPRITEFRAME: [name] not found") and returns null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Null when absent, without a log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames a sheet added (the names it defined).
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // plist path -> names it added
    std::unordered_map<std::string, std::unordered_set<std::string>> _loadedFiles;
    std::unordered_set<std::string>* _currentFileNames = nullptr;
    static SpriteFrameCache* s_instance;
};

}  // namespace engine
