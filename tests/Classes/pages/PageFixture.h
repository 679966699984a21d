// Fixture for page tests: the headless engine with a temporary asset root and
// writable directory, tiny asset files written on demand, a host bridge that
// records its calls, and a boot-like tree holding a UILayer.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "actions/KeluActionManager.h"
#include "ctrl/ClickedCount.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Layer.h"
#include "engine/texture/ImageCodec.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "support/HeadlessEngine.h"
#include "text/I18NEngine.h"
#include "ui/PlayOptions.h"
#include "ui/ScenesHelper.h"
#include "ui/TMXTiledMapManager.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"
#include "ui/UIPage.h"
#include "writers/ActorWriter.h"
#include "writers/UIFormWriter.h"

// Gives a page test a private world on disk and in memory, and takes it down again. SetUp creates
// two temporary directories, points the file utilities at them, resets the game's singletons and
// installs recorders for log lines, host calls and the clock. A test then writes its assets, loads
// its forms with writeForms and calls installUILayer before it pops up pages, which pages() and
// pagesOf() find again. The recorders point into the fixture object, so TearDown has to detach
// them before it is destroyed.
class PageFixture : public HeadlessEngine {
protected:
    // Class 0 of the forms written by writeForms: a frame animation whose
    // actions are these (two sequences each, so blocks show animation players).
    static constexpr int kNormalAction = 0;
    // These indices follow the order in which writeForms adds its three actions, so the two must
    // change together.
    static constexpr int kSelectedAction = 1;
    static constexpr int kOpeningAction = 2;
    // Serves both as the name in the form file's class list and as the stem of the .actor file;
    // the two have to match.
    static constexpr const char* kButtonClass = "btn";

    void SetUp() override;
    void TearDown() override;

    const std::string& assetDir() const { return _assets; }
    const std::string& dataDir() const { return _data; }
    void writeFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    void writeText(const std::string& relative, const std::string& text) const;
    // A w x h opaque PNG.
    void writePicture(const std::string& relative, int w = 8, int h = 8) const;
    // Writes the animation of kButtonClass and `forms` (class list: that
    // class) as "uiform.bin", then loads them.
    void writeForms(const std::vector<assetc::UIForm>& forms) const;
    // "UIdown" drops by 450 and "UIup" rises by 450, 0.2 s each; loaded.
    void writeDialogTemplates() const;

    // A block with the button animation: normal action, and for kind 3 the
    // selected action.
    static assetc::UIFormBlock button(int x, int y, int w, int h, bool selectable = true);
    static assetc::UIFormBlock plain(int x, int y, int w, int h);
    // A form of n plain full-screen blocks (block 1 carries the form switches).
    static assetc::UIForm plainForm(int blocks, bool popIn = false, bool modal = false);
    // Form `index` within a list where the forms before it are plain.
    static std::vector<assetc::UIForm> formsWith(int index, const assetc::UIForm& form);

    // Scene -> layer (tag 0) -> UILayer (tag 2), entered, with the loading page
    // it opens on entering removed again.
    TAVO_GAME_LIB::UILayer* installUILayer();
    // Pages on the UILayer's page root of type T.
    template <typename T>
    std::vector<T*> pagesOf() const;
    std::vector<TAVO_GAME_LIB::UIPage*> pages() const;

    // The screen centre of a block of a loaded form.
    static engine::Vec2 centreOf(int form, int block);
    // Press and release come without a frame between them, so what a tap sets off over time shows
    // only after further steps.
    void tap(const engine::Vec2& p) {
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
    }

    bool logged(const std::string& text) const;

    // Host calls, "name arg..." in order.
    std::vector<std::string> hostCalls;
    // Filled by the log sink from SetUp until TearDown removes it.
    std::vector<std::string> logLines;
    // The clock handed to SmsHelper reads this on each call, so a test moves time on by assigning
    // to it.
    double now = 100000.0;

private:
    std::string _assets;
    std::string _data;
    // Not owned: the boot layer holds the UILayer as its child. Null until installUILayer has run.
    TAVO_GAME_LIB::UILayer* _ui = nullptr;
};

// Filters pages() by dynamic_cast, so pages of a class derived from T are included, and the order
// of the page root's children is kept.
template <typename T>
std::vector<T*> PageFixture::pagesOf() const {
    std::vector<T*> out;
    for (TAVO_GAME_LIB::UIPage* p : pages())
        if (T* t = dynamic_cast<T*>(p)) out.push_back(t);
    return out;
}

