// Engine fixture for the frame-animation and resource-cache tests: a temp
// asset root, the picture codec, silent recorded audio with a sound table of
// eight entries ("sounds/s0.ogg" ... "sounds/s7.ogg"), and a log capture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "writers/ImageContainerWriter.h"

namespace engine {
class NullAudioBackend;
}

class ModelsFixture : public HeadlessEngine {
protected:
    static constexpr int kSoundCount = 8;

    void SetUp() override;
    void TearDown() override;

    // Writes bytes to an asset path (folders are created).
    void writeAsset(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void writeAsset(const std::string& name, const std::string& text) const;
    std::string assetPath(const std::string& name) const;
    // A PNG file of one colour.
    static std::vector<uint8_t> makePng(int widthPx, int heightPx, const engine::Color4B& colour);
    // The image container of a picture path (".bin" beside it).
    void writeContainer(const std::string& picturePath, const std::vector<uint8_t>& imageFile,
                        assetc::ImageContainerKind kind = assetc::ImageContainerKind::PngWithoutFraming) const;

    // Sound paths played since the last clearSounds().
    std::vector<std::string> playedSounds() const;
    void clearSounds() const;
    static std::string soundPath(int id) { return "sounds/s" + std::to_string(id) + ".ogg"; }

    bool logged(const std::string& needle) const;
    int loggedCount(const std::string& needle) const;
    void clearLog() { _log.clear(); }

private:
    std::filesystem::path _dir;
    std::string _oldRoot;
    engine::NullAudioBackend* _audio = nullptr;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};
