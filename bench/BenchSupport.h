// What the benchmarks share: where the built assets are, a writable folder of
// their own, the calling thread's CPU time and the cover page once booted.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/app/EngineShutdown.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "pages/FengMianPage.h"
#include "ui/UILayer.h"

extern "C" void engine_host_native_init();

namespace bench_support {

// BUBBLES_ASSET_ROOT, else the build's assets beside the bench folder.
inline std::filesystem::path assetRoot() {
    if (const char* root = std::getenv("BUBBLES_ASSET_ROOT")) return std::filesystem::path(root);
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

// A fresh writable folder so records never land in the working directory.
class TempData {
public:
    TempData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
        engine::FileUtils::getInstance()->setWritablePath(_path);
    }
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

private:
    std::string _path;
};

inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// The cover page once the boot has shown it, else null.
inline TAVO_GAME_LIB::FengMianPage* openCover() {
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    engine::Node* root = ui ? ui->getPageRoot() : nullptr;
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* cover = dynamic_cast<TAVO_GAME_LIB::FengMianPage*>(child)) return cover;
    }
    return nullptr;
}

// No log lines, pictures decoded by SDL, the built assets and a silent audio
// backend without a journal: the engine as a headless run of the game has it.
inline void quietEngine() {
    engine::Log::setSink([](const std::string&) {});
    engine::installSdlGraphics();
    engine::FileUtils::getInstance()->setAssetRoot(assetRoot().string());
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::NullAudioBackend>(engine::NullAudioBackend::Journal::Off), "null");
}

// Launches the game on the Director as it is set up and steps frames until
// the cover shows: null then, else why not (for SkipWithError). `frames`
// gets the frames stepped.
inline const char* bootToCover(engine::Director* director, TAVO_GAME_LIB::FengMianPage*& cover,
                               int* frames = nullptr) {
    engine_host_native_init();
    engine::Application* app = engine::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) return "the game did not launch";
    int stepped = 0;
    for (; stepped < 1200 && !openCover(); ++stepped) director->stepFrames(1);
    if (frames) *frames = stepped;
    cover = openCover();
    return cover ? nullptr : "no cover page after 1200 frames";
}

// Ends the game bootToCover started and the engine under it.
inline void shutdownGame(engine::Director* director) {
    director->purge();
    engine::AutoreleasePool::getInstance()->clear();
    delete engine::Application::getInstance();
    engine::shutdownEngine();
}

}  // namespace bench_support