namespace page_fixture_detail {

// Writes calls into a vector it does not own, which must outlive it. SmsHelper owns the bridge,
// and the vector is the fixture's hostCalls.
class RecordingBridge : public TAVO_GAME_LIB::HostBridge {
public:
    explicit RecordingBridge(std::vector<std::string>* calls) : _calls(calls) {}
    void showFullAd(const std::string& tag) override { _calls->push_back("showFullAd " + tag); }
    void UM_onEvent(const std::string& event, const std::string& label) override {
        // Event and label are joined with single spaces: "uiclick" and "gamelayer" are recorded as
        // "UM_onEvent uiclick gamelayer".
        _calls->push_back("UM_onEvent " + event + " " + label);
    }
    // Reports a connection without recording the query, so polling does not clutter the call list.
    bool isNetworkConnected() override { return true; }
    void onQuit() override { _calls->push_back("onQuit"); }
    void rate() override { _calls->push_back("rate"); }

private:
    std::vector<std::string>* _calls;
};

// mkdtemp needs the six X at the very end of the name and overwrites them in place, so after the
// call `pattern` holds the path of the directory it created. The result is an empty string if that
// fails.
inline std::string makeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

// Every game singleton a page test may have touched starts afresh.
inline void resetGameSingletons() {
    using namespace TAVO_GAME_LIB;
    // Tests reuse names such as "uiform.bin" in fresh directories, so data loaded by an earlier
    // test must not carry over into the next one.
    UIData::destoryInstance();
    ScenesHelper::destoryInstance();
    KeluActionManager::destoryInstance();
    I18NEngine::destoryInstance();
    SoundEffectManager::destoryInstance();
    TMXTiledMapManager::destoryInstance();
    PlayOptions::reset();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace page_fixture_detail

// Runs before each test. The directories are made before the file utilities are pointed at them,
// and the singletons are reset as well as in TearDown, so a test does not depend on what ran
// before it.
inline void PageFixture::SetUp() {
    using namespace TAVO_GAME_LIB;
    HeadlessEngine::SetUp();
    engine::installSdlGraphics();
    // The sink captures `this`, so it has to be removed before the fixture goes away.
    engine::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    _assets = page_fixture_detail::makeTempDir("bubbles-assets");
    _data = page_fixture_detail::makeTempDir("bubbles-data");
    engine::FileUtils::getInstance()->setAssetRoot(_assets);
    engine::FileUtils::getInstance()->setWritablePath(_data);
    page_fixture_detail::resetGameSingletons();
    // The user data are static members that tests assign to directly, so without this a value
    // would leak into the next test.
    UserDataManager::restoreInitialValues();
    ClickedCount = 0;
    KeluSDK::clearCallbacks();
    // Ownership of the bridge moves to SmsHelper, while the list it fills stays here for
    // called-style checks.
    SmsHelper::getInstance()->setHostBridge(std::make_unique<page_fixture_detail::RecordingBridge>(&hostCalls));
    SmsHelper::getInstance()->setClock([this] { return now; });
}

// The engine is taken down first, while the game singletons still exist. The directories go last,
// when nothing is pointed at the asset root any more.
inline void PageFixture::TearDown() {
    using namespace TAVO_GAME_LIB;
    HeadlessEngine::TearDown();
    KeluSDK::clearCallbacks();
    // Its bridge and its clock both refer to members of this fixture, so it must not outlive the
    // test.
    SmsHelper::destoryInstance();
    page_fixture_detail::resetGameSingletons();
    UserDataManager::restoreInitialValues();
    engine::FileUtils::getInstance()->setAssetRoot(std::string());
    engine::Log::setSink(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not fail the test.
    std::filesystem::remove_all(_assets, ec);
    std::filesystem::remove_all(_data, ec);
}

// Creates missing parent directories, so "effects/x.bin" works in an empty asset root. An existing
// file is replaced, and binary mode keeps the bytes as given on platforms that translate line
// ends.
inline void PageFixture::writeFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = std::filesystem::path(_assets) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PageFixture::writeText(const std::string& relative, const std::string& text) const {
    writeFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

inline void PageFixture::writePicture(const std::string& relative, const int w, const int h) const {
    const std::filesystem::path path = std::filesystem::path(_assets) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Four bytes per pixel, each 0xFF, give opaque white; the default 8 x 8 picture takes 256
    // bytes.
    const std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0xFF);
    std::string why;
    engine::ImageCodec::getInstance()->savePNG(w, h, rgba.data(), path.string(), why);
}

// Builds the smallest animation a button block can show: one 8 x 8 module in one frame, used by
// three actions. It then writes the form file that refers to it. The parameters of the blocks are
// taken as given, so their class index must be 0 or unset.
inline void PageFixture::writeForms(const std::vector<assetc::UIForm>& forms) const {
    assetc::ActorFile actor;
    actor.imageSets.push_back({"btn.png", {}});
    actor.modules.push_back({0, 0, 0, 8, 8});
    const int frame = actor.addFrame({assetc::ActorFrameModule{}});
    // One action for each of the indices 0, 1 and 2 that the constants name. They look the same,
    // so tests tell them apart by index, not by picture.
    for (int a = 0; a < 3; ++a) {
        assetc::ActorSequence s;
        s.frameId = frame;
        s.delay = 2;
        actor.addAction({s, s});
    }
    std::filesystem::create_directories(std::filesystem::path(_assets) / "ANIMATION");
    assetc::ActorWriter::writeFile(actor, _assets + "/ANIMATION/" + kButtonClass + ".actor");
    assetc::UIFormFile file;
    // As the first entry this class gets index 0, the number button() writes into its blocks.
    file.classNames.push_back(kButtonClass);
    file.forms = forms;
    assetc::UIFormWriter::writeFile(file, _assets + "/uiform.bin");
    // The old instance is dropped before loading, so a second call replaces the earlier forms.
    TAVO_GAME_LIB::UIData::destoryInstance();
    TAVO_GAME_LIB::UIData::getInstance()->load("uiform.bin");
}

// The two moves cancel out: -450 followed by +450 brings a dialog back to where it started.
inline void PageFixture::writeDialogTemplates() const {
    writeText("actionConfig.xml",
              "<templates>"
              "<key>UIdown</key><def><a kind=\"moveby\" t=\"0.2\" x=\"0\" y=\"-450\"/></def>"
              "<key>UIup</key><def><a kind=\"moveby\" t=\"0.2\" x=\"0\" y=\"450\"/></def>"
              "</templates>");
    // A fresh manager, so that templates from an earlier load do not remain.
    TAVO_GAME_LIB::KeluActionManager::destoryInstance();
    TAVO_GAME_LIB::KeluActionManager::getInstance()->load("actionConfig.xml");
}

inline assetc::UIFormBlock PageFixture::button(const int x, const int y, const int w, const int h,
                                               const bool selectable) {
    assetc::UIFormBlock b = assetc::UIFormBlock::make(assetc::UIFormBlock::kPressableKind, x, y, w, h);
    b.values[assetc::UIFormBlock::kNormalClass] = 0;
    b.values[assetc::UIFormBlock::kNormalAction] = kNormalAction;
    b.values[assetc::UIFormBlock::kSelectedClass] = 0;
    // -1 stands for no selected action; the selected class stays 0 in both cases.
    b.values[assetc::UIFormBlock::kSelectedAction] = selectable ? kSelectedAction : -1;
    return b;
}

inline assetc::UIFormBlock PageFixture::plain(const int x, const int y, const int w, const int h) {
    return assetc::UIFormBlock::make(0, x, y, w, h);
}

// Every block covers the full 720 x 1280 screen, so a test that needs a real position or size
// overwrites that block afterwards.
inline assetc::UIForm PageFixture::plainForm(const int blocks, const bool popIn, const bool modal) {
    assetc::UIForm form;
    for (int i = 0; i < blocks; ++i) form.blocks.push_back(plain(0, 0, 720, 1280));
    // The switches live in block 1, so with fewer than two blocks popIn and modal have no effect.
    if (blocks > 1) {
        form.blocks[1].values[assetc::UIFormBlock::kPopIn] = popIn ? 1 : 0;
        form.blocks[1].values[assetc::UIFormBlock::kModal] = modal ? 1 : 0;
    }
    return form;
}

// The result has index + 1 entries: for index 5, forms 0 to 4 are plain with two blocks each and
// `form` is number 5. The index must not be negative, as it is converted to an unsigned size.
inline std::vector<assetc::UIForm> PageFixture::formsWith(const int index, const assetc::UIForm& form) {
    std::vector<assetc::UIForm> forms(static_cast<size_t>(index), plainForm(2));
    forms.push_back(form);
    return forms;
}

// Call it after writeForms when the test's pages need forms. Adding the layer to the running scene
// enters it, which opens the loading page and starts the boot logo, and both are cleared away
// before it returns.
inline TAVO_GAME_LIB::UILayer* PageFixture::installUILayer() {
    engine::Layer* boot = engine::Layer::create();
    scene()->addChild(boot, 1, 0);
    _ui = TAVO_GAME_LIB::UILayer::create();
    boot->addChild(_ui, 1, 2);
    _ui->getPageRoot()->removeAllChildren();
    // Entering the scene started the boot logo, which would open the loading
    // page (and then the cover) over the test's own pages a few seconds on.
    std::vector<engine::Node*> logo;
    // The nodes are collected first and removed in a second loop, because removing a child changes
    // the list being walked.
    for (engine::Node* child : _ui->getChildren())
        if (child != _ui->getPageRoot() && child != _ui->getForeRoot()) logo.push_back(child);
    for (engine::Node* child : logo) child->removeFromParent();
    return _ui;
}

// Asks for the current UILayer instead of using _ui, so it gives an empty list when there is none.
inline std::vector<TAVO_GAME_LIB::UIPage*> PageFixture::pages() const {
    std::vector<TAVO_GAME_LIB::UIPage*> out;
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    if (!ui) return out;
    for (engine::Node* n : ui->getPageRoot()->getChildren())
        if (auto* p = dynamic_cast<TAVO_GAME_LIB::UIPage*>(n)) out.push_back(p);
    return out;
}

// The form must have been loaded by writeForms first, since the position comes from UIData.
inline engine::Vec2 PageFixture::centreOf(const int form, const int block) {
    return TAVO_GAME_LIB::UIData::getInstance()->getBlockCenterOpenGL(form, block);
}

// Matches a part of a line, so a test can look for a file name without knowing the rest of the
// message.
inline bool PageFixture::logged(const std::string& text) const {
    for (const std::string& l : logLines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
