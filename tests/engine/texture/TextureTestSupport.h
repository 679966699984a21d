// Shared by the texture tests: a temp asset root and a log capture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "support/LogCapture.h"

namespace texture_test {

// Each test gets an empty asset root in a fresh temp directory and clean caches.
class AssetDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::installSdlGraphics();
        static int counter = 0;
        _dir = std::filesystem::temp_directory_path() /
               ("texture_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(_dir);
        _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(_dir.string());
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        std::filesystem::remove_all(_dir);
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((_dir / name).parent_path());
        std::ofstream(_dir / name, std::ios::binary) << bytes;
    }
    // Absolute path of an asset; its folder is created.
    std::string path(const std::string& name) const {
        std::filesystem::create_directories((_dir / name).parent_path());
        return (_dir / name).string();
    }

    std::filesystem::path _dir;
    std::string _oldRoot;
};

inline std::string readWhole(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace texture_test
