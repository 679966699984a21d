/*
 * Gives each test a private asset folder, a captured log and a silent audio backend that records
 * what it is asked to play. SetUp installs these and loads a small sound table; the write helpers
 * then fill the folder, and the query helpers read back sounds and log lines. The asset root and
 * log sink are global, so TearDown puts the old ones back and destroys the singletons the tests
 * may have filled.
 */
#include "ModelsFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "data/DataOutputStreamEx.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/Image.h"
#include "engine/texture/TextureCache.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"
#include "text/String.h"
#include "ui/ScenesHelper.h"

using TAVO_GAME_LIB::DataOutputStreamEx;

void ModelsFixture::SetUp() {
    HeadlessEngine::SetUp();
    engine::installSdlGraphics();
    static int counter = 0;
    // The process id separates test programs running side by side, the counter separates tests
    // within one process.
    _dir = std::filesystem::temp_directory_path() /
           ("bubbles-models-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(_dir);
    _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
    engine::FileUtils::getInstance()->setAssetRoot(_dir.string());
    _oldSink = engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
    // Messages logged once per process would stay silent here if an earlier test had already
    // caused them, and counts of exactly 1 would fail.
    engine::Log::resetOnce();

    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The engine takes ownership in the next line, so the plain pointer is taken first and is good
    // only while this backend stays installed.
    _audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
    DataOutputStreamEx table(assetPath("Scene/music.bin").c_str());
    // The table is the count as a short followed by that many names, s0.wav, s1.wav and so on. It
    // must be flushed before the manager loads it.
    table.writeShort(kSoundCount);
    for (int i = 0; i < kSoundCount; ++i) table.writeUTF(TAVO_GAME_LIB::String("s" + std::to_string(i) + ".wav"));
    ASSERT_TRUE(table.flush());
    TAVO_GAME_LIB::SoundEffectManager::getInstance()->load("Scene/music.bin");
    clearSounds();
}

void ModelsFixture::TearDown() {
    // Nodes go first: skeleton nodes point into the cache's data.
    HeadlessEngine::TearDown();
    TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
    TAVO_GAME_LIB::ScenesHelper::destoryInstance();
    TAVO_GAME_LIB::SoundEffectManager::destoryInstance();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
    engine::Log::setSink(_oldSink);
    // The sink kept the log off the console, so it is printed for failed tests.
    if (HasFailure()) {
        for (const std::string& line : _log) std::fprintf(stderr, "log: %s\n", line.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

// Also creates the parent folders, so callers can open the returned path for writing straight
// away.
std::string ModelsFixture::assetPath(const std::string& name) const {
    std::filesystem::create_directories((_dir / name).parent_path());
    return (_dir / name).string();
}

void ModelsFixture::writeAsset(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(assetPath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ModelsFixture::writeAsset(const std::string& name, const std::string& text) const {
    std::ofstream(assetPath(name), std::ios::binary) << text;
}

std::vector<uint8_t> ModelsFixture::makePng(const int widthPx, const int heightPx, const engine::Color4B& colour) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bubbles-models-png-" + std::to_string(::getpid()) + ".png");
    const engine::Image image(widthPx, heightPx, colour);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(image.saveToPNG(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return bytes;
}

void ModelsFixture::writeContainer(const std::string& picturePath, const std::vector<uint8_t>& imageFile,
                                   const assetc::ImageContainerKind kind) const {
    const std::string container = assetPath(assetc::ImageContainerWriter::containerPath(picturePath));
    // A failure here leaves this helper only; the calling test carries on.
    ASSERT_TRUE(assetc::ImageContainerWriter::writeFile(imageFile, kind, container));
}

std::vector<std::string> ModelsFixture::playedSounds() const { return _audio->playedEffects(); }

void ModelsFixture::clearSounds() const { _audio->clearCalls(); }

bool ModelsFixture::logged(const std::string& needle) const { return loggedCount(needle) > 0; }

// Counts lines and not occurrences: a line that holds the text twice adds 1.
int ModelsFixture::loggedCount(const std::string& needle) const {
    int n = 0;
    for (const std::string& line : _log) n += line.find(needle) != std::string::npos ? 1 : 0;
    return n;
}
