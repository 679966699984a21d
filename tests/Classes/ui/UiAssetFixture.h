// A running headless engine whose asset root is a fresh temp directory, with
// the engine log captured and the scene and form singletons torn down after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataOutputStreamEx.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "models/ResourceDataCache.h"
#include "support/HeadlessEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/TMXTiledMapManager.h"
#include "ui/UIData.h"

// Counts whole-file reads per path while reading the disk.
class CountingFileSource : public engine::FileSource {
public:
    explicit CountingFileSource(std::vector<std::string>* reads) : _reads(reads) {}
    bool read(const std::string& path, std::vector<uint8_t>& out) override {
        _reads->push_back(path);
        return _disk.read(path, out);
    }
    bool exists(const std::string& path) override { return _disk.exists(path); }

private:
    engine::DiskFileSource _disk;
    std::vector<std::string>* _reads;
};

class UiAssetFixture : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-ui-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        std::filesystem::create_directories(_root + "/Scene");
        std::filesystem::create_directories(_root + "/ANIMATION");
        _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(_root);
        engine::FileUtils::getInstance()->setFileSource(std::make_unique<CountingFileSource>(&_reads));
        _oldSink = engine::Log::setSink([this](const std::string& l) { _log.push_back(l); });
        engine::Log::resetOnce();
    }

    void TearDown() override {
        TAVO_GAME_LIB::UIData::destoryInstance();
        TAVO_GAME_LIB::ScenesHelper::destoryInstance();
        TAVO_GAME_LIB::TMXTiledMapManager::destoryInstance();
        HeadlessEngine::TearDown();
        // After the nodes are gone: skeleton effects point into its data.
        TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
        engine::FileUtils::getInstance()->setFileSource(nullptr);
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        engine::Log::setSink(_oldSink);
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }

    // Full path of an asset name under the temp root.
    std::string asset(const std::string& name) const { return _root + "/" + name; }

    // Writes the first `size` bytes of a stream's buffer to the asset (all
    // of them when size is negative): a cut file for the damage tests.
    void writeCut(const TAVO_GAME_LIB::DataOutputStreamEx& full, const std::string& name, int size) const {
        TAVO_GAME_LIB::DataOutputStreamEx out(asset(name).c_str());
        out.write(full.getBuffer().data(), size < 0 ? full.size() : size);
        ASSERT_TRUE(out.flush());
    }

    int readsOf(const std::string& name) const {
        int n = 0;
        for (const std::string& p : _reads)
            if (p == asset(name)) ++n;
        return n;
    }

    bool logged(const std::string& text) const {
        for (const std::string& l : _log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::string _root;
    std::string _oldRoot;
    std::vector<std::string> _reads;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};
