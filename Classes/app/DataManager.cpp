#include "app/DataManager.h"

#include "actions/KeluActionManager.h"
#include "app/Tools.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/texture/SpriteFrameCache.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"
#include "text/FontLib.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"

namespace TAVO_GAME_LIB {

DataManager* DataManager::instance = nullptr;

namespace {

// The loaders read without asking; a missing file is named here once so a
// packaging mistake is found at the first boot.
bool requireBootFile(const char* path) {
    if (engine::FileUtils::getInstance()->isFileExist(path)) return true;
    engine::log("BOOT: required file [%s] is missing; going on without it", path);
    return false;
}

}  // namespace

DataManager* DataManager::getInstance() {
    if (!instance) instance = new DataManager();
    return instance;
}

void DataManager::destoryInstance() {
    delete instance;
    instance = nullptr;
}

void DataManager::init() {
    Tools::initRandomSeed();
    requireBootFile(kSceneConfigFile);
    ScenesHelper::getInstance()->load(kSceneConfigFile);
    requireBootFile(kSoundTableFile);
    SoundEffectManager::getInstance()->load(kSoundTableFile);
    requireBootFile(kUIFormFile);
    UIData::getInstance()->load(kUIFormFile);
    requireBootFile(kTextsFile);
    I18NEngine::getInstance()->load(kTextsFile);
    requireBootFile(kActionTemplateFile);
    KeluActionManager::getInstance()->load(kActionTemplateFile);
    UserDataManager::getInstance();
    UserDataManager::loadGameData();
    SoundEffectManager::getInstance()->setSoundClosed(!UserDataManager::g_bsound_flag);
    if (requireBootFile(kBubbleFramesFile))
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBubbleFramesFile);
}

DataManager::~DataManager() {
    // Users before what they use; the player data goes last so the record it
    // writes holds everything the run changed.
    FontLib::purgeInstace();
    SoundEffectManager::destoryInstance();
    ScenesHelper::destoryInstance();
    UIData::destoryInstance();
    ResourceDataCache::destoryInstance();
    I18NEngine::destoryInstance();
    KeluActionManager::destoryInstance();
    UserDataManager::destoryInstance();
}

}  // namespace TAVO_GAME_LIB
