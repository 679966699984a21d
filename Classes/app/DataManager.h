// Runs the boot loading in its fixed order and owns the teardown order of the
// game's singletons.
#pragma once

namespace TAVO_GAME_LIB {

class DataManager {
public:
    // The boot data files, relative to the asset root.
    static constexpr const char* kSceneConfigFile = "Scene/scene.config";
    static constexpr const char* kSoundTableFile = "Scene/music.bin";
    static constexpr const char* kUIFormFile = "uiform.bin";
    static constexpr const char* kTextsFile = "res/i18n.bin";
    static constexpr const char* kActionTemplateFile = "actionConfig.xml";
    static constexpr const char* kBubbleFramesFile = "bubbles.plist";

    static DataManager* getInstance();
    // Tears the singletons down (the player record is written on the way);
    // safe to call when there is no instance.
    static void destoryInstance();

    // Synchronous, before the first frame: random seed, scene configuration,
    // sound table, UI forms, texts, action templates, player record, bubble
    // sprite frames. A missing boot file is logged and loading goes on: each
    // loader leaves its data empty and the pages show what is there.
    void init();

private:
    DataManager() = default;
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    static DataManager* instance;
};

}  // namespace TAVO_GAME_LIB
