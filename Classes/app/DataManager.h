// Runs the boot loading in its fixed order and owns the teardown order of the
// game's singletons.
#pragma once

#include <string>
#include <vector>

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
    // sound table, UI forms, texts, action templates, bubble sprite frames,
    // player record. Every data file is tried and each missing or damaged one
    // logged; false when any was not read whole: a damaged installation must
    // not run. The player record is only loaded (and so only written back at
    // teardown) when every data file was whole, so a broken install never
    // saves over the player's progress.
    bool init();

    // The boot files the last init() could not read whole, in boot order.
    static const std::vector<std::string>& bootFailures() { return failures; }

private:
    DataManager() = default;
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    static DataManager* instance;
    static std::vector<std::string> failures;
};

}  // namespace TAVO_GAME_LIB
