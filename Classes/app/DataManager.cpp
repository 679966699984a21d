#include "app/DataManager.h"

#include <algorithm>

#include "actions/KeluActionManager.h"
#include "base/Tools.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontRasterizer.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/MessageBox.h"
#include "media/SoundEffectManager.h"
#include "pages/FengMianPage.h"
#include "pages/LoadingPage.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"
#include "text/FontLib.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/TMXTiledMapManager.h"
#include "ui/UIData.h"
#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

DataManager* DataManager::instance = nullptr;
std::vector<std::string> DataManager::failures;

namespace {

constexpr int kFontCheckSizePx = 30;

// A missing file is named here; a damaged one has been described by its
// loader already.
bool requireBootFile(const char* path) {
    if (engine::FileUtils::getInstance()->isFileExist(path)) return true;
    engine::log("BOOT: required file [%s] is missing", path);
    return false;
}

// The image container a page picture is stored in ("vfs/ui_0.png" is in
// "vfs/ui_0.bin").
std::string containerOf(const std::string& picture) {
    const std::string::size_type dot = picture.find_last_of('.');
    return dot == std::string::npos ? picture : picture.substr(0, dot) + ".bin";
}

// The text of every page is drawn with this font: it must open and draw.
bool fontDraws(const char* path) {
    // Without a rasteriser no text is drawn at all; that is the platform's
    // fault, not the installation's, and the platform logs it.
    if (!engine::FontRasterizer::getInstance()) return true;
    engine::FontFace* face = engine::FontCache::getInstance()->getFont(path, kFontCheckSizePx);
    std::vector<uint8_t> coverage;
    int width = 0;
    int height = 0;
    return face && face->renderLine("Play 0123456789", 0, coverage, width, height) && width > 0 && height > 0;
}

void showRecordNotice(const std::string& text) { engine::MessageBox(text, "Saved progress"); }

// The files a page's blocks are drawn from that do not read: the frame
// animation of each class, or its skeleton package when the class has no
// frame animation, and the image containers of the frame animations'
// pictures (the UI atlas holds the Play button).
std::vector<std::string> unreadablePageFiles(const int form) {
    std::vector<std::string> missing;
    const auto add = [&missing](std::string file) {
        if (std::find(missing.begin(), missing.end(), file) == missing.end()) missing.push_back(std::move(file));
    };
    UIData* ui = UIData::getInstance();
    for (int block = 0; block < ui->getBlockCount(form); ++block) {
        const UIData::Block* b = ui->findBlock(form, block);
        if (!b) continue;
        for (const UIData::Field field : {UIData::kOpClass, UIData::kNormalClass, UIData::kSelectedClass}) {
            if (field == UIData::kSelectedClass && (*b)[UIData::kKind] != UIData::kPressableKind) continue;
            const std::string name = ui->getClassName((*b)[field]);
            if (name.empty() || ui->getClassAnimation((*b)[field]) || CacheHelper::getSpineData(name.c_str())) continue;
            add("ANIMATION/" + name + ".actor");
        }
    }
    for (const std::string& picture : ui->getFormPictures(form)) {
        if (!ResourceDataCache::getInstance()->addEncryptImage(picture.c_str(), picture.c_str())) add(containerOf(picture));
    }
    return missing;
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
    // The first two pages cannot be shown without their pictures (the UI
    // atlas holds the Play button) and the font: waiting here for the
    // pictures' decoding costs little, as the loading page takes them next.
    for (const int form : {LoadingPage::kForm, FengMianPage::kForm}) {
        for (const std::string& file : unreadablePageFiles(form)) {
            if (std::find(failures.begin(), failures.end(), file) == failures.end()) step(file.c_str(), false);
        }
    }
    step(UIPage::kDefaultFont, requireBootFile(UIPage::kDefaultFont) && fontDraws(UIPage::kDefaultFont));
    if (!failures.empty()) return false;
    UserDataManager::setNotice(&showRecordNotice);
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
    UserDataManager::setNotice(nullptr);
}

}  // namespace TAVO_GAME_LIB
