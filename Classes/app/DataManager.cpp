#include "app/DataManager.h"

#include "actions/KeluActionManager.h"
#include "app/Tools.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "pages/FengMianPage.h"
#include "pages/LoadingPage.h"
#include "models/ResourceDataCache.h"
#include "text/FontLib.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/TMXTiledMapManager.h"
#include "ui/UIData.h"

namespace TAVO_GAME_LIB {

DataManager* DataManager::instance = nullptr;
std::vector<std::string> DataManager::failures;

namespace {

// A missing file is named here; a damaged one has been described by its
// loader already.
bool requireBootFile(const char* path) {
    if (engine::FileUtils::getInstance()->isFileExist(path)) return true;
    engine::log("BOOT: required file [%s] is missing", path);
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

bool DataManager::init() {
    failures.clear();
    const auto step = [](const char* path, const bool whole) {
        if (whole) return;
        engine::log("BOOT: required file [%s] could not be read whole", path);
        failures.emplace_back(path);
    };
    Tools::initRandomSeed();
    step(kSceneConfigFile, requireBootFile(kSceneConfigFile) && ScenesHelper::getInstance()->load(kSceneConfigFile));
    step(kSoundTableFile, requireBootFile(kSoundTableFile) && SoundEffectManager::getInstance()->load(kSoundTableFile));
    step(kUIFormFile, requireBootFile(kUIFormFile) && UIData::getInstance()->load(kUIFormFile));
    // The loading and cover pages' pictures are the biggest decodes of the
    // boot (the UI atlas alone is several megapixels): they decode on worker
    // threads while the rest loads and the logo shows.
    for (const int form : {LoadingPage::kForm, FengMianPage::kForm}) {
        for (const std::string& picture : UIData::getInstance()->getFormPictures(form))
            ResourceDataCache::getInstance()->prefetchEncryptImage(picture.c_str(), picture.c_str());
    }
    TMXTiledMapManager::getInstance()->prefetchAll();
    // The play page's own pictures (its background above all) would decode
    // on the main thread when the first level opens: they decode meanwhile too.
    for (const char* picture : {"background/World_01_BkgV2.jpg", "img/board.png", "img/paotaihe.png",
                                "img/paotong.png", "img/yuanhuan.png", "img/star2.png", "img/sehngzi.png"})
        engine::TextureCache::getInstance()->prefetch(picture, engine::FileUtils::getInstance()->getDataFromFile(picture));
    step(kTextsFile, requireBootFile(kTextsFile) && I18NEngine::getInstance()->load(kTextsFile));
    step(kActionTemplateFile,
         requireBootFile(kActionTemplateFile) && KeluActionManager::getInstance()->load(kActionTemplateFile));
    // The bubble frames are read before the record, not after it: nothing in
    // one needs the other, and a record loaded by a boot that then fails
    // would be written back at teardown with a new time stamp.
    step(kBubbleFramesFile, requireBootFile(kBubbleFramesFile) &&
                                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBubbleFramesFile));
    if (!failures.empty()) return false;
    UserDataManager::getInstance();
    UserDataManager::loadGameData();
    SoundEffectManager::getInstance()->setSoundClosed(!UserDataManager::g_bsound_flag);
    return true;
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
